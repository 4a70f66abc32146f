// The subdivision-surface tool bar: its widgets, the tools it installs for subdivision surfaces,
// its class attribute, the shared menu icons and a creation that fails, driven through the host's
// selection gadget.
#include "sdsgad/s3subdiv.h"

#include <functional>
#include <string>
#include <vector>

#include "nqgad/nqmxsuper.h"
#include "nqwin/nqwinstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "s3subdivdata.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// A class whose objects note every tool the base's enumeration tells them of.
constexpr NqCLID CLID_TOOLNOTE = 3290;
// The id is the class id times 1000 plus 1, which keeps it in the number range of the note class.
constexpr int TOOLNOTE_M_TOOL = 3290001;

// One row as the enumeration reports it. The label and the method name are copied into strings, so
// a row stays readable after the call that delivered it has returned.
struct NotedTool {
    NqCLID objclid;
    std::string label, extmethod;
    // Stays -1 when the tool came without a target tag, so a missing target can be told from a
    // target of 0.
    int target;
    NqOBJ *queryobj;
    int querymethod, queryid;
};

// The dispatcher has no other way to hand its rows to the fixture, so both share this one list. It
// lives as long as the process, and tools_of() empties it before each enumeration.
std::vector<NotedTool> &noted()
{
    static std::vector<NotedTool> tools;
    return tools;
}

// Handles the one noting method and passes everything else to the superclass, creation and
// deletion included; without that the note object could be neither made nor freed.
void *toolnote_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != TOOLNOTE_M_TOOL) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The message carries the object class id in p1, the label in p2 and a tag list in p3. The
    // label may be NULL and is then noted as an empty string.
    NotedTool t = {(NqCLID)NqWordToInt(p1), p2 ? (const char *)p2 : "", "", -1, nullptr, 0, 0};
    NqTAG *tags = (NqTAG *)p3, *found;
    // The value is tested as well as the tag, since building a std::string from a null pointer is
    // undefined. The number and pointer tags below need no such test.
    if ((found = NqTagFind(NqPTGA_ExtensionMethod, tags)) && found->value) t.extmethod = (const char *)found->value;
    if ((found = NqTagFind(NqPTGA_ExtensionTarget, tags))) t.target = NqWordToInt(found->value);
    if ((found = NqTagFind(NqPTGA_QueryObject, tags))) t.queryobj = (NqOBJ *)found->value;
    if ((found = NqTagFind(NqPTGA_QueryMethod, tags))) t.querymethod = NqWordToInt(found->value);
    if ((found = NqTagFind(NqPTGA_QueryId, tags))) t.queryid = NqWordToInt(found->value);
    noted().push_back(t);
    return NqIntToWord(1);
}

// The function of extension method `name` of class `clid`, NULL without one.
NqEXTENSIONMETHODFUNC extension_method(NqCLID clid, const std::string &name)
{
    NqCLASS *cl = NqClassFind(clid);
    // The walk ends at a node whose next is NULL, so that closing node is never read as an
    // extension method. An unknown class starts with a null node and falls through to the NULL
    // result.
    for (NqNODE *n = cl ? cl->extensionmethods.head : nullptr; n && n->next; n = n->next)
        if (name == ((NqEXTENSIONMETHOD *)n)->name) return ((NqEXTENSIONMETHOD *)n)->func;
    return nullptr;
}

