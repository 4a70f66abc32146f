// What the roof class and its rebuild share inside the plug-in: the roof's instance record,
// its registered extra tags, the build record of one rebuild (frame, face buffers, ridge points,
// outline curves), the ridge segments and the functions of the rebuild's units:
//   nqroof.cpp        the class
//   nqroofupdate.cpp  the rebuild (levels, mappings, frame, corners, ridge ends, surfaces)
//   nqroofseg.cpp     outline curves and ridge segments
//   nqroofface.cpp    skin and base-layer faces, texture coordinates, measure lines
#pragma once

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqobj/nqsubdiv.h"
#include "nqroofface.h"
#include "nqwallbuild.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "plugins/objects/wall/nqroof.h"

namespace nqwall {

// The roof's instance record.
struct RoofData {
    NqVECTOR points[2];  // the axis, object space: base point, top point (ridge height)
    NqUBYTE selected[2]; // selection of the two axis handles
    NqINT flags;         // NqF_UPDATING while the rebuild runs
    NqUBYTE Build;       // rebuilding enabled
    NqUBYTE Base1;
    NqUBYTE Base1EdgeType; // NqROOFBASEEDGE_...
    NqUBYTE Base1FillType; // NqROOFBASEFILL_...
    NqUBYTE Base1TopFill;
    NqUBYTE Base2;
    NqUBYTE Base2EdgeType;
    NqUBYTE Base2FillType;
    NqUBYTE Base2TopFill;
    NqUBYTE AutoTexture;
    NqUBYTE EndType; // NqROOFEND_...
    NqUBYTE Measures;
    NqUBYTE IgnoreChildChanges;
    NqFLOAT Height; // not used: the height comes from the axis
    NqFLOAT EaveElevation;
    NqFLOAT Offset;
    NqFLOAT Base1Thickness, Base1Offset;
    NqFLOAT Base2Thickness, Base2Offset;
    NqFLOAT MeasureOffset;
    NqFLOAT MeasureTextSize;
    NqFLOAT MeasureArrowSize;
};

// The roof's texture density (the class attribute DefaultUVDensity).
NqFLOAT roof_uv_density();

// Tags the class methods NqBBASCM_REGISTER... give the roof; map_tags go to every texture
// mapping the rebuild makes.
extern ExtraTags roof_map_tags, roof_wire_tags, roof_geometry_tags;

// The roof's record from its object.
RoofData *roof_data(NqOBJ *roof);

// One ridge segment, from segpoints[ind[0]] to segpoints[ind[1]]. Corner k: side -1 for k 0, 1
// and +1 for k 2, 3; end k % 2 (0 the start point, 1 the end point).
const char ROOFSEG_LINE = 0;
const char ROOFSEG_POINT = 1;
struct NqROOFSEG {
    NqNODE n;
    char type;     // ROOFSEG_LINE
    char used;     // an outline point or a neighbour gave it an extent
    int ind[2];    // start and end point
    NqFLOAT len;   // length of the projected segment
    NqFLOAT x[2];  // extent along dir from the projected start point: minimum, maximum
    NqFLOAT y[2];  // extent along norm: the eave on side -1 (minimum), on side +1 (maximum)
    NqVECTOR dir;  // unit direction of the projected segment
    NqVECTOR norm; // unit(dir x upunit): side +1
    NqROOFSEG *neighbor[4];
    NqUBYTE concave[4];
    NqFLOAT concexp[4];
    NqUBYTE concset[4];
};

// One prepared outline curve: cnt points, a closed curve repeating its first point at the end.
struct NqBOUNDARYCURVE {
    NqNODE n;
    NqVECTOR *p;
    int cnt;
};

// The build record of one roof rebuild; cleared at its start, freed at its end.
struct NqROOFCREATOR {
    NqROOFSDS top;       // the roof skin
    NqROOFSDS sub1;      // base layer 1
    NqROOFSDS sub2;      // base layer 2
    NqVECTOR *segpoints; // the ridge points, absolute
    NqVECTOR furthest;
    int scnt, salloccnt;
    NqVECTOR *projected; // scnt ridge points on the eave plane
    NqLIST curves;       // NqBOUNDARYCURVE
    int curvecnt;
    NqOBJ *roof, *measures, *base1, *base2;                       // the generated levels
    NqVECTOR up;                                                  // from the eave plane to the top point, absolute
    NqVECTOR hor;                                                 // unit horizontal axis of the eave plane
    NqVECTOR vert;                                                // unit(up x hor)
    NqVECTOR upunit;                                              // unit up
    NqVECTOR orig;                                                // a point of the eave plane
    NqFLOAT Height;                                               // rise from the eave plane to the top point
    NqMATRIX base1matrix, base2matrix, roofmatrix, measurematrix; // absolute to each level
    NqOBJ *base1map, *base2map, *roofmap;
};

// What the measure lines of one segment remember of the previous segment.
struct NqROOFMEASURES {
    NqVECTOR p[6]; // the previous segment's difference vectors
    int first;     // 1 until the first segment's measures are made
};

// ---- the rebuild (nqroofupdate.cpp) ----

// The roof's rebuild, on NqTTM_EXECUTE: the roof itself when Build is off, else 1.
void *NqUpdateRoofTargets(NqCLASS *cl, NqOBJ *obj);
void InitRoofCreator(NqCLASS *cl, NqOBJ *obj, NqROOFCREATOR *rc);
void FreeRoofCreator(NqROOFCREATOR *rc);
void FindRoofAngleRange(RoofData *d, NqROOFCREATOR *rc, NqLIST *segs, int *counts);
int HitOtherSegments(NqROOFCREATOR *rc, NqLIST *segs, NqROOFSEG *seg, int e, NqVECTOR *p, NqVECTOR *result, int side);

// ---- outline curves and ridge segments (nqroofseg.cpp) ----

int PrepareBoundaryCurves(NqCLASS *cl, NqOBJ *obj, NqROOFCREATOR *rc);
int CollectRoofSegments(NqOBJ *level, NqLIST *segs, NqROOFCREATOR *rc);
int InitAutoSegment(NqROOFCREATOR *rc, NqROOFSEG *seg);
NqVECTOR *RoofPointsToBasePlane(NqROOFCREATOR *rc);
void InitRoofSegments(NqLIST *segs, NqROOFCREATOR *rc);
void SetSegmentNeighgbors(NqLIST *segs);
void SegBoundaries(NqROOFCREATOR *rc, NqLIST *segs);
int *CountSegmentsPerPoint(NqROOFCREATOR *rc, NqLIST *segs);

// ---- faces and measure lines (nqroofface.cpp) ----

void FreeRoofSDS(NqROOFSDS *sds);
int NqAddTopFaces(NqROOFSDS *top, const NqVECTOR q[6], NqVECTOR uv[12], int left, int right, int t1, int t2);
int NqAddBaseFaces(const NqVECTOR *upunit, NqROOFSDS *b, int edgetype, int filltype, int topfill, const NqVECTOR q[6],
                   NqFLOAT *u_left, NqFLOAT *u_right, int left, int right, int t1, int t2, int end1, int end2,
                   NqFLOAT offset, NqVECTOR res[6]);
int AddMeasure(NqCLASS *cl, NqOBJ *obj, NqROOFCREATOR *rc, NqVECTOR *from, NqVECTOR *to);
// The measure lines of one segment (after its faces); end1 / end2: its start / end point is a
// free ridge end. 1, or 0 when a measure cannot be made.
int NqAddSegmentMeasures(NqCLASS *cl, NqOBJ *obj, NqROOFCREATOR *rc, NqROOFSEG *seg, NqVECTOR q[6], int t1, int t2,
                         int end1, int end2, NqROOFMEASURES *state);

} // namespace nqwall
