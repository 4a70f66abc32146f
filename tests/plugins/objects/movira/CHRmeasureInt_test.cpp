// The probe interactor through the interactor driver: one click makes a Probe under the selected
// physics object (or beside a selected shape), with the kind of that object and the tool's
// settings, in one undo step; nothing is made without a selection or where a probe cannot go.
// Its control-bar gadget records each choice at the release and enables what the type allows.
#include <gtest/gtest.h>

#include <string>

#include "nqgad/nqtreeview.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqobj/nqlink.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqfloatwin.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "plugins/objects/movira/CHRmeasureInt.h"
#include "ia_fixture.h"

namespace {

// The window and the gadget are made by the tests that ask for them through gadget(); the other
// tests drive the interactor alone and leave both pointers null, which TearDown() allows for.
class MoviraMeasureIa : public MoviraIaTest {
  protected:
    NqOBJ *window = nullptr, *gad = nullptr;
    void TearDown() override
    {
        // The gadget goes before the window it was created in, and both go before the base
        // fixture's own tear-down, because the gadget was given the interactor and the prims.
        if (gad) NqObjectDelete(gad);
        if (window) NqObjectDelete(window);
        MoviraIaTest::TearDown();
    }
    NqOBJ *gadget()
    {
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        // The result of ia() is handed over at creation, so a test has to call start() before
        // gadget().
        gad = (NqOBJ *)NqObjectCreate(ChCLID_MEASURETOOLGAD, NqWGA_Parent, window, NqIAGADA_Interactor, ia(),
                                      NqIAGADA_Prims, prims, NqTAG_END);
        return gad;
    }
    NqOBJ *probe_in(NqOBJ *level)
    {
        // Compares the direct parent, so a probe deeper below `level` does not count; null means
        // there is none.
        for (NqOBJ *p : all_of(ChCLID_PROBE))
            if (parent_of(p) == level) return p;
        return nullptr;
    }
};

// The first widget of class `clid` below `w`, depth first.
NqOBJ *measure_widget_of(NqOBJ *w, NqCLID clid)
{
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
    // The walk ends at the node without a successor, so that last node is not tested as a widget.
    // `w` itself is not tested either, and a child is tried before its own children.
    for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
        if (NqObjectIsOfKind((NqOBJ *)c, clid)) return (NqOBJ *)c;
        if (NqOBJ *found = measure_widget_of((NqOBJ *)c, clid)) return found;
    }
    return nullptr;
}

std::string measure_name_of(NqOBJ *o)
{
    const char *n = nullptr;
    NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
    // A null name becomes an empty string, since a std::string must not be built from a null
    // pointer.
    return n ? n : "";
}

