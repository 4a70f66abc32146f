// The Link's wireframe over 10,000 Links of lock kinds (lock, spherical, cylindrical, prismatic,
// revolute, universal ... in turn) between two markers: each wire's update (its glyph kept, its
// joining line refilled from marker 1) and draw into the recording wireframe draw context,
// against drawing the same polylines prepared beforehand (the colour and the polylines each
// wire draws, sent to the same context). Goal: the wires within 3 times the prepared polylines.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "chrono/chlinks.h"
#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRlinkWire.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHglobalNqD.h"

#include "bench_ratio.h"

namespace {

constexpr int kLinks = 10000;

[[noreturn]] void fail(int line)
{
    fprintf(stderr, "bench_linkwire: the setup failed at line %d\n", line);
    abort();
}
#define FAIL() fail(__LINE__)

struct Polyline {
    // The colour is stored with the points, so a polyline can be replayed without knowing what was
    // drawn before it.
    NqFLOATCOLOR color;
    std::vector<NqVECTOR> points;
};

struct Setup {
    NqOBJ *dc = nullptr;
    std::vector<NqOBJ *> wires;
    std::vector<Polyline> prepared; // what the wires draw, in order
    std::vector<int> colors;        // index into prepared where a SETCOLOR comes first
};

Setup &setup()
{
    // Built on first use, before either timed loop, and shared by both benchmarks, draw context
    // included.
    static Setup s = [] {
        Setup s;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchlinkwire", NqTAG_END);
        int (*const libraries[])(NqAPP *) = {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses,
                                             NqRegisterWinClasses,    NqRegisterGadClasses,  NqRegisterObjClasses,
                                             NqRegisterLayerClasses,  NqRegisterWireClasses};
        if (!a) FAIL();
        for (auto reg : libraries)
            if (!reg(a)) FAIL();
        if (!chrono::plugin_CreateGlobals(a) || !ChrRegisterBodyClass(a) || !ChrRegisterMarkerClass(a) ||
            !ChrRegisterLinkWireClass(a))
            FAIL();
        NqOBJ *b1 = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END),
              *b2 = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
        NqOBJ *m1 = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END),
              *m2 = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END);
        if (!b1 || !b2 || !m1 || !m2) FAIL();
        // Each marker is put into its own body before marker 1 gets its absolute position; marker
        // 2 keeps the one it was created with.
        NqSendMsgA3(b1, NqLEVM_ADDTAIL, NULL, NULL, m1);
        NqSendMsgA3(b2, NqLEVM_ADDTAIL, NULL, NULL, m2);
        double at[3] = {0.5, 0.2, 0.1};
        NqSetAttrs(m1, ChMARKERA_AbsPos, at, NqTAG_END);
        // The links need the markers behind the objects, so these are fetched through an
        // attribute. All the links are tied to this same pair.
        chrono::ChMarker *lm1 = nullptr, *lm2 = nullptr;
        NqGetAttrs(m1, ChMARKERA_Marker, &lm1, NqTAG_END);
        NqGetAttrs(m2, ChMARKERA_Marker, &lm2, NqTAG_END);
        if (!lm1 || !lm2) FAIL();
        // Fourteen kinds used in rotation: link 20 gets types[6]. 10,000 is 714 full rounds and 4
        // over, so the first four kinds occur once more than the others.
        const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 14, 15, 16, 28};
        s.dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
        if (!s.dc) FAIL();
        for (int i = 0; i < kLinks; i++) {
            NqOBJ *link = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
            // The lock gets its kind, its markers and its valid flag before ChLINKA_Link hands it
            // to the link object; this code doesn't delete it afterwards.
            chrono::ChLinkLock *lock = new chrono::ChLinkLock();
            if (!link || !lock->ChangeLinkType(types[i % (int)(sizeof types / sizeof *types)])) FAIL();
            lock->SetMarkers(lm1, lm2);
            lock->SetValid(true);
            NqSetAttrs(link, ChLINKA_Link, lock, NqTAG_END);
            NqOBJ *wire = (NqOBJ *)NqObjectCreate(ChCLID_LINKWIRE, NqWIREA_Object, link, NqTAG_END);
            // The first update happens here, outside the measurement, so the timed ones meet wires
            // that already have their glyph. Success is signalled by the wire returning itself.
            if (!wire || NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL) != wire) FAIL();
            s.wires.push_back(wire);
            // What the wire draws, kept as prepared polylines.
            NqWireDCClear(s.dc);
            NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, s.dc, NULL);
            for (int c = 0; c < NqWireDCCount(s.dc); c++) {
                const NqWIREDRAWCALL *call = NqWireDCCall(s.dc, c);
                // Colour changes aren't stored as entries of their own; a recorded polyline call
                // already carries its colour.
                if (call->method != NqWFDCM_DRAWPOLY) continue;
                // The points are copied because the context is cleared before the next wire is
                // drawn.
                s.prepared.push_back({call->color, std::vector<NqVECTOR>(call->points, call->points + call->count)});
            }
        }
        // Tests the total, at least 20,000 polylines, and not the count for each wire.
        if (s.prepared.size() < 2 * (size_t)kLinks) FAIL(); // a glyph and the joining line at least
        NqWireDCClear(s.dc);
        return s;
    }();
    return s;
}

void BM_LinkWiresUpdateAndDraw(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        for (NqOBJ *w : s.wires) {
            NqSendMsgA3(w, NqWIREM_DOUPDATE, NULL, NULL, NULL);
            NqSendMsgA3(w, NqWIREM_RENDERGEOMETRY, NULL, s.dc, NULL);
        }
        // The count is read before clearing, and the clearing keeps the recording from growing
        // with the number of iterations. It is timed here and in the baseline alike.
        benchmark::DoNotOptimize(NqWireDCCount(s.dc));
        NqWireDCClear(s.dc);
    }
    state.SetItemsProcessed(state.iterations() * kLinks);
}

void BM_PreparedPolylinesDraw(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        for (Polyline &p : s.prepared) {
            // A colour is sent before each polyline, even when it equals the previous one.
            NqSendMsgA3(s.dc, NqWFDCM_SETCOLOR, NULL, NULL, &p.color);
            NqSendMsgA3(s.dc, NqWFDCM_DRAWPOLY, NqIntToWord((NqINT)p.points.size()), NULL, p.points.data());
        }
        benchmark::DoNotOptimize(NqWireDCCount(s.dc));
        NqWireDCClear(s.dc);
    }
    // Items are links here too, not polylines, so the two rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * kLinks);
}

BENCHMARK(BM_LinkWiresUpdateAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparedPolylinesDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The wires come first and the prepared polylines second, the order in which the goal of 3
    // times is stated.
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_LinkWiresUpdateAndDraw", "BM_PreparedPolylinesDraw"}});
    return 0;
}
