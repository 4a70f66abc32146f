/*
 * The host's subdivision surface (1235, "nqsubdiv", a primitive): a mesh of polygonal faces over
 * a point array, with one texture coordinate per point.
 *
 * Creation and SET copy what they are given: NqSUBDIVA_PointCount points from NqSUBDIVA_Points
 * (and as many UV triples from NqSUBDIVA_PointwiseUVCoords), NqSUBDIVA_FaceCount faces from
 * NqSUBDIVA_Faces with their vertex-index runs (and their edge sharpness and rounding, one value
 * per vertex, when given); the counts in the same list are taken first, whatever their place. The
 * caller keeps its arrays and may free them at once. A face that names a point outside the point
 * array is refused (the whole SET is then reported and keeps the old mesh). GET answers the
 * object's own arrays, valid until the next change.
 */
#ifndef NQ_NQOBJ_NQSUBDIV_H
#define NQ_NQOBJ_NQSUBDIV_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#ifndef NqCLID_SUBDIVISION
#define NqCLID_SUBDIVISION 1235u
#endif

/* attributes */
#define NqSUBDIVA_PointCount 1235500
#define NqSUBDIVA_Points 1235501 /* NqVECTOR *: PointCount points (object space) */
#define NqSUBDIVA_FaceCount 1235502
#define NqSUBDIVA_Faces 1235503 /* NqSUBDIVFACE *: FaceCount faces */
#define NqSUBDIVA_Type 1235504  /* NqSUBDIVTYPE_... */
/* What a selection names: NqSUBDIVRES_POINT, _EDGE or _FACE. */
#define NqSUBDIVA_SelectResolution 1235505
/* The selections, one byte per face, edge or point (nonzero = selected), or NULL when nothing
   of that kind was ever selected. GET hands out the object's own arrays: a caller may change
   entries in place (and then sends NqMM_CHANGED); SET copies (NULL clears). */
#define NqSUBDIVA_SelectedFaces 1235506
#define NqSUBDIVA_SelectedEdges 1235507
#define NqSUBDIVA_SelectedVertices 1235508
/* The number of edge slots: one per face corner, numbered by counting the corners of the faces
   in face order (edge k of face f is the side from its corner k to corner k + 1). GET only. */
#define NqSUBDIVA_EdgeCount 1235509
#define NqSUBDIVA_UVCoords 1235510          /* the per-point UVs: the same array as PointwiseUVCoords */
#define NqSUBDIVA_Quality 1235511           /* rendering quality, 1 to 3 */
#define NqSUBDIVA_HiddenFaces 1235515       /* byte per face; NULL when no face is hidden */
#define NqSUBDIVA_WrapU 1235519             /* boolean */
#define NqSUBDIVA_WrapV 1235520             /* boolean */
#define NqSUBDIVA_SmoothVertices 1235527    /* byte per point (smoothed vertex normal), or NULL */
#define NqSUBDIVA_PointwiseUVCoords 1235553 /* NqVECTOR *: one (u, v, w) per point, or NULL */
#define NqSUBDIVA_PhongShade 1235581        /* boolean */
#define NqSUBDIVA_NextFaceId 1235585        /* the id ALLOCFACEID hands out next (SET, GET) */
#define NqSUBDIVA_MaterialRendering 1235590 /* NqSDSMATREN_... */
#define NqSUBDIVA_ForceTessellation 1235591 /* boolean: tessellated even where it need not be */

#define NqSUBDIVRES_POINT 0
#define NqSUBDIVRES_EDGE 1
#define NqSUBDIVRES_FACE 2

/* Edit methods. The primitive layer sends them to each selected object with two parameters
   (NqOLAYM_PERFORMONSELECTEDA2 (method, first, second) reaches the object as p1 = first and
   p2 = second); the second is 0 unless stated. Each edit notifies the object's dependents with
   NqMM_CHANGED whose change id is the method, and the edit methods the host does not compute
   (the topology operations) are kept in the object's method log and notify all the same. */