NqINT measure_int_of(NqOBJ *o, NqINT tag)
{
    // The -1 stays if the query writes nothing, so an unanswered tag is not mistaken for a 0.
    NqINT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

std::string measure_text_of(NqOBJ *o, NqINT tag)
{
    const char *t = nullptr;
    NqGetAttrs(o, tag, &t, NqTAG_END);
    return t ? t : "";
}

TEST_F(MoviraMeasureIa, OneClickWithABodySelectedMakesAProbeUnderIt)
{
    NqOBJ *system = make(ChCLID_SYSTEM);
    NqOBJ *body = make(ChCLID_BODY, system);
    select(body);
    ASSERT_NE(start(ChCLID_MEASUREINT), nullptr);
    EXPECT_EQ(measure_name_of(ia()), "probe");
    EXPECT_EQ(measure_int_of(ia(), ChMEASUREINTA_Type), ChPROBE_RECORDER);
    EXPECT_EQ(measure_int_of(ia(), ChMEASUREINTA_Kind), ChPROBE_BODY);
    EXPECT_STREQ(NqIaStatusText(ia(), -1), "Create a probe which measures variables of rigid body. Accept?");
    // Type and expression are set on the tool before the click; the probe must then carry both,
    // along with the parent kind taken from the body.
    NqSetAttrs(ia(), ChMEASUREINTA_Type, NqIntToWord(ChPROBE_DIGITS), ChMEASUREINTA_Expression, "context().v",
               NqTAG_END);
    ASSERT_TRUE(click(0, 0));
    NqOBJ *probe = probe_in(body);
    ASSERT_NE(probe, nullptr);
    // rfind with position 0 can match at the start alone, which makes it a prefix test: a name
    // with a number after "probe" passes too.
    EXPECT_EQ(measure_name_of(probe).rfind("probe", 0), 0u) << measure_name_of(probe);
    EXPECT_EQ(measure_int_of(probe, ChPROBEA_ParentKind), ChPROBE_BODY);
    EXPECT_EQ(measure_int_of(probe, ChPROBEA_Type), ChPROBE_DIGITS);
    EXPECT_EQ(measure_text_of(probe, ChPROBEA_Expression), "context().v");
    // The next click makes the next probe; one undo takes one back.
    ASSERT_TRUE(click(1, 1));
    EXPECT_EQ(all_of(ChCLID_PROBE).size(), 2u);
    EXPECT_TRUE(undo());
    EXPECT_EQ(all_of(ChCLID_PROBE).size(), 1u);
}

TEST_F(MoviraMeasureIa, TheStatusFollowsTheKindOfTheSelectedObject)
{
    NqOBJ *system = make(ChCLID_SYSTEM);
    NqOBJ *body = make(ChCLID_BODY, system);
    NqOBJ *marker = make(ChCLID_MARKER, body);
    ASSERT_NE(start(ChCLID_MEASUREINT), nullptr);
    EXPECT_EQ(measure_int_of(ia(), ChMEASUREINTA_Kind), ChPROBE_NOPARENT);
    EXPECT_STREQ(NqIaStatusText(ia(), -1), "Create a probe which measures variables of MOVIRA objects. (Suggestion: "
                                           "select a MOVIRA object)");
    select(marker);
    // The kind is read again after this message. Further down, setting the type does the same
    // work, so no message is sent there.
    NqSendMsgA(ia(), NqIAM_UPDATESTATUS, NULL);
    EXPECT_EQ(measure_int_of(ia(), ChMEASUREINTA_Kind), ChPROBE_MARKER);
    // Without this the marker would stay selected beside the System and the kind would not be down
    // to one object.
    NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    select(system);
    // For snapshots the text speaks of a shape although the System is selected, while the kind
    // still tells the System: the text depends on the type as well.
    NqSetAttrs(ia(), ChMEASUREINTA_Type, NqIntToWord(ChPROBE_SNAPSHOTS), NqTAG_END);
    EXPECT_EQ(measure_int_of(ia(), ChMEASUREINTA_Kind), ChPROBE_SYSTEM);
    EXPECT_STREQ(NqIaStatusText(ia(), -1),
                 "Create a probe which creates trailing snapshots of a moving shape. Accept selected shape?");
}

// A snapshot probe goes beside the selected shape, its first child a link to the shape.
TEST_F(MoviraMeasureIa, ASnapshotProbeGoesUnderTheShapesParentWithALinkToTheShape)
{
    NqOBJ *system = make(ChCLID_SYSTEM);
    NqOBJ *body = make(ChCLID_BODY, system);
    NqOBJ *shape = cube(body);
    ASSERT_NE(shape, nullptr);
    select(shape);
    ASSERT_NE(start(ChCLID_MEASUREINT), nullptr);
    NqSetAttrs(ia(), ChMEASUREINTA_Type, NqIntToWord(ChPROBE_SNAPSHOTS), NqTAG_END);
    ASSERT_TRUE(click(0, 0));
    // Looking in the body proves that the probe became a sibling of the shape and not its child.
    NqOBJ *probe = probe_in(body);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(measure_int_of(probe, ChPROBEA_Type), ChPROBE_SNAPSHOTS);
    NqOBJ *first = nullptr;
    NqGetAttrs(probe, NqLEVA_Sub, &first, NqTAG_END);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(NqObjectIsOfKind(first, NqCLID_LINK));
    EXPECT_EQ(measure_name_of(first), "link to shape to snapshot");
    NqOBJ *source = nullptr;
    NqGetAttrs(first, NqLINKA_SourceObj, &source, NqTAG_END);
    // The pointers are compared, so a link to a copy of the shape would fail.
    EXPECT_EQ(source, shape);
}

// Without a selection, or with a shape that has no parent, nothing is made and the scene keeps
// what it held.
TEST_F(MoviraMeasureIa, NothingIsMadeWithoutASelectionOrWhereAProbeCannotGo)
{
    // A cube inserted at the top has no parent, hence no level that could take a probe beside it;
    // the assertion on parent_of() makes sure of that case.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, loose));
    ASSERT_EQ(parent_of(loose), nullptr);
    ASSERT_NE(start(ChCLID_MEASUREINT), nullptr);
    // Counted after start(), so objects the tool may bring along do not matter. All primitives are
    // counted, not just probes, so that a stray link or level left by a refused click would show.
    const size_t objects = all_of(NqCLID_PRIMITIVE).size();
    ASSERT_TRUE(click(0, 0));
    EXPECT_EQ(all_of(NqCLID_PRIMITIVE).size(), objects);
    select(loose);
    ASSERT_TRUE(click(0, 0));
    EXPECT_EQ(all_of(NqCLID_PRIMITIVE).size(), objects);
    EXPECT_TRUE(all_of(ChCLID_PROBE).empty());
}

TEST_F(MoviraMeasureIa, ALongerExpressionIsRefusedWhole)
{
    ASSERT_NE(start(ChCLID_MEASUREINT), nullptr);
    NqSetAttrs(ia(), ChMEASUREINTA_Expression, "context().a", NqTAG_END);
    // Exactly as many characters as the size, thus one too many once the terminating zero is
    // added. The earlier expression has to survive unchanged, not be replaced by a shortened new
    // one.
    const std::string longer(ChMEASUREINT_EXPRESSION_SIZE, 'x');
    NqSetAttrs(ia(), ChMEASUREINTA_Expression, longer.c_str(), NqTAG_END);
    EXPECT_EQ(measure_text_of(ia(), ChMEASUREINTA_Expression), "context().a");
}

// The type chooser's release records the type and the expression it implies; a press records
// nothing; the check box is enabled for the types with a monitor window only.
TEST_F(MoviraMeasureIa, TheGadgetRecordsTheTypeAndEnablesWhatItAllows)
{
    ASSERT_NE(start(ChCLID_MEASUREINT), nullptr);
    ASSERT_NE(gadget(), nullptr);
    EXPECT_TRUE(NqSendMsgA3(gad, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(ChMEASUREINTA_Expression)));
    EXPECT_TRUE(NqSendMsgA3(gad, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqOLAYM_SELECTOBJ)));
    // Clearing the recorder makes recorded() count from here: 0 after the press, then 2 after the
    // release, one for the type and one for the expression.
    NqMacroRecorderClear(macros);
    NqSendMsgA3(gad, ChMEASURETOOLGADM_TYPE, NqIntToWord(NqOGM_GADGETDOWN), NULL, NqIntToWord(ChPROBE_TRAJECTORY));
    EXPECT_EQ(recorded(), 0);
    NqSendMsgA3(gad, ChMEASURETOOLGADM_TYPE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(ChPROBE_TRAJECTORY));
    EXPECT_EQ(recorded(), 2);
    EXPECT_EQ(measure_int_of(ia(), ChMEASUREINTA_Type), ChPROBE_TRAJECTORY);
    EXPECT_EQ(measure_text_of(ia(), ChMEASUREINTA_Expression), "context().p.pos");
    // A curve implies no expression, so the one left by the trajectory must be emptied and not
    // kept.
    NqSendMsgA3(gad, ChMEASURETOOLGADM_TYPE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(ChPROBE_CURVE));
    EXPECT_EQ(measure_text_of(ia(), ChMEASUREINTA_Expression), "");
    NqOBJ *check = measure_widget_of(window, NqCLID_CHECKBOX);
    ASSERT_NE(check, nullptr);
    NqINT disabled_for[7];
    for (int type = 0; type < 7; type++) {
        NqSetAttrs(ia(), ChMEASUREINTA_Type, NqIntToWord(type), NqTAG_END);
        // Setting the type on the interactor does not go through the gadget, so the update is sent
        // by hand before the check box is read.
        NqSendMsgA3(gad, NqIAGADM_DOUPDATE, NULL, NULL, NqIntToWord(ChMEASUREINTA_Type));
        // If the query wrote nothing, -1 would read as disabled and fail the test for the curve
        // and the recorder, the two types that must be enabled.
        disabled_for[type] = -1;
        NqGetAttrs(check, NqGA_Disabled, &disabled_for[type], NqTAG_END);
    }
    for (int type = 0; type < 7; type++)
        EXPECT_EQ(disabled_for[type] != 0, type != ChPROBE_CURVE && type != ChPROBE_RECORDER) << type;
    NqMacroRecorderClear(macros);
    NqSendMsgA3(gad, ChMEASURETOOLGADM_MONITOR, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    EXPECT_EQ(recorded(), 1);
    EXPECT_EQ(measure_int_of(ia(), ChMEASUREINTA_Monitor), 1);
    // The recorder is not cleared in between, so this release brings the count from 1 to 2.
    NqSendMsgA3(gad, ChMEASURETOOLGADM_VARIABLE, NqIntToWord(NqOGM_GADGETUP), NULL, (void *)"context().w");
    EXPECT_EQ(recorded(), 2);
    EXPECT_EQ(measure_text_of(ia(), ChMEASUREINTA_Expression), "context().w");
}

// "Choose variable..." opens the browser of the selected object's script properties; a node
// picked sets the interactor's expression to its path (recorded); closing it enables the button
// again, and the next browser opens where it was.
TEST_F(MoviraMeasureIa, TheVariableBrowserSetsThePickedPathAsTheExpression)
{
    NqOBJ *main = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(main, nullptr);
    // The browser is looked for below the application's main window, so there has to be one before
    // the button is used.
    NqAppSetMainWindow(app, main);
    NqOBJ *system = make(ChCLID_SYSTEM);
    make(ChCLID_BODY, system);
    select(system);
    ASSERT_NE(start(ChCLID_MEASUREINT), nullptr);
    ASSERT_NE(gadget(), nullptr);
    // The first button met in the depth-first walk stands for the chooser; its disabled state must
    // follow the opening and closing of the browser.
    NqOBJ *button = measure_widget_of(window, NqCLID_BUTTON);
    ASSERT_NE(button, nullptr);
    NqSendMsgA3(gad, ChMEASURETOOLGADM_CHOOSE, NULL, NULL, NULL);
    NqOBJ *browser = measure_widget_of(main, NqCLID_DROPTARGETWINDOW);
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(measure_int_of(button, NqGA_Disabled), 0);
    NqOBJ *tree = measure_widget_of(browser, NqCLID_TREEVIEW);
    ASSERT_NE(tree, nullptr);
    // The root stands for the System.
    EXPECT_EQ(measure_int_of(tree, NqTVA_RowCount), 1);
    NqMacroRecorderClear(macros);
    // Row 0 is the root and the one row shown, so the picked path has to begin with "context()".
    NqHostClickGadget(tree, 0);
    EXPECT_EQ(recorded(), 1);
    const std::string path = measure_text_of(ia(), ChMEASUREINTA_Expression);
    EXPECT_EQ(path.rfind("context()", 0), 0u) << path;
    // Moved before it is closed, so that the 123 found on the second browser can only come from
    // the remembered place.
    NqSetAttrs(browser, NqWGA_Left, NqIntToWord(123), NqTAG_END);
    NqSendMsgA3(browser, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    EXPECT_EQ(measure_int_of(button, NqGA_Disabled), 0);
    NqSendMsgA3(gad, ChMEASURETOOLGADM_CHOOSE, NULL, NULL, NULL);
    NqOBJ *again = measure_widget_of(main, NqCLID_DROPTARGETWINDOW);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(measure_int_of(again, NqWGA_Left), 123);
    // The gadget is deleted here, while the main window with the second browser still exists, and
    // the pointer is cleared so that TearDown() does not delete it twice.
    NqObjectDelete(gad);
    gad = nullptr;
    // The application lets go of the window before it is deleted, so it does not keep a dangling
    // pointer.
    NqAppSetMainWindow(app, NULL);
    NqObjectDelete(main);
}

} // namespace
