// Times whole runs in one process, so that a build's own start (a WebAssembly module's compile and node's start
// under node) is left out: the batch runner's run on the current folder's Axyz.txt and Cmd.txt (scripts/full-capacity
// writes them), repeated. Built natively (bench/) and for node (web/) from this one file, so that scripts/bench-ratio
// holds the two to the same work.
//   zorvanta-run-timing RUNS L WIDTHxHEIGHT [--nomera] [--bmp]
// Prints the milliseconds of each run, one a line, after a first run that is not counted (it makes the picture
// bitmap and warms the caches; under node it runs on the baseline compiler's code): its time goes to standard error. --bmp saves the picture as OtvetBMP.bmp after each run, as the batch runner's
// --bmp does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "picture/bmp_file.h"
#include "run/headless_host.h"
#include "run/run.h"

int main(int argc, char** argv)
{
    int width = 0, height = 0;
    if (argc < 4 || std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: zorvanta-run-timing RUNS L WIDTHxHEIGHT [--nomera] [--bmp]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    bool nomera = false, bmp = false;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--nomera") == 0) nomera = true;
        if (std::strcmp(argv[i], "--bmp") == 0) bmp = true;
    }
    std::ostringstream boxes;
    // One host for every run, as the window is: the first run makes the bitmap and the later ones draw into it.
    zorvanta::HeadlessHost host(argv[2], nomera, {width, height}, zorvanta::BoxesTo(boxes));
    zorvanta::RunRequest request;
    request.host = &host;
    for (int i = 0; i <= runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (zorvanta::RunConstruction(request).end != zorvanta::RunEnd::Drew || !host.picture()) {
            std::fprintf(stderr, "zorvanta-run-timing: the run did not draw\n");
            return 1;
        }
        if (bmp && zorvanta::SaveBmp(*host.picture(), "OtvetBMP.bmp")) {
            std::fprintf(stderr, "zorvanta-run-timing: OtvetBMP.bmp was not written\n");
            return 1;
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (i > 0) std::printf("%.3f\n", took.count());
        else std::fprintf(stderr, "first run %.3f ms\n", took.count());
    }
    return 0;
}
