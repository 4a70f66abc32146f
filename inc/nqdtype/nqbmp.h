/*
 * The host's BMP image (535, "nqbmp", a raw image 558 with one colour channel "Color" of 3 bytes
 * per pixel): creation with NqDTFA_FileName and NqDTFA_Mode NqDTMODE_READ reads a 24-bit
 * uncompressed BMP file whole (NqRA_Error, int *, receives the error code of a file that cannot
 * be read); with NqDTMODE_WRITE, the size set and the rows written between NqDTYPEM_BEGIN and
 * NqDTYPEM_END, END writes the file: into a new file beside it, renamed onto the name when
 * complete, so that a failed write leaves no partial file.
 */
#ifndef NQ_NQDTYPE_NQBMP_H
#define NQ_NQDTYPE_NQBMP_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BMP 535u

int NqRegisterBMPClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
