// The polygon tool bar, driven through the host's selection gadget and macro recorder on real
// host polygons.
#include "support/selgad_fixture.h"
#include "support/fresh_process.h"

#include "nqgad/nqeditmode.h"
#include "nqia/nqiapolygon.h"
#include "selgad/s3polygon.h"

using namespace stest;

namespace {

// Checks the gadgets of the bar, what their presses write or record, the enable query of its class
// and the macros made by dragging a button. The fixture binds the bar class to polygons; a test
// then adds selected polygons, asks the selection gadget for the bar and reaches its gadgets
// through the instance data. Effects leave by two routes: the mode gadget writes straight into the
// polygons, so tests count undo steps, while delete and add point pass through the recorder, so
// tests compare recorded events. Polygons must be selected before shown_bar() is called, because
// it expects exactly one bar.
class PolygonBarTest : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        // A fatal failure here leaves only SetUp, but gtest then skips the test body as well, so
        // no test runs without the class.
        ASSERT_TRUE(NqRegisterPolygonToolGadgetClass(app));
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_POLYGON),
                        W(NqCLID_POLYGONTOOLGADGET), NqTAG_END);
    }

    // A selected polygon of five points in edit mode `mode`, with points `selected` marked.
    NqOBJ *polygon(NqINT mode, std::vector<unsigned char> selected = {0, 0, 0, 0, 0})
    {
        NqOBJ *o = add_prim(NqCLID_POLYGON);
        // The count comes from the vector's size, so the selection array holds exactly one byte
        // for each point of the polygon.
        NqSetAttrs(o, NqPOLYGONA_Count, W((NqINT)selected.size()), NqPRIMA_EditResolution, W(mode),
                   NqPRIMA_PointsSelection, selected.data(), NqTAG_END);
        return o;
    }

    // The bar the selection gadget shows for the selection.
    NqOBJ *shown_bar()
    {
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and don't
        // compile in a function that returns one.
        EXPECT_EQ(NqSelGadShow(selgad), 1);
        return NqSelGadBar(selgad, 0);
    }

    static NqPOLYGONTOOLDATA *poly_data(NqOBJ *bar)
    {
        // NqCL_IADDR finds the part of the object that belongs to the given class. The same bar
        // also carries its base's part, which the tests read with bar_data().
        return (NqPOLYGONTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_POLYGONTOOLGADGET), bar);
    }

    static NqINT mode_of(NqOBJ *o) { return layer_int_of(o, NqPRIMA_EditResolution); }
    static NqINT count_of(NqOBJ *o) { return layer_int_of(o, NqPOLYGONA_Count); }

    static void *query(NqINT count, NqINT id, NqLIST *nodes)
    {
        // The receiver is the class itself, cast to an object, so no bar has to exist. A non-null
        // answer means enabled.
        return NqSendMsgA3((NqOBJ *)NqClassFind(NqCLID_POLYGONTOOLGADGET), NqPOLYGONTGCM_QUERYENABLED, W(count), W(id),
                           nodes);
    }

    // The events recorded for macros (not the settings and look-ups sent to the recorder).
    int macro_events() const
    {
        int n = 0;
        for (const auto &r : recorded()) n += r.first == NqMCM_ADDMACEVENT;
        return n;
    }

    NqLIST *selected_nodes() const
    {
        NqOBJ *list = nullptr;
        NqLIST *nodes = nullptr;
        // Two look-ups are needed: the layer gives its select list object, and that object gives
        // the node list which the class query takes. The tests only read the list and never free
        // it.
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        return nodes;
    }
};

TEST_F(PolygonBarTest, TheBarShowsEditModeDeleteAndAddPointAfterTheBaseToggles)
{
    polygon(NqEDITMODE_OBJECT);
    NqOBJ *bar = shown_bar();
    NqPRIMTOOLDATA *base = bar_data(bar);
    NqPOLYGONTOOLDATA *d = poly_data(bar);
    EXPECT_EQ(base->gad_resethandles, nullptr);
    NqOBJ *target = (NqOBJ *)NqObjectCreate(CLID_PROBE, NqTAG_END);
    // The packer sends PROBE_M1 to the probe for its gadgets, so the logged calls hold them in
    // packing order, with the gadget in p1.
    NqSendMsgA3(d->packer, NqGMM_ENUMGADGETS, target, W(PROBE_M1), NULL);
    std::vector<NqOBJ *> order;
    for (const Call &c : calls_of(PROBE_M1)) order.push_back((NqOBJ *)c.p1);
    // Delete stands between two gadgets of the polygon bar although its pointer is kept in the
    // base's data.
    EXPECT_EQ(order, (std::vector<NqOBJ *>{base->gad_rtinvisible, base->gad_wfinvisible, d->gad_emode, base->gad_delete,
                                           d->gad_addpoint}));
    EXPECT_EQ(base->sepcount, 1);
    NqObjectDelete(target);
    EXPECT_EQ(geti(bar, NqPTGA_ShowEdit), 0);
    NqOBJ *got = nullptr;
    NqGetAttrs(bar, NqPTGA_PrimLayer, &got, NqTAG_END);
    EXPECT_EQ(got, prims);
}

