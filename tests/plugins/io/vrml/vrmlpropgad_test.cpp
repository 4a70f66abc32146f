// The pages of the VRML-only classes in the properties window over the scene: each plain field
// edits every selected object in one undo step, the LOD page's level list and generation, the
// Switch page's choice rows and the sensors' target list.
#include <string.h>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqwidget.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "plugins/io/vrml/vrmlpropgad.h"
#include "vrmltest_support.h"

namespace vrmlpropgad {

using vrmltest::VrmlTest;

// A dependent of an object that notes, each time the object announces a change, how deeply the
// calling thread holds the layer's lock: a page writes its objects under the lock.
struct LockWatch {
    // The id under which the constructor registers the watch's class, so it must not clash with
    // another class in the test program.
    static constexpr NqCLID kClass = 3392;
    // Static because dispatch is a plain function with no watch at hand. Watches therefore share
    // this state, and two alive at once would mix their counts.
    static NqOBJ *layer;
    static int told, unlocked;
    // Message handler of the watch's class. An update sent to an instance is counted and answered
    // here, and anything else goes on to the superclass, NqCLID_ROOT.
    static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        // The first test leaves out messages whose receiver is the class itself, since only
        // instances are registered as dependents.
        if ((NqOBJ *)cl != obj && method == NqRM_UPDATE) {
            // Starts at 0, so a layer that leaves the tag unanswered counts as unlocked and fails
            // the test instead of passing it.
            NqINT depth = 0;
            NqGetAttrs(layer, NqOLAYA_LockDepth, &depth, NqTAG_END);
            told++;
            if (depth < 1) unlocked++;
            return (void *)1;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // Watches each of `objects` until the watch goes.
    LockWatch(NqOBJ *in, std::vector<NqOBJ *> objects) : watched(std::move(objects))
    {
        // Setting the layer and clearing the counts here makes each watch start from zero. The
        // counts outlive the watch, being static.
        layer = in;
        told = unlocked = 0;
        // The class stays registered after a watch goes, so a later watch in the same process
        // finds it and must not create it again.
        if (!NqClassFind(kClass)) NqClassCreate(NqCLID_ROOT, kClass, dispatch, 0, NqRCA_Name, "lockwatch", NqTAG_END);
        self = (NqOBJ *)NqObjectCreate(kClass, NqTAG_END);
        NqSendMsgA(self, NqRM_REF, NULL); // the watch's own reference: the objects let go of theirs
        // The depth read in dispatch tells something only while the writer still holds the lock,
        // hence the synchronous flag.
        for (NqOBJ *o : watched) NqSendMsgA3(o, NqMM_ADDDEPENDENT, (void *)(intptr_t)NqMF_SYNC, NULL, self);
    }
    // Unhooks the watch from its objects before giving up its own reference, so that no live
    // object is left with a dependent that has gone.
    ~LockWatch()
    {
        // An object may have been deleted while it was watched, and such a one is skipped.
        for (NqOBJ *o : watched)
            if (!NqObjectIsDeleted(o)) NqSendMsgA3(o, NqMM_REMOVEDEPENDENT, NULL, NULL, self);
        NqSendMsgA(self, NqRM_UNREF, NULL);
    }
    // The pointers are only borrowed: the watch takes no reference on the objects it watches.
    std::vector<NqOBJ *> watched;
    NqOBJ *self = nullptr;
};
NqOBJ *LockWatch::layer = nullptr;
int LockWatch::told = 0, LockWatch::unlocked = 0;

// Fixture for tests that drive the properties window the way a user would. A test fills the scene
// with make, selects with selected, opens the window with open, finds widgets by label or
// visibility, operates them through the NqHost functions and then reads the objects back. The
// fixture keeps one window at a time, and the scene comes from the base class.
class PageTest : public VrmlTest {
  protected:
    NqOBJ *win = nullptr;
    void TearDown() override
    {
        // The window was opened on the scene's layer, so it goes before the base class tears down.
        if (win) NqObjectDelete(win);
        win = nullptr;
        VrmlTest::TearDown();
    }
    // Creates an object with the class's defaults and puts it in the scene, under `parent` if one
    // is given. Without a name it keeps the one it got at creation.
    NqOBJ *make(NqCLID clid, const char *name = nullptr, NqOBJ *parent = nullptr)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        EXPECT_NE(o, nullptr);
        if (name) NqSetAttrs(o, NqRA_Name, name, NqTAG_END); // a VRML-only object names itself at creation
        return scene->add(o, parent);
    }
    // Adds to the selection and does not clear it: two calls leave both objects selected, which
    // the tests of several objects rely on. Returns its argument so that calls can be nested.
    NqOBJ *selected(NqOBJ *o)
    {
        NqSendMsgA3(scene->prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }
    // The properties window on the selection; the page of `clid` it shows.
    NqOBJ *open(NqCLID clid)
    {
        // Widgets found in the former window are gone after this, so a test must look them up
        // again after each open.
        if (win) NqObjectDelete(win);
        win = NqHostPropWinOpen(scene->prims, nullptr, nullptr);
        // A window that failed to open skips the loop and gives null, the same answer as a window
        // without such a page. The kind test also accepts a page of a derived class.
        for (int i = 0; win && i < NqHostPropWinGadgetCount(win); i++)
            if (NqObjectIsOfKind(NqHostPropWinGadget(win, i), clid)) return NqHostPropWinGadget(win, i);
        return nullptr;
    }
    // A null text reads as empty, so a widget without a label compares equal to "".
    static std::string text_of(NqOBJ *w, NqINT tag = NqGA_Text)
    {
        const char *t = nullptr;
        NqGetAttrs(w, tag, &t, NqTAG_END);
        return t ? t : "";
    }
    static NqINT geti(NqOBJ *w, NqINT tag)
    {
        // An unlikely start value, so that a tag the object does not answer fails the comparison
        // instead of passing as 0.
        NqINT v = -12345;
        NqGetAttrs(w, tag, &v, NqTAG_END);
        return v;
    }
    // Walks the widget tree depth first, a parent before its children, and appends what matches. A
    // `clid` of 0 takes all widgets. The class must match exactly here, unlike in open, so derived
    // classes are left out.
    static void collect(NqOBJ *w, NqCLID clid, std::vector<NqOBJ *> &out)
    {
        // The child list lives in the widget class's own part of the object, which this macro
        // locates.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The list ends in a sentinel node whose next is null. Testing n->next stops before the
        // sentinel is taken for a widget.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (!clid || NqCL_ID(child) == clid) out.push_back(child);
            collect(child, clid, out);
        }
    }
    // The widgets of a class in the window, in creation order.
    std::vector<NqOBJ *> all(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) collect(window, clid, out);
        return out;
    }
    // Gives the first widget with this label, in creation order. Pass a class where the label
    // alone may also match another widget, such as a caption. A miss is recorded as a failure but
    // does not stop the test, so a caller that goes on to use the widget should assert on it.
    NqOBJ *labelled(const std::string &label, NqCLID clid = 0) const
    {
        for (NqOBJ *w : all(clid))
            if (text_of(w) == label) return w;
        ADD_FAILURE() << "no widget labelled " << label;
        return nullptr;
    }
    // Like all, but without the hidden widgets. The level list and the Switch rows are checked
    // through this, so a row that is hidden counts as absent.
    std::vector<NqOBJ *> shown(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *w : all(clid))
            if (geti(w, NqWGA_Visible)) out.push_back(w);
        return out;
    }
    // Takes back one step only. A test that calls it once and finds two objects restored has
    // thereby shown that both were changed in the same step.
    bool undo() { return NqSendMsgA3(scene->prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
};

// Chooses both the gesture in edit and the type read in value_of. CHECK and INT differ in the
// gesture but are both read as an integer.
enum Kind { TEXT, VECTOR, CHECK, FLOAT, INT };
// One row of the field table: the object class to create, the page class to open, the label that
// finds the widget, the tooltip it must have, and the tag its edit must change.
struct Simple {
    NqCLID object, page;
    const char *label, *tip;
    Kind kind;
    NqINT tag;
};

// Operates a widget with a fixed value for its kind. The value has to differ from what the objects
// hold beforehand, or the caller's check for a change fails. A failed ASSERT leaves only this
// function, and the caller carries on.
void edit(NqOBJ *w, Kind kind)
{
    const NqVECTOR v = {1, 2, 3};
    switch (kind) {
    case TEXT: ASSERT_TRUE(NqHostGadChooseString(w, "x.wrl")); break;
    case VECTOR:
        // Dragging and typing are both finished by a release, while the choosing calls need none.
        // The caller's single undo must take back the whole gesture.
        ASSERT_TRUE(NqHostGadDragVector(w, &v, FALSE));
        NqHostGadRelease(w);
        break;
    // Unchecks the box, which is a change only because the caller first sets the attribute to 1.
    case CHECK: ASSERT_TRUE(NqHostGadChooseInt(w, 0)); break;
    case FLOAT:
        ASSERT_TRUE(NqHostGadType(w, "0.25"));
        NqHostGadRelease(w);
        break;
    case INT: ASSERT_TRUE(NqHostGadChooseInt(w, 42)); break;
    }
}
// Turns an attribute into text so that one comparison serves all kinds. Numbers keep six decimals,
// so a smaller difference would not show.
std::string value_of(NqOBJ *o, Kind kind, NqINT tag)
{
    switch (kind) {
    case TEXT: {
        const char *t = nullptr;
        NqGetAttrs(o, tag, &t, NqTAG_END);
        // A null text is kept apart from an empty one, so undo must bring back the very same
        // state.
        return t ? t : "NULL";
    }
    case VECTOR: {
        NqVECTOR v = {0, 0, 0};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return std::to_string(v.r) + " " + std::to_string(v.s) + " " + std::to_string(v.t);
    }
    case FLOAT: {
        NqFLOAT f = 0;
        NqGetAttrs(o, tag, &f, NqTAG_END);
        return std::to_string(f);
    }
    default: {
        NqINT i = 0;
        NqGetAttrs(o, tag, &i, NqTAG_END);
        return std::to_string(i);
    }
    }
}

// Each plain field, edited on two selected objects, changes both; one undo gives both back.
TEST_F(PageTest, EachFieldEditsEverySelectedObjectInOneStep)
{
    // A new plain field needs only a row here. Fields with behaviour of their own, such as the
    // LOD's algorithm and level count, the Switch's choice and the sensors' target, have separate
    // tests below.
    const Simple rows[] = {
        {NqCLID_PRIMANCHOR, NqCLID_PROPERTIESANCHOR, "Description:", "Description for the anchor", TEXT,
         NqANCHORA_Description},
        {NqCLID_PRIMANCHOR, NqCLID_PROPERTIESANCHOR, "Url:", "URL for the anchor", TEXT, NqANCHORA_Url},
        {NqCLID_PRIMANCHOR, NqCLID_PROPERTIESANCHOR, "Parameters:", "Parameters for the URL", TEXT,
         NqANCHORA_Parameter},
        {NqCLID_PRIMBILLBOARD, NqCLID_PROPERTIESBILLBOARD, "Axis of rotation:", "Define the axis of rotation", VECTOR,
         NqBILLBOARDA_AxisOfRotation},
        {NqCLID_PRIMCOLLISION, NqCLID_PROPERTIESCOLLISION, "Collide", "If checked the collisions are enabled", CHECK,
         NqCOLLISIONA_Collide},
        {NqCLID_PRIMINLINE, NqCLID_PROPERTIESINLINE, "Url:", "URL for the inline", TEXT, NqINLINEA_Url},
        {NqCLID_PRIMSENSORPROXIMITY, NqCLID_PROPERTIESSENSORPROXIMITY, "Enabled",
         "If checked the Proximity sensor is enabled", CHECK, NqPROXSENSA_Enabled},
        {NqCLID_PRIMSENSORPROXIMITY, NqCLID_PROPERTIESSENSORPROXIMITY,
         "Center:", "Define the center of the Proximity sensor", VECTOR, NqPROXSENSA_Center},
        {NqCLID_PRIMSENSORPROXIMITY, NqCLID_PROPERTIESSENSORPROXIMITY,
         "Size:", "Define the size of the Proximity sensor", VECTOR, NqPROXSENSA_Size},
        {NqCLID_PRIMSENSORTOUCH, NqCLID_PROPERTIESSENSORTOUCH, "Enabled", "If checked the Touch sensor is enabled",
         CHECK, NqTOUCHSENSA_Enabled},
        {NqCLID_PRIMSENSORVISIBILITY, NqCLID_PROPERTIESSENSORVISIBILITY, "Enabled",
         "If checked the visibility sensor is enabled", CHECK, NqVISSENSA_Enabled},
        {NqCLID_PRIMSENSORVISIBILITY, NqCLID_PROPERTIESSENSORVISIBILITY,
         "Center:", "Define the center of the visibility sensor", VECTOR, NqVISSENSA_Center},
        {NqCLID_PRIMSENSORVISIBILITY, NqCLID_PROPERTIESSENSORVISIBILITY,
         "Size:", "Define the size of the visibility sensor", VECTOR, NqVISSENSA_Size},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Location:", "Location of the sound", VECTOR, NqSOUNDA_Location},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Direction:", "Direction of the sound ellipsoid", VECTOR,
         NqSOUNDA_Direction},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Intensity:", "Adjusts the loudness of the sound", FLOAT,
         NqSOUNDA_Intensity},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Max Back:", "Defines the sound ellipsoid", FLOAT, NqSOUNDA_MaxBack},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Min Back:", "Defines the sound ellipsoid", FLOAT, NqSOUNDA_MinBack},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Max Front:", "Defines the sound ellipsoid", FLOAT,
         NqSOUNDA_MaxFront},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Min Front:", "Defines the sound ellipsoid", FLOAT,
         NqSOUNDA_MinFront},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Spatialize", "Enable spatialization calculations for this sound",
         CHECK, NqSOUNDA_Spatialize},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Description:", "Description of the audio source", TEXT,
         NqSOUNDA_Description},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Url:", "URL for the sound", TEXT, NqSOUNDA_Url},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND,
         "Pitch:", "Multiplier for the rate at which the sampled sound is played.", FLOAT, NqSOUNDA_Pitch},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Loop", "Loops the sound", CHECK, NqSOUNDA_Loop},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Start Time:", "Start time of the audioclip", INT,
         NqSOUNDA_StartTime},
        {NqCLID_PRIMSOUND, NqCLID_PROPERTIESSOUND, "Stop Time:", "Stop time of the audioclip", INT, NqSOUNDA_StopTime},
        {NqCLID_PRIMLOD, NqCLID_PROPERTIESLOD, "Center:", "Centre of the LOD-node for distance calculations", VECTOR,
         NqLODA_Center},
        {NqCLID_PRIMLOD, NqCLID_PROPERTIESLOD, "Ratio:", "Set the ratio for polygon decimation", FLOAT, NqLODA_Ratio},
    };
    for (const Simple &r : rows) {
        SCOPED_TRACE(r.label);
        // The objects of earlier rows stay in the scene, so the selection is emptied to keep them
        // out of this row's edit.
        NqSendMsgA3(scene->prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = selected(make(r.object)), *b = selected(make(r.object));
        if (r.kind == CHECK) { // both start on
            NqSetAttrs(a, r.tag, NqIntToWord(1), NqTAG_END);
            NqSetAttrs(b, r.tag, NqIntToWord(1), NqTAG_END);
        }
        // Kept for each object separately, because after the undo each is compared with its own
        // former value.
        const std::string before_a = value_of(a, r.kind, r.tag), before_b = value_of(b, r.kind, r.tag);
        ASSERT_NE(open(r.page), nullptr);
        NqOBJ *w = labelled(r.label);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(text_of(w, NqGA_ToolTip), r.tip);
        edit(w, r.kind);
        // The first check proves that the edit did something; without it, two untouched objects
        // would pass the second.
        EXPECT_NE(value_of(a, r.kind, r.tag), before_a);
        EXPECT_EQ(value_of(a, r.kind, r.tag), value_of(b, r.kind, r.tag));
        EXPECT_TRUE(undo());
        EXPECT_EQ(value_of(a, r.kind, r.tag), before_a);
        EXPECT_EQ(value_of(b, r.kind, r.tag), before_b);
    }
}

