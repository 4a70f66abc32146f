/*
 * The MD3 plug-in libnqmd3exp: one model part of an animated character written as a Quake3 MD3
 * file ("IDP3", version 15, little-endian).
 *
 * "md3" (2447, a subclass of the import/export class 109) is announced to the filer as the saver
 * "Quake3 MD3"; it writes only. The exported part is a level named "head", "upper" or "lower"
 * (also capitalised or in capitals) whose children are subdivision surfaces of triangles (the
 * MD3 surfaces) and three-point triangle sets named "tag_..." (the attachment points). The first
 * such level handed to NqIEM_WRITEOBJECTS writes the header, the frames (bounds per animation
 * frame) and the tags; its subdivision surfaces follow as the filer hands them over. Positions
 * are divided by the scale option and written as (z, x, y) in 1/64 units; a value that does not
 * fit the MD3 short is refused, as are a scale that is not a finite number above 0, a surface
 * without its part's header before it and a part without a three-point tag set: each with a
 * report naming the object, and the export answers 0.
 *
 * The options model "md3m" (2448, a file-format model 1691) holds the options; the gadget "md3g"
 * (2449, a file-format gadget 1734) shows them in the save requester.
 */
#ifndef NQ_PLUGINS_IO_MD3_NQMD3EXP_H
#define NQ_PLUGINS_IO_MD3_NQMD3EXP_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MD3 2447u
#define NqCLID_MD3MODEL 2448u
#define NqCLID_MD3GADGET 2449u

#define NqMD3_SAVERNAME "Quake3 MD3"

/* The options model: the first frame only (boolean), the scale positions are divided by (double
   by pointer, above 0, saved with the model), the prefixes of the model name and of every shader
   name (strings, copied). */
#define MD3MA_Oneframe 2448521
#define MD3MA_Scale 2448522
#define MD3MA_Modelpath 2448523
#define MD3MA_Shaderpath 2448524
#define NqMD3_DEFAULTSCALE 0.01
#define NqMD3_DEFAULTPATH "models/players/modelname/"

/* The gadget's widgets report to these methods (p3 the widget's value). */
#define MD3GM_ONEFRAME 1000000
#define MD3GM_SCALE 1000001
#define MD3GM_MODELPATH 1000002
#define MD3GM_SHADERPATH 1000003

/* The MD3 limits. */
#define NqMD3_MAXFRAMES 1024
#define NqMD3_MAXTAGS 16
#define NqMD3_MAXSURFACES 32
#define NqMD3_MAXSHADERS 256
#define NqMD3_MAXTRIANGLES 8192
#define NqMD3_MAXVERTICES 4096
#define NqMD3_NAMESIZE 64

int RegisterMD3Class(NqAPP *app);
int RegisterMD3ModelClass(NqAPP *app);
int RegisterMD3GadgetClass(NqAPP *app);
int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);

NQ_EXTERN_C_END

#endif
