/*
 * The disk mapping gadget "p3dskmap" (class 813, a subclass of the mapping gadget 241), the
 * property gadget of disk mappings (NqCLID_DISKMAPPING 524): the cylinder mapping gadget's
 * fields (primgad/p3cylmap.h) on the disk's attributes, with the Sector switch below both
 * columns. Each method writes the disk attribute of its name: CN1 writes NqDSKMAPA_N1 524506,
 * CM1 NqDSKMAPA_M1 524505 (the disk numbers them the other way round).
 */
#ifndef NQ_PRIMGAD_P3DSKMAP_H
#define NQ_PRIMGAD_P3DSKMAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DISKMAPPROPGADGET 813u

/* The methods the fields are mapped to, in the cylinder gadget's order. */
#define NqPDSKMAPGM_CCENTER 813000
#define NqPDSKMAPGM_CA 813001
#define NqPDSKMAPGM_CB 813002
#define NqPDSKMAPGM_CC 813003
#define NqPDSKMAPGM_CP1 813004
#define NqPDSKMAPGM_CN1 813005
#define NqPDSKMAPGM_CM1 813006
#define NqPDSKMAPGM_CAS 813007
#define NqPDSKMAPGM_CAE 813008
#define NqPDSKMAPGM_CAS3D 813009
#define NqPDSKMAPGM_CAE3D 813010
#define NqPDSKMAPGM_CP2 813011
#define NqPDSKMAPGM_CN2 813012
#define NqPDSKMAPGM_CM2 813013
#define NqPDSKMAPGM_SECTOR 813014
#define NqPDSKMAPGM_LEN 813015
#define NqPDSKMAPGM_ALEN 813016
#define NqPDSKMAPGM_BLEN 813017

/* Nonzero when the class exists after the call (the mapping gadget is registered first). */
int NqRegisterDiskMappingpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
