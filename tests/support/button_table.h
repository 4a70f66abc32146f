// The table over every enabled button of tool bars: each bar of a table is shown for two selected
// objects of its class, its buttons are walked from its own packer (so a new button is covered
// the day it is added), and each enabled one is clicked on a fresh scene: the click changes the
// scene (an undo step of the primitive layer, an object, the selection or a started interactor)
// or says why not (an error or an information line).
#ifndef NQ_TESTS_SUPPORT_BUTTON_TABLE_H
#define NQ_TESTS_SUPPORT_BUTTON_TABLE_H

#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqinfo.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqwin/nqwinstandin.h"
#include "support/selgad_fixture.h"

namespace stest {

using Maker = NqOBJ *(*)(int which);

// A bar, the object class it is shown for, and how to make one of two selected objects.
struct ClickedBar {
    const char *name;
    int (*register_bar)(NqAPP *);
    NqCLID object_class, bar_class;
    Maker make; // NULL: a default object of the class
};

// A button that still does nothing on its bar's selection, with the reason.
struct Silent {
    const char *bar, *label, *why;
};

class EveryButton : public SelGadTest {
  protected:
    NqOBJ *info = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        info = (NqOBJ *)NqObjectCreate(NqCLID_INFOBASE, NqTAG_END);
        NqAppSetInfo(app, info);
    }
    void TearDown() override
    {
        NqAppSetInfo(app, NULL);
        if (info) NqObjectDelete(info);
        SelGadTest::TearDown();
    }

    // What a click may change or say.
    struct Trace {
        size_t errors;
        int infos, undo_steps, objects;
        std::vector<NqOBJ *> selection;
        NqOBJ *interactor;
        bool operator==(const Trace &o) const
        {
            return errors == o.errors && infos == o.infos && undo_steps == o.undo_steps && objects == o.objects &&
                   selection == o.selection && interactor == o.interactor;
        }
    };
    Trace trace() const
    {
        Trace t{};
        t.errors = errors().size();
        t.infos = NqInfoMessageCount(info);
        t.undo_steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        t.objects = NqObjectLayerCount(prims) + NqObjectLayerCount(curlayer);
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        for (int i = 0; i < NqSelectListCount(list); i++) t.selection.push_back(NqSelectListGet(list, i));
        t.interactor = NqHostLayerInteractor(curlayer);
        return t;
    }

    // A fresh scene with two selected objects of the case's class, and the bar shown for them.
    NqOBJ *show(const ClickedBar &c)
    {
        new_scene();
        for (int i = 0; i < 2; i++) {
            NqOBJ *o = c.make ? c.make(i) : (NqOBJ *)NqObjectCreate(c.object_class, NqTAG_END);
            EXPECT_NE(o, nullptr);
            if (!o) return nullptr;
            NqSendMsgA(prims, NqOLAYM_INSERT, o);
            NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        }
        if (NqSelGadShow(selgad) < 1) return nullptr;
        for (int i = 0; NqOBJ *bar = NqSelGadBar(selgad, i); i++)
            if (NqObjectIsOfKind(bar, c.bar_class)) {
                NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
                return bar;
            }
        return nullptr;
    }

    // The buttons of a bar in packing order, nested packers included.
    static void buttons_in(NqOBJ *packer, std::vector<NqOBJ *> &out)
    {
        for (NqOBJ *w : packer_slaves(packer)) {
            if (!w) continue;
            if (NqObjectIsOfKind(w, NqCLID_PACKER))
                buttons_in(w, out);
            else if (NqObjectIsOfKind(w, NqCLID_BUTTON))
                out.push_back(w);
        }
    }
    static std::vector<NqOBJ *> buttons_of(NqOBJ *bar)
    {
        NqOBJ *packer = nullptr;
        NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
        std::vector<NqOBJ *> out;
        if (packer) buttons_in(packer, out);
        return out;
    }

    // Every bar of `bars`; a button named in `silent` (bar name and label) must still do nothing,
    // so that the list only shrinks.
    void expect_every_button_acts(const std::vector<ClickedBar> &bars, const std::vector<Silent> &silent)
    {
        auto listed_silent = [&silent](const char *bar, const std::string &label) {
            for (const Silent &s : silent)
                if (!strcmp(s.bar, bar) && label == s.label) return true;
            return false;
        };
        for (const ClickedBar &c : bars) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(c.register_bar(app));
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(c.object_class), W(c.bar_class),
                            NqTAG_END);
            NqOBJ *bar = show(c);
            ASSERT_NE(bar, nullptr);
            const size_t count = buttons_of(bar).size();
            EXPECT_GT(count, 0u);
            int clicked = 0;
            for (size_t i = 0; i < count; i++) {
                bar = show(c); // each button on a fresh scene
                ASSERT_NE(bar, nullptr);
                const std::vector<NqOBJ *> buttons = buttons_of(bar);
                ASSERT_EQ(buttons.size(), count);
                NqOBJ *b = buttons[i];
                if (geti(b, NqGA_Disabled)) continue;
                const std::string label = text_of(b);
                const Trace before = trace();
                NqHostClickGadget(b, 0);
                if (listed_silent(c.name, label))
                    EXPECT_TRUE(trace() == before) << "\"" << label << "\" now acts or reports: take it off the list";
                else
                    EXPECT_FALSE(trace() == before)
                        << "button " << i << " \"" << label << "\" did nothing and said nothing";
                clicked++;
            }
            EXPECT_GT(clicked, 0);
        }
    }
};

} // namespace stest

#endif
