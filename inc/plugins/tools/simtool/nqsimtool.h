/*
 * The simulation-attribute tools: for each of collision, gravity, magnetism and fluid dynamics
 * an interactor that gathers the attributes of the selected primitives and writes the wanted
 * ones at accept through an extension method of the primitive layer ("NqCollisionSet",
 * "NqGravitySet", "NqMagnetismSet", "NqFluidSet"; p3 the interactor's attributes, ints in the
 * value word, doubles and vectors by address; a quantity whose conflict flag is set is left as
 * each object has it; the parents of the selected objects get NqLEVA_Simulation 1; one undo
 * step), an attribute gadget of its widgets, the interactor's strip in the control bar, and the
 * simulation mode gadget they share (a cycle of "Inactive", "Both", "Cause", "Affect").
 */
#ifndef NQ_PLUGINS_TOOLS_SIMTOOL_NQSIMTOOL_H
#define NQ_PLUGINS_TOOLS_SIMTOOL_NQSIMTOOL_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* The simulation modes. */
#define NqSIT_INACTIVE 0
#define NqSIT_BOTH 1
#define NqSIT_SUBJECT 2
#define NqSIT_OBJECT 3

#define NqCLID_COLLIDETOOL 2898u
#define NqCLID_COLLIDEGADGET 2899u
#define NqCLID_COLLIDEIA 2900u
#define NqCLID_COLLIDEIAGADGET 2901u
#define NqCLID_SIMMODEGADGET 2902u
#define NqCLID_GRAVITYTOOL 2903u
#define NqCLID_MAGNETISMTOOL 2904u
#define NqCLID_FLUIDTOOL 2905u
#define NqCLID_GRAVITYIA 2906u
#define NqCLID_MAGNETISMIA 2907u
#define NqCLID_FLUIDIA 2908u
#define NqCLID_GRAVITYGADGET 2909u
#define NqCLID_MAGNETISMGADGET 2910u
#define NqCLID_FLUIDGADGET 2911u
#define NqCLID_GRAVITYIAGADGET 2912u
#define NqCLID_MAGNETISMIAGADGET 2913u
#define NqCLID_FLUIDIAGADGET 2914u

/* mode gadget 2902 */
#define NqSIMMODEGA_Mode 2902500
#define NqSIMMODEGA_UnitConverter 2902501
#define NqSIMMODEGA_Animator 2902502
#define NqSIMMODEGA_Gmanager 2902503 /* SET: NqOBJ ** written with the outer packer */
#define NqSIMMODEGM_MODE 2902000

/* collision */
#define NqCOLLIDEGA_Mode 2899500
#define NqCOLLIDEGA_Accuracy 2899501
#define NqCOLLIDEGA_ModeConflict 2899502
#define NqCOLLIDEGA_AccuracyConflict 2899503
#define NqCOLLIDEGA_UnitConverter 2899504
#define NqCOLLIDEGA_Animator 2899505
#define NqCOLLIDEGA_Inertia 2899506
#define NqCOLLIDEGA_InertiaConflict 2899507
#define NqCOLLIDEGA_Friction 2899508
#define NqCOLLIDEGA_FrictionConflict 2899509
#define NqCOLLIDEGA_Rebound 2899510
#define NqCOLLIDEGA_ReboundConflict 2899511
#define NqCOLLIDEGA_Elasticity 2899512
#define NqCOLLIDEGA_ElasticityConflict 2899513
#define NqCOLLIDEGA_Rigidity 2899514
#define NqCOLLIDEGA_RigidityConflict 2899515
#define NqCOLLIDEGM_COLLIDE 2899000
#define NqCOLLIDEGM_ACCURACY 2899001
#define NqCOLLIDEGM_INERTIA 2899002
#define NqCOLLIDEGM_FRICTION 2899003
#define NqCOLLIDEGM_REBOUND 2899004
#define NqCOLLIDEGM_ELASTICITY 2899005
#define NqCOLLIDEGM_RIGIDITY 2899006
#define NqCOLLIDEIAA_Mode 2900500
#define NqCOLLIDEIAA_Accuracy 2900501
#define NqCOLLIDEIAA_ModeConflict 2900502
#define NqCOLLIDEIAA_AccuracyConflict 2900503
#define NqCOLLIDEIAA_Inertia 2900504
#define NqCOLLIDEIAA_InertiaConflict 2900505
#define NqCOLLIDEIAA_Friction 2900506
#define NqCOLLIDEIAA_FrictionConflict 2900507
#define NqCOLLIDEIAA_Rebound 2900508
#define NqCOLLIDEIAA_ReboundConflict 2900509
#define NqCOLLIDEIAA_Elasticity 2900510
#define NqCOLLIDEIAA_ElasticityConflict 2900511
#define NqCOLLIDEIAA_Rigidity 2900512
#define NqCOLLIDEIAA_RigidityConflict 2900513
#define NqCOLLIDETGM_SETCOLLIDE 2901000

