// One subdivision surface of 1,000,000 quads exported as OBJ through the filer, against
// assimp's OBJ exporter writing the same points, normals and faces, in the same run.
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <assimp/Exporter.hpp>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_util.h"
#include "nqobj/nqsubdiv.h"
#include "support/filer_scene.h"

namespace {

constexpr int kSide = 1000; // quads along each side: 1,000,000 quads
std::string folder;

// Creates the application on the first call and, as a side effect, sets folder from HOME. Whoever
// builds a path from folder must have called this before.
NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = nqbench::exchange_app("benchobj", NQ_BENCH_PLUGIN_DIR, "nqobjfmt");
        folder = getenv("HOME");
        return a;
    }();
    return app;
}

// The surface's points (a gently curved sheet) and quads.
struct Grid {
    std::vector<NqVECTOR> points;
    std::vector<NqINT> indices;
    Grid()
    {
        // 1,000 quads need 1,001 points a side, 1,002,001 in all. Points are stored row by row, so
        // point (i, j) has the index j * 1001 + i.
        const int n = kSide + 1;
        // The sheet is 1 by 1 in size with a small height. For i = 5, j = 7 the product 35 leaves
        // 1 modulo 17, so the height is 0.05 / 17, about 0.003.
        for (int j = 0; j < n; j++)
            for (int i = 0; i < n; i++) points.push_back({i * 0.001, j * 0.001, 0.05 * ((i * j) % 17) / 17.0});
        // The corners go round the quad. The first one is 0, 1, 1002, 1001, which is
        // counter-clockwise seen from above.
        for (int j = 0; j < kSide; j++)
            for (int i = 0; i < kSide; i++)
                for (NqINT k : {j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i}) indices.push_back(k);
    }
};
const Grid &grid()
{
    // Built on first use and kept, so both exporters read the same points and indices.
    static Grid g;
    return g;
}

// The filer side of the comparison. The base is constructed before the member format, which
// matters because saver() is called on it to find the OBJ format. A negative result means there is
// none.
struct Scene : nqtest::FilerScene {
    const NqINT format;
    Scene() : FilerScene(application()), format(saver("OBJ"))
    {
        if (format < 0) abort();
        const Grid &g = grid();
        std::vector<NqSUBDIVFACE> faces((size_t)kSide * kSide);
        // Each face has four corners and points into the shared index array, where face 2 starts
        // at entry 8. Nothing is copied per face, and the cast is needed because the face's
        // pointer is not const.
        for (size_t f = 0; f < faces.size(); f++)
            faces[f] = NqSUBDIVFACE{4, const_cast<NqINT *>(&g.indices[4 * f]), nullptr, nullptr, nullptr, 0};
        NqOBJ *sds = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqRA_Name, "Sheet", NqSUBDIVA_PointCount,
                                             NqIntToWord((NqINT)g.points.size()), NqSUBDIVA_Points, g.points.data(),
                                             NqSUBDIVA_FaceCount, NqIntToWord((NqINT)faces.size()), NqSUBDIVA_Faces,
                                             faces.data(), NqTAG_END);
        if (!sds) abort();
        // Hangs the surface into the scene's level, which makes it part of what the filer saves.
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, sds);
    }
    ~Scene() { release(application()); }
};

void BM_FilerObjExport(benchmark::State &state)
{
    // The scene is built before the loop, so only the saving is timed. All iterations write to the
    // same file name.
    Scene s;
    const std::string file = folder + "/sheet.obj";
    for (auto _ : state)
        if (!NqSendMsg(s.filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqFIRA_Format, NqIntToWord(s.format),
                       NqTAG_END))
            abort();
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// The same surface as assimp's scene: points, the normals the export writes, quads.
aiScene *assimp_scene()
{
    const Grid &g = grid();
    // All parts are allocated with new because the scene owns them: the single delete in
    // BM_AssimpObjExport frees nodes, meshes, materials and faces through assimp's destructors.
    aiScene *scene = new aiScene();
    scene->mRootNode = new aiNode();
    scene->mRootNode->mNumMeshes = 1;
    // The root node refers to its mesh by index, here entry 0 of the scene's mesh array.
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    scene->mNumMaterials = 1;
    // The mesh's material index is left at its default of 0, so the scene needs at least this one
    // default material.
    scene->mMaterials = new aiMaterial *[1] { new aiMaterial() };
    scene->mNumMeshes = 1;
    aiMesh *m = new aiMesh();
    scene->mMeshes = new aiMesh *[1] { m };
    m->mName = "Sheet";
    // Assimp's type for faces with more than three corners, which the quads below are.
    m->mPrimitiveTypes = aiPrimitiveType_POLYGON;
    m->mNumVertices = (unsigned)g.points.size();
    m->mVertices = new aiVector3D[m->mNumVertices];
    m->mNormals = new aiVector3D[m->mNumVertices];
    for (unsigned i = 0; i < m->mNumVertices; i++) {
        m->mVertices[i] = aiVector3D((ai_real)g.points[i].r, (ai_real)g.points[i].s, (ai_real)g.points[i].t);
        m->mNormals[i] = aiVector3D(0, 0, 1);
    }
    m->mNumFaces = (unsigned)(g.indices.size() / 4);
    m->mFaces = new aiFace[m->mNumFaces];
    for (unsigned f = 0; f < m->mNumFaces; f++) {
        m->mFaces[f].mNumIndices = 4;
        // Each face owns its index array, so the indices are copied here and not shared with the
        // grid.
        m->mFaces[f].mIndices = new unsigned[4];
        for (int k = 0; k < 4; k++) m->mFaces[f].mIndices[k] = (unsigned)g.indices[4 * f + (size_t)k];
    }
    return scene;
}

void BM_AssimpObjExport(benchmark::State &state)
{
    // Needed although no filer is used here: it sets folder, from which the path below is built.
    application();
    aiScene *scene = assimp_scene();
    Assimp::Exporter exporter;
    const std::string file = folder + "/sheet-assimp.obj";
    for (auto _ : state)
        if (exporter.Export(scene, "obj", file) != aiReturn_SUCCESS) abort();
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    // Frees the whole scene in one go, after the timed loop.
    delete scene;
}

// With a fixed count the names end in "/iterations:3", and main() has to use them in that form.
BENCHMARK(BM_FilerObjExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssimpObjExport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_FilerObjExport/iterations:3", "BM_AssimpObjExport/iterations:3"}});
    // The written files (some 70 MB each) go with the folder.
    std::error_code ignored;
    // The folder is still empty if no benchmark ran, for instance because a filter left all of
    // them out. The error code keeps a failed removal from throwing.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    return 0;
}
