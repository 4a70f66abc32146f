/*
 * The host's scene objects as the property gadgets edit them:
 *  - primitive 140 ("nqprim"): a model with a generic attribute store (every typed tag it is
 *    given is kept and answered on GET), a name, a parent and the wire options;
 *  - level 143 ("nqlevel"): a primitive with children (NqLEVM_ADDTAIL and friends; a level
 *    takes a reference on insert and drops it on remove);
 *  - constructor 1810 ("nqconstructor"): a level with the constructor switches, and its kinds
 *    (move 1811, rotate 1797, bend 1782, group 1759, morphing 1498 with its knots);
 *  - lattice 320 ("nqlattice"): a level with U, V, W counts;
 *  - path level 781, fractal tree 342, photon map model 2930: attribute stores of their own
 *    classes.
 *
 * Every SET after creation sends NqMM_CHANGED with the changed tags, so that dependents (the
 * object layer, the properties window) see it. Values are stored by tag, as the attribute
 * table of the object's class (or a superclass) types them: NqFLOAT * and NqVECTOR * records
 * and texts are copied, objects and arrays kept as the pointer given; a tag no table describes
 * is kept as the word it was given. GET writes into the word (or record) given.
 *
 * Records (version 1 of both classes): the primitive writes its matrix (16 floats, row by row)
 * and its kept values (a count, then per value its tag, a kind byte and the value; objects and
 * arrays are not saved); the level then writes the number of its saved children and their
 * records (children marked NqPRIMA_NotSaved are left out). A record of version 0 has none of
 * these fields; a newer version is refused.
 */
#ifndef NQ_NQOBJ_NQLEVEL_H
#define NQ_NQOBJ_NQLEVEL_H

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PRIMITIVE 140u
#define NqCLID_LEVEL 143u
#define NqCLID_LATTICE 320u
#define NqCLID_CONSTRUCTOR 1810u
#define NqCLID_MOVECONSTRUCTOR 1811u
#define NqCLID_ROTCONSTRUCTOR 1797u
#define NqCLID_BENDCONSTRUCTOR 1782u
#define NqCLID_COGROUP 1759u
#define NqCLID_MORPHING 1498u
#define NqCLID_PATHLEVEL 781u
/* A creator object: a level that a creator plug-in builds its objects under (it keeps nothing
   of its own here). */
#define NqCLID_CREATOR 1347u
#define NqCLID_FRACTALTREE 342u
#define NqCLID_PHOTONMAPMODEL 2930u

/* primitive 140 */
#define NqPRIMA_WireObject 140507 /* pointer */
#define NqPRIMA_Flags 140509
#define NqPRIMA_CountU 140520
#define NqPRIMA_PointCount 140527
#ifndef NqPRIMA_PointSize
#define NqPRIMA_PointSize 140528 /* GET: bytes of one point */
#endif
#ifndef NqPRIMA_CountV
#define NqPRIMA_CountV 140521
#endif
#define NqPRIMA_CountW 140522
#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514 /* unsigned char *: one byte per point, nonzero = selected */
#endif
/* Class message (p1 receiver, p2 method): the class sends the receiver the method once per
   point-wise tag binding, p1 the attribute tag and p2 the channel class id. */
#define NqPRIMCM_ENUMPOINTWISETAGBINDINGS 140238
/* The attribute tags of the host's point-wise bindings. */
#define NqPRIMA_PointwiseUVCoords (('V' << 24) | 140639) /* UV channel 446 */
#define NqPRIMA_PointwiseColor (('C' << 24) | 140641)    /* colour channel 431 */
#define NqPRIMA_PointwiseWeight (('W' << 24) | 140642)   /* float channel 432 */
/* Every point's value of one point-wise attribute at once (answered by the objects that keep
   point-wise attributes; a class that answers its GETPOINTWISEVALUE its own way answers this
   one alike or not at all): p1 the attribute tag, p3 an NqPOINTWISEVALUES the object fills
   with its number of points and its values, four doubles a point, which stay valid until the
   object next changes. NULL (p3 untouched) when the object does not have the attribute. */
#define NqPRIMM_GETPOINTWISEVALUES 140310
typedef struct nqpointwisevalues {
    NqINT count;          /* points */
    const double *values; /* four doubles a point, read in place */
} NqPOINTWISEVALUES;
#define NqPRIMA_TotalTranslate 140787 /* NqVECTOR * */
#define NqPRIMA_WireQuality 141242
#define NqPRIMA_HiddenVisibility 1174545762 /* NqFLOAT *: the forced visibility */
/* A primitive's UV texture and displacement maps, kept with its other typed values (saved, copied,
   undone): the image file of the UV texture (char *, copied), the image file whose brightness
   displaces the surface along its normal between the two bounds (scene units). */
