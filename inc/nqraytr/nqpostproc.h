/*
 * The host's image post-processing: what runs on a finished frame before it is written.
 *
 * A post-image effect model (220) lives in the scene's effects layer. At render begin the
 * pipeline sends it NqPEFMM_RENDERBEGIN; the model hands the base the class of its worker and
 * the worker's creation tags, and the base creates the worker (a post-processor, 251) and
 * answers it. The pipeline gives the worker the render's channel mapper (NqFRBOM_CHANNELLINK),
 * then NqPOSTPRM_PROCESS once per frame with a draw port (404) whose NqDRAWPA_Image is the post
 * image, and at the end sends the model NqPEFMM_RENDEREND, which deletes the worker.
 *
 * The frame-base object (761) is the root of the render's workers: it takes the channel mapper
 * and offers its subclasses typed tag I/O, each tag written as its int32 id and its value.
 */
#ifndef NQ_NQRAYTR_NQPOSTPROC_H
#define NQ_NQRAYTR_NQPOSTPROC_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* The post-processing stage of a render (NqCLID_POSTPROCESSING 250, nqraytr/nqrender.h) is an
   id that tells the image effects the host can run them. The scene's special-effect layer (293)
   is an object layer whose objects are the scene's image effects, saved as the section "NEPF". */
#define NqCLID_SPECIALEFFECTLAYER 293u

/* ---- frame-base object 761 ---- */
#define NqCLID_FRBASEOBJECT 761u
/* p1 file, p3 the tag id: the object writes (reads) the value of one of its own tags; 0 for
   a tag it does not know. */
#define NqFRBOCM_WRITETAG 761000
#define NqFRBOCM_READTAG 761001
/* Class messages. WRITE...: p1 file, p2 the tag id, p3 the value (an int by value, a text, the
   address of a double); the id (int32) and the value are written. READ...: p1 file, p3 where
   the value goes (NqINT *, char ** receiving an NqStrDup copy the caller frees, NqFLOAT *);
   only the value is read (its id was read by whoever asks). Texts and file names are stored
   as an int16 length (NUL included) and the bytes; at most 255 characters. 1, or 0 on
   failure. */
#define NqFRBOCM_WRITELONGTAG 761002
#define NqFRBOCM_READLONGTAG 761003
#define NqFRBOCM_WRITESTRINGTAG 761004
#define NqFRBOCM_READSTRINGTAG 761005
#define NqFRBOCM_WRITEFILENAMETAG 761006
#define NqFRBOCM_READFILENAMETAG 761007
#define NqFRBOCM_WRITEFLOATTAG 761008
#define NqFRBOCM_READFLOATTAG 761009
/* p3 the render's channel mapper: kept by the worker; answers the object. */
#define NqFRBOM_CHANNELLINK 761030

/* The cancel flag a worker polls (int *). */
#define NqFRLOA_CancelIndicator 709500

/* ---- post-processor 251 ---- */
#define NqCLID_POSTPROCESSOR 251u
/* p1 the draw port of the post image, p3 the pass's tags: 1 on success, 0 on failure. */
#define NqPOSTPRM_PROCESS 251000
/* const char **, GET: the post-image channels the worker needs, NULL-ended (NULL: none). */
#define NqPOSTPRA_NeedsChannels 251500
/* A pass tag: the progress indicator (247) of the pass. */
#define NqPOSTPRA_ProgressIndicator 251526

/* ---- phase system 488 and the image-processing phase 745 ---- */
#define NqCLID_PHASESYSTEM 488u
#define NqCLID_PHASEIMAGEPROCESSING 745u
/* Class message: p3 the class id of a phase: installs it (once); answers its place (>= 0), or
   -1 when the class does not exist. */
#define NqPHSYSCM_INSTALLPHASE 488000
/* Class message: p3 a phase class id: its place, -1 when not installed. */
#define NqPHSYSCM_FINDPHASE 488001

/* ---- draw port 404 ---- */
#define NqCLID_DRAWPORT 404u
#define NqDRAWPA_Image 404501 /* NqOBJ *: the image drawn into (not owned) */

/* ---- post-image effect model 220 ---- */
#define NqCLID_POSTIMAGEEFFECTMODEL 220u
/* p1 the render context, p2 the worker class (a post-processor), p3 its creation tags: the
   base creates the worker (replacing one it had) and answers it, NULL on failure. */
#define NqPEFMM_RENDERBEGIN 1211001
/* Deletes the worker; answers 1. */
#define NqPEFMM_RENDEREND 1211002
/* p1 a callback object, p2 a method, p3 data: the model reports the post-image channels it
   writes, each by NqSendMsgA3(object, method, name, 0, data); 0 when a report answered 0. */
#define NqPEFMM_ENUMCHANNELS 1211003
/* p1 the old channel name, p3 the new one: references to the channel follow it; 1. */
#define NqPEFMM_RENAMECHANNELREF 1211004
/* NqOBJ *, GET: the worker of the current render, NULL outside a render. */
#define NqPEFMA_Worker 220500

int NqRegisterPostProcessingClass(NqAPP *app);
int NqRegisterSpecialEffectLayerClass(NqAPP *app);
int NqRegisterFrameBaseObjectClass(NqAPP *app);
int NqRegisterPostProcessorClass(NqAPP *app);
int NqRegisterPhaseSystemClass(NqAPP *app);
int NqRegisterPhaseImageProcessingClass(NqAPP *app);
int NqRegisterDrawPortClass(NqAPP *app);
int NqRegisterPostImageEffectModelClass(NqAPP *app);

/* The post-effect pipeline of a render of `frames` frames from `first`: for each effect model
   of `effects` (an object layer, the scene's special-effect layer) in the layer's order, and
   for each frame: the model's animated values and image follow the frame's time (NqTTM_TIME),
   it gets RENDERBEGIN (renderer class 0, its own), its worker gets CHANNELLINK (`mapper`) and
   PROCESS with a draw port of `image` (the post image, which `frame_image`, when given, fills
   before each frame) and the pass tags (`progress` as NqPOSTPRA_ProgressIndicator; `cancel`
   is set on the worker as its NqFRLOA_CancelIndicator), then the model gets RENDEREND; `frame_done`, when given,
   receives each processed frame. The number of frames processed; a failed pass stops there. */
typedef int (*NqPOSTFRAMEHOOK)(int frame, NqOBJ *image, void *data);
int NqHostPostProcessFrames(NqOBJ *effects, NqOBJ *image, int first, int frames, NqPOSTFRAMEHOOK frame_image,
                            NqPOSTFRAMEHOOK frame_done, void *data, NqOBJ *mapper, NqOBJ *progress, int *cancel);

NQ_EXTERN_C_END

#endif
