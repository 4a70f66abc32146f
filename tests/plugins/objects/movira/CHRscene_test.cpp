// A physics scene (a System with two Bodies, their Markers, a Link between the markers, a Force
// and a Placer) saved through the host's filer and loaded back: every attribute of every
// physics object comes back, the rebuilt Link finds its markers, a second save is the same file,
// a scene saved by the tree before the objects kept their library state still loads, damaged
// records are refused, and inside an undo bracket each edit is one undo step.
#include <dlfcn.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "chrono/chlinks.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqfiler.h"
#include "oops/nqattrtable.h"
#include "oops/nqfile.h"
#include "oops/nqidle.h"
#include "oops/nqpersist.h"
#include "oops/nqplugins.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "movira_fixture.h"
#include "support/nqtestdirs.h"
#include "support/record_bytes.h"

namespace {

using namespace chrono;

template <class T>
T *item(NqOBJ *obj, NqINT tag)
{
    T *p = nullptr;
    NqGetAttrs(obj, tag, &p, NqTAG_END);
    return p;
}

std::string bytes_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string number(double v)
{
    char text[32];
    snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// What a user sees of an object and its subtree, one line per value: its class and name, its
// absolute placement in the host, each value its class's table answers (integers, booleans and
// float records), and the name and identifier of the library object it owns.
void describe(NqOBJ *o, const std::string &at, std::vector<std::string> &out)
{
    NqOBJECT *object = (NqOBJECT *)o;
    const std::string here = at + "/" + (object->name ? object->name : "?");
    out.push_back(here + " class " + std::to_string(object->clid));
    NqMATRIX m;
    if (NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m)) {
        std::string line = here + " placed";
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 4; j++) line += " " + number(m[i][j]);
        out.push_back(line);
    }
    if (const NqATTRCLASS *ac = NqAttrClassOf(object->nqclass))
        for (const NqTAGNAME *r = ac->table; r->name; r++) {
            const int channels = NqTypeFloatChannels(r->type);
            std::string line = here + " " + r->name;
            if (r->type == NqTID_INTEGER || r->type == NqTID_BOOLEAN) {
                NqINT v = -99;
                NqGetAttrs(o, r->tag, &v, NqTAG_END);
                line += " " + std::to_string(v);
            } else if (channels > 0) {
                double v[16];
                for (double &d : v) d = -99;
                NqGetAttrs(o, r->tag, v, NqTAG_END);
                for (int c = 0; c < channels; c++) line += " " + number(v[c]);
            } else {
                continue;
            }
            out.push_back(line);
        }
    const NqINT owned = NqObjectIsOfKind(o, ChCLID_BODY)     ? ChBODYA_Body
                        : NqObjectIsOfKind(o, ChCLID_MARKER) ? ChMARKERA_Marker
                        : NqObjectIsOfKind(o, ChCLID_FORCE)  ? ChFORCEA_Force
                        : NqObjectIsOfKind(o, ChCLID_LINK)   ? ChLINKA_Link
                                                             : 0;
    if (ChObj *lib = owned ? item<ChObj>(o, owned) : nullptr)
        out.push_back(here + " library " + lib->GetRTTI()->GetName() + " '" + lib->GetName() + "' " +
                      std::to_string(lib->GetIdentifier()));
    for (intptr_t i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!c) break;
        describe(c, here, out);
    }
}

// The objects of the scene, found by name under the scene level.
struct Mechanism {
    NqOBJ *system = nullptr, *crank = nullptr, *rod = nullptr, *pin1 = nullptr, *pin2 = nullptr, *push = nullptr,
          *arm = nullptr, *joint = nullptr;
};

NqOBJ *named(NqOBJ *level, const char *name)
{
    for (intptr_t i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!c) return nullptr;
        const char *n = ((NqOBJECT *)c)->name;
        if (n && !strcmp(n, name)) return c;
        if (NqOBJ *deeper = named(c, name)) return deeper;
    }
}

Mechanism find(NqOBJ *scene)
{
    Mechanism m;
    m.system = named(scene, "system"), m.crank = named(scene, "crank"), m.rod = named(scene, "rod");
    m.pin1 = named(scene, "pin1"), m.pin2 = named(scene, "pin2"), m.push = named(scene, "push");
    m.arm = named(scene, "arm"), m.joint = named(scene, "joint");
    return m;
}

