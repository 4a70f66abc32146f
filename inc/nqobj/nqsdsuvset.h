/*
 * The host's UV set (2281, "nqsdsuvset", declared with the subdivision surface in nqsubdiv.h): a
 * subdivision surface whose points are texture coordinates (u, v, 0) laid out for faces of its
 * parent surface (NqSDSUVSETA_Parent, not referenced). Each of its faces carries the face id of
 * the parent face it stands for; NqSDSUVSETM_UPDATEFACES looks those ids up in the parent and
 * fills NqSDSUVSETA_ParentFaceIndices (GET only: an NqINT per face, -1 where the parent has no
 * face of that id).
 *
 * A UV set holds children as a level does (NqLEVM_ADDTAIL, NqPRIMM_INSERT; NqLEVA_Sub the first,
 * NqLEVA_SubCount, NqLEVM_GETSUBBYORDNUM), referenced while held: the texture mappings (514)
 * whose NqMAPA_Name names the face materials its coordinates go to.
 *
 * Also declared here: the subdivision-surface methods the UV operations use, the view models
 * the current layer leads to, and the primitive layer's current level.
 */
#ifndef NQ_NQOBJ_NQSDSUVSET_H
#define NQ_NQOBJ_NQSDSUVSET_H

#include "nqobj/nqsdsface.h"
#include "nqobj/nqsubdiv.h"

NQ_EXTERN_C_BEGIN

/* ---- UV set 2281 ---- */
/* Connects the selected areas of the layout by the parent's topology: each selected UV vertex
   takes the coordinates of the UV vertex that stands for the same parent corner in the faces
   processed before it. Answers the object. */
#define NqSDSUVSETM_CONNECT 2281003
/* NqSUBDIVM_UNWRAPGEOMETRY on a UV set lays its own faces out again (the host: each face on
   its own cell of a square grid in the unit square, in face order). */

/* ---- subdivision surface 1235: more of its methods and attributes ---- */
#ifndef NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE
#define NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE 1235051 /* p3 the attribute tag: the array is dropped */
#endif
/* p1 face index, p2 corner count, p3 NqINT * corner indices: the face's corners are replaced.
   NULL for a face or corner outside the object. */
#ifndef NqSUBDIVM_SETFACE
#define NqSUBDIVM_SETFACE 1235105
#endif
/* p1 face index, p2 NqVECTOR * centre (or NULL), p3 NqVECTOR * normal (or NULL): the mean of
   the corners and the unit normal of the corner polygon (Newell; zero for a degenerate face).
   NULL for a face outside. */
#ifndef NqSUBDIVM_GETFACECENTERANDNORMAL
#define NqSUBDIVM_GETFACECENTERANDNORMAL 1235122
#endif
/* p1 face index, p2 material name, p3 NqVECTOR *, one per corner: the UVs of the face's face
   material of that name (NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES attaches one). NULL when the
   face has no such face material. */
#ifndef NqSUBDIVM_SETFACEMATERIALUV
#define NqSUBDIVM_SETFACEMATERIALUV 1235093
#endif
#ifndef NqSUBDIVA_InterpolateBoundary
#define NqSUBDIVA_InterpolateBoundary 1235546 /* boolean */
#endif
/* Handles of a subdivision surface: p1 the index, p3 the kind (NqSUBDIVRES_FACE: a face). */
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
/* The point-wise UV attribute as a tagged attribute id (type letter V), as
   NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE names it. */
#ifndef NqPRIMA_UVCoords
#define NqPRIMA_UVCoords 1442981179
#endif

/* ---- the layer's view models: nqwin/nqvmodel.h ---- */
#include "nqwin/nqvmodel.h"

/* ---- the primitive layer's current level ---- */
/* The level NqOLAYM_INSERT puts new objects into (not referenced; NULL: the layer's top). A
   current level that is not a level, or lies in no scene of the layer, puts them at the top. */
#ifndef NqPLAYA_CurrentLevel
#define NqPLAYA_CurrentLevel 73501
#endif

NQ_EXTERN_C_END

#endif
