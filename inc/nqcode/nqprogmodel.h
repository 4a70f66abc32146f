/*
 * The host's progress model (248, "nqprogmodel", a progress indicator 247) and progress gadget
 * (249, "nqprogressgad", a frame 37 that shows the model named by its NqWGA_Model). The model
 * may be moved on and asked from any thread; a cancel request (NqPROGREA_Cancel, the gadget's
 * cancel button) holds until the next NqPROGREM_BEGIN.
 */
#ifndef NQ_NQCODE_NQPROGMODEL_H
#define NQ_NQCODE_NQPROGMODEL_H

#include "nqcode/nqprogress.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PROGRESSMODEL 248u
#define NqCLID_PROGRESSGADGET 249u

#define NqPROGREM_ISCANCELED 247004 /* nonzero when the user asked to cancel */

int NqRegisterProgressModelClass(NqAPP *app);
/* The gadget (after the frame class). */
int NqRegisterProgressGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