class MoviraScene : public MoviraTest {
  protected:
    void SetUp() override
    {
        MoviraTest::SetUp();
        ASSERT_TRUE(NqRegisterFilerClass(app));
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
        ASSERT_NE(filer, nullptr);
    }
    void TearDown() override
    {
        if (filer) NqObjectDelete(filer);
        MoviraTest::TearDown();
    }
    NqOBJ *make(NqCLID clid, const char *name, NqOBJ *parent = nullptr)
    {
        return add((NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END), parent);
    }
    // The scene of tests/data/movira/scene_v0.nqd, with the values the tree saves now.
    Mechanism build()
    {
        Mechanism m;
        m.system = make(ChCLID_SYSTEM, "system");
        m.crank = make(ChCLID_BODY, "crank", m.system), m.rod = make(ChCLID_BODY, "rod", m.system);
        m.pin1 = make(ChCLID_MARKER, "pin1", m.crank), m.pin2 = make(ChCLID_MARKER, "pin2", m.rod);
        m.joint = make(ChCLID_LINK, "joint", m.system);
        m.push = make(ChCLID_FORCE, "push", m.crank), m.arm = make(ChCLID_PLACER, "arm", m.rod);
        GLOBAL_VarsNqD->HI_Rebuild(); // the markers on their bodies
        double mass = 2.5, xx[3] = {0.5, 0.75, 1.25}, xy[3] = {0.125, -0.25, 0.375}, pos[3] = {1, 2, 3};
        double rot[4] = {0.5, 0.5, 0.5, 0.5}, density = 750;
        NqSetAttrs(m.crank, ChBODYA_Mass, &mass, ChBODYA_InertiaXX, xx, ChBODYA_InertiaXY, xy, ChBODYA_Position, pos,
                   ChBODYA_Rotation, rot, ChBODYA_Density, &density, NqTAG_END);
        double mass2 = 4, pos2[3] = {-1, 0.5, 0};
        NqSetAttrs(m.rod, ChBODYA_Mass, &mass2, ChBODYA_Position, pos2, ChBODYA_Fixed, 1, NqTAG_END);
        double p1[3] = {1.5, 2, 3}, r1[4] = {1, 0, 0, 0}, p2[3] = {-1, 1, 0.25}, r2[4] = {0, 1, 0, 0};
        NqSetAttrs(m.pin1, ChMARKERA_MarkerID, 11, ChMARKERA_AbsPos, p1, ChMARKERA_AbsRot, r1, NqTAG_END);
        NqSetAttrs(m.pin2, ChMARKERA_MarkerID, 12, ChMARKERA_AbsPos, p2, ChMARKERA_AbsRot, r2, NqTAG_END);
        double dist = 0.5, turn = 20;
        NqSetAttrs(m.joint, ChLINKA_MarkID1, 11, ChLINKA_MarkID2, 12, ChLINKA_LinkType, 8, NqTAG_END);
        ChLinkLimit reach;
        reach.Set_max(30);
        NqSetAttrs(m.joint, ChLINKA_LimitD, &reach, NqTAG_END);
        item<ChForce>(m.push, ChFORCEA_Force)->SetName("push force");
        NqSetAttrs(m.arm, ChPLACERA_Dist, &dist, ChPLACERA_Angle, &turn, NqTAG_END);
        GLOBAL_VarsNqD->HI_Rebuild(); // the link on its markers
        return m;
    }
    bool save(const std::string &path)
    {
        return NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END) != nullptr;
    }
    // Replaces the scene by the file's, and rebuilds the model from it.
    bool load(const std::string &path)
    {
        const bool done = NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqFIRA_Replace, NqIntToWord(1),
                                    NqTAG_END) != nullptr;
        GLOBAL_VarsNqD->HI_Rebuild();
        return done;
    }
    std::vector<std::string> described()
    {
        std::vector<std::string> out;
        describe(scene, "", out);
        return out;
    }
    void expect_link_on_its_markers(const Mechanism &m)
    {
        ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(item<ChLink>(m.joint, ChLINKA_Link));
        ASSERT_NE(link, nullptr);
        ASSERT_EQ(link->GetMarker1(), item<ChMarker>(m.pin1, ChMARKERA_Marker));
        ASSERT_EQ(link->GetMarker2(), item<ChMarker>(m.pin2, ChMARKERA_Marker));
        ASSERT_NE(link->GetSystem(), nullptr) << "the link is in the model";
        EXPECT_EQ(link->GetSystem(), link->GetMarker1()->GetSystem()) << "with its markers";
        EXPECT_EQ(item<ChSystem>(m.system, ChSYSA_System), link->GetSystem()) << "the System's model";
        EXPECT_EQ(item<ChMarker>(m.pin1, ChMARKERA_Marker)->GetBody(), item<ChBody>(m.crank, ChBODYA_Body));
    }
    std::string path(const char *name) const { return home.path() + "/" + name; }
    static bool logged(const std::string &start)
    {
        for (const Report &r : reports())
            if (r.text.rfind(start, 0) == 0) return true;
        return false;
    }
    NqOBJ *filer = nullptr;
};

TEST_F(MoviraScene, EveryValueComesBackAndTheLinkFindsItsMarkers)
{
    const Mechanism built = build();
    ASSERT_TRUE(built.system && built.crank && built.rod && built.pin1 && built.pin2 && built.push && built.arm &&
                built.joint);
    expect_link_on_its_markers(built);
    const std::vector<std::string> before = described();
    ASSERT_TRUE(save(path("mechanism.nqd")));
    ASSERT_TRUE(load(path("mechanism.nqd")));
    const Mechanism loaded = find(scene);
    ASSERT_TRUE(loaded.joint && loaded.pin1 && loaded.pin2 && loaded.crank);
    EXPECT_NE(loaded.joint, built.joint) << "the scene was replaced by the file's";
    EXPECT_EQ(described(), before);
    expect_link_on_its_markers(loaded);
    double density = 0;
    NqGetAttrs(loaded.crank, ChBODYA_Density, &density, NqTAG_END);
    EXPECT_EQ(density, 750);
    EXPECT_EQ(item<ChForce>(loaded.push, ChFORCEA_Force)->GetName(), "push force");

    // Saved again, the file is the same, byte for byte.
    ASSERT_TRUE(save(path("again.nqd")));
    EXPECT_TRUE(bytes_of(path("again.nqd")) == bytes_of(path("mechanism.nqd")));
}

