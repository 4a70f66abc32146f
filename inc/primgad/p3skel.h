/*
 * The skeleton property gadget "p3skel" (class 361, superclass the constructor gadget 1781): the
 * page of skeletons (133). Below the constructor's widgets it shows tabs: "Skeleton" (joint
 * action, inverse kinematics, mapping distance, the parent joint, angle settings), "Joints" (the
 * joint cycle and the joint editor), "Mapping" (the current point map), then one page per tab
 * gadget registered with NqSKELGCM_REGISTERGADGET.
 *
 * The widgets are mapped to the methods below: p1 the widget's event code, p3 its value (a
 * position, a level, a state, or the value record of a float, vector or joint widget).
 */
#ifndef NQ_PRIMGAD_P3SKEL_H
#define NQ_PRIMGAD_P3SKEL_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SKELETONGADGET 361u

#define NqSKELGM_SETJOINT 361000    /* the joint editor: p3 the edited NqJOINT * */
#define NqSKELGM_SELECTPOINT 361001 /* the joint cycle: p3 the joint chosen */
#define NqSKELGM_DEFAULTTOOL 361002
#define NqSKELGM_SETPHASE 361003 /* numbered, not handled */
#define NqSKELGM_SETTAB 361004   /* p3 the tab to show */
#define NqSKELGM_SAMPLING 361006
#define NqSKELGM_DEPTH 361007
#define NqSKELGM_MAPRAD 361008
#define NqSKELGM_SELECTPARENTJOINT 361009
#define NqSKELGM_SETPREFERREDAM 361010
#define NqSKELGM_PARENTDISPLACEMENT 361011
#define NqSKELGM_CURRENTMAP 361012
#define NqSKELGM_SETINTERPOLATION 361013
#define NqSKELGM_SETSPACE 361014
#define NqSKELGM_ATTACHORIENTATION 361015
#define NqSKELGM_ANIMROOTPOS 361016

/* Class method, sent to the class object of 361 directly: p1 the tab label (a text that stays
   valid while the class exists; kept, not copied), p3 the class id of a property gadget (a
   subclass of 167) that fills the tab. Skeleton gadgets created afterwards show the tab.
   Answers TRUE, or FALSE (reported) when NqSKELG_MAXTABS tabs are registered already. */
#define NqSKELGCM_REGISTERGADGET 361005
#define NqSKELG_MAXTABS 10

/* Nonzero when the class exists after the call. */
int NqRegisterSkeletonGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
