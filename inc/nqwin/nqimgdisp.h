/*
 * The host's image display window (160, "nqimgdisp", a window 20): shows an image (a data type,
 * not referenced: who gives it keeps it alive) or one named channel of it. Headless, the shown
 * image, its channel and size are what GET answers; nothing is drawn.
 */
#ifndef NQ_NQWIN_NQIMGDISP_H
#define NQ_NQWIN_NQIMGDISP_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IMAGEDISPLAYWINDOW 160u

#define NqIMGDISPWA_Image 160500       /* NqOBJ *: the image shown, or NULL */
#define NqIMGDISPWA_ImageWidth 160501  /* int: the size of the shown area */
#define NqIMGDISPWA_ImageHeight 160502 /* int */
#define NqIMGDISPWA_HasFrame 160503    /* int boolean */
#define NqIMGDISPWA_Scaling 160504     /* int boolean: the image is scaled to the window */
#define NqIMGDISPWA_Channel 160505     /* char *: the channel shown (copied); NULL the colour */

#define NqWA_ReportRawKey 20540
#define NqWA_ReportMouseWheel 20541

int NqRegisterImageDisplayWindowClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
