// The UV-set tool bar: the bar the selection window shows for UV sets, what its buttons and drags
// record, its refresh through the enabling queries, the tools it installs, the shared menu icons
// and a creation that fails, on host UV sets selected in the primitive layer.
#include "sdsgad/s3sdsuvset.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqmxsuper.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "sdsgad/s3subdiv.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

using Events = std::vector<std::pair<int, std::string>>;

// The bar's widgets in packing order, after the base's two toggles and its separator.
enum Slot {
    // The values are positions in the packer's slave list, so they must move with any widget added
    // or taken out. The base's widgets fill 0 to 2, and 4 is skipped because a separator stands
    // between the edit cycle and Add.
    EDIT_CYCLE = 3,
    ADD = 5,
    DELETE,
    DESTROY,
    MERGE,
    SPLIT_EDGE,
    SEPARATE_FACES,
    MERGE_OBJECTS,
    HIDE_SHOW,
    FLIP,
    JOIN_FACES,
    UNWRAP_UV,
    DEFAULT_UV,
    CONNECT,
    FROM_VIEW,
    TO_FACE_MATERIAL,
    ROUNDING,
    // Comes to 21, the full length of the slave list: the base's three, the edit cycle, the
    // separator at 4 and the sixteen widgets from Add at 5 to the rounding cycle at 20.
    SLOTS
};

// A class whose objects note every tool the base's enumeration tells them of.
constexpr NqCLID CLID_UVTOOLNOTE = 3291;
// tools_of passes this number as NqRA_TargetMethod, and toolnote_dispatch answers it; both sides
// must use the same one or nothing is noted.
constexpr int UVTOOLNOTE_M_TOOL = 3291001;

// What one enumeration call said about a tool. The texts are copied into strings, so an entry can
// be read after the call that brought it has returned.
struct NotedTool {
    NqCLID objclid;
    std::string label, extmethod;
    int target;
    NqOBJ *queryobj;
    int querymethod, queryid;
};

// The list outlives a single enumeration, so tools_of empties it before each run; otherwise a
// second run in the same test would count the tools of the first again.
std::vector<NotedTool> &noted()
{
    static std::vector<NotedTool> tools;
    return tools;
}

// For the noting method p1 carries the object class, p2 the label and p3 a tag list with the rest.
// Other methods go to the superclass, which lets the note object be created and deleted like a
// plain object.
void *toolnote_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != UVTOOLNOTE_M_TOOL) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // These starting values stay when a tag is missing. Target starts at -1 rather than 0 so that
    // a tool sent without a target does not look like one whose target is 0.
    NotedTool t = {(NqCLID)NqWordToInt(p1), p2 ? (const char *)p2 : "", "", -1, nullptr, 0, 0};
    NqTAG *tags = (NqTAG *)p3, *found;
    if ((found = NqTagFind(NqPTGA_ExtensionMethod, tags)) && found->value) t.extmethod = (const char *)found->value;
    if ((found = NqTagFind(NqPTGA_ExtensionTarget, tags))) t.target = NqWordToInt(found->value);
    if ((found = NqTagFind(NqPTGA_QueryObject, tags))) t.queryobj = (NqOBJ *)found->value;
    if ((found = NqTagFind(NqPTGA_QueryMethod, tags))) t.querymethod = NqWordToInt(found->value);
    if ((found = NqTagFind(NqPTGA_QueryId, tags))) t.queryid = NqWordToInt(found->value);
    noted().push_back(t);
    return NqIntToWord(1);
}

