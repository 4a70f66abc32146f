// The camera control's drag: 1,000 window events (a press, 998 moves and a release) on its Zoom
// button, handed to the view of the window list's selected view model, against the same
// NqVM_MOUSEEVENT messages sent to the view directly.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "nqwin/nqview.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinlist.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/viewctrl/nqvccamctrl.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

constexpr int EVENTS = 1000;

// The event starts zeroed and this code never fills it in; the same one goes with each press, move
// and release of both benchmarks.
struct Drag {
    NqAPP *app;
    NqOBJ *window, *vmod, *view, *list, *control, *zoom;
    NqWINDOWEVENT event;
};

// Built once, at the first call, and shared by both benchmarks. Any step that fails stops the run,
// so a caller gets a complete setup.
Drag &drag()
{
    static Drag d = [] {
        Drag d = {};
        d.app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchvccamctrl", NqTAG_END);
        if (!d.app || !nqtest::register_host_libraries(d.app)) abort();
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqviewctrl" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), d.app)) abort();
        d.window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        d.vmod = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
        d.view = (NqOBJ *)NqObjectCreate(NqCLID_VIEW, NqTAG_END);
        d.list = (NqOBJ *)NqObjectCreate(NqCLID_WINLIST, NqTAG_END);
        if (!d.window || !d.vmod || !d.view || !d.list) abort();
        // This is the chain the control follows to the view: the view belongs to the model, the
        // model is an entry of the list and selected in it, and the list goes to the control as
        // its user data.
        NqSetAttrs(d.vmod, NqVMODA_View, d.view, NqTAG_END);
        NqSendMsgA3(d.list, NqWLIM_ADDENTRY, NULL, NULL, d.vmod);
        NqSetAttrs(d.list, NqWLIA_AutoSelect, d.vmod, NqTAG_END);
        d.control =
            (NqOBJ *)NqObjectCreate(NqCLID_VCCAMCTRL, NqWGA_Parent, d.window, NqWGA_UserData, d.list, NqTAG_END);
        if (!d.control) abort();
        // Runs the waiting idle work until none is left, before the control's children are looked
        // up.
        while (NqAppDoIdle(d.app)) {}
        // The second button window of the control: Zoom.
        NqLIST *children = nullptr;
        NqGetAttrs(d.control, NqWGA_Children, &children, NqTAG_END);
        int buttons = 0;
        // The list ends in a node without a successor that is no child, hence the test of n->next.
        // Only windows are counted, so other children between them don't matter, and a third
        // window leaves zoom as it is.
        for (NqNODE *n = children ? children->head : nullptr; n && n->next; n = n->next)
            if (((NqOBJECT *)n)->clid == NqCLID_WINDOW && ++buttons == 2) d.zoom = (NqOBJ *)n;
        if (!d.zoom) abort();
        // The control reaches the view: a press gives the button message and the raw event.
        NqHostViewMessagesClear(d.view);
        NqSendMsgA3(d.zoom, NqWM_LMBDOWN, NULL, NULL, &d.event);
        NqSendMsgA3(d.zoom, NqWM_LMBUP, NULL, NULL, &d.event);
        // Press and release give two messages each, 4 in all. Any other count means that the two
        // benchmarks would not compare the same work.
        if (NqHostViewMessageCount(d.view) != 4) abort();
        NqHostViewMessagesClear(d.view);
        return d;
    }();
    return d;
}

// One iteration is a whole drag, so the reported time is for 1,000 events, not for one. Clearing
// the view's messages after each drag keeps them from piling up; it is timed here and in
// BM_ViewDirect alike.
void BM_CamCtrlDrag(benchmark::State &state)
{
    Drag &d = drag();
    for (auto _ : state) {
        NqSendMsgA3(d.zoom, NqWM_LMBDOWN, NULL, NULL, &d.event);
        for (int i = 0; i < EVENTS - 2; i++) NqSendMsgA3(d.zoom, NqWM_MOUSEMOVE, NULL, NULL, &d.event);
        NqSendMsgA3(d.zoom, NqWM_LMBUP, NULL, NULL, &d.event);
        NqHostViewMessagesClear(d.view);
    }
    state.counters["events"] = EVENTS;
}

// Sends the view what a drag on the control should bring it: the button message before the raw
// press, and after the raw release. That makes 2 + 998 + 2 = 1002 messages for 1,000 events.
void BM_ViewDirect(benchmark::State &state)
{
    Drag &d = drag();
    for (auto _ : state) {
        NqSendMsgA3(d.view, NqVM_MOUSEEVENT, NqIntToWord(NqVM_LEFTBUTTONDOWN), d.control, NqIntToWord(1));
        NqSendMsgA3(d.view, NqVM_MOUSEEVENT, NqIntToWord(NqWM_LMBDOWN), d.control, &d.event);
        for (int i = 0; i < EVENTS - 2; i++)
            NqSendMsgA3(d.view, NqVM_MOUSEEVENT, NqIntToWord(NqWM_MOUSEMOVE), d.control, &d.event);
        NqSendMsgA3(d.view, NqVM_MOUSEEVENT, NqIntToWord(NqWM_LMBUP), d.control, &d.event);
        NqSendMsgA3(d.view, NqVM_MOUSEEVENT, NqIntToWord(NqVM_LEFTBUTTONUP), d.control, NqIntToWord(1));
        NqHostViewMessagesClear(d.view);
    }
    state.counters["events"] = EVENTS;
}

} // namespace

BENCHMARK(BM_CamCtrlDrag);
BENCHMARK(BM_ViewDirect);

int main(int argc, char **argv)
{
    // Neither benchmark takes an argument, so the names stand without a suffix.
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_CamCtrlDrag", "BM_ViewDirect"}});
    return 0;
}
