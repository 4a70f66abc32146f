// The host's analytic primitives (nqanalytic.h, nqpyramid.h, the rectangle of nqgeoprims.h)
// and the polygon's solids (polyhedron and polymid, nqpolygon.h): classes whose attributes the
// primitive's store keeps as their class's table types them. Each class is one row of the
// table below: its superclass, id, name, attribute table and the attributes it computes
// (sector ends, edge lengths); they share one dispatcher.
#include "nqobj/nqanalytic.h"

#include <math.h>

#include <algorithm>

#include "nqderived.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqpyramid.h"
#include "oops/nqvalcheck.h"

using namespace nqobj;

namespace {

// A sector angle kept inside one turn, 0 to 2 pi.
template <NqINT TAG>
NqAttr turn_angle(const char *name)
{
    return number<TAG>(name).shown_range(0.0, 2 * M_PI);
}

// The classes with a cover or floor that a switch removes also keep the primitive's switch
// NqPRIMA_Hollow, which their pages set with it.

// The centre, the axes and the six further points that the round primitives share, named by
// the prefix of their tags.
#define NQ_ROUND_POINTS(prefix)                                                                                        \
    point<prefix##_Center>("Center"), point<prefix##_A>("A"), point<prefix##_B>("B"), point<prefix##_C>("C"),          \
        point<prefix##_P1>("P1"), point<prefix##_N1>("N1"), point<prefix##_M1>("M1"), point<prefix##_P2>("P2"),        \
        point<prefix##_N2>("N2"), point<prefix##_M2>("M2")

// The sector's angles and its ends on the base of a class whose tags are named prefix_Center,
// _A, _B, _AS, _AE, _AS3D, _AE3D.
#define NQ_SECTOR(prefix, angle)                                                                                       \
    angle<prefix##_AS>("AS"), angle<prefix##_AE>("AE"),                                                                \
        sector_end<prefix##_AS3D, prefix##_Center, prefix##_A, prefix##_B, prefix##_AS>("AS3D"),                       \
        sector_end<prefix##_AE3D, prefix##_Center, prefix##_A, prefix##_B, prefix##_AE>("AE3D")

const NqTAGNAME sphere_attrs[] = {
    point<NqSPHA_Center>("Center"),
    point<NqSPHA_A>("A"),
    point<NqSPHA_B>("B"),
    point<NqSPHA_C>("C"),
    number<NqSPHA_Radius>("Radius"),
    number<NqSPHA_LengthA>("LengthA"),
    number<NqSPHA_LengthB>("LengthB"),
    number<NqSPHA_LengthC>("LengthC"),
    NqTAGNAME{},
};

// Of the classes that carry a sector, this is the one that passes turn_angle to NQ_SECTOR; the
// solids below pass number, so their AS and AE have no shown range. Like every table here it ends
// in an empty NqTAGNAME, and new rows go before that one.
const NqTAGNAME ellipse_attrs[] = {
    point<NqELLIPSEA_Center>("Center"),
    point<NqELLIPSEA_A>("A"),
    point<NqELLIPSEA_B>("B"),
    NQ_SECTOR(NqELLIPSEA, turn_angle),
    number<NqELLIPSEA_ALen>("ALen"),
    number<NqELLIPSEA_BLen>("BLen"),
    on_off<NqELLIPSEA_Infinite>("Infinite"),
    on_off<NqELLIPSEA_Sector>("Sector"),
    on_off<NqELLIPSEA_Unfilled>("Unfilled"),
    NqTAGNAME{},
};

// NQ_ROUND_POINTS pastes its argument onto ten tag names, so it fits only a class that has all of
// NqCYLA_Center to NqCYLA_M2 under one prefix. NQ_SECTOR then adds four rows: the two stored
// angles, and the two ends that are worked out from Center, A, B and the matching angle.
const NqTAGNAME cylinder_attrs[] = {
    NQ_ROUND_POINTS(NqCYLA),
    NQ_SECTOR(NqCYLA, number),
    number<NqCYLA_Len>("Len"),
    number<NqCYLA_ALen>("ALen"),
    number<NqCYLA_BLen>("BLen"),
    on_off<NqCYLA_Infinite>("Infinite"),
    on_off<NqCYLA_Uncovered1>("Uncovered1"),
    on_off<NqCYLA_Uncovered2>("Uncovered2"),
    on_off<NqCYLA_Sector>("Sector"),
    on_off<NqPRIMA_Hollow>("Hollow"),
    number<NqCYLA_Radius>("Radius"),
    number<NqCYLA_Angle>("Angle"),
    NqTAGNAME{},
};

// The cone has a single set of further points, P, N and M, so its points are written out instead
// of coming from NQ_ROUND_POINTS. NQ_SECTOR still fits, because it needs only the Center, A and B
// tags besides the sector's own.
const NqTAGNAME cone_attrs[] = {
    point<NqCONEA_Center>("Center"),
    point<NqCONEA_A>("A"),
    point<NqCONEA_B>("B"),
    point<NqCONEA_C>("C"),
    point<NqCONEA_P>("P"),
    point<NqCONEA_N>("N"),
    point<NqCONEA_M>("M"),
    NQ_SECTOR(NqCONEA, number),
    on_off<NqCONEA_Infinite>("Infinite"),
    on_off<NqCONEA_Sector>("Sector"),
    on_off<NqCONEA_Uncovered>("Uncovered"),
    on_off<NqPRIMA_Hollow>("Hollow"),
    number<NqCONEA_Radius>("Radius"),
    number<NqCONEA_Len>("Len"),
    number<NqCONEA_Radius2>("Radius2"),
    NqTAGNAME{},
};

const NqTAGNAME cutcone_attrs[] = {
    NQ_ROUND_POINTS(NqCUTCONEA),
    NQ_SECTOR(NqCUTCONEA, number),
    on_off<NqCUTCONEA_Infinite>("Infinite"),
    on_off<NqCUTCONEA_Sector>("Sector"),
    on_off<NqCUTCONEA_Uncovered1>("Uncovered1"),
    on_off<NqCUTCONEA_Uncovered2>("Uncovered2"),
    on_off<NqPRIMA_Hollow>("Hollow"),
    number<NqCUTCONEA_Len>("Len"),
    number<NqCUTCONEA_Radius>("Radius"),
    number<NqCUTCONEA_Radius2>("Radius2"),
    number<NqCUTCONEA_Radius3>("Radius3"),
    number<NqCUTCONEA_Radius4>("Radius4"),
    NqTAGNAME{},
};

const NqTAGNAME hyperboloid_attrs[] = {
    NQ_ROUND_POINTS(NqHYPA),
    NQ_SECTOR(NqHYPA, number),
    on_off<NqHYPA_Infinite>("Infinite"),
    on_off<NqHYPA_Sector>("Sector"),
    on_off<NqHYPA_Uncovered1>("Uncovered1"),
    on_off<NqHYPA_Uncovered2>("Uncovered2"),
    on_off<NqPRIMA_Hollow>("Hollow"),
    number<NqHYPA_Radius>("Radius"),
    number<NqHYPA_Len>("Len"),
    number<NqHYPA_Radius2>("Radius2"),
    number<NqHYPA_Angle1>("Angle1").unit("rad"),
    number<NqHYPA_Angle2>("Angle2").unit("rad"),
    NqTAGNAME{},
};

// Unlike the other round solids, this class has no Infinite row.
const NqTAGNAME ellsegment_attrs[] = {
    NQ_ROUND_POINTS(NqELLSEGA),
    NQ_SECTOR(NqELLSEGA, number),
    number<NqELLSEGA_Len>("Len"),
    on_off<NqELLSEGA_Sector>("Sector"),
    on_off<NqELLSEGA_Uncovered1>("Uncovered1"),
    on_off<NqELLSEGA_Uncovered2>("Uncovered2"),
    on_off<NqPRIMA_Hollow>("Hollow"),
    number<NqELLSEGA_Radius>("Radius"),
    number<NqELLSEGA_LengthA>("LengthA"),
    number<NqELLSEGA_LengthB>("LengthB"),
    number<NqELLSEGA_LengthC>("LengthC"),
    NqTAGNAME{},
};

// Width, Height and Depth are plain stored numbers here, not edge rows as in the rectangle's
// table, so nothing in this table ties them to the points P0 to P3.
const NqTAGNAME pyramid_attrs[] = {
    point<NqPYRAA_P0>("P0"),
    point<NqPYRAA_P1>("P1"),
    point<NqPYRAA_P2>("P2"),
    point<NqPYRAA_P3>("P3"),
    number<NqPYRAA_Width>("Width"),
    number<NqPYRAA_Height>("Height"),
    number<NqPYRAA_Depth>("Depth"),
    on_off<NqPYRAA_NoFloor>("NoFloor"),
    on_off<NqPYRAA_Infinite>("Infinite"),
    on_off<NqPRIMA_Hollow>("Hollow"),
    NqTAGNAME{},
};

const NqTAGNAME cutpyramid_attrs[] = {
    point<NqCUTPA_P0>("P0"),
    point<NqCUTPA_P1>("P1"),
    point<NqCUTPA_P2>("P2"),
    point<NqCUTPA_P3>("P3"),
    point<NqCUTPA_P4>("P4"),
    point<NqCUTPA_P5>("P5"),
    on_off<NqCUTPA_Uncovered1>("Uncovered1"),
    on_off<NqCUTPA_Uncovered2>("Uncovered2"),
    on_off<NqPRIMA_Hollow>("Hollow"),
    number<NqCUTPA_Width1>("Width1"),
    number<NqCUTPA_Height1>("Height1"),
    number<NqCUTPA_Width2>("Width2"),
    number<NqCUTPA_Height2>("Height2"),
    number<NqCUTPA_Depth>("Depth"),
    NqTAGNAME{},
};

// Width and Height are derived: each edge row names its own tag and the two corners it spans, P0
// to P1 for the width and P0 to P2 for the height. With P0 at the origin and P1 at (4, 0, 0) the
// width is 4.
const NqTAGNAME rect_attrs[] = {
    point<NqRECTA_P0>("P0"),
    point<NqRECTA_P1>("P1"),
    point<NqRECTA_P2>("P2"),
    edge<NqRECTA_Width, NqRECTA_P0, NqRECTA_P1, 0>("Width"),
    edge<NqRECTA_Height, NqRECTA_P0, NqRECTA_P2, 1>("Height"),
    on_off<NqRECTA_Infinite>("Infinite"),
    NqTAGNAME{},
};

const NqTAGNAME polyhedron_attrs[] = {
    point<NqPOLYHEDRONA_Extrusion>("Extrusion"),
    number<NqPOLYHEDRONA_ExtrusionDepth>("ExtrusionDepth"),
    on_off<NqPOLYHEDRONA_Infinite>("Infinite"),
    on_off<NqPOLYHEDRONA_Uncovered1>("Uncovered1"),
    on_off<NqPOLYHEDRONA_Uncovered2>("Uncovered2"),
    on_off<NqPRIMA_Hollow>("Hollow"),
    NqTAGNAME{},
};

const NqTAGNAME polymid_attrs[] = {
    point<NqPOLYMIDA_Apex>("Apex"),   on_off<NqPOLYMIDA_Infinite>("Infinite"), on_off<NqPOLYMIDA_NoFloor>("NoFloor"),
    on_off<NqPRIMA_Hollow>("Hollow"), number<NqPOLYMIDA_Depth>("Depth"),       NqTAGNAME{},
};

#undef NQ_SECTOR
#undef NQ_ROUND_POINTS

// A row's position is its identity: the registration functions at the end of the file and the
// dispatcher's template argument both refer to it by index. Append new rows at the end, or
// renumber every call after the insertion. The first two columns must name the same superclass,
// the one by its registration function and the other by its id.
TableClass analytic_classes[] = {
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_SPHERE, "nqsphere", table_of(sphere_attrs, "Sphere"), {}},
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_ELLIPSE, "nqellipse", table_of(ellipse_attrs, "Ellipse"), {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_CYLINDER,
     "nqcylinder",
     table_of(cylinder_attrs, "Cylinder"),
     {}},
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_CONE, "nqcone", table_of(cone_attrs, "Cone"), {}},
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_CUTCONE, "nqcutcone", table_of(cutcone_attrs, "CutCone"), {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_HYPERBOLOID,
     "nqhyperboloid",
     table_of(hyperboloid_attrs, "Hyperboloid"),
     {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_ELLIPSOIDSEGMENT,
     "nqellsegment",
     table_of(ellsegment_attrs, "EllipsoidSegment"),
     {}},
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_PYRAMID, "nqpyramid", table_of(pyramid_attrs, "Pyramid"), {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_CUTPYRAMID,
     "nqcutpyramid",
     table_of(cutpyramid_attrs, "CutPyramid"),
     {}},
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_RECT, "nqrect", table_of(rect_attrs, "Rectangle"), {}},
    {NqRegisterPolygonObjectClass,
     NqCLID_POLYGON,
     NqCLID_POLYHEDRON,
     "nqpolyhedron",
     table_of(polyhedron_attrs, "Polyhedron"),
     {}},
    {NqRegisterPolygonObjectClass, NqCLID_POLYGON, NqCLID_POLYMID, "nqpolymid", table_of(polymid_attrs, "Polymid"), {}},
};

