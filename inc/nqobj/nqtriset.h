/*
 * The host's triangle set (532, "nqtriset", a level): points joined into triangular faces, each
 * face with three vertex indices and one normal per corner, and the selections of point, edge
 * and face editing.
 *
 * SET of NqTRISA_PointCount or NqTRISA_FaceCount resizes the points or faces (new points at the
 * origin, new faces on point 0); SET of NqTRISA_Points or NqTRISA_Faces copies Count records,
 * the count of the same SET applied first. The selections are one byte per point
 * (SelectedVertices), per face corner (SelectedEdges, three per face: corner i is the edge from
 * vertex i to vertex i + 1) and per face (SelectedFaces), nonzero = selected. A set made without
 * a selection has none (GET answers NULL) until one is given or a handle is selected; SET copies
 * a selection, NULL removes it.
 *
 * The set is edited after NqPRIMM_SETEDIT with p3 nonzero (NqPRIMM_EDITING then answers 1). The
 * editing methods work on the selection of the current resolution and announce what they change
 * with NqMM_CHANGED; a method that finds nothing to do changes nothing and answers NULL.
 * NqPRIMM_SETSELECTEDPOINTS (p1 a component mask, 0: all three; p2 an NqVECTGVAL *) sets or
 * moves the chosen components of the points of the selected area.
 */
#ifndef NQ_NQOBJ_NQTRISET_H
#define NQ_NQOBJ_NQTRISET_H

#include <stdint.h>

#include "core/nqvector.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRISET 532u

/* Editing methods (p1, p2, p3 unused). */
#define NqTRISM_ADDFACE 532001     /* a face on the three selected points */
#define NqTRISM_SMOOTH 532002      /* corner normals at each selected point become their mean */
#define NqTRISM_FLATTEN 532003     /* corner normals of the selected area become their face's normal */
#define NqTRISM_MERGE 532004       /* the selected points become one, at their mean */
#define NqTRISM_FLIPNORMALS 532014 /* the selected area (every face out of edit mode) turns over */
/* Every point's corner normals become the mean of its faces' normals, the whole set at once and
   outside edit mode too (p3 unused here). */
#define NqTRISM_SMOOTHALLQUICKLY 532006

/* Point-wise attributes: one value (up to four doubles) per point, keyed by the attribute tag. */
#define NqTRISM_SETPOINTWISEVALUE 532015 /* p1 point, p2 attribute tag, p3 address of the doubles */
#define NqTRISM_GETPOINTWISEVALUE                                                                                      \
    532016 /* p1 point, p2 attribute tag, p3 buffer of four doubles;
                                                  nonzero when the set has the attribute */
#define NqTRISM_ADDPOINTWISEATTRIBUTE                                                                                  \
    532017                                      /* p3 tags PointwiseID, Channel, Type, Name; a second add
                                                  of the same id keeps its values */
#define NqTRISM_REMOVEPOINTWISEATTRIBUTE 532018 /* p1 attribute tag */

#ifndef NqPRIMM_SETSELECTEDPOINTS
#define NqPRIMM_SETSELECTEDPOINTS 140146
#endif

#define NqTRISA_PointCount 532500
#define NqTRISA_Points 532501 /* NqVECTOR array of PointCount points */
#define NqTRISA_FaceCount 532502
#define NqTRISA_Faces 532503            /* NqTRISETFACE array of FaceCount faces */
#define NqTRISA_SelectResolution 532505 /* 0 point, 1 edge, 2 face */
#define NqTRISA_SelectedFaces 532507    /* unsigned char *, one byte per face */
#define NqTRISA_SelectedEdges 532509    /* unsigned char *, three bytes per face */
#define NqTRISA_SelectedVertices 532510 /* unsigned char *, one byte per point */
#define NqTRISA_PhongCorrection 532513  /* NqFLOAT: illumination fading towards the surface tangent */
/* NqTRISETFACEUV array of FaceCount records: the texture coordinates of each face's corners;
   GET answers NULL for a set given none. */
#define NqTRISA_FaceUVs 532520
#define NqTRISA_PointwiseType 532514    /* value type of an added point-wise attribute */
#define NqTRISA_PointwiseChannel 532515 /* its channel class id */
#define NqTRISA_PointwiseID 532516      /* its attribute tag */
#define NqTRISA_PointwiseName 532517    /* char *: its name */
/* The set's point-wise attributes packed in an array of PointwiseDataSize ints: what the object
   layer's undo copies keep. */
#define NqTRISA_PointwiseData 532590
#define NqTRISA_PointwiseDataSize 532591

#define NqTRISRES_POINT 0
#define NqTRISRES_EDGE 1
#define NqTRISRES_FACE 2
#define NqTRISRES_OBJECT 3 /* what tool bars show while a set is not being edited */

/* Primitive methods the set answers. */
#ifndef NqPRIMM_SETEDIT
#define NqPRIMM_SETEDIT 140007 /* p3 nonzero: edit the object's points */
#endif
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037 /* p1 index of a handle of the current resolution */
#endif
#ifndef NqPRIMM_UNSELECTHANDLE
#define NqPRIMM_UNSELECTHANDLE 140038 /* p1 index, p3 the handle type (0 a point, nqprimhandles.h) */
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039 /* every handle of the current resolution */
#endif
#ifndef NqPRIMM_DELSELECTEDPOINTS
#define NqPRIMM_DELSELECTEDPOINTS 140066 /* the selected points (with their faces), edges' faces or faces */
#endif

typedef struct nqtrisetface {
    int32_t vertexind[3];
    NqVECTOR normal[3];
} NqTRISETFACE;

/* The (u, v) of each corner of a face, in corner order. */
typedef struct nqtrisetfaceuv {
    NqFLOAT uv[3][2];
} NqTRISETFACEUV;

NQ_EXTERN_C_END

#endif
