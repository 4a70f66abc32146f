// The rebuilds of larger scenes (a comb of walls, a grid of crossing and snapping walls, wall
// bodies with windows in both geometry modes, a row of gabled houses and crossing ridge lines)
// compared with stored listings of what they generated: every object of the tree in order with
// its class, target, matrix and points and faces as exact doubles. A rebuild that changes the
// order of its segments or one bit of a point shows here.
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "plugins/objects/wall/nqroof.h"
#include "support/wall_fixture.h"

namespace rebuildscenes {

// Exact doubles, as C99 hexadecimal floats.
std::string hex(NqFLOAT v)
{
    char buf[40];
    snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

void put_vectors(std::ostringstream &out, const char *what, const NqVECTOR *p, int n)
{
    out << " " << what << " " << n << ":";
    for (int i = 0; p && i < n; i++) out << " " << hex(p[i].r) << "," << hex(p[i].s) << "," << hex(p[i].t);
}

// One line per object of the tree under `o` (depth first, in child order).
void list_tree(std::ostringstream &out, NqOBJ *o, int depth)
{
    out << std::string(2 * depth, ' ') << NqCL_ID(o) << " t" << get_int(o, NqBBASA_TargetID);
    NqMATRIX *m = nullptr;
    NqGetAttrs(o, NqPRIMA_Matrix, &m, NqTAG_END);
    if (m) {
        out << " m";
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++) out << " " << hex((*m)[r][c]);
    }
    if (NqObjectIsOfKind(o, NqCLID_CUBE)) {
        NqVECTOR p[4] = {};
        NqGetAttrs(o, NqCUBEA_P0, &p[0], NqCUBEA_P1, &p[1], NqCUBEA_P2, &p[2], NqCUBEA_P3, &p[3], NqTAG_END);
        put_vectors(out, "cube", p, 4);
    } else if (NqObjectIsOfKind(o, NqCLID_RECT)) {
        NqVECTOR p[3] = {};
        NqGetAttrs(o, NqRECTA_P0, &p[0], NqRECTA_P1, &p[1], NqRECTA_P2, &p[2], NqTAG_END);
        put_vectors(out, "rect", p, 3);
    } else if (NqObjectIsOfKind(o, NqCLID_POLYGON)) {
        NqINT n = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqPOLYGONA_Count, &n, NqPOLYGONA_Points, &p, NqTAG_END);
        put_vectors(out, "polygon", p, n);
    } else if (NqObjectIsOfKind(o, NqCLID_SUBDIVISION)) {
        NqINT np = 0, nf = 0;
        NqVECTOR *p = nullptr;
        NqSUBDIVFACE *f = nullptr;
        NqGetAttrs(o, NqSUBDIVA_PointCount, &np, NqSUBDIVA_Points, &p, NqSUBDIVA_FaceCount, &nf, NqSUBDIVA_Faces, &f,
                   NqTAG_END);
        put_vectors(out, "points", p, np);
        out << " faces " << nf << ":";
        for (int i = 0; f && i < nf; i++) {
            out << " [";
            for (int k = 0; k < f[i].vcount; k++) out << (k ? " " : "") << f[i].vertexindices[k];
            out << "]";
        }
    } else if (NqObjectIsOfKind(o, NqCLID_NURBS)) {
        NqINT n = 0, closed = 0;
        NqFLOAT *p = nullptr;
        NqGetAttrs(o, NqNUA_Count, &n, NqNUA_Closed, &closed, NqNUA_Points, &p, NqTAG_END);
        out << " nurbs " << n << (closed ? " closed" : " open") << ":";
        for (int i = 0; p && i < 4 * n; i++) out << " " << hex(p[i]);
    }
    out << "\n";
    if (NqObjectIsOfKind(o, NqCLID_LEVEL))
        for (NqOBJ *c : children(o)) list_tree(out, c, depth + 1);
}

NqOBJ *line(const std::vector<NqVECTOR> &points, bool closed)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw((long long)points.size()),
                                   NqNUA_Points3, points.data(), NqNUA_Closed, nqw(closed), NqTAG_END);
}

