/*
 * The solid-modelling plug-in's exchange formats: STEP, IGES and STL files read and written
 * through Open CASCADE's translators for the host's filer.
 *
 * QRX3IO (2962, an import/export class 109) is the base of the three formats. One object serves
 * one load or one save. Created in read mode it opens the file read-only (a regular file only)
 * and asks itself QRX3IOM_CHECKEXTENSION with the name's extension; created in write mode it
 * starts a new file of its own beside the target (the kernel's write path, oops/nqfile.h) and
 * leaves the target untouched: a format writes into that file and it is put in place over the
 * target only after a write that succeeded; a failed or empty write removes it, is reported
 * and answers 0. Either creation answers NULL (quietly) when the file cannot be opened or the
 * extension is not the format's.
 *
 * The filer brackets the scene's objects with NqIEM_BEGINLAYER / NqIEM_ENDLAYER (p3 the primitive
 * layer): an export takes the layer's progress indicator there and counts its conversions. Each
 * format writes, at the first NqIEM_WRITEOBJECTS after NqIEM_BEGINWRITE, the hierarchy of the
 * object that call names (QRX3IOM_SAVEHIERARCHY: a level of class 143 exactly is walked, anything
 * else converted to a shape and handed to QRX3IOM_TRANSFER), and ignores the later calls.
 *
 * Import (NqIEM_READOBJECTS, p3 the replace flag) is one undo step under the layer's exclusive
 * lock: a replace first deletes the layer's objects (NqOLAYM_DELETEALL), then the file's shapes
 * become shape objects (2297). The library's readers trust their input, so a file is read,
 * translated and drawn first in a child process of its own (as a stored B-rep is); the parent
 * takes the shapes the child handed back. Files over the read limit (QrxSetImportLimit, 512 MiB
 * by default) and binary STL files whose triangle count does not match their size are refused
 * before any reading. Every failure is reported through the kernel's error channel with the
 * format's source name (QRX3stepIO, QRX3igesIO, QRX3stlIO) and leaves the layer as it was but for
 * a replace's deletion; the lock and the undo bracket are closed on every path.
 *
 * The STEP and IGES exports write in millimetres whatever unit an import set before.
 *
 * QRX3IOmodel (2963, a file-format model 1691) holds the options the formats share, written and
 * read in this order: shape mode (0 one shape per file, 1 one per root shape; default 1), unit of
 * the STEP and IGES imports (0 mm, 1 m; default 0), export quality 1 to 6 (default 1). The IGES
 * model (2305) adds the sewing flag, the STL model (2966) the mesh tolerance (a double, by
 * address; default 0.01).
 *
 * QRX3IOgad (2964, a gadget 21) is the options panel of the load and save requesters for a
 * QRX3IOmodel; the formats' panels are its subclasses.
 */
#ifndef QRX_3IO_H
#define QRX_3IO_H

#include <stddef.h>

#include <stdio.h>

#include "core/nqmatrix.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqoops.h"

/* Classes. */
#define QRX3CLID_IO 2962u
#define QRX3CLID_IOMODEL 2963u
#define QRX3CLID_IOGAD 2964u
#define QRX3CLID_STEPIO 2301u
#define QRX3CLID_STEPIOMODEL 2302u
#define QRX3CLID_STEPIOGAD 2303u
#define QRX3CLID_STEPIOGADS 2359u
#define QRX3CLID_IGESIO 2304u
#define QRX3CLID_IGESIOMODEL 2305u
#define QRX3CLID_IGESIOGAD 2356u
#define QRX3CLID_IGESIOGADS 2360u
#define QRX3CLID_STLIO 2965u
#define QRX3CLID_STLIOMODEL 2966u
#define QRX3CLID_STLIOGAD 2967u
#define QRX3CLID_STLIOGADS 2968u

/* Methods of QRX3IO. */
#define QRX3IOM_CHECKEXTENSION 2962000 /* p3 the extension without its dot; nonzero: read */
#define QRX3IOM_TRANSFER 2962001       /* p1 TopoDS_Shape *, p3 the format's writer; 0 failure */
#define QRX3IOM_SAVEHIERARCHY 2962002  /* p1 object, p2 (STL) TopoDS_Compound *, p3 the writer */

/* Attributes of the models. */
#define QRX3IOMA_ShapeMode 2963500  /* int: 0 one shape, 1 multiple shapes */
#define QRX3IOMA_Unit 2963501       /* int: 0 millimetres, 1 metres */
#define QRX3IOMA_Quality 2963502    /* int: 1 to 6 */
#define QRX3IGESMA_Sewing 2305500   /* int: sew a file imported as one shape */
#define QRX3STLMA_Tolerance 2966500 /* NqFLOAT *: linear deflection of the export mesh */

