/*
 * Weighted handle selections of primitives: points, edges and faces selected with a weight
 * from 1 to 255 (0: not selected), and the enumerations that reach them.
 *
 * Enumerations take p3 tags: NqRA_Hook (an NqSELHANDLEHOOK), NqRA_HookData and
 * NqPRIMA_PointSpace (NqSPACE_ABSOLUTE 0 or NqSPACE_OBJECT 1; NqSPACE_LOCAL 3 as the object's).
 * A hook answers 1 to go on, 0 to stop; the enumeration answers 1, or NULL when a hook stopped it.
 * The RECURSIVE forms go on into the object's children.
 *  - ENUMSELECTHANDLESRECURSIVE: every point (selected or not), type NqH_POINT, its index.
 *  - ENUMEDGESRECURSIVE: every edge as an NqPRIMEDGE, type NqH_EDGE, the edge's index.
 *  - ENUMFACESRECURSIVE: every face as an NqPRIMFACE, type NqH_FACE, the face's index.
 *  - ENUMHANDLES with NqPRIMA_Connected (a point index; NqPRIMA_ConnectData the data of
 *    BEGINFINDCONNECTED or NULL, then found the slow way): the points joined to it by an edge;
 *    with NqPRIMA_EdgeIndex or NqPRIMA_FaceIndex: the edge's or the face's points.
 *  - ENUMDRAGHANDLES: the object's pivot (type NqH_PIVOT, its origin), then its handles
 *    (ENUMHANDLES) as points.
 * SELECTHANDLE with a weight (p1 index, p2 weight 1..255, p3 handle type) selects one handle
 * with that weight; HANDLESELECTED (p1 index, p3 type) answers the weight; UNSELECTHANDLE
 * (p1 index, p3 the type: 0 a point, as for the other two) drops it. The weights written are
 * announced at the next NqPRIMM_UPDATEWIRE (one announcement of the object's selection
 * attributes for a whole pass), so that an undo step open then keeps them.
 * BEGINFINDCONNECTED answers the object's connectivity data (NULL when it has none), which
 * ENDFINDCONNECTED (p3 the data) frees; the data holds what the object was when it was made.
 */
#ifndef NQ_NQOBJ_NQPRIMHANDLES_H
#define NQ_NQOBJ_NQPRIMHANDLES_H

#include "core/nqvector.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_UNSELECTHANDLE
#define NqPRIMM_UNSELECTHANDLE 140038
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
#ifndef NqPRIMM_HANDLESELECTED
#define NqPRIMM_HANDLESELECTED 140041
#endif
#ifndef NqPRIMM_ENUMDRAGHANDLES
#define NqPRIMM_ENUMDRAGHANDLES 140147
#endif
#define NqPRIMM_ENUMFACESRECURSIVE 140129
#define NqPRIMM_ENUMEDGESRECURSIVE 140131
#define NqPRIMM_ENUMSELECTHANDLESRECURSIVE 140157
#define NqPRIMM_BEGINFINDCONNECTED 140252
#define NqPRIMM_ENDFINDCONNECTED 140253

#ifndef NqPRIMA_FaceSelection
#define NqPRIMA_FaceSelection 140798 /* NqINT (GET): faces are selected */
#endif
#ifndef NqPRIMA_EdgeSelection
#define NqPRIMA_EdgeSelection 140799 /* NqINT (GET): edges are selected */
#endif
#ifndef NqPRIMA_PointSelection
#define NqPRIMA_PointSelection 141005 /* NqINT (GET): points are selected */
#endif
#define NqPRIMA_FaceIndex 141260
#define NqPRIMA_Connected 141261
#define NqPRIMA_ConnectData 141262
#define NqPRIMA_EdgeIndex 141263

#ifndef NqSPACE_LOCAL
#define NqSPACE_LOCAL 3
#endif

/* Handle types */
#define NqH_POINT 0
#define NqH_EDGE 1
#define NqH_FACE 2
#define NqH_PIVOT (-91)

typedef struct nqprimedge {
    NqVECTOR p0, p1;
} NqPRIMEDGE;

typedef struct nqprimface {
    NqINT count;
    NqVECTOR *points;
} NqPRIMFACE;

/* The hook of the enumerations: the point, edge or face record as `handle`. */
typedef int (*NqSELHANDLEHOOK)(void *data, NqOBJ *obj, void *handle, NqINT index, NqINT type);

NQ_EXTERN_C_END

#endif
