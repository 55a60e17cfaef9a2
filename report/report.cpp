// The report file.
#include "report/report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "report/file_kind.h"
#include "report/user_messages.h"

namespace zorvanta {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// Decodes one UTF-8 sequence at pos; returns the code point (U+FFFD for a bad sequence) and advances pos.
char32_t NextCodePoint(std::string_view s, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    return cp;
}

}  // namespace

std::string ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else if (cp >= 0x0410 && cp <= 0x044F) out.push_back(static_cast<char>(0xC0 + (cp - 0x0410)));
        else if (cp == 0x0401) out.push_back(static_cast<char>(0xA8));
        else if (cp == 0x0451) out.push_back(static_cast<char>(0xB8));
        else out.push_back('?');
    }
    return out;
}

Report::~Report() { Close(); }

void Report::Create(const std::string& path) { Create(AT_FDCWD, path); }

void Report::Create(int folder, const std::string& path)
{
    Close();
    failureTold_ = false;
    buffer_.clear();
    buffer_.reserve(kBufferSize);
    // An old report is written over from its start and cut at the new one's end when the report closes, rather
    // than emptied first: the file ends the same, and a file system that cares (ext4) neither frees and
    // allocates its blocks again nor pushes it to the disk on closing, as it does for a file emptied and
    // rewritten. That is a third of a millisecond of every run.
    // Only a regular file is written: a pipe with no reader would hold the run for ever, and a device is nothing to
    // write a report over. Such a report cannot be written, as one in a read-only folder; the run goes on. The
    // file is looked at before it is opened, and again once it is open, since it may change in between; opening
    // it without waiting keeps a pipe put there meanwhile from holding the run.
    struct stat status {};
    if (::fstatat(folder, path.c_str(), &status, 0) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        Failed(NotRegular(status.st_mode));
        return;
    }
    fd_ = ::openat(folder, path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd_ < 0) {
        Failed(errno);
        return;
    }
    const bool known = ::fstat(fd_, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (known) Failed(NotRegular(status.st_mode));
        else Failed(error);
        return;
    }
    written_ = 0;
}

void Report::CreateInMemory(bool keep)
{
    Close();
    failureTold_ = false;
    buffer_.clear();
    memory_.clear();
    inMemory_ = true;
    keepMemory_ = keep;
}

void Report::WriteLine(std::string_view bytes)
{
    if (fd_ < 0) {
        if (!keepMemory_ || !inMemory_) return;
        memory_.append(bytes);
        memory_.append("\r\n");
        return;
    }
    buffer_.append(bytes);
    buffer_.append("\r\n");
    if (buffer_.size() >= kBufferSize) Flush();
}

void Report::Close()
{
    inMemory_ = false;
    if (fd_ < 0) return;
    Flush();
    const int fd = fd_;
    fd_ = -1;
    if (::ftruncate(fd, written_) != 0) Failed(errno);
    if (::close(fd) != 0) Failed(errno);
}

void Report::Flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The text whose write failed is lost; later lines are still tried.
            Failed(n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<std::size_t>(n);
        written_ += n;
    }
    buffer_.clear();
}

void Report::Failed(int error) { Failed(std::string(std::strerror(error))); }

void Report::Failed(const std::string& reason)
{
    if (failureTold_) return;
    failureTold_ = true;
    messages_.ShowCodedMessage(MessageCode::ReportNotWritten, MessageText(MessageCode::ReportNotWritten) + reason + ". " +
                                                                  MessageText(MessageCode::GoesOn));
}

}  // namespace zorvanta
