/*
 * The host's import/export class (109, "nqimpexp"): the base of the scene-file formats that
 * plug-ins add. The filer (nqcode/nqfiler.h) makes one object per save or load of a format the
 * plug-in registered with it (NqFIRCM_REGISTERSAVER / NqFIRCM_REGISTERLOADER), then drives it:
 *
 *   saving:  the scene's waiting rebuilds run first; BEGINWRITE; WRITEMATERIALS (p3 the object)
 *            per top object of the scene's material layer; BEGINLAYER (p3 the primitive layer,
 *            when the filer has one); then the scene level itself (a level
 *            without a parent, NqIEIsSceneRoot) as the first WRITEOBJECTS, and depth first from
 *            it: for a level WRITEOBJECTSBEGINLEVEL, its saved children the same way,
 *            WRITEOBJECTSENDLEVEL; ENDLAYER; ENDWRITE; deletion. A format answers 0 from any of them for a
 *            failure; ENDWRITE finishes the file and answers whether it was written. A format that
 *            cannot write an object it is given reports which and answers 0: the save fails. The
 *            prim layer has a progress indicator (NqOLAYA_ProgressIndicator) while the format saves.
 *   loading: the file is offered to the loaders whose extension ends its name, then to the others,
 *            each in registration order: the first whose creation in read mode answers an object
 *            reads it (a format that does not know the file refuses the creation, quietly); a file
 *            no loader takes is read as a scene file. BEGINREAD (tag NqIEA_ProgressIndicator, the
 *            prim layer's), READOBJECTS (p3 1 when the load replaces the scene, else 0), ENDREAD;
 *            deletion. A format may read its file in either of the last two.
 *
 * The base opens the file itself (class 5, NqIEA_FileName in the mode "rb" or "wb", "rt" or "wt"
 * when it is created with NqIEA_Binary 0) unless it
 * is created with NqIEA_OpenClose 0, and answers 1 to the write and read methods it has no work
 * for; WRITEOBJECTS, for which it has no format, answers 0. Its options model (1691,
 * "nqfileformatmodel") and options gadget (1734, "nqfileformatgadget") are the bases of a
 * format's options in the load requester (16, "nqfileload"), which keeps per format the classes
 * a plug-in registered with NqFLOADCM_REGISTEROPTIONS, and in the save requester (17,
 * "nqfilesave"), which keeps those registered with NqCSAVEM_REGISTERGADGET. nqhost registers the
 * requesters and the options bases (nqcode/nqcodestandin.h); a host without them has no options.
 */
#ifndef NQ_NQCODE_NQIMPEXP_H
#define NQ_NQCODE_NQIMPEXP_H

#include "core/nqmatrix.h"
#include "nqobj/nqlevel.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IMPORTEXPORT 109u
#define NqCLID_FILEFORMATMODEL 1691u
#define NqCLID_FILEFORMATGADGET 1734u
/* char *: the text an options gadget names its format by (copied). */
#define NqFIFOGAA_Text 1734504
#define NqCLID_FILELOAD 16u

/* Attributes of 109 (creation, SET, GET) */
#define NqIEA_FileName 109500          /* char *: the file (copied, at most 255 characters) */
#define NqIEA_PrimLayer 109501         /* the primitive layer the scene is shown by (not referenced) */
#define NqIEA_MaterialLayer 109502     /* the material layer (not referenced) */
#define NqIEA_Mode 109503              /* int: 0 write, 1 read */
#define NqIEA_File 109504              /* GET: the file object the base opened, NULL for none */
#define NqIEA_Model 109505             /* the layer list (not referenced) */
#define NqIEA_Binary 109506            /* int: the base opens its file in binary mode (default 1) */
#define NqIEA_ProgressIndicator 109507 /* not referenced */
#define NqIEA_OpenClose 109508         /* int, creation only: 0, the subclass opens its own files (default 1) */
#define NqIEA_CurrentLayer 109509      /* the current layer (not referenced) */

