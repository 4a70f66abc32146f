// The Multi UV frame of the subdivision-surface property gadget on real surfaces: the UV spaces
// of the one selected surface in their order with the current one active, adding the default,
// deleting, making one current as a recorded step, the enabling of "Del" and "Add Default", the
// chooser's filter, and a selection of two surfaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqdtype/nqchannel.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqlistview.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsdsface.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "p3sdsfaces.h"
#include "support/nqtesthome.h"
#include "support/record_bytes.h"

namespace {

using Names = std::vector<std::string>;

// Calls the Multi UV frame's functions directly, with no property gadget in between: `host`
// carries the app and the layer, and the fixture makes just the list and the "Del" button by hand.
// A test selects surfaces in the layer, calls refresh() so the frame rereads the selection, then
// acts through send() or pick() and reads the outcome from the widgets, the surfaces, the recorder
// or the layer's undo count. A change made straight on a surface shows in the list only after the
// next refresh().
class UVFrameTest : public ::testing::Test {
  protected:
    NqTestHome home_;
    NqAPP *app = nullptr;
    NqOBJ *prims = nullptr, *win = nullptr, *a = nullptr, *b = nullptr;
    p3sds::UVFrame uv{};
    // Not tested for its own sake here; it is carried because the init and free functions take
    // both frames together.
    p3sds::FacesFrame faces{};
    p3sds::SdsFrameHost host{};

    // Classes are registered before the first object is made, because objects are created by class
    // id. The recorder is given the layer as its scene before any surface is inserted.
    void SetUp() override
    {
        app = NqAppCreate(NULL, NULL, NqAA_AppName, "sdsuvtest", NqTAG_END);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(NqRegisterSystemClasses(app) && NqRegisterWinClasses(app) && NqRegisterGadClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app) && NqRegisterLayerClasses(app) && NqRegisterCodeClasses(app));
        ASSERT_TRUE(NqRegisterFloatChannelClass(app) && NqRegisterLscChannelClass(app));
        NqOBJ *recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        NqAppSetMacros(app, recorder);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqSendMsgA(prims, NqRM_REF, NULL);
        NqMacroRecorderSetScene(recorder, NULL, prims);
        p3sds::sds_frames_init(uv, faces);
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, NqIntToWord(400), NqWGA_Height, NqIntToWord(300),
                                      NqTAG_END);
        ASSERT_NE(win, nullptr);
        uv.gad_channellist = (NqOBJ *)NqObjectCreate(NqCLID_LISTVIEW, NqWGA_Parent, win, NqTAG_END);
        uv.gad_delchannel = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, win, NqTAG_END);
        ASSERT_TRUE(uv.gad_channellist && uv.gad_delchannel);
        // Only the app and the layer are filled in; `gadget` and `window` stay unset, so a test
        // that builds widgets sets them on a copy.
        host.app = app;
        host.model = prims;
        a = add_surface();
        b = add_surface();
    }
    void TearDown() override
    {
        // The frames go first, while the widgets, the layer and the app they refer to still exist.
        p3sds::sds_frames_free(uv, faces, host);
        // A failed assertion in SetUp does not stop TearDown from running, so the window may not
        // have been made.
        if (win) NqObjectDelete(win);
        NqAppSetMacros(app, NULL);
        NqObjectDelete(prims);
        NqAppDelete(app);
    }

    NqOBJ *add_surface()
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o);
        return o;
    }
    void select_only(NqOBJ *o) { NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, o); }
    NqOBJ *sellist() const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &l, NqTAG_END);
        return l;
    }
    void refresh() { p3sds::uv_frame_refresh(uv, host, sellist()); }
    // The dispatcher must report the method as its own, or the test fails with the method's
    // number. The second parameter is fixed at NULL; p1 and p3 carry the event and the value where
    // a method needs them. The result stays null if the handler sets none.
    void *send(NqINT method, void *p1 = NULL, void *p3 = NULL)
    {
        void *answer = nullptr;
        EXPECT_TRUE(p3sds::uv_frame_dispatch(uv, host, method, p1, NULL, p3, &answer)) << method;
        return answer;
    }
    Names rows() const
    {
        Names v;
        // The loop ends at the node without a successor, which is the list's end marker and not a
        // row, so an empty list gives no names. The list must have been initialised, since `head`
        // is dereferenced at once.
        for (NqNODE *n = uv.uv_channellist.head; n->next; n = n->next) v.push_back(n->name);
        return v;
    }
    static NqINT geti(NqOBJ *o, NqINT tag)
    {
        // An attribute the object does not answer leaves -7, a value no test expects.
        NqINT v = -7;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static std::string current_of(NqOBJ *o)
    {
        const char *name = nullptr;
        NqGetAttrs(o, NqSUBDIVA_CurrentUVName, &name, NqTAG_END);
        return name ? name : "(none)";
    }
    static void add_space(NqOBJ *o, NqINT id, const char *name)
    {
        NqTAG tags[] = {{NqSUBDIVA_PointwiseID, NqIntToWord(id)},
                        {NqSUBDIVA_PointwiseChannel, NqIntToWord(NqCLID_LSCCHANNEL)},
                        {NqSUBDIVA_PointwiseName, (void *)name},
                        {NqTAG_END, NULL}};
        NqSendMsgA3(o, NqSUBDIVM_ADDUVWCHANNEL, (void *)name, tags, tags);
    }
    // The list was made without a target, so setting its active row does not reach the frame; the
    // message sent afterwards makes it act. Row -1 stands for no row.
    void pick(int row)
    {
        NqSetAttrs(uv.gad_channellist, NqMXGA_Active, NqIntToWord(row), NqTAG_END);
        send(NqSUBDIVGDM_CHANNELLIST);
    }
};

