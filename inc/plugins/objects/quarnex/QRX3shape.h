/*
 * QRX3shape (class 2297, a level): the scene object that holds one B-rep solid. It owns a
 * QrxShape (QRXshape.h), which the plug-in's tools reach through QRX3SHAPEA_Shape; they change
 * its shape in place and call QrxShape::UpdateAll. The object renders its face meshes as
 * temporary triangle sets, answers its box in shape coordinates (host coordinates times 1000),
 * computes its volume properties on request, and keeps a selected flag on each face mesh and
 * edge polyline for the tools.
 *
 * A transformation of the object's geometry (NqRM_TRANSFORM with NqPRTRF_OBJECT) is applied to
 * the shape's geometry itself, composed with what was applied before: the shape's location stays
 * the identity.
 *
 * Record (after the level's): the shape record of QRXshape.h, then the end marker 177
 * (WRITELONG; 166 is read as well). A record cut short fails the object; a B-rep text that does
 * not parse leaves the object with a null shape, reported, and the object loads.
 */
#ifndef QRX_3SHAPE_H
#define QRX_3SHAPE_H

#include "oops/nqoops.h"
#include "plugins/objects/quarnex/QRXshape.h"

#define QRX3CLID_SHAPE 2297u

/* Attributes (GET). */
#define QRX3SHAPEA_TopoDS 2297501     /* TopoDS_Shape * */
#define QRX3SHAPEA_Wireframes 2297502 /* QrxWireframes * */
/* QRX3SHAPEA_Shape 2297503 (QRXshape.h): the QrxShape */
#define QRX3SHAPECA_DefaultMeshingDeflection 2297504 /* class attribute, NqFLOAT * */
#define QRX3SHAPECA_DefaultEdgeDeflection 2297505    /* class attribute, NqFLOAT * */
#define QRX3SHAPEA_Mass 2297506                      /* NqFLOAT *: volume / 10^9 (density 1) */
#define QRX3SHAPEA_Inertia 2297507                   /* NqVECTOR *: Ixx, Iyy, Izz / 10^15 */
#define QRX3SHAPEA_InertiaProducts 2297508           /* NqVECTOR *: Ixy, Ixz, Iyz / 10^15 */
#define QRX3SHAPEA_CenterOfMass 2297509              /* NqVECTOR *: / 1000 */

/* The wire and shaded quality of the object (int 0 to 5): the edge and face deflections of the
   shape's settings through the quality table. */
#ifndef NqWIREA_WireQuality
#define NqWIREA_WireQuality 141242
#endif
#ifndef NqWIREA_ShadedQuality
#define NqWIREA_ShadedQuality 141244
#endif
/* A second ray-tracer invisibility flag of NqPRIMA_Flags, which renders skip as the first. */
#ifndef NqPRIMF_RTINVISIBLE2
#define NqPRIMF_RTINVISIBLE2 (1 << 24)
#endif

/* Methods (p3 the 1-based position in the face-mesh or edge-wire list for the toggles); each
   answers 0. After a change the object sends itself NqRM_UPDATE and NqPRIMM_UPDATEWIRE; a
   position outside the list changes nothing and sends nothing. */
#define QRX3SHAPEM_TOGGLEFACE 2297001
#define QRX3SHAPEM_TOGGLEEDGE 2297002
#define QRX3SHAPEM_RESETSELECTED 2297003
#define QRX3SHAPEM_MASSPROPERTIES 2297005

/* The deflection of a quality (0 to 5; any other: 0.005) and the quality of a deflection. */
double QrxQualityToDeflection(int quality);
int QrxDeflectionToQuality(double deflection);

NQ_EXTERN_C_BEGIN

/* The class, once; 1 when it is registered. */
NQ_EXPORT int QrxRegisterShapeClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
