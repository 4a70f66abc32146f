/*
 * The host's frame (37, "nqframe", an OS gadget): a border, with its title
 * (NqGA_Text) in the top edge, around the widgets made with the frame as their
 * parent. A packer or placer made with NqGMA_Frame = the frame lays its
 * slaves out inside the border.
 *
 * Border widths (NqWGA_FrameWidthLeft, Top, Right, Bottom; NqWGA_FrameWidth
 * sets all four): NqFRAME_BORDER each, and the font's line height at the top
 * while the frame has a title. Minimum width: the title's width plus
 * 2 x NqFRAME_TITLEMARGIN. NqWGA_AlignX and NqWGA_AlignY give the origin of
 * the coordinates of the framed widgets, from the frame's top-left corner
 * (0, 0: the frame's own corner).
 */
#ifndef NQ_NQWIN_NQFRAME_H
#define NQ_NQWIN_NQFRAME_H

#include "nqwin/nqosgadget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FRAME 37u

#define NqFRA_Style 37500
#define NqFRA_HasCheckbox 37501
#define NqFRA_Checked 37502

#define NqFRAME_BORDER 2
#define NqFRAME_TITLEMARGIN 8

int NqRegisterFrameClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
