/*
 * The UV spaces and face materials of the host's subdivision surface (1235), and the face-material
 * object (1801) that a drag of a face material carries.
 *
 * UV spaces: a subdivision surface keeps point-wise attributes (NqSUBDIVA_ChannelList, a list of
 * NqPWNODE in the order they were added); those marked is_uv are UV spaces, one of which is current
 * (NqSUBDIVA_CurrentUVName). ADDUVWCHANNEL (p1 the name, p2 a tag list NqSUBDIVA_PointwiseID,
 * _PointwiseChannel, _PointwiseType, _PointwiseName) adds an attribute as a UV space, or marks an
 * existing attribute of that id as one; the first UV space becomes current. DELUVWCHANNEL (p1 the
 * name) removes the UV space of that name; the default UV space (NqPRIMA_PointwiseUVCoords) is never
 * removed, and the current name moves to the first UV space left.
 *
 * Face materials: every face carries an ordered list of NqFACEMATERIAL (a material or, with
 * NqFACEMATF_IMAGE, a texture image, with one UV per face corner). GETFACEMATERIALLIST (p3 the face
 * index) answers the face's list, or NULL for an index outside; the list and its nodes belong to the
 * object (a caller may rename an entry in place with NqStrDup / NqStrFree and then sends
 * NqMM_CHANGED). The edits below reach the object from the layer's PERFORMONSELECTED (p1 PMsg,
 * p2 PMsg2) or PERFORMONSELECTEDA2 (p1 first, p2 second) and notify with the method as change id.
 */
#ifndef NQ_NQOBJ_NQSDSFACE_H
#define NQ_NQOBJ_NQSDSFACE_H

#include "nqobj/nqsubdiv.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* attributes of 1235 */
#define NqSUBDIVA_CurrentUVName 1235518 /* char *: the current UV space (copied); NULL: none */
/* The wrap boundaries (U, V): SET takes an NqFLOAT * to both (copied), GET writes both into the
   NqFLOAT[2] given. */
#define NqSUBDIVA_UVWrapMin 1235521
#define NqSUBDIVA_UVWrapMax 1235522
#define NqSUBDIVA_CurrentFaceMaterialName 1235550 /* char *: the current face material (copied) */
#define NqSUBDIVA_ChannelList 1235551             /* NqLIST * of NqPWNODE (GET only, the object's own) */
#define NqSUBDIVA_SelectedFaceVertices 1235555    /* byte per face corner (corners counted in face order) */
#define NqSUBDIVA_SelectFaceVertices 1235556      /* boolean: UV editors select face corners */
#define NqSUBDIVA_VertexUVsInFaceMode 1235557     /* boolean: UV editors show vertex UVs in face mode */
#ifndef NqSUBDIVA_PointwiseType
#define NqSUBDIVA_PointwiseType 1235528 /* the tags of an added point-wise attribute */
#define NqSUBDIVA_PointwiseChannel 1235529
#define NqSUBDIVA_PointwiseID 1235530
#define NqSUBDIVA_PointwiseName 1235531
#endif

/* methods of 1235 */
#define NqSUBDIVM_ADDUVWCHANNEL 1235028                 /* p1 name, p2 tags: add a UV space */
#define NqSUBDIVM_DELUVWCHANNEL 1235029                 /* p1 name: delete a UV space */
#define NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES 1235080 /* p1 1: image, 0: material; p2 name */
#define NqSUBDIVM_DETACHMATFROMSELFACES 1235081         /* p2 name: removed from the selected faces */
#define NqSUBDIVM_GETFACEMATERIALLIST 1235082           /* p3 face index: NqLIST * or NULL */
#define NqSUBDIVM_MOVEFACEMATERIALBEFORE 1235084        /* p1 target name, p2 moved name */
#define NqSUBDIVM_MOVEFACEMATERIALAFTER 1235085         /* p1 target name, p2 moved name */
#define NqSUBDIVM_SETSELECTEDFACEMATERIALUV 1235088     /* p1 component mask, p2 NqVECTGVAL * */
#define NqSUBDIVM_DETACHMATFROMALLFACES 1235094         /* p2 name: removed from every face */

/* One point-wise attribute of a subdivision surface; n.name is the attribute's name. */
typedef struct nqpwnode {
    NqNODE n;
    NqINT id;       /* the attribute tag */
    NqCLID channel; /* the channel class */
    NqINT type;     /* the value type */
    NqINT is_uv;    /* nonzero for a UV space */
} NqPWNODE;

/* One face material of a face; n.name is the material's or image's name. */
#define NqFACEMATF_IMAGE 1 /* a texture image, not a material */
typedef struct nqfacematerial {
    NqNODE n;
    NqVECTOR *uv; /* one per face corner, or NULL */
    NqINT flags;
} NqFACEMATERIAL;

/* The face-material object (1801, "nqsdsfacematerial"): only a name (NqRA_Name, copied). */
#ifndef NqCLID_SDSFACEMATERIAL
#define NqCLID_SDSFACEMATERIAL 1801u
#endif
int NqRegisterSDSFaceMaterialClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
