// What the wall class and its rebuild share inside the plug-in: the wall's instance record,
// the registered extra tags, the build context of one rebuild with its segment graph, and the
// functions of the rebuild's units.
#pragma once

#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqobj/nqnurbs.h"
#include "nqwallsds.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "oops/nqattrcheck.h"
#include "plugins/objects/wall/nqwall.h"

namespace nqwall {

// An outline curve's control points (x, y, z, w each) are used only when every one is finite and
// inside NqMAX_VALUE; a curve with another point is left out of the building, with one report.
inline bool outline_usable(const NqFLOAT *xyzw, NqINT count)
{
    if (!xyzw || count <= 0) return false;
    std::vector<NqFLOAT> points(xyzw, xyzw + 4 * (size_t)count);
    return !NqAttrRefuses(NqAttrClassOf(NqClassFind(NqCLID_NURBS)), NqNUA_Points, points.data(), (int)points.size());
}

// Rebuild state bits of WallData::flags.
const NqUBYTE NqF_UPDATING = 1 << 1;
const NqUBYTE NqF_DONTUPDATEROOF = 1 << 2;

// The wall's instance record.
struct WallData {
    NqOBJ *freng;        // the render engine of the roof ray test (later builders), owned
    NqVECTOR points[2];  // the axis, object space: base point, top point
    NqUBYTE selected[2]; // selection of the two axis handles
    NqUBYTE flags;       // NqF_...
    NqUBYTE GeomType;    // NqWG_...
    NqUBYTE Build;       // rebuilding enabled
    NqUBYTE AutoTexture; // texture mappings kept up to date
    NqUBYTE Floor;       // generate a floor
    NqUBYTE Ceiling;     // generate a ceiling
    NqUBYTE Base;        // NqWBASE_...
    NqUBYTE UniformDivision;
    NqUBYTE Measures; // NqMEASURESIDE_...
    NqUBYTE forceroofupdate;
    NqFLOAT MeasureOffset;
    NqFLOAT MeasureTextSize;
    NqFLOAT MeasureArrowSize;
    NqFLOAT BaseHeight;
    NqFLOAT BaseOffset;
};

// A list of (tag, value) pairs that the class methods NqBBASCM_REGISTER... fill and the
// builders append to what they create; always ended.
struct ExtraTags {
    NqTAG tags[NqMAXEXTTAGS + 1];
    int count;

