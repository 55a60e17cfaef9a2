// The text reader of the input files.
#include "input/input_text.h"

#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "arithmetic/fpu.h"
#include "arithmetic/whole_number.h"
#include "input/input_source.h"
#include "input/input_trace.h"

namespace zorvanta {
namespace {


// A decimal exponent at or beyond this magnitude gives an infinite or a zero value whatever the digits are.
constexpr std::int64_t kExponentBound = 5120;
// Exponent digits are accumulated up to this value; an exponent of more than nine digits counts as it.
constexpr std::int64_t kExponentCap = 1000000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// n times 10 to the power `exponent`, for n of up to 15 digits and |exponent| <= 22: both are exact in a double,
// so one multiplication or division rounds correctly on its own.
double ExactlyScaled(std::uint64_t n, std::int64_t exponent)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double value = static_cast<double>(n);
    return exponent >= 0 ? value * kPowers[exponent] : value / kPowers[-exponent];
}

// The value of the decimal digits `digits` times 10 to the power `exponent`, correctly rounded to a double;
// no sign. The digits are not all zeros. Too large a value is the overflow fault; too small a value gives 0 or
// a denormal.
double DigitsTimesPowerOfTen(std::string_view digits, std::int64_t exponent)
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return 0.0;
    if (exponent >= kExponentBound) RaiseFault(FpFault::Overflow);
    if (exponent <= -kExponentBound) return 0.0;
    // Fast path for the usual coordinates.
    const std::string_view significant = digits.substr(first);
    if (significant.size() <= 15 && exponent >= -22 && exponent <= 22) {
        std::uint64_t n = 0;
        for (const char c : significant) n = n * 10 + static_cast<std::uint64_t>(c - '0');
        return ExactlyScaled(n, exponent);
    }
    // Only digits and an exponent go to the conversion: no decimal point, so the locale plays no part.
    std::string text(digits.substr(first));
    text += 'e';
    text += std::to_string(exponent);
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value)) RaiseFault(FpFault::Overflow);
    return value;
}

// The usual coordinate, [sign] digits [. digits] with at least one digit, at most 15 significant ones and at most
// 22 after the point, read in one pass into the same exact scaling as DigitsTimesPowerOfTen's. False for any
// other token.
bool PlainDecimal(std::string_view token, double& value)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) negative = token[pos++] == '-';
    std::uint64_t n = 0;
    int significant = 0;
    std::size_t fractionDigits = 0;
    bool digits = false;
    bool point = false;
    for (; pos < token.size(); ++pos) {
        const char c = token[pos];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c)) return false;
        digits = true;
        if (point) ++fractionDigits;
        if (n == 0 && c == '0') continue;
        if (++significant > 15) return false;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!digits || fractionDigits > 22) return false;
    const double magnitude = ExactlyScaled(n, -static_cast<std::int64_t>(fractionDigits));
    value = negative ? -magnitude : magnitude;
    return true;
}

// The real-number form: [sign] digits [. digits] [E|e [sign] digit {digit}], nothing after it; a sign alone
// does not fit. A token that fits gives N * 10^(X - F) with its sign; one that does not gives the mantissa
// digits met before the first byte that does not fit, run together, with no sign and no exponent.
double RealFromToken(std::string_view token)
{
    if (double value; PlainDecimal(token, value)) return value;
    std::size_t pos = 0;
    bool negative = false;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) negative = token[pos++] == '-';
    const bool signAlone = pos == 1 && token.size() == 1;

    std::string digits;  // every mantissa digit, before and after the point
    std::int64_t fractionDigits = 0;
    while (pos < token.size() && IsDigit(token[pos])) digits += token[pos++];
    if (pos < token.size() && token[pos] == '.') {
        ++pos;
        while (pos < token.size() && IsDigit(token[pos])) {
            digits += token[pos++];
            ++fractionDigits;
        }
    }

    bool fits = !signAlone;
    std::int64_t exponent = 0;
    if (pos < token.size() && (token[pos] == 'E' || token[pos] == 'e')) {
        ++pos;
        bool exponentNegative = false;
        if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) exponentNegative = token[pos++] == '-';
        std::size_t exponentDigits = 0;
        while (pos < token.size() && IsDigit(token[pos])) {
            exponent = std::min(exponent * 10 + (token[pos++] - '0'), kExponentCap);
            ++exponentDigits;
        }
        if (exponentDigits == 0) fits = false;
        if (exponentNegative) exponent = -exponent;
    }
    if (pos != token.size()) fits = false;

    if (!fits) return DigitsTimesPowerOfTen(digits, 0);
    const double magnitude = DigitsTimesPowerOfTen(digits, exponent - fractionDigits);
    return negative ? -magnitude : magnitude;
}

thread_local InputTrace* currentTrace = nullptr;

}  // namespace

InputTraceScope::InputTraceScope(InputTrace* trace) : previous_(currentTrace) { currentTrace = trace; }

InputTraceScope::~InputTraceScope() { currentTrace = previous_; }

InputTrace* CurrentInputTrace() { return currentTrace; }

