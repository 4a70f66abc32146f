// The table of mixed selections over the pages a gadget library registers: every page, over two
// objects of the page's class that differ in every value the page shows (the second object takes
// every change the page offers while it is alone selected), gets a press, a click's release, a
// loss of focus without typing and a refresh on every value widget; each leaves both objects'
// saved records as they were and makes no undo step.
#ifndef NQ_TESTS_SUPPORT_MIXED_PAGES_H
#define NQ_TESTS_SUPPORT_MIXED_PAGES_H

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/primgad_fixture.h"
#include "support/record_bytes.h"
#include "support/widget_change.h"

namespace ptest {

struct Registration {
    const char *name;
    int (*reg)(NqAPP *);
};

struct Event {
    const char *name;
    bool choices; // a check box's or a cycle's release is its click, which chooses
    std::function<void(NqOBJ *widget, NqOBJ *page, NqOBJ *list)> run;
};

class MixedSelectionTest : public GadgetTest {
  protected:
    // A change of widget `w` as the user makes it with the host's widget (support/widget_change.h).
    static void change(NqOBJ *w) { wtest::user_change(w); }

    // A cycle or one of its kind (a list-layer cycle, the subdivision type gadget).
    static bool is_cycle(NqOBJ *w) { return NqObjectIsOfKind(w, NqCLID_CYCLE); }
    static bool is_choice(NqOBJ *w) { return NqCL_ID(w) == NqCLID_CHECKBOX || is_cycle(w); }

    // The value widgets in the properties window, in creation order, cycles of every kind among them.
    std::vector<NqOBJ *> value_widgets() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) walk(window, out);
        return out;
    }

    static void walk(NqOBJ *w, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (is_value_widget(child) || is_cycle(child)) out.push_back(child);
            walk(child, out);
        }
    }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

  public:
    // Registers each class of `registrations` and runs the events on every page it installs;
    // at least `min_pages` pages must run.
    void run(const Registration *registrations, size_t count_of, int min_pages)
    {
        {
            const Event events[] = {
                {"press and release", false,
                 [](NqOBJ *w, NqOBJ *, NqOBJ *) {
                     NqHostGadPress(w);
                     NqHostGadRelease(w);
                 }},
                {"press and focus loss", true,
                 [](NqOBJ *w, NqOBJ *, NqOBJ *) {
                     NqHostGadPress(w);
                     NqHostGadLeave(w);
                 }},
                {"focus loss", true, [](NqOBJ *w, NqOBJ *, NqOBJ *) { NqHostGadLeave(w); }},
                {"refresh, then focus loss", true,
                 [](NqOBJ *w, NqOBJ *page, NqOBJ *list) {
                     NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
                     NqHostGadLeave(w);
                 }},
            };
            int pages = 0, mixed = 0, rows = 0;
            std::set<std::pair<NqCLID, NqCLID>> seen;
            for (size_t ri = 0; ri < count_of; ri++) {
                const Registration &r = registrations[ri];
                ASSERT_TRUE(r.reg(app)) << r.name;
                for (int i = 0; i < NqPrpGadBindingCount(); i++) {
                    NqPRPGADBINDING b;
                    if (!NqPrpGadBinding(i, &b) || !seen.insert({b.gadget_class, b.object_class}).second) continue;
                    SCOPED_TRACE(std::string(r.name) + ": gadget " + std::to_string(b.gadget_class) + " on class " +
                                 std::to_string(b.object_class));
                    close_window();
                    NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
                    // The second object takes every change the page offers while it is alone selected.
                    NqOBJ *second = (NqOBJ *)NqObjectCreate(b.object_class, NqTAG_END);
                    if (!second) continue; // a class no object is made of
                    NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, second);
                    NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, second);
                    if (!show(b.gadget_class)) continue; // shown only for objects set up otherwise
                    for (size_t k = 0; k < value_widgets().size(); k++) change(value_widgets()[k]);
                    NqOBJ *first = add_selected(b.object_class);
                    close_window();
                    NqOBJ *page = show(b.gadget_class);
                    ASSERT_NE(page, nullptr);
                    pages++;
                    if (rtest::record_of(first) != rtest::record_of(second)) mixed++;
                    const size_t count = value_widgets().size();
                    for (size_t k = 0; k < count; k++) {
                        // The saved records are compared once for all the events of a widget (saving is
                        // slow); each event's undo step is checked on its own.
                        const std::string a0 = rtest::record_of(first), b0 = rtest::record_of(second);
                        std::string label;
                        for (const Event &e : events) {
                            std::vector<NqOBJ *> now = value_widgets();
                            ASSERT_EQ(now.size(), count) << "the page keeps its widgets";
                            NqOBJ *w = now[k];
                            label = text_of(w);
                            if (is_choice(w) && !e.choices) continue;
                            SCOPED_TRACE(std::string(e.name) + " on widget " + std::to_string(k) + " \"" + label +
                                         "\"");
                            const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
                            e.run(w, page, select_list());
                            EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
                            EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
                            rows++;
                        }
                        SCOPED_TRACE("widget " + std::to_string(k) + " \"" + label + "\"");
                        EXPECT_EQ(rtest::record_of(first), a0);
                        EXPECT_EQ(rtest::record_of(second), b0);
                    }
                }
            }
            EXPECT_GE(pages, min_pages) << "the pages ran";
            EXPECT_GE(mixed, min_pages * 3 / 4) << "the objects differ";
            EXPECT_GT(rows, 0);
        }
    }
};

} // namespace ptest

#endif
