// Start-up of the program, after the application object exists.
#pragma once

namespace zorvanta {

// Creates the main window kvpForm1 from its design, shows it maximized and runs the event loop until the
// application is told to end; then destroys the window. Returns the loop's exit code.
int RunApplication();

}  // namespace zorvanta
