// Shared parts of the host interface.
#include "run/host.h"

namespace zorvanta {

std::string ErrorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

}  // namespace zorvanta
