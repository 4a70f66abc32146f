// The click table of tool bars: a bar shown for two selected objects of its class that hold
// different values, each of its buttons (and, when asked, its value fields) walked from the
// bar's own packer, so a widget added later is covered the day it is added, each on a fresh
// scene: a press alone writes nothing and makes no step; a click (a field's change: a relative
// drag of two moves, the other choice) that changes a saved record of the selection is exactly one undo step,
// undone to every saved record and redone; a click that changes no record (a selection change)
// makes at most its own step. After
// the last widget the bar is replaced, and nothing is sent to a widget of the old bar.
#ifndef NQ_TESTS_SUPPORT_BAR_CLICKS_H
#define NQ_TESTS_SUPPORT_BAR_CLICKS_H

#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqgadget.h"
#include "support/button_table.h"
#include "support/record_bytes.h"
#include "support/widget_change.h"

namespace stest {

class BarClicks : public EveryButton {
  protected:
    // The widgets a gadget packed in a bar holds beyond the bar's packers (a panel embedded in
    // the bar), in their order; a test whose bars embed such gadgets sets it and clears it in
    // its TearDown. NULL: none.
    static inline std::vector<NqOBJ *> (*held_widgets)(NqOBJ *gadget) = nullptr;

    // The bar's buttons and, with `fields`, its value widgets, in packing order.
    static void widgets_in(NqOBJ *packer, bool fields, std::vector<NqOBJ *> &out)
    {
        for (NqOBJ *w : packer_slaves(packer)) {
            if (!w) continue;
            const std::vector<NqOBJ *> held = held_widgets ? held_widgets(w) : std::vector<NqOBJ *>{};
            if (NqObjectIsOfKind(w, NqCLID_PACKER))
                widgets_in(w, fields, out);
            else if (NqObjectIsOfKind(w, NqCLID_BUTTON) || (fields && wtest::is_value_widget(w)))
                out.push_back(w);
            for (NqOBJ *h : held)
                if (h && (NqObjectIsOfKind(h, NqCLID_BUTTON) || (fields && wtest::is_value_widget(h))))
                    out.push_back(h);
        }
    }
    static std::vector<NqOBJ *> widgets_of(NqOBJ *bar, bool fields)
    {
        NqOBJ *packer = nullptr;
        NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
        std::vector<NqOBJ *> out;
        if (packer) widgets_in(packer, fields, out);
        return out;
    }

    // The selected objects.
    std::vector<NqOBJ *> selected() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        for (int k = 0; k < NqSelectListCount(list); k++) out.push_back(NqSelectListGet(list, k));
        return out;
    }

    // The saved records of `objects` and the number of objects the layer holds.
    std::vector<std::string> records_of(const std::vector<NqOBJ *> &objects) const
    {
        std::vector<std::string> now;
        for (NqOBJ *o : objects) now.push_back(rtest::record_of(o));
        now.push_back("objects " + std::to_string(NqObjectLayerCount(prims)));
        return now;
    }

    // A press as the toolkit reports it, to a button or a value widget.
    static void press(NqOBJ *w)
    {
        NqWINDOWEVENT ev = {};
        ev.object = ev.u.gadget.gadget = w;
        ev.type = NqOGM_GADGETDOWN;
        NqSendMsgA3(w, NqOGM_GADGETDOWN, NULL, NULL, &ev);
    }

    // The widgets the table walks of the bar shown for a fresh scene. A test may walk another
    // gadget shown for the same selection instead (a property page), which it lets go in
    // leave_scene(), called before each scene goes.
    virtual std::vector<NqOBJ *> clicked_widgets(NqOBJ *bar, bool fields) { return widgets_of(bar, fields); }
    virtual void leave_scene() {}

    // The bar shown for a fresh scene whose layer knows its primitive layer, as the
    // application's layer does (operations run on the layer reach the objects through it).
    NqOBJ *show_in_scene(const ClickedBar &c)
    {
        leave_scene();
        NqOBJ *bar = show(c);
        NqSetAttrs(curlayer, NqLAYA_Prims, prims, NqTAG_END);
        return bar;
    }

    // The table over bar `c` (registered and bound by the caller); answers how many widgets
    // changed a record.
    int expect_every_click_one_step(const ClickedBar &c, bool fields)
    {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = show_in_scene(c);
        EXPECT_NE(bar, nullptr);
        if (!bar) return 0;
        const size_t count = clicked_widgets(bar, fields).size();
        EXPECT_GT(count, 0u);
        int changed = 0;
        for (size_t i = 0; i < count; i++) {
            bar = show_in_scene(c); // each widget on a fresh scene
            EXPECT_NE(bar, nullptr);
            if (!bar) return changed;
            const std::vector<NqOBJ *> widgets = clicked_widgets(bar, fields);
            EXPECT_EQ(widgets.size(), count);
            if (widgets.size() != count) return changed;
            NqOBJ *w = widgets[i];
            const bool button = NqObjectIsOfKind(w, NqCLID_BUTTON);
            SCOPED_TRACE(std::to_string(i) + " " + text_of(w));
            const std::vector<NqOBJ *> objects = selected();
            const std::vector<std::string> before = records_of(objects);
            EXPECT_EQ(objects.size(), 2u);
            if (objects.size() == 2u) {
                EXPECT_NE(before[0], before[1]) << "the two objects hold different values";
            }
            const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
            press(w);
            if (!button) NqHostGadLeave(w); // a field's press, then its focus lost without typing
            EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps) << "a press alone makes no step";
            EXPECT_EQ(records_of(objects), before) << "a press alone writes nothing";
            if (!button && wtest::drags(w)) {
                NqHostGadPress(w);
                NqHostGadRelease(w);
                EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps) << "a click makes no step";
                EXPECT_EQ(records_of(objects), before) << "a click writes nothing";
            }
            if (geti(w, NqGA_Disabled) == 1) continue;
            if (button)
                NqHostClickGadget(w, 0);
            else
                wtest::user_change(w, 2); // a drag of two moves
            const std::vector<std::string> after = records_of(objects);
            const NqINT made = layer_int_of(prims, NqOLAYA_UndoSteps) - steps;
            if (after == before) {
                EXPECT_LE(made, 1) << "a click that changed no record makes at most its own step";
                continue;
            }
            changed++;
            EXPECT_EQ(made, 1) << "one click, one undo step";
            if (made != 1) continue;
            EXPECT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
            EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
            EXPECT_EQ(records_of(objects), before) << "undo";
            EXPECT_EQ(NqHostLayerRedo(prims), 1);
            EXPECT_EQ(records_of(objects), after) << "redo";
            EXPECT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
            EXPECT_EQ(records_of(objects), before) << "undo again";
        }
        leave_scene();
        show(c); // the last bar replaced: none of its widgets is sent to once it was deleted
        for (const std::string &e : errors()) EXPECT_EQ(e.find("deleted object"), std::string::npos) << e;
        return changed;
    }
};

} // namespace stest

#endif