// The rectangle's box in its own space: its corner P0, the ends P1 and P2 of its edges and the
// fourth corner P1 + P2 - P0.
void *rect_bounding_box(NqOBJ *obj, NqBOUNDINGBOX *box)
{
    // Without a box to fill there is no answer, and the corners are not read.
    if (!box) return NULL;
    // Zeroed first, so that a corner the query leaves unfilled counts as the origin and not as
    // stack garbage.
    NqVECTOR p[4] = {};
    NqGetAttrs(obj, NqRECTA_P0, &p[0], NqRECTA_P1, &p[1], NqRECTA_P2, &p[2], NqTAG_END);
    // For P0 (1, 1, 0), P1 (4, 1, 0) and P2 (1, 3, 0) the fourth corner is (4, 3, 0), and the box
    // becomes 1 to 4 in x, 1 to 3 in y and 0 to 0 in z.
    p[3] = {p[1].r + p[2].r - p[0].r, p[1].s + p[2].s - p[0].s, p[1].t + p[2].t - p[0].t};
    *box = {p[0].r, p[0].r, p[0].s, p[0].s, p[0].t, p[0].t};
    // The box already holds P0, so the minima and maxima need no artificial start values. A
    // rectangle parallel to a coordinate plane gets a box of zero thickness; no margin is added.
    for (const NqVECTOR &v : p) {
        box->minx = std::min(box->minx, v.r);
        box->maxx = std::max(box->maxx, v.r);
        box->miny = std::min(box->miny, v.s);
        box->maxy = std::max(box->maxy, v.s);
        box->minz = std::min(box->minz, v.t);
        box->maxz = std::max(box->maxz, v.t);
    }
    return (void *)1;
}

