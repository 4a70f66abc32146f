/*
 * The OBJ plug-in nqobjfmt: the scene's primitives written as Wavefront OBJ text, and the
 * options of the OBJ format for the save and load requesters.
 *
 * "OBJ Format" (2230, a subclass of the import/export class 109) is announced to the filer as
 * the saver and loader of the format "OBJ" (files ".obj"). One object serves one export or one
 * import. A write goes into the temporary file the import/export base makes beside the target and
 * replaces the target only at the end of a write in which every line was written; numbers are
 * written locale-free as the shortest text that reads back as the same double, and the process's
 * locale is never touched. Reading answers 0 (no import yet).
 *
 * Every option is a class attribute of 2230 (one set per process): the options model 2229 shows
 * them one to one, the export gadget 2227 (save requester) and the import gadget 2228 (load
 * requester) show the model.
 */
#ifndef NQ_PLUGINS_IO_OBJ_NQOBJFMT_H
#define NQ_PLUGINS_IO_OBJ_NQOBJFMT_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NQOBJFMT 2230u
#define NqCLID_OBJIMPEXP_MODEL 2229u
#define NqCLID_OBJEXPORT_GADGET 2227u
#define NqCLID_OBJIMPORT_GADGET 2228u

#define NqOBJFMT_EXTENSION ".obj"
#define NqOBJFMT_HEADER "Wavefront .obj file exported from Nordquil3D"
/* The largest resolution a conversion or a curve sampling uses (a script may set any number). */
#define NqOBJFMT_MAXDENSITY 1000
/* The most points one curve is sampled into. */
#define NqOBJFMT_MAXCURVEPOINTS (1 << 22)

/* Class attributes of 2230 (SETCLATTR, GETCLATTR): booleans and integers by value, the floats
   through a pointer to a double; GET writes through the pointer given. */
#define NQOBJFMTCLA_CreateGroups 2230500
#define NQOBJFMTCLA_Level 2230501
#define NQOBJFMTCLA_ExportUVCoords 2230502
#define NQOBJFMTCLA_ImportUVCoords 2230503
#define NQOBJFMTCLA_ExportMaterials 2230504
#define NQOBJFMTCLA_ImportMaterials 2230505
#define NQOBJFMTCLA_GroupMethod 2230506
#define NQOBJFMTCLA_UVMethod 2230507
#define NQOBJFMTCLA_ExportScale 2230508
#define NQOBJFMTCLA_ImportScale 2230509
#define NQOBJFMTCLA_Density 2230510
#define NQOBJFMTCLA_ExportNormals 2230511
#define NQOBJFMTCLA_ExportSdsToTriset 2230512
#define NQOBJFMTCLA_ObjectsMethod 2230513
#define NQOBJFMTCLA_UniqueObjects 2230514
#define NQOBJFMTCLA_SelectedObjects 2230515
#define NQOBJFMTCLA_SuppressInvisible 2230516
#define NQOBJFMTCLA_FlipNormals 2230517
#define NQOBJFMTCLA_FoldOutOfRangeUV 2230518
#define NQOBJFMTCLA_ExportHierarchy 2230519
#define NQOBJFMTCLA_InvertV 2230520

/* split method (GroupMethod) */
#define OBJ_GROUP_NONE 0
#define OBJ_GROUP_OBJECT 1
#define OBJ_GROUP_GROUP 2
#define OBJ_GROUP_USEMTL 3
#define OBJ_GROUP_USEMAP 4
#define OBJ_GROUP_SMOOTHING 5
/* UV method: point-wise coordinates, per face (from the faces' materials), UV sets (the
   surface's point-wise set, as point-wise) */
#define OBJ_UV_POINTWISE 0
#define OBJ_UV_PERFACE 1
#define OBJ_UV_SETS 2
/* object-name method */
#define OBJ_OBJ_O 0
#define OBJ_OBJ_G 1

/* Options model 2229: one attribute per class attribute; GET writes through the pointer given.
   Density below 1 is stored as 1. */
#define OBJIMPEXPMA_CreateGroups 2229500
#define OBJIMPEXPMA_Level 2229501
#define OBJIMPEXPMA_ExportUVCoords 2229502
#define OBJIMPEXPMA_ImportUVCoords 2229503
#define OBJIMPEXPMA_ExportMaterials 2229504
#define OBJIMPEXPMA_ImportMaterials 2229505
#define OBJIMPEXPMA_SelectedObjects 2229506
#define OBJIMPEXPMA_ExportHierarchy 2229507
#define OBJIMPEXPMA_UniqueObjects 2229508
#define OBJIMPEXPMA_GroupMethod 2229509
#define OBJIMPEXPMA_UVMethod 2229510
#define OBJIMPEXPMA_ExportScale 2229511
#define OBJIMPEXPMA_ImportScale 2229512
#define OBJIMPEXPMA_Density 2229513
#define OBJIMPEXPMA_Normals 2229514
#define OBJIMPEXPMA_SdsToTriset 2229515
#define OBJIMPEXPMA_ObjectsMethod 2229516
#define OBJIMPEXPMA_SuppressInvisible 2229517
#define OBJIMPEXPMA_FlipNormals 2229518
#define OBJIMPEXPMA_FoldOutOfRangeUV 2229519
#define OBJIMPEXPMA_InvertV 2229520

/* Export gadget 2227: the methods its widgets' changes are mapped to (p1 the event, p3 the
   value: an int for check boxes and cycles, an NqFLOATGVAL * for the float fields). */
#define OBJEXPORTGM_SETNORMALS 2227000
#define OBJEXPORTGM_SETSDSTOTRISET 2227001
#define OBJEXPORTGM_SETMATERIALS 2227002
#define OBJEXPORTGM_SETUVCOORDS 2227003
#define OBJEXPORTGM_SETUVMETHOD 2227004
#define OBJEXPORTGM_SETSCALE 2227005
#define OBJEXPORTGM_SETDENSITY 2227006
#define OBJEXPORTGM_SETOBJECTSMETHOD 2227007
#define OBJEXPORTGM_SETUNIQUEOBJECTS 2227008
#define OBJEXPORTGM_SETSELECTEDOBJECTS 2227009
#define OBJEXPORTGM_SETSUPPRESSINVISIBLE 2227010
#define OBJEXPORTGM_SETHIERARCHY 2227011

/* Import gadget 2228. */
#define OBJIMPORTGM_SETCREATEGROUPS 2228000
#define OBJIMPORTGM_SETUVCOORDS 2228001
#define OBJIMPORTGM_SETMATERIALS 2228002
#define OBJIMPORTGM_SETGROUP_METHOD 2228003
#define OBJIMPORTGM_SETUV_METHOD 2228004
#define OBJIMPORTGM_SETLEVEL 2228005
#define OBJIMPORTGM_SETSCALE 2228006
#define OBJIMPORTGM_SETFLIPNORMALS 2228007
#define OBJIMPORTGM_SETFOLDOUTOFRANGEUV 2228008
#define OBJIMPORTGM_SETINVERTV 2228009

int RegisterNqobjfmtClass(NqAPP *app);
int RegisterObjImpExpModelClass(NqAPP *app);
int RegisterObjExportGadgetClass(NqAPP *app);
int RegisterObjImportGadgetClass(NqAPP *app);
int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);

/* The string functions of the plug-in (byte strings). eqString: equal, or with caseSensitive 0
   equal after toupper of each character. */
int eqString(const char *s1, const char *s2, int caseSensitive);

NQ_EXTERN_C_END

#endif
