// The "3DS" saver of the host plug-in libnq3ds, driven by the filer as nqhost drives it: it is
// among the filer's savers, a scene saved through it reads back as one mesh per object with
// absolute corners (a level adds none of its own, its children theirs), an object of more
// triangles than a mesh can count is split, and a failed save writes nothing. The filer's save
// walk hands it each object's mesh as the render engine receives it: the demo house, loaded and
// saved at once, holds every triangle its rebuild makes, and an object the saver cannot write
// fails the save with its name.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nqcode/nq3ds.h"
#include <stdlib.h>
#include <sys/wait.h>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqtriset.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqraytr/nqrender.h"
#include "oops/nqlists.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqwall.h"
#include "support/host_classes.h"
#include "support/read_3ds.h"

namespace {

class Saver3ds : public HostSceneFixture {
  protected:
    // The position of the "3DS" saver among the filer's savers, -1 without it.
    static long position()
    {
        NqLIST *names = nullptr;
        NqTAG tags[2] = {{NqFIRA_SaverNames, &names}, {NqTAG_END, nullptr}};
        NqSendClassMsgA3(NqCLID_FILER, NqRM_GETCLATTR, NULL, NULL, tags);
        long at = 0, found = -1;
        for (NqNODE *n = names ? names->head : nullptr; n && n->next; n = n->next, at++)
            if (n->name && !strcmp(n->name, Nq3DS_FORMATNAME)) found = at;
        return found;
    }
    // Saves the scene as `file`, through the saver's position when `by_position`, else by the
    // file's extension.
    bool save(const std::string &file, bool by_position = true)
    {
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
        if (!filer) return false;
        const bool ok = by_position
                            ? NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqFIRA_Format,
                                        nqw(position()), NqTAG_END) != nullptr
                            : NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END) != nullptr;
        NqObjectDelete(filer);
        return ok;
    }
    NqOBJ *cube(const char *name, NqOBJ *level, double dx)
    {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, name, NqTAG_END);
        if (!c) return nullptr;
        NqMATRIX M;
        NqMxIdentity(M);
        NqMxConcatTranslate(M, dx, 0, 0);
        NqSetAttrs(c, NqPRIMA_Matrix, M, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, c);
        return c;
    }
};

TEST_F(Saver3ds, ASavedSceneReadsBackAsOneMeshPerObject)
{
    ASSERT_GT(position(), 0) << "the plug-in registers its saver with the filer";
    NqOBJ *group = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "group", NqTAG_END);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(cube("crate", scene, 0));
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, group);
    ASSERT_TRUE(cube("a_very_long_cube_name", group, 5));
    NqMATRIX G;
    NqMxIdentity(G);
    NqMxConcatTranslate(G, 0, 0, 10);
    NqSetAttrs(group, NqPRIMA_Matrix, G, NqTAG_END);

    for (bool by_position : {true, false}) {
        SCOPED_TRACE(by_position ? "by the saver's position" : "by the extension");
        const std::string file = home.path() + (by_position ? "/scene.3ds" : "/other.3ds");
        ASSERT_TRUE(save(file, by_position));
        const read3ds::File f = read3ds::read_file(file);
        ASSERT_TRUE(f.ok) << f.error;
        ASSERT_EQ(f.objects.size(), 2u) << "the level has no triangles of its own";
        EXPECT_EQ(f.objects[0].name, "crate");
        EXPECT_EQ(f.objects[1].name, std::string("a_very_long_cube_name").substr(0, Nq3DS_NAMELEN));
        for (const read3ds::Object &o : f.objects) {
            EXPECT_EQ(o.vertices.size(), 8u) << "corners shared";
            EXPECT_EQ(o.faces.size(), 12u);
            for (const auto &face : o.faces) EXPECT_EQ(face[3], (unsigned)Nq3DS_FACEFLAGS);
        }
        // The inner cube stands where the scene shows it: moved by itself and by its level.
        float lo[3] = {1e9f, 1e9f, 1e9f};
        for (const auto &v : f.objects[1].vertices)
            for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], v[(size_t)k]);
        float origin[3] = {1e9f, 1e9f, 1e9f};
        for (const auto &v : f.objects[0].vertices)
            for (int k = 0; k < 3; k++) origin[k] = std::min(origin[k], v[(size_t)k]);
        EXPECT_FLOAT_EQ(lo[0] - origin[0], 5);
        EXPECT_FLOAT_EQ(lo[2] - origin[2], 10);
    }
    // No file of the write path (hidden, beside the target) is left.
    for (const auto &entry : std::filesystem::directory_iterator(home.path()))
        EXPECT_FALSE(entry.is_regular_file() && entry.path().filename().string().rfind(".", 0) == 0) << entry.path();
}

