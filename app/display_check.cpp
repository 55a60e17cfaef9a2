// Whether the window can have a display.
#include "app/display_check.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "text/file_name_text.h"

namespace zorvanta {
namespace {

bool Named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

std::string Variable(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? value : "";
}

// Connects `fd` to `address`, waiting at most two seconds for a server far away; true when one answered.
bool Connects(int fd, const sockaddr* address, socklen_t length)
{
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (::connect(fd, address, length) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd wait{fd, POLLOUT, 0};
    if (::poll(&wait, 1, 2000) != 1) return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool LocalSocketAnswers(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t at = abstract ? 1 : 0;
    if (path.size() + at >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + at, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;  // nothing to tell by
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size() + (abstract ? 0 : 1));
    const bool answered = Connects(fd, reinterpret_cast<const sockaddr*>(&address), length);
    ::close(fd);
    return answered;
}

bool TcpAnswers(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool answered = false;
    for (addrinfo* a = found; a && !answered; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        answered = Connects(fd, a->ai_addr, a->ai_addrlen);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return answered;
}

// Whether an X server listens at DISPLAY ("[HOST]:N[.S]"): its socket in /tmp/.X11-unix (or the abstract one of
// that name), or port 6000 + N of HOST. A DISPLAY of another form is left to the toolkit.
bool XServerAnswers(const std::string& display)
{
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) return true;
    const std::string host = display.substr(0, colon);
    const std::string rest = display.substr(colon + 1);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || digits > 6 || (digits < rest.size() && rest[digits] != '.')) return true;
    const std::string number = rest.substr(0, digits);
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + number;
        return LocalSocketAnswers(path, true) || LocalSocketAnswers(path, false);
    }
    if (host.front() == '/') return LocalSocketAnswers(display.substr(0, colon), false);
    return TcpAnswers(host, 6000 + std::stoi(number));
}

// Whether a Wayland compositor listens at WAYLAND_DISPLAY: a socket's path, or its name in XDG_RUNTIME_DIR.
bool WaylandAnswers(const std::string& name)
{
    if (name.front() == '/') return LocalSocketAnswers(name, false);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return true;  // the toolkit says why
    return LocalSocketAnswers(std::string(runtime) + "/" + name, false);
}

}  // namespace

std::optional<std::string> MissingDisplay(const std::vector<std::string>& arguments)
{
    std::string platform;
    if (const char* chosen = std::getenv("QT_QPA_PLATFORM")) platform = chosen;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "-platform" && i + 1 < arguments.size()) platform = arguments[i + 1];
        if (arguments[i].rfind("-platform=", 0) == 0) platform = arguments[i].substr(10);
    }
    // The platform's name ends at its first option (xcb:...) or alternative (wayland;xcb).
    const std::string name = platform.substr(0, platform.find_first_of(":;"));
    const bool x11 = Named("DISPLAY");
    const bool wayland = Named("WAYLAND_DISPLAY");
    if (name.empty() && !x11 && !wayland) return "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (name == "xcb" && !x11) return "cannot open a display: DISPLAY is not set";
    if (name.rfind("wayland", 0) == 0 && !wayland && platform.find(";xcb") == std::string::npos)
        return "cannot open a display: WAYLAND_DISPLAY is not set";
    // A display named where nothing answers: the toolkit would abort (status 134) after lines of its own. Each
    // alternative the platform names is tried in turn; another kind of platform (offscreen, vnc, ...) needs none.
    std::vector<std::string> tried;
    if (platform.empty()) {
        if (wayland) tried.push_back("wayland");
        if (x11) tried.push_back("xcb");
    } else {
        for (std::size_t from = 0; from <= platform.size();) {
            const std::size_t end = std::min(platform.find(';', from), platform.size());
            const std::string alternative = platform.substr(from, end - from);
            tried.push_back(alternative.substr(0, alternative.find(':')));
            from = end + 1;
        }
    }
    for (const std::string& alternative : tried) {
        if (alternative == "xcb") {
            if (x11 && XServerAnswers(Variable("DISPLAY"))) return std::nullopt;
        } else if (alternative.rfind("wayland", 0) == 0) {
            if (wayland && WaylandAnswers(Variable("WAYLAND_DISPLAY"))) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (tried.empty()) return std::nullopt;
    if (tried.front() == "xcb" && x11)
        return "cannot open a display: no X server answers at DISPLAY " + QuotedFileName(Variable("DISPLAY"));
    if (tried.front() == "xcb") return "cannot open a display: DISPLAY is not set";
    if (!wayland) return "cannot open a display: WAYLAND_DISPLAY is not set";
    return "cannot open a display: no Wayland compositor answers at WAYLAND_DISPLAY " +
           QuotedFileName(Variable("WAYLAND_DISPLAY"));
}

}  // namespace zorvanta
