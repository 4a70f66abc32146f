/*
 * The USGS DEM plug-in nqdemfmt: a USGS Digital Elevation Model text file (".dem") read into
 * the scene as one polygonal subdivision surface, a terrain of quads and closing triangles.
 *
 * "USGS DEM" (2243, a subclass of the import/export class 109) is announced to the filer as a
 * loader only. Its options are class attributes of 2243 (one set per process): the options
 * model 2242 shows them, with the grid size of the file being imported, and the import gadget
 * 2244 of the load requester shows the model.
 *
 * The header record is read and the whole grid counted when the import object is made; every
 * count the file gives (columns, profile lengths, points, faces) is checked against what the
 * file can hold and against the 32-bit range before anything is allocated for it.
 */
#ifndef NQ_PLUGINS_IO_DEM_NQDEMFMT_H
#define NQ_PLUGINS_IO_DEM_NQDEMFMT_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NQDEMFMT 2243u
#define NqCLID_NQDEMFMT_MODEL 2242u
#define NqCLID_NQDEMFMT_GADGET 2244u

#define NqDEMFMT_EXTENSION ".dem"
/* The value of EndRow and EndCol that stands for the last row or column of the file. */
#define NqDEMFMT_LAST 999999

/* Class attributes of 2243 (SETCLATTR, GETCLATTR): integers and booleans by value, the two
   scales through a pointer to a double; GET writes through the pointer given. */
#define NQDEMFMTCLA_HorScale 2243500
#define NQDEMFMTCLA_VertScale 2243501
#define NQDEMFMTCLA_StartCol 2243502
#define NQDEMFMTCLA_EndCol 2243503
#define NQDEMFMTCLA_StartRow 2243504
#define NQDEMFMTCLA_EndRow 2243505
#define NQDEMFMTCLA_ColInt 2243506
#define NQDEMFMTCLA_RowInt 2243507
#define NQDEMFMTCLA_Phong 2243508
#define NQDEMFMTCLA_HideGeometry 2243509

/* Options model 2242: views of the class attributes, and the grid size of the file. SET and
   GET of the scales pass a pointer to a double; GET of the others a pointer to an int. */
#define NQDEMFMTMA_HorScale 2242500
#define NQDEMFMTMA_VertScale 2242501
#define NQDEMFMTMA_ColInt 2242502
#define NQDEMFMTMA_RowInt 2242503
#define NQDEMFMTMA_StartCol 2242504
#define NQDEMFMTMA_EndCol 2242505
#define NQDEMFMTMA_StartRow 2242506
#define NQDEMFMTMA_EndRow 2242507
#define NQDEMFMTMA_Phong 2242508
#define NQDEMFMTMA_HideGeometry 2242509
#define NQDEMFMTMA_ColCount 2242510
#define NQDEMFMTMA_RowCount 2242511

/* Import gadget 2244: the methods its widgets' changes are mapped to (p3 a pointer to the
   field's double, or the check box's state). */
#define NQDEMFMTGM_SETHORSCALE 2244000
#define NQDEMFMTGM_SETVERTSCALE 2244001
#define NQDEMFMTGM_SETSTARTCOL 2244002
#define NQDEMFMTGM_SETENDCOL 2244003
#define NQDEMFMTGM_SETSTARTROW 2244004
#define NQDEMFMTGM_SETENDROW 2244005
#define NQDEMFMTGM_SETCOLINT 2244006
#define NQDEMFMTGM_SETROWINT 2244007
#define NQDEMFMTGM_SETPHONG 2244008
#define NQDEMFMTGM_SETHIDEGEOMETRY 2244009

int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);
int RegisterNqdemfmtClass(NqAPP *app);
int RegisterNqdemfmtModelClass(NqAPP *app);
int RegisterNqdemfmtGadgetClass(NqAPP *app);
/* Whether the (at most) four characters from the name's last '.' are ".dem", in any case. */
int checkFileExt(const char *name);

NQ_EXTERN_C_END

#endif
