// Fixture of the link tools: the physics scene of MoviraTest seen through the host's
// interactor driver, with the macro recorder on that scene, the link tools registered and
// helpers to click at world points of the driver's top view.
#pragma once

#include <math.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqcamera.h"
#include "movira_select/chselect.h"
#include "plugins/objects/movira/CHRmlinkInt.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "movira_fixture.h"
#include "support/nqtestdirs.h"

class MLinkTest : public MoviraTest {
  protected:
    NqIADRIVER *driver = nullptr;

    // The tools are the test program's own, with the physics classes they make.
    MLinkTest() { load_plugins = false; }
    void SetUp() override
    {
        MoviraTest::SetUp();
        ASSERT_TRUE(ChrRegisterSelectorInteractorClass(app));
        ASSERT_TRUE(ChrRegisterSystemClass(app) && ChrRegisterBodyClass(app) && ChrRegisterMarkerClass(app) &&
                    ChrRegisterLinkClass(app) && ChrRegisterPlacerClass(app));
        ASSERT_TRUE(ChrRegisterMLinkInteractorClass(app));
        // The symbols the build writes into the home nqhost runs with, read afresh.
        NqAppSetHome(app, (char *)nqtest::binary_dir(), (char *)nqtest::binary_dir());
        NqSendClassMsgA3(ChCLID_MLINKINT, NqRCM_FREECACHE, NULL, NULL, NULL);
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        NqMacroRecorderSetScene(NqAppMacros(app), layer, prims);
        driver = NqIaDriverCreate(layer, prims, NULL);
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        if (driver) NqIaDriverDelete(driver);
        if (app) NqSendClassMsgA3(ChCLID_MLINKINT, NqRCM_FREECACHE, NULL, NULL, NULL);
        if (app) NqAppSetMacros(app, NULL);
        MoviraTest::TearDown();
    }

    NqOBJ *start(NqCLID clid) { return NqIaDriverStart(driver, clid, 1); }
    NqOBJ *ia() { return NqIaDriverInteractor(driver); }
    // The view pixel where the world point (x, 0, z) lies in the driver's top view.
    static int px(double x)
    {
        return (int)lround(NqVCAM_DEFAULTWIDTH / 2 + x * NqVCAM_DEFAULTWIDTH / NqVCAM_DEFAULTSCALE);
    }
    static int pz(double z)
    {
        return (int)lround(NqVCAM_DEFAULTHEIGHT / 2 + z * NqVCAM_DEFAULTWIDTH / NqVCAM_DEFAULTSCALE);
    }
    void *click(double x, double z) { return NqIaDriverClick(driver, px(x), pz(z)); }
    void *move(double x, double z) { return NqIaDriverMove(driver, px(x), pz(z)); }
    // The point the driver hands the interactor for (x, z).
    NqVECTOR mapped(double x, double z)
    {
        NqVECTOR p = {0, 0, 0};
        NqIaDriverMapPoint(driver, px(x), pz(z), &p);
        return p;
    }

    NqINT integer(NqOBJ *o, NqINT tag)
    {
        NqINT v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    NqOBJ *object(NqOBJ *o, NqINT tag)
    {
        NqOBJ *v = nullptr;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    std::string name_of(NqOBJ *o)
    {
        const char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
    static NqVECTOR origin_of(NqOBJ *o)
    {
        NqMATRIX m;
        NqMxIdentity(m);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        return {m[0][3], m[1][3], m[2][3]};
    }
    static std::vector<NqOBJ *> children(NqOBJ *level)
    {
        std::vector<NqOBJ *> out;
        for (intptr_t i = 0;; i++) {
            NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
            if (!c) break;
            out.push_back(c);
        }
        return out;
    }
    static int count_of(NqOBJ *root, NqCLID clid)
    {
        int n = NqObjectIsOfKind(root, clid) ? 1 : 0;
        if (NqObjectIsOfKind(root, NqCLID_LEVEL))
            for (NqOBJ *c : children(root)) n += count_of(c, clid);
        return n;
    }
    // The first object tagged `tag` = `value` among the interactive layer's top objects and what
    // they hold.
    NqOBJ *in_preview(NqINT tag, int value)
    {
        NqOBJ *ilayer = object(ia(), NqIAA_InteractiveLayer);
        for (intptr_t k = 0; ilayer; k++) {
            NqOBJ *top = (NqOBJ *)NqSendMsgA3(ilayer, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(k));
            if (!top) break;
            if (NqOBJ *found = ChFindByNqTag(top, (int)tag, value)) return found;
        }
        return nullptr;
    }
    static bool shown(NqOBJ *part)
    {
        return part && !NqSendMsgA3(part, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
    }
    void select(NqOBJ *o) { NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o); }
    bool selected(NqOBJ *o)
    {
        NqOBJ *list = object(prims, NqOLAYA_SelectList);
        NqLIST *entries = nullptr;
        NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
        for (NqNODE *n = entries ? entries->head : nullptr; n && n->next; n = n->next)
            if (((NqSELECTED *)n)->object == o) return true;
        return false;
    }
    // A body at (x, 0, 0) in `parent` (the scene root when NULL).
    NqOBJ *body_at(double x, NqOBJ *parent = nullptr)
    {
        NqOBJ *b = make(ChCLID_BODY, parent);
        double at[3] = {x, 0, 0};
        NqSetAttrs(b, ChBODYA_Position, at, NqTAG_END);
        return b;
    }
};
