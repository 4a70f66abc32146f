/*
 * The time-blur image effect (plug-in nqtblur): each pixel of a channel of the post image is
 * averaged over the same pixel of the neighbouring frames of an image sequence stored as files,
 * optionally limited per pixel by a range channel and weighted by the geometric continuity of
 * a normal and a distance channel.
 *
 *   renderer 1568 "nqtblur"   the worker a render creates (a post-processor 251)
 *   model    1563 "nqtblurm"  the settings the user edits in the special-effect layer (220)
 *   gadget   1564 "nqtblurg"  the model's property editor (an image-effect gadget 845)
 */
#ifndef NQ_PLUGINS_POSTPROC_TIMEBLUR_NQTBLUR_H
#define NQ_PLUGINS_POSTPROC_TIMEBLUR_NQTBLUR_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* ---- renderer ---- */
#define NqCLID_TIMEBLURRENDER 1568u
#define NqTBLURA_Before 1568500          /* int: frames before the current one */
#define NqTBLURA_After 1568501           /* int: frames after it */
#define NqTBLURA_Index 1568502           /* int: the current frame */
#define NqTBLURA_FileName 1568503        /* char *: the frame files' name format (one %d) */
#define NqTBLURA_Destination 1568504     /* char *: the post-image channel written */
#define NqTBLURA_Channel 1568505         /* char *: the frame files' channel blurred */
#define NqTBLURA_TriggerChannel 1568506  /* char *: the range channel, "" for none */
#define NqTBLURA_TriggerLevel 1568507    /* double *: accepted and ignored */
#define NqTBLURA_GWeight 1568508         /* double *: the geometric weight */
#define NqTBLURA_NormalChannel 1568509   /* char *: the normal channel, "" for none */
#define NqTBLURA_DistanceChannel 1568510 /* char *: the distance channel, "" for none */
/* Frames one window holds at most: the current one and up to 100 neighbours. */
#define NqTBLUR_MAXBLURSIZE 101
/* Rows read and blended per batch. */
#define NqTBLUR_BUFFER_H 10

/* ---- model ---- */
#define NqCLID_TIMEBLURMODEL 1563u
#define NqTBLURMA_Before 1563500          /* int, animatable */
#define NqTBLURMA_After 1563501           /* int, animatable */
#define NqTBLURMA_Destination 1563502     /* char * */
#define NqTBLURMA_Channel 1563503         /* char * */
#define NqTBLURMA_TriggerChannel 1563504  /* char * */
#define NqTBLURMA_TriggerLevel 1563505    /* accepted and ignored */
#define NqTBLURMA_GWeight 1563506         /* double *, animatable: never negative */
#define NqTBLURMA_Image 1563507           /* NqOBJ *, GET: the frame sequence (a user image 538) */
#define NqTBLURMA_NormalChannel 1563508   /* char * */
#define NqTBLURMA_DistanceChannel 1563509 /* char * */
/* The model's image changed: the model announces NqMM_CHANGED with the same parameters. */
#define NqTBLURMDM_IMAGECHANGED 1563000

/* ---- gadget ---- */
#define NqCLID_TIMEBLURGADGET 1564u
#define NqTBLURGM_SOURCECHANGED 1564000
#define NqTBLURGM_TGCHCHANGED 1564001
#define NqTBLURGM_DESTCHANGED 1564002
#define NqTBLURGM_ADDCHANNEL 1564003
#define NqTBLURGM_GWEIGHT 1564004
#define NqTBLURGM_BEFORE 1564005
#define NqTBLURGM_AFTER 1564006
#define NqTBLURGM_NORMAL 1564007
#define NqTBLURGM_DISTANCE 1564008

int NqRegisterTimeBlurRenderClass(NqAPP *app);
int NqRegisterTimeBlurModelClass(NqAPP *app);
int NqRegisterTimeBlurGadgetClass(NqAPP *app);

/* Nonzero when `format` is a frame-file name format the renderer takes: "%%" and at most one
   integer conversion ("%d" or "%i" with flags and a width), nothing else after a "%". */
int NqTimeBlurFormatIsSafe(const char *format);

NQ_EXTERN_C_END

#endif
