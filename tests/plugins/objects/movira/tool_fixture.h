// Fixture of the tool interactors (duplicator, cam, mover) and their gadgets: the physics scene
// of MoviraTest with the macro recorder on its layers, the interactor driver at a top view of it
// and the helpers that reach into control-bar gadgets and their windows.
#pragma once

#include <string.h>

#include <utility>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqidle.h"
#include "movira_fixture.h"

class MoviraToolTest : public MoviraTest {
  protected:
    NqIADRIVER *driver = nullptr;
    NqOBJ *bar = nullptr, *bar_window = nullptr;

    void SetUp() override
    {
        MoviraTest::SetUp();
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        ASSERT_NE(NqAppMacros(app), nullptr);
        NqMacroRecorderSetScene(NqAppMacros(app), layer, prims);
        driver = NqIaDriverCreate(layer, prims, NULL);
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        if (bar) NqIaBarStop(bar);
        for (NqOBJ *o : {bar, bar_window})
            if (o) NqObjectDelete(o);
        NqIaDriverDelete(driver);
        if (app) NqAppSetMacros(app, NULL);
        MoviraTest::TearDown();
    }
    NqOBJ *recorder() const { return (NqOBJ *)NqAppMacros(app); }
    // The control bar showing the gadget installed for `ia`'s class; the gadget of class `clid`.
    NqOBJ *bar_gadget(NqOBJ *ia, NqCLID clid)
    {
        if (!bar) {
            bar_window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
            bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, bar_window, NqTAG_END);
        }
        NqIaBarStop(bar);
        if (NqIaBarStart(bar, ia, layer, prims, NULL) < 1) return nullptr;
        for (int i = 0; i < NqIaBarGadgetCount(bar); i++)
            if (NqObjectIsOfKind(NqIaBarGadget(bar, i), clid)) return NqIaBarGadget(bar, i);
        return nullptr;
    }
    // The widget of class `clid` (the n-th of them) the gadget put into its packer.
    static NqOBJ *packed_widget(NqOBJ *gadget, NqCLID clid, int n = 0)
    {
        NqOBJ *manager = nullptr;
        NqGetAttrs(gadget, NqIAGADA_Gmanager, &manager, NqTAG_END);
        NqLIST *list = nullptr;
        if (manager) NqGetAttrs(manager, NqPA_SlaveList, &list, NqTAG_END);
        for (NqNODE *node = list ? list->head : nullptr; node && node->next; node = node->next) {
            NqOBJ *w = ((NqPACKERSLAVE *)node)->obj;
            if (w && ((NqOBJECT *)w)->clid == clid && n-- == 0) return w;
        }
        return nullptr;
    }
    // The recorded SETs of the current interactor: (tag, value word) of each.
    std::vector<std::pair<NqINT, void *>> recorded_sets() const
    {
        std::vector<std::pair<NqINT, void *>> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder()); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder(), i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            NqINT tag = -1;
            void *value = nullptr;
            bool on_interactor = false;
            for (int k = 0; k < r->tagcount; k++) {
                if (r->tags[k].ident == NqMCT_ObjName)
                    on_interactor = !strcmp((const char *)r->tags[k].value, "NqCurrentInteractor");
                if (r->tags[k].ident == NqMCT_ExecTag) tag = (NqINT)NqWordToInt(r->tags[k].value);
                if (r->tags[k].ident == NqMCT_ExecParam) value = r->tags[k].value;
            }
            if (on_interactor) out.push_back({tag, value});
        }
        return out;
    }
    void idle()
    {
        for (int i = 0; i < 100 && NqAppDoIdle(app); i++) {}
    }
    int undo_steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    void select(std::initializer_list<NqOBJ *> objects)
    {
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqOBJ *o : objects) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
    }
    template <class T>
    static T *item(NqOBJ *obj, NqINT tag)
    {
        T *p = nullptr;
        if (obj) NqGetAttrs(obj, tag, &p, NqTAG_END);
        return p;
    }
    static NqINT integer(NqOBJ *obj, NqINT tag)
    {
        NqINT v = -99;
        NqGetAttrs(obj, tag, &v, NqTAG_END);
        return v;
    }
    static NqULONG refs(NqOBJ *obj) { return ((NqOBJECT *)obj)->ref_count; }
    static int children(NqOBJ *level)
    {
        int n = 0;
        while (NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)(intptr_t)n)) n++;
        return n;
    }
    static NqOBJ *child(NqOBJ *level, int i)
    {
        return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)(intptr_t)i);
    }
    // The children of `level` of class `clid`, in order.
    static std::vector<NqOBJ *> of_kind(NqOBJ *level, NqCLID clid)
    {
        std::vector<NqOBJ *> out;
        for (int i = 0; NqOBJ *c = child(level, i); i++)
            if (NqObjectIsOfKind(c, clid)) out.push_back(c);
        return out;
    }
};