// Fixture for the bar in two settings: new_bar makes one directly on the test window, which the
// caller deletes, and shown_bar takes the one the selection window puts up. add_uvset supplies the
// selection the bar reacts to, while recorded_by and drag turn a press or drag into the list of
// recorder events it caused.
class UVSetBar : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        // A fatal assertion in the base's SetUp only leaves that function, so without this check
        // the code below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        // The file is written before the classes are registered and before a bar exists, so the
        // texts are in place by the time a name is looked up. An empty text writes no file, and
        // the bar then shows its built-in English names.
        const std::string cat = catalogue();
        if (!cat.empty()) {
            const std::string dir = home_.userFolder() + "/locale/english";
            std::filesystem::create_directories(dir);
            FILE *f = fopen((dir + "/nqsdsgad.cat").c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs(cat.c_str(), f);
            fclose(f);
        }
        // The host registers both bars: the UV-set bar's buttons run the surface bar's methods.
        ASSERT_TRUE(NqRegisterSubDivisionToolGadgetClass(app));
        ASSERT_TRUE(NqRegisterSDSUVSetToolGadgetClass(app));
    }
    void TearDown() override { SelGadTest::TearDown(); }
    // The text of the bar's catalogue file, "" for none.
    virtual std::string catalogue() const { return ""; }

    // Gives null when the creation fails, which the last test relies on. The orientation is an
    // index as well: the rounding test reads the packer's attributes with the same value.
    NqOBJ *new_bar(NqINT orientation = NqPAOF_HORIZONTAL)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSETTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                       NqPTGA_Layer, curlayer, NqWGA_Orientation, NqIntToWord(orientation), NqTAG_END);
    }

    // The bar the selection window shows for the selected UV sets (through the 1380 driver).
    NqOBJ *shown_bar()
    {
        // Ties the bar's class to the UV-set class first, so that the window knows which bar to
        // put up for a selected set.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_SDSUVSET),
                        W(NqCLID_SDSUVSETTOOLGADGET), NqTAG_END);
        if (NqSelGadShow(selgad) < 1) return nullptr;
        for (int i = 0; i < NqSelGadBarCount(selgad); i++) {
            NqOBJ *bar = NqSelGadBar(selgad, i);
            // The window can hold more than one bar, so the right one is found by its class rather
            // than by its position.
            if (bar && ((NqOBJECT *)bar)->nqclass == NqClassFind(NqCLID_SDSUVSETTOOLGADGET)) return bar;
        }
        return nullptr;
    }

    static NqOBJ *widget(NqOBJ *bar, int slot)
    {
        // The slave list is read anew on each call. A slot past its end gives null, so a bar that
        // packs too few widgets does not lead to a read outside the vector.
        const std::vector<NqOBJ *> all = packer_slaves(bar_data(bar)->packer);
        return slot < (int)all.size() ? all[slot] : nullptr;
    }

    // A selected UV set over nine points: a pentagon 0-4 (edge slots 0-4), a quad 4-5-6-7 (5-8)
    // and a triangle 7-8-0 (9-11); only the first `faces` of them.
    NqOBJ *add_uvset(NqINT resolution, const std::string &vertices = "", const std::string &edges = "",
                     const std::string &selfaces = "", bool edit = true, int faces = 3)
    {
        std::vector<NqVECTOR> pts(9);
        // Point i lies at (i, i % 2), a zigzag, so no two points coincide. Neighbouring faces
        // share single points only: 4 joins pentagon and quad, 7 quad and triangle, 0 triangle and
        // pentagon.
        for (int i = 0; i < 9; i++) pts[i] = NqVECTOR{(double)i, (double)(i % 2), 0};
        NqINT pentagon[] = {0, 1, 2, 3, 4}, quad[] = {4, 5, 6, 7}, triangle[] = {7, 8, 0};
        NqSUBDIVFACE recs[] = {{5, pentagon, nullptr, nullptr, nullptr, 0},
                               {4, quad, nullptr, nullptr, nullptr, 0},
                               {3, triangle, nullptr, nullptr, nullptr, 0}};
        // All three face records are handed over, but the count limits how many are read: with
        // faces at 1 the set has the pentagon alone, while the nine points remain.
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSET, NqSUBDIVA_PointCount, W(9), NqSUBDIVA_Points, pts.data(),
                                           NqSUBDIVA_FaceCount, W(faces), NqSUBDIVA_Faces, recs, NqTAG_END);
        EXPECT_NE(o, nullptr);
        set_flags(o, NqSUBDIVA_SelectedVertices, vertices);
        set_flags(o, NqSUBDIVA_SelectedEdges, edges);
        set_flags(o, NqSUBDIVA_SelectedFaces, selfaces);
        NqSetAttrs(o, NqSUBDIVA_SelectResolution, W(resolution), NqTAG_END);
        NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, W(edit));
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        // Adds the set to the selection without clearing it, so two calls in a row leave two sets
        // selected. A test that wants a fresh selection clears it beforehand.
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }

    static void set_flags(NqOBJ *o, NqINT tag, const std::string &flags)
    {
        // An empty string sends no attribute at all, which differs from sending zeros: the set
        // keeps the flags it was created with.
        if (flags.empty()) return;
        // Sixteen bytes cover the longest array needed, the twelve edge slots, so the set can read
        // a flag for each element even when the string is short: "101" marks elements 0 and 2 and
        // leaves the rest 0. A string may have at most 16 characters.
        std::vector<NqUBYTE> bytes(16, 0);
        for (size_t i = 0; i < flags.size(); i++) bytes[i] = flags[i] == '1';
        NqSetAttrs(o, tag, bytes.data(), NqTAG_END);
    }

    // A cycle shows its disabled mark by its member.
    static bool disabled(NqOBJ *w)
    {
        // For a widget that is no cycle there is no member, and the mark is read from the widget
        // itself.
        NqOBJ *member = NqHostMxSuperMember(w);
        return layer_int_of(member ? member : w, NqGA_Disabled) != 0;
    }

    // The events the recorder got while `act` ran.
    Events recorded_by(const std::function<void()> &act)
    {
        // The recorder's log keeps growing through a test, so the events of one action are those
        // after the count taken here. With 5 events before and 8 after, the last 3 are returned.
        const int before = NqMacroRecorderCount(recorder);
        act();
        const Events all = recorded();
        return Events(all.begin() + before, all.end());
    }

    // Drags the button of `method`: the macro's name ("" without a macro) and the macro events
    // the drag added.
    struct Dragged {
        std::string name, label;
        Events events;
    };
    Dragged drag(NqOBJ *bar, int method)
    {
        Dragged out;
        const Events added = recorded_by([&] {
            NqOBJ *macro = (NqOBJ *)NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(method));
            // Without a macro the lambda ends early and the name stays empty, which the tests read
            // as "nothing was dragged".
            if (!macro) return;
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            out.name = name ? name : "";
            out.label = label ? label : "";
            // The name and label belong to the macro, so they are copied above before it is
            // deleted here.
            NqObjectDelete(macro);
        });
        // Keeps only the events that fill a macro. A drag that finds an existing macro adds none,
        // so an empty list with a name set means the macro was reused.
        for (const auto &e : added)
            if (e.first == NqMCM_ADDMACEVENT) out.events.push_back(e);
        return out;
    }

    // The tools of object class `objclid` in the base's table.
    std::vector<NotedTool> tools_of(NqCLID objclid)
    {
        // The class is made on the first call only; the registration test calls this twice, and
        // the second call must find the class already there.
        if (!NqClassFind(CLID_UVTOOLNOTE)) NqClassCreate(NqCLID_ROOT, CLID_UVTOOLNOTE, toolnote_dispatch, 0, NqTAG_END);
        NqOBJ *note = (NqOBJ *)NqObjectCreate(CLID_UVTOOLNOTE, NqTAG_END);
        noted().clear();
        // The enumeration calls the noting method on this object once for each tool it tells of,
        // so the object must live until the class message returns.
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_ENUMOBJECTSANDTOOLS, NULL, NULL, NqRA_TargetObject, note,
                        NqRA_TargetMethod, NqIntToWord(UVTOOLNOTE_M_TOOL), NqTAG_END);
        NqObjectDelete(note);
        std::vector<NotedTool> out;
        for (const NotedTool &t : noted())
            if (t.objclid == objclid) out.push_back(t);
        return out;
    }

    static const NqNewMenu *first_item(NqOBJ *button)
    {
        // Both pointers start as null, so a button without a popup menu, or a menu without items,
        // gives null instead of an unset pointer.
        NqOBJ *menu = nullptr;
        const NqNewMenu *items = nullptr;
        NqGetAttrs(button, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
        if (menu) NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
        return items;
    }
};

