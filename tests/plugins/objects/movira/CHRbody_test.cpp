// The physics Body object, as the loaded plug-in registers it, on a real scene: attributes by address that update its library body
// and place the group, the fixed flag, refused values, copies with bodies of their own.
#include <cmath>
#include <vector>

#include "nqcode/nqanimator.h"
#include "nqobj/nqprimhandles.h"
#include "nqsystem/nqicon.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

class MoviraBody : public MoviraTest {
  protected:
    void SetUp() override
    {
        MoviraTest::SetUp();
        // The loaded plug-in registered the class.
        ASSERT_NE(NqClassFind(ChCLID_BODY), nullptr);
        body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
        ASSERT_NE(body, nullptr);
        NqGetAttrs(body, ChBODYA_Body, &lib, NqTAG_END);
        ASSERT_NE(lib, nullptr);
    }
    std::vector<double> get(NqINT tag, int n)
    {
        std::vector<double> v((size_t)n, -99);
        NqGetAttrs(body, tag, v.data(), NqTAG_END);
        return v;
    }
    // The Body's absolute place in the host.
    ChVector<double> host_at(NqOBJ *obj)
    {
        NqMATRIX m;
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        return {m[0][3], m[1][3], m[2][3]};
    }
    // The rebuilds of the model since the last call (each sets the working system up once).
    int rebuilds(ChSystem *w)
    {
        int n = 0;
        for (int i = 0; i < std::min(w->GetEvents()->GetCount(), w->GetEvents()->GetCapacity()); i++)
            n += w->GetEvents()->GetN(i) == ChEvents::CHEVENT_SETUP;
        w->GetEvents()->Reset();
        return n;
    }
    void expect_near(const ChVector<double> &a, const ChVector<double> &b, const char *what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-9) << what;
        EXPECT_NEAR(a.y, b.y, 1e-9) << what;
        EXPECT_NEAR(a.z, b.z, 1e-9) << what;
    }
    NqOBJ *body = nullptr;
    ChBody *lib = nullptr;
};

TEST_F(MoviraBody, AttributesByAddressUpdateTheLibraryBodyAndReadBack)
{
    double mass = 3, xx[3] = {1, 2, 3}, xy[3] = {0.1, 0.2, 0.3}, pos[3] = {4, 5, 6}, rot[4] = {0, 0, 0, 2};
    NqSetAttrs(body, ChBODYA_Mass, &mass, ChBODYA_InertiaXX, xx, ChBODYA_InertiaXY, xy, ChBODYA_Position, pos,
               ChBODYA_Rotation, rot, NqTAG_END);
    EXPECT_EQ(lib->GetMass(), 3);
    EXPECT_EQ(lib->GetInertiaXX(), ChVector<double>(1, 2, 3));
    EXPECT_EQ(lib->GetInertiaXY(), ChVector<double>(0.1, 0.2, 0.3));
    EXPECT_EQ(lib->Frame().GetPos(), ChVector<double>(4, 5, 6));
    struct Case {
        NqINT tag;
        std::vector<double> want;
    } cases[] = {{ChBODYA_Mass, {3}},
                 {ChBODYA_InertiaXX, {1, 2, 3}},
                 {ChBODYA_InertiaXY, {0.1, 0.2, 0.3}},
                 {ChBODYA_Position, {4, 5, 6}},
                 {ChBODYA_Rotation, {0, 0, 0, 1}}}; // made a unit quaternion
    for (const Case &k : cases) EXPECT_EQ(get(k.tag, (int)k.want.size()), k.want) << k.tag;
    // The group stands where its library body is: half a turn about z at (4, 5, 6).
    const ChCoordsys<double> at = ChExternalObjectNqD(body).GetPos();
    EXPECT_NEAR(at.pos.x, 4, 1e-9);
    EXPECT_NEAR(at.pos.z, 6, 1e-9);
    EXPECT_NEAR(fabs(at.rot.e3), 1, 1e-9);

    // Values that are not finite, and the zero quaternion, change nothing.
    double bad[4] = {NAN, 1, 1, 1}, zero[4] = {0, 0, 0, 0};
    NqSetAttrs(body, ChBODYA_Mass, bad, ChBODYA_Position, bad, ChBODYA_Rotation, zero, NqTAG_END);
    EXPECT_EQ(get(ChBODYA_Mass, 1), std::vector<double>{3});
    EXPECT_EQ(get(ChBODYA_Position, 3), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(get(ChBODYA_Rotation, 4), (std::vector<double>{0, 0, 0, 1}));
}

TEST_F(MoviraBody, TheFixedFlagIsTheLibraryBodysAndCopiesOwnTheirBodies)
{
    NqINT fixed = 7;
    NqGetAttrs(body, ChBODYA_Fixed, &fixed, NqTAG_END);
    EXPECT_EQ(fixed, 0);
    NqSetAttrs(body, ChBODYA_Fixed, (void *)1, NqTAG_END);
    EXPECT_TRUE(lib->GetBodyFixed());
    NqGetAttrs(body, ChBODYA_Fixed, &fixed, NqTAG_END);
    EXPECT_EQ(fixed, 1);
    double mass = 2;
    NqSetAttrs(body, ChBODYA_Mass, &mass, NqTAG_END);

    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(body, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    ChBody *other = nullptr;
    NqGetAttrs(copy, ChBODYA_Body, &other, NqTAG_END);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, lib);
    EXPECT_EQ(other->GetMass(), 2);
    EXPECT_TRUE(other->GetBodyFixed());
    ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(other->GetExternalObject());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->host_object, copy) << "the copy's body stands for the copy";
    // A body the system still holds outlives its group and forgets it.
    other->AddRef();
    NqObjectDelete(copy);
    EXPECT_EQ(other->GetExternalObject(), nullptr);
    other->RemoveRef();
}