// The LOD page: the generation frame's widgets, the level list of one selected LOD with each
// level's distance, none for two (which show their conflicts), the distance written into its
// level, and the generation on every selected LOD.
TEST_F(PageTest, TheLodPageListsTheLevelsOfOneLod)
{
    // The two LODs are given different algorithms but the same level count, so that later one
    // widget shows a conflict and the other does not.
    NqOBJ *lod = make(NqCLID_PRIMLOD, "Tree");
    make(NqCLID_CUBE, "Trunk", lod);
    NqOBJ *other = make(NqCLID_PRIMLOD, "Bush");
    make(NqCLID_CUBE, "Leaf", other);
    NqSetAttrs(other, NqLODA_Algorithm, NqIntToWord(1), NqTAG_END);
    const NqFLOAT three = 3;
    NqSetAttrs(lod, NqLODA_Levels, &three, NqTAG_END);
    NqSetAttrs(other, NqLODA_Levels, &three, NqTAG_END);
    // Called directly and not through the page, so the levels exist before the window opens. Only
    // this LOD gets them for now.
    CreateLODs(lod);
    const std::vector<NqOBJ *> levels = vrmltest::children(lod);
    ASSERT_EQ(levels.size(), 4u); // the original and three reduced levels
    selected(lod);
    ASSERT_NE(open(NqCLID_PROPERTIESLOD), nullptr);
    NqOBJ *algorithm = labelled("Algorithm:", NqCLID_CYCLE), *count = labelled("Number of levels:");
    ASSERT_TRUE(algorithm && count);
    // The level count is a floating-point attribute holding a whole number, so its widget must
    // show no decimals.
    EXPECT_EQ(geti(count, NqFLGA_NumDecimals), 0);
    EXPECT_EQ(text_of(labelled("Generate LODs", NqCLID_BUTTON)), "Generate LODs");
    std::vector<std::string> names;
    // NqGTA_Text is the content of a text widget, while text_of reads the label, NqGA_Text, by
    // default.
    for (NqOBJ *t : shown(NqCLID_TEXT)) names.push_back(text_of(t, NqGTA_Text));
    EXPECT_EQ(names, (std::vector<std::string>{"LOD Original", "LOD Level 1", "LOD Level 2", "LOD Level 3"}));

    // The distance widgets: the original's is disabled at 0; the others show their ranges.
    std::vector<NqOBJ *> distances;
    // The ratio and the level count are float widgets too, but they have labels; an empty label
    // singles out the distances in the level rows. Creation order makes distances[k] belong to
    // levels[k].
    for (NqOBJ *f : shown(NqCLID_FLOATGADGET))
        if (text_of(f).empty()) distances.push_back(f);
    ASSERT_EQ(distances.size(), 4u);
    EXPECT_EQ(geti(distances[0], NqGA_Disabled), 1);
    for (size_t k = 1; k < 4; k++) {
        // The two start values differ, so two unanswered tags cannot compare equal.
        NqFLOAT shown_range = -1, range = -2;
        NqGetAttrs(distances[k], NqFLGA_Float, &shown_range, NqTAG_END);
        NqGetAttrs(levels[k], NqLODA_Range, &range, NqTAG_END);
        EXPECT_DOUBLE_EQ(shown_range, range) << k;
    }
    // A row's distance goes into its level, beyond the farthest level's too, in one step.
    NqFLOAT before = 0, far_away = 0;
    // Ranges follow i^2 D / levels, so with three levels they are D/3, 4D/3 and 3D. Typing twice
    // the last gives level 2 a distance of 6D, well past level 3, and the page must neither clamp
    // nor refuse it.
    NqGetAttrs(levels[3], NqLODA_Range, &far_away, NqTAG_END);
    NqGetAttrs(levels[2], NqLODA_Range, &before, NqTAG_END);
    const std::string typed = std::to_string(far_away * 2);
    {
        // The inner block ends the watch before the undo, so only the edit's own updates are
        // counted.
        LockWatch watch(scene->prims, {levels[2]});
        ASSERT_TRUE(NqHostGadType(distances[2], typed.c_str()));
        NqHostGadRelease(distances[2]);
        // Without this check, an edit that announced nothing would leave `unlocked` at 0 and pass.
        EXPECT_GT(LockWatch::told, 0);
        EXPECT_EQ(LockWatch::unlocked, 0) << "the distance is written under the layer's lock";
    }
    NqFLOAT after = 0;
    NqGetAttrs(levels[2], NqLODA_Range, &after, NqTAG_END);
    // The typed text has six decimals, so the value may be off by up to 0.0000005. The undo below
    // restores the stored number and is compared more strictly.
    EXPECT_NEAR(after, far_away * 2, 1e-6);
    EXPECT_TRUE(undo());
    NqGetAttrs(levels[2], NqLODA_Range, &after, NqTAG_END);
    EXPECT_DOUBLE_EQ(after, before);

    // Two selected LODs: no level list; the algorithm shows the conflict.
    selected(other);
    ASSERT_NE(open(NqCLID_PROPERTIESLOD), nullptr);
    EXPECT_TRUE(shown(NqCLID_TEXT).empty());
    EXPECT_EQ(geti(labelled("Algorithm:", NqCLID_CYCLE), NqGA_Conflict), 1);
    EXPECT_EQ(geti(labelled("Number of levels:"), NqGA_Conflict), 0);

    // Generating makes the levels of both again and hides the list until the next update.
    {
        // Both LODs are watched, so a write to either one outside the lock is counted.
        LockWatch watch(scene->prims, {lod, other});
        NqHostClickGadget(labelled("Generate LODs", NqCLID_BUTTON), 0);
        EXPECT_GT(LockWatch::told, 0);
        EXPECT_EQ(LockWatch::unlocked, 0) << "both are generated under the layer's lock";
    }
    // This LOD held only its cube until now; four children show that the button reached it as well
    // as the first LOD.
    EXPECT_EQ(vrmltest::children(other).size(), 4u);
    EXPECT_EQ(vrmltest::children(lod).size(), 4u);
    EXPECT_NE(vrmltest::children(lod)[1], levels[1]) << "made again";
}