// 22,000 separate triangles (66,000 corners) do not fit one mesh's 16-bit vertex count.
TEST_F(Saver3ds, AnObjectLargerThanOneMeshIsSplit)
{
    constexpr int kTriangles = 22000;
    std::vector<NqVECTOR> points;
    std::vector<NqTRISETFACE> faces;
    for (int i = 0; i < kTriangles; i++) {
        const NqFLOAT x = i;
        points.push_back({x, 0, 0});
        points.push_back({x + 0.5, 1, 0});
        points.push_back({x, 0, 1});
        faces.push_back({{3 * i, 3 * i + 1, 3 * i + 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}});
    }
    NqOBJ *set = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqRA_Name, "big", NqTRISA_PointCount,
                                         nqw((long long)points.size()), NqTRISA_Points, points.data(),
                                         NqTRISA_FaceCount, nqw(kTriangles), NqTRISA_Faces, faces.data(), NqTAG_END);
    ASSERT_NE(set, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, set);
    const std::string file = home.path() + "/big.3ds";
    ASSERT_TRUE(save(file));
    const read3ds::File f = read3ds::read_file(file);
    ASSERT_TRUE(f.ok) << f.error;
    ASSERT_GT(f.objects.size(), 1u);
    EXPECT_EQ(f.face_count(), (size_t)kTriangles);
    EXPECT_EQ(f.vertex_count(), points.size());
    for (const read3ds::Object &o : f.objects) {
        EXPECT_EQ(o.name, "big");
        EXPECT_LE(o.vertices.size(), (size_t)Nq3DS_MAXPERMESH);
        EXPECT_LE(o.faces.size(), (size_t)Nq3DS_MAXPERMESH);
    }
}

TEST_F(Saver3ds, AFailedSaveWritesNothing)
{
    ASSERT_TRUE(cube("crate", scene, 0));
    const std::string file = home.path() + "/missing/scene.3ds";
    EXPECT_FALSE(save(file));
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/missing"));
    EXPECT_FALSE(errors().empty()) << "the failure is reported";
    // A load of a 3DS file is refused: the format is saved only.
    NqOBJ *io = (NqOBJ *)NqObjectCreate(NqCLID_3DS, NqIEA_FileName, file.c_str(), NqIEA_Mode, nqw(1), NqTAG_END);
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, NULL), nullptr);
    NqObjectDelete(io);
}

// The triangles the render engine receives when `obj` renders (with all it holds).
size_t rendered_triangles(NqOBJ *obj)
{
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    if (!engine) return 0;
    NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    NqSendMsg(obj, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
    size_t n = 0;
    for (const NqRenderRecord &r : NqHostRenderLog(engine))
        if (r.method == NqFRM_BEGINSURFACE && r.clid == NqCLID_STRIANGLE) n += r.triangles.size() / 3;
    NqObjectDelete(engine);
    return n;
}

// The first object below `level` (depth first) for which `match` holds.
template <typename Match>
NqOBJ *find_below(NqOBJ *level, Match match)
{
    for (intptr_t i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(i));
        if (!c) return nullptr;
        if (match(c)) return c;
        if (NqObjectIsOfKind(c, NqCLID_LEVEL))
            if (NqOBJ *found = find_below(c, match)) return found;
    }
}

// The demo's house, loaded and saved as 3DS at once, as `nqhost -load house.nqd -save
// house.3ds` does: the save runs the rebuilds that make the walls and the roof, and the file holds
// every triangle the render engine receives from the house, the walls' and the roof's among them.
TEST_F(Saver3ds, TheDemoHouseHoldsTheTrianglesTheRenderEngineReceives)
{
    const std::string house = home.path() + "/house.nqd", exported = home.path() + "/house.3ds";
    const std::string program = std::string(nqtest::binary_dir()) + "/bin/nqdemohouse -plugins " +
                                nqtest::plugin_dir() + " " + house + " >/dev/null 2>&1";
    ASSERT_EQ(system(program.c_str()), 0);
    NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
    ASSERT_NE(filer, nullptr);
    const bool loaded = NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, house.c_str(), NqTAG_END) != nullptr;
    NqObjectDelete(filer);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(save(exported));

    NqOBJ *roof = find_below(scene, [](NqOBJ *o) { return NqObjectIsOfKind(o, NqCLID_ROOF) != 0; });
    NqOBJ *walls = find_below(scene, [](NqOBJ *o) {
        NqINT target = 0;
        NqGetAttrs(o, NqBBASA_TargetID, &target, NqTAG_END);
        return target == NqWTC_WALLS;
    });
    ASSERT_NE(roof, nullptr);
    ASSERT_NE(walls, nullptr);
    const size_t roof_triangles = rendered_triangles(roof), wall_triangles = rendered_triangles(walls);
    EXPECT_GT(roof_triangles, 0u) << "the roof is built again after the load";
    EXPECT_GT(wall_triangles, 0u);
    const read3ds::File f = read3ds::read_file(exported);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.face_count(), rendered_triangles(scene));
    EXPECT_GE(f.face_count(), roof_triangles + wall_triangles);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// What the walk hands the saver with an object: the parts of it that are not saved on their