#define NqSUBDIVM_ADDFACE 1235000
#define NqSUBDIVM_MERGEVERTICES 1235001
/* Several groups of points merged at once, as MERGEVERTICES merges one group each: p1 the point
   count, p3 an NqINT array of as many entries giving for each point the point it merges into
   (itself to stay; never a later point, and never one that merges on in its turn). Each group
   goes to its middle at its first point; the faces follow as with MERGEVERTICES. NULL with a
   report for a count or an entry outside these rules. */
#define NqSUBDIVM_MERGEVERTEXGROUPS 1235190
#define NqSUBDIVM_SUBDIVIDE 1235002
#define NqSUBDIVM_SPLITEDGE 1235006
#define NqSUBDIVM_DIVIDEFACE 1235007
#define NqSUBDIVM_MERGEFACES 1235008
#define NqSUBDIVM_SEPARATEFACES 1235011
#define NqSUBDIVM_MELT 1235016
#define NqSUBDIVM_MERGEOBJECTS 1235018 /* concatenation: every face of the joined objects */
#define NqSUBDIVM_HIDESELECTEDFACES 1235019
#define NqSUBDIVM_SHOWALLFACES 1235020
#define NqSUBDIVM_CONNECTEDGES 1235021
#define NqSUBDIVM_DUPLICATEANDCONNECT 1235023
#define NqSUBDIVM_FLIPSELECTEDFACES 1235027 /* second parameter 1: whole regions */
#define NqSUBDIVM_MERGEEDGES 1235030
#define NqSUBDIVM_DESTROYFACE 1235031          /* second parameter 1: keep the vertices */
#define NqSUBDIVM_MERGEOBJECTSSELECTED 1235032 /* concatenation: the selected faces only */
#define NqSUBDIVM_MAKETUNNEL 1235038
#define NqSUBDIVM_SUBDIVIDELOCALLY 1235039
#define NqSUBDIVM_SELECTINVALIDFACES 1235045
#define NqSUBDIVM_SMOOTHENVERTEXNORMALS 1235046
#define NqSUBDIVM_FLATTENVERTEXNORMALS 1235047
#define NqSUBDIVM_TRIANGLESTOQUADS 1235055
#define NqSUBDIVM_INVERT 1235056                     /* second parameter: iterations */
#define NqSUBDIVM_SETSELECTEDEDGESHARPNESS 1235058   /* second parameter: NqSDSEDGESHARPNESS_ */
#define NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS 1235060 /* second parameter: NqSDSVERTEXSHARPNESS_ */
#define NqSUBDIVM_JOINFACES 1235066
#define NqSUBDIVM_FILLHOLES 1235106
#define NqSUBDIVM_UNWRAPUV 1235107
#define NqSUBDIVM_DEFAULTUV 1235108
#define NqSUBDIVM_DELETEORPHANVERTICES 1235109
#define NqSUBDIVM_UNWRAPGEOMETRY 1235118
#define NqSUBDIVM_DUPLICATEANDMIRROR 1235121
#define NqSUBDIVM_WELD 1235128
#define NqSUBDIVM_FLATTEN 1235130
#define NqSUBDIVM_AUTOCREASES 1235131
#define NqSUBDIVM_SYMMETRY 1235133

/* Editing: NqPRIMM_SETEDIT (p3 nonzero: on) switches the edit mode NqPRIMM_EDITING answers. */
#ifndef NqPRIMM_SETEDIT
#define NqPRIMM_SETEDIT 140007
#endif

/* Sent to one object. */
#define NqSUBDIVM_FACESTOTRIANGLES 1235035     /* p3 1: all faces, 0: the selected ones */
#define NqSUBDIVM_SELECTEDFACESTOQUADS 1235036 /* p3 1: all faces, 0: the selected ones */
#define NqSUBDIVM_GETMAXEDGESPERFACE 1235005   /* answers the largest corner count of the faces */
/* p1 an edge (vertex) number, p3 an NqINT * that receives its NqSDS...SHARPNESS_ value;
   answers nonzero, NULL for a number outside. */