// A Switch of three children: checking row 2 unchecks rows 0 and 1 and shows child 2;
// unchecking it shows none.
TEST_F(PageTest, TheSwitchRowsChooseTheChildShown)
{
    NqOBJ *sw = make(NqCLID_PRIMSWITCH, "Lamp");
    for (const char *n : {"Off", "Dim", "Bright"}) make(NqCLID_CUBE, n, sw);
    // Starts on row 0, so that choosing row 2 has a check mark to take away.
    NqSetAttrs(sw, NqSWITCHA_WhichChoice, NqIntToWord(0), NqTAG_END);
    selected(sw);
    ASSERT_NE(open(NqCLID_PROPERTIESSWITCH), nullptr);
    // Fetched once and read again after each edit: the page has to update these same widgets in
    // place, without the window being opened anew.
    std::vector<NqOBJ *> boxes = shown(NqCLID_CHECKBOX);
    std::vector<std::string> names;
    for (NqOBJ *t : shown(NqCLID_TEXT)) names.push_back(text_of(t, NqGTA_Text));
    EXPECT_EQ(names, (std::vector<std::string>{"Off", "Dim", "Bright"}));
    ASSERT_EQ(boxes.size(), 3u);
    // Reads the check marks afresh at each call, as 1 or 0 per row.
    auto checks = [&] {
        std::vector<NqINT> out;
        for (NqOBJ *b : boxes) out.push_back(geti(b, NqGCBA_Checked));
        return out;
    };
    EXPECT_EQ(checks(), (std::vector<NqINT>{1, 0, 0}));
    {
        LockWatch watch(scene->prims, {sw});
        // Only row 2 is operated; the mark on row 0 must go because the page follows the Switch's
        // new choice.
        ASSERT_TRUE(NqHostGadChooseInt(boxes[2], 1));
        EXPECT_GT(LockWatch::told, 0);
        EXPECT_EQ(LockWatch::unlocked, 0) << "the choice is written under the layer's lock";
    }
    EXPECT_EQ(checks(), (std::vector<NqINT>{0, 0, 1}));
    EXPECT_EQ(geti(sw, NqSWITCHA_WhichChoice), 2);
    ASSERT_TRUE(NqHostGadChooseInt(boxes[2], 0));
    // -1 stands for no child. Unchecking the active row must not fall back to row 0.
    EXPECT_EQ(geti(sw, NqSWITCHA_WhichChoice), -1);
    EXPECT_EQ(checks(), (std::vector<NqINT>{0, 0, 0}));
    // Takes back the unchecking alone, so the choice returns to 2 and not to the 0 it had at the
    // start.
    EXPECT_TRUE(undo());
    EXPECT_EQ(geti(sw, NqSWITCHA_WhichChoice), 2);
    // A press of a row writes nothing.
    NqHostGadPress(boxes[0]);
    EXPECT_EQ(geti(sw, NqSWITCHA_WhichChoice), 2);
}