#define NqPRIMA_UVTextureMap ((NqINT)(NqTT_SMASK | 140660))
#define NqPRIMA_UVDisplacementMap ((NqINT)(NqTT_SMASK | 140661))
/* How the UV texture is laid on the surface (an int kept with the other typed values):
   NqTEXMAP_UVMAP by the points' or faces' texture coordinates. */
#define NqPRIMA_TextureMapMethod ((NqINT)(NqTT_IMASK | 140664))
#define NqTEXMAP_UVMAP 0
/* NqVECTOR array, one per point: the points' velocities (a triangle set keeps them with its points). */
#define NqPRIMA_PointwiseVelocity 140556

/* The object's space. Every primitive keeps a matrix that maps its object space into its
   parent's space (the identity when it has no parent: absolute space) and its parent (the level
   that holds it; the level sets it). */
#define NqPRIMA_Parent 140501 /* object: the level that holds it, NULL at the top */
#define NqPRIMA_Matrix 140502 /* set: NqMATRIX to copy; get: writes a pointer to the kept matrix */
/* NqVECTOR *: the origin of the object's space in absolute space. GET answers where the origin
   lies; SET moves the object (its matrix's translation) so that its origin lies there. */
#define NqPRIMA_Position 140513
/* The constraints of the object are brought to the time p3 (NqFLOAT *); the host keeps none and
   answers 1 (a level passes the message on to its children). */
#ifndef NqPRIMM_CONSTRAINTS
#define NqPRIMM_CONSTRAINTS 140260
#endif
/* GET: the object layer that holds the object (a primitive layer first), or NULL. */
#define NqPRIMA_ObjectLayer ((NqINT)(('A' << 24) | 140610))
/* An integer the object is known by to a render engine's instance records (kept, not saved). */
#define NqPRIMA_RenderInstanceId ((NqINT)(NqTT_IMASK | 140652))
/* Set to 1, the object (with its children) is left out of the saved scene. */
#define NqPRIMA_NotSaved (NqTT_IMASK | 140640)
#define NqPRIMA_PointSpace 140518 /* in handle enumerations: NqSPACE_... of the points handed out */
/* GET: nonzero when the object's points close in U (a closed curve). */
#define NqPRIMA_ClosedU 140510
/* The point array of an object that keeps points (its address; PointCount the number). */
#ifndef NqPRIMA_Points
#define NqPRIMA_Points 140526
#endif
/* Set to 1, the object (a level with its children) is not hit by the rays of the ray engine. */
#define NqPRIMA_HitInvisible 141241

/* The bits of NqPRIMA_Flags. SETFLAG (p3 the bits) sets bits; FLAGISSET (p3 the bits) answers
   nonzero when every one of them is set (CLEARFLAG, below, clears bits). */
#ifndef NqPRIMM_SETFLAG
#define NqPRIMM_SETFLAG 140004
#endif
#define NqPRIMM_FLAGISSET 140006
#define NqPRIMF_SELECTED 1
#define NqPRIMF_NONSELECTABLE (1 << 11) /* the object cannot be picked in a view */
/* A solid inside a boolean level (NqLEVA_Boolean) that subtracts instead of adding; such cutters
   are usually also hidden in wire frames. */
#define NqPRIMF_INVERTED (1 << 3)
#define NqPRIMF_WFINVISIBLE (1 << 6)
/* Hidden from renderings: a level leaves such a child (with what it holds) out of a render,
   and the object answers NqPRIMM_ISRENDERVISIBLE 0. */
#define NqPRIMF_RTINVISIBLE (1 << 7)
/* A level whose children are picked one by one (NqLEVA_Open); FLAGISSET answers it. */
#ifndef NqPRIMF_OPEN
#define NqPRIMF_OPEN (1 << 2)
#endif

/* Puts p3 (an object) into the receiving level as its last child, as NqLEVM_ADDTAIL does; a
   primitive without children ignores it (NULL). Without p3 a level refreshes: its dependents
   hear NqMM_CHANGED {NqLEVA_SubCount} (answer NULL), as after a change of its children made
   without the level's methods. */