// A drag of an operation on the primitive layer fills its macro with three events, the operation's
// name in the middle. An operation on the current layer needs just the one event that on_layer
// gives.
Events on_prims(const char *emth)
{
    return {{NqMCM_ADDMACEVENT, "#75018"}, {NqMCM_ADDMACEVENT, emth}, {NqMCM_ADDMACEVENT, "#75020"}};
}
Events on_layer(const char *emth) { return {{NqMCM_ADDMACEVENT, emth}}; }
// Split Edge and Join Faces do not run on a press: the press records the start of an interactor
// instead, while a drag still puts the operation's own name into the macro.
const Events interactor = {{NqMCM_EXECSNDMSG, "#" + std::to_string(NqLAYM_NEWINTERACTOR)}};

TEST_F(UVSetBar, TheSelectionWindowShowsTheBarWithItsWidgetsInPackingOrder)
{
    // The window picks its bars by what is selected, so a set has to be selected before shown_bar
    // is called.
    add_uvset(NqSUBDIVRES_POINT);
    NqOBJ *bar = shown_bar();
    ASSERT_NE(bar, nullptr);
    const std::vector<NqOBJ *> slaves = packer_slaves(bar_data(bar)->packer);
    // Must be fatal, since the lines below index the list by slot without looking at its length.
    ASSERT_EQ(slaves.size(), (size_t)SLOTS);
    EXPECT_EQ(((NqOBJECT *)slaves[EDIT_CYCLE + 1])->nqclass, NqClassFind(NqCLID_SEPARATORGADGET));
    struct Case {
        int slot;
        const char *label; // NULL: a cycle, which shows its entries
        int method;        // its drag data, 0: no drag source
    } cases[] = {{EDIT_CYCLE, nullptr, 0},
                 {ADD, "Add", NqSDSUVSETTGM_ADD},
                 {DESTROY, "Destroy F", NqSDSUVSETTGM_DESTROYFACE},
                 {FLIP, "Flip", NqSDSUVSETTGM_FLIP},
                 {CONNECT, "Connect", NqSDSUVSETTGM_CONNECT},
                 {TO_FACE_MATERIAL, "To Face Material", NqSDSUVSETTGM_TOFACEMATERIAL},
                 {ROUNDING, nullptr, 0}};
    for (const Case &c : cases) {
        if (c.label) {
            EXPECT_EQ(text_of(slaves[c.slot]), c.label) << c.slot;
        }
        void *data = nullptr;
        NqGetAttrs(slaves[c.slot], NqWGA_DragSourceData, &data, NqTAG_END);
        EXPECT_EQ(NqWordToInt(data), c.method) << c.slot;
    }
    // Starts at -1, which is neither on nor off, so the check for 0 also proves that the bar
    // answered the attribute.
    NqINT show_edit = -1;
    NqGetAttrs(bar, NqPTGA_ShowEdit, &show_edit, NqTAG_END);
    EXPECT_EQ(show_edit, 0);
}