// The target list: the animated objects and sounds of the sensor's scene, the last walked
// first; no active entry for a missing target; a choice names the target of every selected
// sensor.
TEST_F(PageTest, TheSensorListsItsScenesTargets)
{
    NqOBJ *room = make(NqCLID_LEVEL, "Room");
    NqOBJ *door = make(NqCLID_LEVEL, "Door", room);
    // Makes the level an animated object: with recording on, it is moved at two different times.
    // Being animated is what should put it on the list.
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(1));
    for (NqFLOAT t : {0.0, 1.0}) {
        // The time is set before the move, so that each position is recorded at its own time.
        NqSendMsgA3(door, NqTTM_TIME, NULL, NULL, &t);
        const NqVECTOR at = {t, 0, 0};
        NqSetAttrs(door, NqPRIMA_MatrixTranslate, &at, NqTAG_END);
    }
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(0));
    // A sound is listed without any animation. The cube after it is neither a sound nor animated
    // and must be left out.
    make(NqCLID_PRIMSOUND, "Bell", room);
    make(NqCLID_CUBE, "Table", room);
    NqOBJ *touch = make(NqCLID_PRIMSENSORTOUCH, "Knob", room);
    NqOBJ *touch2 = make(NqCLID_PRIMSENSORTOUCH, "Handle", room);
    // No object in the scene has this name, so the list must open with no entry active.
    NqSetAttrs(touch, NqSENSORA_Target, "Gone", NqTAG_END);
    selected(touch);
    selected(touch2);
    ASSERT_NE(open(NqCLID_PROPERTIESSENSORTOUCH), nullptr);
    NqOBJ *view = labelled("Target:", NqCLID_LISTVIEW);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> entries;
    NqLIST *list = nullptr;
    NqGetAttrs(view, NqGLVA_List, &list, NqTAG_END);
    ASSERT_NE(list, nullptr);
    // Stops at the list's sentinel node, as collect does.
    for (NqNODE *n = list->head; n && n->next; n = n->next) entries.push_back(n->name);
    EXPECT_EQ(entries, (std::vector<std::string>{"Bell", "Door"}));
    EXPECT_EQ(geti(view, NqMXGA_Active), -1);
    // Entry 1 is "Door", as the order checked above shows.
    NqHostClickGadget(view, 1);
    for (NqOBJ *s : {touch, touch2}) EXPECT_EQ(text_of(s, NqSENSORA_Target), "Door");
    // The window is opened anew to check that the active entry is worked out from the stored
    // target and not just left over from the click.
    ASSERT_NE(open(NqCLID_PROPERTIESSENSORTOUCH), nullptr);
    EXPECT_EQ(geti(labelled("Target:", NqCLID_LISTVIEW), NqMXGA_Active), 1);
    EXPECT_TRUE(undo());
    EXPECT_EQ(text_of(touch, NqSENSORA_Target), "Gone");
}

