// The gate of re-run on save, on a clock the test sets: one run per burst of changes, none while busy, a held
// change run once the work is over.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "app/rerun_gate.h"

namespace zorvanta {
namespace {

using namespace std::chrono_literals;
using Clock = RerunGate::Clock;

const Clock::time_point t0 = Clock::time_point() + 1000s;

TEST(RerunGate, NothingPendingNothingDue)
{
    RerunGate gate(300ms);
    EXPECT_FALSE(gate.pending());
    EXPECT_EQ(gate.nextCheck(), std::nullopt);
    EXPECT_FALSE(gate.take(t0));
    EXPECT_FALSE(gate.take(t0 + 1h));
}

TEST(RerunGate, OneRunAfterTheQuietIntervalOfTheLastChange)
{
    RerunGate gate(300ms);
    // An editor's burst: four writes, each within the interval of the one before.
    for (auto at : {0ms, 100ms, 250ms, 500ms}) gate.changed(t0 + at);
    EXPECT_EQ(gate.nextCheck(), t0 + 800ms);
    EXPECT_FALSE(gate.take(t0 + 799ms));
    EXPECT_TRUE(gate.pending());
    EXPECT_TRUE(gate.take(t0 + 800ms));
    // Taken: the next run needs a new change.
    EXPECT_FALSE(gate.pending());
    EXPECT_EQ(gate.nextCheck(), std::nullopt);
    EXPECT_FALSE(gate.take(t0 + 2s));

    gate.changed(t0 + 3s);
    EXPECT_FALSE(gate.take(t0 + 3s + 299ms));
    EXPECT_TRUE(gate.take(t0 + 5s));  // late is still once
    EXPECT_FALSE(gate.take(t0 + 6s));
}

TEST(RerunGate, NoRunWhileBusyThenOneForAllHeldChanges)
{
    RerunGate gate(300ms);
    gate.changed(t0);
    gate.enterBusy();       // a run starts
    gate.enterBusy();       // and shows a box
    gate.changed(t0 + 1s);  // saved while the box is open
    gate.changed(t0 + 2s);
    EXPECT_EQ(gate.nextCheck(), std::nullopt);
    EXPECT_FALSE(gate.take(t0 + 10s));
    gate.leaveBusy();  // the box is closed, the run goes on
    EXPECT_TRUE(gate.busy());
    EXPECT_FALSE(gate.take(t0 + 11s));
    gate.leaveBusy();  // the run is over
    EXPECT_FALSE(gate.busy());
    EXPECT_EQ(gate.nextCheck(), t0 + 2s + 300ms);
    EXPECT_TRUE(gate.take(t0 + 12s));
    EXPECT_FALSE(gate.take(t0 + 13s));
    // An unbalanced end of work does not leave the gate owing one.
    gate.leaveBusy();
    gate.enterBusy();
    EXPECT_TRUE(gate.busy());
}

TEST(RerunGate, ClearForgetsAPendingChange)
{
    RerunGate gate(300ms);
    gate.changed(t0);
    gate.clear();
    EXPECT_FALSE(gate.pending());
    EXPECT_FALSE(gate.take(t0 + 1s));
}

TEST(RerunGate, TheIntervalCanBeChanged)
{
    RerunGate gate(300ms);
    gate.setQuiet(20ms);
    EXPECT_EQ(gate.quiet(), 20ms);
    gate.changed(t0);
    EXPECT_TRUE(gate.take(t0 + 20ms));
}

}  // namespace
}  // namespace zorvanta