// A new sphere is the unit sphere around the origin of its space, as a new cube is the unit
// cube, or of the radius its creation gives: its centre, axes and lengths come first among the
// creation tags, the caller's after them (and replace them).
struct SphereDefaults {
    // The tags made by sphere_defaults hold addresses inside this record, so it has to outlive the
    // creation that reads them.
    NqVECTOR center = {0, 0, 0}, axes[3];
    // One value serves the radius and all three axis lengths, which are equal in a sphere.
    NqFLOAT length;
};

// Fills d and returns tags that point into it. The list has no end tag of its own; it is handed as
// a vector to create_with, along with the caller's tags.
std::vector<NqTAG> sphere_defaults(SphereDefaults &d, NqTAG *more)
{
    const NqFLOAT *radius = (const NqFLOAT *)NqTagVal(more, NqSPHA_Radius, NULL);
    // A radius that is absent, zero, negative, infinite or not a number falls back to 1. With 2.5
    // the axes become (2.5, 0, 0), (0, 2.5, 0) and (0, 0, 2.5), and the radius and the lengths are
    // 2.5 as well.
    d.length = radius && isfinite(*radius) && *radius > 0 ? *radius : 1;
    for (int k = 0; k < 3; k++) d.axes[k] = {k == 0 ? d.length : 0, k == 1 ? d.length : 0, k == 2 ? d.length : 0};
    return {{NqSPHA_Center, &d.center},  {NqSPHA_A, &d.axes[0]},     {NqSPHA_B, &d.axes[1]},
            {NqSPHA_C, &d.axes[2]},      {NqSPHA_Radius, &d.length}, {NqSPHA_LengthA, &d.length},
            {NqSPHA_LengthB, &d.length}, {NqSPHA_LengthC, &d.length}};
}