#define NqSUBDIVM_GETEDGESHARPNESS 1235059
#define NqSUBDIVM_GETVERTEXSHARPNESS 1235061
/* p1 an edge number, p3 an NqFLOAT * (a double) that receives its rounding; NULL for a number outside. */
#define NqSUBDIVM_GETEDGEROUNDING 1235065
/* NqPRIMM_SETSELECTEDPOINTS (p1 a component mask, 0: all three; p2 an NqVECTGVAL *) sets or moves
   the chosen components of the selected points (a selected face or edge selects its points). */
#define NqSUBDIVM_ALLOCFACEID 1235112 /* answers a new face id (NextFaceId, which then grows) */
/* The point-wise attributes of the surface (one value per point, host/nqobj/nqpointwise.h):
   SETPOINTWISEVALUE p1 point, p2 attribute id, p3 address of the doubles; GETPOINTWISEVALUE p1
   point, p2 attribute id, p3 a buffer of four doubles (nonzero when the point has the attribute);
   ADDPOINTWISEATTRIBUTE p3 tags PointwiseID, Channel, Type, Name; REMOVEPOINTWISEATTRIBUTE p1
   attribute id (nonzero when it was there). */
#define NqSUBDIVM_SETPOINTWISEVALUE 1235048
#define NqSUBDIVM_GETPOINTWISEVALUE 1235049
#define NqSUBDIVM_ADDPOINTWISEATTRIBUTE 1235050
#define NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE 1235051
#define NqSUBDIVA_PointwiseType 1235528    /* value type of an added point-wise attribute */
#define NqSUBDIVA_PointwiseChannel 1235529 /* its channel class id */
#define NqSUBDIVA_PointwiseID 1235530      /* its attribute id */
#define NqSUBDIVA_PointwiseName 1235531    /* char *: its name */
/* The point-wise attributes packed in an array of PointwiseDataSize ints, for undo copies. */
#define NqSUBDIVA_PointwiseData 1235690
#define NqSUBDIVA_PointwiseDataSize 1235691
/* The rounding of the selected edges (p2 of PERFORMONSELECTEDA2, or p1 sent alone: the address of
   a double, 0 to 0.025); only a free edge keeps it. */
#define NqSUBDIVM_SETSELECTEDEDGEROUNDING 1235064
#define NqSUBDIVA_InterpolateBoundary 1235546 /* boolean */
/* Boolean: the surface makes no UV coordinates of its own (the headless host never does; kept). */
#define NqSUBDIVA_NoAutoUVInit 1235547
#define NqSUBDIVA_MaxDisplacement 1235582   /* double: maximum displacement, 0 for none */
#define NqSUBDIVA_MinimizedOutlines 1235588 /* boolean */

/* The sharpness of a vertex, and of an edge (which also may be free: rounded by its rounding). */
#define NqSDSVERTEXSHARPNESS_ROUNDED 0
#define NqSDSVERTEXSHARPNESS_SEMISHARP 1
#define NqSDSVERTEXSHARPNESS_SHARP 2
#define NqSDSEDGESHARPNESS_ROUNDED 0
#define NqSDSEDGESHARPNESS_SEMISHARP 1
#define NqSDSEDGESHARPNESS_SHARP 2
#define NqSDSEDGESHARPNESS_FREE 3

#define NqSUBDIVTYPE_SMOOTH 0
#define NqSUBDIVTYPE_SMOOTHBILINEAR 1
#define NqSUBDIVTYPE_SMOOTHTRIANGLE 2
#define NqSUBDIVTYPE_POLYGONAL 3

#define NqSDSMATREN_SINGLE 0 /* one material for the whole surface */
#define NqSDSMATREN_FULL 1   /* the materials of its faces */

/* One face: vcount vertices, their indices into the point array in order around the face. The
   sharpness and rounding of the edge that starts at each vertex may be NULL; face_id is the
   caller's and is kept as given. materials is the face's NqLIST of NqFACEMATERIAL
   (nqobj/nqsdsface.h): GET hands out the surface's own lists, SET copies the entries of the list
   a record names (NULL: none) with one UV per corner. */