// Saved by the tree before the physics objects kept their library state in their records: the
// groups, their placements and the Link's record come back as that tree loaded them; the rest
// keeps a new object's values.
TEST_F(MoviraScene, ASceneSavedBeforeTheLibraryRecordsLoadsAsItDidThen)
{
    ASSERT_TRUE(load(std::string(nqtest::data_dir()) + "/movira/scene_v0.nqd"));
    const Mechanism m = find(scene);
    ASSERT_TRUE(m.system && m.crank && m.rod && m.pin1 && m.pin2 && m.push && m.arm && m.joint);
    auto values = [](NqOBJ *o, NqINT tag, int n) {
        std::vector<double> v((size_t)n, -99);
        NqGetAttrs(o, tag, v.data(), NqTAG_END);
        return v;
    };
    auto placed = [](NqOBJ *o) {
        NqMATRIX m;
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        return std::vector<double>{m[0][3], m[1][3], m[2][3]};
    };
    for (NqOBJ *body : {m.crank, m.rod}) {
        EXPECT_EQ(values(body, ChBODYA_Mass, 1), std::vector<double>{1});
        EXPECT_EQ(values(body, ChBODYA_InertiaXX, 3), (std::vector<double>{1, 1, 1}));
        EXPECT_EQ(values(body, ChBODYA_Density, 1), std::vector<double>{1000});
        NqINT fixed = -1;
        NqGetAttrs(body, ChBODYA_Fixed, &fixed, NqTAG_END);
        EXPECT_EQ(fixed, 0);
    }
    EXPECT_EQ(placed(m.crank), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(placed(m.rod), (std::vector<double>{-1, 0.5, 0}));
    EXPECT_EQ(placed(m.pin1), (std::vector<double>{1.5, 2, 3}));
    EXPECT_EQ(placed(m.pin2), (std::vector<double>{-1, 1, 0.25}));
    NqINT id = -1;
    NqGetAttrs(m.pin1, ChMARKERA_MarkerID, &id, NqTAG_END);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(values(m.arm, ChPLACERA_Dist, 1), std::vector<double>{0.1}) << "a new placer's distance";
    EXPECT_EQ(values(m.arm, ChPLACERA_Angle, 1), std::vector<double>{0});
    // The Link's own record was there already.
    NqINT type = -1, id1 = -1, id2 = -1;
    NqGetAttrs(m.joint, ChLINKA_LinkType, &type, ChLINKA_MarkID1, &id1, ChLINKA_MarkID2, &id2, NqTAG_END);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(id1, 11);
    EXPECT_EQ(id2, 12);
    // Its keys were an engine's; a lock link has none.
    EXPECT_EQ(values(m.joint, ChLINKA_KeyAngle, 1), std::vector<double>{0});
    EXPECT_EQ(values(m.joint, ChLINKA_KeyPolarRot, 4), (std::vector<double>{1, 0, 0, 0}));
    EXPECT_STREQ(item<ChLink>(m.joint, ChLINKA_Link)->GetRTTI()->GetName(), "ChLinkLock");
}

// A Body, Marker, Force or Placer record cut short, or one whose library values are not finite,
// does not load (reported in the library's log); the objects it was saved from are untouched.
TEST_F(MoviraScene, DamagedRecordsAreRefused)
{
    const Mechanism m = build();
    struct Case {
        NqOBJ *obj;
        double value; // found in the record and made NaN
    } cases[] = {
        {m.crank, 2.5}, {m.pin2, 0.25}, {m.arm, 20 * 0.017453292519943295}, {m.joint, 30}}; // the angle in radians
    for (const Case &k : cases) {
        SCOPED_TRACE(((NqOBJECT *)k.obj)->name);
        const std::string record = rtest::record_of(k.obj);
        ASSERT_FALSE(record.empty());
        std::vector<std::string> damaged = {record.substr(0, record.size() - 3)};
        const size_t at = record.rfind(std::string((const char *)&k.value, sizeof(double)));
        ASSERT_NE(at, std::string::npos);
        std::string nan_value = record;
        const double nan = NAN;
        memcpy(&nan_value[at], &nan, sizeof nan);
        damaged.push_back(nan_value);
        for (const std::string &bytes : damaged) {
            const std::string file = path("damaged.rec");
            std::ofstream(file, std::ios::binary) << bytes;
            NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
            ASSERT_NE(in, nullptr);
            reports().clear();
            NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
            NqObjectDelete(in);
            EXPECT_EQ(back, nullptr);
            if (back) NqObjectDelete(back);
            EXPECT_TRUE(logged("Error loading NqD file: ")) << "refused by the library part of the record";
        }
        EXPECT_EQ(rtest::record_of(k.obj), record);
    }
    // The Force's record holds its library force: cut short, it is refused too.
    const std::string force = rtest::record_of(m.push);
    std::ofstream(path("force.rec"), std::ios::binary) << force.substr(0, force.size() - 1);
    NqOBJ *in =
        (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path("force.rec").c_str(), NqFIA_Mode, "rb", NqTAG_END);
    reports().clear();
    NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
    NqObjectDelete(in);
    EXPECT_EQ(back, nullptr);
    if (back) NqObjectDelete(back);
    EXPECT_TRUE(logged("Error loading NqD file: Cannot read to NqD file"));
}

// Inside an undo bracket of the scene's layer each edit of a physics object is one undo step,
// and the undo gives the object's saved record back exactly.
TEST_F(MoviraScene, EachEditInsideABracketIsOneUndoStep)
{
    const Mechanism m = build();
    double mass = 9, xx[3] = {3, 4, 5}, dist = 2, turn = 35, density = 10, pos[3] = {7, 8, 9};
    struct Case {
        NqOBJ *obj;
        NqINT tag;
        void *value;
    } cases[] = {
        {m.crank, ChBODYA_Mass, &mass},
        {m.crank, ChBODYA_InertiaXX, xx},
        {m.crank, ChBODYA_Fixed, NqIntToWord(1)},
        {m.crank, ChBODYA_Density, &density},
        {m.pin1, ChMARKERA_MarkerID, NqIntToWord(21)},
        {m.pin1, ChMARKERA_AbsPos, pos},
        {m.joint, ChLINKA_LinkType, NqIntToWord(1)},
        {m.joint, ChLINKA_Disabled, NqIntToWord(1)},
        {m.joint, ChLINKA_MarkID2, NqIntToWord(13)},
        {m.arm, ChPLACERA_Dist, &dist},
        {m.arm, ChPLACERA_Angle, &turn},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tag);
        const std::string before = rtest::record_of(k.obj);
        NqINT steps = -1, after = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        NqSetAttrs(k.obj, k.tag, k.value, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &after, NqTAG_END);
        EXPECT_EQ(after, steps + 1) << "one undo step";
        EXPECT_NE(rtest::record_of(k.obj), before) << "the edit changed the record";
        EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_TRUE(rtest::record_of(k.obj) == before) << "undo gives the saved record back";
    }
}

// The layer's own write of a value kept whole (a rotation of four numbers) to the selection is
// journalled whole: undo gives the saved record back.
TEST_F(MoviraScene, ALayerWriteOfARotationIsUndoneWhole)
{
    const Mechanism m = build();
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, m.crank);
    const std::string before = rtest::record_of(m.crank);
    double turn[4] = {0, 0, 0.6, 0.8};
    NqTAG tags[] = {{ChBODYA_Rotation, turn}, {NqTAG_END, NULL}};
    NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SETONSELECTED, NULL, NULL, tags), NqIntToWord(1));
    NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    EXPECT_NE(rtest::record_of(m.crank), before);
    EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_TRUE(rtest::record_of(m.crank) == before) << "undo gives the saved record back";
}