// Each test starts with the tool-bar class registered but without a bar; the tests make their bars
// with new_bar() and delete them themselves.
class SdsBar : public SelGadTest {
  protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the registration takes app and new_bar()
        // takes the window and the layers.
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterSubDivisionToolGadgetClass(app));
    }

    // Gives a bar on the window, primitive layer and current layer of the fixture, or NULL when
    // the creation fails. The caller deletes it, but its widgets stay behind with the window.
    NqOBJ *new_bar(NqINT orientation = NqPAOF_HORIZONTAL)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISIONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                       NqPTGA_Layer, curlayer, NqWGA_Orientation, NqIntToWord(orientation), NqTAG_END);
    }

    // Reads the part of the object that belongs to the subdivision class. The base tool bar's part
    // of the same object, with the packer, comes from bar_data() instead.
    static NqSUBDIVTOOLDATA *sds_data(NqOBJ *bar)
    {
        return s3subdiv::data_of(NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET), bar);
    }

    // The tools of object class `objclid` in the base's table.
    std::vector<NotedTool> tools_of(NqCLID objclid)
    {
        // The class is made on the first call and found again by later ones, so it is never
        // created twice under the same id.
        if (!NqClassFind(CLID_TOOLNOTE)) NqClassCreate(NqCLID_ROOT, CLID_TOOLNOTE, toolnote_dispatch, 0, NqTAG_END);
        NqOBJ *note = (NqOBJ *)NqObjectCreate(CLID_TOOLNOTE, NqTAG_END);
        // Emptied right before the enumeration, so that rows of an earlier call are not counted
        // again.
        noted().clear();
        // The base class answers by sending TOOLNOTE_M_TOOL to the note object once for each tool.
        // The rows are complete when the call returns, which is why the note object can be deleted
        // at once.
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_ENUMOBJECTSANDTOOLS, NULL, NULL, NqRA_TargetObject, note,
                        NqRA_TargetMethod, NqIntToWord(TOOLNOTE_M_TOOL), NqTAG_END);
        NqObjectDelete(note);
        std::vector<NotedTool> out;
        // The enumeration covers the tools of other object classes too. The filter keeps the order
        // of arrival, which the tests that index into the result depend on.
        for (const NotedTool &t : noted())
            if (t.objclid == objclid) out.push_back(t);
        return out;
    }

    // The first item of the pop-up menu of `button`, NULL without one.
    static const NqNewMenu *first_item(NqOBJ *button)
    {
        // Both pointers start out null, so a button without a menu skips the second query and
        // gives NULL.
        NqOBJ *menu = nullptr;
        const NqNewMenu *items = nullptr;
        NqGetAttrs(button, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
        if (menu) NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
        return items;
    }
};