// A copy of the bar packs none of the original's widgets, and its SET reaches none of them.
TEST_F(UVSetBar, ACopyHoldsNoneOfTheOriginalsWidgets)
{
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    NqOBJ *add = widget(bar, ADD);
    ASSERT_NE(add, nullptr);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(bar, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(bar_data(copy)->packer, bar_data(bar)->packer);
    EXPECT_EQ(bar_data(copy)->sepcount, 0);
    // Disabling the copy would reach the original's Add button if the copy still held the
    // original's widget pointers.
    NqSetAttrs(copy, NqGA_Disabled, W(1), NqTAG_END);
    EXPECT_EQ(layer_int_of(add, NqGA_Disabled), 0);
    // The copy goes first, and the original is then updated and deleted: had the copy owned any of
    // the original's widgets, the update would work on deleted ones.
    NqObjectDelete(copy);
    EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
    NqObjectDelete(bar);
}

TEST_F(UVSetBar, TheRoundingCycleIsAnchoredByTheBarsOrientationWithoutPackFlags)
{
    // The anchor depends on the orientation: a horizontal bar holds the cycle to NqPAAF_W, a
    // vertical one uses NqPAAF_ALIGN. Only the attributes of the bar's own orientation are
    // checked.
    struct Case {
        NqINT orientation;
        int anchor;
    } cases[] = {{NqPAOF_HORIZONTAL, NqPAAF_W}, {NqPAOF_VERTICAL, NqPAAF_ALIGN}};
    for (const Case &c : cases) {
        NqOBJ *bar = new_bar(c.orientation);
        ASSERT_NE(bar, nullptr);
        NqPACKERSLAVE *slave = packer_slave(bar_data(bar)->packer, widget(bar, ROUNDING));
        ASSERT_NE(slave, nullptr);
        EXPECT_EQ(slave->attrs[c.orientation].anchor, c.anchor) << c.orientation;
        EXPECT_EQ(slave->attrs[c.orientation].flags, 0);
        NqObjectDelete(bar);
    }
}

// Each button's press and drag, and each menu item, records the row of its table.
TEST_F(UVSetBar, ButtonsAndDragsRecordTheRowsOfTheirTable)
{
    add_uvset(NqSUBDIVRES_POINT);
    NqOBJ *bar = shown_bar();
    ASSERT_NE(bar, nullptr);
    // For each row, click holds the events a press starts with, macro the name the dragged macro
    // gets, and dragged the events that fill it. The names must differ between rows, because
    // macros are reused by name and a repeated one would bring no events.
    struct Case {
        int slot, method;
        Events click;
        const char *macro;
        Events dragged;
    } cases[] = {
        {ADD, NqSDSUVSETTGM_ADD, three("NqSubdivAddFace"), "SDS Add Face", on_prims("NqSubdivAddFace")},
        // Nothing is selected in the set: the refresh picks the orphan vertices and the regions.
        {DELETE, NqSDSUVSETTGM_DELETE, three("NqSubdivDeleteOrphanVertices"), "SDS Delete Orphan Vertices",
         on_prims("NqSubdivDeleteOrphanVertices")},
        {DESTROY, NqSDSUVSETTGM_DESTROYFACE, three("NqSubdivDestroyFaceAndVertices"), "SDS Destroy Face",
         on_prims("NqSubdivDestroyFaceAndVertices")},
        {MERGE, NqSDSUVSETTGM_MERGE, three("NqSubdivMergeFaces"), "SDS Merge Faces", on_prims("NqSubdivMergeFaces")},
        {SPLIT_EDGE, NqSDSUVSETTGM_SPLITEDGE, interactor, "SDS Split Edge", on_layer("NqSubdivSplitEdge")},
        {SEPARATE_FACES, NqSDSUVSETTGM_SEPARATEFACES, three("NqSubdivSeparateFaces"), "SDS Separate Faces",
         on_prims("NqSubdivSeparateFaces")},
        {MERGE_OBJECTS, NqSDSUVSETTGM_MERGEOBJECTS, three("NqSubdivMergeObjectsAll"), "SDS Merge Objects",
         on_prims("NqSubdivMergeObjectsAll")},
        {HIDE_SHOW, NqSDSUVSETTGM_HIDESHOW, three("NqSubdivHideSelectedFaces"), "SDS Hide Faces",
         on_prims("NqSubdivHideSelectedFaces")},
        {FLIP, NqSDSUVSETTGM_FLIP, three("NqSubdivFlipRegions"), "SDS Flip Regions", on_prims("NqSubdivFlipRegions")},
        {JOIN_FACES, NqSDSUVSETTGM_JOINFACES, interactor, "SDS JoinFaces", on_layer("NqSubdivJoinFaces")},
        {UNWRAP_UV, NqSDSUVSETTGM_UNWRAPUV, three("NqSDSUVSetUnwrapUV"), "SDSUVSet UnwrapUV",
         on_prims("NqSDSUVSetUnwrapUV")},
        {DEFAULT_UV, NqSDSUVSETTGM_DEFAULTUV, three("NqSubdivDefaultUV"), "SDS Default UV",
         on_prims("NqSubdivDefaultUV")},
        {CONNECT, NqSDSUVSETTGM_CONNECT, three("NqSDSUVSetConnect"), "SDS Connect", on_prims("NqSDSUVSetConnect")},
        {FROM_VIEW,
         NqSDSUVSETTGM_UVFROMVIEW,
         {{NqMCM_EXECSNDMSG, "NqSDSUVSetUVFromView"}},
         "SDSUVSet UV From View",
         on_layer("NqSDSUVSetUVFromView")},
        {TO_FACE_MATERIAL, NqSDSUVSETTGM_TOFACEMATERIAL, three("NqSDSUVSetToFaceMaterial"), "SDS To Face Material",
         on_prims("NqSDSUVSetToFaceMaterial")},
    };
    for (const Case &c : cases) {
        NqOBJ *button = widget(bar, c.slot);
        const Events clicked = recorded_by([&] { NqHostClickGadget(button, 0); });
        // A press may record more than its own operation, so only the leading events are compared.
        // The size check has to be fatal, or the range in the next line could run past the end.
        ASSERT_GE(clicked.size(), c.click.size()) << c.slot;
        EXPECT_EQ(Events(clicked.begin(), clicked.begin() + c.click.size()), c.click) << c.slot;
        const Dragged d = drag(bar, c.method);
        EXPECT_EQ(d.name, c.macro) << c.slot;
        EXPECT_EQ(d.events, c.dragged) << c.slot;
        // A second drag reuses the macro of that name.
        EXPECT_TRUE(drag(bar, c.method).events.empty()) << c.slot;
    }
    // A menu item runs its operation directly; a cycle entry records the entry chosen.
    NqOBJ *merge_menu = nullptr;
    NqGetAttrs(widget(bar, MERGE), NqOGA_LeftPopupMenu, &merge_menu, NqTAG_END);
    ASSERT_NE(merge_menu, nullptr);
    EXPECT_EQ(recorded_by([&] { NqSendMsgA3(merge_menu, NqMENUM_PICK, NULL, NULL, W(2)); }),
              three("NqSubdivMergeVertices"));
    EXPECT_EQ(recorded_by([&] {
                  NqSendMsgA3(widget(bar, EDIT_CYCLE), NqMXSPM_MEMBERCHANGED, W(NqOGM_GADGETUP), nullptr, W(2));
              }),
              three("NqSubdivResolutionChange"));
    // What is no draggable button makes no macro.
    for (int method : {0, NqSDSUVSETTGM_RESOLUTIONCHANGE, NqSDSUVSETTGM_SHARPNESS, NqSDSUVSETTGM_ADDFACE})
        EXPECT_TRUE(drag(bar, method).name.empty()) << method;
}

// The UV set's own From View and Unwrap UV do not reuse the macros the surface bar recorded for
// its own operations of the same labels.
TEST_F(UVSetBar, TheUVSetsOwnMacrosAreNotTheSurfaceBarsMacros)
{
    // Both bars live at once and the surface bar is dragged first, so its macro already exists
    // when the UV-set bar looks for one. A shared name would show up as equal names and an empty
    // event list.
    NqOBJ *sds_bar = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISIONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                             NqPTGA_Layer, curlayer, NqTAG_END);
    NqOBJ *bar = new_bar();
    ASSERT_NE(sds_bar, nullptr);
    ASSERT_NE(bar, nullptr);
    struct Case {
        int sds_method, uv_method;
        Events uv_events;
    } cases[] = {{NqSUBDIVTGM_UVFROMVIEW, NqSDSUVSETTGM_UVFROMVIEW, on_layer("NqSDSUVSetUVFromView")},
                 {NqSUBDIVTGM_UNWRAPUV, NqSDSUVSETTGM_UNWRAPUV, on_prims("NqSDSUVSetUnwrapUV")}};
    for (const Case &c : cases) {
        const Dragged surface = drag(sds_bar, c.sds_method);
        // An empty name would make the comparison below pass without proving anything, so the
        // surface macro must exist.
        ASSERT_FALSE(surface.name.empty());
        const Dragged uv = drag(bar, c.uv_method);
        EXPECT_NE(uv.name, surface.name);
        EXPECT_EQ(uv.events, c.uv_events);
    }
    NqObjectDelete(bar);
    NqObjectDelete(sds_bar);
}

