/*
 * The walk-through's control-bar gadget "nqvcianaviggad" (2773, a control gadget 1342): the
 * walking and turning speeds, the observer height, the record threshold, the Gravity,
 * Collision, Stabilizer, Input Plane, Auto Focus and Animations options, Record and Play, the
 * number of keys and the length recorded, and what accept makes. Every edit is one recorded SET
 * on "NqCurrentInteractor"; a press, a loss of focus and a refresh record nothing. While Play is
 * on the editing widgets but Play, Auto Focus and Animations are greyed; while Record is on,
 * Play is.
 */
#ifndef NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCIANAVIGGAD_H
#define NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCIANAVIGGAD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IANAVIGGADGET 2773u

/* Class attribute (set only): nonzero before a gadget is made leaves out the Action cycle and
   the Accept and Cancel buttons. */
#define NqIANAVIGGADCA_DisableAccept 2773500

/* The methods the widgets' changes come to (p1 the event, p3 the value). */
#define NqIANAVIGGADM_TRANSLATE 2773000
#define NqIANAVIGGADM_ROTATE 2773001
#define NqIANAVIGGADM_HEIGHT 2773002
#define NqIANAVIGGADM_CAMERA 2773003 /* not answered */
#define NqIANAVIGGADM_PLAY 2773004
#define NqIANAVIGGADM_RECORD 2773005
#define NqIANAVIGGADM_COLLISION 2773006
#define NqIANAVIGGADM_GRAVITY 2773007
#define NqIANAVIGGADM_THRESHOLD 2773008
#define NqIANAVIGGADM_STABILIZER 2773009
#define NqIANAVIGGADM_ACTION 2773010
#define NqIANAVIGGADM_MANAGEIP 2773011
#define NqIANAVIGGADM_AUTOFOCUS 2773012
#define NqIANAVIGGADM_ANIMATIONS 2773013

int NqRegisterVcIaNavigGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