class RebuildScenesTest : public WallFixture {
  protected:
    NqOBJ *wall_of(NqINT geomtype)
    {
        NqOBJ *wall = keep((NqOBJ *)NqObjectCreate(NqCLID_WALL, NqWALLA_GeomType, nqw(geomtype), NqTAG_END));
        if (wall) execute(wall);
        return wall;
    }

    // The comb of the wall benchmark (a wall of the class's geometry type): the i-th sub-wall
    // from (i, 0, 0) to (i, 0, 5).
    NqOBJ *comb(int n)
    {
        NqOBJ *wall = new_wall();
        for (int i = 0; i < n; i++) add_subwall(wall, {{(NqFLOAT)i, 0, 0}, {(NqFLOAT)i, 0, 5}}, false);
        return wall;
    }

    // Walls along x and along z that cross, two short walls whose ends snap onto their
    // neighbours, a wall ending just short of another and a closed square.
    NqOBJ *grid()
    {
        NqOBJ *wall = wall_of(NqWG_ANALYTIC);
        for (int i = 0; i < 4; i++) {
            add_subwall(wall, {{-1, 0, 1.5 * i}, {6, 0, 1.5 * i}}, false);
            add_subwall(wall, {{2.0 * i, 0, -1}, {2.0 * i, 0, 5.5}}, false);
        }
        add_subwall(wall, {{0.5, 0, 0.7}, {1.5, 0, 0.7}}, false, NqSUWA_SnapStart, 1, NqSUWA_SnapEnd, 1);
        add_subwall(wall, {{3, 0, 2}, {3, 0, 2.6}}, false, NqSUWA_SnapEnd, 1);
        add_subwall(wall, {{7, 0, 0}, {7, 0, 4.4999}}, false);
        add_subwall(wall, {{10, 0, 0}, {12, 0, 0}, {12, 0, 2}, {10, 0, 2}}, true);
        return wall;
    }

    // The comb of the wall-body benchmark: sub-walls from (0, 0, i) to (5, 0, i), 0.2 thick,
    // each with two windows.
    NqOBJ *bodies(int n, NqINT geomtype)
    {
        NqOBJ *wall = wall_of(geomtype);
        const NqFLOAT windows[2][4] = {{1, 2, 1, 2}, {3, 4, 0.8, 1.8}};
        NqFLOAT thickness = 0.2;
        for (int i = 0; i < n; i++) {
            const NqFLOAT z = i;
            add_subwall(wall, {{0, 0, z}, {5, 0, z}}, false, NqSUWA_Thickness, (intptr_t)&thickness);
            for (const NqFLOAT *w : windows) {
                const NqFLOAT hw = (w[1] - w[0]) / 2, hh = (w[3] - w[2]) / 2;
                NqVECTOR p0 = {-hw, -hh, 0}, p1 = {hw, -hh, 0}, p2 = {-hw, hh, 0};
                NqMATRIX m;
                NqMxIdentity(m);
                m[0][3] = w[0] + hw;
                m[1][3] = w[2] + hh;
                m[2][3] = z + 0.1;
                NqOBJ *hole = (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqRECTA_P0, &p0, NqRECTA_P1, &p1, NqRECTA_P2, &p2,
                                                      NqPRIMA_Matrix, m, NqTAG_END);
                NqSetAttrs(hole, NqBBASA_TargetID, nqw(NqBBC_HOLE), NqTAG_END);
                NqSendMsgA3(wall, NqLEVM_ADDTAIL, NULL, NULL, hole);
            }
        }
        return wall;
    }