/* gravity */
#define NqGRAVITYGA_Mode 2909500
#define NqGRAVITYGA_Mass 2909501
#define NqGRAVITYGA_ModeConflict 2909502
#define NqGRAVITYGA_MassConflict 2909503
#define NqGRAVITYGA_UnitConverter 2909504
#define NqGRAVITYGA_Animator 2909505
#define NqGRAVITYGM_GRAVITY 2909000
#define NqGRAVITYGM_MASS 2909001
#define NqGRAVITYIAA_Mode 2906500
#define NqGRAVITYIAA_Mass 2906501
#define NqGRAVITYIAA_ModeConflict 2906502
#define NqGRAVITYIAA_MassConflict 2906503
#define NqGRAVITYTGM_SETGRAVITY 2912000

/* magnetism */
#define NqMAGNETISMGA_Mode 2910500
#define NqMAGNETISMGA_Charge 2910501
#define NqMAGNETISMGA_ModeConflict 2910502
#define NqMAGNETISMGA_ChargeConflict 2910503
#define NqMAGNETISMGA_UnitConverter 2910504
#define NqMAGNETISMGA_Animator 2910505
#define NqMAGNETISMGM_MAGNETISM 2910000
#define NqMAGNETISMGM_CHARGE 2910001
#define NqMAGNETISMIAA_Mode 2907500
#define NqMAGNETISMIAA_Charge 2907501
#define NqMAGNETISMIAA_ModeConflict 2907502
#define NqMAGNETISMIAA_ChargeConflict 2907503
#define NqMAGNETISMTGM_SETMAGNETISM 2913000

/* fluid */
#define NqFLUIDGA_Mode 2911500
#define NqFLUIDGA_Density 2911501
#define NqFLUIDGA_ModeConflict 2911502
#define NqFLUIDGA_DensityConflict 2911503
#define NqFLUIDGA_UnitConverter 2911504
#define NqFLUIDGA_Animator 2911505
#define NqFLUIDGA_Pressure 2911506
#define NqFLUIDGA_PressureConflict 2911507
#define NqFLUIDGA_Velocity 2911508
#define NqFLUIDGA_VelocityConflict 2911509
#define NqFLUIDGA_Friction 2911510
#define NqFLUIDGA_FrictionConflict 2911511
#define NqFLUIDGA_Symmetricity 2911512
#define NqFLUIDGA_SymmetricityConflict 2911513
#define NqFLUIDGM_FLUID 2911000
#define NqFLUIDGM_DENSITY 2911001
#define NqFLUIDGM_PRESSURE 2911002
#define NqFLUIDGM_FLUIDVEL 2911003
#define NqFLUIDGM_FLUIDPRESS 2911004
#define NqFLUIDGM_FLUIDFRICT 2911005
#define NqFLUIDGM_FLUIDSYM 2911006
#define NqFLUIDIAA_Mode 2908500
#define NqFLUIDIAA_ModeConflict 2908501
#define NqFLUIDIAA_Density 2908502
#define NqFLUIDIAA_DensityConflict 2908503
#define NqFLUIDIAA_Pressure 2908504
#define NqFLUIDIAA_PressureConflict 2908505
#define NqFLUIDIAA_Velocity 2908506
#define NqFLUIDIAA_VelocityConflict 2908507
#define NqFLUIDIAA_Friction 2908508
#define NqFLUIDIAA_FrictionConflict 2908509
#define NqFLUIDIAA_Symmetricity 2908510
#define NqFLUIDIAA_SymmetricityConflict 2908511
#define NqFLUIDTGM_SETFLUID 2914000

/* Registrations: nonzero when the class exists after the call. */
int NqRegisterSimulationModeGadgetClass(NqAPP *app);
int NqRegisterCollideGadgetClass(NqAPP *app);
int NqRegisterCollideIaClass(NqAPP *app);
int NqRegisterCollideIaGadgetClass(NqAPP *app);
int NqRegisterCollideToolClass(NqAPP *app);
int NqRegisterGravityGadgetClass(NqAPP *app);
int NqRegisterGravityIaClass(NqAPP *app);
int NqRegisterGravityIaGadgetClass(NqAPP *app);
int NqRegisterGravityToolClass(NqAPP *app);
int NqRegisterMagnetismGadgetClass(NqAPP *app);
int NqRegisterMagnetismIaClass(NqAPP *app);
int NqRegisterMagnetismIaGadgetClass(NqAPP *app);
int NqRegisterMagnetismToolClass(NqAPP *app);
int NqRegisterFluidGadgetClass(NqAPP *app);
int NqRegisterFluidIaClass(NqAPP *app);
int NqRegisterFluidIaGadgetClass(NqAPP *app);
int NqRegisterFluidToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
