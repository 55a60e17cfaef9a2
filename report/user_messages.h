// How the report and the file readers speak to the user: the host's modal message box, and the end of the
// program after a fatal stop. The host of a run implements it.
#pragma once

#include <string>

namespace zorvanta {

class UserMessages {
public:
    virtual ~UserMessages() = default;
    // A modal message box with one OK button; text in UTF-8. Returns when it is dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // Ends the program with this exit code once the run has returned.
    virtual void EndProcess(int exitCode) = 0;
};

}  // namespace zorvanta