// The prolate spheroid with foci a and b through t (NqSPHM_SPHEROID).
void *sphere_spheroid(NqOBJ *obj, const NqVECTOR *a, const NqVECTOR *b, const NqVECTOR *t)
{
    if (!a || !b || !t) return NULL;
    const NqFLOAT given[9] = {a->r, a->s, a->t, b->r, b->s, b->t, t->r, t->s, t->t};
    // All nine coordinates are checked before any arithmetic, so a refused call leaves the sphere
    // as it was.
    if (!NqValuesOk(given, 9)) return NULL;
    NqVECTOR axis, centre;
    VSub(&axis, a, b); // b - a
    // Half the distance between the foci, which is the focal distance from the centre.
    const NqFLOAT half = VLen(&axis) / 2;
    // Foci that coincide give no direction for the long axis, and normalising it would divide by
    // zero. Two equal foci are therefore refused, even though they would describe a sphere.
    if (half < 1e-14) return NULL;
    // On a spheroid the distances from any surface point to the two foci add up to the whole long
    // axis, so half their sum is the long half axis.
    const NqFLOAT major = (VDist(t, a) + VDist(t, b)) / 2;
    // The half axes and the focal distance satisfy minor² = major² - half². Foci at (-3, 0, 0) and
    // (3, 0, 0) with t at (0, 4, 0) give distances 5 and 5, so major is 5, half is 3, minor2 is 16
    // and the short half axis is 4.
    const NqFLOAT minor2 = major * major - half * half;
    // A point on the segment between the foci makes major equal to half, which would leave a
    // needle without thickness. Writing the test as a negated comparison refuses a NaN too.
    if (!(minor2 > 1e-28)) return NULL;
    VMid(&centre, a, b);
    VNorm(&axis);
    // A spheroid is round about its long axis, so any perpendicular pair will do for the two short
    // axes. Both are brought to unit length before they are scaled, so the lengths VGetPerpVect
    // returns do not matter.
    NqVECTOR h, v;
    VGetPerpVect(&axis, &h, &v);
    VNorm(&h);
    VNorm(&v);
    const NqFLOAT minor = sqrt(minor2);
    VFMul(&h, minor);
    VFMul(&v, minor);
    VFMul(&axis, major);
    // The long axis goes into C and the two equal short ones into A and B. All four points travel
    // in one set, so the attributes are not handed over half changed. In the example above C has
    // length 5, and A and B have length 4.
    NqSetAttrs(obj, NqSPHA_Center, &centre, NqSPHA_A, &h, NqSPHA_B, &v, NqSPHA_C, &axis, NqTAG_END);
    return (void *)1;
}

