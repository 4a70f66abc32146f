/*
 * The preview window (2131, "preview", library "nqpeekpane", an image display window 160): an RGB
 * image that a computation running in a task of its own fills row by row. Each update request
 * stops the running task and starts a new one, which sends the window Nq_PREVIEW_START with a
 * copy of the request's tag list (the sender may free its list as soon as the request returns);
 * a subclass does the work there: it writes pixels into the shared record's row buffers holding
 * data_sem exclusively, sends Nq_PREVIEW_IMAGE_ROW for each finished row and watches `terminate`.
 * A size change while the window has buffers ends the task and gives the buffers the new size.
 */
#ifndef NQ_UTILS_NQPEEKPANE_H
#define NQ_UTILS_NQPEEKPANE_H

#include "core/nqcolor.h"
#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PREVIEW_WINDOW 2131u

/* A pixel of the row buffers is an NqFLOATCOLOR3 (core/nqcolor.h): red, green, blue doubles. */

/* The record shared with the computation (Nq_PREVIEW_Data). `terminate` and the window's
   `running` are written by both threads: they are atomic words. */
typedef struct previewdata {
    NqFLOAT min, max;
    NqFLOATCOLOR3 **image_buffer; /* height rows of width pixels */
    NqOBJ *data_sem;              /* guards image_buffer, min and max */
    volatile NqBOOL terminate;    /* read and written with __atomic builtins */
} PREVIEWDATA;

/* Methods */
#define Nq_PREVIEW_UPDATE 2131000    /* p3 a tag list for the computation (copied) */
#define Nq_PREVIEW_START 2131001     /* sent by the task: p3 the copy of the update's tag list */
#define Nq_PREVIEW_INTERRUPT 2131002 /* not handled here */
#define Nq_PREVIEW_TERMINATE 2131003 /* stops the running task and waits for it */
#define Nq_PREVIEW_IMAGE_ROW 2131004 /* p3 row y: copied into the image; 0 for a row outside it */
#define Nq_PREVIEW_RESULT 2131005    /* hands min and max to the gadget */
#define Nq_PREVIEW_RESULT_MIN 2131006
#define Nq_PREVIEW_RESULT_MAX 2131007
#define Nq_PREVIEW_ADJUST 2131008

/* Attributes */
#define Nq_PREVIEW_Image 2131500
#define Nq_PREVIEW_Gadget 2131501
#define Nq_PREVIEW_ImageWidth 2131502
#define Nq_PREVIEW_ImageHeight 2131503
#define Nq_PREVIEW_ImageSemaphore 2131504
#define Nq_PREVIEW_Data 2131505 /* PREVIEWDATA *: set on the window once, at creation */

/* Largest width and height of a preview. */
#define Nq_PREVIEW_MAXSIDE 16384

int RegisterNqpeekpanedowClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