// own (its rebuild's) go into its own mesh; an object hidden from rendering gives no triangles.
TEST_F(Saver3ds, AnObjectsMeshHoldsItsUnsavedPartsAndNothingHidden)
{
    NqOBJ *house = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "house", NqTAG_END);
    ASSERT_NE(house, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, house);
    NqOBJ *part = cube("part", house, 0);
    ASSERT_NE(part, nullptr);
    NqSetAttrs(part, NqPRIMA_NotSaved, nqw(1), NqTAG_END);
    ASSERT_TRUE(cube("door", house, 3));
    NqOBJ *hidden = cube("hidden", scene, 6);
    ASSERT_NE(hidden, nullptr);
    NqSetAttrs(hidden, NqPRIMA_RtInvisible, nqw(1), NqTAG_END);
    const std::string file = home.path() + "/parts.3ds";
    ASSERT_TRUE(save(file));
    const read3ds::File f = read3ds::read_file(file);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.names(), (std::vector<std::string>{"house", "door"}));
    for (const read3ds::Object &o : f.objects) EXPECT_EQ(o.faces.size(), 12u) << o.name;
}

// A ball that renders as the analytic sphere surface the render engine takes: a shape a 3DS
// file cannot hold.
constexpr NqCLID kBallClid = 39990;

void *ball_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqPRIMM_RENDER) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqOBJ *engine = (NqOBJ *)NqTagVal((NqTAG *)p3, NqPRIMA_RenderEngine, NULL);
    if (!engine || NqHostHiddenFromRays(obj, (NqTAG *)p3)) return nqw(1);
    NqVECTOR center = {0, 0, 0};
    NqFLOAT radius = 1;
    if (!NqSendMsg2(engine, NqFRM_BEGINSURFACE, nqw(NqCLID_SBALL), NqSBALLA_Center, &center, NqSBALLA_R, &radius,
                    NqTAG_END))
        return NULL;
    return NqSendMsgA2(engine, NqFRM_ENDSURFACE, NULL, NULL);
}

// An object whose shape the render engine receives as a sphere surface cannot be written as
// triangles: the save fails, the report names the object, and no file is written, whether it
// stands at the top or inside a level the walk writes.
TEST_F(Saver3ds, AnObjectItCannotWriteFailsTheSaveWithItsName)
{
    NqCLASSREG reg{};
    const NqCLASSDEF def = {NqCLID_PRIMITIVE, kBallClid, ball_dispatch, 0, "testball", "tests", NULL, 0, NULL, NULL};
    ASSERT_TRUE(NqClassRegister(app, &def, &reg));
    ASSERT_TRUE(cube("crate", scene, 0));
    NqOBJ *group = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "group", NqTAG_END);
    ASSERT_NE(group, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, group);
    for (NqOBJ *level : {scene, group}) {
        SCOPED_TRACE(level == scene ? "at the top" : "in a level");
        clearErrors();
        NqOBJ *ball = (NqOBJ *)NqObjectCreate(kBallClid, NqRA_Name, "globe", NqTAG_END);
        ASSERT_NE(ball, nullptr);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, ball);
        const std::string file = home.path() + "/globe.3ds";
        EXPECT_FALSE(save(file));
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(reported("nq3ds: globe cannot be written: it renders a surface of class 407")) << errors().size();
        NqSendMsgA3(level, NqLEVM_REMOVE, nqw(1), NULL, ball);
    }
    clearErrors();
    EXPECT_TRUE(save(home.path() + "/crate.3ds")) << "without the ball";
}

} // namespace