// Translations longer than the names' 80 characters make no macro rather than one under a cut name.
class UVSetBarTranslated : public UVSetBar {
  protected:
    std::string catalogue() const override
    {
        // The lengths sit on both sides of the limit of 80. With the four characters of "SDS " in
        // front, 77 letters give 81, one too many, and 76 give exactly 80. The 90 letters replace
        // the leading part of the Unwrap UV name and are too long by themselves.
        return "[s3sdsuvset]\nMacroNameConnect=" + std::string(77, 'c') +
               "\nMacroNameToFaceMaterial=" + std::string(76, 't') + "\nMacroNameSDSUVSet=" + std::string(90, 'u') +
               "\n";
    }
};

TEST_F(UVSetBarTranslated, ANameThatDoesNotFitMakesNoMacro)
{
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    struct Case {
        int method;
        bool made;
    } cases[] = {{NqSDSUVSETTGM_CONNECT, false}, {NqSDSUVSETTGM_UNWRAPUV, false}, {NqSDSUVSETTGM_TOFACEMATERIAL, true}};
    for (const Case &c : cases) {
        const Dragged d = drag(bar, c.method);
        EXPECT_EQ(!d.name.empty(), c.made) << c.method;
        // Three is the count on_prims gives for an operation on the primitive layer; a refused
        // name must leave nothing half recorded either.
        EXPECT_EQ(d.events.size(), c.made ? 3u : 0u) << c.method;
        if (c.made) {
            EXPECT_EQ(d.name.size(), 80u);
        }
    }
    NqObjectDelete(bar);
}