// Compares the packer's slaves one by one with the expected row of 43 widgets: three from the base
// bar, then 32 buttons, two cycles and six separators of the subdivision bar.
TEST_F(SdsBar, AFreshBarHoldsItsWidgetsInPackingOrder)
{
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    NqSUBDIVTOOLDATA *d = sds_data(bar);
    NqPRIMTOOLDATA *base = bar_data(bar);
    // A fatal check, because the list below reads sep[0] to sep[5] and would pick up unset entries
    // with a smaller count.
    ASSERT_EQ(d->sepcount, 6);
    NqOBJ *const *sep = d->gad_separators;
    const std::vector<NqOBJ *> expected = {base->gad_rtinvisible,
                                           base->gad_wfinvisible,
                                           base->gad_separators[0],
                                           d->gad_resolution,
                                           sep[0],
                                           d->gad_subdivideface,
                                           d->gad_extrude,
                                           d->gad_bevel,
                                           sep[1],
                                           d->gad_add,
                                           d->gad_delete,
                                           d->gad_destroyface,
                                           d->gad_merge,
                                           d->gad_subdivide,
                                           d->gad_splitedge,
                                           d->gad_separatefaces,
                                           d->gad_mergeobjects,
                                           d->gad_hide_show,
                                           sep[2],
                                           d->gad_duplicate,
                                           d->gad_duplicateandmirror,
                                           sep[3],
                                           d->gad_flipface,
                                           d->gad_divideface,
                                           d->gad_tunnel,
                                           d->gad_facetool,
                                           d->gad_smoothen_flatten,
                                           d->gad_trianglestoquads,
                                           d->gad_invert,
                                           d->gad_joinfaces,
                                           d->gad_fillholes,
                                           d->gad_unwrapgeometry,
                                           sep[4],
                                           d->gad_uvfromview,
                                           d->gad_unwrapuv,
                                           d->gad_defaultuv,
                                           d->gad_uvset,
                                           sep[5],
                                           d->gad_weld,
                                           d->gad_flatten,
                                           d->gad_symmetry,
                                           d->gad_sharpness,
                                           d->gad_crease};
    // Checked apart from the list comparison, so that a widget that was not made is reported as
    // such and not only as a difference in order.
    for (NqOBJ *w : expected) EXPECT_NE(w, nullptr);
    EXPECT_EQ(packer_slaves(base->packer), expected);
    // Two buttons come from the base bar, the invisibility switches at the head of the row, and 32
    // from the subdivision bar. The two cycles are counted by their own class on the next line.
    EXPECT_EQ(instances(NqCLID_BUTTON), 2 + 32);
    EXPECT_EQ(instances(NqCLID_MXSUPERGADGET), 2);

    // Each button drags its own method; the two cycles are no drag sources.
    struct Case {
        NqOBJ *widget;
        // 0 marks a widget that is no drag source; for it the loop expects a null source and null
        // data.
        int method;
    } cases[] = {{d->gad_add, NqSUBDIVTGM_ADD},
                 {d->gad_crease, NqSUBDIVTGM_CREASE},
                 {d->gad_uvfromview, NqSUBDIVTGM_UVFROMVIEW},
                 {d->gad_resolution, 0},
                 {d->gad_sharpness, 0}};
    for (const Case &c : cases) {
        // Fresh nulls in each round keep the answer of the previous widget from passing for this
        // one's.
        void *data = nullptr;
        NqOBJ *source = nullptr;
        NqGetAttrs(c.widget, NqWGA_DragSourceObj, &source, NqWGA_DragSourceData, &data, NqTAG_END);
        EXPECT_EQ(source, c.method ? bar : nullptr) << c.method;
        EXPECT_EQ(NqWordToInt(data), c.method);
    }
    EXPECT_EQ(text_of(d->gad_destroyface), "Destroy");
    EXPECT_EQ(text_of(d->gad_hide_show, NqGA_ToolTip), "Hide the selected faces or show all hidden faces");
    NqObjectDelete(bar);
}

// Makes one bar for each orientation and looks at how the packer holds the rounding cycle:
// anchored by NqPAAF_W in a horizontal bar and by NqPAAF_ALIGN in a vertical one.
TEST_F(SdsBar, TheRoundingCycleIsAnchoredByTheBarsOrientation)
{
    struct Case {
        NqINT orientation;
        int anchor;
    } cases[] = {{NqPAOF_HORIZONTAL, NqPAAF_W}, {NqPAOF_VERTICAL, NqPAAF_ALIGN}};
    for (const Case &c : cases) {
        NqOBJ *bar = new_bar(c.orientation);
        ASSERT_NE(bar, nullptr);
        NqPACKERSLAVE *slave = packer_slave(bar_data(bar)->packer, sds_data(bar)->gad_sharpness);
        ASSERT_NE(slave, nullptr);
        // The slave keeps one set of attributes per orientation, and the orientation value itself
        // is the index.
        EXPECT_EQ(slave->attrs[c.orientation].anchor, c.anchor) << c.orientation;
        EXPECT_EQ(slave->attrs[c.orientation].flags, 7);
        NqObjectDelete(bar);
    }
}

