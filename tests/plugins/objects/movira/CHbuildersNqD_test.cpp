// The link builders on real scenes: the step prompts of every row, the set-up that resolves the
// picks into Bodies and Markers (a ground body made once, new markers at the picked frames with
// fresh identifiers), the gear, wheel, point-spline and trajectory extensions, the trajectory
// cycle refused, and a Link changing its type.
#include <string>

#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqlink.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHlinksNqD.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// Plays the part of the step-by-step link dialog: steps() fills four step records as if the user
// had made the picks, and builder() finds the row for a link type. Gui_SetupFromStepInfos then
// turns the records into markers on the link. The results are read back from both sides, the
// link's own markers and the scene tree, with host() leading from a library object to its scene
// object and parent(), child() and count() walking the tree from there. Links made directly by
// LinkNqD_Create_From_Type and not handed to a scene object are released by the test with
// RemoveRef.
class MoviraBuilders : public MoviraTest {
  protected:
    NqOBJ *curve(NqOBJ *parent)
    {
        // Three points at order 2 make a polyline with a corner at (2, 0, 0), enough of a shape to
        // serve as a picked line.
        NqVECTOR pts[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
        return add((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, (void *)3, NqNUA_Order, (void *)2, NqNUA_Points3,
                                           pts, NqTAG_END),
                   parent);
    }
    NqOBJ *make(NqCLID clid, NqOBJ *parent = nullptr, const char *name = nullptr)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        if (o && name) NqSetAttrs(o, NqRA_Name, name, NqTAG_END);
        // Without a parent the object lands directly under the scene, which the ground body and
        // trajectory tests rely on.
        return add(o, parent);
    }
    template <class T>
    T *item(NqOBJ *obj, NqINT tag)
    {
        // T has to match the pointer type stored under the tag, as the variable argument call
        // cannot check it. A null object, or an attribute nobody answers, gives null.
        T *p = nullptr;
        if (obj) NqGetAttrs(obj, tag, &p, NqTAG_END);
        return p;
    }
    static NqOBJ *parent(NqOBJ *obj)
    {
        NqOBJ *p = nullptr;
        NqGetAttrs(obj, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
    static NqOBJ *child(NqOBJ *level, int i)
    {
        return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)(intptr_t)i);
    }
    static int count(NqOBJ *level)
    {
        int n = 0;
        while (child(level, n)) n++;
        return n;
    }
    static std::string name(NqOBJ *obj)
    {
        const char *s = nullptr;
        NqGetAttrs(obj, NqRA_Name, &s, NqTAG_END);
        return s ? s : "";
    }
    static NqOBJ *host(ChObj *o)
    {
        // An object without an external object, or with one of another class, gives null instead
        // of a wrong cast.
        ChExternalObjectNqD *ext = o ? dynamic_cast<ChExternalObjectNqD *>(o->GetExternalObject()) : nullptr;
        return ext ? ext->host_object : nullptr;
    }
    // Four finished steps: the picks given, frames at x = 1, 2, 3, 4 with the unit axes.
    void steps(ChStepInfo s[4], NqOBJ *p0, NqOBJ *p1, NqOBJ *p2, NqOBJ *p3)
    {
        NqOBJ *picks[4] = {p0, p1, p2, p3};
        for (int i = 0; i < 4; i++) {
            // Clears what an earlier set-up left, so the same array can be used for several links.
            s[i] = ChStepInfo{};
            s[i].done = 1;
            s[i].object = picks[i];
            // Step i lies at x = i + 1, so the reference for marker 1 (step 2) is at x = 3 and
            // that for marker 2 (step 3) at x = 4. The distinct positions show which step a marker
            // took its frame from.
            s[i].pos[0] = i + 1;
            s[i].axis_x[0] = s[i].axis_y[1] = s[i].axis_z[2] = 1;
        }
    }
    ChBuilder_BASE *builder(int type) { return LinkNqD_FromTypeToInfo(type); }
    int marker_id(NqOBJ *m)
    {
        NqINT id = 0;
        NqGetAttrs(m, ChMARKERA_MarkerID, &id, NqTAG_END);
        return (int)id;
    }
};

