// How the report and the file readers speak to the user: the host's modal message box. The host of a run
// implements it.
#pragma once

#include <string>

namespace zorvanta {

class UserMessages {
public:
    virtual ~UserMessages() = default;
    // A modal message box with one OK button; text in UTF-8. Returns when it is dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace zorvanta