    NqOBJ *roof_level(NqOBJ *roof, NqINT tid)
    {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, level);
        NqSetAttrs(level, NqBBASA_TargetID, nqw(tid), NqTAG_END);
        return level;
    }

    NqOBJ *new_roof()
    {
        return keep((NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqROOFA_AutoTexture, nqw(0), NqROOFA_EndType,
                                            nqw(NqROOFEND_STRAIGHT), NqTAG_END));
    }

    // The row of houses of the roof benchmark: outline x 2i .. 2i + 1, z 0 .. 2, ridge along
    // x = 2i + 0.5.
    NqOBJ *houses(int s)
    {
        NqOBJ *roof = new_roof();
        NqOBJ *outlines = roof_level(roof, NqRTC_BOUNDARY), *ridges = roof_level(roof, NqRTC_ROOFLINES);
        for (int i = 0; i < s; i++) {
            const NqFLOAT x = 2.0 * i;
            NqSendMsgA3(outlines, NqLEVM_ADDTAIL, NULL, NULL,
                        line({{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 0, 2}, {x, 0, 2}}, true));
            NqSendMsgA3(ridges, NqLEVM_ADDTAIL, NULL, NULL, line({{x + 0.5, 2, 0.5}, {x + 0.5, 2, 1.5}}, false));
        }
        return roof;
    }

    // A cross-shaped house whose two ridge lines cross, with a third one ending on one of them.
    NqOBJ *cross_roof()
    {
        NqOBJ *roof = new_roof();
        NqOBJ *outlines = roof_level(roof, NqRTC_BOUNDARY), *ridges = roof_level(roof, NqRTC_ROOFLINES);
        NqSendMsgA3(outlines, NqLEVM_ADDTAIL, NULL, NULL,
                    line({{2, 0, 0},
                          {4, 0, 0},
                          {4, 0, 2},
                          {6, 0, 2},
                          {6, 0, 4},
                          {4, 0, 4},
                          {4, 0, 6},
                          {2, 0, 6},
                          {2, 0, 4},
                          {0, 0, 4},
                          {0, 0, 2},
                          {2, 0, 2}},
                         true));
        NqSendMsgA3(ridges, NqLEVM_ADDTAIL, NULL, NULL, line({{3, 2, 0.5}, {3, 2, 5.5}}, false));
        NqSendMsgA3(ridges, NqLEVM_ADDTAIL, NULL, NULL, line({{0.5, 2, 3}, {5.5, 2, 3}}, false));
        NqSendMsgA3(ridges, NqLEVM_ADDTAIL, NULL, NULL, line({{3, 2, 4.2}, {4.5, 2, 4.2}}, false));
        return roof;
    }

    // The listing after two rebuilds (the second rebuilds over what the first generated).
    static std::string listing(NqOBJ *o)
    {
        execute(o);
        execute(o);
        std::ostringstream out;
        list_tree(out, o, 0);
        return out.str();
    }
};

struct Scene {
    const char *fixture;
    int kind, size;
};

TEST_F(RebuildScenesTest, RebuildsGenerateTheStoredGeometry)
{
    enum { COMB, GRID, ANALYTIC_BODIES, SDS_BODIES, HOUSES, CROSS };
    const Scene scenes[] = {
        {"comb3", COMB, 3},
        {"comb12", COMB, 12},
        {"grid", GRID, 0},
        {"bodies3", ANALYTIC_BODIES, 3},
        {"sdsbodies3", SDS_BODIES, 3},
        {"houses3", HOUSES, 3},
        {"houses8", HOUSES, 8},
        {"crossroof", CROSS, 0},
    };
    // NQ_WRITE_REBUILD_FIXTURES=1 writes the listings of the current code as the stored ones.
    const bool write = getenv("NQ_WRITE_REBUILD_FIXTURES") != nullptr;
    for (const Scene &s : scenes) {
        SCOPED_TRACE(s.fixture);
        NqOBJ *o = nullptr;
        switch (s.kind) {
        case COMB: o = comb(s.size); break;
        case GRID: o = grid(); break;
        case ANALYTIC_BODIES: o = bodies(s.size, NqWG_ANALYTIC); break;
        case SDS_BODIES: o = bodies(s.size, NqWG_SDS); break;
        case HOUSES: o = houses(s.size); break;
        case CROSS: o = cross_roof(); break;
        }
        ASSERT_NE(o, nullptr);
        const std::string got = listing(o);
        const std::string file = std::string(nqtest::data_dir()) + "/rebuild/" + s.fixture + ".txt";
        if (write) {
            std::ofstream(file, std::ios::binary) << got;
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in.good()) << file;
        const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (got == want) continue;
        std::istringstream a(got), b(want);
        std::string la, lb;
        for (int n = 1;; n++) {
            const bool ga = (bool)std::getline(a, la), gb = (bool)std::getline(b, lb);
            if (!ga && !gb) break;
            if (la != lb || ga != gb) {
                ADD_FAILURE() << file << " differs at line " << n << ":\n got  " << la << "\n want " << lb;
                break;
            }
        }
    }
}

} // namespace rebuildscenes