TEST_F(MoviraBuilders, EveryRowHasFourStepsWithItsOwnPrompts)
{
    // Samples of the prompts: the link type, the step from 0 to 3, and the message, mode and flags
    // expected there. Types 20 and 22 share their last prompt, and type 31 ends with the same one
    // as type 8.
    struct Own {
        int type, step;
        const char *message;
        int mode, flags;
    } own[] = {
        {8, 0, "Select first part to constrain (body 1).", 2, 0x302},
        {8, 1, "Select second part to constrain (body 2), or click on nothing for ground reference.", 6, 0x306},
        {8, 2, "Select where is the link reference for body 1.", 6, 0x048},
        {8, 3, "Select where is the link reference for body 2.", 6, 0x0a8},
        {22, 3, "Select the trajectory line in body 2.", 2, 0x090},
        {20, 3, "Select the trajectory line in body 2.", 2, 0x090},
        {25, 3, "Select where the spring is anchored to body 2.", 6, 0x088},
        {33, 2, "Select where the pneumatic cylinder is anchored to body 1.", 6, 0x048},
        {17, 2, "Select the shaft of 1st gear (body 1), or click on nothing to accept body Z axis as default", 6,
         0x050},
        {26, 0, "Select the wheel object (body 1)", 2, 0x302},
        {26, 3, "Select the ground surface in body 2 (or click on nothing to accept XZ plane as default)", 6, 0x090},
        {31, 3, "Select where is the link reference for body 2.", 6, 0x0a8},
    };
    for (const Own &o : own) {
        ChStepInfo info{};
        ASSERT_TRUE(builder(o.type)->Gui_FillStepInfo(o.step, &info)) << o.type;
        EXPECT_STREQ(info.message, o.message) << o.type << " step " << o.step;
        EXPECT_EQ(info.mode, o.mode) << o.type << " step " << o.step;
        EXPECT_EQ(info.flags, o.flags) << o.type << " step " << o.step;
        const char *images[4] = {"movira1/ch_step_b1", "movira1/ch_step_b2", "movira1/ch_step_m1",
                                 "movira1/ch_step_m2"};
        EXPECT_STREQ(info.image->name, images[o.step]);
        // Compares pointers: both images have to be the same object, not two of the same name.
        EXPECT_EQ(info.image_alt, info.image);
    }
    for (ChBuilder_BASE *b : chstatic_register_link) {
        // Steps are asked for until one is refused. The bound of 10 ends the loop even if a row
        // accepted every number.
        int n = 0;
        ChStepInfo info{};
        while (n < 10 && b->Gui_FillStepInfo(n, &info)) n++;
        EXPECT_EQ(n, 4) << b->label;
        ChStepInfo untouched{};
        // A refused step must leave the caller's record as it was, which this marker text shows.
        untouched.message = "kept";
        EXPECT_FALSE(b->Gui_FillStepInfo(4, &untouched));
        EXPECT_STREQ(untouched.message, "kept");
        // Step -1 is accepted and gives the general prompt, with its own image and no flags.
        ASSERT_TRUE(b->Gui_FillStepInfo(-1, &info));
        EXPECT_STREQ(info.message, "Link creation step");
        EXPECT_STREQ(info.image->name, "movira1/ch_step_pos");
        EXPECT_EQ(info.mode, 2);
        EXPECT_EQ(info.flags, 0);
    }
}

