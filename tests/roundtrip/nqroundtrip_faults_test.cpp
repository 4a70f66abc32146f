// What a user met saving a scene of constructors: a warp, a noise deformer, a look-at, an
// inverse-kinematics handle and an explosion bound to their targets, the scene saved through the
// filer and loaded into a new application. The bindings, the choreographies and the rest
// geometry come back, and the loaded scene evaluates as the saved one did. A scene file written
// before the records kept them still loads.
#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "nqobj/nqttag.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "plugins/objects/lookat/nqlookat.h"
#include "plugins/objects/simul/nqexpl.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwarpb.h"
#include "plugins/objects/warp/nqwnoise.h"
#include "roundtrip/roundtrip_scene.h"
#include "support/nqtestdirs.h"

namespace {

using namespace roundtrip;

// Searches the objects that objects_below lists and returns the first whose name matches exactly,
// or null when none does. An object that gives no name leaves n null and is passed over, so the
// string comparison is not made on a null pointer.
NqOBJ *named(NqOBJ *root, const std::string &name)
{
    for (NqOBJ *o : objects_below(root)) {
        const char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        if (n && name == n) return o;
    }
    return nullptr;
}

// A null object gives a null parent, so the result of named can be passed straight in when the
// lookup failed.
NqOBJ *parent_of(NqOBJ *o)
{
    NqOBJ *p = nullptr;
    if (o) NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
    return p;
}

std::vector<NqOBJ *> targets_of(NqOBJ *constructor)
{
    std::vector<NqOBJ *> t(64, nullptr);
    // The host fills the 64 slots and returns how many it used. The vector is cut to that number,
    // so an empty list means nothing is bound; a negative return is raised to 0 first, since cast
    // to size_t it would ask for an enormous vector.
    t.resize((size_t)std::max(0, NqHostConstructorTargets(constructor, t.data(), (int)t.size())));
    return t;
}

NqVECTOR corner(NqOBJ *cube)
{
    // The start value lies far from the corners used here. If the attribute is not filled in, the
    // distance to {0.25, 0.25, 0.25} comes out near 16 and the closeness checks fail instead of
    // passing on leftover zeros.
    NqVECTOR p = {-9, -9, -9};
    NqGetAttrs(cube, NqCUBEA_P0, &p, NqTAG_END);
    return p;
}

double distance(const NqVECTOR &a, const NqVECTOR &b)
{
    return sqrt((a.r - b.r) * (a.r - b.r) + (a.s - b.s) * (a.s - b.s) + (a.t - b.t) * (a.t - b.t));
}

NqOBJ *named_cube(const char *name, NqVECTOR p0, NqVECTOR size = {1, 1, 1})
{
    NqOBJ *c = cube(p0, size);
    NqSetAttrs(c, NqRA_Name, name, NqTAG_END);
    return c;
}

// A warp over the unit box whose control is moved by `shift`, bound to the cube "Target".
NqOBJ *warp_on_target(Scene &s, NqVECTOR shift)
{
    // Origin and three axis ends of the unit box. The target spans 0.25 to 0.75 on each axis, so
    // it starts wholly inside the box.
    NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
    NqOBJ *w =
        s.add((NqOBJ *)NqObjectCreate(NqCLID_WARP, NqRA_Name, "Warp", NqWARPBASEA_P0, &p0, NqWARPBASEA_P1, &p1,
                                      NqWARPBASEA_P2, &p2, NqWARPBASEA_P3, &p3, NqWARPA_2D, NqIntToWord(0), NqTAG_END));
    // The control is added as a child of the warp, in place before the target is bound. Its offset
    // from the box at the origin is the deformation; a shift of zero would leave nothing to
    // observe.
    s.add(cube(shift), w);
    bind(w, s.add(named_cube("Target", {0.25, 0.25, 0.25}, {0.5, 0.5, 0.5})));
    return w;
}

// One fault: the scene made in the first application (after it the scene is saved), and what
// the scene loaded into the second shows; `frames` compares the loaded scene at the frames.
struct Fault {
    // Shown by SCOPED_TRACE, so a failed check inside the shared loop tells which case it belongs
    // to.
    const char *name;
    std::function<void(Scene &)> make;
    std::function<void(Scene &)> loaded;
    // False where the loaded scene is not meant to match the first one, as when the warp was left
    // out of the file, or where loaded reads the stored values directly.
    bool frames;
    bool selected_only; // the user saves the selected "Target" alone
};

// About 0.56 long, well over the 0.1 by which the first case wants the target's corner to have
// moved.
const NqVECTOR kShift = {0.5, 0.25, 0};

// The cases run in this order, each in two fresh scenes. Their lambdas share nothing but the file,
// so loaded has to find its objects again by name; pointers from make belong to the first scene.
const Fault faults[] = {
    {"a warp at weight 0 gives the target its own corner back",
     [](Scene &s) {
         warp_on_target(s, kShift);
         ASSERT_TRUE(s.at(1));
         // Proves that the warp really moved the corner. Without this, the check after loading
         // would also pass for a warp that had done nothing.
         ASSERT_GT(distance(corner(named(s.root, "Target")), {0.25, 0.25, 0.25}), 0.1); // warped
         NqFLOAT zero = 0;
         // The weight drops to 0 only after the evaluation at time 1, and the scene is not
         // evaluated again before it is saved. The target's own corner must therefore be recovered
         // on the other side of the file.
         NqSetAttrs(named(s.root, "Warp"), NqWARPA_Weight, &zero, NqTAG_END);
     },
     [](Scene &s) {
         NqOBJ *target = named(s.root, "Target");
         // Comparing whole vectors demands exactly one target, and that it is the loaded cube
         // itself; a missing, doubled or foreign entry fails.
         EXPECT_EQ(targets_of(named(s.root, "Warp")), std::vector<NqOBJ *>{target});
         ASSERT_TRUE(s.at(1));
         EXPECT_LT(distance(corner(target), {0.25, 0.25, 0.25}), 1e-12);
     },
     true, false},
    {"a warped target saved without its warp keeps its own geometry",
     [](Scene &s) {
         warp_on_target(s, kShift);
         ASSERT_TRUE(s.at(1));
         // The selection decides what the save with NqFIRA_Selected writes, so it has to be made
         // before make returns.
         ASSERT_TRUE(NqSendMsgA3(s.prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, named(s.root, "Target")));
     },
     [](Scene &s) {
         ASSERT_EQ(NqHostLevelChildCount(s.root), 1);
         NqOBJ *target = named(s.root, "Target");
         // Read without evaluating the scene first: the corner must already be the unwarped one as
         // loaded, since no warp is there to put it back.
         EXPECT_LT(distance(corner(target), {0.25, 0.25, 0.25}), 1e-12);
         EXPECT_EQ(NqHostChorCount(target), 0);
     },
     false, true},
    {"a noise deformer keeps its cloud of points and deforms it as before",
     [](Scene &s) {
         NqVECTOR p0 = {0, 0, 0}, p1 = {2, 0, 0}, p2 = {0, 2, 0}, p3 = {0, 0, 2};
         NqOBJ *n =
             s.add((NqOBJ *)NqObjectCreate(NqCLID_WNOISE, NqRA_Name, "Noise", NqWARPBASEA_P0, &p0, NqWARPBASEA_P1, &p1,
                                           NqWARPBASEA_P2, &p2, NqWARPBASEA_P3, &p3, NqTAG_END));
         NqOBJ *c = s.add(cloud({{0.25, 0.5, 0.75}, {1, 1.5, 0.5}, {1.75, 0.25, 1.25}}));
         NqSetAttrs(c, NqRA_Name, "Cloud", NqTAG_END);
         bind(n, c);
         ASSERT_TRUE(s.at(2));
     },
     [](Scene &s) {
         NqOBJ *c = named(s.root, "Cloud");
         EXPECT_EQ(targets_of(named(s.root, "Noise")), std::vector<NqOBJ *>{c});
         NqVECTOR *p = nullptr;
         NqINT n = 0;
         NqGetAttrs(c, NqPA1DA_Points, &p, NqPAA_Count, &n, NqTAG_END);
         ASSERT_EQ(n, 3);
         ASSERT_NE(p, nullptr);
         // The first point starts about 0.94 from the origin, so this catches points that came
         // back as zeros. The exact deformation is left to the comparison of frames.
         EXPECT_GT(distance(p[0], {0, 0, 0}), 0.5);
     },
     true, false},
    {"a look-at turns its target as before",
     [](Scene &s) {
         NqVECTOR at = {3, 4, 5}, up = {3, 5, 5};
         NqOBJ *l = s.add((NqOBJ *)NqObjectCreate(NqCLID_LOOKAT, NqRA_Name, "LookAt", NqLOOKATA_Position, &at,
                                                  NqLOOKATA_Direction, &up, NqTAG_END));
         bind(l, s.add(named_cube("Target", {-0.5, -0.5, -0.5})));
         NqVECTOR elsewhere = {-2, 1, 4};
         // Moved after the binding, so the position at which the target was bound and the present
         // one differ and the look-at has a turn to make.
         NqSetAttrs(l, NqLOOKATA_Position, &elsewhere, NqTAG_END);
         ASSERT_TRUE(s.at(1));
     },
     [](Scene &s) { EXPECT_EQ(targets_of(named(s.root, "LookAt")), std::vector<NqOBJ *>{named(s.root, "Target")}); },
     true, false},
    {"an inverse-kinematics handle drives the joints of its skeleton as before",
     [](Scene &s) {
         NqOBJ *sk = s.add(skeleton());
         NqSetAttrs(sk, NqRA_Name, "Skeleton", NqTAG_END);
         NqVECTOR at = {1.5, 0.25, 0.5}, rim = {1.5, 1.25, 0.5};
         NqOBJ *h = s.add((NqOBJ *)NqObjectCreate(NqCLID_INVKIN, NqRA_Name, "Handle", NqINVKINA_Position, &at,
                                                  NqINVKINA_Direction, &rim, NqTAG_END));
         // Bound while the handle is at its starting position and pulled only afterwards; the
         // distance between the two is what the joints have to follow.
         ASSERT_TRUE(bind(h, sk));
         ASSERT_EQ(NqHostChorCount(sk), 2);
         NqVECTOR pulled = {1, 1, 0};
         NqSetAttrs(h, NqINVKINA_Position, &pulled, NqTAG_END);
         ASSERT_TRUE(s.at(1));
     },
     [](Scene &s) {
         NqOBJ *sk = named(s.root, "Skeleton"), *h = named(s.root, "Handle");
         EXPECT_EQ(targets_of(h), std::vector<NqOBJ *>{sk});
         // The handle's "init" choreography without input, then its "I.K".
         ASSERT_EQ(NqHostChorCount(sk), 2);
         EXPECT_EQ(NqHostChorInput(sk, 0), nullptr);
         EXPECT_EQ(NqHostChorInput(sk, 1), h);
     },
     true, false},
    {"a part-exploded scene keeps the original under the explosion and restores it at time 0",
     [](Scene &s) {
         NqOBJ *e =
             s.add((NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqRA_Name, "Explode", NqEXPLA_PartType,
                                           NqIntToWord(NqEXPLT_CUBE), NqEXPLA_PartCount, NqIntToWord(2), NqTAG_END));
         ASSERT_TRUE(NqSendMsgA3(e, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, s.add(named_cube("Target", {5, 0, 0}))));
         // A fixed seed, set before the first evaluation that breaks the cube, makes the random
         // part of the explosion repeatable.
         NqRandomSeed(3);
         ASSERT_TRUE(s.at(2.5));
         ASSERT_TRUE(s.at(2.6));
         ASSERT_EQ(parent_of(named(s.root, "Target")), e); // exploded: kept under the explosion
         // The explosion and its four parts. The original is not counted, as it now lies one level
         // down, under the explosion.
         ASSERT_EQ(NqHostLevelChildCount(s.root), 5);
     },
     [](Scene &s) {
         NqOBJ *e = named(s.root, "Explode"), *target = named(s.root, "Target");
         EXPECT_EQ(parent_of(target), e);
         EXPECT_EQ(targets_of(e).size(), 5u); // the original and its four parts
         ASSERT_TRUE(s.at(0));
         // The pointer was taken while the cube was under the explosion, so this shows that the
         // same object moves back to the root. The count of 2 that follows is the explosion and
         // the cube, with the four parts gone.
         EXPECT_EQ(parent_of(target), s.root);
         EXPECT_EQ(NqHostLevelChildCount(s.root), 2);
     },
     true, false},
    {"particles keep their points, vectors, selections and per-particle values",
     [](Scene &s) {
         NqOBJ *c = s.add(cloud({{0.25, 0.5, 0.75}, {1, 2, 3}}));
         const unsigned char selected[2] = {0, 1};
         // Two particles need six colour values, three each, and two lengths. The fractions are
         // exact in binary, which lets the values be compared for equality after loading.
         const NqFLOAT colours[6] = {1, 0.5, 0, 0, 0.25, 1}, lengths[2] = {0.5, 2};
         const NqVECTOR axes[4] = {{1, 2, 3}, {0, 1, 0}, {4, 5, 6}, {0, 0, 2}};
         NqOBJ *flat = s.add((NqOBJ *)NqObjectCreate(NqCLID_PARTICLE2D, NqPAA_Count, NqIntToWord(2), NqPA2DA_Axes, axes,
                                                     NqPRIMA_PointsSelection, selected, NqPRIMA_PointwiseColor, colours,
                                                     NqPA2DA_PointwiseLength, lengths, NqTAG_END));
         const NqVECTOR solid[8] = {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                    {4, 5, 6}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
         NqOBJ *three = s.add((NqOBJ *)NqObjectCreate(NqCLID_PARTICLE3D, NqPAA_Count, NqIntToWord(2), NqPA3DA_Particles,
                                                      solid, NqPRIMA_PointsSelection, selected, NqTAG_END));
         NqSetAttrs(c, NqRA_Name, "Cloud", NqTAG_END);
         NqSetAttrs(flat, NqRA_Name, "Flat", NqTAG_END);
         NqSetAttrs(three, NqRA_Name, "Solid", NqTAG_END);
     },
     [](Scene &s) {
         NqVECTOR *points = nullptr, *axes = nullptr, *solid = nullptr;
         unsigned char *flat_selected = nullptr, *solid_selected = nullptr;
         NqFLOAT *colours = nullptr, *lengths = nullptr;
         NqGetAttrs(named(s.root, "Cloud"), NqPA1DA_Points, &points, NqTAG_END);
         NqGetAttrs(named(s.root, "Flat"), NqPA2DA_Axes, &axes, NqPRIMA_PointsSelection, &flat_selected,
                    NqPRIMA_PointwiseColor, &colours, NqPA2DA_PointwiseLength, &lengths, NqTAG_END);
         NqGetAttrs(named(s.root, "Solid"), NqPA3DA_Particles, &solid, NqPRIMA_PointsSelection, &solid_selected,
                    NqTAG_END);
         // Stops here if an array is missing, before the checks below index into them.
         ASSERT_TRUE(points && axes && solid && flat_selected && solid_selected && colours && lengths);
         EXPECT_LT(distance(points[1], {1, 2, 3}), 1e-12);
         EXPECT_LT(distance(axes[3], {0, 0, 2}), 1e-12);
         // Each solid particle has four vectors, so index 5 is the second vector of the second
         // particle. The other checks likewise look at the last particle, where an array cut short
         // or misaligned would show.
         EXPECT_LT(distance(solid[5], {2, 0, 0}), 1e-12);
         EXPECT_EQ(std::vector<int>({flat_selected[0], flat_selected[1], solid_selected[0], solid_selected[1]}),
                   std::vector<int>({0, 1, 0, 1}));
         EXPECT_EQ(colours[5], 1.0);
         EXPECT_EQ(lengths[1], 2.0);
     },
     false, false},
};

TEST_F(RoundTrip, ConstructorsBoundToTheirTargetsComeBackFromTheFile)
{
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.name);
        // One path serves all cases; each save replaces the file of the case before, which has
        // been loaded by then.
        const std::string file = home.path() + "/fault.nqd";
        std::string frames;
        {
            Scene s;
            ASSERT_TRUE(s.ok());
            f.make(s);
            // A failed ASSERT inside a lambda only leaves the lambda. This check ends the test
            // itself, so that a half-made scene is not saved.
            if (HasFatalFailure()) return;
            if (f.selected_only)
                ASSERT_TRUE(NqSendMsg(s.filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqFIRA_Selected,
                                      NqIntToWord(1), NqTAG_END));
            else
                ASSERT_TRUE(s.save(file));
            // Taken after the save, so stepping through the frames cannot alter what was written
            // to the file.
            if (f.frames) frames = at_frames(s);
        }
        // The inner block has ended, so the first scene is destroyed before its application is
        // replaced.
        new_application();
        Scene s;
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(s.load(file));
        EXPECT_TRUE(reports().empty()) << reports().front();
        f.loaded(s);
        if (f.frames) {
            EXPECT_EQ(at_frames(s), frames);
        }
    }
}