// The surface of a class at unit parameters (NqPRIMM_EVALUATE), NULL for a class without one.
typedef void *(*Evaluation)(NqOBJ *obj, intptr_t space, const NqVECTOR *uvw, NqVECTOR *out, bool ext);
// The flat-faced classes (the pyramids, the rectangle, the polyhedron and the polymid) get NULL,
// and the dispatcher then passes their evaluation on to the superclass.
Evaluation evaluation_of(NqCLID clid)
{
    switch (clid) {
    case NqCLID_SPHERE: return evaluate_sphere;
    case NqCLID_CYLINDER: return evaluate_cylinder;
    case NqCLID_CONE: return evaluate_cone;
    case NqCLID_CUTCONE: return evaluate_cut_cone;
    case NqCLID_ELLIPSE: return evaluate_ellipse;
    case NqCLID_ELLIPSOIDSEGMENT: return evaluate_ellipsoid_segment;
    case NqCLID_HYPERBOLOID: return evaluate_hyperboloid;
    default: return NULL;
    }
}

// Each row gets its own instantiation, because the dispatcher's arguments do not say which row it
// serves. The tests on analytic_classes[I].clid then select what only one class answers.
template <size_t I>
void *analytic_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The sphere's creation has to be caught before table_class_method sees it, or the default
    // centre, axes and lengths would not be put in. The other classes have no defaults here.
    if (analytic_classes[I].clid == NqCLID_SPHERE && method == NqRM_CREATE) {
        // Lives on this frame until create_with returns, which keeps the addresses in the default
        // tags valid.
        SphereDefaults d;
        return create_with(cl, obj, p1, p2, (NqTAG *)p3, sphere_defaults(d, (NqTAG *)p3), &analytic_classes[I].attrs);
    }
    // The shared table code comes first; answer is read only when it reports the method as
    // handled.
    if (table_class_method(analytic_classes[I], cl, obj, method, p1, p2, p3, &answer)) return answer;
    // Both evaluation methods take the space in p1, the parameters in p2 and the result in p3.
    // They share one function per class and differ only in the last flag.
    if (const Evaluation evaluate = evaluation_of(analytic_classes[I].clid);
        evaluate && (method == NqPRIMM_EVALUATE || method == NqPRIMM_EVALUATEEXT))
        return evaluate(obj, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3, method == NqPRIMM_EVALUATEEXT);
    if (analytic_classes[I].clid == NqCLID_SPHERE && method == NqPRIMM_NORMAL)
        return normal_sphere(obj, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3);
    if (analytic_classes[I].clid == NqCLID_SPHERE && method == NqPRIMM_BOUNDINGBOX)
        return sphere_box(obj, (NqBOUNDINGBOX *)p3);
    if (analytic_classes[I].clid == NqCLID_SPHERE && method == NqPRIMM_RENDER) return sphere_render(obj, (NqTAG *)p3);
    // Sent to the class object itself, the method has no instance whose axes could be set, so it
    // goes on to the superclass.
    if (analytic_classes[I].clid == NqCLID_SPHERE && method == NqSPHM_SPHEROID && (NqOBJ *)cl != obj)
        return sphere_spheroid(obj, (const NqVECTOR *)p1, (const NqVECTOR *)p2, (const NqVECTOR *)p3);
    if (analytic_classes[I].clid == NqCLID_RECT) {
        static const NqINT corners[3] = {NqRECTA_P0, NqRECTA_P1, NqRECTA_P2};
        switch (method) {
        case NqPRIMM_BOUNDINGBOX: return rect_bounding_box(obj, (NqBOUNDINGBOX *)p3);
        case NqPRIMM_ENUMHANDLES: return enum_point_tags(obj, corners, 3, (NqTAG *)p3);
        case NqRM_TRANSFORM:
        // Leaves the switch without returning: the corners are carried along here, and the
        // superclass must still receive the transform to do its own part.
        case NqPRIMM_TRANSFORM: carry_point_tags(obj, (const NqPRIMTRANSFORM *)p3, corners, 3); break;
        default: break;
        }
    }
    // Whatever was not answered above goes to the superclass with its arguments unchanged,
    // including the rectangle's transforms.
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Pairs a row with the dispatcher instantiated for the same index, so that the two cannot drift
// apart.
template <size_t I>
int register_analytic(NqAPP *app)
{
    return register_table_class(app, analytic_classes[I], analytic_dispatch<I>);
}

} // namespace