// scene { Body b1 { cube c1 }, Body b2 { level { cube c2 } } }: a revolute between the cubes.
TEST_F(MoviraBuilders, PicksInsideBodiesGetNewMarkersAtTheirFramesWithConsecutiveIdentifiers)
{
    NqOBJ *b1 = make(ChCLID_BODY), *c1 = make(NqCLID_CUBE, b1);
    NqOBJ *b2 = make(ChCLID_BODY), *lv = make(NqCLID_LEVEL, b2), *c2 = make(NqCLID_CUBE, lv);
    NqOBJ *existing = make(ChCLID_MARKER, b1);
    NqSetAttrs(existing, ChMARKERA_MarkerID, 100900, NqTAG_END); // a loaded scene's identifier
    ChLink *l = LinkNqD_Create_From_Type(nullptr, 8);
    ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(l);
    ASSERT_NE(link, nullptr);
    ChStepInfo s[4];
    // Steps 2 and 3 have no pick, so both markers have to be made new from the frames of those
    // steps.
    steps(s, c1, c2, nullptr, nullptr);
    ASSERT_TRUE(builder(8)->Gui_SetupFromStepInfos(link, s));
    ASSERT_TRUE(link->GetMarker1() && link->GetMarker2());
    NqOBJ *m1 = host(link->GetMarker1()), *m2 = host(link->GetMarker2());
    EXPECT_EQ(parent(m1), b1);
    // c2 sits in a level inside b2, so the search has to climb past the level to reach the Body.
    EXPECT_EQ(parent(m2), b2) << "the shape's nearest Body";
    // The link stores its markers' identifiers too, so a number already used in a loaded scene
    // would no longer tell two markers apart.
    EXPECT_GT(marker_id(m1), 100900) << "above the loaded identifier";
    EXPECT_EQ(marker_id(m2), marker_id(m1) + 1);
    EXPECT_EQ(link->GetMarkID1(), marker_id(m1));
    EXPECT_EQ(link->GetMarkID2(), marker_id(m2));
    EXPECT_EQ(link->GetSystem(), GLOBAL_VarsNqD->ground_system);
    double pos[3] = {0, 0, 0};
    NqGetAttrs(m2, ChMARKERA_AbsPos, pos, NqTAG_END);
    EXPECT_NEAR(pos[0], 4, 1e-9) << "step 3's frame";
    // A picked Marker is used as it is.
    ChLinkMarkers *second = dynamic_cast<ChLinkMarkers *>(LinkNqD_Create_From_Type(nullptr, 1));
    steps(s, c1, c2, existing, nullptr);
    // Taken after the first link added its marker to b1, so the later comparison shows whether
    // this set-up added another.
    const int markers_in_b1 = count(b1);
    ASSERT_TRUE(builder(1)->Gui_SetupFromStepInfos(second, s));
    EXPECT_EQ(host(second->GetMarker1()), existing);
    EXPECT_EQ(count(b1), markers_in_b1);
    EXPECT_EQ(marker_id(existing), 100900);
    // Nothing picked in step 0: nothing made.
    ChLinkMarkers *third = dynamic_cast<ChLinkMarkers *>(LinkNqD_Create_From_Type(nullptr, 1));
    steps(s, nullptr, c2, nullptr, nullptr);
    // Body 1 is required. An empty pick in step 1 would mean the ground, but in step 0 it makes
    // the set-up fail.
    EXPECT_FALSE(builder(1)->Gui_SetupFromStepInfos(third, s));
    for (ChLink *k : {(ChLink *)link, (ChLink *)second, (ChLink *)third}) k->RemoveRef();
}