TEST_F(UVFrameTest, TheDefaultSpaceIsAddedListedAndKeptWhileAnotherIsDeleted)
{
    select_only(a);
    refresh();
    EXPECT_EQ(rows(), Names{});
    EXPECT_EQ(geti(uv.gad_channellist, NqGA_Disabled), 0);
    send(NqSUBDIVGDM_ADDDEFAULTCHANNEL);
    refresh();
    EXPECT_EQ(rows(), (Names{"nqlscchannel"}));
    EXPECT_EQ(geti(uv.gad_channellist, NqMXGA_Active), 0);
    EXPECT_EQ(current_of(b), "(none)") << "only the selected surface";

    // Added and made current behind the frame's back, so the refresh has to find both the new row
    // and the move of the active row from 0 to 1.
    add_space(a, 0x30000001, "Second");
    NqSetAttrs(a, NqSUBDIVA_CurrentUVName, "Second", NqTAG_END);
    refresh();
    EXPECT_EQ(rows(), (Names{"nqlscchannel", "Second"}));
    EXPECT_EQ(geti(uv.gad_channellist, NqMXGA_Active), 1);

    // "Del" follows the chosen row: never for the default space.
    struct Case {
        int row;
        NqINT del_disabled;
    } cases[] = {{0, 1}, {1, 0}, {-1, 1}};
    // Row 0 makes "nqlscchannel" current, row 1 makes "Second" current again, and row -1 leaves it
    // so while still disabling "Del".
    for (const Case &c : cases) {
        pick(c.row);
        EXPECT_EQ(geti(uv.gad_delchannel, NqGA_Disabled), c.del_disabled) << c.row;
    }
    EXPECT_EQ(current_of(a), "Second") << "a pick of no row changes nothing";

    // The loop ended with no row chosen, so the row to delete is picked again. It is also the
    // current space, and the surface must fall back to the one left.
    pick(1);
    send(NqSUBDIVGDM_DELCHANNEL);
    refresh();
    EXPECT_EQ(rows(), (Names{"nqlscchannel"}));
    EXPECT_EQ(current_of(a), "nqlscchannel");
}

