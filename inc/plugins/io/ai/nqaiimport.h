/*
 * The Illustrator plug-in nqaiimport: the paths of an Illustrator file (PostScript text with the
 * header "%!PS-Adobe-3.0") read into the scene as NURBS curves, polygons, polyhedra or one 2D
 * particle set, its groups as levels, all under one level "AI Import".
 *
 * "AI" (2256, a subclass of the import/export class 109) is announced to the filer as a loader
 * only. Its options are one configuration record per process, read from and written to the
 * user's registry section "nqaiimport"; the options model 2258 writes it and the options gadget
 * 2257 of the load requester shows it.
 */
#ifndef NQ_PLUGINS_IO_AI_NQAIIMPORT_H
#define NQ_PLUGINS_IO_AI_NQAIIMPORT_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_AI 2256u
#define NqCLID_AIIMPORTGADGET 2257u
#define NqCLID_AIIMPORTMODEL 2258u

#define NqAI_HEADER "%!PS-Adobe-3.0"
#define NqAI_REGISTRY_SECTION "nqaiimport"
/* The deepest nesting of groups a file may have. */
#define NqAI_MAXNESTING 1000
/* The most samples of one Bezier segment (a larger accuracy is taken as this). */
#define NqAI_MAXSAMPLES 1000

/* Object attribute of 2256: the converter (read only). */
#define NqAIA_Converter 2256500
/* Class attributes of 2256 (read only): the application, the configuration record. */
#define NqAICA_App 2256501
#define NqAICA_Config 2256502

/* Options model 2258: each attribute writes one field of the configuration record. */
#define NqAIMA_ImportGroups 2258500     /* int, stored as 0 or 1 */
#define NqAIMA_ImportType 2258501       /* int 0 NURBS, 1 polygons, 2 polyhedra, 3 particles */
#define NqAIMA_ImportPlane 2258502      /* int 0 XY, 1 XZ, 2 YZ */
#define NqAIMA_PolyhedronDepth 2258503  /* NqFLOAT * */
#define NqAIMA_ImportScale 2258504      /* NqFLOAT * */
#define NqAIMA_SamplingAccuracy 2258505 /* NqFLOAT * */
#define NqAIMA_CenterModel 2258506      /* int, stored as 0 or 1 */
#define NqAIMA_CenterHandles 2258507    /* int, stored as 0 or 1 */

/* Options gadget 2257: the methods its widgets' changes are mapped to. */
#define NqAIGM_TAB 2257000
#define NqAIGM_IMPORTGROUPS 2257001
#define NqAIGM_IMPORTTYPE 2257002
#define NqAIGM_IMPORTPLANE 2257003
#define NqAIGM_DEPTH 2257004
#define NqAIGM_SCALE 2257005
#define NqAIGM_ACCURACY 2257006
#define NqAIGM_CENTERMODEL 2257007
#define NqAIGM_CENTERHANDLES 2257008

/* The configuration record (NqAICA_Config), fields in their registry order. */
typedef struct nqaiconfiguration {
    NqINT ImportGroups, CenterModel, CenterHandles, ImportType, ImportPlane;
    NqFLOAT PolyhedronDepth, ImportScale, SamplingAccuracy;
} NqAICONFIG;

int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);
int RegisterAIClass(NqAPP *app);
int RegisterAIImportModelClass(NqAPP *app);
int RegisterAIImportGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