#define NqPRIMM_INSERT 140148
/* Takes p3 (a child) out of the receiving level, as NqLEVM_REMOVE with p1 0 does; a primitive
   without children and a NULL p3 are ignored (NULL). Objects that removed children on their
   own send themselves the message without a child as a note. */
#define NqPRIMM_REMOVE 140149

/* Walks the object and its descendants, depth first in child order, calling the hook of p3's
   NqRA_Hook with each and NqRA_HookData until it answers 0; answers 1, or 0 when a hook
   stopped the walk. A hook may remove or delete the object it is given or its next sibling. */
#ifndef NqPRIMM_ENUM
#define NqPRIMM_ENUM 140083
#endif
typedef int (*NqPRIMENUMHOOK)(NqOBJ *obj, void *data);

/* Progress of a long operation on an object, shown by the progress indicator of the object
   layer that holds the object (NqOLAYA_ProgressIndicator): PROGRESSBEGIN (p1 the text, p3 the
   number of steps) starts it, PROGRESSTO (p3 the step reached) moves it, PROGRESSEND ends it.
   Each answers 1, or 0 when no layer with an indicator holds the object; PROGRESSTO answers
   nonzero when the user asked to cancel. */
#define NqPRIMM_PROGRESSBEGIN 140101
#define NqPRIMM_PROGRESSTO 140102
#define NqPRIMM_PROGRESSEND 140103

/* Moves point p1 of an object that keeps points to the absolute position p3 (NqVECTOR *);
   1, or 0 for an index the object does not have. */
#ifndef NqPRIMM_SETPOINT
#define NqPRIMM_SETPOINT 140086
#endif

#define NqSPACE_ABSOLUTE 0
#define NqSPACE_OBJECT 1
#define NqSPACE_PARENT 2
#define NqSPACE_MATRIX 5 /* a transformation given in absolute space, as a matrix */

/* Space conversions (p3 the vector, changed in place; answer 1). The L forms map a direction
   (the linear part only). */
#define NqPRIMM_POINTTOABSSPACE 140050
#define NqPRIMM_POINTTOOBJSPACE 140051
#define NqPRIMM_POINTTOABSSPACEL 140052
#define NqPRIMM_POINTTOOBJSPACEL 140053
#define NqPRIMM_POINTFROMOBJTOPARENT 140054
#define NqPRIMM_GETTOABSSPACEMATRIX 140009 /* p3 an NqMATRIX to fill: object to absolute space */
#define NqPRIMM_GETTOOBJSPACEMATRIX 140135 /* p3 an NqMATRIX to fill: absolute to object space; 0 when singular */
#define NqPRIMM_PRECONCATMATRIX 140010     /* p3 an NqMATRIX X: the own matrix becomes X . matrix */
#define NqPRIMM_POSTCONCATMATRIX 140011    /* p3 an NqMATRIX X: the own matrix becomes matrix . X (X acts first) */
/* Puts the object's space into its normal form and keeps the absolute geometry: with p3 an
   NqCOORDSYS (absolute space) that system becomes the object's space; without one the space
   takes the parent's axes and its origin moves to the middle of the object's handles (an
   object without handles keeps its origin). The points of the object (its handles, a level's
   children) are carried over with an NqRM_TRANSFORM of kind NqPRTRF_OBJECT in NqSPACE_OBJECT. */
#define NqPRIMM_NORMALIZESPACE 140055
/* p3 NqCOORDSYS * (absolute): the object takes that space as its own, keeping its absolute
   geometry (as NORMALIZESPACE with that space does). */
#define NqPRIMM_SETSPACE 140232
/* p1 nonzero keeps the absolute geometry, p3 a mask of NqPRTRF_TRANSLATE, _SCALE, _ROTATE and
   _SKEW: those parts of the object's own matrix (read in its intuitive form) go back to the
   identity's, the others and the parent's space are kept. With p1 0 the geometry moves with the
   space. 1, or NULL (reported, nothing changed) when the space cannot be inverted. */
#define NqPRIMM_RESETTRANSFORMATIONCOMPONENTS 140273
/* The object's origin (its pivot) moves to the middle of its box (NqPRIMM_BOUNDINGBOX); its axes
   and absolute geometry are kept. 1, or NULL (nothing changed) when the object has no box. */
#define NqPRIMM_SETSPACETOCOG 140274
/* p3 NqBOUNDINGBOX *: the object's box in its own space. A level sets it to the box of its
   children (each carried through its matrix); a plain primitive leaves it as given. */
