/*
 * The PNG data type (class 2514) of the host plug-in "nqpng" (libnqpng.so), a file data type.
 *
 * Writing: create it with NqDTFA_FileName, NqDTFA_Mode NqDTMODE_WRITE, NqDTYPEA_Width and
 * NqDTYPEA_Height, BEGIN, write every row from the top with NqDTYPEM_SETROWBYTE (three
 * values per pixel) and END, which completes the file. Rows out of order are refused, and
 * an END before the last row fails (the file would be incomplete).
 *
 * Reading: create it with NqDTFA_FileName and NqDTFA_Mode NqDTMODE_READ (0). The creation
 * reads and decodes the whole file and answers NULL (reported) unless the name ends in the
 * extension NqPNGA_Extension (".png" when not given) and the file is a regular file holding a
 * complete PNG image; a truncated or corrupt file makes no object. The object then answers
 * NqDTYPEA_Width, NqDTYPEA_Height, NqDTYPEA_SubCount (1 gray, 2 gray and alpha, 3 RGB, 4 RGBA:
 * palettes become RGB, a transparent colour an alpha channel) and NqDTYPEA_ChannelType
 * (NqTID_BYTE, or NqTID_WORD for 16-bit files, in machine order), and its rows by
 * NqDTYPEM_GETROWRAW and NqDTYPEM_GETROWBYTE (between BEGIN and END, or without them). The
 * plug-in announces the class to the image loader (541).
 */
#ifndef NQ_NQDTYPE_NQPNG_H
#define NQ_NQDTYPE_NQPNG_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PNG 2514u

#define NqPNGA_Extension 2514502 /* char *: the extension a file to read must have; ".png" when not given */

int NqRegisterPNGClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
