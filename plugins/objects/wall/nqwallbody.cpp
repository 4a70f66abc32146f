// The wall body builder (see nqwallbody.h). A segment's body is a grid: columns between
// consecutive division positions, rows between consecutive division heights. Runs of rows that
// are all solid, or all inside an opening, become one block each; a block inside an opening is
// the opening's reveal in subdivision mode and nothing in analytic mode, so the opening stays
// open.
#include "nqwallbody.h"

#include <math.h>
#include <string.h>

#include "nqbuildparts.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqpolygon.h"
#include "nqwallextrude.h"
#include "nqwallpieces.h"
#include "oops/nqmem.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

namespace {

const NqFLOAT TOL = 0.001;      // positions and heights closer than this are one
const NqFLOAT THIN = 1e-8;      // walls thinner than this are drawn as surfaces
const int STACK_DIVISIONS = 96; // outline rows up to this many divisions live on the stack

WallData *data_of(NqCLASS *cl, NqOBJ *obj) { return (WallData *)NqCL_IADDR(cl, obj); }

// v without its component along the unit vector d.
NqVECTOR across(const NqVECTOR &v, const NqVECTOR &d) { return vsub(v, vscale(d, vdot(v, d))); }

// ---- wire outline ----

// The roof above q (raised by the penetration r), or q at the full wall height where the ray
// finds no roof.
NqVECTOR roof_above(const WallData *self, const NqWALLDATA *td, const NqVECTOR &q, const NqVECTOR &r)
{
    NqVECTOR hit;
    if (self->freng && NqSafeRayHit(self->freng, &q, &td->upunit, &hit)) return vadd(hit, r);
    return vadd(q, td->up);
}

NqOBJ *polygon_wire(const NqVECTOR *p, int count)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, NqIntToWord(count), NqPOLYGONA_Points, p,
                                   NqTAG_END);
}

int add_polygon_wire(NqWALLDATA *td, const NqVECTOR *p, int count)
{
    NqOBJ *wire = polygon_wire(p, count);
    return wire ? add_wall_wire(td, wire) : 0;
}

// The segment's wire outline: where the wall does not reach up to a roof a box (or a rectangle
// for a thin wall); else both faces' outlines up to the roof, with the end quads closing them.
struct Segment {
    NqVECTOR c[4];   // bottom corners: start and end on the -n face, end and start on the +n face
    NqVECTOR top0;   // above c[0] at the wall height
    NqVECTOR o0, o3; // the start offsets across the segment
    NqFLOAT s[4];    // the offsets along the segment
    NqFLOAT len;     // |pp1 - pp0|
    NqCOORDSYS uvcs; // the texture system of the segment
};

int add_box_outline(WallData *self, NqWALLDATA *td, const Segment &g, NqBOOL start90, NqBOOL end90)
{
    NqOBJ *wire;
    if (td->Thickness < THIN)
        wire = (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqRECTA_P0, &g.c[0], NqRECTA_P1, &g.c[1], NqRECTA_P2, &g.top0,
                                       NqTAG_END);
    else if (start90 && end90 && self->GeomType == NqWG_ANALYTIC)
        wire = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &g.c[0], NqCUBEA_P1, &g.c[1], NqCUBEA_P2, &g.c[3],
                                       NqCUBEA_P3, &g.top0, NqTAG_END);
    else
        wire = (NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points, g.c,
                                       NqPOLYHEDRONA_Extrusion, &g.top0, NqTAG_END);
    return wire ? add_wall_wire(td, wire) : 0;
}