TEST_F(PolygonBarTest, TheBarsDisabledAndConflictStateReachesItsAddPointButton)
{
    polygon(NqEDITMODE_OBJECT);
    NqOBJ *bar = shown_bar();
    NqOBJ *add = poly_data(bar)->gad_addpoint;
    for (NqINT tag : {NqGA_Disabled, NqGA_Conflict})
        for (NqINT value : {1, 0}) {
            // 1 is set before 0, so the 0 is checked on a button that was just switched on and
            // can't pass by being the initial state.
            NqSetAttrs(bar, tag, W(value), NqTAG_END);
            EXPECT_EQ(geti(add, tag), value) << tag;
        }
}

TEST_F(PolygonBarTest, AnUpdateOverPolygonsInDifferentModesRecordsNothingAndChangesNothing)
{
    NqOBJ *a = polygon(NqEDITMODE_OBJECT), *b = polygon(NqEDITMODE_POINTS);
    // Read after both polygons exist, so that steps from making them don't count as changes by the
    // bar.
    NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqOBJ *bar = shown_bar();
    NqOBJ *emode = poly_data(bar)->gad_emode;
    EXPECT_EQ(geti(emode, NqGA_Conflict), 1);
    // The tags are 0, a method id and an attribute id; the answer 1 shows that the one bar took
    // each of them.
    for (NqINT tag : {0, (NqINT)NqPRIMM_SETEDIT, (NqINT)NqPOLYGONA_Count}) EXPECT_EQ(NqSelGadRefresh(selgad, tag), 1);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    EXPECT_EQ(mode_of(a), NqEDITMODE_OBJECT);
    EXPECT_EQ(mode_of(b), NqEDITMODE_POINTS);
}

TEST_F(PolygonBarTest, AChosenEditModeIsWrittenIntoEverySelectedPolygonAsOneUndoStep)
{
    NqOBJ *a = polygon(NqEDITMODE_OBJECT), *b = polygon(NqEDITMODE_FACES);
    NqOBJ *emode = poly_data(shown_bar())->gad_emode;
    NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqHostGadPress(emode); // neither a press nor a loss of focus is a choice
    NqHostGadLeave(emode);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    EXPECT_EQ(mode_of(b), NqEDITMODE_FACES);
    NqHostGadChooseInt(emode, NqEDITMODE_POINTS);
    EXPECT_EQ(mode_of(a), NqEDITMODE_POINTS);
    EXPECT_EQ(mode_of(b), NqEDITMODE_POINTS);
    // Two polygons were written, yet the count grows by one, so a single undo has to take both
    // back.
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0); // written straight, not recorded
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    // The polygons had different modes before the choice, so the undo step must hold a value for
    // each object and not one shared mode.
    EXPECT_EQ(mode_of(a), NqEDITMODE_OBJECT);
    EXPECT_EQ(mode_of(b), NqEDITMODE_FACES);
    // The undo announces the restored modes; the bar shows them again.
    EXPECT_EQ(NqSelGadRefresh(selgad, NqPRIMA_EditResolution), 1);
    EXPECT_EQ(geti(emode, NqGA_Conflict), 1);
    // With the polygons back at OBJECT and FACES the gadget is in conflict again, and the mode it
    // shows is that of the first polygon.
    EXPECT_EQ(geti(emode, NqEMGA_Mode), NqEDITMODE_OBJECT);
}

TEST_F(PolygonBarTest, OneDeleteClickRecordsItsThreeEventsOnceAndDeletesTheSelectedPoints)
{
    // Points 0 and 2 are marked in both polygons, but only this one is in points mode. It goes
    // from 5 points to 3, while the other keeps its 5 despite the same marks.
    NqOBJ *edited = polygon(NqEDITMODE_POINTS, {1, 0, 1, 0, 0});
    NqOBJ *whole = polygon(NqEDITMODE_OBJECT, {1, 0, 1, 0, 0});
    NqHostClickGadget(bar_data(shown_bar())->gad_delete, 0);
    EXPECT_EQ(recorded(), three("NqPrimDeletePoints"));
    EXPECT_EQ(count_of(edited), 3);
    EXPECT_EQ(count_of(whole), 5);
}

