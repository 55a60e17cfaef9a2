// The floor of the whole-process benchmarks: what any program that carries out a construction must do at the
// least. It reads "Axyz.txt" and "Cmd.txt" from the current directory with stdio, carries out the commands'
// formulas in plain long double with no checks, and prints a checksum of the picture positions. With
// `--white-bmp WIDTHxHEIGHT` it then saves a white 32-bit BMP picture of that size as "OtvetBMP.bmp" the safe
// way the program does (a temporary file in the same folder, flushed to disk, renamed over the name, the folder
// flushed).
//
// It shares no code with the program, so that the program's own overheads are measured against it.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kMax = 2000;
constexpr int kSteps = 100;

struct Point {
    double x = 0, y = 20, z = 0;
    double P = 0, Q = 0;
};

struct Command {
    int kind, i1, i2, i3;
};

// Reads the records after the title line: the whole numbers and reals on each line, up to the end record.
bool ReadPoints(std::vector<Point>& points)
{
    std::FILE* f = std::fopen("Axyz.txt", "r");
    if (!f) return false;
    char line[512];
    if (!std::fgets(line, sizeof line, f)) return std::fclose(f), false;
    while (std::fgets(line, sizeof line, f)) {
        char* p = line;
        const long i = std::strtol(p, &p, 10);
        if (i <= 0 || i > kMax) break;
        points[i].x = std::strtod(p, &p);
        points[i].y = std::strtod(p, &p);
        points[i].z = std::strtod(p, &p);
    }
    std::fclose(f);
    return true;
}

bool ReadCommands(std::vector<Command>& commands)
{
    std::FILE* f = std::fopen("Cmd.txt", "r");
    if (!f) return false;
    char line[512];
    if (!std::fgets(line, sizeof line, f)) return std::fclose(f), false;
    while (std::fgets(line, sizeof line, f)) {
        char* p = line;
        Command c{};
        c.kind = static_cast<int>(std::strtol(p, &p, 10));
        if (c.kind == 0) break;
        c.i1 = static_cast<int>(std::strtol(p, &p, 10));
        c.i2 = static_cast<int>(std::strtol(p, &p, 10));
        c.i3 = static_cast<int>(std::strtol(p, &p, 10));
        commands.push_back(c);
        if (static_cast<int>(commands.size()) == kMax) break;
    }
    std::fclose(f);
    return true;
}

void Command1(std::vector<Point>& pt, const Command& c, long double L)
{
    const Point& a = pt[c.i1];
    const Point& b = pt[c.i2];
    const long double n = kSteps;
    const double dx = a.x - static_cast<long double>(b.x), dy = a.y - static_cast<long double>(b.y),
                 dz = a.z - static_cast<long double>(b.z);
    const double hx = dx / n, hy = dy / n, hz = dz / n;
    double P = b.P, Q = b.Q, x = b.x, y = b.y, z = b.z;
    for (int s = 0; s < kSteps; ++s) {
        const double r = std::sqrt(static_cast<long double>(x) * x + static_cast<long double>(y) * y +
                                   static_cast<long double>(z) * z);
        double w = r / (L + r);
        w = w / (n * y);
        Q = (dz - (static_cast<long double>(z) * dy) / y) * w + Q;
        P = (dx - (static_cast<long double>(x) * dy) / y) * w + P;
        x = static_cast<long double>(x) + hx;
        y = static_cast<long double>(y) + hy;
        z = static_cast<long double>(z) + hz;
    }
    pt[c.i1].P = P;
    pt[c.i1].Q = Q;
}

void Command2(std::vector<Point>& pt, const Command& c)
{
    const Point &p1 = pt[c.i1], &p2 = pt[c.i2], &p3 = pt[c.i3];
    using R = long double;
    const double a1 = (R(p1.z) - p2.z) * p2.y - (R(p1.y) - p2.y) * p2.z;
    const double b1 = (R(p1.x) - p2.x) * p2.y - (R(p1.y) - p2.y) * p2.x;
    const double a2 = (R(p1.z) - p3.z) * p3.y - (R(p1.y) - p3.y) * p3.z;
    const double b2 = (R(p1.x) - p3.x) * p3.y - (R(p1.y) - p3.y) * p3.x;
    const double D = -R(a1) * b2 + R(a2) * b1;
    const double NP = R(p3.P) * a2 * b1 - R(p3.Q) * b2 * b1 - R(p2.P) * a1 * b2 + R(p2.Q) * b1 * b2;
    const double NQ = -R(p3.Q) * b2 * a1 + R(p3.P) * a2 * a1 + R(p2.Q) * b1 * a2 - R(p2.P) * a1 * a2;
    pt[c.i1].P = NP / R(D);
    pt[c.i1].Q = NQ / R(D);
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void Put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

bool SaveWhiteBmp(int width, int height)
{
    const std::uint32_t imageSize = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4;
    unsigned char header[54] = {'B', 'M'};
    Put32(header + 2, 54 + imageSize);
    Put32(header + 10, 54);
    Put32(header + 14, 40);
    Put32(header + 18, static_cast<std::uint32_t>(width));
    Put32(header + 22, static_cast<std::uint32_t>(height));
    header[26] = 1;
    header[28] = 32;
    Put32(header + 34, imageSize);
    char name[] = "OtvetBMP.bmp.XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return false;
    std::vector<unsigned char> rows(imageSize);
    for (std::size_t i = 0; i < rows.size(); i += 4) {
        rows[i] = rows[i + 1] = rows[i + 2] = 0xFF;
        rows[i + 3] = 0;
    }
    const bool ok = WriteAll(fd, header, sizeof header) && WriteAll(fd, rows.data(), rows.size()) &&
                    ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(name, "OtvetBMP.bmp") != 0) {
        ::unlink(name);
        return false;
    }
    // The program also makes the rename itself durable, so the floor does as much.
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    long L = 0;
    int width = 0, height = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-L") == 0 && i + 1 < argc) {
            L = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--white-bmp") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 2;
        } else {
            std::fprintf(stderr, "usage: zorvanta-floor [-L N] [--white-bmp WIDTHxHEIGHT]\n");
            return 2;
        }
    }
    std::vector<Point> points(kMax + 1);
    std::vector<Command> commands;
    if (!ReadPoints(points) || !ReadCommands(commands) || commands.empty()) return 1;
    for (std::size_t k = 1; k < commands.size(); ++k) {
        if (commands[k].kind == 1) Command1(points, commands[k], static_cast<long double>(L));
        else Command2(points, commands[k]);
    }
    double sum = 0;
    for (const Command& c : commands) sum += points[c.i1].P + points[c.i1].Q;
    std::printf("%.17g\n", sum);
    if (width > 0 && !SaveWhiteBmp(width, height)) return 1;
    return 0;
}
