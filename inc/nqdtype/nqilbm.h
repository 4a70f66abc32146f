/*
 * The host's IFF picture (544, "nqilbm", a raw image 558 with one colour channel "Color" of 3
 * bytes per pixel): creation with NqDTFA_FileName and NqDTFA_Mode NqDTMODE_READ reads an IFF
 * "FORM" of type "ILBM" whole: its "BMHD" header, its "CMAP" palette, its "CAMG" display mode
 * and its "BODY" of interleaved bit planes, uncompressed or run-length packed (ByteRun1).
 *
 * Pictures of 1 to 8 planes are palette pictures (without a palette, grey levels), with the
 * extra-half-brite and hold-and-modify modes of 6 and 8 planes; 24 planes are true colour
 * (8 planes each of red, green and blue). A mask plane is passed over. NqRA_Error (int *)
 * receives NqFERR_EOF for a file that is no ILBM picture or that does not hold what its header
 * claims; the second is also reported. Pictures are read only: NqDTMODE_WRITE is refused.
 *
 * The image loader (541) tries the class on every file, after the BMP images.
 */
#ifndef NQ_NQDTYPE_NQILBM_H
#define NQ_NQDTYPE_NQILBM_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ILBM 544u

int NqRegisterILBMClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