// rows holds two rows of xdivcnt + 4 points: the -n face's outline, then the +n face's.
int add_roof_outline(WallData *self, NqWALLDATA *td, const Segment &g, const NqVECTOR *pp0, const NqVECTOR *dir,
                     int xdivcnt, const NqFLOAT *xdiv, NqBOOL fillstart, NqBOOL fillend, NqVECTOR *rows)
{
    NqVECTOR *A = rows, *B = rows + xdivcnt + 4;
    const NqVECTOR r = vscale(td->upunit, td->RoofPenetration);
    A[0] = g.c[0];
    B[0] = g.c[3];
    A[1] = roof_above(self, td, g.c[0], r);
    B[1] = roof_above(self, td, g.c[3], r);
    int m = 2;
    if (!td->currwallhasconstanth && td->FitDensity > THIN) {
        const NqFLOAT lo = fmax(g.s[0], g.s[3]) + TOL, hi = g.len - fmin(g.s[1], g.s[2]) - TOL;
        for (int k = 1; k <= xdivcnt - 2; k++) {
            if (xdiv[k] < lo || xdiv[k] > hi) continue;
            const NqVECTOR roof = roof_above(self, td, vmove(*pp0, *dir, xdiv[k]), r);
            A[m] = vadd(roof, g.o0);
            B[m] = vadd(roof, g.o3);
            m++;
        }
    }
    A[m] = roof_above(self, td, g.c[1], r);
    B[m] = roof_above(self, td, g.c[2], r);
    A[m + 1] = g.c[1];
    B[m + 1] = g.c[2];
    m += 2;
    const bool analytic = self->GeomType == NqWG_ANALYTIC;
    if (td->Thickness > THIN) {
        if (!add_polygon_wire(td, A, m)) return 0;
        if ((fillstart || analytic) && !NqAddWireQuad(self, td, &A[0], &A[1], &B[1], &B[0])) return 0;
        if ((fillend || analytic) && !NqAddWireQuad(self, td, &A[m - 1], &A[m - 2], &B[m - 2], &B[m - 1])) return 0;
        return add_polygon_wire(td, B, m);
    }
    return add_polygon_wire(td, A, m);
}

// ---- measures ----

// The dimension lines of the faces long enough to carry one, and on the first segment (or every
// one while the mapping is not made) the height at the start of the last of them.
int add_measures(WallData *self, NqWALLDATA *td, const Segment &g, const NqVECTOR *mp0, const NqVECTOR *mp1,
                 const NqVECTOR *mp2, const NqVECTOR *mp3)
{
    const int side = self->Measures;
    const NqVECTOR *start = &g.c[0];
    if ((side == NqMEASURESIDE_RIGHT || side == NqMEASURESIDE_BOTH) && VDist(mp0, mp1) > 2 * td->Thickness) {
        if (!add_wall_measure(self, td, *mp0, *mp1)) return 0;
        start = mp0;
    }
    if ((side == NqMEASURESIDE_LEFT || side == NqMEASURESIDE_BOTH) && VDist(mp2, mp3) > 2 * td->Thickness) {
        if (!add_wall_measure(self, td, *mp2, *mp3)) return 0;
        start = mp2;
    }
    if (td->firstobject && side != NqMEASURESIDE_NONE)
        return add_wall_measure(self, td, *start, vmove(*start, td->upunit, td->Height));
    return 1;
}

// ---- wall mapping ----