TEST_F(MoviraBuilders, AGroundBodyIsMadeOnceAndReusedAfterTheRebuild)
{
    NqOBJ *b1 = make(ChCLID_BODY);
    ChStepInfo s[4];
    ChLinkMarkers *a = dynamic_cast<ChLinkMarkers *>(LinkNqD_Create_From_Type(nullptr, 8));
    // The empty pick in step 1 asks for the ground as body 2.
    steps(s, b1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(builder(8)->Gui_SetupFromStepInfos(a, s));
    NqOBJ *ground = parent(host(a->GetMarker2()));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(name(ground), "ground BODY");
    EXPECT_EQ(parent(ground), scene) << "beside body 1";
    NqINT fixed = 0;
    NqGetAttrs(ground, ChBODYA_Fixed, &fixed, NqTAG_END);
    EXPECT_EQ(fixed, 1);
    // The rebuild puts it into the scene system (the plug-in's own rebuild fills the plug-in's
    // globals; these builders read the ones of this program).
    ChBody *lib = item<ChBody>(ground, ChBODYA_Body);
    ASSERT_NE(lib, nullptr);
    // The shared pointer below gives up one reference when it goes, so one is added for it; the
    // Body object keeps its own.
    lib->AddRef();
    ASSERT_TRUE(GLOBAL_VarsNqD->scene_system->AddBody(ChSharedPtr<ChBody>(lib)));
    ChLinkMarkers *b = dynamic_cast<ChLinkMarkers *>(LinkNqD_Create_From_Type(nullptr, 8));
    // The same step records as before, now with the ground body known to the scene system, where
    // the builder can find it.
    ASSERT_TRUE(builder(8)->Gui_SetupFromStepInfos(b, s));
    EXPECT_EQ(parent(host(b->GetMarker2())), ground);
    // The scene holds b1 and the one ground body.
    EXPECT_EQ(count(scene), 2) << "no second ground body";
    a->RemoveRef();
    b->RemoveRef();
}

TEST_F(MoviraBuilders, GearAndPointSplineLinkTheirPicksHiddenUnderTheMarkers)
{
    NqOBJ *b1 = make(ChCLID_BODY), *shaft = make(NqCLID_CUBE, b1);
    NqOBJ *b2 = make(ChCLID_BODY), *line = curve(b2);
    ChStepInfo s[4];
    // The gear without shafts: no links.
    ChLinkMarkers *plain = dynamic_cast<ChLinkMarkers *>(LinkNqD_Create_From_Type(nullptr, 17));
    steps(s, b1, b2, nullptr, nullptr);
    ASSERT_TRUE(builder(17)->Gui_SetupFromStepInfos(plain, s));
    EXPECT_EQ(count(host(plain->GetMarker1())), 0);
    // For each type, the picks of steps 2 and 3 and the name of the object expected under each
    // marker. A null name means that the marker stays without children: type 20 links its line
    // under marker 2 and puts nothing under marker 1.
    struct Case {
        int type;
        NqOBJ *pick2, *pick3;
        const char *under1, *under2;
    } cases[] = {{17, shaft, shaft, "link to axis", "link to axis"},
                 {26, shaft, line, "link to shaft", "link to ground"},
                 {20, nullptr, line, nullptr, "link to geometry"}};
    for (const Case &k : cases) {
        ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(LinkNqD_Create_From_Type(nullptr, k.type));
        steps(s, b1, b2, nullptr, nullptr);
        s[2].object = k.pick2;
        s[3].object = k.pick3;
        // A picked shape is no Marker: the markers are new, their frames taken from the steps.
        ASSERT_TRUE(builder(k.type)->Gui_SetupFromStepInfos(link, s)) << k.type;
        NqOBJ *hosts[2] = {host(link->GetMarker1()), host(link->GetMarker2())};
        const char *names[2] = {k.under1, k.under2};
        NqOBJ *targets[2] = {k.pick2, k.pick3};
        for (int i = 0; i < 2; i++) {
            if (!names[i]) {
                EXPECT_EQ(count(hosts[i]), 0) << k.type;
                continue;
            }
            NqOBJ *l = child(hosts[i], 0);
            ASSERT_NE(l, nullptr) << k.type;
            EXPECT_EQ(name(l), names[i]);
            NqOBJ *target = nullptr;
            NqGetAttrs(l, NqLINKA_SourceObj, &target, NqTAG_END);
            // The link object refers to the picked shape itself, so the shape stays in its place
            // in the tree.
            EXPECT_EQ(target, targets[i]);
            EXPECT_TRUE(NqSendMsgA3(l, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE)));
        }
        link->RemoveRef();
    }
    EXPECT_EQ(parent(line), b2) << "the point-spline leaves its line where it is";
    plain->RemoveRef();
}

