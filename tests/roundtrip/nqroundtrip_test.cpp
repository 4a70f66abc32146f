// Every scene class the host and the plug-ins of the build register, made with values other than
// its defaults (its targets bound and a child where the class has them), saved through the filer,
// loaded into a new application and saved again: the two files are the same byte for byte, and
// the loaded scene evaluates to the same geometry as the original at frames 0, 10 and 25. Every
// scene class (every class of kind primitive) is made alone: none waits for another object.
#include <functional>
#include <string>
#include <vector>

#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqpacons.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "plugins/objects/lookat/nqlookat.h"
#include "plugins/objects/simul/nqexpl.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwarpb.h"
#include "plugins/objects/warp/nqwnoise.h"
#include "roundtrip/roundtrip_scene.h"

namespace {

using namespace roundtrip;

// Values other than the defaults for the simple attributes the object's tables describe: an
// integer one more, a switch turned over, a number or vector moved a little. A value a class
// refuses stays as it was.
void non_default_values(NqOBJ *o)
{
    const NqUWORD skipped = NqTNF_ARRAY | NqTNF_LIST | NqTNF_INDEXED | NqTNF_PERPOINT | NqTNF_READONLY;
    for (const NqTAGNAME &d : hostclasses::chain_descriptors(o)) {
        if ((d.flags & skipped) || d.tag < 1000 || d.tag == NqPRIMA_Parent) continue;
        if (d.type == NqTID_INTEGER || d.type == NqTID_BOOLEAN) {
            NqINT v = 0;
            NqGetAttrs(o, d.tag, &v, NqTAG_END);
            NqSetAttrs(o, d.tag, NqIntToWord(d.type == NqTID_BOOLEAN ? !v : v + 1), NqTAG_END);
        } else if (d.type == NqTID_FLOAT) {
            NqFLOAT v = 0;
            NqGetAttrs(o, d.tag, &v, NqTAG_END);
            v += 0.25;
            NqSetAttrs(o, d.tag, &v, NqTAG_END);
        } else if (d.type == NqTID_VECTOR || d.type == NqTID_COLOR_RGB) {
            NqVECTOR v = {0, 0, 0};
            NqGetAttrs(o, d.tag, &v, NqTAG_END);
            v.r += 0.25, v.s += 0.125, v.t += 0.0625;
            NqSetAttrs(o, d.tag, &v, NqTAG_END);
        }
    }
}

// ---- how each class's object is made ----

// The scene of one class: made in the first application, evaluated at `time`, saved.
struct Made {
    NqFLOAT time = 1.0;
};

using Maker = std::function<void(Scene &, NqOBJ *, Made &)>;

// The particles' arrays: positions, axes, selection and per-particle values.
void particle_arrays(Scene &, NqOBJ *o, Made &)
{
    const NqCLID clid = ((NqOBJECT *)o)->clid;
    const unsigned char selected[3] = {1, 0, 1};
    const NqFLOAT colours[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (clid == NqCLID_PARTICLE1D) {
        const NqVECTOR points[3] = {{0.25, 0.5, 0.75}, {1, 2, 3}, {-1, 0.5, 2}};
        NqSetAttrs(o, NqPAA_Count, NqIntToWord(3), NqPA1DA_Points, points, NqTAG_END);
    } else if (clid == NqCLID_PARTICLE2D) {
        const NqVECTOR axes[6] = {{1, 2, 3}, {0, 1, 0}, {4, 5, 6}, {0, 0, 2}, {-1, 0, 1}, {3, 0, 0}};
        const NqFLOAT lengths[3] = {0.5, 1.5, 2.5};
        NqSetAttrs(o, NqPAA_Count, NqIntToWord(3), NqPA2DA_Axes, axes, NqPRIMA_PointsSelection, selected,
                   NqPRIMA_PointwiseColor, colours, NqPA2DA_PointwiseLength, lengths, NqTAG_END);
    } else if (clid == NqCLID_PARTICLE3D) {
        NqVECTOR v[12];
        for (int i = 0; i < 12; i++) v[i] = NqVECTOR{0.5 * i, i % 4 == 1 ? 1.0 : 0.0, i % 4 == 3 ? 2.0 : 0.25};
        NqSetAttrs(o, NqPAA_Count, NqIntToWord(3), NqPA3DA_Particles, v, NqPRIMA_PointsSelection, selected,
                   NqPRIMA_PointwiseColor, colours, NqTAG_END);
    } else {
        NqSetAttrs(o, NqPAA_Count, NqIntToWord(3), NqTAG_END);
    }
    // What the particle constructors keep: a per-particle array, the speed, a render channel.
    NqFLOAT speed = 2.5;
    NqSendMsgA3(o, NqPAM_MAKEPOINTWISE, NqIntToWord(NqPAA_PointwiseVelocity), NULL, NqIntToWord(1));
    NqFLOAT *velocities = nullptr;
    NqGetAttrs(o, NqPAA_PointwiseVelocity, &velocities, NqTAG_END);
    for (int i = 0; velocities && i < 9; i++) velocities[i] = 0.125 * i;
    NqSetAttrs(o, NqPAA_Speed, &speed, NqTAG_END);
    NqTAG size[] = {{NqPAA_PropTagId, NqIntToWord(NqPAA_Size)}, {NqTAG_END, NULL}};
    NqSendMsgA3(o, NqPAM_ADDPROPERTY, NqIntToWord(NqPAPF_POINTWISE), NULL, size);
    NqSendMsgA3(o, NqPAM_SETRENDERPROPTAG, NqIntToWord(NqPAA_PointwiseSize), NULL, NULL);
}

// A constructor acts on a cube and a cloud of points (the inverse-kinematics handle on a
// skeleton) and holds a cube of its own.
void bound_targets(Scene &s, NqOBJ *o, Made &)
{
    NqSetAttrs(o, NqCONSTRUCTORA_Enabled, NqIntToWord(1), NqTAG_END);
    s.add(cube({0.25, 0.25, 0.25}), o);
    if (NqClassIdIsOfKind(((NqOBJECT *)o)->clid, NqCLID_INVKIN)) {
        NqVECTOR at = {1.5, 0.25, 0.5}, rim = {1.5, 1.5, 0.5};
        NqSetAttrs(o, NqINVKINA_Position, &at, NqINVKINA_Direction, &rim, NqTAG_END);
        bind(o, s.add(skeleton()));
        NqVECTOR pulled = {1, 1, 0};
        NqSetAttrs(o, NqINVKINA_Position, &pulled, NqTAG_END);
        return;
    }
    bind(o, s.add(cube({0.125, 0.25, 0.5}, {0.5, 0.75, 1})));
    bind(o, s.add(cloud({{0.25, 0.5, 0.75}, {0.5, 0.125, 0.25}, {2, -1, 0.5}})));
    if (NqClassIdIsOfKind(((NqOBJECT *)o)->clid, NqCLID_LOOKAT)) {
        NqVECTOR elsewhere = {3, -2, 1};
        NqSetAttrs(o, NqLOOKATA_Position, &elsewhere, NqTAG_END);
    }
}

// The warp's control cube is moved off its box, so that it deforms what it is bound to.
void warp_control(Scene &s, NqOBJ *o, Made &m)
{
    NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
    NqSetAttrs(o, NqWARPBASEA_P0, &p0, NqWARPBASEA_P1, &p1, NqWARPBASEA_P2, &p2, NqWARPBASEA_P3, &p3, NqTAG_END);
    bound_targets(s, o, m);
    NqOBJ *control = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
    const NqVECTOR shift = {0.25, 0.5, 0};
    if (control) NqSetAttrs(control, NqPRIMA_Position, &shift, NqTAG_END);
}

// The explosion has broken its cube into parts and keeps the cube.
void exploded(Scene &s, NqOBJ *o, Made &m)
{
    NqFLOAT velocity = 0.5, spin = 1, random = 0.25, explode = 2;
    NqSetAttrs(o, NqEXPLA_PartType, NqIntToWord(NqEXPLT_CUBE), NqEXPLA_Mode, NqIntToWord(NqEXPLOM_SURFACE),
               NqEXPLA_PartCount, NqIntToWord(2), NqEXPLA_MaxGenerations, NqIntToWord(1), NqEXPLA_Velocity, &velocity,
               NqEXPLA_Spin, &spin, NqEXPLA_Randomness, &random, NqEXPLA_ExplodeTime, &explode, NqTAG_END);
    NqSetAttrs(o, NqCONSTRUCTORA_Enabled, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(o, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, s.add(cube({0, 0, 0})));
    NqRandomSeed(11);
    s.at(2.5);
    m.time = 2.75;
}

// The level classes hold a cube.
void child_cube(Scene &s, NqOBJ *o, Made &) { s.add(cube({1, 0.5, 0.25}, {0.5, 0.5, 2}), o); }

Maker maker_of(NqCLID clid)
{
    if (clid == NqCLID_EXPL) return exploded;
    if (clid == NqCLID_WARP || clid == NqCLID_WNOISE) return warp_control;
    if (NqClassIdIsOfKind(clid, NqCLID_PARTICLES)) return particle_arrays;
    if (NqClassIdIsOfKind(clid, NqCLID_CONSTRUCTOR)) return bound_targets;
    if (NqClassIdIsOfKind(clid, NqCLID_LEVEL)) return child_cube;
    return nullptr;
}

struct Row {
    NqCLID clid;
    std::string name, file;
    Made made;
    std::string frames; // the geometry at the frames, in the first application
};

TEST_F(RoundTrip, EveryClassSavedLoadedAndSavedAgainIsTheSame)
{
    std::vector<Row> rows;
    for (NqCLASS *cl : hostclasses::classes(app)) {
        const NqCLID clid = cl->object.clid;
        if (!NqClassIdIsOfKind(clid, NqCLID_PRIMITIVE)) continue;
        Row row{clid, cl->object.name ? cl->object.name : std::to_string(clid), "", {}, ""};
        row.file = home.path() + "/" + std::to_string(clid) + ".nqd";
        SCOPED_TRACE(row.name);
        Scene s;
        ASSERT_TRUE(s.ok());
        NqOBJ *o = s.add((NqOBJ *)NqObjectCreate(clid, NqRA_Name, "Made", NqTAG_END));
        ASSERT_NE(o, nullptr) << "made alone";
        non_default_values(o);
        if (Maker make = maker_of(clid)) make(s, o, row.made);
        NqHostRunReconstructsUntilQuiet(10);
        s.at(row.made.time);
        NqHostRunReconstructsUntilQuiet(10);
        ASSERT_TRUE(s.save(row.file));
        row.frames = at_frames(s);
        rows.push_back(row);
    }
    ASSERT_GT(rows.size(), 100u);
    new_application();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(s.load(row.file));
        NqHostRunReconstructsUntilQuiet(10); // the children objects make are made anew
        const std::string again = row.file + ".again";
        ASSERT_TRUE(s.save(again));
        EXPECT_TRUE(reports().empty()) << reports().front();
        reports().clear();
        EXPECT_TRUE(bytes_of(row.file) == bytes_of(again)) << "saved again, the file differs";
        EXPECT_EQ(at_frames(s), row.frames);
    }
}

} // namespace
