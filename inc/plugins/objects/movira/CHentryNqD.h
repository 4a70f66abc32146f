// The physics plug-in's place in the host's user interface: the tab "Movira" with its tool
// buttons on the main window's tabbed tool bar, the start-up hook that adds it, the selector
// highlight callback of the body-picking tools, and the group of the plug-in's tools.
#pragma once

#include "oops/nqoops.h"

// The tool group of the plug-in's tools.
#define ChCLID_TOOLGROUP 2029u
#define CH_TOOLGROUP_NAME "Movira Tools"
#define CH_TAB_NAME "Movira"

namespace chrono {
struct ChSnapData;
class ChSelector;
} // namespace chrono

extern "C" {
// Adds the tab "Movira" with the plug-in's tool buttons to the main window's tabbed tool bar,
// unless the bar has the tab already; 0 on every path.
NQ_EXPORT int CH_add_tool_buttons(void *mainwindow);
// The start-up hook: CH_add_tool_buttons with the host's main window; 0.
NQ_EXPORT int CH_startup_hook(NqOBJ *mainwindow);
}

// Highlights what the selector snaps to only when it is a Body (needs the selection library;
// 0 without it).
NQ_EXPORT int myCallbackHilight_BodyMode(chrono::ChSnapData *snap, chrono::ChSelector *selector);

// The classes of the tool buttons, in order, ending with 0 (1465 stands for a separator).
extern const NqCLID ch_tool_buttons[];