/* Methods of 109; p3 as noted, each answers 1 on success, 0 on failure. */
#define NqIEM_WRITEOBJECTS 109000 /* p3 the object; from the filer p1 its NqIEOBJECTMESH */
#define NqIEM_READOBJECTS 109001
#define NqIEM_WRITEOBJECTSBEGINLEVEL 109002 /* p3 the level, before its children */
#define NqIEM_WRITEOBJECTSENDLEVEL 109003   /* p3 the level, after its children */
#define NqIEM_WRITEMACROS 109004
#define NqIEM_READMACROS 109005
#define NqIEM_BEGINREAD 109006
#define NqIEM_ENDREAD 109007
#define NqIEM_BEGINWRITE 109008
#define NqIEM_ENDWRITE 109009
#define NqIEM_READOPTIONS 109010
#define NqIEM_WRITEMATERIALS 109012
/* The primitive layer's bracket of a save (p3 the layer), around the scene's objects: after
   BEGINWRITE and the materials, before ENDWRITE; sent only when the filer has a primitive layer. */
#define NqIEM_BEGINLAYER 109013
#define NqIEM_ENDLAYER 109014
/* Class method: the format's file extension with its dot (".js"), NULL for none. */
#define NqIECM_GETFILEEXTENSION 109025

/* Class method of 16: p1 the import/export class id, p2 its options model's class id, p3 its
   options gadget's class id (the format's class may come later); 1, 0 when the model or gadget
   class is missing or the table is full. */
#define NqFLOADCM_REGISTEROPTIONS 16007
/* Class method of 16: p1 an import/export class id; the options model's class id registered for
   it (p2 NULL) or its gadget's (p2 nonzero), 0 for none. */
#define NqFLOADCM_FINDOPTIONS 16008
#define NqFLOAD_MAXOPTIONS 64

/* The save requester (17, "nqfilesave"): the same table for the formats' save options. Class
   method 17007: p1 the import/export class id, p2 its options model's class id, p3 its options
   gadget's class id; answers as NqFLOADCM_REGISTEROPTIONS. 17008 answers as NqFLOADCM_FINDOPTIONS. */
#define NqCLID_FILESAVE 17u
#define NqCSAVEM_REGISTERGADGET 17007
#define NqCSAVEM_FINDGADGET 17008

/* The shape the filer's save walk hands a format with each NqIEM_WRITEOBJECTS (p1), valid during
   the call: the triangles the render engine receives from the object, from what its rebuild made
   in it and from its descendants that are not saved as objects of their own (NqPRIMA_NotSaved),
   but not from the children the walk writes after it; the scene level comes with none. An
   object hidden from rendering (NqPRIMA_RtInvisible, on it or above it) gives none. Corners are in the object's space;
   `toabs` takes them to absolute space. `other` is the first class of a surface or volume that
   the engine received from the object and that is no triangle surface (0: none). */
typedef struct nqieobjectmesh {
    int count;               /* triangles */
    const NqVECTOR *corners; /* 3 x count corners, a, b, c of each triangle */
    NqMATRIX toabs;
    NqCLID other;
} NqIEOBJECTMESH;

/* Whether a format is handed the scene level (the first object of a filer's save): a level without a
   parent. A format that writes only the scene's objects passes over it and its level brackets. */
static inline int NqIEIsSceneRoot(NqOBJ *obj)
{
    NqOBJ *parent = NULL;
    if (!obj || !NqObjectIsOfKind(obj, NqCLID_LEVEL)) return 0;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent == NULL;
}

int NqRegisterImportExportClass(NqAPP *app);
int NqRegisterFileFormatModelClass(NqAPP *app);
int NqRegisterFileFormatGadgetClass(NqAPP *app);
int NqRegisterFileloadClass(NqAPP *app);
int NqRegisterFilesaveClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