TEST_F(PolygonBarTest, OneAddPointClickStartsThePointInteractorThroughTheRecorder)
{
    polygon(NqEDITMODE_POINTS);
    NqOBJ *bar = shown_bar();
    NqOBJ *addpoint = poly_data(bar)->gad_addpoint;
    // Sent straight to the bar with codes other than a release, the method must do nothing; the
    // real click below shows that the release works.
    for (int code : {0, NqOGM_GADGETDOWN, 42005}) NqSendMsgA3(bar, NqPOLYGONTGM_ADDPOINT, W(code), NULL, NULL);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqHostClickGadget(addpoint, 0);
    // One entry only: unlike delete, adding a point has no lock and release recorded around it.
    EXPECT_EQ(recorded(), (std::vector<std::pair<int, std::string>>{{NqMCM_EXECSNDMSG, "NqPolygonAddPoint"}}));
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    // Must be fatal, since the next line reads the class id through this pointer.
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(((NqOBJECT *)ia)->clid, NqCLID_IAPOLYGONSPEC);
    // Without a current layer nothing is sent.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_POLYGONTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    NqHostClickGadget(poly_data(loose)->gad_addpoint, 0);
    // The 1 is left from the click on the shown bar; the click on the loose bar added nothing.
    EXPECT_EQ(NqMacroRecorderCount(recorder), 1);
    NqObjectDelete(loose);
}

TEST_F(PolygonBarTest, TheQueryAnswersFromTheQueryIdAndTheEditedPolygonsPoints)
{
    NqOBJ *o = polygon(NqEDITMODE_OBJECT, {0, 1, 0, 0, 0});
    // The rows show what decides the answer. Adding needs a list but not a count: count 1 without
    // a list is refused, count 0 with one is accepted. Deleting is refused in object mode and
    // accepted in points mode, where point 1 is marked. An id that is neither query is refused
    // even though the same polygon could lose a point.
    struct Case {
        NqINT mode;
        unsigned char first;
        NqINT count, id;
        bool list, enabled;
    } cases[] = {
        {NqEDITMODE_OBJECT, 0, 1, NqPOLYGONTGCA_QueryAddPointsId, false, false},
        {NqEDITMODE_OBJECT, 0, 0, NqPOLYGONTGCA_QueryAddPointsId, true, true},
        {NqEDITMODE_OBJECT, 0, 1, NqPOLYGONTGA_QueryDelPointsId, true, false},
        {NqEDITMODE_POINTS, 0, 1, NqPOLYGONTGA_QueryDelPointsId, true, true},
        {NqEDITMODE_POINTS, 0, 1, 1661599, true, false},
    };
    for (const Case &c : cases) {
        NqSetAttrs(o, NqPRIMA_EditResolution, W(c.mode), NqTAG_END);
        EXPECT_EQ(query(c.count, c.id, c.list ? selected_nodes() : NULL) != nullptr, c.enabled)
            << c.mode << " " << c.id << " " << c.list;
    }
    // An edited polygon without a selected point answers FALSE.
    const unsigned char none[5] = {};
    // The last row left the polygon in points mode, so the answer below changes only because no
    // point is marked any more.
    NqSetAttrs(o, NqPRIMA_PointsSelection, none, NqTAG_END);
    EXPECT_EQ(query(1, NqPOLYGONTGA_QueryDelPointsId, selected_nodes()), nullptr);
}

TEST_F(PolygonBarTest, TheToolMenuListsDeleteAndAddPointForPolygons)
{
    // The binding table lives as long as the process: a fresh copy holds only this class's tools.
    nqtest::in_fresh_process([&] {
        // Points mode together with one marked point is what makes Delete enabled in the loop
        // below.
        polygon(NqEDITMODE_POINTS, {1, 0, 0, 0, 0});
        ASSERT_EQ(NqSelGadToolMenu(selgad), 2);
        const char *labels[] = {"Delete", "Add Point"};
        for (int i = 0; i < 2; i++) {
            NqCLID objclid = 0;
            // Starts at -1, so an output the call never writes can't be taken for enabled.
            int enabled = -1;
            EXPECT_STREQ(NqSelGadToolLabel(selgad, i, &objclid, &enabled), labels[i]);
            EXPECT_EQ(objclid, NqCLID_POLYGON);
            EXPECT_EQ(enabled, 1) << i;
        }
        // Index 1 is Add Point, as the labels above show; running it answers the current layer and
        // leaves an interactor there.
        EXPECT_EQ(NqSelGadRunTool(selgad, 1), curlayer);
        EXPECT_NE(NqHostLayerInteractor(curlayer), nullptr);
    });
}

