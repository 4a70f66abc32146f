// The check of an MD5 mesh file of 16,000 vertices and 30,000 triangles by the MD5 plug-in's
// reader (its printing to /dev/null), against assimp reading the same file.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <assimp/Importer.hpp>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_ratio.h"
#include "nqmd5priv.h"

namespace {

constexpr int kVertices = 16000, kTriangles = 30000, kJoints = 8, kColumns = 16;
std::string folder;

// A grid of vertices, each weighted to one of the joints.
const std::string &mesh_file()
{
    static const std::string file = [] {
        char dir[] = "/tmp/nqbenchmd5XXXXXX";
        if (!mkdtemp(dir)) abort();
        folder = dir;
        const std::string path = folder + "/strip.md5mesh";
        std::ofstream out(path);
        out << "MD5Version 10\ncommandline \"bench\"\n\nnumJoints " << kJoints << "\nnumMeshes 1\n\njoints {\n";
        for (int j = 0; j < kJoints; j++)
            out << "\t\"joint" << j << "\"\t" << (j - 1) << " ( " << j << " 0 0 ) ( 0 0 0 )\t\t// \n";
        out << "}\n\nmesh {\n\tshader \"strip\"\n\n\tnumverts " << kVertices << "\n";
        for (int i = 0; i < kVertices; i++)
            out << "\tvert " << i << " ( " << (i % kColumns) * 0.001 << " " << (i / kColumns) * 0.01 << " ) " << i
                << " 1\n";
        out << "\n\tnumtris " << kTriangles << "\n";
        // A grid of kColumns x (kVertices / kColumns) vertices, two triangles per cell, the first
        // cells twice to make up the count: every vertex is a triangle's.
        constexpr int kCells = (kColumns - 1) * (kVertices / kColumns - 1);
        for (int t = 0; t < kTriangles; t++) {
            const int cell = (t / 2) % kCells, row = cell / (kColumns - 1), column = cell % (kColumns - 1);
            const int a = row * kColumns + column, b = a + 1, c = a + kColumns, d = c + 1;
            if (t % 2 == 0)
                out << "\ttri " << t << " " << a << " " << c << " " << b << "\n";
            else
                out << "\ttri " << t << " " << b << " " << c << " " << d << "\n";
        }
        out << "\n\tnumweights " << kVertices << "\n";
        for (int i = 0; i < kVertices; i++)
            out << "\tweight " << i << " " << (i % kJoints) << " 1 ( " << (i / 2) * 0.01 << " " << (i % 2)
                << " 0.5 )\n";
        out << "}\n";
        return path;
    }();
    return file;
}

void BM_Md5Check(benchmark::State &state)
{
    const std::string &file = mesh_file();
    FILE *null = fopen("/dev/null", "w");
    if (!null) abort();
    for (auto _ : state) {
        FILE *fp = fopen(file.c_str(), "rb");
        if (!fp || !nqmd5::parseNQMD5CONV(NULL, fp, null)) abort();
        fclose(fp);
    }
    fclose(null);
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_AssimpReadFile(benchmark::State &state)
{
    const std::string &file = mesh_file();
    for (auto _ : state) {
        Assimp::Importer importer;
        if (!importer.ReadFile(file, 0)) abort();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(BM_Md5Check)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AssimpReadFile)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_Md5Check/iterations:10", "BM_AssimpReadFile/iterations:10"}});
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    return 0;
}
