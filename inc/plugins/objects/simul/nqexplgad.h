/*
 * The explosion gadgets: the panel of the explosion settings (2887, ten widgets; it edits
 * nothing itself), the constructor's property page (2886) and selection tool bar (2885), which
 * write every change into the selected constructors as one recorded action (a drag one undo
 * step), and the interactor's control-bar gadget (2888), which records each change as a SET of
 * the running interactor.
 */
#ifndef NQ_PLUGINS_OBJECTS_SIMUL_NQEXPLGAD_H
#define NQ_PLUGINS_OBJECTS_SIMUL_NQEXPLGAD_H

#include "plugins/objects/simul/nqexpl.h"

NQ_EXTERN_C_BEGIN

/* Panel attributes (doubles by address). Mode, Duration and Volume have no widget: setting them
   does nothing, reading them gives 0. */
#define NqEXPLGA_Mode 2887500
#define NqEXPLGA_LifeTime 2887501
#define NqEXPLGA_ExplodeTime 2887502
#define NqEXPLGA_ExplodeAtImpact 2887503
#define NqEXPLGA_PartCount 2887504
#define NqEXPLGA_UnitConverter 2887505
#define NqEXPLGA_Volume 2887506
#define NqEXPLGA_Velocity 2887507
#define NqEXPLGA_Spin 2887508
#define NqEXPLGA_Animator 2887509
#define NqEXPLGA_MaxCount 2887510
#define NqEXPLGA_Type 2887511
#define NqEXPLGA_Duration 2887512
#define NqEXPLGA_MaxGenerations 2887513
#define NqEXPLGA_Randomness 2887514

/* The widgets' reports to the panel. */
#define NqEXPLGM_MODE 2887000
#define NqEXPLGM_LIFETIME 2887001
#define NqEXPLGM_EXPLODETIME 2887002
#define NqEXPLGM_EXPLODEATIMPACT 2887003
#define NqEXPLGM_PARTCOUNT 2887004
#define NqEXPLGM_VOLUME 2887005
#define NqEXPLGM_VELOCITY 2887006
#define NqEXPLGM_SPIN 2887007
#define NqEXPLGM_MAXCOUNT 2887008
#define NqEXPLGM_TYPE 2887009
#define NqEXPLGM_DURATION 2887010
#define NqEXPLGM_GENERATIONS 2887011
#define NqEXPLGM_RANDOMNESS 2887012

/* The panel's reports to the page, the tool bar and the control-bar gadget. */
#define NqEXPLPGM_EXPL 2886000
#define NqEXPLCGM_EXPL 2885000
#define NqEXPLTGM_SETEXPL 2888000

int NqRegisterExplGadgetClass(NqAPP *app);
int NqRegisterExplPropGadgetClass(NqAPP *app);
int NqRegisterExplControlGadgetClass(NqAPP *app);
int NqRegisterExplIaGadgetClass(NqAPP *app);
int NqRegisterExplToolClass(NqAPP *app);

/* The widget of entry `entry` of an explosion panel, in the order the panel makes them (type,
   randomness, part density, generations, maximum, explode on impact, life time, explode time,
   velocity, spin); NULL for another object. */
NqOBJ *NqExplPanelWidget(NqOBJ *gadget, int entry);

NQ_EXTERN_C_END

#endif
