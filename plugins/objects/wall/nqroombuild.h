// What the room class and its rebuild share inside the plug-in: the room's instance record, its
// registered extra tags, the context of one rebuild and the outline and mesh helpers.
#pragma once

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqwallbuild.h"
#include "nqwallextrude.h"
#include "nqwallsds.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "plugins/objects/wall/nqroom.h"

namespace nqwall {

// Rebuild state bit of RoomData::flags.
const NqUBYTE NqRF_UPDATING = 1 << 1;

// The room's instance record.
struct RoomData {
    NqVECTOR points[2];  // floor point, top point; object space
    NqUBYTE selected[2]; // selection value of each point, 0 when not selected
    NqOBJ *freng;        // ray engine of the roof, made by the first rebuild that needs it; owned
    NqUBYTE flags;       // NqRF_...
    NqUBYTE Build, Measures, Ceiling, Floor, IgnoreChildChanges, Wall, WallRange, ExpandUp;
    NqINT RangeFrom, RangeTo;
    NqFLOAT WallOffset, FloorOffset, CeilingOffset, FitDensity, RoofPenetration, Start, End, CutDist, MeasureOffset,
        MeasureTextSize, MeasureArrowSize;
};

// The tags appended to what a room's rebuild creates (NqBBASCM_REGISTER... and
// NqROOMCM_REGISTERBOOLEANWIRETAG sent to the room class).
extern ExtraTags room_map_tags, room_wire_tags, room_geometry_tags, room_bool_tags;

// The context of one room rebuild; all zero at its start.
struct NqROOMDATA {
    NqWALLSDS ceilingpart, floorpart, wallpart;
    NqOBJ *boundary; // the level "roomboundary" holding the outline curves
    NqOBJ *ceiling, *floor, *measures, *walls;
    NqVECTOR heightvec; // point 1 - point 0, absolute
    NqVECTOR xaxis;     // absolute X made perpendicular to heightvec, unit
    NqVECTOR zaxis;     // up x xaxis, unit
    NqVECTOR up;        // heightvec, unit
    NqVECTOR base;      // point 0, absolute
    NqFLOAT height;
    NqFLOAT toplimit; // highest height the wall coverings may reach
    NqMATRIX ceilingmatrix, floormatrix, wallmatrix, measurematrix, floormouldmatrix, ceilmouldmatrix;
    NqOBJ *ceilingmap, *floormap, *wallmap;
    NqVECTOR (*roofline)[3]; // start, end, unit direction; absolute, in the plane through 0 across up
    int roofcount, roofalloc;
    NqOBJ *roofgroup;
    int hasroof;
    NqOBJ *floorsample, *floormouldings;
    NqCOORDSYS floorsamplespace;
    NqVECTOR floorsamplesize;
    NqOBJ *ceilsample, *ceilmouldings;
    NqCOORDSYS ceilsamplespace;
    NqVECTOR ceilsamplesize;
};

// The room's record from its object.
RoomData *room_data(NqOBJ *room);

// The rebuild (on NqTTM_EXECUTE): the room itself when Build is off, else 1.
void *NqUpdateRoomTargets(NqCLASS *cl, NqOBJ *room);

// The outline of the NURBS curves among the children of the level `boundary` (other objects are
// ignored), joined in list order,
// mapped to absolute space and projected onto the plane through *point across *normal, repeated
// points left out: an array of 2 x *total vectors (the second half for texture coordinates) with
// *count points, that the caller frees with NqFreeMem(array, 2 * *total * sizeof(NqVECTOR)). NULL
// with *total 0 when fewer than three distinct points remain; NULL with *total unchanged when the
// array could not be allocated.
NqVECTOR *NqGetWallLoop(NqOBJ *boundary, int *count, int *total, const NqVECTOR *point, const NqVECTOR *normal);

// The room class's texture density (its DefaultUVDensity).
NqFLOAT room_uv_density();
// The planar texture coordinate of p in the frame cs: offset + density x ((p - origin) . axis).
void room_project_uv(NqVECTOR *uv, const NqVECTOR *p, const NqCOORDSYS *cs, const NqVECTOR *offset);
// Frees the three mesh builders of the context.
void FreeRoomSDS(NqROOMDATA *rd);

} // namespace nqwall