// The refresh enables each widget by its query (and the edit-mode ones only in edit mode).
TEST_F(UVSetBar, TheBarRefreshesFromTheQueries)
{
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    // These are the slots from Add to the rounding cycle. The edit cycle is left out because it is
    // checked by its shown entry and its conflict mark instead.
    const std::vector<int> all = {
        ADD,  DELETE,     DESTROY,   MERGE,      SPLIT_EDGE, SEPARATE_FACES, MERGE_OBJECTS,    HIDE_SHOW,
        FLIP, JOIN_FACES, UNWRAP_UV, DEFAULT_UV, CONNECT,    FROM_VIEW,      TO_FACE_MATERIAL, ROUNDING};
    // The arguments of one add_uvset call. No row selects edges, so that argument is passed as an
    // empty string.
    struct Selected {
        NqINT resolution;
        const char *vertices, *faces;
        bool edit;
        int facecount;
    };
    // Widgets missing from enabled are expected to be disabled, so a row states the whole bar. The
    // edit cycle shows 0 for points, 2 for faces and 3 when nothing is selected or the set is not
    // in edit mode; sets that disagree show 2 with the conflict mark.
    struct Case {
        const char *what;
        std::vector<Selected> selection;
        std::vector<int> enabled;
        int edit_shows;
        bool edit_conflict;
    } cases[] = {
        {"nothing selected", {}, {}, 3, false},
        {"points in edit mode",
         {{NqSUBDIVRES_POINT, "111", "", true, 3}},
         {ADD, DELETE, MERGE, SPLIT_EDGE, HIDE_SHOW, FLIP, JOIN_FACES, UNWRAP_UV, DEFAULT_UV, CONNECT, FROM_VIEW,
          TO_FACE_MATERIAL, ROUNDING},
         0,
         false},
        {"a face in edit mode",
         {{NqSUBDIVRES_FACE, "", "010", true, 3}},
         {DELETE, DESTROY, SEPARATE_FACES, MERGE, HIDE_SHOW, FLIP, JOIN_FACES, UNWRAP_UV, DEFAULT_UV, CONNECT,
          FROM_VIEW, TO_FACE_MATERIAL},
         2,
         false},
        {"one face, not in edit mode",
         {{NqSUBDIVRES_FACE, "", "1", false, 1}},
         {UNWRAP_UV, DEFAULT_UV, FROM_VIEW, TO_FACE_MATERIAL},
         3,
         false},
        {"two sets in different resolutions",
         {{NqSUBDIVRES_FACE, "", "010", true, 3}, {NqSUBDIVRES_EDGE, "", "", true, 3}},
         {DELETE, MERGE_OBJECTS, FLIP, JOIN_FACES, UNWRAP_UV, DEFAULT_UV, CONNECT, FROM_VIEW, TO_FACE_MATERIAL},
         2,
         true},
    };
    for (const Case &c : cases) {
        // The sets of earlier rows stay in the layer and are only deselected, so the rows also
        // show that the queries go by the selection and not by what the layer holds.
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (const Selected &s : c.selection) add_uvset(s.resolution, s.vertices, "", s.faces, s.edit, s.facecount);
        // The update is sent by hand, since this bar was made directly and not by the selection
        // window.
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        for (int slot : all) {
            const bool on = std::find(c.enabled.begin(), c.enabled.end(), slot) != c.enabled.end();
            EXPECT_EQ(disabled(widget(bar, slot)), !on) << c.what << ": slot " << slot;
        }
        EXPECT_EQ(layer_int_of(widget(bar, EDIT_CYCLE), NqMXGA_Active), c.edit_shows) << c.what;
        EXPECT_EQ(layer_int_of(widget(bar, EDIT_CYCLE), NqGA_Conflict), c.edit_conflict) << c.what;
        // With no set there is no rounding value to display, so the cycle has to show a conflict
        // rather than some entry.
        if (c.selection.empty()) {
            EXPECT_EQ(layer_int_of(widget(bar, ROUNDING), NqGA_Conflict), 1) << "no rounding to show";
        }
    }
    // Changes of the UV set's own edits call for the refresh; the surface-only ones are the base's.
    EXPECT_NE(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(NqSDSUVSETM_CONNECT)), nullptr);
    EXPECT_NE(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(NqSUBDIVM_UNWRAPUV)), nullptr);
    // NqSUBDIVA_Points is an attribute and not a method, so its answer serves as the yardstick:
    // subdividing must be treated no differently by this bar.
    EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(NqSUBDIVM_SUBDIVIDE)),
              NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(NqSUBDIVA_Points)));
    NqObjectDelete(bar);
}

