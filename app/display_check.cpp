// Whether the window can have a display.
#include "app/display_check.h"

#include <cstdlib>

namespace zorvanta {
namespace {

bool Named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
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
    return std::nullopt;
}

}  // namespace zorvanta