#define NqPRIMM_COMPUTEBOUNDINGBOX 140139
/* GET writes an NqCOORDSYS: the object's own space in absolute coordinates (origin and the
   images of its three axes). Render tags may carry one as the space text is laid out in. */
#define NqPRIMA_ObjectSpace 140550
/* GET writes an NqCOORDSYS: the space a new object of the class is given by NORMALIZESPACE
   without a space, in the object's own coordinates. The primitive's: the parent's axes, the
   origin at the middle of the handles; a class with points of its own may answer its own. */
#define NqPRIMA_DefaultObjectSpace 140549
#define NqPRIMA_Uncovered1 140551  /* boolean: an area object without its cover */
#define NqPRIMA_BoolInvert 141276  /* boolean: a boolean level's result inverted */
#define NqPRIMA_Color 1124214027   /* NqVECTOR *: the drawing colour (a 'C' mark over 140555), kept */
#define NqPRIMM_ENUMHANDLES 140035 /* p3 tags: NqRA_Hook, NqRA_HookData, NqPRIMA_PointSpace */
/* p3 an NqBOUNDINGBOX to fill with the object's box in its own space; 1 when the class knows it
   (the rectangle: its four corners, the cube its eight, a level the box of its children as
   NqPRIMM_COMPUTEBOUNDINGBOX gives it). */
#define NqPRIMM_BOUNDINGBOX 140058
/* p3 an NqCOORDSYS to fill: the object's box (NqPRIMM_BOUNDINGBOX) in its parent's space, as a
   corner (origin) and the three edges from it (hor, vert, norm, along the object's axes); 1, or
   NULL (p3 untouched) when the object does not know its box. */
#define NqPRIMM_GETORIENTEDBB 140251
typedef int (*NqHANDLEHOOK)(void *data, NqOBJ *obj, NqVECTOR *point, NqINT index, NqINT reserved);

/* Transformations: NqRM_TRANSFORM (18) and NqPRIMM_TRANSFORM carry p3 an NqPRIMTRANSFORM.
   Without NqPRTRF_OBJECT or NqPRTRF_POINTS the object's space moves (the primitive changes its
   matrix and announces NqMM_CHANGED {NqRM_TRANSFORM: 0}); with them the object's own points
   move, which the class that keeps the points does (with NqPrimTransformPoint...) after the
   primitive answered 1, and announces {NqRM_TRANSFORM: 0} itself. Whenever a primitive
   announces {NqRM_TRANSFORM: 0}, NqPRIMM_TRANSFORM (0) is announced with it, the change the
   property gadgets listen for. A level carries a transformation of its points (NqPRTRF_OBJECT
   without NqPRTRF_NOTONCHILDREN) over to its children's matrices (the linear part). */
#define NqPRIMM_TRANSFORM 140081
#define NqPRTRF_OBJECT (1 << 1)        /* the whole geometry */
#define NqPRTRF_POINTS (1 << 2)        /* the selected points only */
#define NqPRTRF_NOTONCHILDREN (1 << 3) /* a level leaves its children */
#define NqPRTRF_NONLINEAR (1 << 5)
#define NqPRTRF_TRANSLATE (1 << 6)
#define NqPRTRF_SCALE (1 << 7)
#define NqPRTRF_ROTATE (1 << 8)
#define NqPRTRF_SKEW (1 << 9)
/* With NqPRTRF_TRANSLATE, in absolute space: only the object's handle (its origin) moves by the
   translation of the record's matrix; its geometry stays where it is. */
#ifndef NqPRTRF_USEOPTIMIZATIONFLAGS
#define NqPRTRF_USEOPTIMIZATIONFLAGS (1 << 12)
#endif

typedef struct nqprimtransform {
    NqMATRIX tr; /* the transformation, in the space `space` names */
    NqINT flags; /* NqPRTRF_... */
    /* When set, maps one point (in the record's space) instead of tr: dest = f(src). */
    void (*transform_point)(NqVECTOR *dest, struct nqprimtransform *record, NqVECTOR *src);
    NqINT space; /* NqSPACE_ABSOLUTE (also NqSPACE_MATRIX, NqSPACE_PARENT): tr acts on absolute points;
                    NqSPACE_OBJECT: on the object's own coordinates */
} NqPRIMTRANSFORM;

/* Applies `record` to one object-space point in place: to absolute space with `toabs`, the
   transformation, back with `toobj`. A NULL matrix is the identity (NULL `toobj` with a given
   `toabs`: its inverse); in NqSPACE_OBJECT the matrices are not used. 1, or 0 for a NULL point
   or record. The Selected form leaves the point as it is (and answers 0) when `selected` is 0. */
