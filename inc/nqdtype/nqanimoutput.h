/*
 * The host's animation output settings (569, "animosettings", a render output 548): the output
 * of an animation, frame after frame, into one data type object of frames (an animation data
 * type 567, nqdtype/nqdtanim.h).
 *
 * A subclass makes its data type object at NqANIMOSETM_BEGINANIMATION and hands it over as
 * NqOUTPA_OutputObject before passing the message on (p1 the frames' width, p2 their height);
 * the base then gives the object that size and opens its animation bracket
 * (NqDTANIMM_BEGINANIMATION; without a size the object opens at its first frame), and counts
 * the frames from 0. Each frame is
 * then rendered as a still is (NqOUTPM_BEGIN, rows, NqOUTPM_END): BEGIN sets the frame's
 * number as the object's NqDTANIMA_CurrentFrame, END ends the frame and keeps the object for
 * the next. NqANIMOSETM_ENDANIMATION closes the bracket (NqDTANIMM_ENDANIMATION); the subclass
 * then lets the object go. Both answer nonzero on success.
 */
#ifndef NQ_NQDTYPE_NQANIMOUTPUT_H
#define NQ_NQDTYPE_NQANIMOUTPUT_H

#include "nqdtype/nqoutput.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANIMOUTPUTSETTINGS 569u

#define NqANIMOSETM_BEGINANIMATION 569000
#define NqANIMOSETM_ENDANIMATION 569001

int NqRegisterAnimOutputSettingsClass(NqAPP *app);

/* The refresh rate of the monitor the application shows on, in frames per second (60 unless
   the host was told otherwise). */
int NqGetCurrentMonitorFPS(void);

NQ_EXTERN_C_END

#endif