// The walls' texture mapping, made (or, when kept from the previous run, refitted) at the first
// block of a rebuild: side is the block's bottom corner at its start on the +n face.
int fit_wall_mapping(WallData *self, NqOBJ *wall, NqWALLDATA *td, const NqVECTOR &p0, const NqVECTOR &p1,
                     const NqVECTOR &top, const NqVECTOR &side)
{
    const bool analytic = self->GeomType == NqWG_ANALYTIC;
    NqVECTOR P[4];
    if (analytic) {
        NqFLOAT su, sv, sw;
        if (!td->wallmap) {
            su = sv = uv_density();
            sw = fmax(td->Thickness, 0.01);
        } else {
            su = sv = sw = 1;
            NqGetAttrs(td->wallmap, NqPARMAPA_Width, &su, NqPARMAPA_Height, &sv, NqPARMAPA_Depth, &sw, NqTAG_END);
        }
        const NqVECTOR a = vunit(vsub(p1, p0)), c = vunit(vsub(p0, top));
        NqVECTOR b = across(vsub(side, p0), a);
        if (VNorm(&b) < THIN) b = vunit(vcross(c, a));
        const NqVECTOR o = vadd(p0, td->up);
        P[0] = o;
        P[1] = vmove(o, a, su);
        P[2] = vmove(o, c, sv);
        P[3] = vmove(o, b, sw);
    }
    if (!td->wallmap) {
        if (!td->wallmatname[0]) NqSendMsgA3(wall, NqWALLM_WALLMATERIALNAME, NULL, NULL, td->wallmatname);
        NqOBJ *map;
        if (analytic) {
            map = (NqOBJ *)NqObjectCreate(NqCLID_PARALLELMAPPING, NqMAPA_MaterialName, td->wallmatname, NqPARMAPA_P0,
                                          &P[0], NqPARMAPA_P1, &P[1], NqPARMAPA_P2, &P[2], NqPARMAPA_P3, &P[3],
                                          NqPARMAPA_Roll, NqIntToWord(1), NqTAG_END);
            if (map) NqSendMsgA3(map, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
        } else {
            map = (NqOBJ *)NqObjectCreate(NqCLID_DEFAULTMAPPING, NqMAPA_MaterialName, td->wallmatname, NqTAG_END);
        }
        if (!map) return 0;
        NqSetAttrs(map, NqBBASA_TargetID, NqIntToWord(NqBBC_MAPPING), NqTAG_MORE, map_tags.tags, NqTAG_END);
        NqSendMsgA3(map, NqPRIMM_PRECONCATMATRIX, NULL, NULL, td->wallmatrix);
        if (!NqSendMsgA3(td->walls, NqLEVM_ADDTAIL, td->walls, NULL, map)) {
            NqObjectDelete(map);
            return 0;
        }
    } else if (analytic) {
        // The kept mapping's corners are in its own space, which its creation normalised.
        for (NqVECTOR &corner : P) NqSendMsgA3(td->wallmap, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &corner);
        NqSetAttrs(td->wallmap, NqPARMAPA_P0, &P[0], NqPARMAPA_P1, &P[1], NqPARMAPA_P2, &P[2], NqPARMAPA_P3, &P[3],
                   NqTAG_END);
    }
    td->firstobject = 0;
    return 1;
}

// ---- the grid of blocks ----

struct Grid {
    NqHOLE *const *holes;
    int holecnt;
    int ydivcnt;
    const NqFLOAT *ydiv;
    bool uniform;

    bool inside(NqFLOAT x, NqFLOAT y) const { return is_inside_hole(x, y, holes, holecnt); }
    NqFLOAT row_middle(int k) const { return (ydiv[k] + ydiv[k + 1]) / 2; }

    // The end row of the run of opening rows from row j in the column at xm (j when none).
    int opening_run(int j, NqFLOAT xm, NqFLOAT hmin) const
    {
        int k = j;
        while (k < ydivcnt - 1 && ydiv[k] <= hmin - TOL && (!uniform || k == j) && inside(xm, row_middle(k))) k++;
        return k;
    }

    // The end row of the run of solid rows from row j; below the lower end of a sloped top a
    // uniformly divided wall keeps each row a block of its own.
    int solid_run(int j, NqFLOAT xm, NqFLOAT hmin, NqFLOAT hmax) const
    {
        int k = j;
        while (k < ydivcnt - 1 && (!uniform || ydiv[j] >= hmin - TOL || k == j) && ydiv[k] <= hmax - TOL) {
            if (ydiv[k + 1] < hmin + TOL && inside(xm, row_middle(k))) break;
            k++;
        }
        return k;
    }
};

struct Fills {
    NqBOOL start, end, bot, top;
};

} // namespace

bool add_wall_measure(WallData *self, NqWALLDATA *td, const NqVECTOR &a, const NqVECTOR &b)
{
    const NqVECTOR ends[2] = {a, b};
    return add_generated_measure(td->measures, ends, &self->MeasureArrowSize, &self->MeasureTextSize,
                                 NqBBC_AUTOGENERATED, td->measurematrix);
}