// The System's record carries the working system's settings, its mode and its stored integer;
// once loaded and idle, the mechanism is assembled.
TEST_F(MoviraScene, TheSystemRecordBringsBackTheWorkingSystem)
{
    const Mechanism m = build();
    ChSystem *w = item<ChSystem>(m.system, ChSYSA_System);
    double g[3] = {0, 0, -3}, step = 0.004;
    NqSetAttrs(m.system, ChSYSA_Gravity, g, ChSYSA_Step, &step, ChSYSA_Mode, NqIntToWord(2), ChSYSA_Stored,
               NqIntToWord(5), ChSYSA_KeepAssembled, NqIntToWord(1), NqTAG_END);
    double bounce = 0.375;
    NqSetAttrs(m.system, ChSYSA_ErrorNorm, NqIntToWord(1), ChSYSA_PosClosureCycle, NqIntToWord(3),
               ChSYSA_MinBounceSpeed, &bounce, ChSYSA_Reserved3, NqIntToWord(11), ChSYSA_JsStart, "start.js",
               NqTAG_END);
    ASSERT_TRUE(save(path("system.nqd")));
    double other[3] = {1, 1, 1};
    NqSetAttrs(m.system, ChSYSA_Gravity, other, ChSYSA_Mode, NqIntToWord(0), NqTAG_END);
    ASSERT_TRUE(load(path("system.nqd")));
    const Mechanism back = find(scene);
    w = item<ChSystem>(back.system, ChSYSA_System);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Get_G_acc(), ChVector<double>(0, 0, -3));
    EXPECT_EQ(w->GetStep(), 0.004);
    NqINT mode = -1, stored = -1, keep = -1;
    NqGetAttrs(back.system, ChSYSA_Mode, &mode, ChSYSA_Stored, &stored, ChSYSA_KeepAssembled, &keep, NqTAG_END);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(w->GetStepSettings().norm_type, 1);
    EXPECT_EQ(w->GetStepSettings().pos_closure_cycle, 3);
    EXPECT_EQ(w->GetStepSettings().min_bounce_speed, 0.375);
    EXPECT_EQ(w->GetStepSettings().application[2], 11);
    EXPECT_STREQ(w->GetJsForStartFile(), "start.js");
    const char *start = nullptr;
    NqGetAttrs(back.system, ChSYSA_JsStart, &start, NqTAG_END);
    EXPECT_STREQ(start, "start.js") << "the loaded System shows it";
    w->GetEvents()->Reset();
    for (int i = 0; i < 50 && NqAppDoIdle(app); i++) {}
    bool assembled = false;
    for (int i = 0; i < w->GetEvents()->GetCount(); i++)
        assembled |= w->GetEvents()->GetN(i) == ChEvents::CHEVENT_ASSEMBLY;
    EXPECT_TRUE(assembled) << "assembled once the host is idle";
}

// A System record of the tree before the working system's block held the step settings: the
// block of the library's first version, then whether a moved body assembles the mechanism, the
// mode and the stored integer. It loads with those values, the rest at a new system's.
TEST_F(MoviraScene, ASystemRecordOfTheFirstBlockVersionLoads)
{
    NqOBJ *sys = (NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END);
    ASSERT_NE(sys, nullptr);
    double g[3] = {0.125, -3.25, 0.5};
    NqSetAttrs(sys, ChSYSA_Gravity, g, ChSYSA_Mode, NqIntToWord(2), ChSYSA_Stored, NqIntToWord(6), NqTAG_END);
    std::string bytes = rtest::record_of(sys);
    NqObjectDelete(sys);
    // Now: ... version 2, the object's record, time and steps, gravity, then the first
    // version's other settings (44 bytes), the step settings (88 bytes), four empty script file
    // names, the mode and the stored integer.
    const size_t at = bytes.find(std::string((const char *)g, sizeof g));
    ASSERT_NE(at, std::string::npos);
    const size_t version_at = at - 32 - 12 - 4, extra = at + sizeof g + 44;
    int32_t version = 0;
    memcpy(&version, &bytes[version_at], 4);
    ASSERT_EQ(version, 2);
    const int32_t first = 1, keep = 1;
    bytes.replace(version_at, 4, (const char *)&first, 4);
    bytes.replace(extra, 88 + 16, (const char *)&keep, 4);
    const std::string file = path("system_v1.rec");
    std::ofstream(file, std::ios::binary) << bytes;
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    ASSERT_NE(in, nullptr);
    NqOBJ *loaded = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
    NqObjectDelete(in);
    ASSERT_NE(loaded, nullptr);
    ChSystem *w = item<ChSystem>(loaded, ChSYSA_System);
    EXPECT_EQ(w->Get_G_acc(), ChVector<double>(0.125, -3.25, 0.5));
    NqINT mode = -1, stored = -1, on = -1;
    NqGetAttrs(loaded, ChSYSA_Mode, &mode, ChSYSA_Stored, &stored, ChSYSA_KeepAssembled, &on, NqTAG_END);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(stored, 6);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(w->GetStepSettings().collision_prediction, ChSystem::StepSettings().collision_prediction);
    NqObjectDelete(loaded);
}

// Two Systems each write their block; the one read last is the working system's.
TEST_F(MoviraScene, TheSecondSystemReadWins)
{
    const Mechanism m = build();
    NqOBJ *second = make(ChCLID_SYSTEM, "second");
    double first_g[3] = {0, -1, 0}, second_g[3] = {0, -2, 0};
    NqSetAttrs(m.system, ChSYSA_Gravity, first_g, NqTAG_END);
    NqSetAttrs(second, ChSYSA_Gravity, second_g, NqTAG_END);
    ASSERT_TRUE(save(path("two.nqd")));
    ASSERT_TRUE(load(path("two.nqd")));
    EXPECT_EQ(item<ChSystem>(find(scene).system, ChSYSA_System)->Get_G_acc(), ChVector<double>(0, -2, 0));
}

// A System record cut short, a record of a class there is none of, or an empty file loads
// nothing and leaves the working system as it was.
TEST_F(MoviraScene, AFailedSystemRecordLeavesTheWorkingSystem)
{
    const Mechanism m = build();
    double g[3] = {0, 0, -7};
    NqSetAttrs(m.system, ChSYSA_Gravity, g, NqTAG_END);
    const std::string record = rtest::record_of(m.system);
    ASSERT_FALSE(record.empty());
    std::string foreign = record;
    const NqCLID clid = ChCLID_SYSTEM, unknown = 2999;
    const size_t at = foreign.find(std::string((const char *)&clid, sizeof clid));
    ASSERT_NE(at, std::string::npos);
    memcpy(&foreign[at], &unknown, sizeof unknown);
    double now[3] = {0, 0, -8};
    NqSetAttrs(m.system, ChSYSA_Gravity, now, NqTAG_END);
    ChSystem *w = item<ChSystem>(m.system, ChSYSA_System);
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"cut short", record.substr(0, record.size() - 5)},
        {"an unknown class", foreign},
        {"empty", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const std::string file = path("system.rec");
        std::ofstream(file, std::ios::binary) << k.bytes;
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        ASSERT_NE(in, nullptr);
        NqOBJ *loaded = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
        NqObjectDelete(in);
        EXPECT_EQ(loaded, nullptr);
        if (loaded) NqObjectDelete(loaded);
        EXPECT_EQ(item<ChSystem>(m.system, ChSYSA_System), w) << "the same working system";
        EXPECT_EQ(w->Get_G_acc(), ChVector<double>(0, 0, -8)) << "with its settings";
    }
}

} // namespace