int NqPrimTransformPoint(NqVECTOR *point, NqPRIMTRANSFORM *record, const NqMATRIX toabs, const NqMATRIX toobj);
int NqPrimTransformPointSelected(NqVECTOR *point, NqPRIMTRANSFORM *record, const NqMATRIX toabs, const NqMATRIX toobj,
                                 int selected);

/* Change notes an object sends itself after a change of its geometry; the primitive answers
   each with 1 (it keeps no cached bounding box, size or centre). UPDATEWIRE (p3 the changed tag)
   makes the object's wire (NqPRIMA_WireObject) draw it anew. CLEARFLAG (p3 the bits) clears
   bits of NqPRIMA_Flags. */
#ifndef NqPRIMM_CLEARFLAG
#define NqPRIMM_CLEARFLAG 140005
#endif
#ifndef NqPRIMM_UPDATEWIRE
#define NqPRIMM_UPDATEWIRE 140015
#endif
#ifndef NqPRIMM_SIZECHANGED
#define NqPRIMM_SIZECHANGED 140226
#endif
#ifndef NqPRIMM_COGCHANGED
#define NqPRIMM_COGCHANGED 140227
#endif
/* The primitive flag that says its cached bounding box is valid (cleared by CLEARFLAG). */
#define NqPRIMF_BOUNDINGBOXVALID (1 << 28)
/* MATRIXCHANGED: the object's matrix changed (the primitive sends it to the object after a SET
   of its matrix or position, a PRECONCATMATRIX, a transformation of its space and a
   NORMALIZESPACE); 1. CHILDCHANGED (p2 the change's tags, p3 the
   changed child or descendant): the primitive passes it on to its parent (the levels above
   learn of changes below them); 1. */
#ifndef NqPRIMM_MATRIXCHANGED
#define NqPRIMM_MATRIXCHANGED 140012
#endif
#ifndef NqPRIMM_CHILDCHANGED
#define NqPRIMM_CHILDCHANGED 140031
#endif
/* The point editing queries: a plain primitive is never edited and has no points (answers 0). */
#ifndef NqPRIMM_EDITING
#define NqPRIMM_EDITING 140008
#endif
#ifndef NqPRIMM_SELECTCOUNT
#define NqPRIMM_SELECTCOUNT 140095
#endif
#ifndef NqPRIMM_DELETABLESELECTCOUNT
#define NqPRIMM_DELETABLESELECTCOUNT 140191
#endif

/* Rendering: p3 the render tags (the engine among them). The primitive itself draws nothing
   and answers 1; its subclasses emit their surfaces. */
#define NqPRIMM_RENDER 140067
#define NqPRIMM_RENDERSURFACES 140068
/* p3 the render tags: nonzero when the object is to be rendered with them (the host's
   primitives always are). */
#define NqPRIMM_ISRENDERVISIBLE 140250
/* GET: the object's render id (int), which names its level to a render engine. */
#define NqPRIMA_RenderId 140570
/* In render tags: the quality the renderer asks for (int; 0 normal, -2 the plainest). */
#define NqPRIMA_GlobalRenderQuality 141235
/* In render tags: a filter asked for every primitive before it renders into the engine: the
   method NqPRIMA_RenderFilterMth is sent to the filter object (a class object for a class
   method) with p1 the primitive and p2 the render tags; an answer of 0 leaves the primitive,
   and all it holds, out. */
#define NqPRIMA_RenderFilter 141014
#define NqPRIMA_RenderFilterMth 141015
/* A class whose objects a wire class of its own draws names that class in its class attributes
   (the host's classes answer 0: they have none); its objects then answer NqPRIMM_WIREFOROBJECT
   with a new wire of that class, which the caller deletes (the host's answer NULL). */
#define NqPRIMCA_WireForObjClass 140542 /* class attribute: the wire class id (0 until a wire class binds) */
#define NqPRIMCA_WireForObjMth 140543   /* class attribute: the wire class's method that makes a wire */
#define NqPRIMM_WIREFOROBJECT 140094

/* Animated tags (the animated-tag base 70 of every primitive): an object announces a change of
   an animatable attribute with PREPANIMTAG before it stores the value ({NqTTA_AniTag: tag,
   NqTTA_AniTagType: kind}) and CHANGEANIMATEDTAGVALUE (p3 the tag) after. This host keeps no
   animation tracks: both are accepted and answer 1. */