// scene { System { Body { Marker at (0, 0, 1) } } }: the user moves the Body by (1, 2, 3).
TEST_F(MoviraBody, AHostMoveIsFollowedOnceByTheLibraryBodyAndItsMarkers)
{
    NqOBJ *sys = add((NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END));
    NqOBJ *moved = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END), sys);
    NqOBJ *marker = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END), moved);
    NqVECTOR up = {0, 0, 1}, by = {1, 2, 3};
    NqSetAttrs(marker, NqPRIMA_MatrixTranslate, &up, NqTAG_END);
    GLOBAL_VarsNqD->HI_Rebuild();
    ChSystem *w = nullptr;
    NqGetAttrs(sys, ChSYSA_System, &w, NqTAG_END);
    ChBody *b = nullptr;
    ChMarker *m = nullptr;
    NqGetAttrs(moved, ChBODYA_Body, &b, NqTAG_END);
    NqGetAttrs(marker, ChMARKERA_Marker, &m, NqTAG_END);
    rebuilds(w);
    NqSetAttrs(moved, NqPRIMA_MatrixTranslate, &by, NqTAG_END);
    EXPECT_EQ(rebuilds(w), 1) << "the move is taken once";
    expect_near(b->GetPos(), {1, 2, 3}, "the library body is where the user put the Body");
    expect_near(m->GetAbsCoord().pos, host_at(marker), "the marker is where the host shows it");
    expect_near(m->Frame().GetPos(), {0, 0, 1}, "on its body as before");
    // A rotation edit turns the Body where it now stands, and moves nothing back.
    double quarter[4] = {sqrt(0.5), 0, 0, sqrt(0.5)};
    NqSetAttrs(moved, ChBODYA_Rotation, quarter, NqTAG_END);
    expect_near(host_at(moved), {1, 2, 3}, "no snap back to the old place");
    // The library moving the body moves the Body, and nothing comes back into the library.
    b->SetPos(ChVector<double>(-1, 0, 0));
    EXPECT_TRUE(NqSendMsgA3(moved, ChBODYM_FOLLOW, NULL, NULL, NULL));
    expect_near(host_at(moved), {-1, 0, 0}, "the Body follows");
    EXPECT_EQ(rebuilds(w), 0) << "the plug-in's own move is not taken as the user's";
}

TEST_F(MoviraBody, AFixedBodySetMovesOnlyTheLibraryBody)
{
    NqSetAttrs(body, ChBODYA_Fixed, NqIntToWord(1), NqTAG_END);
    double at[3] = {5, 0, 0};
    NqSetAttrs(body, ChBODYA_Position, at, NqTAG_END);
    expect_near(lib->GetPos(), {5, 0, 0}, "the library body moves");
    expect_near(host_at(body), {0, 0, 0}, "the fixed Body stays");
}