typedef struct nqsubdivface {
    NqINT vcount;
    NqINT *vertexindices;
    NqFLOAT *sharpness;
    NqFLOAT *rounding;
    void *materials;
    NqINT face_id;
} NqSUBDIVFACE;

int NqRegisterSubdivisionClass(NqAPP *app);

/* The vertex normals of the control mesh: p3 an NqVECTOR array of PointCount entries to fill,
   each the normalised sum of the normals of the faces around the point, weighted by their
   areas (object space); a point of no face gets (0, 0, 0). 1, or NULL for a mesh without points. */
#ifndef NqSUBDIVM_CALCULATEVERTEXNORMALS
#define NqSUBDIVM_CALCULATEVERTEXNORMALS 1235040
#endif
/* The smooth surface as triangles: p1 an NqSDSTESSELLATION to fill (the arrays are the
   object's own, valid until its next change or the next SMOOTHTOTRISETS), p3 an NqINT * the
   object may fill; NULL when the surface cannot be tessellated. The stand-in hands out its
   points with each face fanned from its first corner, the point normals at every corner. */
#ifndef NqSUBDIVM_SMOOTHTOTRISETS
#define NqSUBDIVM_SMOOTHTOTRISETS 1235034
typedef struct nqsdstessellation {
    NqINT pcount;
    NqVECTOR *points;  /* pcount points, object space */
    NqFLOAT *uvpoints; /* pcount (u, v) pairs, or NULL */
    NqINT facecount;
    struct nqtrisetface *faces; /* facecount triangles */
    NqVECTOR *vertexnormals;    /* pcount normals, or NULL */
} NqSDSTESSELLATION;
#endif

/* A UV set (2281, "nqsdsuvset"): a subdivision surface whose points are texture coordinates
   (u, v, 0) of the faces of its parent surface; its attributes are those of 1235. */
#define NqCLID_SDSUVSET 2281u
#define NqSDSUVSETA_WrapU 2281500             /* boolean: u wraps to its nearest modulo 0 ... 1 */
#define NqSDSUVSETA_WrapV 2281501             /* boolean: v likewise */
#define NqSDSUVSETA_ParentFaceIndices 2281502 /* NqINT *: per face, the parent's face it stands for */
#define NqSDSUVSETA_Parent 2281505            /* the parent surface (not referenced): SET, GET */
#define NqSDSUVSETM_GETPARENT 2281000         /* answers the parent surface, or NULL */
#define NqSDSUVSETM_UPDATEFACES 2281001
int NqRegisterSDSUVSetClass(NqAPP *app);

/* A face material of a subdivision surface (1801). */
#define NqCLID_SDSFACEMATERIAL 1801u

/* The render patches of the surface at its NqSUBDIVA_Quality q: every face cut into 4^q patches
   (a quad into a 2^q x 2^q grid of bilinear patches, a triangle into 4^q triangles, a face of
   more corners into a fan of triangles around its centre, each cut alike), in absolute space.
   p1 an NqSUBDIVPATCHHOOK called once per patch with its class id, p3 and the patch's control
   points as one tag (class id x 1000 + 500, a pointer to NqVECTORs: three for a triangle, 2 x 2
   for a bilinear patch, 4 x 4 for a bicubic one); p2 unused. Answers the number of patches
   delivered; a hook that answers NULL only skips its patch. */
#define NqSUBDIVM_RENDERPATCHES 1235200
struct nqenumdata; /* the caller's record, handed back unchanged */
typedef NqOBJ *(*NqSUBDIVPATCHHOOK)(int clid, struct nqenumdata *data, NqTAG *tags);
#ifndef NqCLID_STRIANGLE
#define NqCLID_STRIANGLE 719u
#endif
#define NqCLID_SBILINEAR 1508u
#define NqCLID_SCUBICBSPLINE 440u
#ifndef NqSTRIA_Points
#define NqSTRIA_Points 719500 /* NqVECTOR *: p0, p1, p2 */
#endif
#define NqSBILA_Points 1508500 /* NqVECTOR *: 2 x 2 points */
#define NqSCUBBA_Points 440500 /* NqVECTOR *: 4 x 4 points */

NQ_EXTERN_C_END

#endif
