// An IGES option gadget in a window of its own, with its model, and its widgets by their texts.
#pragma once

#include <string.h>

#include <vector>

#include "igestest_support.h"
#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqigesgadget.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqwidget.h"

namespace igesgadget {

struct Shown {
    NqOBJ *window = nullptr, *model = nullptr, *gadget = nullptr;
    explicit Shown(NqCLID gadget_class)
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        model = (NqOBJ *)NqObjectCreate(NqCLID_IGESMODEL, NqTAG_END);
        gadget = (NqOBJ *)NqObjectCreate(gadget_class, NqWGA_Parent, window, NqWGA_Model, model, NqTAG_END);
    }
    ~Shown()
    {
        if (gadget) NqObjectDelete(gadget);
        if (model) NqObjectDelete(model);
        if (window) NqObjectDelete(window);
    }
    const nqiges::GadgetData *data() const
    {
        return (const nqiges::GadgetData *)NqCL_IADDR(NqClassFind(((NqOBJECT *)gadget)->clid), gadget);
    }
    // The widget of the gadget's table row `row` (the radio buttons have no text of their own).
    NqOBJ *row_widget(int row) const { return data()->widgets[row]; }
    NqOBJ *widget(const char *text) const
    {
        for (NqOBJ *w : data()->widgets) {
            const char *t = nullptr;
            if (w) NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
            if (t && !strcmp(t, text) && NqObjectIsOfKind(w, NqCLID_TEXT) == 0) return w;
        }
        return nullptr;
    }
    std::vector<bool> hidden_pages() const
    {
        std::vector<bool> out;
        for (NqOBJ *const *p = data()->pages; *p; p++) {
            NqINT stealth = -1;
            NqGetAttrs(*p, NqGMA_Stealth, &stealth, NqTAG_END);
            out.push_back(stealth != 0);
        }
        return out;
    }
    static bool disabled(NqOBJ *w)
    {
        NqINT d = 0;
        NqGetAttrs(w, NqGA_Disabled, &d, NqTAG_END);
        return d != 0;
    }
};

} // namespace igesgadget
