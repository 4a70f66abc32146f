// Fixture of the physics plug-in's value gadgets: the scene of MoviraTest with the gadget
// classes registered from the test program's own objects, a window to put gadgets in, the
// reports a gadget sends to the widget that mapped its changes, and the widgets found below a
// window in the order they were made.
#pragma once

#include <string>
#include <vector>

#include "movira_fixture.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHGmask.h"
#include "plugins/objects/movira/CHGquat.h"
#include "plugins/objects/movira/CHGvect.h"

// The value a float field shows.
inline double float_of(NqOBJ *field)
{
    double v = -12345;
    NqGetAttrs(field, NqFLGA_Float, &v, NqTAG_END);
    return v;
}

class ChgTest : public MoviraTest {
  protected:
    // The gadgets from the test program's objects (the loaded plug-in would register its own
    // copies); a test of gadgets on physics objects takes all of them from the loaded plug-in.
    ChgTest() { load_plugins = false; }
    NqOBJ *window = nullptr;

    struct Report {
        NqINT code;
        NqOBJ *gadget;
        std::vector<double> value; // the doubles the report pointed at
    };
    std::vector<Report> reports_seen;
    size_t doubles_per_report = 4;

    void SetUp() override
    {
        MoviraTest::SetUp();
        if (!load_plugins) {
            ASSERT_TRUE(ChrRegisterQuatGadgetClass(app));
            ASSERT_TRUE(ChrRegisterVectGadgetClass(app));
            ASSERT_TRUE(ChrRegisterMaskGadgetClass(app));
        }
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, NqIntToWord(300), NqWGA_Height, NqIntToWord(400),
                                         NqTAG_END);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (window) NqObjectDelete(window);
        if (listener) NqObjectDelete(listener);
        MoviraTest::TearDown();
    }

    // The widgets of class `clid` below `w`, depth first in the order they were made.
    static void below(NqOBJ *w, NqCLID clid, std::vector<NqOBJ *> *out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            if (NqObjectIsOfKind((NqOBJ *)c, clid)) out->push_back((NqOBJ *)c);
            below((NqOBJ *)c, clid, out);
        }
    }
    std::vector<NqOBJ *> widgets(NqCLID clid, NqOBJ *in = nullptr)
    {
        std::vector<NqOBJ *> out;
        below(in ? in : window, clid, &out);
        return out;
    }
    // Types a number into a float field and leaves it, as the user does.
    static void type(NqOBJ *field, double v)
    {
        char text[64];
        snprintf(text, sizeof text, "%.17g", v);
        ASSERT_TRUE(NqHostGadType(field, text)) << text;
        NqHostGadLeave(field);
    }

    // Listens to the reports of `gadget`.
    void listen(NqOBJ *gadget)
    {
        if (!listener) {
            if (!NqClassFind(kListener))
                NqClassCreate(NqCLID_ROOT, kListener, +listener_dispatch, (int)sizeof(ChgTest *), NqRCA_Name,
                              "chglistener", NqTAG_END);
            listener = (NqOBJ *)NqObjectCreate(kListener, NqTAG_END);
            *(ChgTest **)NqCL_IADDR(NqClassFind(kListener), listener) = this;
        }
        NqSendMsg(gadget, NqWGM_MAPCHANGES, NqWGA_MapToObj, listener, NqWGA_MapToMethod, NqIntToWord(kHeard),
                  NqTAG_END);
    }

  private:
    static constexpr NqCLID kListener = 3392;
    static constexpr int kHeard = 3392001;
    NqOBJ *listener = nullptr;
    static void *listener_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        if ((NqOBJ *)cl != obj && method == kHeard) {
            ChgTest *t = *(ChgTest **)NqCL_IADDR(cl, obj);
            Report r{(NqINT)(intptr_t)p1, (NqOBJ *)p2, {}};
            if (p3) r.value.assign((const double *)p3, (const double *)p3 + t->doubles_per_report);
            t->reports_seen.push_back(r);
            return (void *)1;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
};