// A pendulum: a Body hung from the ground by a revolute Link between a Marker of the System's
// (the ground's) and a Marker of the Body at the same place, swinging about Z under a gravity
// along -Y. Saved to a scene file before it swings, then loaded back: played for 100 frames,
// both go through the same places.
class MoviraPendulum : public MoviraScene {
  protected:
    void build_pendulum()
    {
        NqOBJ *system = make(ChCLID_SYSTEM, "system");
        NqOBJ *anchor = make(ChCLID_MARKER, "anchor", system), *bob = make(ChCLID_BODY, "bob", system);
        NqOBJ *pivot = make(ChCLID_MARKER, "pivot", bob), *hinge = make(ChCLID_LINK, "hinge", system);
        GLOBAL_VarsNqD->HI_Rebuild();
        double g[3] = {0, -9.81, 0}, step = 0.005;
        NqSetAttrs(system, ChSYSA_Gravity, g, ChSYSA_Step, &step, NqTAG_END);
        double mass = 2, xx[3] = {0.05, 0.05, 0.05}, at[3] = {1, 0.25, 0}, rest[4] = {1, 0, 0, 0};
        NqSetAttrs(bob, ChBODYA_Mass, &mass, ChBODYA_InertiaXX, xx, ChBODYA_Position, at, NqTAG_END);
        double origin[3] = {0, 0, 0};
        NqSetAttrs(anchor, ChMARKERA_MarkerID, 21, ChMARKERA_AbsPos, origin, ChMARKERA_AbsRot, rest, NqTAG_END);
        NqSetAttrs(pivot, ChMARKERA_MarkerID, 22, ChMARKERA_AbsPos, origin, ChMARKERA_AbsRot, rest, NqTAG_END);
        NqSetAttrs(hinge, ChLINKA_MarkID1, 22, ChLINKA_MarkID2, 21, ChLINKA_LinkType, 8, NqTAG_END);
        GLOBAL_VarsNqD->HI_Rebuild();
    }
    void play_to(double t)
    {
        NqFLOAT time = t;
        NqSetAttrs(animator, NqANIMA_Time, &time, NqTAG_END);
    }
    // The bob's place in the host after each of 100 frames of 0.04 s from time 0.
    std::vector<std::array<double, 3>> swing()
    {
        play_to(0);
        NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
        std::vector<std::array<double, 3>> places;
        for (int frame = 1; frame <= 100; frame++) {
            play_to(frame * 0.04);
            NqMATRIX m;
            NqOBJ *bob = named(scene, "bob");
            if (!bob || !NqSendMsgA3(bob, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m)) break;
            places.push_back({m[0][3], m[1][3], m[2][3]});
        }
        NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
        return places;
    }
};

TEST_F(MoviraPendulum, ASavedPendulumSwingsTheSameAfterItIsLoaded)
{
    build_pendulum();
    ASSERT_TRUE(save(path("pendulum.nqd")));
    const std::vector<std::array<double, 3>> original = swing();
    ASSERT_EQ(original.size(), 100u);
    const double length = std::hypot(1.0, 0.25);
    double lowest = 0;
    for (const std::array<double, 3> &p : original) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), length, 1e-3) << "the bob stays on its circle";
        EXPECT_NEAR(p[2], 0, 1e-9) << "in its plane";
        lowest = std::min(lowest, p[1]);
    }
    EXPECT_LT(lowest, -0.9) << "it swings down";

    ASSERT_TRUE(load(path("pendulum.nqd")));
    for (int i = 0; i < 50 && NqAppDoIdle(app); i++) {} // the assembly the load queued
    const std::vector<std::array<double, 3>> loaded = swing();
    ASSERT_EQ(loaded.size(), 100u);
    for (size_t i = 0; i < original.size(); i++)
        for (int c = 0; c < 3; c++) EXPECT_DOUBLE_EQ(loaded[i][c], original[i][c]) << "frame " << i + 1;
}