// The number is the row's place in analytic_classes, counted from 0: the rectangle is the tenth
// row, hence 9. A wrong number would register another class under this name.
int NqRegisterSphereClass(NqAPP *app) { return register_analytic<0>(app); }
int NqRegisterEllipseClass(NqAPP *app) { return register_analytic<1>(app); }
int NqRegisterCylinderClass(NqAPP *app) { return register_analytic<2>(app); }
int NqRegisterConeClass(NqAPP *app) { return register_analytic<3>(app); }
int NqRegisterCutConeClass(NqAPP *app) { return register_analytic<4>(app); }
int NqRegisterHyperboloidClass(NqAPP *app) { return register_analytic<5>(app); }
int NqRegisterEllipsoidSegmentClass(NqAPP *app) { return register_analytic<6>(app); }
int NqRegisterPyramidClass(NqAPP *app) { return register_analytic<7>(app); }
int NqRegisterCutPyramidClass(NqAPP *app) { return register_analytic<8>(app); }
int NqRegisterRectangleClass(NqAPP *app) { return register_analytic<9>(app); }
// This row and the next name the polygon as superclass, not the primitive.
int NqRegisterPolyhedronClass(NqAPP *app) { return register_analytic<10>(app); }
int NqRegisterPolymidClass(NqAPP *app) { return register_analytic<11>(app); }
