// The full-capacity construction of the benchmarks: 2000 points and 2000 commands of both kinds, as files in a
// fresh folder, and a batch host that keeps its messages to itself.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run/headless_host.h"
#include "workspace/workspace.h"

namespace zorvanta {

// Point i: scattered in front of the viewer, y from 20 to 60, no three in one line.
inline SpacePoint FullCapacityPoint(int i)
{
    const double t = i;
    return {40.0 * std::sin(t * 1.3), 40.0 + 20.0 * std::sin(t * 0.7), 40.0 * std::cos(t * 2.9)};
}

// Writes Axyz.txt and Cmd.txt of the full-capacity construction into the folder: 2000 points, and 2000 commands,
// kind 1 from the point before and kind 2 from points 1 and 2 in turn (some 2.5 million extended operations).
inline void WriteFullCapacityFiles(const std::filesystem::path& dir)
{
    std::ofstream points(dir / "Axyz.txt", std::ios::binary);
    points << "Full capacity\r\n";
    char line[160];
    for (int i = 1; i <= kNpmax; ++i) {
        const SpacePoint p = FullCapacityPoint(i);
        // Coordinates as people write them: a few decimals.
        std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f point %d\r\n", i, p.x, p.y, p.z, i);
        points << line;
    }
    points << "0 0 0 0\r\n";

    // Even commands: kind 1 from the point before; odd ones: kind 2 from points 1 and 2.
    std::ofstream commands(dir / "Cmd.txt", std::ios::binary);
    commands << "Full capacity\r\n1 1\r\n";
    for (int k = 2; k <= kCmdnmax; ++k) {
        if (k % 2 == 0) commands << "1 " << k << ' ' << k - 1 << "\r\n";
        else commands << "2 " << k << " 1 2\r\n";
    }
    commands << "0\r\n";
}

// The full-capacity construction's files in a fresh directory, entered for the object's life.
class FullCapacityFiles {
public:
    FullCapacityFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        WriteFullCapacityFiles(dir_);
        std::filesystem::current_path(dir_);
    }
    ~FullCapacityFiles()
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_, previous_;
};

class SilentHost : public HeadlessHost {
public:
    explicit SilentHost(PixelSize size, bool nomera) : HeadlessHost("10", nomera, size, BoxesTo(sink_)) {}

private:
    std::ostringstream sink_;
};

}  // namespace zorvanta