TEST_F(SdsBar, SetAndGetReachTheWidgetsTheyName)
{
    NqOBJ *bar = new_bar();
    NqSUBDIVTOOLDATA *d = sds_data(bar);
    // Messages from the creation are dropped here, so the search for "1465:" below sees only what
    // the following SET reports.
    errors().clear();
    // Both states go out in one call. The checks below show that Disabled reaches the buttons,
    // while Conflict reaches the resolution cycle but not the rounding cycle.
    NqSetAttrs(bar, NqGA_Disabled, W(1), NqGA_Conflict, W(1), NqTAG_END);
    EXPECT_EQ(layer_int_of(d->gad_add, NqGA_Disabled), 1);
    EXPECT_EQ(layer_int_of(d->gad_crease, NqGA_Disabled), 1);
    EXPECT_EQ(layer_int_of(d->gad_resolution, NqGA_Conflict), 1);
    EXPECT_EQ(layer_int_of(d->gad_sharpness, NqGA_Conflict), 0) << "the rounding cycle keeps its own state";
    EXPECT_FALSE(has_error("1465:")) << "separators have no disabled or conflict state";

    // Starts at -1, so that the expected 0 proves the query wrote an answer.
    NqINT show_edit = -1;
    NqGetAttrs(bar, NqPTGA_ShowEdit, &show_edit, NqTAG_END);
    EXPECT_EQ(show_edit, 0);

    // The same parent again changes nothing; a new one reaches every widget.
    NqOBJ *other = window(240, 40);
    NqSetAttrs(bar, NqWGA_Parent, win, NqTAG_END);
    EXPECT_EQ(d->window, win);
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    NqOBJ *parent = nullptr;
    // One widget of each kind stands for the rest: a button, a cycle and the last of the six
    // separators.
    for (NqOBJ *w : {d->gad_symmetry, d->gad_sharpness, d->gad_separators[5]}) {
        NqGetAttrs(w, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other);
    }
    // The bar goes first while its widgets still exist. They belong to the window, so deleting the
    // window afterwards takes them along.
    NqObjectDelete(bar);
    NqObjectDelete(other); // with the widgets it holds now
}