    void clear()
    {
        count = 0;
        tags[0] = {NqTAG_END, NULL};
    }
    // The list, or NULL when it is full.
    NqTAG *add(NqINT tag, void *value)
    {
        if (count >= NqMAXEXTTAGS) return NULL;
        tags[count++] = {tag, value};
        tags[count] = {NqTAG_END, NULL};
        return tags;
    }
};

extern ExtraTags map_tags, wire_tags, geometry_tags;

// One wall segment of the graph: from segpoints[ind[0]] to segpoints[ind[1]].
struct NqWALLSEG {
    NqNODE n;
    char used;      // while a room is traced: the side (+1, -1) the room lies on, else 0
    char side;      // NqWALLSIDE_...
    char snapstart; // the start is a free end that may snap onto another wall
    char snapend;
    char is_virtual;
    NqFLOAT thickness;
    int ind[2];
    NqFLOAT len;
    NqVECTOR dir;  // unit direction start to end, made once
    NqVECTOR norm; // dir x upunit
    NqOBJ *curve;  // the sub-wall curve it came from
};

// One step of a room outline.
struct NqWALLPOINT {
    NqNODE n;
    NqWALLSEG *seg;
    int dir; // 1: along the segment, -1: against it
};

// The context of one rebuild; cleared at its start.
struct NqWALLDATA {
    NqOBJ *walls, *floor, *ceiling, *wires, *measures, *base, *roofcurves;
    NqVECTOR up;     // the axis in absolute space
    NqVECTOR upunit; // the building's up direction, normal of the base plane
    NqFLOAT Height;
    NqFLOAT maxh;
    NqMATRIX wallmatrix, floormatrix, ceilingmatrix, wirematrix, measurematrix, basematrix, roofmatrix;
    NqOBJ *wallmap, *floormap, *ceilingmap, *basemap;
    char wallmatname[256], basematname[256], floormatname[256], ceilingmatname[256];
    NqVECTOR *segpoints; // the graph's points, absolute, on the base plane
    int scnt, salloccnt;
    NqLIST seglist;        // NqWALLSEG
    int *segmentsperpoint; // segment ends at each point
    int sppalloccnt;
    NqFLOAT MaxThickness;
    // Subdivision mode: the face buffers of the wall bodies, the base, the floor and the
    // ceiling (freed by free_mesh_buffers); the thickness of the sub-wall being built.
    NqWALLSDS wallsds, basesds, floorsds, ceilingsds;
    // The sub-wall being extruded and the roof its walls may reach (segment extrusion).
    NqBOOL currwallhasconstanth; // the wall's height along the current segment is linear
    NqBOOL doexpandup;           // the sub-wall's walls reach up to the roof
    NqFLOAT FitDensity;          // spacing of the roof samples along expanding walls
    NqFLOAT RoofPenetration;     // how far expanding walls reach into the roof
    int Side;                    // NqWALLSIDE_...
    NqFLOAT Thickness;
    // The roof lines, for walls that grow up to the roof (nqwallroofline.cpp): rooflinecnt of
    // rooflalloccnt entries of start, end and unit direction, absolute, projected onto the plane
    // through the origin across upunit.
    NqVECTOR (*rooflines)[3];
    int rooflinecnt, rooflalloccnt;
    // The wall body builder: set before the sub-walls are extruded, cleared when the walls'
    // texture mapping is made (once per run).
    NqUBYTE firstobject;
};

// The wall's record from its object.
WallData *wall_data(NqOBJ *wall);

// The ordnum-th direct child of parent whose target id is tid, or NULL.
NqOBJ *find_target(NqOBJ *parent, NqINT tid, int ordnum);
// The target id of obj (0 without one).
NqINT target_of(NqOBJ *obj);
// The object's cached box, size and centre are out of date.
void refreshgeomflags(NqOBJ *obj);
// Sets NqPRIMA_NotSaved to `nosave` on every descendant of wall with target id tid.
void mark_not_saved(NqOBJ *wall, NqINT tid, int nosave);

// The rebuild (on NqTTM_EXECUTE): the wall itself when Build is off, else 1.
void *NqUpdateTargets(NqCLASS *cl, NqOBJ *obj);

// The roof-line table (nqwallroofline.cpp): CollectRoofLines appends one entry per piece of
// every NURBS curve in `lines` (1, or 0 when the table cannot grow); morerooflines grows it by
// 50 entries; freerooflines frees it.
int CollectRoofLines(NqWALLDATA *td, NqOBJ *lines);
int morerooflines(NqWALLDATA *td);
void freerooflines(NqWALLDATA *td);

// The segment graph of the sub-walls in `level` (1, or 0 when memory ran out); its memory is
// released by free_segment_graph.
int CollectWallSegments(WallData *idata, NqOBJ *level, NqWALLDATA *td);
void free_segment_graph(NqWALLDATA *td);
// Places the room and rebuilds its boundary from the graph; 1 when a boundary was made.
int NqUpdateRoom(NqCLASS *cl, NqOBJ *wall, NqOBJ *room, NqWALLDATA *td);

// Floor, ceiling and base (nqwallfloor.cpp). The floor and the ceiling lie on the outline
// `line`, the base under the building's outer wall face; each answers 1, or 0 on failure.
int CreateFloor(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqOBJ *line);
int CreateCeiling(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqOBJ *line);
int CreateBase(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td);
// A dimension of the building from a to b in its measures level (nqwallbody.cpp); false when it
// cannot be made.
bool add_wall_measure(WallData *self, NqWALLDATA *td, const NqVECTOR &a, const NqVECTOR &b);
// The floor, ceiling and base the wall asks for, built from the first centre line of the first
// sub-wall in `curves` (the wall definitions); their results end nothing.
void build_one_off_parts(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqOBJ *curves);
// The building's outer wall face moved inwards by *offset (0 for NULL), absolute space: an
// array of *resultcount points that the caller frees, or NULL (count 0: no outline).
NqVECTOR *NqBoundaryCurve(NqCLASS *cl, NqOBJ *obj, const NqFLOAT *offset, int *resultcount);
// The rectangle around p[0 .. cnt-1] in the wall's own horizontal axes: its corner and the
// ends of its two edges into to[0], to[1], to[2].
void nqboxboundary(NqCLASS *cl, NqOBJ *obj, NqVECTOR to[3], const NqVECTOR *p, int cnt, const NqVECTOR *upunit);
// The four face buffers of the context: take_mesh_buffers gives an all-zero context the
// emptied buffers of the last rebuild (their memory kept), free_mesh_buffers empties them and
// keeps them for the next rebuild (or frees them when buffers are kept already), and
// release_kept_mesh_buffers frees what is kept (the plug-in's end).
void take_mesh_buffers(NqWALLDATA *td);
void free_mesh_buffers(NqWALLDATA *td);
void release_kept_mesh_buffers();
// The wall's side of its roof (nqroofupdate.cpp). CreateRoof draws the building's outline at
// the wall top into td->roofcurves (1, also when there is nothing to draw; 0 when the curve could
// not be made); NqHasExpandingWalls: whether a sub-wall grows up to the roof.
int CreateRoof(NqCLASS *cl, NqOBJ *wall, NqWALLDATA *td);
int NqHasExpandingWalls(NqCLASS *cl, NqOBJ *wall);

} // namespace nqwall
