// The building's floor, ceiling and base, and its boundary outline. Floor and ceiling are flat
// polygons on the drawn outline, lifted a little off the wall base or lowered from the wall
// top; the base is a prism under the outer wall face moved inwards by BaseOffset, following that
// outline or its bounding rectangle in the wall's own axes. Each part is an analytic primitive
// or a polygonal subdivision surface (GeomType) and gets a texture mapping with AutoTexture.
#include <string.h>

#include <initializer_list>

#include "nqobj/nqcube.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqpolygon.h"
#include "nqbuildparts.h"
#include "nqwallbuild.h"
#include "oops/nqmem.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

namespace {

const NqFLOAT FLOOR_LIFT = 0.02;     // the floor lies this far above the wall base
const NqFLOAT CEILING_DROP = 0.01;   // the ceiling this far below the wall top
const NqFLOAT BASE_GAP = 0.001;      // the base starts this far below the wall base
const NqFLOAT MIN_HORIZONTAL = 1e-8; // shorter horizontal directions count as none
const NqFLOAT MIN_EDGE_SQ = 1e-8;    // shorter outline edges (squared) are dropped

WallData *wall_of(NqCLASS *cl, NqOBJ *obj) { return (WallData *)NqCL_IADDR(cl, obj); }

// A block of vectors from NqAllocMem, freed when it is replaced or goes out of scope.
class Vectors {
  public:
    Vectors() = default;
    Vectors(const Vectors &) = delete;
    Vectors &operator=(const Vectors &) = delete;
    ~Vectors() { release(); }

    // A new block of n vectors in place of the old one; false when memory ran out.
    bool alloc(int n)
    {
        release();
        v = (NqVECTOR *)NqAllocMem((size_t)n * sizeof *v, 0);
        if (v) count = n;
        return v != NULL;
    }
    // Takes over a block of n vectors from NqAllocMem.
    void adopt(NqVECTOR *block, int n)
    {
        release();
        v = block;
        count = n;
    }

    NqVECTOR *v = NULL;

