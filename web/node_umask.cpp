// The batch runner under node creates its files with the process's own umask, as the native runner does:
// emscripten's C library starts with a umask of its own (0777, which would leave a new file with no permission at
// all), so the real one is taken from node before main.
#include <sys/stat.h>

#include <emscripten.h>

namespace {

const int kUmaskTaken = [] {
    const int mask = EM_ASM_INT({ return process.umask(); });
    ::umask(static_cast<mode_t>(mask));
    return mask;
}();

}  // namespace
