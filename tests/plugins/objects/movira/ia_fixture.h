// The physics interactors on a scene as nqhost makes it, driven by the host's interactor driver
// in its top view (640 x 480 pixels across 10 units: a click at world (x, z) lands on the
// view's plane y = 0), started through the macro recorder on "NqCurrentLayer" as a tool starts
// them.
#pragma once

#include <math.h>

#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqwin/nqcamera.h"
#include "movira_fixture.h"

class MoviraIaTest : public MoviraTest {
  protected:
    NqIADRIVER *driver = nullptr;
    NqOBJ *macros = nullptr;

    void SetUp() override
    {
        MoviraTest::SetUp();
        macros = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(macros, nullptr);
        NqAppSetMacros(app, macros);
        NqMacroRecorderSetScene(macros, layer, prims);
        driver = NqIaDriverCreate(layer, prims, NULL);
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        if (driver) NqIaDriverDelete(driver);
        NqAppSetMacros(app, NULL);
        MoviraTest::TearDown();
    }
    NqOBJ *start(NqCLID clid) { return NqIaDriverStart(driver, clid, 1); }
    NqOBJ *ia() { return NqIaDriverInteractor(driver); }
    static int px(double x)
    {
        return (int)lround(NqVCAM_DEFAULTWIDTH / 2 + x * NqVCAM_DEFAULTWIDTH / NqVCAM_DEFAULTSCALE);
    }
    static int py(double z)
    {
        return (int)lround(NqVCAM_DEFAULTHEIGHT / 2 + z * NqVCAM_DEFAULTWIDTH / NqVCAM_DEFAULTSCALE);
    }
    void *click(double x, double z) { return NqIaDriverClick(driver, px(x), py(z)); }
    void select(NqOBJ *o) { NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o); }
    int selected_count()
    {
        NqOBJ *list = nullptr;
        NqINT n = 0;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        if (list) NqGetAttrs(list, NqSLIA_Count, &n, NqTAG_END);
        return (int)n;
    }
    bool undo() { return NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
    // The objects of class `clid` at and below `level` (the scene root when NULL) and at the
    // layer's top.
    std::vector<NqOBJ *> all_of(NqCLID clid)
    {
        std::vector<NqOBJ *> out;
        for (int i = 0; i < NqObjectLayerCount(prims); i++) collect(NqObjectLayerGet(prims, i), clid, out);
        return out;
    }
    static void collect(NqOBJ *o, NqCLID clid, std::vector<NqOBJ *> &out)
    {
        if (!o) return;
        if (NqObjectIsOfKind(o, clid)) out.push_back(o);
        if (!NqObjectIsOfKind(o, NqCLID_LEVEL)) return;
        for (intptr_t i = 0;; i++) {
            NqOBJ *c = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
            if (!c) break;
            collect(c, clid, out);
        }
    }
    static NqOBJ *parent_of(NqOBJ *o)
    {
        NqOBJ *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
    // A unit cube (0 .. 1 on each axis, shifted by `at`) in `level`.
    NqOBJ *cube(NqOBJ *level, NqVECTOR at = {0, 0, 0})
    {
        NqOBJ *c = make(NqCLID_CUBE, level);
        if (c && (at.r || at.s || at.t)) NqSetAttrs(c, NqPRIMA_Position, &at, NqTAG_END);
        return c;
    }
    int recorded() { return NqMacroRecorderCount(macros); }
};
