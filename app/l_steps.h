// Stepping L from the keyboard and the wheel: how steps that come while a run is on its way are folded into one
// run (the next value is the explain layer's, explain/l_step.h). No toolkit here; the window connects it.
#pragma once

#include <set>
#include <string>
#include <utility>

namespace zorvanta {

// Folds steps into runs: a step asks for a run; while one is waiting or on its way, more steps only make that run
// take the newest L (the box already holds it), so steps never queue.
class StepFolding {
public:
    // A step came. True when the caller is to start a run (later, from the event loop); false when one is waiting
    // already, or a run is on its way and one more will follow it.
    bool Request()
    {
        if (waiting_ || running_) {
            again_ = running_ && !waiting_;
            return false;
        }
        waiting_ = true;
        return true;
    }
    // The waiting run starts.
    void Start()
    {
        waiting_ = false;
        running_ = true;
        again_ = false;
    }
    // The run ended. True when steps came during it: the caller starts one more run, with the newest L.
    bool Finish()
    {
        running_ = false;
        if (!again_) return false;
        again_ = false;
        waiting_ = true;
        return true;
    }
    bool Busy() const { return waiting_ || running_; }

private:
    bool waiting_ = false;
    bool running_ = false;
    bool again_ = false;
};

// Which boxes a run shows: a stepped run leaves out a box whose text the run before it showed, so that holding a
// key over values of L that fault shows the box once. A run that was not stepped shows every box.
class RepeatedBoxes {
public:
    void BeginRun(bool stepped)
    {
        stepped_ = stepped;
        previous_ = std::move(current_);
        current_.clear();
    }
    // Whether to show this box; it counts as shown by this run either way.
    bool Show(const std::string& text)
    {
        current_.insert(text);
        return !stepped_ || previous_.count(text) == 0;
    }

private:
    bool stepped_ = false;
    std::set<std::string> previous_;
    std::set<std::string> current_;
};

}  // namespace zorvanta
