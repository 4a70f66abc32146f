/*
 * The host's filer (class 98, "nqfiler"): saves a scene into a scene file and loads it back.
 *
 * A scene file is an IFF file of form type "NqD4" (NqIFF_SCENE). Its section "NOBJ" holds the
 * scene's objects: a 32-bit count, then one object record (oops/nqpersist.h) per top-level
 * object; a level's record holds its children. Objects marked NqPRIMA_NotSaved are left out,
 * with their children. The sections "NMAT" and "NEPF" hold, in the same shape, the top objects
 * of the scene's material layer and effects layer, when the filer names those layers
 * (NqFIRA_Materials, NqFIRA_Effects); a selection is saved without them. Chunks of other
 * sections, and of sections not asked for or without a layer to take them, are skipped when
 * loading; a replacing load of a section replaces what its layer held.
 *
 * Every saved scene starts with its thumbnail chunk "NTHN" (nqdtype/nqthumbnail.h): the value 1
 * and a thumbnail record whose image is a wireframe drawing of everything under the scene
 * level, seen from a fixed three-quarter view (128 x 128 pixels, dark lines on a light ground;
 * the plain ground for an empty scene). A host without the wireframe draw context or the
 * thumbnail class saves scenes without that chunk.
 *
 * Saving writes a temporary file beside the target and renames it over the target only when
 * everything was written and the file closed; a failure is reported, answers 0 and leaves the
 * target as it was. Loading reads every object first: a file that cannot be read (missing,
 * truncated, corrupt, of a newer class version) is reported, answers 0 and leaves the scene
 * as it was.
 */
#ifndef NQ_NQCODE_NQFILER_H
#define NQ_NQCODE_NQFILER_H

#include "oops/nqapp.h"
#include "oops/nqiff.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FILER 98u

#define NqIFF_SECTION_OBJECTS MakeID('N', 'O', 'B', 'J')
#define NqIFF_SECTION_MATERIALS MakeID('N', 'M', 'A', 'T')
#define NqIFF_SECTION_EFFECTS MakeID('N', 'E', 'P', 'F')
/* The root's objects, as exporters of single objects name them: the objects' section. */
#define NqIFF_SECTION_ROOTOBJECTS MakeID('R', 'O', 'B', 'J')

/* Methods; both answer 1 on success, 0 (reported) on failure. Tags: */
#define NqFIRM_SAVEAS 98000 /* NqFIRA_FileName, NqFIRA_Sections */
#define NqFIRM_LOAD 98002   /* NqFIRA_FileName, NqFIRA_Sections, NqFIRA_Replace */
/* p3 a section's chunk id: the number of its bit in NqFIRA_Sections ("NOBJ" and "ROBJ" 0,
   "NMAT" 1, "NEPF" 2), -1 for an id that names no section. */
#define NqFIRM_FETCHSECTIONBIT 98009
/* Class methods: p1 a format name (copied), p3 the class id of an import/export class (109,
   nqcode/nqimpexp.h) that saves (REGISTERSAVER) or loads (REGISTERLOADER) it. A name registered
   again gets the new class. 1, 0 (reported) when the class is no import/export class, the name
   is empty or longer than NqFIR_FORMATNAMESIZE - 1 characters, or the table is full. SAVEAS uses
   the saver NqFIRA_Format names, else the saver whose class's extension (NqIECM_GETFILEEXTENSION)
   ends the file name, else the scene file; LOAD the loader by the extension, else the scene file.
   A save with a saver first runs the waiting rebuilds (the shapes they make are saved), then
   writes each saved top-level object with NqIEM_WRITEOBJECTS (p1 its mesh, NqIEOBJECTMESH of
   nqcode/nqimpexp.h) and a level's saved children between NqIEM_WRITEOBJECTSBEGINLEVEL and
   ...ENDLEVEL; ENDWRITE must answer 1. */
#define NqFIRCM_REGISTERSAVER 98005
#define NqFIRCM_REGISTERLOADER 98006
#define NqFIR_FORMATNAMESIZE 64
#define NqFIR_MAXFORMATS 32

#define NqFIRA_FileName 98500 /* char *: the scene file */
#define NqFIRA_Sections 98501 /* int: the sections to save or load, 1 << bit each (default all) */
#define NqFIRA_Replace 98502  /* int: loading removes the scene's objects first (default 0: adds) */
/* int: the position of the saver in NqFIRA_SaverNames (0 the scene file); without it a saver
   whose extension ends the file name, else the scene file. */
#define NqFIRA_Format 98503
/* GET (of the class or a filer): an NqLIST * kept by the filer whose nodes carry the saver
   names: "Nordquil 3D" (the scene file) first, then the registered savers in order. */
#define NqFIRA_SaverNames 98505
/* int, SAVEAS: nonzero saves only the objects selected in the filer's primitive layer
   (NqFIRA_Prims; one lying under another selected object goes with it), as a scene file, with the
   scene's thumbnail when the filer has a scene; refused when nothing is selected. */
#define NqFIRA_Selected 98504
/* Attribute of the filer: the level whose children are the scene's top-level objects. */
#define NqFIRA_Scene 98590 /* object (not referenced) */
/* Attribute of the filer: the primitive layer that shows the scene. A load names the scene
   level as that layer's scene root (NqPLAYA_Root), putting the level into the layer when it is
   not there yet, so that what works on the whole scene finds the loaded objects. */
#define NqFIRA_Prims 98591 /* object (not referenced) */
/* Attributes of the filer: the scene's material layer and effects layer (object layers, not
   referenced), saved as and loaded from the sections "NMAT" and "NEPF". */
#define NqFIRA_Materials 98592
#define NqFIRA_Effects 98593

int NqRegisterFilerClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
