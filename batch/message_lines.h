// Standard error as the batch runner's messages reach it: each message, up to the flush that ends it, becomes one
// line passed through TerminalText, so that text from the files or the command line (a line break, an escape
// sequence, a carriage return, bytes that are not UTF-8) can neither split a message nor reach the terminal raw.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include "text/file_name_text.h"

namespace zorvanta {

class MessageLines : public std::streambuf {
public:
    explicit MessageLines(std::ostream& to) : to_(to) {}
    ~MessageLines() override { sync(); }

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        pending_.append(s, static_cast<std::size_t>(n));
        return n;
    }
    // A message ends with its line break and a flush: the line break stays the one line break.
    int sync() override
    {
        if (pending_.empty()) return 0;
        const bool ended = pending_.back() == '\n';
        if (ended) pending_.pop_back();
        to_ << TerminalText(pending_) << (ended ? "\n" : "") << std::flush;
        pending_.clear();
        return to_ ? 0 : -1;
    }

private:
    std::ostream& to_;
    std::string pending_;
};

}  // namespace zorvanta