TEST_F(PolygonBarTest, ADraggedButtonBecomesANamedMacroRecordedOnceThatReplaysInAFreshScene)
{
    polygon(NqEDITMODE_POINTS);
    NqPOLYGONTOOLDATA *d = poly_data(shown_bar());
    NqOBJ *macro = (NqOBJ *)NqHostDragWidget(d->gad_addpoint);
    ASSERT_NE(macro, nullptr);
    const char *name = nullptr, *label = nullptr;
    NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
    EXPECT_STREQ(name, "Polygon:AddPoint");
    EXPECT_STREQ(label, "AddPoint");
    EXPECT_EQ(macro_events(), 1);
    // The second drag still gives an object, which the test must delete, but the events under that
    // name are already stored, so the count stays 1.
    NqOBJ *again = (NqOBJ *)NqHostDragWidget(d->gad_addpoint);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(macro_events(), 1); // the macro exists: nothing recorded
    NqObjectDelete(again);
    EXPECT_EQ(NqHostDragWidget(bar_data(NqSelGadBar(selgad, 0))->gad_rtinvisible), nullptr);

    new_scene();
    // The answer is the number of events played. It is 1 here, as one event was recorded for the
    // button.
    EXPECT_EQ(NqMacroPlay(macro), 1);
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(((NqOBJECT *)ia)->clid, NqCLID_IAPOLYGONSPEC);
    NqObjectDelete(macro);
}

TEST_F(PolygonBarTest, ADraggedDeleteIsTheThreeEventMacro)
{
    polygon(NqEDITMODE_POINTS);
    NqOBJ *macro = (NqOBJ *)NqHostDragWidget(bar_data(shown_bar())->gad_delete);
    ASSERT_NE(macro, nullptr);
    const char *name = nullptr;
    NqGetAttrs(macro, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Polygon:Delete");
    // No point is marked in this polygon: the drag stores the lock, the delete and the release
    // without needing anything to delete.
    EXPECT_EQ(macro_events(), 3);
    NqObjectDelete(macro);
}

TEST_F(PolygonBarTest, NeedsUpdateAnswersForThePointAndEditTags)
{
    // Made without a layer or a selection, so the answers below depend on the tag alone.
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_POLYGONTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    struct {
        NqINT tag;
        bool update;
    } cases[] = {{NqPOLYGONA_Count, true},      {NqPRIMM_DELSELECTEDPOINTS, true}, {NqPRIMA_PointSelection, true},
                 {NqPRIMA_FaceSelection, true}, {NqPRIMM_SETEDIT, true},           {NqPRIMM_INSERTPOINT, true},
                 {NqPRIMA_RtInvisible, true}, // the base's
                 {NqPOLYGONA_Points, false}};
    for (const auto &c : cases)
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(c.tag)) != nullptr, c.update) << c.tag;
    NqObjectDelete(bar);
}

// Without the edit-mode gadget's class the bar cannot be made, and nothing it made is left.
class PolygonBarWithoutGadgets : public wtest::WidgetTest {
  protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_TRUE(NqRegisterObjClasses(app) && NqRegisterLayerClasses(app));
        ASSERT_TRUE(NqRegisterCodeClasses(app) && NqRegisterIaClasses(app));
        // Registration succeeds even though the edit-mode gadget's class is absent; the lack shows
        // only when a bar is created.
        ASSERT_TRUE(NqRegisterPolygonToolGadgetClass(app));
    }
};

TEST_F(PolygonBarWithoutGadgets, AFailedCreationDeletesWhatItMade)
{
    NqOBJ *win = window();
    // Counted after the window is made and compared later, so that widgets belonging to the window
    // don't look like leftovers of the failed bar.
    int buttons = instances(NqCLID_BUTTON), packers = instances(NqCLID_PACKER);
    int separators = instances(NqCLID_SEPARATORGADGET);
    EXPECT_EQ(NqObjectCreate(NqCLID_POLYGONTOOLGADGET, NqWGA_Parent, win, NqTAG_END), nullptr);
    EXPECT_EQ(instances(NqCLID_POLYGONTOOLGADGET), 0);
    EXPECT_EQ(instances(NqCLID_BUTTON), buttons);
    EXPECT_EQ(instances(NqCLID_PACKER), packers);
    EXPECT_EQ(instances(NqCLID_SEPARATORGADGET), separators);
    NqObjectDelete(win);
}

} // namespace
