// Where a headless run's boxes go.
#include "run/headless_host.h"

#include <ostream>

namespace zorvanta {

HeadlessHost::Boxes BoxesTo(std::ostream& out)
{
    return [&out](BoxKind, const std::string& text) { out << text << '\n' << std::flush; };
}

}  // namespace zorvanta