// A scene with no animated object and no sound offers no target; a new window takes the list
// along.
TEST_F(PageTest, ASensorInAStillSceneOffersNothing)
{
    make(NqCLID_CUBE, "Table");
    selected(make(NqCLID_PRIMSENSORPROXIMITY, "Door sensor"));
    NqOBJ *page = open(NqCLID_PROPERTIESSENSORPROXIMITY);
    ASSERT_NE(page, nullptr);
    NqOBJ *view = labelled("Target:", NqCLID_LISTVIEW);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(geti(view, NqGLVA_Count), 0);
    EXPECT_EQ(geti(view, NqMXGA_Active), -1);
    // Stands in as the new parent. The page is told of it and has to hand it on to its list view.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END), *old = nullptr, *now = nullptr;
    NqGetAttrs(view, NqWGA_Parent, &old, NqTAG_END);
    NqSetAttrs(page, NqWGA_Parent, other, NqTAG_END);
    NqGetAttrs(view, NqWGA_Parent, &now, NqTAG_END);
    EXPECT_EQ(now, other);
    // The old parent is restored before the other window is deleted, so the list view is not
    // inside it when it goes.
    NqSetAttrs(page, NqWGA_Parent, old, NqTAG_END);
    NqObjectDelete(other);
}

// Every page is bound to the class it edits.
TEST_F(PageTest, EachPageIsBoundToItsClass)
{
    // Relies on the object classes having consecutive ids from the anchor to the Switch, so a
    // class added between them is tested too.
    for (NqCLID c = NqCLID_PRIMANCHOR; c <= NqCLID_PRIMSWITCH; c++) {
        SCOPED_TRACE(c);
        NqSendMsgA3(scene->prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        selected(make(c));
        // Each page's class id is its object's id plus 10. A new class has to keep that distance,
        // or this finds no page.
        EXPECT_NE(open(c + 10), nullptr);
    }
}

} // namespace vrmlpropgad
