/*
 * The image viewer window (1903, "nqshowimgw", library "nqshowimg", a window 20): shows an image
 * file, one channel at a time (the "Channels" menu), assembles the rendering boxes of one
 * rendering (files "<base>_box_<x>_<y><rest>" in one directory) into one image and saves the
 * shown channel as BMP or every channel as a raw-image file (".nqi"). Loading, assembly and
 * saving run on an async executor's worker; the worker touches no widget of the window: the
 * channel menu, the display and the progress bar change on the main thread, through idle
 * messages. Closing the window stops a running job and ends the application.
 */
#ifndef NQ_UTILS_NQSHOWIMG_H
#define NQ_UTILS_NQSHOWIMG_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SHOWIMAGEWINDOW 1903u

#define NqMAX_CHANNELS 100
/* Largest box index read from a box file's name, in each direction. */
#define NqSHOWIMG_MAXBOXINDEX 4095

/* Methods (p3 the parameter unless said otherwise; "owned" strings are NqStrDup copies the
   method frees) */
#define NqSHOWIMGWM_ABOUT 1903000
#define NqSHOWIMGWM_LOAD 1903001      /* file name or NULL */
#define NqSHOWIMGWM_LOADBOXES 1903002 /* file name of one box */
#define NqSHOWIMGWM_EXIT 1903003
#define NqSHOWIMGWM_SHOWIMAGE 1903004 /* file name chosen in the open requester */
#define NqSHOWIMGWM_ADDCHANNEL 1903005
#define NqSHOWIMGWM_BROWSEFILE 1903006 /* 0 image, 1 boxes */
#define NqSHOWIMGWM_SELECTCHANNEL 1903007
#define NqSHOWIMGWM_MANUAL 1903008
#define NqSHOWIMGWM_ENUMCHANNELS 1903009 /* image */
#define NqSHOWIMGWM_CLEARCHANNELS 1903010
#define NqSHOWIMGWM_SAVE 1903011 /* file name chosen in the save requester */
#define NqSHOWIMGWM_BROWSESAVECURRENT 1903012
#define NqSHOWIMGWM_BROWSESAVEALL 1903013
#define NqSHOWIMGWM_SETIMAGE 1903014 /* main thread: p1 loader or NULL, p3 image or NULL */
#define NqSHOWIMGWM_DOLOAD 1903015   /* worker: the job */
#define NqSHOWIMGWM_ERROR 1903016    /* main thread: owned message text */
#define NqSHOWIMGWM_DOSAVE 1903017   /* worker: the job */
#define NqSHOWIMGWM_SHOWPROGRESS 1903018
#define NqSHOWIMGWM_DOLOADBOXES 1903019 /* worker: the job */

/* Attributes */
#define NqSHOWIMGWA_HtmlHelp 1903500
#define NqSHOWIMGWCA_Left 1903501
#define NqSHOWIMGWCA_Top 1903502
#define NqSHOWIMGWCA_Width 1903503
#define NqSHOWIMGWCA_Height 1903504
#define NqSHOWIMGWCA_PropLeft 1903505
#define NqSHOWIMGWCA_PropTop 1903506
#define NqSHOWIMGWCA_ReferenceManual 1903507
/* get, for callers that wait: nonzero while a job runs or its results are still queued */
#define NqSHOWIMGWA_Busy 1903508
/* get: the number of channels in the channel menu */
#define NqSHOWIMGWA_ChannelCount 1903509

int NqRegisterShowImageWindowClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