#define NqTTM_PREPANIMTAG 70032
#define NqTTM_CHANGEANIMATEDTAGVALUE 70006
#define NqTTA_AniTag 70502
#define NqTTA_AniTagType 70503

/* Deferred rebuilds: an object asks with NqTTM_RECONSTRUCT (p3 1) and is queued once however
   often it asks; when the application is idle the host sends each queued object NqTTM_EXECUTE
   (p1 to p3 NULL), in the order they asked. An object deleted while it waits is dropped. The
   idle delivery runs rounds until no object asks again, at most a bounded number of them:
   objects that keep asking are then reported and wait for the next ask from outside. */
#define NqTTM_RECONSTRUCT 70071
#define NqTTM_EXECUTE 70076
/* The lighter rebuild note, which this host sends no object: the primitive accepts it (1).
   Objects that pass it on then send themselves NqPRIMM_INSERT with no child (ignored). */
#ifndef NqTTM_RECONSTRUCTOPTIMIZED
#define NqTTM_RECONSTRUCTOPTIMIZED 70075
#endif

/* Evaluation (p1 the space of the result: NqSPACE_ABSOLUTE, NqSPACE_OBJECT or NqSPACE_PARENT;
   p2 the parameter, an NqVECTOR * of unit coordinates (u, v, w); p3 the NqVECTOR * result): 1,
   or NULL for a class that cannot be evaluated. EVALUATE keeps the parameters to [0, 1] (a
   closed direction wraps around); EVALUATEEXT extrapolates beyond them. The cube is evaluated
   over its corners (P0 + u (P1 - P0) + v (P2 - P0) + w (P3 - P0)), a NURBS curve along its
   whole knot range with u, a NURBS mesh with u and v, a sphere by longitude u and latitude v. */
#ifndef NqPRIMM_EVALUATE
#define NqPRIMM_EVALUATE 140016
#endif
#ifndef NqPRIMM_EVALUATEEXT
#define NqPRIMM_EVALUATEEXT 140059
#endif
/* Points given and read in absolute space. ADDPOINT (p3 the point; for oriented particles an
   axis {position, direction}) appends one; GETPOINT (p1 the NqVECTOR * to fill, p3 the index)
   reads one (of oriented particles the position); 1, or NULL for a class without points or an
   index out of range. */
#ifndef NqPRIMM_ADDPOINT
#define NqPRIMM_ADDPOINT 140027
#endif
#ifndef NqPRIMM_GETPOINT
#define NqPRIMM_GETPOINT 140092
#endif
/* The animator's note of the time being evaluated (p3 an NqFLOAT *); the host's classes answer 1. */
#ifndef NqPRIMM_SIMULATION
#define NqPRIMM_SIMULATION 140026
#endif
/* The parts of the object's matrix, NqVECTOR * each. */
#ifndef NqPRIMA_MatrixTranslate
#define NqPRIMA_MatrixTranslate 140503
#endif
#ifndef NqPRIMA_MatrixScale
#define NqPRIMA_MatrixScale 140504
#endif
#ifndef NqPRIMA_MatrixRotate
#define NqPRIMA_MatrixRotate 140505
#endif
#ifndef NqPRIMA_MatrixSkew
#define NqPRIMA_MatrixSkew 140506
#endif

/* level 143 */
#define NqLEVA_Sub 143500     /* GET: first child */
#define NqLEVA_Boolean 143501 /* 0 union, 1 intersection, 2 boundary surface solid, 3 material mapping average */
#define NqLEVA_OrdNum 143502
#define NqLEVA_Simulation 143504
#define NqLEVA_SubCount 143508 /* GET: number of children */
#define NqLEVA_NoAndWire 143510
#define NqLEVA_AutoCurrent 143511
#define NqLEVA_Open 143512

#define NqBOOL_OR 0
#define NqBOOL_AND 1
#define NqBOOL_BRT 2
#define NqBOOL_MAP 3

/* Adding a child keeps its matrix: it keeps its place relative to its new parent (callers that
   want its absolute place kept pre-concatenate the level's absolute-to-object matrix first).
   The level announces a child added or removed at once (NqMM_CHANGED {NqLEVA_SubCount}); a
   change of any object reaches every ancestor at once as NqPRIMM_CHILDCHANGED (below). */