bool is_inside_hole(NqFLOAT x, NqFLOAT y, NqHOLE *const *holearray, int activeholecnt)
{
    for (int i = 0; i < activeholecnt; i++) {
        const NqHOLE *o = holearray[i];
        if (o->x0 + TOL < x && x < o->x1 - TOL && o->y0 + TOL < y && y < o->y1 - TOL) return true;
    }
    return false;
}

int NqAddWall(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqVECTOR *pp0, NqVECTOR *pp1, NqVECTOR *dir, NqVECTOR *up,
              NqVECTOR *dlt_in, int start90, int end90, NqHOLE **holearray, int activeholecnt, int xdivcnt, int ydivcnt,
              NqFLOAT *xdiv, NqFLOAT *ydiv, NqFLOAT *h, NqVECTOR *mp0, NqVECTOR *mp1, NqVECTOR *mp2, NqVECTOR *mp3,
              NqVECTOR *uvbase, int fillstart, int fillend)
{
    WallData *self = data_of(cl, obj);
    const bool analytic = self->GeomType == NqWG_ANALYTIC;
    const bool thick = td->Thickness >= THIN;
    NqVECTOR dlt[4] = {dlt_in[0], dlt_in[1], dlt_in[2], dlt_in[3]};

    // 1. Corners, offsets and the texture system.
    Segment g;
    g.c[0] = vadd(*pp0, dlt[0]);
    g.c[1] = vadd(*pp1, dlt[1]);
    g.c[2] = vadd(*pp1, dlt[2]);
    g.c[3] = vadd(*pp0, dlt[3]);
    g.top0 = vmove(g.c[0], *up, td->Height);
    g.len = VDist(pp0, pp1);
    const NqVECTOR down = vscale(*up, -1);
    g.uvcs.origin = g.top0;
    g.uvcs.hor = *dir;
    g.uvcs.vert = down;
    g.uvcs.norm = vcross(*dir, down);
    g.o0 = across(dlt[0], *dir);
    g.o3 = across(dlt[3], *dir);
    for (int i = 0; i < 4; i++) g.s[i] = vdot(dlt[i], *dir);
    const NqFLOAT L01 = g.len - g.s[0] + g.s[1], L32 = g.len - g.s[3] + g.s[2];

    // 2. The wire outline; the rows of a roof outline live on the stack up to 96 divisions.
    NqVECTOR stack_rows[2 * (STACK_DIVISIONS + 4)];
    NqVECTOR *rows = stack_rows;
    size_t rows_size = 0;
    if (td->doexpandup && xdivcnt > STACK_DIVISIONS) {
        rows_size = sizeof(NqVECTOR) * 2 * (size_t)(xdivcnt + 4);
        rows = (NqVECTOR *)NqAllocMem(rows_size, 0);
        if (!rows) return 0;
    }
    int ok = td->doexpandup ? add_roof_outline(self, td, g, pp0, dir, xdivcnt, xdiv, fillstart, fillend, rows)
                            : add_box_outline(self, td, g, start90, end90);
    if (rows_size) NqFreeMem(rows, rows_size);
    if (!ok) return 0;

    // 3. The wires of the openings.
    for (int i = 0; i < activeholecnt; i++)
        if (!NqAddHoleWire(self, td, xdivcnt, xdiv, h, holearray[i], pp0, dir, &g.o0, &g.o3, g.s[0], g.s[0] + L01,
                           g.s[3], g.s[3] + L32))
            return 0;

    // 4. Measures.
    if (!add_measures(self, td, g, mp0, mp1, mp2, mp3)) return 0;

    // 5. The columns between the division positions, each cut into blocks of rows.
    if (xdivcnt <= 1) return 1;
    const NqVECTOR o1 = across(dlt[1], *dir), o2 = across(dlt[2], *dir);
    const NqVECTOR end_dlt1 = dlt[1], end_dlt2 = dlt[2];
    const NqBOOL segment_end90 = end90;
    const Grid grid = {holearray, activeholecnt, ydivcnt, ydiv, self->UniformDivision != 0};
    NqVECTOR col_start = *pp0;
    NqFLOAT hprev = h[0];
    for (int i = 0; i <= xdivcnt - 2; i++) {
        const bool last = i == xdivcnt - 2;
        NqVECTOR col_end;
        if (!last) {
            col_end = vmove(*pp0, *dir, xdiv[i + 1]);
            dlt[1] = o1; // inner column borders are square
            dlt[2] = o2;
            end90 = 1;
        } else {
            col_end = *pp1;
            dlt[1] = end_dlt1;
            dlt[2] = end_dlt2;
            end90 = segment_end90;
        }
        const NqFLOAT xm = (xdiv[i] + xdiv[i + 1]) / 2, hn = h[i + 1];
        const NqFLOAT hmin = fmin(hprev, hn), hmax = fmax(hprev, hn);

        for (int j = 0; j < ydivcnt - 1;) {
            int k = grid.opening_run(j, xm, hmin);
            const bool opening = k > j;
            if (!opening) k = grid.solid_run(j, xm, hmin, hmax);
            if (k == j) break;

            const NqVECTOR bs = vmove(col_start, *up, ydiv[j]), be = vmove(col_end, *up, ydiv[j]);
            const NqVECTOR p0 = vadd(bs, dlt[0]), p1 = vadd(be, dlt[1]);
            const NqVECTOR p2 = vadd(be, dlt[2]), p3 = vadd(bs, dlt[3]);
            const NqVECTOR top = vmove(p0, *up, ydiv[k] - ydiv[j]);

            if (td->firstobject && self->AutoTexture && !fit_wall_mapping(self, obj, td, p0, p1, top, p3)) return 0;
            if (opening && analytic) {
                j = k;
                continue;
            }
            const bool straight = ydiv[k] < hmin + TOL || fabs(hprev - hn) < TOL;
            const NqVECTOR e0 = vmove(p0, *up, hprev - ydiv[j]), e1 = vmove(p1, *up, hn - ydiv[j]);

            Fills f;
            if (!opening) {
                f = {i == 0 && fillstart, last && fillend, j == 0, ydiv[k] > hmax - TOL};
            } else {
                const NqFLOAT ym = (ydiv[j] + ydiv[k]) / 2;
                f = {!grid.inside(xdiv[i], ym), !grid.inside(xdiv[i + 1], ym),
                     j > 0 && (!grid.uniform || !grid.inside(xm, ydiv[j])),
                     k < ydivcnt - 1 && (!grid.uniform || !grid.inside(xm, ydiv[k]))};
            }

            const NqVECTOR ring[4] = {p0, p1, p2, p3};
            if (thick) {
                if (start90 && end90 && straight)
                    ok = NqAddWallCube(self, td, &g.uvcs, uvbase, opening, &p0, &p1, &p3, &top, f.start, f.end, f.bot,
                                       f.top);
                else if (straight)
                    ok = NqAddWallPolyhedron(self, td, &g.uvcs, uvbase, opening, ring, &top, f.start, f.end, f.bot,
                                             f.top);
                else
                    ok = NqAddWallPolyX(self, td, &g.uvcs, uvbase, ring, &e0, &e1, f.start, f.end, f.bot, f.top);
            } else if (opening) {
                ok = 1;
            } else if (straight) {
                ok = NqAddWallRect(self, td, &g.uvcs, uvbase, &p0, &p1, &top);
            } else {
                ok = NqAddWallPolygon(self, td, &g.uvcs, uvbase, &p0, &p1, &e1, &e0);
            }
            if (!ok) return 0;
            j = k;
        }
        hprev = hn;
        col_start = col_end;
        dlt[0] = dlt[1];
        dlt[3] = dlt[2];
        start90 = end90;
    }
    return 1;
}

} // namespace nqwall
