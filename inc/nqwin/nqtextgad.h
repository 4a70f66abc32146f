/*
 * The host's text gadget (30, "nqtextgad", an OS gadget): a line of text that
 * the user reads, optionally framed. Its text is NqGTA_Text or NqGA_Text
 * (copied). Minimum size: the text's width, or NqGTA_Columns characters when
 * given, plus 2 x NqTEXTGAD_PAD (and the border) by the font's line height
 * plus the same.
 */
#ifndef NQ_NQWIN_NQTEXTGAD_H
#define NQ_NQWIN_NQTEXTGAD_H

#include "nqwin/nqosgadget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TEXT 30u

#define NqGTA_Border 30500  /* non-zero: a border of NqTEXTGAD_BORDER pixels */
#define NqGTA_Columns 30502 /* width in characters; 0: the text's own width */
#define NqGTA_Text 30503

#define NqTEXTGAD_PAD 2
#define NqTEXTGAD_BORDER 1

NQ_EXTERN_C_END

#endif
