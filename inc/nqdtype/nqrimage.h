/*
 * The host's render image (559, "nqrimage"): opens an image file for reading by its extension
 * (".nqi" the raw-image file 580, ".bmp" the BMP image 535) and holds the opened image
 * (NqRIMGA_RamImage, referenced while the render image lives). Opening reports its progress to
 * NqRIMGA_ProgressHook (levels 0 and 100); a hook answering 0 stops it, and creation fails.
 */
#ifndef NQ_NQDTYPE_NQRIMAGE_H
#define NQ_NQDTYPE_NQRIMAGE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RIMAGE 559u

/* Called while an image opens: the level reached (0 to 100) and NqRIMGA_ProgressData; 0 stops. */
typedef int (*NqRIMGPROGRESSHOOK)(NqINT level, void *data);

#define NqRIMGA_FileName 559500     /* char *, creation */
#define NqRIMGA_RamImage 559501     /* NqOBJ *, get: the image opened */
#define NqRIMGA_OpenSilently 559502 /* int boolean: no dialog (headless: always) */
#define NqRIMGA_ProgressHook 559503 /* NqRIMGPROGRESSHOOK */
#define NqRIMGA_ProgressData 559504 /* void * */

int NqRegisterRenderImageClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