// A falling body goes back to where the animation started when the time is moved back.
TEST_F(MoviraBody, TheTimeMovedBackRestoresTheStartPlacement)
{
    NqOBJ *sys = add((NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END));
    NqOBJ *falling = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END), sys);
    NqVECTOR start = {1, 2, 3};
    NqSetAttrs(falling, NqPRIMA_MatrixTranslate, &start, NqTAG_END);
    ChBody *b = nullptr;
    NqGetAttrs(falling, ChBODYA_Body, &b, NqTAG_END);
    NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
    for (NqFLOAT t : {0.04, 0.08}) NqSetAttrs(animator, NqANIMA_Time, &t, NqTAG_END);
    EXPECT_LT(host_at(falling).y, 2) << "it fell";
    NqFLOAT back = 0.04;
    NqSetAttrs(animator, NqANIMA_Time, &back, NqTAG_END);
    expect_near(host_at(falling), {1, 2, 3}, "the Body is back at its start");
    expect_near(b->GetPos(), {1, 2, 3}, "and so is its library body");
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
}

} // namespace

// The edge cases of the Body's attributes: each case sets one value (as a pointer to doubles, or
// an integer) and reads back what the Body keeps; a refused value keeps the default.
TEST_F(MoviraBody, EachAttributeKeepsItsRuleAtItsEdges)
{
    const double single_tenth = (double)0.1f;
    struct Case {
        const char *what;
        NqINT tag;
        std::vector<double> set; // empty: an integer
        NqINT number;
        std::vector<double> want;
    } cases[] = {
        {"a mass of 0 is refused", ChBODYA_Mass, {0}, 0, {1}},
        {"a negative mass is refused", ChBODYA_Mass, {-1}, 0, {1}},
        {"the speed, absolute", ChBODYA_Speed, {1, -2, 3}, 0, {1, -2, 3}},
        {"a speed that is not finite", ChBODYA_Speed, {1, NAN, 3}, 0, {0, 0, 0}},
        {"the angular speed, local", ChBODYA_AngularSpeed, {0.5, 0, -1}, 0, {0.5, 0, -1}},
        {"the acceleration is read only", ChBODYA_Acceleration, {1, 1, 1}, 0, {0, 0, 0}},
        {"the angular acceleration too", ChBODYA_AngularAcceleration, {1, 1, 1}, 0, {0, 0, 0}},
        {"the unused one reads 0", ChBODYA_Unused, {}, 5, {0}},
        {"the time is read only", ChBODYA_Time, {3}, 0, {0}},
        {"collision on", ChBODYA_Collide, {}, 1, {1}},
        {"collision above 1 is on", ChBODYA_Collide, {}, 7, {1}},
        {"restitution in single precision", ChBODYA_Restitution, {0.1}, 0, {single_tenth}},
        {"restitution above 1", ChBODYA_Restitution, {1.5}, 0, {1}},
        {"restitution below 0", ChBODYA_Restitution, {-0.5}, 0, {0}},
        {"kinetic friction", ChBODYA_KineticFriction, {0.1}, 0, {0.1}},
        {"negative friction", ChBODYA_KineticFriction, {-2}, 0, {0}},
        {"static friction", ChBODYA_StaticFriction, {0.75}, 0, {0.75}},
        {"static friction that is infinite", ChBODYA_StaticFriction, {INFINITY}, 0, {(double)0.6f}},
        {"tangential restitution above 1", ChBODYA_TangentialRestitution, {2}, 0, {1}},
        {"per-contact restitution", ChBODYA_RestitutionPerContact, {}, 1, {1}},
        {"per-contact static friction", ChBODYA_StaticFrictionPerContact, {}, 1, {1}},
        {"the collision shape shown", ChBODYA_ShowCollision, {}, 1, {1}},
        {"the drawing option", ChBODYA_Drawing, {}, 3, {3}},
        {"sleeping", ChBODYA_Sleeping, {}, 1, {1}},
        {"the sleeping speed in single precision", ChBODYA_SleepSpeed, {0.1}, 0, {single_tenth}},
        {"a negative sleeping angular speed", ChBODYA_SleepAngularSpeed, {-1}, 0, {0}},
        {"the speed limited", ChBODYA_LimitSpeed, {}, 1, {1}},
        {"a speed limit beyond what values may be", ChBODYA_MaxSpeed, {1e300}, 0, {0.5}},
        {"the largest speed limit", ChBODYA_MaxSpeed, {1e15}, 0, {1e15}},
        {"an angular speed limit", ChBODYA_MaxAngularSpeed, {4}, 0, {4}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        NqOBJ *fresh = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
        if (k.set.empty())
            NqSetAttrs(fresh, k.tag, NqIntToWord(k.number), NqTAG_END);
        else
            NqSetAttrs(fresh, k.tag, k.set.data(), NqTAG_END);
        std::vector<double> got(k.want.size(), -99);
        if (k.set.empty() || k.tag == ChBODYA_Unused) {
            NqINT v = -99;
            NqGetAttrs(fresh, k.tag, &v, NqTAG_END);
            got = {(double)v};
        } else {
            NqGetAttrs(fresh, k.tag, got.data(), NqTAG_END);
        }
        EXPECT_EQ(got, k.want);
        NqSendMsgA3(scene, NqLEVM_REMOVE, (void *)1, NULL, fresh);
    }
}

// The angular speed is kept by the library in absolute terms: a Body turned a quarter about z
// given (1, 0, 0) in its own frame turns about the world's y; the time is its system's.
TEST_F(MoviraBody, TheAngularSpeedIsInTheBodysFrameAndTheTimeIsItsSystems)
{
    NqOBJ *system = add((NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END));
    NqSendMsgA3(body, NqRM_REF, NULL, NULL, NULL); // held while it moves into the System
    NqSendMsgA3(scene, NqLEVM_REMOVE, NULL, NULL, body);
    add(body, system);
    NqSendMsgA3(body, NqRM_UNREF, NULL, NULL, NULL);
    GLOBAL_VarsNqD->HI_Rebuild();
    double quarter[4] = {std::sqrt(0.5), 0, 0, std::sqrt(0.5)}, w[3] = {1, 0, 0};
    NqSetAttrs(body, ChBODYA_Rotation, quarter, ChBODYA_AngularSpeed, w, NqTAG_END);
    expect_near(lib->GetWvel_par(), ChVector<double>(0, 1, 0), "absolute");
    expect_near(ChVector<double>(get(ChBODYA_AngularSpeed, 3)[0], get(ChBODYA_AngularSpeed, 3)[1],
                                 get(ChBODYA_AngularSpeed, 3)[2]),
                ChVector<double>(1, 0, 0), "read back in the body's frame");
    ASSERT_NE(lib->GetSystem(), nullptr);
    lib->GetSystem()->SetChTime(2.5);
    EXPECT_EQ(get(ChBODYA_Time, 1)[0], 2.5);
}

namespace {

int record_handle(void *data, NqOBJ *, NqVECTOR *point, NqINT index, NqINT)
{
    auto *seen = (std::vector<std::vector<double>> *)data;
    seen->push_back({point->r, point->s, point->t, (double)index});
    return seen->size() < 2 ? 1 : 0; // the second call stops the walk
}

} // namespace

// The Body and the Marker show their axes: the box holds them at the class's axis length, a
// class attribute; their one drag handle is the origin, in the space asked for; an edit of the
// length reaches the box of every object of the class at once.
TEST_F(MoviraBody, TheAxesMakeTheBoxAndTheOriginIsTheOneDragHandle)
{
    struct Case {
        NqCLID clid;
        NqINT length_tag;
        double length;
    } cases[] = {{ChCLID_BODY, ChBODYCA_AxisLength, 0.02}, {ChCLID_MARKER, ChMARKERCA_AxisLength, 0.01}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.clid);
        NqOBJ *outer = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
        NqOBJ *obj = add((NqOBJ *)NqObjectCreate(k.clid, NqTAG_END), outer);
        ASSERT_TRUE(outer && obj);
        double length = -1;
        NqGetClassAttrs(k.clid, k.length_tag, &length, NqTAG_END);
        EXPECT_EQ(length, k.length);
        NqBOUNDINGBOX box = {0, 0, 0, 0, 0, 0};
        ASSERT_NE(NqSendMsgA3(obj, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box), nullptr);
        const double L = k.length;
        EXPECT_EQ(std::vector<double>({box.minx, box.maxx, box.miny, box.maxy, box.minz, box.maxz}),
                  std::vector<double>({-L, L, -L, L, -L, L}));
        double longer = 0.5, negative = -1;
        NqSetClassAttrs(k.clid, k.length_tag, &longer, NqTAG_END);
        box = {0, 0, 0, 0, 0, 0};
        NqSendMsgA3(obj, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box);
        EXPECT_EQ(box.maxy, 0.5);
        EXPECT_EQ(box.minz, -0.5);
        NqSetClassAttrs(k.clid, k.length_tag, &negative, NqTAG_END);
        NqGetClassAttrs(k.clid, k.length_tag, &length, NqTAG_END);
        EXPECT_EQ(length, 0) << "a length below 0 is none";
        NqSetClassAttrs(k.clid, k.length_tag, &L, NqTAG_END);

        // The outer level at (1, 2, 3), the object at (0, 0, 5) in it.
        NqMATRIX m;
        NqMxIdentity(m);
        m[0][3] = 1, m[1][3] = 2, m[2][3] = 3;
        NqSetAttrs(outer, NqPRIMA_Matrix, m, NqTAG_END);
        NqMxIdentity(m);
        m[2][3] = 5;
        NqSetAttrs(obj, NqPRIMA_Matrix, m, NqTAG_END);
        struct Space {
            NqINT space;
            std::vector<double> want;
        } spaces[] = {{NqSPACE_ABSOLUTE, {1, 2, 8, 0}}, {NqSPACE_PARENT, {0, 0, 5, 0}}, {NqSPACE_OBJECT, {0, 0, 0, 0}}};
        for (const Space &s : spaces) {
            std::vector<std::vector<double>> seen;
            EXPECT_NE(NqSendMsg(obj, NqPRIMM_ENUMDRAGHANDLES, NqRA_Hook, (void *)&record_handle, NqRA_HookData, &seen,
                                NqPRIMA_PointSpace, NqIntToWord(s.space), NqTAG_END),
                      nullptr);
            ASSERT_EQ(seen.size(), 1u) << "one handle";
            EXPECT_EQ(seen[0], s.want) << "space " << s.space;
            // A hook that answers 0 stops the walk, which answers 0.
            EXPECT_EQ(NqSendMsg(obj, NqPRIMM_ENUMDRAGHANDLES, NqRA_Hook, (void *)&record_handle, NqRA_HookData, &seen,
                                NqPRIMA_PointSpace, NqIntToWord(s.space), NqTAG_END),
                      nullptr);
        }
        EXPECT_NE(NqSendMsg(obj, NqPRIMM_ENUMDRAGHANDLES, NqTAG_END), nullptr) << "no hook";
    }
}

