// zorvanta-batch --sweep: the L sweep from the command line.
#pragma once

namespace zorvanta {

// Whether the command line asks for a sweep (it names --sweep or --animation).
bool IsSweepCommand(int argc, char** argv);

// Reads the sweep's command line, carries out the runs in the folder and writes the sheet and the animation.
// Exit status: 0 every file written, 1 a file could not be written (told on standard error), 2 a usage error.
int SweepMain(int argc, char** argv);

}  // namespace zorvanta