// The same pendulum file played by the built nqhost as its user would, through a script that
// plays the animation for 100 frames (nqhost -home H -load pendulum.nqd play.js -save played.nqd):
// the scene it saves holds the bob where the swing here ends, and loads.
TEST_F(MoviraPendulum, NqhostPlaysTheSavedPendulumAndSavesWhereItSwung)
{
    build_pendulum();
    ASSERT_TRUE(save(path("pendulum.nqd")));
    const std::vector<std::array<double, 3>> here = swing();
    ASSERT_EQ(here.size(), 100u);
    std::ofstream(path("play.js")) << "// plays the scene's animation for 100 frames of 0.04 s\n"
                                      "var animator = NqGet(NqModel().GetCurrentLayer(), 63508, 22, 0);\n"
                                      "NqDo(animator, 87016);\n"
                                      "for (var frame = 1; frame <= 100; frame++)\n"
                                      "    NqSet(animator, 87524, frame * 0.04, 2, 0);\n"
                                      "NqDo(animator, 87003);\n";
    const std::string output = path("nqhost.txt");
    const std::string command = std::string(nqtest::binary_dir()) + "/bin/nqhost -home " + nqtest::binary_dir() +
                                " -load " + path("pendulum.nqd") + " " + path("play.js") + " -save " +
                                path("played.nqd") + " > " + output + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << bytes_of(output);
    for (const char *report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(bytes_of(output).find(report), std::string::npos) << bytes_of(output);

    ASSERT_TRUE(load(path("played.nqd")));
    NqOBJ *bob = named(scene, "bob");
    ASSERT_NE(bob, nullptr);
    NqMATRIX m;
    ASSERT_TRUE(NqSendMsgA3(bob, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m));
    for (int c = 0; c < 3; c++) EXPECT_DOUBLE_EQ(m[c][3], here.back()[(size_t)c]) << "axis " << c;
    double speed[3] = {0, 0, 0};
    NqGetAttrs(bob, ChBODYA_Speed, speed, NqTAG_END);
    EXPECT_GT(std::hypot(speed[0], speed[1]), 0) << "it was saved swinging";
}

// A Body's speeds, its centre of mass and its contact, sleeping and speed-limit settings come
// back from its record; its drawing option is not part of it and starts at 0.
TEST_F(MoviraScene, ABodysSpeedsAndContactSettingsComeBackFromItsRecord)
{
    const Mechanism m = build();
    double speed[3] = {1, 2, 3}, w[3] = {0.5, -0.25, 0}, half = 0.5, quarter = 0.25, three = 0.75, eighth = 0.125;
    NqSetAttrs(m.crank, ChBODYA_Speed, speed, ChBODYA_AngularSpeed, w, ChBODYA_Collide, NqIntToWord(1),
               ChBODYA_Restitution, &half, ChBODYA_KineticFriction, &quarter, ChBODYA_StaticFriction, &three,
               ChBODYA_TangentialRestitution, &eighth, ChBODYA_RestitutionPerContact, NqIntToWord(1),
               ChBODYA_KineticFrictionPerContact, NqIntToWord(1), ChBODYA_ShowCollision, NqIntToWord(1),
               ChBODYA_Sleeping, NqIntToWord(1), ChBODYA_SleepSpeed, &quarter, ChBODYA_LimitSpeed, NqIntToWord(1),
               ChBODYA_MaxSpeed, &three, ChBODYA_Drawing, NqIntToWord(3), NqTAG_END);
    ASSERT_TRUE(item<ChBody>(m.crank, ChBODYA_Body)->SetCenterOfMass(ChVector<double>(0.125, -0.5, 0.25)));
    auto without_drawing = [](std::vector<std::string> lines) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string &l) { return l.find(" Drawing ") != std::string::npos; }),
                    lines.end());
        return lines;
    };
    const std::vector<std::string> before = without_drawing(described());
    ASSERT_TRUE(save(path("contact.nqd")));
    ASSERT_TRUE(load(path("contact.nqd")));
    const Mechanism back = find(scene);
    ASSERT_NE(back.crank, nullptr);
    EXPECT_EQ(without_drawing(described()), before);
    NqINT drawing = -1, collide = -1;
    NqGetAttrs(back.crank, ChBODYA_Drawing, &drawing, ChBODYA_Collide, &collide, NqTAG_END);
    EXPECT_EQ(drawing, 0);
    EXPECT_EQ(collide, 1);
    EXPECT_EQ(item<ChBody>(back.crank, ChBODYA_Body)->GetCenterOfMass(), ChVector<double>(0.125, -0.5, 0.25));
}

namespace {

// Takes `obj` out of its level and puts it at the tail of `to`, if any (the caller holds an
// object it leaves outside the scene).
void move_to(NqOBJ *obj, NqOBJ *to)
{
    NqSendMsgA(obj, NqRM_REF, NULL);
    NqOBJ *parent = nullptr;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    if (parent) NqSendMsgA3(parent, NqLEVM_REMOVE, NULL, NULL, obj);
    if (to) NqSendMsgA3(to, NqLEVM_ADDTAIL, NULL, NULL, obj);
    NqSendMsgA(obj, NqRM_UNREF, NULL);
}

// The loaded plug-in's globals: the program links a copy of the plug-in's code with globals of
// its own, which the classes the plug-in registered never read.
ChGlobalsNqD *plugin_globals()
{
    const std::string path = std::string(nqtest::plugin_dir()) + "/movira" + NqPLUGIN_SUFFIX;
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ChGlobalsNqD **globals = module ? (ChGlobalsNqD **)dlsym(module, "_ZN6chrono14GLOBAL_VarsNqDE") : nullptr;
    if (module) dlclose(module);
    return globals ? *globals : nullptr;
}

bool in_model(ChBody *body)
{
    ChSystem *w = plugin_globals()->scene_system;
    for (int i = 0; i < w->GetNbodies(); i++)
        if (w->GetBody(i) == body) return true;
    return false;
}

ChFunction *law_of(NqOBJ *obj, NqINT tag)
{
    ChFunction *f = nullptr;
    NqGetAttrs(obj, tag, &f, NqTAG_END);
    return f;
}

} // namespace

