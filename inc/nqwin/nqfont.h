/*
 * The host's fonts (11, "nqfont"). Headless, every font has fixed metrics:
 * each character is NqFONTA_CharWidth pixels wide (default NqFONT_CHARWIDTH),
 * a line NqFONTA_LineHeight high, with the base line NqFONTA_Baseline below
 * the top of the text. Windows without a font of their own answer NqWGA_Font
 * with one shared default font.
 */
#ifndef NQ_NQWIN_NQFONT_H
#define NQ_NQWIN_NQFONT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FONT 11u

#define NqFONTM_TEXTWIDTH 11000 /* p3 text: its width in pixels (characters, not bytes, of UTF-8) */

#define NqFONTA_Name 11500       /* char * (copied) */
#define NqFONTA_LineHeight 11501 /* int */
#define NqFONTA_CharWidth 11502  /* int */
#define NqFONTA_Baseline 11504   /* int: offset of the base line below the top of the text */

#define NqFONT_CHARWIDTH 7
#define NqFONT_LINEHEIGHT 14
#define NqFONT_BASELINE 11

NQ_EXTERN_C_END

#endif
