// Temporary directories and report helpers for tests.
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "report/report.h"

namespace zorvanta::testing {

// Changes the current directory of the whole process, so code that opens plain names such as
// "Otvet.txt" works inside the new directory. Nested objects must end in reverse order, since each
// one goes back to the directory it found.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
    // buffer. A throw here leaves the current directory unchanged.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir()
{
    // The error_code overloads report failures here instead of throwing, as an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    // A test may have taken permissions away from the directory; without them remove_all could not
    // list or delete its entries.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, std::string_view bytes) const
{
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened leaves the stream failed, the first iterator equals the end
    // iterator, and the result is empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempDir::read(const std::string& name) const { return ReadBytes(path_ / name); }

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

std::vector<std::string> SplitReport(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Only the pair CR LF ends a line. "a\r\nb" gives "a" and "<no CR LF>b", so a missing
        // ending makes a comparison fail visibly; a lone LF stays inside its line.
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back("<no CR LF>" + std::string(bytes.substr(start)));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        // After a final CR LF `start` equals the size and the loop stops, so no empty line is
        // added at the end.
        start = end + 2;
    }
    return lines;
}

std::string Cp1251(std::string_view utf8) { return ToCp1251(utf8); }

}  // namespace zorvanta::testing