// A physics object that enters or leaves a level is built into the model once the host is idle
// again, with no rebuild asked for: a Marker or a Force takes the body it now lies under (the
// ground outside any Body), a Force keeps its absolute point of application, a Body joins or
// leaves the working system with what it holds.
TEST_F(MoviraScene, ObjectsEnteringOrLeavingALevelAreBuiltIntoTheModelOnceIdle)
{
    NqOBJ *system = make(ChCLID_SYSTEM, "system");
    NqOBJ *a = make(ChCLID_BODY, "a", system), *b = make(ChCLID_BODY, "b", system);
    NqOBJ *level = make(NqCLID_LEVEL, "level", b);
    NqOBJ *marker = make(ChCLID_MARKER, "m"), *force = make(ChCLID_FORCE, "f");
    NqOBJ *c = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqRA_Name, "c", NqTAG_END); // outside the scene
    ASSERT_NE(c, nullptr);
    NqSendMsgA(c, NqRM_REF, NULL); // held while it is out
    double pa[3] = {1, 0, 0}, pb[3] = {0, 2, 0}, point[3] = {1, 1, 1};
    NqSetAttrs(a, ChBODYA_Position, pa, NqTAG_END);
    NqSetAttrs(b, ChBODYA_Position, pb, NqTAG_END);
    NqSetAttrs(force, ChFORCEA_Point, point, NqTAG_END);
    NqAppFlushIdle(app);
    ASSERT_NE(plugin_globals(), nullptr);
    ChBody *ground = plugin_globals()->ground_body, *body_a = item<ChBody>(a, ChBODYA_Body);
    ChBody *body_b = item<ChBody>(b, ChBODYA_Body), *body_c = item<ChBody>(c, ChBODYA_Body);
    ChMarker *m = item<ChMarker>(marker, ChMARKERA_Marker);
    ChForce *f = item<ChForce>(force, ChFORCEA_Force);
    ASSERT_TRUE(in_model(body_a) && in_model(body_b));
    ASSERT_FALSE(in_model(body_c));
    ChSystem *w = plugin_globals()->scene_system;
    struct Case {
        const char *what;
        NqOBJ *obj, *to;
        ChBody *marker_body, *force_body;
        bool c_in_model;
    } cases[] = {
        {"a marker into a body", marker, a, body_a, ground, false},
        {"the marker on into a level in the other body", marker, level, body_b, ground, false},
        {"the marker out to the top", marker, scene, ground, ground, false},
        {"a force into a body", force, a, ground, body_a, false},
        {"the force on into the other body", force, b, ground, body_b, false},
        {"a body into the system", c, system, ground, body_b, true},
        {"the marker into that body", marker, c, body_c, body_b, true},
        {"the body out of the scene, its marker with it", c, nullptr, body_c, body_b, false},
        {"the body back into a level of the other", c, level, body_c, body_b, true},
        {"the force out to the top", force, scene, body_c, ground, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const int bodies = w->GetNbodies();
        move_to(k.obj, k.to);
        if (k.obj == c) {
            EXPECT_EQ(w->GetNbodies(), bodies) << "not before the host is idle";
        }
        NqAppFlushIdle(app);
        EXPECT_EQ(m->GetBody(), k.marker_body);
        EXPECT_EQ(f->GetBody(), k.force_body);
        EXPECT_EQ(in_model(body_c), k.c_in_model);
        EXPECT_TRUE(in_model(body_a) && in_model(body_b)) << "the others stay";
        const ChVector<double> at = f->GetVpoint();
        EXPECT_NEAR(at.x, 1, 1e-12);
        EXPECT_NEAR(at.y, 1, 1e-12);
        EXPECT_NEAR(at.z, 1, 1e-12);
    }
    move_to(c, nullptr);
    NqObjectDelete(c);
    NqSendMsgA(c, NqRM_UNREF, NULL);
}

// A law given to a Marker or a Force is kept as the object's own copy (the caller frees its
// own); a layer write of one is one undo step that gives the saved record back; the laws come
// back from the scene file, and the record read back is the record saved.
TEST_F(MoviraScene, LawsAreTheObjectsOwnCopiesUndoneWholeAndSaved)
{
    const Mechanism m = build();
    struct Case {
        NqOBJ *obj;
        NqINT tag;
        ChFunction *law;
        double at_2; // the law's value at x = 2
    } cases[] = {
        {m.pin1, ChMARKERA_MotionX, new ChFunction_Ramp(0.5, 2), 4.5},
        {m.pin1, ChMARKERA_MotionAngle, new ChFunction_Ramp(0, 0.25), 0.5},
        {m.push, ChFORCEA_Modulation, new ChFunction_Ramp(1, 0.5), 2},
        {m.push, ChFORCEA_ForceY, new ChFunction_Const(3), 3},
        {m.push, ChFORCEA_MoveZ, new ChFunction_Ramp(0, 1), 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tag);
        const std::string before = rtest::record_of(k.obj);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, k.obj);
        NqTAG tags[] = {{k.tag, k.law}, {NqTAG_END, NULL}};
        NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_SETONSELECTED, NULL, NULL, tags), NqIntToWord(1));
        NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
        ChFunction *again = k.law->new_Duplicate();
        delete k.law;
        ChFunction *kept = law_of(k.obj, k.tag);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->Get_y(2), k.at_2) << "the object's copy outlives the caller's";
        EXPECT_NE(rtest::record_of(k.obj), before) << "the record holds the law";
        EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_TRUE(rtest::record_of(k.obj) == before) << "undo gives the saved record back";
        // The law given again, for the record saved below.
        NqSetAttrs(k.obj, k.tag, again, NqTAG_END);
        delete again;
    }
    // No modulation is refused; any other law may be none.
    ChFunction *none = nullptr;
    NqSetAttrs(m.push, ChFORCEA_Modulation, none, ChFORCEA_MoveZ, none, NqTAG_END);
    ASSERT_NE(law_of(m.push, ChFORCEA_Modulation), nullptr);
    EXPECT_EQ(law_of(m.push, ChFORCEA_Modulation)->Get_y(2), 2);
    EXPECT_EQ(law_of(m.push, ChFORCEA_MoveZ), nullptr);

    GLOBAL_VarsNqD->HI_Rebuild(); // the markers placed from the scene, as a load places them
    const std::string pin_record = rtest::record_of(m.pin1), push_record = rtest::record_of(m.push);
    ASSERT_TRUE(save(path("laws.nqd")));
    ASSERT_TRUE(load(path("laws.nqd")));
    const Mechanism back = find(scene);
    ASSERT_TRUE(back.pin1 && back.push);
    EXPECT_TRUE(rtest::record_of(back.pin1) == pin_record);
    EXPECT_TRUE(rtest::record_of(back.push) == push_record);
    ASSERT_NE(law_of(back.pin1, ChMARKERA_MotionX), nullptr);
    EXPECT_EQ(law_of(back.pin1, ChMARKERA_MotionX)->Get_y(2), 4.5);
    // Saved again, each record is the same (the scene's picture at the head of the file is drawn
    // anew).
    ASSERT_TRUE(save(path("again.nqd")));
    ASSERT_TRUE(load(path("again.nqd")));
    const Mechanism again = find(scene);
    EXPECT_TRUE(rtest::record_of(again.pin1) == pin_record);
    EXPECT_TRUE(rtest::record_of(again.push) == push_record);
}

