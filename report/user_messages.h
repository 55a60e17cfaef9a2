// How the report and the file readers speak to the user: the host's modal message box. The host of a run
// implements it.
#pragma once

#include <string>

#include "report/messages.h"

namespace zorvanta {

class UserMessages {
public:
    virtual ~UserMessages() = default;
    // A modal message box with one OK button; text in UTF-8. Returns when it is dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // One of the program's boxes: its code and its text as shown (the code's text, and a reason where it takes
    // one). A host that keeps what each box is takes the code; every other shows the text.
    virtual void ShowCodedMessage(MessageCode code, const std::string& text)
    {
        static_cast<void>(code);
        ShowMessage(text);
    }
    // The box of a code whose text takes nothing after it.
    void Show(MessageCode code) { ShowCodedMessage(code, MessageText(code)); }
};

}  // namespace zorvanta