#define NqLEVM_ADDTAIL 143000        /* p3 child */
#define NqLEVM_ADDHEAD 143001        /* p3 child */
#define NqLEVM_REMOVE 143002         /* p1 0 unlink and unreference, 1 delete; p3 child */
#define NqLEVM_GETSUBBYORDNUM 143004 /* p3 ordinal: the child or NULL */
/* p3 a name: the first object of that name (NqRA_Name) below the level, its children before
   their children's (depth first, in child order), or NULL. */
#ifndef NqPRIMM_FINDBYNAME
#define NqPRIMM_FINDBYNAME 140247
#endif
/* p2 the predecessor (a child of the level, or NULL for the head), p3 the child: the child is
   put right after the predecessor; NULL when the predecessor is no child of the level. */
#define NqLEVM_INSERT 143006
/* A copy of the level without its children (NqRM_COPY copies the children too); the copy, or
   NULL. A copy lies in no level. */
#define NqPRIMM_COPYWITHOUTCHILDREN 140080

/* The volume and surface area of the level's children as one body, combined by their boolean
   modes and sampled with rays: p1 the resolution, p3 an NqFLOAT * to fill; 1, or 0 (and 0 in
   *p3) when it could not be measured. */
#ifndef NqPRIMM_COMPUTEVOLUME
#define NqPRIMM_COMPUTEVOLUME 140254
#endif
#ifndef NqPRIMM_COMPUTEAREA
#define NqPRIMM_COMPUTEAREA 140255
#endif

/* constructor 1810 and kinds */
#define NqCONSTRUCTORA_Enabled 1810500
#define NqCONSTRUCTORA_Target 1810505
#define NqCONSTRUCTORA_Animator 1810507
#define NqMOVECONSTRUCTORA_Delta 1811502 /* NqVECTOR * */
#define NqROTCONSTRUCTORA_Angle 1797502  /* NqFLOAT * */
#define NqCOBENDA_AxisOrigin 1782500     /* NqVECTOR * */
#define NqCOBENDA_AxisEnd 1782501        /* NqVECTOR * */
#define NqCOBENDA_ArcOrigin 1782502      /* NqVECTOR * */
#define NqCOBENDA_ArcEnd 1782503         /* NqVECTOR * */
#define NqCOBENDA_Angle 1782504          /* NqFLOAT * */
#define NqCOGROUPA_Weight 1759504        /* NqFLOAT * */

/* A constructor acts on its targets, the objects bound to it (kept by pointer, not referenced:
   a target that is deleted has to be unbound first).
   BIND (p3 the object): the object becomes a target; 1, or NULL when it already was one (or is
   NULL or the constructor itself). UNBIND (p3): it is a target no more; 1, or NULL when it was
   none. BINDSIBLINGS / UNBINDSIBLINGS: the same for every other child of the constructor's
   level; the number of objects bound or unbound (NULL for none). Each change is announced as
   NqMM_CHANGED {NqCONSTRUCTORM_BINDOBJ}. */
#ifndef NqCONSTRUCTORM_BIND
#define NqCONSTRUCTORM_BIND 1810012
#endif
#ifndef NqCONSTRUCTORM_BINDSIBLINGS
#define NqCONSTRUCTORM_BINDSIBLINGS 1810013
#endif
#ifndef NqCONSTRUCTORM_UNBINDSIBLINGS
#define NqCONSTRUCTORM_UNBINDSIBLINGS 1810014
#endif
#ifndef NqCONSTRUCTORM_BINDOBJ
#define NqCONSTRUCTORM_BINDOBJ 1810017
#endif
#ifndef NqCONSTRUCTORM_UNBIND
#define NqCONSTRUCTORM_UNBIND 1810021
#endif

/* The constructor's side of the animation (nqobj/nqttag.h). Binding (BIND, BINDOBJ, the
   siblings' forms) sends the constructor NEWCHOR (p3 the target), unbinding DELCHOR (p3 the
   target), the override points of its kinds; the host's constructor drives nothing on NEWCHOR
   (NULL) and on DELCHOR removes the target's choreographies whose input it is. A deleted target
   is unbound; a deleted constructor's choreographies go.
   VALIDTARGET (p1 the attribute, p3 the target): nonzero for a primitive that is neither the
   constructor nor one of its ancestors.
   PREPARE (p1 the attribute, p2 -1, tags ChorMth, ChorObj, SiblingsOnly, Recursive, Force):
   ChorMth (p3 a target) to ChorObj for each target (the bound ones, or with SiblingsOnly the
   other children of the constructor's level, with Recursive with their descendants); without
   Force, NEWCHOR is not sent for a target that ChorObj drives already; the number of nonzero
   answers.
   TRANSFORMATTR (p1 the target, p2 the NqACPOINTCONTEXT, p3 the values): the host's constructor
   answers nonzero while it is enabled (NqCONSTRUCTORA_Enabled not set to 0), its kinds then act;
   BEGIN and END (p1 the target, p2 the NqFLOAT * weight, p3 the NqANIMATEDTAG) bracket it. */