// In face resolution with two corners of the pentagon selected only an edge can be added: the
// Add button runs and drags Add Edge, tells so, and ghosts the other two items of its menu.
TEST_F(UVSetBar, AGroupRunsAndDragsTheOneOperationItsQueriesAllow)
{
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    // "101" selects corners 0 and 2 of the pentagon. They belong to the same face but are not
    // neighbours, as corner 1 lies between them, so a new edge can join them.
    add_uvset(NqSUBDIVRES_FACE, "101");
    // The refresh has to come before the tooltip, the menu flags and the press are looked at,
    // because it settles which operation the group stands for.
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    NqOBJ *add = widget(bar, ADD);
    EXPECT_FALSE(disabled(add));
    EXPECT_EQ(text_of(add, NqGA_ToolTip), "Add edge between two selected points of a face");
    NqOBJ *menu = nullptr;
    const NqNewMenu *items = nullptr;
    NqGetAttrs(add, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    ASSERT_NE(menu, nullptr);
    NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
    ASSERT_NE(items, nullptr);
    struct Case {
        NqINT id;
        bool ghosted;
    } cases[] = {{NqSDSUVSETTGM_ADDFACE, true}, {NqSDSUVSETTGM_CONNECTEDGES, true}, {NqSDSUVSETTGM_ADDEDGE, false}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(items[i].id, cases[i].id);
        EXPECT_EQ((items[i].flags & NqMENUF_GHOSTED) != 0, cases[i].ghosted) << cases[i].id;
    }
    const Events clicked = recorded_by([&] { NqHostClickGadget(add, 0); });
    ASSERT_GE(clicked.size(), 3u);
    EXPECT_EQ(Events(clicked.begin(), clicked.begin() + 3), three("NqSubdivAddEdge"));
    // The drag names the group's method, not Add Edge itself, and still gets the edge macro. With
    // points as the resolution and nothing selected, the same drag gives "SDS Add Face" in the
    // table test.
    EXPECT_EQ(drag(bar, NqSDSUVSETTGM_ADD).name, "SDS Add Edge");
    NqObjectDelete(bar);
}

TEST_F(UVSetBar, TheToolsOfUVSetsFollowTheRegistrationTable)
{
    const std::vector<NotedTool> tools = tools_of(NqCLID_SDSUVSET);
    // Fatal, because the loop below uses the tool's index in the table of four rows.
    ASSERT_EQ(tools.size(), 4u);
    // The queries are sent to the class and not to a bar, so the tools can be enabled or disabled
    // while no bar exists.
    NqOBJ *own = (NqOBJ *)NqClassFind(NqCLID_SDSUVSETTOOLGADGET);
    struct Case {
        const char *label, *extmethod;
        int target, querymethod, queryid;
    } cases[] = {
        {"Unwrap UV", "NqSDSUVSetUnwrapUV", NqPTGT_PRIMLAYER, NqSDSUVSETTGCM_QUERYUNWRAPUV,
         NqSDSUVSETTGCA_QueryUnwrapUVId},
        {"Connect by parent topology", "NqSDSUVSetConnect", NqPTGT_PRIMLAYER, NqSDSUVSETTGCM_QUERYCONNECT,
         NqSDSUVSETTGCA_QueryConnectId},
        {"UV From View", "NqSDSUVSetUVFromView", NqPTGT_CURRENTLAYER, NqSDSUVSETTGCM_QUERYUVFROMVIEW,
         NqSDSUVSETTGCA_QueryUVFromViewId},
        {"To Face Material", "NqSDSUVSetToFaceMaterial", NqPTGT_PRIMLAYER, NqSDSUVSETTGCM_QUERYTOFACEMATERIAL,
         NqSDSUVSETTGCA_QueryToFaceMaterialId},
    };
    for (size_t i = 0; i < tools.size(); i++) {
        EXPECT_EQ(tools[i].label, cases[i].label) << i;
        EXPECT_EQ(tools[i].extmethod, cases[i].extmethod) << i;
        EXPECT_EQ(tools[i].target, cases[i].target) << i;
        EXPECT_EQ(tools[i].queryobj, own) << i;
        EXPECT_EQ(tools[i].querymethod, cases[i].querymethod) << i;
        EXPECT_EQ(tools[i].queryid, cases[i].queryid) << i;
    }
    // A second registration installs nothing twice.
    EXPECT_TRUE(NqRegisterSDSUVSetToolGadgetClass(app));
    EXPECT_EQ(tools_of(NqCLID_SDSUVSET).size(), 4u);
}

TEST_F(UVSetBar, TheSharedMenuIconsAreReleasedAndMadeAgain)
{
    NqOBJ *cls = (NqOBJ *)NqClassFind(NqCLID_SDSUVSETTOOLGADGET);
    const int icons_before = instances(NqCLID_ICON);
    // Only the count left after the deletion matters here: icons that go away with the bar are not
    // part of one_bar.
    NqObjectDelete(new_bar());
    const int one_bar = instances(NqCLID_ICON) - icons_before;
    // The second round releases a cache that is already empty; the count must stay the same, so
    // nothing is freed twice.
    for (int time = 0; time < 2; time++) {
        NqSendMsgA3(cls, NqRCM_FREECACHE, NULL, NULL, NULL);
        EXPECT_EQ(instances(NqCLID_ICON), icons_before + one_bar - 12) << time;
    }
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    // The new bar brings as many icons as the first one left. Were one_bar 12, the counts above
    // icons_before would run 12 after the first bar, 0 after each release and 12 again here.
    EXPECT_EQ(instances(NqCLID_ICON), icons_before + 2 * one_bar - 12) << "the menu icons are made again";
    struct Case {
        int slot;
        bool icon;
    } cases[] = {{ADD, true}, {DESTROY, true}, {DELETE, false}, {FLIP, false}};
    for (const Case &c : cases) {
        const NqNewMenu *item = first_item(widget(bar, c.slot));
        ASSERT_NE(item, nullptr) << c.slot;
        EXPECT_EQ(item->icon != nullptr, c.icon) << c.slot;
        // A menu item carries the same number as its method and as its id, so finding an item by
        // id also tells which method a pick sends.
        EXPECT_EQ(item->mth, item->id);
    }
    NqObjectDelete(bar);
}

TEST_F(UVSetBar, ACreationThatFailsPartWayLeavesNothing)
{
    NqObjectDelete(new_bar()); // the shared menu icons are made once and stay
    // The kinds of objects a bar is built from. Their counts are taken after the warm-up bar, so
    // the icons it left are in the starting figure and do not look like leaks.
    const std::vector<NqCLID> classes = {NqCLID_BUTTON,          NqCLID_ICON,  NqCLID_MENU, NqCLID_MXSUPERGADGET,
                                         NqCLID_SEPARATORGADGET, NqCLID_PACKER};
    // Each row refuses one class after the given number of creations, so the building stops at
    // different depths: early, midway and late among the buttons, and at the first and second
    // cycle.
    struct Case {
        NqCLID refused;
        int allowed;
    } cases[] = {{NqCLID_BUTTON, 2},
                 {NqCLID_BUTTON, 9},
                 {NqCLID_BUTTON, 16},
                 {NqCLID_MXSUPERGADGET, 0},
                 {NqCLID_MXSUPERGADGET, 1}};
    const std::vector<int> before = live_counts(classes);
    for (const Case &c : cases) {
        {
            // Lives in its own block so that the refusal is lifted before the objects are counted
            // and before the next row sets up another.
            RefusedClass refusal(c.refused, c.allowed);
            EXPECT_EQ(new_bar(), nullptr) << c.refused << " " << c.allowed;
        }
        // Checked after each row, so a leak is reported with the row that caused it and not only
        // at the end.
        EXPECT_EQ(live_counts(classes), before) << c.refused << " " << c.allowed;
        EXPECT_EQ(instances(NqCLID_SDSUVSETTOOLGADGET), 0);
    }
    // With no refusal in force a bar can be made again, which shows that the failed attempts did
    // not leave the class in a broken state.
    NqOBJ *bar = new_bar();
    EXPECT_NE(bar, nullptr);
    NqObjectDelete(bar);
}

} // namespace