TEST_F(UVFrameTest, MakingASpaceCurrentIsARecordedStepOnTheSelection)
{
    select_only(a);
    add_space(a, (NqINT)NqPRIMA_PointwiseUVCoords, "UV Coord");
    add_space(a, 0x30000002, "Other");
    refresh();
    ASSERT_EQ(current_of(a), "UV Coord");
    NqOBJ *recorder = NqAppMacros(app);
    // Drops what the setup recorded, so the count below belongs to the pick alone.
    NqMacroRecorderClear(recorder);
    pick(1);
    EXPECT_EQ(current_of(a), "Other");
    EXPECT_EQ(NqMacroRecorderCount(recorder), 3) << "lock, set, release";
    // Without a layer a pick only refreshes "Del".
    host.model = nullptr;
    // With a layer this pick would make "UV Coord" current; "Other" staying current shows that
    // nothing was written, though "Del" still follows the row.
    pick(0);
    EXPECT_EQ(current_of(a), "Other");
    EXPECT_EQ(geti(uv.gad_delchannel, NqGA_Disabled), 1);
}

TEST_F(UVFrameTest, TwoSelectedSurfacesDisableTheEmptyList)
{
    // Each surface gets a space of its own, so the empty list below comes from selecting two
    // surfaces and not from a lack of spaces.
    add_space(a, (NqINT)NqPRIMA_PointwiseUVCoords, "UV Coord");
    add_space(b, 0x30000003, "Mine");
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, a);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, b);
    refresh();
    EXPECT_EQ(rows(), Names{});
    EXPECT_EQ(geti(uv.gad_channellist, NqGA_Disabled), 1);
    p3sds::uv_frame_refresh(uv, host, NULL); // nothing selected at all: safe
    EXPECT_EQ(geti(uv.gad_channellist, NqGA_Disabled), 1);
}

TEST_F(UVFrameTest, TheChooserOffersOnlyThreeComponentChannels)
{
    // The channel's class id travels as p1, and a non-null answer accepts it for the chooser.
    const std::pair<NqCLID, bool> cases[] = {{NqCLID_LSCCHANNEL, true}, {NqCLID_FLOATCHANNEL, false}};
    for (const auto &c : cases)
        EXPECT_EQ(send(NqSUBDIVGDM_FILTERCHANNELS, NqIntToWord(c.first)) != NULL, c.second) << c.first;
}

} // namespace

namespace {

// The contents are made on the first opening only, every widget mapped to the gadget; a second
// build makes nothing.
TEST_F(UVFrameTest, TheFramesAreBuiltOnceWithEveryWidget)
{
    // The fixture's `uv` already holds two widgets made by hand, so the build is tried on a new
    // pair of frames.
    p3sds::UVFrame fresh{};
    p3sds::FacesFrame faces_made{};
    p3sds::sds_frames_init(fresh, faces_made);
    NqOBJ *outer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
    ASSERT_NE(outer, nullptr);
    // A plain object stands in for the property gadget that the widgets are mapped to.
    NqOBJ *probe = (NqOBJ *)NqObjectCreate(NqCLID_ROOT, NqTAG_END);
    p3sds::SdsFrameHost h = host;
    h.gadget = probe;
    h.window = win;
    ASSERT_TRUE(p3sds::uv_frame_build(fresh, h, outer));
    for (NqOBJ *w : {fresh.gad_channel, fresh.gad_addchannel, fresh.gad_delchannel, fresh.gad_adddefaultchannel,
                     fresh.gad_channellist, fresh.gad_wrapu, fresh.gad_wrapv, fresh.gad_min, fresh.gad_max})
        EXPECT_NE(w, nullptr);
    // Kept to compare after the second build, which must succeed and leave the same objects in
    // place.
    NqOBJ *pack = fresh.pack, *list = fresh.gad_channellist;
    EXPECT_TRUE(p3sds::uv_frame_build(fresh, h, outer));
    EXPECT_EQ(fresh.pack, pack);
    EXPECT_EQ(fresh.gad_channellist, list);

    ASSERT_TRUE(p3sds::faces_frame_build(faces_made, h, outer));
    for (NqOBJ *w : {faces_made.gad_facecount, faces_made.gad_selectedface, faces_made.gad_faceid,
                     faces_made.gad_selectedfacesonly, faces_made.gad_facemateriallist, faces_made.gad_facetexture,
                     faces_made.gad_attach_facetexture, faces_made.gad_faceuv, faces_made.gad_selectfacevertices,
                     faces_made.gad_vertexuvsinfacemode})
        EXPECT_NE(w, nullptr);
    p3sds::sds_frames_free(fresh, faces_made, h);
    NqObjectDelete(outer); // with the packers in it; the widgets are the window's
    NqObjectDelete(probe);
}

} // namespace