// A scene written by the tree before the records kept bindings, choreographies and particles
// (tests/data/roundtrip/README.md): it loads whole, with what its records held, and saved again
// it loads the same.
TEST_F(RoundTrip, ASceneFileOfTheEarlierRecordsStillLoads)
{
    const std::string file = std::string(nqtest::data_dir()) + "/roundtrip/today.nqd";
    const std::string again = home.path() + "/again.nqd";
    // Declared outside the block because it has to outlive the first scene and be compared with
    // the second.
    std::string shown;
    {
        Scene s;
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(s.load(file));
        EXPECT_TRUE(errors().empty());
        for (const char *name : {"Warp", "Warped", "Noise", "Cloud", "LookAt", "Looking", "Explode", "Exploding",
                                 "Flat", "Solid", "Skeleton", "Handle", "Interpolator"})
            EXPECT_NE(named(s.root, name), nullptr) << name;
        // The records of then kept no targets and no points of the particles.
        EXPECT_TRUE(targets_of(named(s.root, "Warp")).empty());
        EXPECT_EQ(NqHostChorCount(named(s.root, "Warped")), 0);
        NqINT count = 0;
        NqGetAttrs(named(s.root, "Cloud"), NqPAA_Count, &count, NqTAG_END);
        EXPECT_EQ(count, 3);
        // The warp's control and the exploded cube were children then as now.
        EXPECT_EQ(NqHostLevelChildCount(named(s.root, "Warp")), 1);
        EXPECT_EQ(parent_of(named(s.root, "Exploding")), named(s.root, "Explode"));
        NqFLOAT weight = 0;
        NqGetAttrs(named(s.root, "Warp"), NqWARPA_Weight, &weight, NqTAG_END);
        EXPECT_EQ(weight, 1.0);
        // Recorded before the second save, from the scene as the old file gave it, without
        // evaluating it at a time first.
        shown = geometry(s.root);
        ASSERT_TRUE(s.save(again));
    }
    // The first scene is gone by now, but the application stays the same: only the scene is made
    // anew here.
    Scene s;
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.load(again));
    EXPECT_EQ(geometry(s.root), shown);
}

