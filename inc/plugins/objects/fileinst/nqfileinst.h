/*
 * The file instance (1999, "nqfileinst", a level 143): shows the contents of another scene file,
 * or of one member of a numbered sequence of scene files chosen by the scene's frame, fitted
 * into its box (a cube 152 it owns, whose corners P0 to P3 place the contents).
 *
 * Without kept geometry (NqFINSTA_FullGeometry 0) the object holds no children and every render
 * loads the file, renders it and lets it go; with kept geometry the geometry section of the
 * current file is loaded at NqTTM_EXECUTE as the level's one hidden child, which is never saved.
 *
 * Record (version 4, after the level's part): the box's whole record, flags, file name, format,
 * numframes, formattype, formatdigits, baseindex, animationtype (LONG or STR each), the source
 * coordinate system (twelve floats). Versions 1-3 are read (1: the box's own data and no level
 * part; 1, 2: no sequence fields; 1-3: no source system); a newer version is refused.
 *
 * A file that instances itself, directly or through other files, is not loaded again while it
 * is being loaded (rendering, replacing, kept geometry), and nesting stops at
 * NqFINST_MAX_NESTING files.
 */
#ifndef NQ_PLUGINS_OBJECTS_FILEINST_NQFILEINST_H
#define NQ_PLUGINS_OBJECTS_FILEINST_NQFILEINST_H

#include "core/nqvector.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FILEINSTANCE 1999u
#define NqCLID_IAFILEINSTANCE 1996u
#define NqCLID_WIFILEINSTANCE 1997u
#define NqCLID_INSTANCEREPLACETOOLGADGET 2695u
#define NqCLID_FILEINSTANCETOOLGADGET 2610u
#define NqCLID_FILEINSTANCETOOL 1995u
#define NqCLID_IAFILEINSTANCEGADGET 1994u

#define NqFINSTA_FileName 1999500     /* char * */
#define NqFINSTA_Geometrics 1999501   /* BOOL: load the geometry section */
#define NqFINSTA_Materials 1999502    /* BOOL: load the materials */
#define NqFINSTA_Effects 1999503      /* BOOL: load the particle effects */
#define NqFINSTA_FullGeometry 1999504 /* BOOL: keep the geometry as the one hidden child */
#define NqFINSTA_P0 1999505           /* NqVECTOR *: the box's corners */
#define NqFINSTA_P1 1999506
#define NqFINSTA_P2 1999507
#define NqFINSTA_P3 1999508
#define NqFINSTA_Width 1999509 /* NqFLOAT * */
#define NqFINSTA_Height 1999510
#define NqFINSTA_Depth 1999511
#define NqFINSTA_RenderInstance 1999512  /* BOOL: render as a compound instance */
#define NqFINSTCA_LoaderFunction 1999513 /* class attribute: an NqFINSTLOADER */
#define NqFINSTA_AnimationType 1999514   /* 0 none, 1 automatic, 2 key frame */
#define NqFINSTA_NumFrames 1999515
#define NqFINSTA_FormatType 1999516 /* 0 default, 1 custom */
#define NqFINSTA_FormatDigits 1999517
#define NqFINSTA_BaseIndex 1999518
#define NqFINSTA_Frame 1999519
#define NqFINSTA_TileAnimation 1999520    /* BOOL: repeat */
#define NqFINSTA_FlipAnimation 1999521    /* BOOL: ping-pong */
#define NqFINSTA_ReverseAnimation 1999522 /* BOOL */
#define NqFINSTA_Format 1999523           /* char *: the format of the index, one integer conversion */
#define NqFINSTA_CurrentName 1999524      /* char *, GET only: the file shown now */

#define NqFINSTM_INITBOX 1999000           /* fits the box to the contents: 1, 0 without a root */
#define NqFINSTM_GETGEOMETRY 1999001       /* p3 paste flag: the loaded geometry (one reference) or NULL */
#define NqFINSTM_REPLACEWITHTARGET 1999002 /* p1 effects layer, p2 materials layer: nonzero when loaded */
#define NqFINSTM_DETECTINDEXRANGE 1999003

#define NqFINSTANIM_NONE 0
#define NqFINSTANIM_AUTOMATIC 1
#define NqFINSTANIM_KEYFRAME 2

/* Bounds: the current name's buffer, the digits of the default format, nested file loads.
   NqFINSTA_FileName and NqFINSTA_Format hold at most NqFINST_MAXTEXT characters (the name buffer
   and the record's text fields): a longer value is refused at SET, and a record holding one is
   refused (the scene around it loads). */
#define NqFINST_NAMESIZE 256
#define NqFINST_MAXTEXT (NqFINST_NAMESIZE - 1)
#define NqFINST_MAX_FORMATDIGITS 32
#define NqFINST_MAX_NESTING 8

/* The loader: obj the file instance, readflags the sections (1 geometry, 2 materials, 4 effects),
   filename, fullgeom (the file instance keeps its geometry), the three layers handed out (one
   reference each; NULL allowed but prims when geometry is asked), dopastehandlers (the loaded
   geometry meets the scene's paste handlers). Answers the layer list (the caller releases it)
   or NULL. */
typedef NqOBJ *(*NqFINSTLOADER)(NqOBJ *obj, int readflags, const char *filename, int fullgeom, NqOBJ **prims,
                                NqOBJ **materials, NqOBJ **effects, int dopastehandlers);