// An undo that gives an object its whole state back leaves the library item the model holds
// the object's own, naming the object, with the values it had: the Body, Marker and Force stay
// in the mechanism, and the Link keeps its library link, on its markers.
TEST_F(MoviraScene, AnUndoneStateKeepsTheModelsItemsWithTheirObjects)
{
    const Mechanism m = build();
    ChBody *crank = item<ChBody>(m.crank, ChBODYA_Body);
    ChMarker *pin1 = item<ChMarker>(m.pin1, ChMARKERA_Marker);
    ChForce *push = item<ChForce>(m.push, ChFORCEA_Force);
    ChLink *joint = item<ChLink>(m.joint, ChLINKA_Link);
    double turn[4] = {0, 0, 0.6, 0.8};
    ChFunction_Ramp ramp(0.5, 2);
    ChLinkLimit limit;
    ASSERT_TRUE(limit.Set_max(0.5));
    limit.Set_active(true);
    struct Case {
        NqOBJ *obj;
        NqINT tag;
        void *value;
    } cases[] = {
        {m.crank, ChBODYA_Rotation, turn},
        {m.pin1, ChMARKERA_MotionY, &ramp},
        {m.push, ChFORCEA_ForceX, &ramp},
        // A law and a limit of the Link: the step undone must not give back the address of what
        // the edit freed.
        {m.joint, ChLINKA_MotionX, &ramp},
        {m.joint, ChLINKA_LimitX, &limit},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tag);
        const std::string before = rtest::record_of(k.obj);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, k.obj);
        NqTAG tags[] = {{k.tag, k.value}, {NqTAG_END, NULL}};
        NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_SETONSELECTED, NULL, NULL, tags);
        NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
        EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_TRUE(rtest::record_of(k.obj) == before);
        EXPECT_EQ(item<ChBody>(m.crank, ChBODYA_Body), crank);
        EXPECT_EQ(item<ChMarker>(m.pin1, ChMARKERA_Marker), pin1);
        EXPECT_EQ(item<ChForce>(m.push, ChFORCEA_Force), push);
        EXPECT_EQ(item<ChLink>(m.joint, ChLINKA_Link), joint);
        NqAppFlushIdle(app);
        EXPECT_TRUE(in_model(crank));
        EXPECT_EQ(pin1->GetBody(), crank);
        EXPECT_EQ(push->GetBody(), crank);
        for (ChObj *o : std::initializer_list<ChObj *>{crank, pin1, push}) {
            ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(o->GetExternalObject());
            ASSERT_NE(ext, nullptr);
            EXPECT_TRUE(ext->host_object == m.crank || ext->host_object == m.pin1 || ext->host_object == m.push)
                << "names its object in the scene";
        }
        expect_link_on_its_markers(m);
    }
}

// The laws of a Force move its point in the point's frame and make its components.
TEST_F(MoviraScene, LawsMoveTheForcesPointAndMakeItsComponents)
{
    NqOBJ *force = make(ChCLID_FORCE, "f");
    ChFunction_Ramp up(0, 2);
    ChFunction_Const three(3);
    double zero = 0;
    NqSetAttrs(force, ChFORCEA_Modulus, &zero, ChFORCEA_MoveY, &up, ChFORCEA_ForceX, &three, NqTAG_END);
    ChForce *f = item<ChForce>(force, ChFORCEA_Force);
    f->UpdateTime(1.5);
    EXPECT_EQ(f->GetVpoint(), ChVector<double>(0, 3, 0));
    EXPECT_EQ(f->GetLastForce(), ChVector<double>(3, 0, 0));
    double t = -1;
    NqGetAttrs(force, ChFORCEA_Time, &t, NqTAG_END);
    EXPECT_EQ(t, 1.5);
}

// A working system with no room for one more body leaves that Body out of the simulation with
// an error in the log, never unseen: the Body, its library body and its Marker stay as they
// are, and the Body joins once room is made.
TEST_F(MoviraScene, BodiesBeyondTheSystemsRoomAreLeftOutWithAnError)
{
    ASSERT_NE(plugin_globals(), nullptr);
    ChSystem *&w = plugin_globals()->scene_system;
    w->RemoveRef();
    w = new ChSystem(2, 500.0);
    NqOBJ *system = make(ChCLID_SYSTEM, "system");
    NqOBJ *bodies[3], *markers[3];
    for (int i = 0; i < 3; i++) {
        bodies[i] = make(ChCLID_BODY, ("b" + std::to_string(i)).c_str(), system);
        markers[i] = make(ChCLID_MARKER, ("m" + std::to_string(i)).c_str(), bodies[i]);
    }
    NqAppFlushIdle(app);
    reports().clear();
    GLOBAL_VarsNqD->HI_Rebuild();
    EXPECT_TRUE(logged("The multibody system holds at most 2 bodies: 1 more are left out of the simulation"));
    EXPECT_EQ(w->GetNbodies(), 2);
    EXPECT_EQ(w->GetNmarkers(), 2) << "the left-out Body's marker stays out with it";
    ChBody *third = item<ChBody>(bodies[2], ChBODYA_Body);
    EXPECT_FALSE(in_model(third));
    EXPECT_EQ(item<ChMarker>(markers[2], ChMARKERA_Marker)->GetSystem(), nullptr) << "out with its Body";
    EXPECT_EQ(named(scene, "b2"), bodies[2]);
    reports().clear();
    NqSendMsgA3(system, NqLEVM_REMOVE, (void *)1, NULL, bodies[0]);
    NqAppFlushIdle(app);
    EXPECT_TRUE(in_model(third)) << "room made";
    EXPECT_EQ(w->GetNmarkers(), 2);
    EXPECT_FALSE(logged("The multibody system holds at most"));
}

// What lies under a Probe (2051) or a Controls object (2235), levels of their own, is no part
// of the model: a Body there is left out, while the same Body beside them joins. The two
// classes stand in here as plain levels.
TEST_F(MoviraScene, ProbesAndControlsKeepWhatTheyHoldOutOfTheModel)
{
    for (NqCLID clid : {(NqCLID)2051, (NqCLID)2235}) {
        SCOPED_TRACE(clid);
        auto dispatch = [](NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3) -> void * {
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        };
        if (!NqClassFind(clid))
            NqClassCreate(NqCLID_LEVEL, clid, +dispatch, 0, NqRCA_Name, clid == 2051 ? "probe" : "controls", NqTAG_END);
        NqOBJ *system = make(ChCLID_SYSTEM, "system");
        NqOBJ *closed = make(clid, "closed", system);
        ASSERT_NE(closed, nullptr);
        NqOBJ *inside = make(ChCLID_BODY, "inside", closed), *beside = make(ChCLID_BODY, "beside", system);
        NqAppFlushIdle(app);
        EXPECT_FALSE(in_model(item<ChBody>(inside, ChBODYA_Body)));
        EXPECT_TRUE(in_model(item<ChBody>(beside, ChBODYA_Body)));
        NqSendMsgA3(scene, NqLEVM_REMOVE, (void *)1, NULL, system);
        NqAppFlushIdle(app);
    }
}
