// zorvanta-full-capacity FOLDER: writes the benchmarks' full-capacity construction (Axyz.txt and Cmd.txt) into
// FOLDER, for the scripts that time or compare whole runs of it.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "bench/full_capacity.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorvanta-full-capacity FOLDER\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "zorvanta-full-capacity: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    zorvanta::WriteFullCapacityFiles(argv[1]);
    return 0;
}