NqOBJ *nqloadlayers(NqOBJ *obj, int readflags, const char *filename, int fullgeom, NqOBJ **prims, NqOBJ **materials,
                    NqOBJ **effects, int dopastehandlers);
/* The geometry root placed into the box (no reference) or NULL; the three layers as loaded. */
NqOBJ *NqGetLayers(NqCLASS *cl, NqOBJ *obj, NqINT flags, NqOBJ **prims, NqOBJ **materials, NqOBJ **effects);
/* 1 when the file name holds an index (the sequence fields are set), else 0 with nothing changed. */
int NqFindIndexRange(NqCLASS *cl, NqOBJ *obj);
/* 1 when the current name changed. A name that does not fit NqFINST_NAMESIZE is refused (the
   current name stays as it was). */
int NqUpdateCurrentName(NqCLASS *cl, NqOBJ *obj);
void NqDefaultFormat(NqOBJ *obj);

/* Name functions on plain values (the object's fields), shared with the functions above. */
/* Splits `name`: the prefix before the index, the index text and the extension (from the last
   dot that follows every '/' and '\\'; "" when there is none). 1 when there is an index; the
   buffers hold NqFINST_NAMESIZE bytes; 0 also for a part that does not fit. */
int NqFinstSplitName(const char *name, char *prefix, char *digits, char *extension);
/* 1 when `format` holds exactly one integer conversion (flags, width, precision, an int length
   at most) and nothing else but text and "%%". */
int NqFinstFormatOk(const char *format);
/* The file for `index`: prefix (its '%' kept as text), the index through `format`, extension;
   1, or 0 when the format is refused or the name does not fit `size`. */
int NqFinstComposeName(char *out, size_t size, const char *prefix, const char *format, long index,
                       const char *extension);
/* The sequence index for `frame`: repeat, ping-pong and reverse as the flags say, over numframes
   files from baseindex. */
long NqFinstSequenceIndex(long frame, long numframes, long baseindex, int repeat, int pingpong, int reverse);
/* The key of a file name that the loaded materials and effects are renamed with. */
NqINT NqFinstNameKey(const char *name);

int NqRegisterFileInstanceClass(NqAPP *app);
int NqRegisterWiFileInstanceClass(NqAPP *app);
int NqRegisterIaFileInstanceClass(NqAPP *app);
int NqRegisterInstanceReplaceToolGadgetClass(NqAPP *app);
int NqRegisterFileInstanceToolGadgetClass(NqAPP *app);
int NqRegisterFileInstanceToolClass(NqAPP *app);
int NqRegisterIaFileInstanceGadgetClass(NqAPP *app);

/* The instance replacement, an extension method of the layer 63 ("NqReplaceInstances"). */
void *NqReplaceInstances(NqOBJ *layer, void *p1, void *p2, void *p3);

/* Interactor 1996 */
#define NqIAFINSTA_FileName 1996500     /* char * */
#define NqIAFINSTA_FullGeometry 1996501 /* BOOL */
/* Class method: p1 the NqCOORDSYS * of the drop point, p2 the primitive layer, p3 the file name:
   the new file instance or NULL. */
#define NqIAFINSTCM_FILEDROPHANDLER 1996000

/* Wire 1997: class method, p3 the file instance: a new wire-object manager for it. */
#define NqWIFINSTCM_NEWWIREOBJECT 1997000
/* The sampled cloud of a wire 1997: its number of points and the points (object space of the
   file instance; NULL without a cloud). */
int NqWifinstPointCount(NqOBJ *wire);
const NqVECTOR *NqWifinstPoints(NqOBJ *wire);

/* Tool gadget 2695 */
#define NqINSTREPLGM_REPLACE 2695000

/* Tool gadget 2610 ("s3fileinst"), the tool bar of selected file instances: the edit mode, the
   file name and the two check boxes Load Geometry and Render As Instance, each written into
   every selected object as one undo step. The methods its widgets' changes are mapped to
   (p1 the event, p3 the value): */
#define NqFINSTGM_FULLGEOMETRY 2610000
#define NqFINSTGM_RENDERINSTANCE 2610001
#define NqFINSTGM_FILENAME 2610002
#define NqFINSTGM_EDITMODE 2610003

/* Tool 1995 ("nqfileinsttool", a box tool 192 of the creation group): starts the interactor
   1996 on its layer. NqTOOLM_GETDEFAULTS fills this record (p3) from the layer's running
   file-instance interactor and answers 1; 0, with the record untouched, while none runs. */
typedef struct nqfinsttooldefaults {
    NqINT definemethod; /* the interactor's NqIARA_DefineMethod */
    char filename[256]; /* its file name; a longer name is not taken (the tool answers 0) */
} NqFINSTTOOLDEFAULTS;

/* Interactor gadget 1994 ("i3iafileinst", a control gadget 1342): the interactor's file name
   and its Load Geometry flag, each edit recorded as a SET on "NqCurrentInteractor". */
#define NqIAFINSTGADM_SETIMAGENAME 1994000 /* p3 the new file name; answers 1 */
#define NqIAFINSTGADM_SETFULL 1994001      /* p3 the new check state; answers the gadget */
/* Class attributes (public, kept with the user's class defaults): the file requester's start,
   each in a buffer of 256 bytes (a longer text is cut to 255 characters); GET gives the buffer. */
#define NqIAFILEINSTGADCA_Directory 1994500 /* char *, a file name; "models" */
#define NqIAFILEINSTGADCA_Pattern 1994501   /* char *; "*" */

NQ_EXTERN_C_END

#endif
