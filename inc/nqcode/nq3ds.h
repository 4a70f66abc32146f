/*
 * The "3DS" saver (class 1471, "nq3ds") of the host plug-in "nq3ds" (libnq3ds.so): an
 * import/export class (nqcode/nqimpexp.h) that the plug-in registers with the filer under the
 * format name "3DS" (NqFIRCM_REGISTERSAVER), so that it appears in NqFIRA_SaverNames and a
 * save with its position as NqFIRA_Format, or of a name ending in ".3ds", goes through it.
 *
 * It writes the binary chunk file of triangle meshes. Every chunk is a 16-bit id, a 32-bit
 * length that counts its own 6 header bytes and everything it holds, then its data; numbers
 * are little-endian, coordinates 32-bit floats:
 *
 *   MAIN 0x4D4D
 *     EDITOR 0x3D3D
 *       OBJECT 0x4000: the object's name (at most Nq3DS_NAMELEN bytes, then a NUL), then
 *         TRIMESH 0x4100
 *           VERTICES 0x4110: a 16-bit count, then x, y, z per vertex
 *           FACES 0x4120: a 16-bit count, then per face three 16-bit vertex indices and a
 *                         16-bit flag word (Nq3DS_FACEFLAGS)
 *
 * Each saved object gives the triangles of the mesh the filer's save walk hands over with it
 * (nqcode/nqimpexp.h: what the render engine receives from the object and what its rebuild made
 * in it, not the saved objects it holds, which are written one by one), in the scene's absolute
 * space, with equal corners shared; an object without triangles gives no OBJECT chunk. A mesh
 * holds at most Nq3DS_MAXPERMESH vertices and as many faces: a larger object is written as
 * several OBJECT chunks of the same name. An object that comes without its mesh, or whose shape
 * the render engine receives as another surface or volume than triangles (a measure's rendered
 * cylinders, say), cannot be written: the save fails with a report that names it. Corners that
 * are not finite or do not fit a float, and a file longer than a chunk length can say, are
 * refused.
 *
 * The file is written in full into a temporary file beside the target and renamed over it at
 * ENDWRITE; a failure is reported, answers 0 and leaves the target as it was.
 */
#ifndef NQ_NQCODE_NQ3DS_H
#define NQ_NQCODE_NQ3DS_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_3DS 1471u
#define Nq3DS_FORMATNAME "3DS"
#define Nq3DS_EXTENSION ".3ds"

#define Nq3DS_MAIN 0x4D4D
#define Nq3DS_EDITOR 0x3D3D
#define Nq3DS_OBJECT 0x4000
#define Nq3DS_TRIMESH 0x4100
#define Nq3DS_VERTICES 0x4110
#define Nq3DS_FACES 0x4120

#define Nq3DS_NAMELEN 10          /* bytes of an object's name kept before its NUL */
#define Nq3DS_MAXPERMESH 65535    /* vertices, and faces, of one mesh */
#define Nq3DS_FACEFLAGS 0x0007    /* all three edges visible */
#define Nq3DS_MAXFILE 0xFFFFFFFFu /* bytes a chunk length can count */

int NqRegister3DSClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
