// Errors that end a run: they unwind to RunConstruction, which closes the report and shows the error box.
#pragma once

#include <stdexcept>
#include <string>

namespace zorvanta {

class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zorvanta