InputText::InputText() : buffer_(new unsigned char[kInputBufferSize]), data_(buffer_.get()) {}

InputText::~InputText() { Close(); }

void InputText::Open(const std::string& name) { Open(FolderInput(), name); }

void InputText::Open(const InputSource& source, const std::string& name)
{
    Close();
    InputFile file = source.Open(name);
    open_ = file.IsOpen();
    if (file.inMemory()) {
        data_ = reinterpret_cast<const unsigned char*>(file.bytes().data());
        len_ = file.bytes().size();
    } else {
        fd_ = file.Release();
    }
    trace_ = currentTrace;
    if (trace_) trace_->Opened(name, open_, file.error());
}

void InputText::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = false;
    data_ = buffer_.get();
    pos_ = 0;
    len_ = 0;
    consumed_ = 0;
    line_ = 1;
}

bool InputText::Fill(std::size_t count)
{
    if (len_ - pos_ >= count) return true;
    if (fd_ < 0) return false;
    // Keep the unread bytes at the front and fetch more behind them.
    const std::size_t kept = len_ - pos_;
    if (kept > 0 && pos_ > 0) std::memmove(buffer_.get(), buffer_.get() + pos_, kept);
    consumed_ += pos_;
    pos_ = 0;
    len_ = kept;
    while (len_ < count) {
        const ssize_t n = ::read(fd_, buffer_.get() + len_, kInputBufferSize - len_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // the end of the file; a failed read counts as it
        len_ += static_cast<std::size_t>(n);
    }
    return true;
}

int InputText::PeekSlow(std::size_t ahead)
{
    if (!Fill(ahead + 1)) return -1;
    return data_[pos_ + ahead];
}

bool InputText::AtEnd()
{
    const int c = Peek();
    return c < 0 || c == kEndMark;
}

bool InputText::NextToken(std::size_t limit)
{
    for (;;) {
        const int c = Peek();
        if (c < 0 || c == kEndMark) {
            if (trace_) trace_->Token(Offset(), {}, false, limit == kRealTokenLimit);
            return false;
        }
        if (c > kSeparatorTop) break;
        if (c == '\n') ++line_;
        Advance();
    }
    const std::uint64_t start = trace_ ? Offset() : 0;
    // Usually the whole token lies in the buffer: take it in one piece. Where the buffer ends inside it, the
    // rest comes byte by byte as the buffer is refilled.
    const char* begin = reinterpret_cast<const char*>(data_) + pos_;
    const std::size_t held = std::min(len_ - pos_, limit);
    std::size_t n = 0;
    while (n < held && static_cast<unsigned char>(begin[n]) > kSeparatorTop) ++n;
    token_.assign(begin, n);
    pos_ += n;
    if (n < held || n == limit) {
        if (trace_) trace_->Token(start, token_, true, limit == kRealTokenLimit);
        return true;
    }
    while (token_.size() < limit) {
        const int c = Peek();
        if (c <= kSeparatorTop) break;  // a separator, the end mark or the end of the file
        token_ += static_cast<char>(c);
        Advance();
    }
    if (trace_) trace_->Token(start, token_, true, limit == kRealTokenLimit);
    return true;
}

std::int32_t InputText::ReadInteger()
{
    if (!NextToken(kWholeTokenLimit)) {
        if (trace_) trace_->Value(0.0);
        return 0;
    }
    const std::int32_t value = ScanWholeNumber(token_).value;
    if (trace_) trace_->Value(value);
    return value;
}

double InputText::ReadReal()
{
    if (!NextToken(kRealTokenLimit)) {
        if (trace_) trace_->Value(0.0);
        return 0.0;
    }
    const double value = RealFromToken(token_);
    if (trace_) trace_->Value(value);
    return value;
}

std::string InputText::ReadRestOfLine(std::size_t limit)
{
    std::string line;
    const std::uint64_t start = trace_ ? Offset() : 0;
    while (line.size() < limit) {
        // Ordinary bytes up to the next CR, LF or end mark are taken from the buffer in one piece.
        const char* begin = reinterpret_cast<const char*>(data_) + pos_;
        const std::size_t held = std::min(len_ - pos_, limit - line.size());
        std::size_t n = 0;
        while (n < held && begin[n] != '\n' && begin[n] != '\r' && begin[n] != kEndMark) ++n;
        if (n > 0) {
            line.append(begin, n);
            pos_ += n;
            continue;
        }
        const int c = Peek();
        if (c < 0 || c == '\n') break;
        if (c == kEndMark) {
            Advance();
            break;
        }
        if (c == '\r') {
            if (Peek(1) == '\n') break;
            Advance();  // a lone CR is neither copied nor counted
            continue;
        }
        line += static_cast<char>(c);
        Advance();
    }
    if (trace_) trace_->RestOfLine(start, line);
    return line;
}

void InputText::SkipToNextLine()
{
    for (;;) {
        const int c = Peek();
        if (c < 0 || c == kEndMark) return;
        Advance();
        if (c == '\n') {
            ++line_;
            return;
        }
    }
}

}  // namespace zorvanta
