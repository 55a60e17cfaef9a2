// Fuzz target: the text reader. The first byte chooses the order of operations, the rest is the file.
#include <cstdlib>
#include <string_view>

#include "arithmetic/run_error.h"
#include "fuzz/fuzz_support.h"
#include "input/input_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zorvanta;
    if (size < 1) return 0;
    fuzz::EnterScratchDirectory();
    fuzz::WriteFile("input.txt", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    unsigned program = data[0];
    InputText text;
    text.Open("input.txt");
    // Every round of a record ends with SkipToNextLine, as the readers do, so the loop must end within as many
    // rounds as the file has bytes.
    std::size_t rounds = 0;
    while (!text.AtEnd()) {
        if (++rounds > size + 1) std::abort();
        try {
            for (unsigned op = 0; op < 3; ++op) {
                if ((program >> op) & 1) (void)text.ReadReal();
                else (void)text.ReadInteger();
            }
        } catch (const RunError&) {
            // A real beyond the range of a double: a defined way out of a run.
        }
        if (text.ReadRestOfLine(80).size() > 80) std::abort();
        text.SkipToNextLine();
        program = (program >> 1) | ((program & 1) << 7);
    }
    text.Close();
    return 0;
}
