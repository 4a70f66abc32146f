/*
 * The RealFlow plug-in nqrealflow: RealFlow particle ".bin" files read into a particle system,
 * RealFlow mesh ".bin" files read into a smoothed triangle set, and RealFlow ".sd" scenes read
 * into animated triangle sets and a camera and written from the scene's triangle sets and its
 * current camera.
 *
 * Three format classes under the import/export class 109, announced to the filer: the particle
 * loader 2647 "nqrealflowpart" ("RealFlow .bin Particle"), the mesh loader 2659
 * "nqrealflowmesh" ("RealFlow .bin Mesh") and the scene loader and saver 2652 "nqrealflowsd"
 * ("RealFlow .SD"). One options model 2648 "nqrealflowm" serves all three; the requesters show
 * it in the gadgets 2649, 2657 and 2654.
 *
 * Every count and length a file holds is checked against the bytes left in the file before
 * anything is allocated or read for it; a record that cannot fit gives the format's read error
 * and nothing is inserted.
 */
#ifndef NQ_PLUGINS_IO_REALFLOW_NQREALFLOW_H
#define NQ_PLUGINS_IO_REALFLOW_NQREALFLOW_H

#include <stdio.h>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_REALFLOWPARTICLE 2647u
#define NqCLID_REALFLOWMODEL 2648u
#define NqCLID_REALFLOWPARTICLEGADGET 2649u
#define NqCLID_REALFLOWSD 2652u
#define NqCLID_REALFLOWSDGADGET 2654u
#define NqCLID_REALFLOWMESHGADGET 2657u
#define NqCLID_REALFLOWMESH 2659u

/* The file type a header check found. */
#define NqRF_MESH 0
#define NqRF_PARTICLE 1
#define NqRF_SD 2

/* Options model 2648. */
#define NqRFMA_Anim 2648500    /* boolean: import reads the frames, export moves the scene to each */
#define NqRFMA_Camera 2648501  /* boolean: export writes the current camera */
#define NqRFMA_Type 2648502    /* int NqRFT_*: the type of the file opened for import */
#define NqRFMA_Version 2648503 /* int: the version of the scene file opened for import (not saved) */
#define NqRFT_MESH 0
#define NqRFT_PARTICLE 1
#define NqRFT_SD 2
#define NqRFT_UNKNOWN 3

/* Scene gadget 2654: the methods its check boxes are mapped to (p3 the box's state). */
#define NqRFSDGM_ANIM 2654000
#define NqRFSDGM_CAMERA 2654001

#define NqRF_PARTICLE_MAGIC 0x00FABADA
#define NqRF_MESH_MAGIC 0xDADADADAu

int RegisterRealFlowParticleClass(NqAPP *app);
int RegisterRealFlowMeshClass(NqAPP *app);
int RegisterRealFlowSDClass(NqAPP *app);
int RegisterRealFlowModelClass(NqAPP *app);
int RegisterRealFlowParticleGadgetClass(NqAPP *app);
int RegisterRealFlowMeshGadgetClass(NqAPP *app);
int RegisterRealFlowSDGadgetClass(NqAPP *app);
int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);

/* Little-endian values moved between a stream and memory: 1 when all `count` went through, 0
   at the first that did not (the elements read before it stay). Floats of vectors and matrices
   are single precision in the file and doubles in memory; a matrix is stored row by row for row
   vectors (element j of stored row i is M[j][i]), the 4x3 form without the last column. */
int nqrf_readint(int *dest, int count, FILE *fp);
int nqrf_readshort(short *dest, int count, FILE *fp);
int nqrf_readfloat(float *dest, int count, FILE *fp);
int nqrf_readdouble(double *dest, int count, FILE *fp);
int nqrf_readchar(char *dest, int count, FILE *fp);
int nqrf_readvector(NqVECTOR *dest, int count, FILE *fp);
int nqrf_readmatrix(NqMATRIX m, FILE *fp);
int nqrf_readmatrix4x4(NqMATRIX m, FILE *fp);
int nqrf_writeint(const int *src, int count, FILE *fp);
int nqrf_writefloat(const double *src, int count, FILE *fp);
int nqrf_writefloatfloat(const float *src, int count, FILE *fp);
int nqrf_writedouble(const double *src, int count, FILE *fp);
int nqrf_writechar(const char *src, int count, FILE *fp);
int nqrf_writevector(const NqVECTOR *src, int count, FILE *fp);
int nqrf_writematrix(const NqMATRIX m, FILE *fp);
int nqrf_writematrix4x4(const NqMATRIX m, FILE *fp);

NQ_EXTERN_C_END

#endif