/* Methods and attributes of the panels. */
#define QRX3IOGM_SETMODE 2964000
#define QRX3IOGM_SETUNIT 2964001
#define QRX3IOGM_SETQUALITY 2964002
#define QRX3IOGA_Save 2964500       /* int (create, set, get): a save panel */
#define QRX3IOGA_LoadPacker 2964502 /* get */
#define QRX3IOGA_SavePacker 2964503 /* get */
#define QRX3IOGA_Picture 2964504    /* char * (create): the picture's file in "quarnex/icons" */
#define QRX3IGESGM_SETSEWING 2356000
#define QRX3STLGM_SETTOLERANCE 2968000

/* The largest file an import reads (bytes). */
#define QRX3IO_DEFAULT_IMPORT_LIMIT ((size_t)512 << 20)
void QrxSetImportLimit(size_t bytes);
size_t QrxImportLimit(void);

NQ_EXTERN_C_BEGIN

/* Registrations: each answers 1 when its class exists (at once when it ran before), 0 when it or
   a class it builds on cannot be registered. */
NQ_EXPORT int RegisterQRX3IOClass(NqAPP *app);
NQ_EXPORT int RegisterQRX3IOModelClass(NqAPP *app);
NQ_EXPORT int RegisterQrx3IOGadgetClass(NqAPP *app);
NQ_EXPORT int RegisterQrxStepIOClass(NqAPP *app);
NQ_EXPORT int RegisterQrxStepIOModelClass(NqAPP *app);
NQ_EXPORT int RegisterQrx3StepIOGadgetClass(NqAPP *app);
NQ_EXPORT int RegisterQrx3StepIOGadgetSaveClass(NqAPP *app);
NQ_EXPORT int RegisterQrxIgesIOClass(NqAPP *app);
NQ_EXPORT int RegisterQrxIgesIOModelClass(NqAPP *app);
NQ_EXPORT int RegisterQrx3IgesIOGadgetClass(NqAPP *app);
NQ_EXPORT int RegisterQrx3IgesIOGadgetSaveClass(NqAPP *app);
NQ_EXPORT int RegisterQrxStlIOClass(NqAPP *app);
NQ_EXPORT int RegisterQrxStlIOModelClass(NqAPP *app);
NQ_EXPORT int RegisterQrx3StlIOGadgetClass(NqAPP *app);
NQ_EXPORT int RegisterQrx3StlIOGadgetSaveClass(NqAPP *app);

/* The formats with the filer and the requesters, in the order STEP, IGES, STL: 0 when an IO
   class cannot be registered, 2 when an options class cannot (what followed is left out), 1 when
   everything was registered. */
int QrxRegisterFormats(NqAPP *app);

/* Moves `object` so that its absolute matrix becomes `matrix` (one NqRM_TRANSFORM); 1. The
   plug-in exports this name; a plug-in loaded before it with the same name keeps its own. */
NQ_EXPORT int MoveObjToMatr(NqOBJ *object, NqMATRIX matrix);

NQ_EXTERN_C_END

/* The plug-in's own calls go here, never through the exported name (hidden: no other library's
   symbol can take its place). */
__attribute__((visibility("hidden"))) int QrxMoveObjToMatr(NqOBJ *object, NqMATRIX matrix);

/* ---- what the formats share (a format object is one of QRX3IO's kind) ---- */
/* Its file name, options model, primitive layer and that layer's progress indicator (NULL for
   none). */
const char *QrxIOFileName(NqOBJ *io);
NqOBJ *QrxIOModel(NqOBJ *io);
NqOBJ *QrxIOPrimLayer(NqOBJ *io);
NqOBJ *QrxIOProgress(NqOBJ *io);
/* Read mode: the file, open read-only. */
FILE *QrxIOFile(NqOBJ *io);
/* Write mode: the name of the new file the format writes into, NULL once it was finished. */
const char *QrxIOOutName(NqOBJ *io);
/* Puts the new file over the target when `written` and it is not empty; otherwise removes it
   and reports (source name `source`). 1 when the target holds the new file. */
int QrxIOFinishWrite(NqOBJ *io, bool written, const char *source);
/* A model's 32-bit attribute, `fallback` without a model. */
int QrxModelInt(NqOBJ *model, NqINT tag, int fallback);
/* Exports always write millimetres, whatever unit an import left for the translators. */
void QrxExportInMillimetres(void);

/* An import of a format object's file into its primitive layer, as one undo step under the
   layer's exclusive lock (a replace deletes the layer's objects first). The library reads and
   translates the file in a child process; the shapes it hands back become shape objects. */
enum QrxReader { QRX_READ_STEP = 0, QRX_READ_IGES = 1, QRX_READ_STL = 2 };
struct QrxImport {
    QrxReader reader;
    int shape_mode;     /* 0 one object, 1 one per root shape, else none (STL: always one) */
    int unit;           /* 0 mm, 1 m, else as the translators have it */
    int sewing;         /* IGES, one object: the faces sewn */
    const char *source; /* the reports' source name */
    const char *format; /* "STEP", "IGES", "STL" */
};
/* 1 (what went wrong is reported). */
int QrxImportFile(NqOBJ *io, const QrxImport &how, int replace);

#endif