TEST_F(MoviraBuilders, TheTrajectoryTakesItsCurveUnderMarkerTwoAndRefusesACycle)
{
    // The curve starts in a level of its own, outside both bodies, so that its move shows at both
    // ends: under marker 2 and gone from holder.
    NqOBJ *b1 = make(ChCLID_BODY), *holder = make(NqCLID_LEVEL);
    NqOBJ *line = curve(holder);
    NqOBJ *b2 = make(ChCLID_BODY);
    ChStepInfo s[4];
    ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(LinkNqD_Create_From_Type(nullptr, 22));
    steps(s, b1, b2, nullptr, line);
    ASSERT_TRUE(builder(22)->Gui_SetupFromStepInfos(link, s));
    NqOBJ *m2 = host(link->GetMarker2());
    EXPECT_EQ(parent(line), m2);
    EXPECT_EQ(count(holder), 0);
    link->RemoveRef();
    // A line that is body 2, or holds it, would become its own descendant.
    NqOBJ *outer = make(NqCLID_LEVEL), *inner = make(ChCLID_BODY, outer);
    // inner is body 2 itself and outer is its parent. Marker 2 lies below both, so moving either
    // one under it would close a loop in the tree.
    for (NqOBJ *bad : {inner, outer}) {
        ChLinkMarkers *l = dynamic_cast<ChLinkMarkers *>(LinkNqD_Create_From_Type(nullptr, 22));
        steps(s, b1, inner, nullptr, bad);
        EXPECT_FALSE(builder(22)->Gui_SetupFromStepInfos(l, s));
        // The refusal must leave the tree as it was, with both objects still under their old
        // parents.
        EXPECT_EQ(parent(outer), scene);
        EXPECT_EQ(parent(inner), outer);
        l->RemoveRef();
    }
}

TEST_F(MoviraBuilders, ReplacingALinkKeepsItsMarkersSystemAndExternalObject)
{
    // Type 9 has no row in the table, so no link is made.
    EXPECT_EQ(LinkNqD_Create_From_Type(nullptr, 9), nullptr);
    ChLink *fresh = LinkNqD_Create_From_Type(nullptr, 8);
    ChLinkLock *lock = dynamic_cast<ChLinkLock *>(fresh);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetType(), 8);
    // With no old link to take them from, a new link starts without markers.
    EXPECT_EQ(lock->GetMarker1(), nullptr);
    fresh->RemoveRef();

    // On a real Link: the type set through its attribute.
    NqOBJ *b1 = make(ChCLID_BODY), *b2 = make(ChCLID_BODY);
    NqOBJ *l = make(ChCLID_LINK);
    ChLink *old = item<ChLink>(l, ChLINKA_Link);
    ChLinkMarkers *revolute = dynamic_cast<ChLinkMarkers *>(LinkNqD_Create_From_Type(old, 8));
    // The Link object gets the new library link before the builder fills it, so the markers end up
    // on the link that the scene uses. No RemoveRef follows here, unlike for the links of the
    // other tests.
    NqSetAttrs(l, ChLINKA_Link, revolute, NqTAG_END);
    ChStepInfo s[4];
    steps(s, b1, b2, nullptr, nullptr);
    ASSERT_TRUE(builder(8)->Gui_SetupFromStepInfos(revolute, s));
    // Kept before the type changes, because that puts another link in place of revolute, which is
    // not touched afterwards.
    ChMarker *m1 = revolute->GetMarker1(), *m2 = revolute->GetMarker2();
    NqSetAttrs(l, ChLINKA_LinkType, 17, NqTAG_END);
    // The cast gives null for any other class, so this also checks that the link was really
    // replaced and not just renumbered.
    ChLinkMarkers *gear = dynamic_cast<ChLinkGearNqD *>(item<ChLink>(l, ChLINKA_Link));
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->GetMarker1(), m1);
    EXPECT_EQ(gear->GetMarker2(), m2);
    // The new link leads back to the same scene object, so the external object moved over with the
    // markers.
    EXPECT_EQ(host(gear), l);
    ASSERT_NE(gear->GetSystem(), nullptr) << "the model rebuilt";
    EXPECT_EQ(gear->GetSystem(), m1->GetSystem());
    // A type without a row keeps the link.
    NqSetAttrs(l, ChLINKA_LinkType, 9, NqTAG_END);
    // The very same pointer: the failed change neither replaced nor removed the gear link.
    EXPECT_EQ(item<ChLink>(l, ChLINKA_Link), gear);
}

} // namespace
