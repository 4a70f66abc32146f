/*
 * The MD5 plug-in nqmd5conv: the scene's subdivision surfaces written as a Doom 3 MD5 mesh file,
 * and MD5 mesh files checked.
 *
 * "Doom3 MD5" (1077, a subclass of the import/export class 109) is announced to the filer as the
 * saver and loader "Doom 3 MD5". A save writes "MD5Version 10", a command line, one root joint
 * and one mesh per subdivision surface (its points in absolute space, one weight of the root
 * joint per vertex, every face as a fan of triangles, the point-wise texture coordinates or 0).
 * A load takes a file whose first line begins with "MD5" and checks it: the version, the
 * command line, the joint and mesh counts, every joint (name of at most 16 characters, parent,
 * position, orientation) and every mesh block (shader, vertices, triangles, weights), each
 * count bounded by the file's size and each index by its count. What it reads is printed to
 * standard output; it builds nothing. An error is reported and the load answers 0, leaving the
 * scene as it was; a load that replaces the scene empties it only after a whole check.
 *
 * The options model "model" (1078) holds one Mode, 1 "md5mesh" (default) or 0 "md5anim", saved
 * with the model; the gadget "gadget" (1079) shows it in the load and save requesters.
 */
#ifndef NQ_PLUGINS_IO_MD5_NQMD5CONV_H
#define NQ_PLUGINS_IO_MD5_NQMD5CONV_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NQMD5CONV 1077u
#define NqCLID_NQMD5CONVMODEL 1078u
#define NqCLID_NQMD5CONVGADGET 1079u

#define NqMD5_FORMATNAME "Doom 3 MD5"
#define NqMD5_EXTENSION ".md5mesh"
#define MD5VERSION 10
#define SIZEOFJOINTNAME 16
#define LINEBUFSIZE 4048

#define NQMD5CONVMA_Mode 1078500
#define NQMD5CONVMODE_ASCII 1  /* "md5mesh" */
#define NQMD5CONVMODE_BINARY 0 /* "md5anim" */

#define NQMD5CONVGM_SETMODE 1000000

int RegisterNQMD5CONVClass(NqAPP *app);
int RegisterNQMD5CONVModelClass(NqAPP *app);
int RegisterNQMD5CONVGadgetClass(NqAPP *app);
int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);

NQ_EXTERN_C_END

#endif
