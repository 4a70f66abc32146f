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

using namespace nqobj;

namespace {

NqTAGNAME point(const char *name, NqINT tag) { return attr_descr(name, tag, NqTID_VECTOR); }
NqTAGNAME shown_point(const char *name, NqINT tag) { return attr_descr(name, tag, NqTID_VECTOR, NqTNF_READONLY); }
NqTAGNAME number(const char *name, NqINT tag) { return attr_descr(name, tag, NqTID_FLOAT); }
NqTAGNAME on_off(const char *name, NqINT tag) { return attr_descr(name, tag, NqTID_BOOLEAN); }
// A sector angle kept inside one turn, 0 to 2 pi.
NqTAGNAME turn_angle(const char *name, NqINT tag) { return bounded_descr(name, tag, NqTID_FLOAT, 0.0, 2 * M_PI); }

// The classes with a cover or floor that a switch removes also keep the primitive's switch
// NqPRIMA_Hollow, which their pages set with it.

// The centre, the axes and the six further points that the round primitives share, named by
// the prefix of their tags.
#define NQ_ROUND_POINTS(prefix)                                                                                        \
    point("Center", prefix##_Center), point("A", prefix##_A), point("B", prefix##_B), point("C", prefix##_C),          \
        point("P1", prefix##_P1), point("N1", prefix##_N1), point("M1", prefix##_M1), point("P2", prefix##_P2),        \
        point("N2", prefix##_N2), point("M2", prefix##_M2)

const NqTAGNAME sphere_attrs[] = {
    point("Center", NqSPHA_Center),
    point("A", NqSPHA_A),
    point("B", NqSPHA_B),
    point("C", NqSPHA_C),
    number("Radius", NqSPHA_Radius),
    number("LengthA", NqSPHA_LengthA),
    number("LengthB", NqSPHA_LengthB),
    number("LengthC", NqSPHA_LengthC),
    NqTAGNAME{},
};

const NqTAGNAME ellipse_attrs[] = {
    point("Center", NqELLIPSEA_Center),
    point("A", NqELLIPSEA_A),
    point("B", NqELLIPSEA_B),
    turn_angle("AS", NqELLIPSEA_AS),
    turn_angle("AE", NqELLIPSEA_AE),
    shown_point("AS3D", NqELLIPSEA_AS3D),
    shown_point("AE3D", NqELLIPSEA_AE3D),
    number("ALen", NqELLIPSEA_ALen),
    number("BLen", NqELLIPSEA_BLen),
    on_off("Infinite", NqELLIPSEA_Infinite),
    on_off("Sector", NqELLIPSEA_Sector),
    on_off("Unfilled", NqELLIPSEA_Unfilled),
    NqTAGNAME{},
};

const NqTAGNAME cylinder_attrs[] = {
    NQ_ROUND_POINTS(NqCYLA),
    number("AS", NqCYLA_AS),
    number("AE", NqCYLA_AE),
    shown_point("AS3D", NqCYLA_AS3D),
    shown_point("AE3D", NqCYLA_AE3D),
    number("Len", NqCYLA_Len),
    number("ALen", NqCYLA_ALen),
    number("BLen", NqCYLA_BLen),
    on_off("Infinite", NqCYLA_Infinite),
    on_off("Uncovered1", NqCYLA_Uncovered1),
    on_off("Uncovered2", NqCYLA_Uncovered2),
    on_off("Sector", NqCYLA_Sector),
    on_off("Hollow", NqPRIMA_Hollow),
    number("Radius", NqCYLA_Radius),
    number("Angle", NqCYLA_Angle),
    NqTAGNAME{},
};

const NqTAGNAME cone_attrs[] = {
    point("Center", NqCONEA_Center),
    point("A", NqCONEA_A),
    point("B", NqCONEA_B),
    point("C", NqCONEA_C),
    point("P", NqCONEA_P),
    point("N", NqCONEA_N),
    point("M", NqCONEA_M),
    number("AS", NqCONEA_AS),
    number("AE", NqCONEA_AE),
    shown_point("AS3D", NqCONEA_AS3D),
    shown_point("AE3D", NqCONEA_AE3D),
    on_off("Infinite", NqCONEA_Infinite),
    on_off("Sector", NqCONEA_Sector),
    on_off("Uncovered", NqCONEA_Uncovered),
    on_off("Hollow", NqPRIMA_Hollow),
    number("Radius", NqCONEA_Radius),
    number("Len", NqCONEA_Len),
    number("Radius2", NqCONEA_Radius2),
    NqTAGNAME{},
};

const NqTAGNAME cutcone_attrs[] = {
    NQ_ROUND_POINTS(NqCUTCONEA),
    number("AS", NqCUTCONEA_AS),
    number("AE", NqCUTCONEA_AE),
    shown_point("AS3D", NqCUTCONEA_AS3D),
    shown_point("AE3D", NqCUTCONEA_AE3D),
    on_off("Infinite", NqCUTCONEA_Infinite),
    on_off("Sector", NqCUTCONEA_Sector),
    on_off("Uncovered1", NqCUTCONEA_Uncovered1),
    on_off("Uncovered2", NqCUTCONEA_Uncovered2),
    on_off("Hollow", NqPRIMA_Hollow),
    number("Len", NqCUTCONEA_Len),
    number("Radius", NqCUTCONEA_Radius),
    number("Radius2", NqCUTCONEA_Radius2),
    number("Radius3", NqCUTCONEA_Radius3),
    number("Radius4", NqCUTCONEA_Radius4),
    NqTAGNAME{},
};

const NqTAGNAME hyperboloid_attrs[] = {
    NQ_ROUND_POINTS(NqHYPA),
    number("AS", NqHYPA_AS),
    number("AE", NqHYPA_AE),
    shown_point("AS3D", NqHYPA_AS3D),
    shown_point("AE3D", NqHYPA_AE3D),
    on_off("Infinite", NqHYPA_Infinite),
    on_off("Sector", NqHYPA_Sector),
    on_off("Uncovered1", NqHYPA_Uncovered1),
    on_off("Uncovered2", NqHYPA_Uncovered2),
    on_off("Hollow", NqPRIMA_Hollow),
    number("Radius", NqHYPA_Radius),
    number("Len", NqHYPA_Len),
    number("Radius2", NqHYPA_Radius2),
    number("Angle1", NqHYPA_Angle1),
    number("Angle2", NqHYPA_Angle2),
    NqTAGNAME{},
};

const NqTAGNAME ellsegment_attrs[] = {
    NQ_ROUND_POINTS(NqELLSEGA),
    number("AS", NqELLSEGA_AS),
    number("AE", NqELLSEGA_AE),
    shown_point("AS3D", NqELLSEGA_AS3D),
    shown_point("AE3D", NqELLSEGA_AE3D),
    number("Len", NqELLSEGA_Len),
    on_off("Sector", NqELLSEGA_Sector),
    on_off("Uncovered1", NqELLSEGA_Uncovered1),
    on_off("Uncovered2", NqELLSEGA_Uncovered2),
    on_off("Hollow", NqPRIMA_Hollow),
    number("Radius", NqELLSEGA_Radius),
    number("LengthA", NqELLSEGA_LengthA),
    number("LengthB", NqELLSEGA_LengthB),
    number("LengthC", NqELLSEGA_LengthC),
    NqTAGNAME{},
};

const NqTAGNAME pyramid_attrs[] = {
    point("P0", NqPYRAA_P0),
    point("P1", NqPYRAA_P1),
    point("P2", NqPYRAA_P2),
    point("P3", NqPYRAA_P3),
    number("Width", NqPYRAA_Width),
    number("Height", NqPYRAA_Height),
    number("Depth", NqPYRAA_Depth),
    on_off("NoFloor", NqPYRAA_NoFloor),
    on_off("Infinite", NqPYRAA_Infinite),
    on_off("Hollow", NqPRIMA_Hollow),
    NqTAGNAME{},
};

const NqTAGNAME cutpyramid_attrs[] = {
    point("P0", NqCUTPA_P0),
    point("P1", NqCUTPA_P1),
    point("P2", NqCUTPA_P2),
    point("P3", NqCUTPA_P3),
    point("P4", NqCUTPA_P4),
    point("P5", NqCUTPA_P5),
    on_off("Uncovered1", NqCUTPA_Uncovered1),
    on_off("Uncovered2", NqCUTPA_Uncovered2),
    on_off("Hollow", NqPRIMA_Hollow),
    number("Width1", NqCUTPA_Width1),
    number("Height1", NqCUTPA_Height1),
    number("Width2", NqCUTPA_Width2),
    number("Height2", NqCUTPA_Height2),
    number("Depth", NqCUTPA_Depth),
    NqTAGNAME{},
};

const NqTAGNAME rect_attrs[] = {
    point("P0", NqRECTA_P0),
    point("P1", NqRECTA_P1),
    point("P2", NqRECTA_P2),
    number("Width", NqRECTA_Width),
    number("Height", NqRECTA_Height),
    on_off("Infinite", NqRECTA_Infinite),
    NqTAGNAME{},
};

const NqTAGNAME polyhedron_attrs[] = {
    point("Extrusion", NqPOLYHEDRONA_Extrusion),
    number("ExtrusionDepth", NqPOLYHEDRONA_ExtrusionDepth),
    on_off("Infinite", NqPOLYHEDRONA_Infinite),
    on_off("Uncovered1", NqPOLYHEDRONA_Uncovered1),
    on_off("Uncovered2", NqPOLYHEDRONA_Uncovered2),
    on_off("Hollow", NqPRIMA_Hollow),
    NqTAGNAME{},
};

const NqTAGNAME polymid_attrs[] = {
    point("Apex", NqPOLYMIDA_Apex),   on_off("Infinite", NqPOLYMIDA_Infinite), on_off("NoFloor", NqPOLYMIDA_NoFloor),
    on_off("Hollow", NqPRIMA_Hollow), number("Depth", NqPOLYMIDA_Depth),       NqTAGNAME{},
};

#undef NQ_ROUND_POINTS

// The sector ends of a class whose tags are named prefix_Center, _A, _B, _AS, _AE, _AS3D, _AE3D.
#define NQ_SECTOR_ENDS(prefix)                                                                                         \
    {                                                                                                                  \
        {prefix##_AS3D, prefix##_Center, prefix##_A, prefix##_B, prefix##_AS},                                         \
        {                                                                                                              \
            prefix##_AE3D, prefix##_Center, prefix##_A, prefix##_B, prefix##_AE                                        \
        }                                                                                                              \
    }

TableClass analytic_classes[] = {
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_SPHERE, "nqsphere", sphere_attrs, {}, {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_ELLIPSE,
     "nqellipse",
     ellipse_attrs,
     {NQ_SECTOR_ENDS(NqELLIPSEA), {}},
     {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_CYLINDER,
     "nqcylinder",
     cylinder_attrs,
     {NQ_SECTOR_ENDS(NqCYLA), {}},
     {}},
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_CONE, "nqcone", cone_attrs, {NQ_SECTOR_ENDS(NqCONEA), {}}, {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_CUTCONE,
     "nqcutcone",
     cutcone_attrs,
     {NQ_SECTOR_ENDS(NqCUTCONEA), {}},
     {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_HYPERBOLOID,
     "nqhyperboloid",
     hyperboloid_attrs,
     {NQ_SECTOR_ENDS(NqHYPA), {}},
     {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_ELLIPSOIDSEGMENT,
     "nqellsegment",
     ellsegment_attrs,
     {NQ_SECTOR_ENDS(NqELLSEGA), {}},
     {}},
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_PYRAMID, "nqpyramid", pyramid_attrs, {}, {}},
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_CUTPYRAMID, "nqcutpyramid", cutpyramid_attrs, {}, {}},
    {NqRegisterPrimitiveClass,
     NqCLID_PRIMITIVE,
     NqCLID_RECT,
     "nqrect",
     rect_attrs,
     {{}, {{NqRECTA_Width, NqRECTA_P0, NqRECTA_P1, 0}, {NqRECTA_Height, NqRECTA_P0, NqRECTA_P2, 1}}},
     {}},
    {NqRegisterPolygonObjectClass, NqCLID_POLYGON, NqCLID_POLYHEDRON, "nqpolyhedron", polyhedron_attrs, {}, {}},
    {NqRegisterPolygonObjectClass, NqCLID_POLYGON, NqCLID_POLYMID, "nqpolymid", polymid_attrs, {}, {}},
};

#undef NQ_SECTOR_ENDS

// The rectangle's box in its own space: its corner P0, the ends P1 and P2 of its edges and the
// fourth corner P1 + P2 - P0.
void *rect_bounding_box(NqOBJ *obj, NqBOUNDINGBOX *box)
{
    if (!box) return NULL;
    NqVECTOR p[4] = {};
    NqGetAttrs(obj, NqRECTA_P0, &p[0], NqRECTA_P1, &p[1], NqRECTA_P2, &p[2], NqTAG_END);
    p[3] = {p[1].r + p[2].r - p[0].r, p[1].s + p[2].s - p[0].s, p[1].t + p[2].t - p[0].t};
    *box = {p[0].r, p[0].r, p[0].s, p[0].s, p[0].t, p[0].t};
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
    NqVECTOR center = {0, 0, 0}, axes[3];
    NqFLOAT length;
    NqTAG tags[9];
};

NqTAG *sphere_defaults_first(SphereDefaults &d, NqTAG *more)
{
    const NqFLOAT *radius = (const NqFLOAT *)NqTagVal(more, NqSPHA_Radius, NULL);
    d.length = radius && isfinite(*radius) && *radius > 0 ? *radius : 1;
    for (int k = 0; k < 3; k++) d.axes[k] = {k == 0 ? d.length : 0, k == 1 ? d.length : 0, k == 2 ? d.length : 0};
    const NqTAG tags[9] = {
        {NqSPHA_Center, &d.center},  {NqSPHA_A, &d.axes[0]},      {NqSPHA_B, &d.axes[1]},
        {NqSPHA_C, &d.axes[2]},      {NqSPHA_Radius, &d.length},  {NqSPHA_LengthA, &d.length},
        {NqSPHA_LengthB, &d.length}, {NqSPHA_LengthC, &d.length}, {more ? (NqINT)NqTAG_MORE : (NqINT)NqTAG_END, more}};
    std::copy(tags, tags + 9, d.tags);
    return d.tags;
}

template <size_t I>
void *analytic_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (analytic_classes[I].clid == NqCLID_SPHERE && method == NqRM_CREATE) {
        SphereDefaults defaults;
        NqTAG *tags = sphere_defaults_first(defaults, (NqTAG *)p3);
        if (table_class_method(analytic_classes[I], cl, obj, method, p1, p2, tags, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, tags);
    }
    if (table_class_method(analytic_classes[I], cl, obj, method, p1, p2, p3, &answer)) return answer;
    if (analytic_classes[I].clid == NqCLID_SPHERE && (method == NqPRIMM_EVALUATE || method == NqPRIMM_EVALUATEEXT))
        return evaluate_sphere(obj, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3,
                               method == NqPRIMM_EVALUATEEXT);
    if (analytic_classes[I].clid == NqCLID_SPHERE && method == NqPRIMM_NORMAL)
        return normal_sphere(obj, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3);
    if (analytic_classes[I].clid == NqCLID_SPHERE && method == NqPRIMM_BOUNDINGBOX)
        return sphere_box(obj, (NqBOUNDINGBOX *)p3);
    if (analytic_classes[I].clid == NqCLID_SPHERE && method == NqPRIMM_RENDER) return sphere_render(obj, (NqTAG *)p3);
    if (analytic_classes[I].clid == NqCLID_RECT) {
        static const NqINT corners[3] = {NqRECTA_P0, NqRECTA_P1, NqRECTA_P2};
        switch (method) {
        case NqPRIMM_BOUNDINGBOX: return rect_bounding_box(obj, (NqBOUNDINGBOX *)p3);
        case NqPRIMM_ENUMHANDLES: return enum_point_tags(obj, corners, 3, (NqTAG *)p3);
        case NqRM_TRANSFORM:
        case NqPRIMM_TRANSFORM: carry_point_tags(cl, obj, (const NqPRIMTRANSFORM *)p3, corners, 3); break;
        default: break;
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

template <size_t I>
int register_analytic(NqAPP *app)
{
    return register_table_class(app, analytic_classes[I], analytic_dispatch<I>);
}

} // namespace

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
int NqRegisterPolyhedronClass(NqAPP *app) { return register_analytic<10>(app); }
int NqRegisterPolymidClass(NqAPP *app) { return register_analytic<11>(app); }
