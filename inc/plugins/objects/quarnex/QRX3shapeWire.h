/*
 * QRX3shapeWire (class 2299, a wire): draws a shape object in the wireframe and shaded views
 * and hit-tests it. Lines: the edge polylines, a selected edge in its colour, a highlighted one
 * in the highlight colour (which wins); shaded: each face mesh as shaded triangles in the
 * object's colour, red 200 and green 50 for a selected mesh, red 0 for a highlighted one. Its
 * own methods test single faces and edges under the pointer, highlight faces, edges and whole
 * shells, and hand out all face meshes as one triangle set (host units).
 */
#ifndef QRX_3SHAPEWIRE_H
#define QRX_3SHAPEWIRE_H

#include <stdint.h>

#include "core/nqvector.h"
#include "oops/nqoops.h"

#define QRX3CLID_SHAPEWIRE 2299u

#define QRX3SHAPEWIREM_HITFACE 2299001   /* p3 QrxWireHitData *: 1 when the point is in a triangle of that mesh */
#define QRX3SHAPEWIREM_HILITFACE 2299002 /* p3 the 1-based mesh position */
#define QRX3SHAPEWIREM_HITEDGE 2299003   /* p3 QrxWireHitData *: 1 when the point is near that polyline */
#define QRX3SHAPEWIREM_HILITEDGE 2299004 /* p3 the 1-based polyline position */
#define QRX3SHAPEWIREM_HILITALL 2299006
#define QRX3SHAPEWIREM_RESETHILIT 2299007
#define QRX3SHAPEWIREM_HILITSHELL 2299008 /* p3 a mesh position: every mesh of its shell */
#define QRX3SHAPEWIREM_GETTRISET 2299009  /* p3 QrxWireTriSet *: 1, 0 without object or wireframes */
#define QRX3SHAPEWIREM_FREETRISET 2299010 /* p3 QrxWireTriSet *: frees what GETTRISET made */

#define QRX3SHAPEWIREA_FaceCount 2299501 /* int (get): face meshes, 0 without wireframes */
#define QRX3SHAPEWIREA_EdgeCount 2299502 /* int (get): edge polylines, 0 without wireframes */

/* An edge pick hits within this many view units of a segment. */
#define QRX_EDGE_PICK_DISTANCE 3.0

/* What the hit tests are given. */
typedef struct qrxwirehitdata {
    int32_t index;   /* 1-based position in the face-mesh or edge-wire list */
    NqVECTOR *point; /* the picked point, absolute */
    NqOBJ *camera;   /* the view's camera (71) */
    NqVECTOR *hit;   /* receives the point on a hit */
} QrxWireHitData;

/* All face meshes as one set: points in host units, triangles three 0-based indices each. */
typedef struct qrxwiretriset {
    int32_t point_count;
    NqVECTOR *points;
    int32_t triangle_count;
    int32_t *triangles;
} QrxWireTriSet;

NQ_EXTERN_C_BEGIN

/* The class (after the shape class and the host's wire), once; 1 when it is registered. */
NQ_EXPORT int QrxRegisterShapeWireClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