// A copy of the bar holds none of the original's widgets: a SET of the copy reaches none of them,
// and the copy goes without them.
TEST_F(SdsBar, ACopyHoldsNoneOfTheOriginalsWidgets)
{
    NqOBJ *bar = new_bar();
    NqSUBDIVTOOLDATA *d = sds_data(bar);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(bar, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqSUBDIVTOOLDATA *c = sds_data(copy);
    EXPECT_EQ(c->gad_add, nullptr);
    EXPECT_EQ(c->gad_resolution, nullptr);
    EXPECT_EQ(c->gad_sharpness, nullptr);
    EXPECT_EQ(c->sepcount, 0);
    // The copy needs a packer of its own; with a shared one, deleting the copy would take the
    // original's layout with it.
    EXPECT_NE(c->packer, d->packer);
    NqSetAttrs(copy, NqGA_Disabled, W(1), NqTAG_END);
    EXPECT_EQ(layer_int_of(d->gad_add, NqGA_Disabled), 0);
    // Nothing is compared here: the point is that a layout pass over a bar without widgets runs
    // through.
    NqSendMsgA3(copy, NqRM_UPDATE, NULL, NULL, NULL);
    NqObjectDelete(copy);
    // With the copy gone, the original must still lay itself out and pass a SET to its widgets,
    // which shows that the copy freed nothing of the original's.
    EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
    NqSetAttrs(bar, NqGA_Disabled, W(1), NqTAG_END);
    EXPECT_EQ(layer_int_of(d->gad_add, NqGA_Disabled), 1);
    NqObjectDelete(bar);
}

TEST_F(SdsBar, TheToolsOfSubdivisionSurfacesFollowTheRegistrationTable)
{
    const std::vector<NotedTool> tools = tools_of(NqCLID_SUBDIVISION);
    // Fatal, because the cases below index up to entry 49 and would read past the end of a shorter
    // list.
    ASSERT_EQ(tools.size(), 50u);
    // A class is itself an object here, and the queries go to the class rather than to a bar, so
    // tools can be asked about while no bar exists.
    NqOBJ *own = (NqOBJ *)NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET);
    for (const NotedTool &t : tools) EXPECT_EQ(t.queryobj, own) << t.extmethod;
    // Rows of each kind: prim layer and current layer, shared queries, the label of entry 63.
    struct Case {
        // Position in the order of registration, counted from 0. Inserting a tool in the table
        // shifts the index of every case behind it.
        size_t index;
        const char *label, *extmethod;
        int target, querymethod, queryid;
    } cases[] = {
        {0, "Add Face", "NqSubdivAddFace", NqPTGT_PRIMLAYER, NqSUBDIVTGCM_QUERYADDFACE, NqSUBDIVTGCA_QueryAddFaceId},
        {2, "Destroy Faces, keep vertices", "NqSubdivDestroyFaceKeepVertices", NqPTGT_PRIMLAYER,
         NqSUBDIVTGCM_QUERYDESTROYFACE, NqSUBDIVTGCA_QueryDestroyFaceId},
        {6, "Subdivide Faces", "NqSubdivSubdivideFace", NqPTGT_CURRENTLAYER, NqSUBDIVTGCM_QUERYSUBDIVIDEFACE,
         NqSUBDIVTGCA_QuerySubdivideFaceId},
        {27, "Triangulate Faces", "NqSubdivTriangulateFaces", NqPTGT_CURRENTLAYER, NqSUBDIVTGCM_QUERYDIVIDEFACE,
         NqSUBDIVTGCA_QueryDivideFaceId},
        {34, "Merge Triangles to Quadrangles", "NqSubdivTrianglesToQuads", NqPTGT_PRIMLAYER,
         NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, NqSUBDIVTGCA_QueryTrianglesToQuadsId},
        {40, "Define UV from View", "NqSDSUVFromView", NqPTGT_CURRENTLAYER, NqSUBDIVTGCM_QUERYUVFROMVIEW,
         NqSUBDIVTGCA_QueryUVFromViewId},
        {49, "Symmetry", "NqSubdivSymmetry", NqPTGT_PRIMLAYER, NqSUBDIVTGCM_QUERYSYMMETRY,
         NqSUBDIVTGCA_QuerySymmetryId},
    };
    for (const Case &c : cases) {
        const NotedTool &t = tools[c.index];
        EXPECT_EQ(t.label, c.label) << c.index;
        EXPECT_EQ(t.extmethod, c.extmethod) << c.index;
        EXPECT_EQ(t.target, c.target) << c.index;
        EXPECT_EQ(t.querymethod, c.querymethod) << c.index;
        EXPECT_EQ(t.queryid, c.queryid) << c.index;
    }
    // Every tool's extension method exists on its layer class; the resolution change has no tool.
    for (const NotedTool &t : tools)
        EXPECT_NE(extension_method(t.target == NqPTGT_CURRENTLAYER ? NqCLID_LAYER : NqCLID_PRIMLAYER, t.extmethod),
                  nullptr)
            << t.extmethod;
    // Looked up by name on its own, since the loop above visits only extension methods that a tool
    // refers to.
    EXPECT_NE(extension_method(NqCLID_PRIMLAYER, "NqSubdivResolutionChange"), nullptr);

    // A second registration installs nothing twice.
    EXPECT_TRUE(NqRegisterSubDivisionToolGadgetClass(app));
    // The repeated registration reports success, yet the count stays at 50 and does not become
    // 100.
    EXPECT_EQ(tools_of(NqCLID_SUBDIVISION).size(), 50u);
}

