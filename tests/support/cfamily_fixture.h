// Fixture of the constructor plug-ins' gadget families: the plug-ins loaded into a host with
// the properties window, the selection gadget and the control bar, the recorder working on a
// scene; a family row names an object class, its page and tool bar, a choice and a float of
// its panel, and its interactor with its control gadget and a float setting.
#ifndef NQ_TESTS_SUPPORT_CFAMILY_FIXTURE_H
#define NQ_TESTS_SUPPORT_CFAMILY_FIXTURE_H

#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "oops/nqplugins.h"
#include "primgad/s3record.h"
#include "selgad/s3cgad.h"
#include "support/nqtestdirs.h"
#include "support/selgad_fixture.h"

namespace cfamily {

struct Family {
    const char *name;
    NqCLID object, page, bar;
    NqINT choice_attr, choice_object_attr; // a check box or cycle of the panel and what it writes
    NqINT choice_value;
    NqINT float_attr, float_object_attr; // a float field and what it writes
    NqCLID interactor, control;          // the interactor and its control gadget
    NqINT float_setting;                 // the interactor setting the float field sets (0: none shown)
};

class FamilyTest : public stest::SelGadTest {
  protected:
    NqOBJ *propwin = nullptr;

    void load(std::initializer_list<const char *> plugins)
    {
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        for (const char *p : plugins) {
            const std::string file = std::string(nqtest::plugin_dir()) + "/" + p + NqPLUGIN_SUFFIX;
            ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << p;
        }
    }
    void TearDown() override
    {
        close_page();
        SelGadTest::TearDown();
    }
    void close_page()
    {
        if (propwin) NqObjectDelete(propwin);
        propwin = nullptr;
    }
    // A new object of the family, selected, with the float attribute `value`.
    NqOBJ *object(const Family &f, double value)
    {
        NqOBJ *o = add_prim(f.object);
        putf(o, f.float_object_attr, value);
        return o;
    }
    NqOBJ *page(const Family &f)
    {
        close_page();
        propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
        for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
            if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), f.page)) return NqHostPropWinGadget(propwin, i);
        return nullptr;
    }
    NqOBJ *bar(const Family &f)
    {
        NqSelGadShow(selgad);
        for (int i = 0; i < NqSelGadBarCount(selgad); i++)
            if (NqObjectIsOfKind(NqSelGadBar(selgad, i), f.bar)) return NqSelGadBar(selgad, i);
        return nullptr;
    }
    static NqOBJ *widget(NqOBJ *host, NqINT attr) { return s3cgad::widget_for(s3cgad::panel_of(host), attr); }
    bool undo() { return NqSendMsgA(prims, NqOLAYM_UNDO, NULL) != nullptr; }
    std::vector<NqINT> types_of(int i) const
    {
        std::vector<NqINT> out;
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        for (int t = 0; r && t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ExecType) out.push_back((NqINT)NqWordToInt(r->tags[t].value));
        return out;
    }

    // The page and the bar of the family: a choice records lock, set, release and sets every
    // selected object; a relative drag moves each from its own value as one undo step, which
    // the open page and bar show undone; a click and a scroll change nothing.
    void expect_page_and_bar_edit(const Family &f)
    {
        for (int host = 0; host < 2; host++) {
            SCOPED_TRACE(std::string(f.name) + (host ? " bar" : " page"));
            close_page(); // the window shows the scene that goes
            new_scene();
            NqOBJ *a = object(f, 1.0), *b = object(f, 2.0);
            NqOBJ *g = host ? bar(f) : page(f);
            ASSERT_NE(g, nullptr);
            NqOBJ *choice = widget(g, f.choice_attr), *field = widget(g, f.float_attr);
            ASSERT_TRUE(choice && field);
            NqMacroRecorderClear(recorder);
            NqHostGadChooseInt(choice, f.choice_value);
            EXPECT_EQ(recorded(), stest::three("#75032"));
            EXPECT_EQ(types_of(1), (std::vector<NqINT>{NqMCTP_INT, NqMCTP_INT}));
            EXPECT_EQ(layer_int_of(a, f.choice_object_attr), f.choice_value);
            EXPECT_EQ(layer_int_of(b, f.choice_object_attr), f.choice_value);

            NqMacroRecorderClear(recorder);
            NqHostGadPress(field);
            NqHostGadRelease(field);
            NqFLOATGVAL step = {5.0, TRUE};
            NqSendMsgA3(field, NqWGM_DOMAP, NqIntToWord(NqOGM_GADGETSCROLL), NULL, &step);
            EXPECT_DOUBLE_EQ(getf(a, f.float_object_attr), 1.0) << "a click and a scroll write nothing";
            EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
            NqHostGadPress(field);
            NqHostGadDragFloat(field, 0.25, TRUE);
            NqHostGadDragFloat(field, 0.25, TRUE);
            NqHostGadRelease(field);
            EXPECT_DOUBLE_EQ(getf(a, f.float_object_attr), 1.5);
            EXPECT_DOUBLE_EQ(getf(b, f.float_object_attr), 2.5);
            ASSERT_TRUE(undo());
            EXPECT_DOUBLE_EQ(getf(a, f.float_object_attr), 1.0) << "one undo step";
            EXPECT_DOUBLE_EQ(getf(b, f.float_object_attr), 2.0);
            if (host) {
                NqSelGadRefresh(selgad, f.float_object_attr);
            } else {
                NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, layer_of_selection());
            }
            EXPECT_DOUBLE_EQ(getf(field, NqFLGA_Float), 1.0) << "the open gadget shows the undone value";
            EXPECT_EQ(layer_int_of(field, NqGA_Conflict), 1);
        }
    }
    NqOBJ *layer_of_selection() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // The control gadget of the family's interactor sets its float setting as a recorded SET
    // on "NqCurrentInteractor" typed FLOAT.
    void expect_control_records_float(const Family &f)
    {
        SCOPED_TRACE(f.name);
        close_page();
        new_scene();
        NqOBJ *ia = (NqOBJ *)s3record::start_interactor(app, curlayer, f.interactor);
        ASSERT_NE(ia, nullptr);
        NqOBJ *c = (NqOBJ *)NqObjectCreate(f.control, NqWGA_Parent, win, NqIAGADA_Interactor, ia, NqIAGADA_Prims, prims,
                                           NqTAG_END);
        ASSERT_NE(c, nullptr);
        NqSendMsgA3(c, NqIAGADM_DOUPDATE, NULL, NULL, NULL);
        NqOBJ *field = widget(c, f.float_attr);
        ASSERT_NE(field, nullptr);
        NqMacroRecorderClear(recorder);
        NqHostGadType(field, "0.75");
        NqHostGadRelease(field);
        ASSERT_EQ(NqMacroRecorderCount(recorder), 1);
        EXPECT_EQ(types_of(0), (std::vector<NqINT>{NqMCTP_FLOAT}));
        EXPECT_DOUBLE_EQ(getf(ia, f.float_setting), 0.75);
        NqObjectDelete(c);
    }
};

} // namespace cfamily

#endif
