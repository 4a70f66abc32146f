/*
 * The IGES plug-in nqiges: the IGES 5.3 format (".igs") for the host's project load and save.
 *
 * "Iges" (2109, a subclass of the import/export class 109) is announced to the filer as the
 * saver and loader "IGES 5.3". One object serves one save or one load and owns the converter
 * that does the work. A file is taken for reading only when its first line is an IGES Start
 * line (column 73 "S", sequence number 1 written "0000001" or "      1"); any other file is
 * refused quietly, so that the filer offers it to the next format.
 *
 * The options live in one store for the process (created at the plug-in's initialisation, read
 * from the registry section "nqiges" of the user's database and written back whenever a format
 * object is deleted). Where the host has file requesters, the options model 2111 writes the
 * store and tells its dependents, the export gadget 2110 (save requester) and the import gadget
 * 2112 (load requester), which show the store.
 */
#ifndef NQ_PLUGINS_IO_IGES_NQIGES_H
#define NQ_PLUGINS_IO_IGES_NQIGES_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IGES 2109u
#define NqCLID_IGESEXPORTGADGET 2110u
#define NqCLID_IGESMODEL 2111u
#define NqCLID_IGESIMPORTGADGET 2112u

#define NqIGES_FORMATNAME "IGES 5.3"
#define NqIGES_EXTENSION ".igs"
#define NqIGES_REGISTRYKEY "nqiges"

/* Attributes of 2109: the converter the object owns (GET only). */
#define NqIGESA_Converter 2109500
/* Class attributes of 2109 (SETCLATTR / GETCLATTR): the application the class was registered
   in, and the option store (a CConfiguration *; SET deletes the store it held and takes the
   one given). */
#define NqIGESCA_App 2109501
#define NqIGESCA_Config 2109502

/* Options model 2111 (SET only: the values are read from the store, never as attributes).
   Texts are copied; doubles are given by pointer; switches store 1 for any nonzero value. */
#define NqIGESMA_Author 2111500
#define NqIGESMA_Organization 2111501
#define NqIGESMA_Sender 2111502
#define NqIGESMA_Receiver 2111503
#define NqIGESMA_ModelScale 2111504
#define NqIGESMA_Unit 2111505
#define NqIGESMA_Scale 2111506
#define NqIGESMA_SDSExport 2111507
#define NqIGESMA_TrimExport 2111508
#define NqIGESMA_Hierarchy 2111509
#define NqIGESMA_SeparateLevels 2111510
#define NqIGESMA_Terminator 2111511
#define NqIGESMA_Tolerance 2111512
#define NqIGESMA_ConcatSDSMesh 2111513
#define NqIGESMA_AutoScale 2111514
#define NqIGESMA_ImportScaleValue 2111515
#define NqIGESMA_IGESScale 2111516
#define NqIGESMA_CenterModel 2111517
#define NqIGESMA_CenterHandles 2111518
#define NqIGESMA_InvisibleConstructors 2111519
#define NqIGESMA_ShowImportDialog 2111520
#define NqIGESMA_GroupByColor 2111521
#define NqIGESMA_PolylineImport 2111522
#define NqIGESMA_PolyhedronDepth 2111523
#define NqIGESMA_PolyForceClosed 2111524
#define NqIGESMA_ImportTolerance 2111525
#define NqIGESMA_YAsUp 2111526
#define NqIGESMA_NoDuplicates 2111527
#define NqIGESMA_NoTrimming 2111528

/* Export gadget 2110: the methods its widgets' changes are mapped to (p3 the new value). */
#define NqIGESEGM_PAGE 2110500
#define NqIGESEGM_AUTHOR 2110501
#define NqIGESEGM_ORGANIZATION 2110502
#define NqIGESEGM_RECEIVER 2110503
#define NqIGESEGM_SENDER 2110504
#define NqIGESEGM_MODELSCALE 2110505
#define NqIGESEGM_UNIT 2110506
#define NqIGESEGM_SCALE 2110507
#define NqIGESEGM_TRIMEXPORT 2110508
#define NqIGESEGM_SDSEXPORT 2110509
#define NqIGESEGM_HIERARCHY 2110510
#define NqIGESEGM_SEPARATELEVELS 2110511
#define NqIGESEGM_TOLERANCE 2110512
#define NqIGESEGM_TERMINATOR 2110513
#define NqIGESEGM_CONCATSDSMESH 2110514

/* Import gadget 2112. */
#define NqIGESIGM_PAGE 2112000
#define NqIGESIGM_AUTOSCALE 2112001
#define NqIGESIGM_SCALEVALUE 2112002
#define NqIGESIGM_IGESSCALE 2112003
#define NqIGESIGM_CENTERHANDLES 2112004
#define NqIGESIGM_CENTERMODEL 2112005
#define NqIGESIGM_INVISIBLECONSTRUCTORS 2112006
#define NqIGESIGM_GROUPBYCOLOR 2112007
#define NqIGESIGM_SHOWIMPORTDIALOG 2112008
#define NqIGESIGM_POLYLINEIMPORT 2112009
#define NqIGESIGM_POLYHEDRONDEPTH 2112010
#define NqIGESIGM_IMPORTTOLERANCE 2112011
#define NqIGESIGM_POLYFORCECLOSED 2112012
#define NqIGESIGM_YASUP 2112013
#define NqIGESIGM_NODUPLICATES 2112014
#define NqIGESIGM_NOTRIMMING 2112015

/* 1 whatever the registrations give (a class that failed is then missing). */
int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);
/* The format class and, where the host has a save requester, the options model and gadgets;
   1 on success, 0 on failure. */
int RegisterIGESClass(NqAPP *app);
/* A new option store read from the registry, in place of the one there was. */
void CreateConfig(void);
void DeleteConfig(void);

/* The tab hooks of the two gadgets' tabbed widgets: page `index` shown, the others hidden, the
   window fitted. */
int ExportTabbedhook(NqOBJ *window, NqOBJ *tabbed, void *event, NqINT index);
int ImportTabbedhook(NqOBJ *window, NqOBJ *tabbed, void *event, NqINT index);

NQ_EXTERN_C_END

#endif