// The icon of a Body shows whether it is fixed; each icon is made once per class, and the class's
// cache release lets it go.
TEST_F(MoviraBody, TheIconShowsAFixedBodyAndIsMadeOncePerClass)
{
    NqOBJ *other = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    NqOBJ *marker = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END));
    auto icon = [](NqOBJ *obj) {
        NqOBJ *i = nullptr;
        NqGetAttrs(obj, NqRA_Icon, &i, NqTAG_END);
        return i;
    };
    NqOBJ *free_icon = icon(body);
    ASSERT_NE(free_icon, nullptr);
    EXPECT_EQ(icon(other), free_icon);
    NqSetAttrs(body, ChBODYA_Fixed, 1, NqTAG_END);
    NqOBJ *fixed_icon = icon(body);
    ASSERT_NE(fixed_icon, nullptr);
    EXPECT_NE(fixed_icon, free_icon);
    EXPECT_EQ(icon(other), free_icon);
    NqSetAttrs(body, ChBODYA_Fixed, 0, NqTAG_END);
    EXPECT_EQ(icon(body), free_icon);
    NqOBJ *marker_icon = icon(marker);
    ASSERT_NE(marker_icon, nullptr);
    EXPECT_NE(marker_icon, free_icon);
    EXPECT_EQ(icon(marker), marker_icon);
    NqINT width = 0;
    NqGetAttrs(marker_icon, NqICONA_Width, &width, NqTAG_END);
    EXPECT_EQ(width, 16);
    NqSendClassMsgA3(ChCLID_BODY, NqRCM_FREECACHE, NULL, NULL, NULL);
    NqSendClassMsgA3(ChCLID_MARKER, NqRCM_FREECACHE, NULL, NULL, NULL);
    EXPECT_NE(icon(body), nullptr) << "made again";
    EXPECT_NE(icon(marker), nullptr);
}