  private:
    void release()
    {
        if (v) NqFreeMem(v, (size_t)count * sizeof *v);
        v = NULL;
        count = 0;
    }
    int count = 0;
};

NqVECTOR horizontal(const NqVECTOR &v, const NqVECTOR &up) { return vsub(v, vscale(up, vdot(v, up))); }

NqVECTOR curve_point(NqOBJ *curve, const NqFLOAT *cp, int i)
{
    NqVECTOR p = {cp[4 * i], cp[4 * i + 1], cp[4 * i + 2]};
    NqSendMsgA3(curve, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
    return p;
}

// The texture system of a flat outline: origin point 0, hor the first direction from point 0
// with a horizontal part, vert up x hor, norm up. False when every point lies on the up line
// through point 0 (an outline of fewer than two distinct points).
bool outline_system(const NqVECTOR *p, int cnt, const NqVECTOR &up, NqCOORDSYS *cs)
{
    for (int i = 1; i < cnt; i++) {
        const NqVECTOR h = horizontal(vsub(p[i], p[0]), up);
        if (sqrt(vdot(h, h)) <= MIN_HORIZONTAL) continue;
        cs->origin = p[0];
        cs->hor = vunit(h);
        cs->vert = vunit(vcross(up, cs->hor));
        cs->norm = up;
        return true;
    }
    return false;
}

// What a part's texture mapping is made from.
struct PartMapping {
    NqOBJ *kept;     // the mapping the level kept from the previous run, or NULL
    char *matname;   // the material name (filled from the wall when empty)
    int name_method; // the wall's method that names the material
    NqFLOAT (*matrix)[4];
    NqOBJ *level;
};

// The corners of a parallel mapping on the outline p: P0 = p[0] and P0 plus su, sv, sw along
// the first edge, the last point's direction made orthogonal to it, and their cross product.
void mapping_corners(const NqVECTOR *p, int cnt, NqFLOAT su, NqFLOAT sv, NqFLOAT sw, NqVECTOR corners[4])
{
    const NqVECTOR a = vunit(vsub(p[1], p[0]));
    const NqVECTOR last = vsub(p[cnt - 1], p[0]);
    const NqVECTOR b = vunit(vsub(last, vscale(a, vdot(last, a))));
    const NqVECTOR c = vcross(a, b);
    corners[0] = p[0];
    corners[1] = vadd(p[0], vscale(a, su));
    corners[2] = vadd(p[0], vscale(b, sv));
    corners[3] = vadd(p[0], vscale(c, sw));
}

// The mapping of a part on the outline p (at least two points): the kept one is placed again
// (analytic mode), otherwise a new one goes to the level. 0 when it cannot be made.
int add_mapping(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, const PartMapping &m, const NqVECTOR *p, int cnt)
{
    const bool analytic = wall_of(cl, obj)->GeomType == NqWG_ANALYTIC;
    NqVECTOR corners[4];
    if (analytic) {
        NqFLOAT su = uv_density(), sv = su, sw = td->Thickness < 0.01 ? 0.01 : td->Thickness;
        if (m.kept) NqGetAttrs(m.kept, NqPARMAPA_Width, &su, NqPARMAPA_Height, &sv, NqPARMAPA_Depth, &sw, NqTAG_END);
        mapping_corners(p, cnt, su, sv, sw, corners);
    }
    if (m.kept) {
        if (analytic) {
            // The corners are absolute; the mapping keeps them in its own space.
            for (NqVECTOR &corner : corners) NqSendMsgA3(m.kept, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &corner);
            NqSetAttrs(m.kept, NqPARMAPA_P0, &corners[0], NqPARMAPA_P1, &corners[1], NqPARMAPA_P2, &corners[2],
                       NqPARMAPA_P3, &corners[3], NqTAG_END);
        }
        return 1;
    }
    if (!m.matname[0]) NqSendMsgA3(obj, m.name_method, NULL, NULL, m.matname);
    NqOBJ *map;
    if (analytic) {
        map = (NqOBJ *)NqObjectCreate(NqCLID_PARALLELMAPPING, NqMAPA_MaterialName, m.matname, NqPARMAPA_P0, &corners[0],
                                      NqPARMAPA_P1, &corners[1], NqPARMAPA_P2, &corners[2], NqPARMAPA_P3, &corners[3],
                                      NqTAG_END);
        if (map) {
            NqSendMsgA3(map, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
            NqSendMsgA3(map, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m.matrix);
        }
    } else {
        map = (NqOBJ *)NqObjectCreate(NqCLID_DEFAULTMAPPING, NqMAPA_MaterialName, m.matname, NqTAG_END);
    }
    if (!map) return 0;
    NqSetAttrs(map, NqBBASA_TargetID, NqIntToWord(NqBBC_MAPPING), NqTAG_MORE, map_tags.tags, NqTAG_END);
    if (NqSendMsgA3(m.level, NqLEVM_ADDTAIL, m.level, NULL, map)) return 1;
    NqObjectDelete(map);
    return 0;
}

// The floor and the ceiling differ only in these.
struct Slab {
    NqVECTOR lift; // added to every outline point
    NqWALLSDS *sds;
    NqFLOAT (*matrix)[4];
    NqOBJ *level;
    NqOBJ *kept_map;
    char *matname;
    int name_method;
};

int create_slab(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqOBJ *line, const Slab &s)
{
    NqINT cnt = 0;
    NqFLOAT *cp = NULL;
    NqGetAttrs(line, NqNUA_Count, &cnt, NqNUA_Points, &cp, NqTAG_END);
    if (!cp || cnt < 1 || !s.level || !outline_usable(cp, cnt)) return 0;
    Vectors work;
    if (!work.alloc(2 * cnt)) return 0;
    NqVECTOR *p = work.v, *uv = work.v + cnt;
    for (int i = 0; i < cnt; i++) p[i] = vadd(curve_point(line, cp, i), s.lift);
    NqCOORDSYS cs;
    if (!outline_system(p, cnt, td->upunit, &cs)) return 0;
    const NqVECTOR zero = {0, 0, 0};
    for (int i = 0; i < cnt; i++) project_uv(&uv[i], &p[i], &cs, &zero);

    const WallData *d = wall_of(cl, obj);
    NqOBJ *part;
    if (d->GeomType == NqWG_SDS) {
        if (!add_np(s.sds, p, uv, cnt)) return 0;
        part = NqRealizeSDS(s.sds);
    } else {
        part = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Points, p, NqPOLYGONA_Count, NqIntToWord(cnt),
                                       NqTAG_END);
    }
    if (!part || !place_generated(part, NqBBC_AUTOGENERATED, geometry_tags.tags, s.matrix, s.level)) return 0;
    if (!d->AutoTexture) return 1;
    const PartMapping m = {s.kept_map, s.matname, s.name_method, s.matrix, s.level};
    return add_mapping(cl, obj, td, m, p, cnt);
}

// The faces of the base in subdivision mode: the outline on top, the same ring `ext` lower
// at the bottom, and one quad per edge round the ring; then the surface.
NqOBJ *base_surface(NqWALLDATA *td, const NqVECTOR *p, int n, const NqVECTOR &ext, NqVECTOR *bottom, NqVECTOR *uv)
{
    const NqVECTOR &up = td->upunit;
    NqCOORDSYS cs;
    if (!outline_system(p, n, up, &cs)) return NULL;
    const NqVECTOR zero = {0, 0, 0};
    for (int i = 0; i < n; i++) {
        project_uv(&uv[i], &p[i], &cs, &zero);
        bottom[i] = vadd(p[i], ext);
    }
    NqWALLSDS *sds = &td->basesds;
    if (!add_np(sds, p, uv, n) || !add_np(sds, bottom, uv, n)) return NULL;
    const NqVECTOR down = vscale(up, -1);
    const NqFLOAT density = uv_density();
    NqVECTOR offset = zero;
    for (int i = 0; i < n; i++) {
        const int j = (i + 1) % n;
        NqCOORDSYS side;
        side.origin = p[i];
        side.hor = vunit(vsub(p[j], p[i]));
        side.vert = down;
        side.norm = vcross(side.hor, down);
        NqVECTOR q[4] = {p[i], p[j], bottom[j], bottom[i]}, quv[4];
        for (int k = 0; k < 4; k++) project_uv(&quv[k], &q[k], &side, &offset);
        if (!add_quad(sds, &q[0], &q[1], &q[2], &q[3], &quv[0], &quv[1], &quv[2], &quv[3])) return NULL;
        offset.r += density * sqrt(vdot(vsub(p[j], p[i]), vsub(p[j], p[i])));
    }
    return NqRealizeSDS(sds);
}

} // namespace

int CreateFloor(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqOBJ *line)
{
    const Slab floor = {
        vscale(td->upunit, FLOOR_LIFT), &td->floorsds, td->floormatrix, td->floor, td->floormap, td->floormatname,
        NqWALLM_FLOORMATERIALNAME};
    return create_slab(cl, obj, td, line, floor);
}

int CreateCeiling(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqOBJ *line)
{
    const Slab ceiling = {vsub(td->up, vscale(td->upunit, CEILING_DROP)),
                          &td->ceilingsds,
                          td->ceilingmatrix,
                          td->ceiling,
                          td->ceilingmap,
                          td->ceilingmatname,
                          NqWALLM_CEILINGMATERIALNAME};
    return create_slab(cl, obj, td, line, ceiling);
}

NqVECTOR *NqBoundaryCurve(NqCLASS *cl, NqOBJ *obj, const NqFLOAT *offset, int *resultcount)
{
    int unused;
    if (!resultcount) resultcount = &unused;
    *resultcount = 0;
    NqOBJ *defs = find_target(obj, NqWTC_WALLCURVES, 0);
    if (!defs) return NULL;
    NqOBJ *subwall = NULL, *curve = NULL;
    for (intptr_t i = 0;
         !curve && (subwall = (NqOBJ *)NqSendMsgA3(defs, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++) {
        if (!NqObjectIsOfKind(subwall, NqCLID_SUBWALL)) continue;
        NqOBJ *child;
        for (intptr_t j = 0; (child = (NqOBJ *)NqSendMsgA3(subwall, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(j)));
             j++)
            if (NqObjectIsOfKind(child, NqCLID_NURBS)) {
                curve = child;
                break;
            }
    }
    if (!curve) return NULL;
    NqFLOAT thickness = 0;
    NqINT side = NqWALLSIDE_RIGHT;
    NqGetAttrs(subwall, NqSUWA_Thickness, &thickness, NqSUWA_Side, &side, NqTAG_END);
    const NqFLOAT off0 = offset ? *offset : 0;
    NqINT closed = 0, cnt = 0;
    NqFLOAT *cp = NULL;
    NqGetAttrs(curve, NqNUA_Closed, &closed, NqNUA_Count, &cnt, NqNUA_Points, &cp, NqTAG_END);
    if (!cp || cnt < 1 || !outline_usable(cp, cnt)) return NULL;
    Vectors work;
    if (!work.alloc(cnt)) {
        *resultcount = cnt; // a failure, not an empty outline
        return NULL;
    }
    const WallData *d = wall_of(cl, obj);
    NqVECTOR u = vsub(d->points[1], d->points[0]);
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &u);
    u = vunit(u);

    // The points that start an edge of some length, packed in order; the end of an open line
    // is always kept.
    NqVECTOR *p = work.v;
    for (int i = 0; i < cnt; i++) p[i] = curve_point(curve, cp, i);
    const NqVECTOR first = p[0];
    int m = 0;
    for (int i = 0; i < cnt; i++) {
        const NqVECTOR next = i + 1 < cnt ? p[i + 1] : first, edge = vsub(next, p[i]);
        if ((!closed && i == cnt - 1) || vdot(edge, edge) >= MIN_EDGE_SQ) p[m++] = p[i];
    }
    // Fewer than two distinct points give no outline to move.
    if (m < 2) return NULL;

    // Which side of the line is outside: a step from the point farthest from the centroid.
    NqVECTOR c = {0, 0, 0};
    for (int i = 0; i < m; i++) c = vadd(c, p[i]);
    c = vscale(c, 1.0 / m);
    const int k = NqFurthestPoint(p, &c, m);
    const NqFLOAT r = sqrt(vdot(vsub(p[k], c), vsub(p[k], c)));
    NqVECTOR dk;
    DirToNext(&dk, p, m, k, closed, 0);
    const NqVECTOR t = vscale(vunit(vcross(dk, u)), 0.1 * r);
    const auto outside = [&](const NqVECTOR &step) {
        const NqVECTOR q = vsub(vadd(p[k], step), c);
        return sqrt(vdot(q, q)) > r;
    };
    NqFLOAT o;
    switch (side) {
    case NqWALLSIDE_LEFT: o = outside(vscale(t, -1)) ? off0 - thickness : -off0; break;
    case NqWALLSIDE_MIDDLE: o = outside(t) ? thickness / 2 - off0 : off0 - thickness / 2; break;
    default: o = outside(t) ? thickness - off0 : off0; break;
    }
    NqVECTOR d0;
    DirToNext(&d0, p, m, 0, closed, 0);
    const NqVECTOR v = vscale(vunit(vcross(d0, u)), o);

    *resultcount = m;
    NqVECTOR *result = (NqVECTOR *)NqAllocMem((size_t)m * sizeof *result, 0);
    if (!result) return NULL;
    if (!NqCreateOffsetCurve(result, p, m, closed, &v, &u)) {
        NqFreeMem(result, (size_t)m * sizeof *result);
        return NULL;
    }
    return result;
}

void nqboxboundary(NqCLASS *cl, NqOBJ *obj, NqVECTOR to[3], const NqVECTOR *p, int cnt, const NqVECTOR *upunit)
{
    (void)cl;
    const NqVECTOR &up = *upunit;
    NqVECTOR ax = {1, 0, 0}, ay = {0, 1, 0}, az = {0, 0, 1};
    for (NqVECTOR *axis : {&ax, &ay, &az}) NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, axis);
    ax = vunit(horizontal(ax, up));
    // The second axis is the wall's y axis made horizontal and orthogonal to x; a wall whose y
    // axis is its up direction (the usual case) keeps nothing of it and takes its z axis. Both
    // leave the one horizontal direction across x; the longer remainder is the sound one.
    ay = horizontal(ay, up);
    ay = vsub(ay, vscale(ax, vdot(ay, ax)));
    az = horizontal(az, up);
    az = vsub(az, vscale(ax, vdot(az, ax)));
    ay = vunit(vdot(ay, ay) >= vdot(az, az) ? ay : az);

    NqFLOAT minx = 0, maxx = 0, miny = 0, maxy = 0;
    for (int i = 1; i < cnt; i++) {
        const NqVECTOR d = vsub(p[i], p[0]);
        const NqFLOAT x = vdot(d, ax), y = vdot(d, ay);
        minx = fmin(minx, x);
        maxx = fmax(maxx, x);
        miny = fmin(miny, y);
        maxy = fmax(maxy, y);
    }
    to[0] = vadd(p[0], vadd(vscale(ax, minx), vscale(ay, miny)));
    to[1] = vadd(to[0], vscale(ax, maxx - minx));
    to[2] = vadd(to[0], vscale(ay, maxy - miny));
}

int CreateBase(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td)
{
    WallData *d = wall_of(cl, obj);
    if (!td->base) return 0;
    int cnt = 0;
    NqVECTOR *outline = (NqVECTOR *)NqSendMsgA3(obj, NqWALLM_BOUNDARYCURVE, &d->BaseOffset, NULL, &cnt);
    if (!outline) return cnt == 0;
    Vectors ring;
    ring.adopt(outline, cnt);
    const bool rectangle = d->Base == NqWBASE_RECTANGLE;
    const int n = rectangle ? 4 : cnt;
    // Bottom points, then UVs, for the ring the base is built on (the rectangle's four corners
    // also when the outline has fewer points).
    Vectors work;
    if (!work.alloc(2 * n)) return 0;

    const NqVECTOR &up = td->upunit;
    const NqVECTOR lift = vscale(up, -BASE_GAP), ext = vscale(up, BASE_GAP - d->BaseHeight);
    if (rectangle) {
        NqVECTOR box[3];
        nqboxboundary(cl, obj, box, outline, cnt, &up);
        if (!ring.alloc(4)) return 0;
        NqVECTOR *q = ring.v;
        q[0] = vadd(box[0], lift);
        q[1] = vadd(box[1], lift);
        q[2] = vadd(box[2], lift);
        q[3] = q[2];
        q[2] = vadd(q[2], vsub(q[1], q[0]));
    } else {
        for (int i = 0; i < n; i++) outline[i] = vadd(outline[i], lift);
    }
    const NqVECTOR *p = ring.v;
    const NqVECTOR topv = vadd(p[0], ext);

    NqOBJ *part;
    if (d->GeomType == NqWG_ANALYTIC)
        part = rectangle ? (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p[0], NqCUBEA_P1, &p[1], NqCUBEA_P2, &p[3],
                                                   NqCUBEA_P3, &topv, NqTAG_END)
                         : (NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqPOLYGONA_Points, p, NqPOLYGONA_Count,
                                                   NqIntToWord(n), NqPOLYHEDRONA_Extrusion, &topv, NqTAG_END);
    else
        part = base_surface(td, p, n, ext, work.v, work.v + n);
    if (!part || !place_generated(part, NqBBC_AUTOGENERATED, NULL, td->basematrix, td->base)) return 0;

    if (d->Measures != NqMEASURESIDE_NONE) {
        NqVECTOR o = vscale(vunit(vcross(vsub(p[1], p[0]), up)), 2 * d->MeasureOffset);
        if (d->Measures == NqMEASURESIDE_LEFT) o = vscale(o, -1);
        if (!add_wall_measure(d, td, vadd(p[0], o), vadd(p[1], o)) ||
            !add_wall_measure(d, td, vadd(topv, o), vadd(p[0], o)))
            return 0;
    }
    if (!d->AutoTexture) return 1;
    const PartMapping m = {td->basemap, td->basematname, NqWALLM_BASEMATERIALNAME, td->basematrix, td->base};
    return add_mapping(cl, obj, td, m, p, n);
}

void build_one_off_parts(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqOBJ *curves)
{
    const WallData *d = wall_of(cl, obj);
    NqOBJ *subwall;
    for (intptr_t i = 0; (subwall = (NqOBJ *)NqSendMsgA3(curves, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
         i++) {
        if (!NqObjectIsOfKind(subwall, NqCLID_SUBWALL)) continue;
        NqGetAttrs(subwall, NqSUWA_Thickness, &td->Thickness, NqTAG_END);
        NqOBJ *curve;
        for (intptr_t j = 0; (curve = (NqOBJ *)NqSendMsgA3(subwall, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(j)));
             j++) {
            if (!NqObjectIsOfKind(curve, NqCLID_NURBS)) continue;
            NqINT cnt = 0;
            NqFLOAT *cp = NULL;
            NqGetAttrs(curve, NqNUA_Count, &cnt, NqNUA_Points, &cp, NqTAG_END);
            if (!outline_usable(cp, cnt)) continue; // left out of the building like its walls
            if (d->Floor) CreateFloor(cl, obj, td, curve);
            if (d->Ceiling) CreateCeiling(cl, obj, td, curve);
            if (d->Base) CreateBase(cl, obj, td);
            return;
        }
    }
}

} // namespace nqwall