#define NqCONSTRUCTORM_TRANSFORMATTR 1810000
#define NqCONSTRUCTORM_PREPARE 1810005
#define NqCONSTRUCTORM_NEWCHOR 1810009
#define NqCONSTRUCTORM_DELCHOR 1810010
#define NqCONSTRUCTORM_BEGIN 1810015
#define NqCONSTRUCTORM_END 1810016
#define NqCONSTRUCTORM_VALIDTARGET 1810020
#define NqCONSTRUCTORA_ChorMth 1810501
#define NqCONSTRUCTORA_ChorObj 1810502
#define NqCONSTRUCTORA_Recursive 1810503
#define NqCONSTRUCTORA_SiblingsOnly 1810504
#define NqCONSTRUCTORA_Force 1810506

/* A group constructor (point translator) refers to points of its targets, by index.
   INVERTREFERENCES: on every target, the referred points become the unreferred ones of its
   NqPRIMA_PointCount and the other way round; 1. XOR (p3 another group constructor): the points
   of a target that both refer to are no longer referred to by the receiver; 1, or NULL when p3
   is no group constructor. SELECTTARGETPOINTS (p3 1 select, 0 deselect): acts on every target;
   1. */
#ifndef NqCOGROUPM_INVERTREFERENCES
#define NqCOGROUPM_INVERTREFERENCES 1759001
#endif
#ifndef NqCOGROUPM_XOR
#define NqCOGROUPM_XOR 1759002
#endif
#ifndef NqCOGROUPM_SELECTTARGETPOINTS
#define NqCOGROUPM_SELECTTARGETPOINTS 1759004
#endif

/* morphing 1498 (a constructor) */
#define NqMORPHINGA_Extrapolation 1498500
#define NqMORPHINGA_Interpolation 1498501
#define NqMORPHINGA_KnotCount 1498502
#define NqMORPHINGA_Knots 1498503    /* NqFLOAT *: SET copies KnotCount values, GET gives the array */
#define NqMORPHINGA_AbsKnots 1498504 /* the same knots, absolute times */
#define NqMORPHINGA_Relative 1498506
/* SET only, before Knots or AbsKnots in the same list: the number of values the array holds;
   each object takes as many as fit its own knots (without it, KnotCount values are read). */
#define NqMORPHINGA_KnotsGiven 1498590
#define NqMORPHINGM_SETKNOT 1498002 /* p1 knot index, p2 value record (first field: NqFLOAT time) */

/* path level 781 */
#define NqPALA_Type 781500
#define NqPALA_ConstantSpeed 781501

/* fractal tree 342 */
#define NqFRATREA_Age 342500  /* NqFLOAT * */
#define NqFRATREA_Time 342501 /* NqFLOAT * */
#define NqFRATREA_BranchCount 342502
#define NqFRATREA_BranchAngle 342503 /* NqFLOAT * */

/* lattice 320 */
#define NqLATTA_CountU 320501
#define NqLATTA_CountV 320502
#define NqLATTA_CountW 320503

/* Registrations the gadget library and the plug-ins call on (nonzero when the class exists
   after the call); the others are registered by the host (its list of object classes). */
int NqRegisterPrimitiveClass(NqAPP *app);
int NqRegisterConstructorClass(NqAPP *app);
int NqRegisterFractalTreeClass(NqAPP *app);
int NqRegisterPhotonMapModelClass(NqAPP *app);

/* Level 143: HIDECHILDREN (p3 1 hides, 0 shows) keeps whether the level's children are left out
   of the object lists that show a scene's hierarchy; the level keeps the switch as the typed tag
   NqLEVA_ChildrenHidden and answers 1. */
#define NqLEVM_HIDECHILDREN 143011
#define NqLEVA_ChildrenHidden ((NqINT)(NqTT_IMASK | 143011))

/* Instance 132, GET only: the object an instance finally shows, following sources that are
   instances themselves (NULL without a source). */
#define NqINSTANCEA_OrigSourceObject 132501

NQ_EXTERN_C_END

#endif
