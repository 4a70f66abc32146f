// The room's wall step: the wall coverings along the room's outline (one mesh with the openings
// cut out and a top that follows the roof), the floor and ceiling mouldings copied from the
// user's samples, and one measuring line per outline segment. The rebuild prepares the context.
#pragma once

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "nqwallextrude.h"
#include "nqwallsds.h"
#include "plugins/objects/wall/nqroom.h"

namespace nqwall {

// The room's settings the wall step reads.
struct RoomWallSettings {
    int Wall;               // make coverings and mouldings
    int WallRange;          // only the segments RangeFrom .. RangeTo (counted over all curves)
    int RangeFrom, RangeTo; //
    int Measures;           // one measuring line per segment
    NqFLOAT Start, End;     // the covering runs from Start x height to End x height
    NqFLOAT CutDist;        // how far an opening may lie from the outline and still cut it
    NqFLOAT FloorOffset;    // lifts the measuring lines
    NqFLOAT RoofPenetration, FitDensity;
    NqFLOAT MeasureOffset, MeasureArrowSize, MeasureTextSize;
};

// A moulding sample: the object copied along the walls, its space and its size (x along the
// wall, y the height, z the depth from the wall).
struct MouldingSample {
    NqOBJ *sample; // NULL: no mouldings of this kind
    NqCOORDSYS space;
    NqVECTOR size;
};

// What the rebuild prepares for the wall step; absolute space unless said otherwise.
struct RoomWallContext {
    NqOBJ *boundary;  // the level of outline curves
    NqVECTOR up;      // unit up direction, normal of the base plane
    NqVECTOR base;    // a point of the base plane
    NqFLOAT height;   // the room's height
    NqFLOAT toplimit; // the highest a covering reaches under a roof
    int hasroof;
    NqOBJ *engine;                               // ray engine with the roof rendered in, or NULL
    const NqVECTOR (*rooflines)[3];              // start, end, unit direction; projected along up
    int rooflinecnt;                             //
    NqOBJ *walls, *flooredges, *ceilingedges;    // target groups (NULL: not made)
    NqOBJ *measures;                             //
    NqMATRIX wallmatrix, floormatrix;            // absolute to each group's space
    NqMATRIX ceilingmatrix, measurematrix;       //
    NqOBJ *wallmap;                              // the walls group's kept mapping, or NULL
    const char *wallmatname;                     // material of a new walls mapping
    MouldingSample floorsample, ceilingsample;   //
    NqWALLSDS wallpart;                          // the covering faces (the rebuild frees it)
    NqTAG *bool_tags, *geometry_tags, *map_tags; // appended to what is made (NULL: none)
};

// 1 when (u, v) lies strictly inside one of the active openings (by more than 0.001).
int is_inside_hole(NqHOLE *const *active, int count, NqFLOAT u, NqFLOAT v);

// Builds the coverings, mouldings and measures of the outline curves in c->boundary, cut by
// the openings in `holes` (NqHOLE, from collectholes). 1, or 0 when an allocation or an object
// creation failed: what was added so far stays in the groups and no wall mesh is made.
int CreateWalls(const RoomWallSettings *s, RoomWallContext *c, NqLIST *holes);

struct RoomData;
struct NqROOMDATA;

// The wall step of a room rebuild on the room's record and the rebuild's context (nqroombuild.h):
// the coverings go to rd->wallpart (freed by the rebuild), the roof is found with d->freng when
// rd->hasroof. The material of a new walls mapping and the extra tags come from the room class.
int CreateRoomWalls(const RoomData *d, NqROOMDATA *rd, NqLIST *holes, const char *wallmatname, NqTAG *geometry_tags,
                    NqTAG *map_tags, NqTAG *bool_tags);

} // namespace nqwall