TEST_F(SdsBar, TheInvertIterationsAreAClassAttribute)
{
    NqINT value = -1;
    NqGetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, &value, NqTAG_END);
    // The count is 4 before anything has set it; the tests that change it put this value back.
    EXPECT_EQ(value, 4);
    NqSetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, W(7), NqTAG_END);
    NqGetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, &value, NqTAG_END);
    EXPECT_EQ(value, 7);
    // The C++ accessor and the class attribute must read the same count, since the refusals below
    // are checked through the accessor alone.
    EXPECT_EQ(s3subdiv::invert_iterations(), 7);
    // A count outside 1..NqSUBDIV_MAXINVERTITERATIONS is refused and the count stays.
    for (intptr_t bad : {intptr_t(0), intptr_t(-3), intptr_t(NqSUBDIV_MAXINVERTITERATIONS) + 1, intptr_t(1) << 40}) {
        // The value is passed at full pointer width, not through W(), so that the class sees all
        // of a number as large as 1 shifted left by 40. The count is 7 before the loop and must be
        // 7 after each try.
        NqSetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, (void *)bad, NqTAG_END);
        EXPECT_EQ(s3subdiv::invert_iterations(), 7) << bad;
    }
    // The base's class attributes still answer through the bar's class.
    NqINT instances_count = -1;
    // Zero is the right answer because this test makes no bar; the -1 above would show that the
    // query went unanswered.
    NqGetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqRCA_Instances, &instances_count, NqTAG_END);
    EXPECT_EQ(instances_count, 0);
    // The count belongs to the class and not to a bar, so it would otherwise carry over into
    // whatever runs next.
    NqSetClassAttrs(NqCLID_SUBDIVISIONTOOLGADGET, NqSUBDIVTGCA_InvertIterations, W(4), NqTAG_END);
}

// Follows the icon count through release and renewal. Say a bar's widgets have w icons: the first
// bar adds w + 21, a release leaves w, and a second bar adds w + 21 again, which is 2 * one_bar -
// 21 over the start.
TEST_F(SdsBar, TheSharedMenuIconsAreReleasedAndMadeAgain)
{
    NqOBJ *cls = (NqOBJ *)NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET);
    // The widgets (and their icons) stay with the window; the menu icons stay with the class.
    const int icons_before = instances(NqCLID_ICON);
    // The bar is deleted at once, but the count taken next still includes its widget icons and the
    // 21 menu icons.
    NqObjectDelete(new_bar());
    const int one_bar = instances(NqCLID_ICON) - icons_before;
    // The second round releases an already empty cache and must leave the same count, so no icon
    // is freed twice.
    for (int time = 0; time < 2; time++) {
        NqSendMsgA3(cls, NqRCM_FREECACHE, NULL, NULL, NULL);
        EXPECT_EQ(instances(NqCLID_ICON), icons_before + one_bar - 21) << time;
    }
    NqOBJ *bar = new_bar();
    EXPECT_EQ(instances(NqCLID_ICON), icons_before + 2 * one_bar - 21) << "the menu icons are made again";
    NqSUBDIVTOOLDATA *d = sds_data(bar);
    // Two menus whose first item carries an icon and two whose first item has none, so a menu
    // without icons is not mistaken for one that failed to get them back.
    struct Case {
        NqOBJ *button;
        bool icon;
    } cases[] = {{d->gad_extrude, true}, {d->gad_divideface, true}, {d->gad_delete, false}, {d->gad_uvset, false}};
    for (const Case &c : cases) {
        const NqNewMenu *item = first_item(c.button);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->icon != nullptr, c.icon);
        EXPECT_EQ(item->mth, item->id);
    }
    NqObjectDelete(bar);
}

