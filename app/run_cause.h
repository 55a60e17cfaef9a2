// What started a run in the window. The run is the same for every cause; what follows it is not.
#pragma once

namespace zorvanta {

enum class RunCause {
    Pusk,       // a press of PUSK (or Enter in the L box): a fatal stop of the input ends the program
    LStep,      // a step of L from the keyboard or the wheel: a box the run before showed is left out
    Save,       // the watch: a saved input file, or the watch turned on; a fatal stop keeps the window open
    NewFolder,  // the watch entered a folder made again under its name; as a save
    Live,       // an edit in the editors (or a tick of Nomera beside them): the editors' bytes in memory, nothing
                // written, its boxes told as notices, a fatal stop keeps the window open
};

}  // namespace zorvanta