// A record read whole or not at all: a record cut short anywhere (in the choreographies and rest
// values of a bound cube, in the points of particles) or claiming more points than it holds is
// refused with a report, and nothing is made of it.
TEST_F(RoundTrip, ARecordCutShortOrClaimingTooMuchIsRefused)
{
    Scene s;
    ASSERT_TRUE(s.ok());
    warp_on_target(s, kShift);
    NqOBJ *c = s.add(cloud({{0.25, 0.5, 0.75}, {1, 2, 3}, {-1, 0, 1}}));
    // Evaluated before the records are taken, so the bound cube has been deformed and has rest
    // values to write.
    ASSERT_TRUE(s.at(1));
    const std::string path = home.path() + "/record.rec";
    auto record = [&](NqOBJ *o) {
        NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        EXPECT_TRUE(out && NqWordToInt(NqObjectSave(o, NqRA_FileObject, out, NqTAG_END)));
        // The file object is deleted before the bytes are read back, so the reading does not run
        // while it still holds the file.
        if (out) NqObjectDelete(out);
        return bytes_of(path);
    };
    auto load = [&](const std::string &bytes) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the file is opened again for loading. Truncation matters, because a shorter record would
        // otherwise keep the tail of a longer one.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *o = in ? (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END) : nullptr;
        if (in) NqObjectDelete(in);
        return o;
    };
    const std::string cube_record = record(named(s.root, "Target")), cloud_record = record(c);
    // The uncut record must load first. This shows that the refusals below come from the damage
    // and not from the way the record is written and read here. The object belongs to no scene, so
    // it is deleted by hand.
    NqOBJ *whole = load(cube_record);
    ASSERT_NE(whole, nullptr);
    NqObjectDelete(whole);
    // The cube's fields end with its four corners; before them lie the rest values.
    for (size_t cut : {(size_t)1, (size_t)96, (size_t)100, (size_t)140, (size_t)300}) {
        SCOPED_TRACE(cut);
        // Cleared in each round, so that the report expected below must come from this cut and not
        // from an earlier one.
        clearErrors();
        // Also keeps the unsigned subtraction in the next line from wrapping round.
        ASSERT_LT(cut, cube_record.size());
        NqOBJ *o = load(cube_record.substr(0, cube_record.size() - cut));
        EXPECT_EQ(o, nullptr);
        if (o) NqObjectDelete(o);
        EXPECT_FALSE(errors().empty());
    }
    // The cloud's record ends with the number of its points and the points.
    const size_t count_at = cloud_record.size() - 3 * sizeof(NqVECTOR) - 4;
    // The cloud holds three points. A claim of 4 is one too many, 0x7fffffff overflows 32 bits
    // once multiplied by the size of a point, and -1 turns huge if taken as unsigned.
    for (NqINT claimed : {(NqINT)4, (NqINT)9999999, (NqINT)0x7fffffff, (NqINT)-1}) {
        SCOPED_TRACE(claimed);
        clearErrors();
        std::string bytes = cloud_record;
        // Overwrites only the count and leaves the three points behind it as they were. It is
        // copied bytewise because its place in the string need not be aligned for an integer.
        memcpy(&bytes[count_at], &claimed, 4);
        NqOBJ *o = load(bytes);
        EXPECT_EQ(o, nullptr);
        if (o) NqObjectDelete(o);
        EXPECT_FALSE(errors().empty());
    }
}

} // namespace