TEST_F(SdsBar, ACreationThatFailsPartWayLeavesNothing)
{
    // Without this first bar, the menu icons made during the failing creations would stay with the
    // class and look like leaks in the counts below.
    NqObjectDelete(new_bar()); // the shared menu icons are made once and stay
    const std::vector<NqCLID> classes = {NqCLID_BUTTON,          NqCLID_ICON,  NqCLID_MENU, NqCLID_MXSUPERGADGET,
                                         NqCLID_SEPARATORGADGET, NqCLID_PACKER};
    // The class that is refused and how many of its objects may still be made. With buttons, 2
    // lets the base bar finish and stops at the first own button, 20 stops in the middle, and 33
    // stops at the last of the 34. For the cycles, 0 and 1 stop at the first and the second.
    struct Case {
        NqCLID refused;
        int allowed;
    } cases[] = {{NqCLID_BUTTON, 2},
                 {NqCLID_BUTTON, 20},
                 {NqCLID_BUTTON, 33},
                 {NqCLID_MXSUPERGADGET, 0},
                 {NqCLID_MXSUPERGADGET, 1}};
    // Taken after the first bar is gone, so the widgets it left with the window are part of the
    // baseline.
    const std::vector<int> before = live_counts(classes);
    for (const Case &c : cases) {
        {
            // The refusal lasts only for this block, so it does not reach into the next case.
            RefusedClass refusal(c.refused, c.allowed);
            EXPECT_EQ(new_bar(), nullptr) << c.refused << " " << c.allowed;
        }
        EXPECT_EQ(live_counts(classes), before) << c.refused << " " << c.allowed;
        EXPECT_EQ(instances(NqCLID_SUBDIVISIONTOOLGADGET), 0);
    }
    // A separator that cannot be made is left out.
    {
        // The one separator allowed goes to the base bar; all six of the subdivision bar are
        // refused. The bar is made all the same, with a sepcount of 0.
        RefusedClass refusal(NqCLID_SEPARATORGADGET, 1);
        NqOBJ *bar = new_bar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(sds_data(bar)->sepcount, 0);
        NqObjectDelete(bar);
    }
    // Creation must work again after all the refusals, so no failed attempt left the class in a
    // bad state.
    NqOBJ *bar = new_bar();
    EXPECT_NE(bar, nullptr);
    NqObjectDelete(bar);
}

// Runs an operation along three paths, a button click, a pick from a button's menu and a change of
// a cycle, and compares what each adds to the macro recorder.
TEST_F(SdsBar, AButtonAMenuItemAndACycleRunTheirOperations)
{
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    NqSUBDIVTOOLDATA *d = sds_data(bar);
    NqOBJ *merge_menu = nullptr, *member = nullptr;
    NqGetAttrs(d->gad_merge, NqOGA_LeftPopupMenu, &merge_menu, NqTAG_END);
    ASSERT_NE(merge_menu, nullptr);
    struct Case {
        const char *what;
        // The lambdas refer to d, merge_menu and member by reference, so they must run before this
        // test body ends and while the bar still exists.
        std::function<void()> act;
        const char *extmethod;
    } cases[] = {
        {"a click", [&] { NqHostClickGadget(d->gad_separatefaces, 0); }, "NqSubdivSeparateFaces"},
        {"a menu item", [&] { NqSendMsgA3(merge_menu, NqMENUM_PICK, NULL, NULL, W(2)); }, "NqSubdivMergeVertices"},
        {"a cycle entry",
         [&] { NqSendMsgA3(d->gad_resolution, NqMXSPM_MEMBERCHANGED, W(NqOGM_GADGETUP), member, W(2)); },
         "NqSubdivResolutionChange"},
    };
    for (const Case &c : cases) {
        // The recorder keeps growing over the cases, so the length before the act marks where this
        // case's records begin.
        const int before = NqMacroRecorderCount(recorder);
        c.act();
        const auto all = recorded();
        const auto added = decltype(all)(all.begin() + before, all.end());
        EXPECT_EQ(added, three(c.extmethod)) << c.what;
    }
    NqObjectDelete(bar);
}

TEST_F(SdsBar, TheSelectionWindowShowsTheBarForSubdivisionSurfaces)
{
    // Ties the object class to the bar class. It has to be in place before the selection is shown,
    // since that is when the gadget picks a bar for the selected surface.
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_SUBDIVISION),
                    W(NqCLID_SUBDIVISIONTOOLGADGET), NqTAG_END);
    add_prim(NqCLID_SUBDIVISION);
    // Exactly one bar is expected, and the check is fatal because bar 0 is fetched next.
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    NqOBJ *bar = NqSelGadBar(selgad, 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(((NqOBJECT *)bar)->nqclass, NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET));
    NqSUBDIVTOOLDATA *d = sds_data(bar);
    // These are the three values new_bar() passes by hand; here the selection gadget has to supply
    // them. The bar is the gadget's, so the test does not delete it.
    EXPECT_EQ(d->prims, prims);
    EXPECT_EQ(d->layer, curlayer);
    EXPECT_EQ(d->window, win);
}

} // namespace
