// The event handlers of the host's windows: one a window and application, replaced by a second,
// gone once removed, and free to change the table while they run.
#include <vector>

#include "nqsystest.h"

namespace {

struct Seen {
    std::vector<std::pair<void *, void *>> calls; // (event, application)
};

void note(NqAPP *app, void *event, void *data) { ((Seen *)data)->calls.push_back({event, app}); }

// Removes its own entry (the window's number is the event) while it runs.
void note_and_leave(NqAPP *app, void *event, void *data)
{
    note(app, event, data);
    NqAppRemoveEventHandler(app, (unsigned long)(uintptr_t)event);
}

class NqEventsTest : public NqSysTest {};

TEST_F(NqEventsTest, AnEventReachesTheHandlerOfItsWindowUntilItIsRemoved)
{
    Seen first, second;
    int event = 0;
    EXPECT_EQ(NqAppDispatchEvent(&app_, 0x400001, &event), 0) << "no handler yet";
    ASSERT_EQ(NqAppAddEventHandler(&app_, 0x400001, note, &first), 1);
    EXPECT_EQ(NqAppDispatchEvent(&app_, 0x400001, &event), 1);
    EXPECT_EQ(NqAppDispatchEvent(&app_, 0x400002, &event), 0) << "another window has none";
    NqAPP other = {};
    EXPECT_EQ(NqAppDispatchEvent(&other, 0x400001, &event), 0) << "nor has another application";
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0].first, &event);
    EXPECT_EQ(first.calls[0].second, &app_);

    ASSERT_EQ(NqAppAddEventHandler(&app_, 0x400001, note, &second), 1) << "a second handler replaces the first";
    EXPECT_EQ(NqAppDispatchEvent(&app_, 0x400001, &event), 1);
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 1u);

    EXPECT_EQ(NqAppRemoveEventHandler(&app_, 0x400001), 1);
    EXPECT_EQ(NqAppRemoveEventHandler(&app_, 0x400001), 0) << "removed once";
    EXPECT_EQ(NqAppDispatchEvent(&app_, 0x400001, &event), 0);
    EXPECT_EQ(second.calls.size(), 1u);
}

TEST_F(NqEventsTest, WhatIsRefusedAndAHandlerRemovingItself)
{
    Seen seen;
    EXPECT_EQ(NqAppAddEventHandler(&app_, 0, note, &seen), 0) << "no window";
    EXPECT_EQ(NqAppAddEventHandler(&app_, 0x400003, nullptr, &seen), 0) << "no handler";
    EXPECT_EQ(NqAppDispatchEvent(&app_, 0x400003, nullptr), 0);

    ASSERT_EQ(NqAppAddEventHandler(&app_, 0x400004, note_and_leave, &seen), 1);
    EXPECT_EQ(NqAppDispatchEvent(&app_, 0x400004, (void *)(uintptr_t)0x400004), 1);
    EXPECT_EQ(NqAppDispatchEvent(&app_, 0x400004, (void *)(uintptr_t)0x400004), 0);
    EXPECT_EQ(seen.calls.size(), 1u);
}

} // namespace