namespace {

// A gadget whose creation failed before its frames were initialised frees them all the same.
TEST_F(UVFrameTest, FreeingFramesThatWereNeverInitialisedIsSafe)
{
    // Zeroed but never passed to sds_frames_init, so the list's head is null instead of pointing
    // to an end marker.
    p3sds::UVFrame never{};
    p3sds::FacesFrame none{};
    p3sds::sds_frames_free(never, none, host);
    EXPECT_EQ(never.uv_channellist.head, nullptr);
}

} // namespace

namespace {

// What undo must give a surface back: its saved record and its current UV space.
std::string state_of(NqOBJ *o)
{
    // Joining the name to the record lets one string comparison catch a change in either.
    const char *name = nullptr;
    NqGetAttrs(o, NqSUBDIVA_CurrentUVName, &name, NqTAG_END);
    return rtest::record_of(o) + "|" + (name ? name : "(none)");
}

// Each edit of the Multi UV frame is one undo step: undo gives every selected surface its saved
// record back, redo the edited one.
TEST_F(UVFrameTest, EachEditIsOneUndoStepThatRestoresTheSurfaces)
{
    for (const char *name : {"add default", "delete", "make current", "wrap u", "wrap v"}) {
        SCOPED_TRACE(name);
        const std::string edit = name;
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        // Every edit starts on two new surfaces, so nothing left by the previous edit affects it.
        a = add_surface();
        b = add_surface();
        // Gives `b` a wrap value set apart from `a`, so undoing "wrap u" must restore each
        // surface's own value: `b` goes from 1 to 2 and back to 1.
        NqSetAttrs(b, NqSUBDIVA_WrapU, NqIntToWord(1), NqTAG_END);
        // "add default" needs a surface without spaces; "delete" and "make current" need a second
        // row to act on.
        if (edit != "add default") {
            add_space(a, (NqINT)NqPRIMA_PointwiseUVCoords, "UV Coord");
            add_space(a, 0x30000002, "Other");
        }
        select_only(a);
        // The wrap edits must reach both surfaces in one step, while the list edits work on a
        // single selected surface.
        if (edit == "wrap u" || edit == "wrap v") NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, b);
        refresh();
        // Done before the state and the step count are read, so that the pick's own step is not
        // counted as part of the deletion.
        if (edit == "delete") pick(1); // the row chosen (a recorded edit of its own)
        const std::string before_a = state_of(a), before_b = state_of(b);
        NqINT steps = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
        if (edit == "add default")
            send(NqSUBDIVGDM_ADDDEFAULTCHANNEL);
        else if (edit == "delete")
            send(NqSUBDIVGDM_DELCHANNEL);
        else if (edit == "make current")
            pick(1);
        else
            send(edit == "wrap u" ? NqSUBDIVGDM_WRAPU : NqSUBDIVGDM_WRAPV, NqIntToWord(NqOGM_GADGETUP), NqIntToWord(2));
        NqINT now = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &now, NqTAG_END);
        const std::string after_a = state_of(a), after_b = state_of(b);
        // An edit that did nothing would pass the undo comparisons below without proving anything.
        ASSERT_TRUE(after_a != before_a || after_b != before_b) << "the edit changed something";
        ASSERT_EQ(now, steps + 1) << "one edit, one undo step";
        // A single undo has to restore both surfaces, even where the edit wrote to each of them.
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(state_of(a), before_a);
        EXPECT_EQ(state_of(b), before_b);
        ASSERT_EQ(NqHostLayerRedo(prims), 1);
        EXPECT_EQ(state_of(a), after_a);
        EXPECT_EQ(state_of(b), after_b);
    }
}

} // namespace
