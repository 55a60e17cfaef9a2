// zorvanta-batch --check [--json] [-L TEXT] [--size WIDTHxHEIGHT] [FOLDER].
#pragma once

namespace zorvanta {

// Whether the command line asks for the check.
bool IsCheckMode(int argc, char** argv);
// Prints the diagnostics; returns the exit status: 0 no error, 1 an error, 2 a usage error.
int RunCheckMode(int argc, char** argv);

}  // namespace zorvanta
