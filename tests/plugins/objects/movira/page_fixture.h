// Fixture of the physics objects' property pages: the scene of MoviraTest with the loaded
// plug-in's pages shown by the host's properties window over the selection, the widgets found
// by their labels, and the notices the selected objects send.
#pragma once

#include <string>
#include <vector>

#include "movira_fixture.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqcamera.h"
#include "nqwire/nqwire.h"
#include "oops/nqwidget.h"

class PageTest : public MoviraTest {
  protected:
    NqOBJ *propwin = nullptr, *vcam = nullptr;
    std::vector<NqINT> heard_a, heard_b; // the notices of a and b (outliving them)

    void TearDown() override
    {
        if (vcam) NqObjectDelete(vcam);
        if (propwin) NqObjectDelete(propwin);
        NqHostClearRequests();
        MoviraTest::TearDown();
    }
    NqOBJ *selected(NqOBJ *o)
    {
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }
    // The page of class `clid` the properties window shows for the selection.
    NqOBJ *open_page(NqCLID clid)
    {
        if (propwin) NqObjectDelete(propwin);
        propwin = NqHostPropWinOpen(prims, nullptr, animator);
        for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
            if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), clid)) return NqHostPropWinGadget(propwin, i);
        return nullptr;
    }
    NqOBJ *window() const
    {
        NqOBJ *w = nullptr;
        NqGetAttrs(propwin, NqPRPWINA_Window, &w, NqTAG_END);
        return w;
    }
    static std::string text_of(NqOBJ *w)
    {
        char *t = nullptr;
        NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
        return t ? t : "";
    }
    static void walk(NqOBJ *w, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            out.push_back((NqOBJ *)n);
            walk((NqOBJ *)n, out);
        }
    }
    std::vector<NqOBJ *> all() const
    {
        std::vector<NqOBJ *> out;
        if (NqOBJ *w = window()) walk(w, out);
        return out;
    }
    // The widget labelled `label` (of class `clid` when given).
    NqOBJ *widget(const std::string &label, NqCLID clid = 0) const
    {
        for (NqOBJ *w : all())
            if (text_of(w) == label && (!clid || NqObjectIsOfKind(w, clid))) return w;
        ADD_FAILURE() << "no widget labelled '" << label << "'";
        return nullptr;
    }
    std::vector<NqOBJ *> of_class(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *w : all())
            if (NqObjectIsOfKind(w, clid)) out.push_back(w);
        return out;
    }
    static NqINT geti(NqOBJ *o, NqINT tag)
    {
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static double getf(NqOBJ *o, NqINT tag)
    {
        double v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    NqINT undo_steps() const { return geti(prims, NqOLAYA_UndoSteps); }
    void refresh(NqOBJ *page)
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
    }
    // A click of the button of `method` on a page of class `clid` over a layer with nothing selected.
    void click_over_none(NqCLID clid, int method)
    {
        NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        ASSERT_NE(empty, nullptr);
        NqOBJ *lone = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window(), NqWGA_Model, empty, NqTAG_END);
        EXPECT_NE(lone, nullptr);
        if (lone) NqSendMsgA3(lone, method, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        if (lone) NqObjectDelete(lone);
        NqObjectDelete(empty);
    }
    // A hit of `wire` at `at` (object space) in an orthographic view looking down Y, `width` units
    // across its 640 pixels: its answer, the parameter in *param.
    int hit(NqOBJ *wire, NqVECTOR at, NqFLOAT *param, double width)
    {
        if (!vcam)
            vcam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_Width, NqIntToWord(640), NqVCA_Height, NqIntToWord(480),
                                           NqTAG_END);
        if (vcam) NqSetAttrs(vcam, NqVCA_Scale, &width, NqTAG_END);
        NqTAG tags[] = {{NqWIREA_HitParam, param}, {NqTAG_END, NULL}};
        return (int)NqWordToInt(NqSendMsgA3(wire, NqWIREM_HITCURVEU, &at, vcam, tags));
    }
};
