// Fuzz target: the checker's output. Whatever bytes the files, the L text and the folder's name hold, every text
// line is one line of valid UTF-8 without control characters, and the JSON is valid JSON of valid UTF-8 that says
// what the text lines say.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "fuzz/fuzz_support.h"

namespace {

// A strict reader of the JSON the checker writes: an array of objects whose values are strings and whole numbers.
// Every value, in order (a string decoded, a number as written), goes to `values`.
class Json {
public:
    explicit Json(std::string_view text) : text_(text) {}

    void Document(std::vector<std::string>& values)
    {
        Space();
        Expect('[');
        Space();
        if (Peek() != ']') {
            do {
                Space();
                Object(values);
                Space();
            } while (Take(','));
        }
        Expect(']');
        Space();
        if (pos_ != text_.size()) std::abort();
    }

private:
    void Object(std::vector<std::string>& values)
    {
        Expect('{');
        do {
            Space();
            String();
            Space();
            Expect(':');
            Space();
            values.push_back(Peek() == '"' ? String() : Number());
            Space();
        } while (Take(','));
        Expect('}');
    }

    std::string String()
    {
        Expect('"');
        std::string value;
        while (true) {
            if (pos_ >= text_.size()) std::abort();
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') break;
            if (c < 0x20) std::abort();
            if (c == '\\') {
                ++pos_;
                const char e = pos_ < text_.size() ? text_[pos_] : '\0';
                if (e != '"' && e != '\\' && e != '/') std::abort();  // the checker writes no other escape
                value += e;
                ++pos_;
                continue;
            }
            const std::size_t length = zorvanta::fuzz::Utf8Length(text_, pos_);
            if (length == 0) std::abort();
            value.append(text_.substr(pos_, length));
            pos_ += length;
        }
        ++pos_;
        return value;
    }

    std::string Number()
    {
        const std::size_t start = pos_;
        if (Peek() == '-') ++pos_;
        while (Peek() >= '0' && Peek() <= '9') ++pos_;
        if (pos_ == start) std::abort();
        return std::string(text_.substr(start, pos_ - start));
    }

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool Take(char c)
    {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    void Expect(char c)
    {
        if (!Take(c)) std::abort();
    }
    void Space()
    {
        while (Peek() == ' ' || Peek() == '\n') ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zorvanta::fuzz::QuietHost host;
    zorvanta::fuzz::PrepareRun(data, size, host);
    zorvanta::CheckOptions options;
    options.lText = host.lText;
    options.controlSize = host.size;
    options.keepValues = false;
    const zorvanta::CheckResult result = zorvanta::CheckFiles(options);
    // The L text stands for the folder's name too: any bytes.
    const std::string folder = host.lText;
    std::vector<std::string> lines;
    for (const zorvanta::Diagnostic& d : result.diagnostics) {
        lines.push_back(zorvanta::FormatDiagnostic(d, folder));
        zorvanta::fuzz::AbortUnlessOneCleanLine(lines.back());
    }
    // The JSON's five values of each diagnostic, read back, make its text line.
    std::vector<std::string> values;
    Json(zorvanta::DiagnosticsJson(result.diagnostics, folder)).Document(values);
    if (values.size() != 5 * lines.size()) std::abort();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string* v = &values[5 * n];
        if (v[0] + ':' + v[1] + ':' + v[2] + ": " + v[3] + ": " + v[4] != lines[n]) std::abort();
    }
    return 0;
}
