/*
 * The particle tools (libnqpartic): particle constructors the host's particle systems are
 * advanced by ("fill" fills the volume of the system's first child with a grid of particles,
 * "surface" places particles on the surfaces of its point-carrying descendants, "emit" does the
 * same and shoots them off along the surface normal, "entropizer" moves them by a random walk),
 * the interactors that make a particle system over the selection through the primitive layer's
 * extension method "NqCreateParticleWithHandler", their tools and gadgets. The entry registers
 * "fill", "surface" and "emit" with their tools, the filler's page and the interactors' control-bar
 * gadgets; the entropizer and its classes are exported for callers that want them. The
 * gadget and page ids below are those the particle properties and the control bar know.
 */
#ifndef NQ_PLUGINS_TOOLS_PARTIC_NQPARTIC_H
#define NQ_PLUGINS_TOOLS_PARTIC_NQPARTIC_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

/* The base interactor and its tool interactors. */
#define NqCLID_IAPABASE 2870u
#define NqCLID_IAPAEMIT 2857u
#define NqCLID_IAPAFILL 2867u
#define NqCLID_IAPADISTR 2871u
#define NqCLID_IATOETER 3065u

#define NqIAPABASEA_PwColor 2870500        /* boolean: colour particles from the source's surface */
#define NqIAPABASEA_CreationRate 2870501   /* int */
#define NqIAPABASEA_MaxCount 2870502       /* int */
#define NqIAPABASEA_Handler 2870503        /* char *: the particle constructor's name (not stored) */
#define NqIAPABASEA_Type 2870504           /* int: NqIAPABT_ */
#define NqIAPABASEM_CREATEPARTICLE 2870000 /* p3 tags of the above: makes the particle system */

#define NqIAPABT_1D 0
#define NqIAPABT_2D 1
#define NqIAPABT_3D 2

/* Control-bar gadgets of the interactors. */
#define NqCLID_IAPABASEGADGET 2873u
#define NqCLID_IAPAEMITGADGET 2858u
#define NqCLID_IAPAFILLGADGET 2868u
#define NqCLID_IAPATOEGADGET 3066u
#define NqIAPABASEGADM_SETPWCOLOR 2873000
#define NqIAPABASEGADM_SETRATE 2873001
#define NqIAPABASEGADM_SETMAXCOUNT 2873002
#define NqIAPABASEGADM_SETTYPE 2873003

/* Tools. */
#define NqCLID_PAEMITTOOL 2856u
#define NqCLID_PAFILLTOOL 2869u
#define NqCLID_PADISTRTOOL 2872u
#define NqCLID_PATOETOOL 3064u

/* Pages of the particle properties for systems built with "fill" and "entropizer". */
#define NqCLID_PARTICLEFILLGADGET 2866u
#define NqCLID_PARTICLETOEGADGET 3067u
#define NqPAFILLGM_LIFETIMERND 2866000
#define NqPAFILLGM_SPEEDRND 2866001
#define NqPAFILLGM_VELOCITYRND 2866002
#define NqPAFILLGM_FILLCOLOR 2866003
#define NqPATOEGM_LIFETIMERND 3067000
#define NqPATOEGM_SPEEDRND 3067001
#define NqPATOEGM_VELOCITYRND 3067002
#define NqPATOEGM_TOECOLOR 3067003
/* The panel both pages embed, and its attributes (the values of its fields). */
#define NqCLID_PAPAGEPANEL 3068u
#define NqPAPGPA_LifeTimeRnd 3068500
#define NqPAPGPA_EmitColor 3068501
#define NqPAPGPA_UnitConverter 3068502
/* The panel of the control-bar gadgets, and its attributes. */
#define NqCLID_PACONTROLPANEL 3070u
#define NqPACTLPA_MaxCount 3070500
#define NqPACTLPA_CreationRate 3070501
#define NqPACTLPA_PwColor 3070502
#define NqPACTLPA_Type 3070503

/* The retries of a reborn particle on a surface when a boolean level asks for the inside test. */
#define NqPA_INSIDE_RETRIES 8
/* The most bit changes one step of the random walk tries before it gives up. */
#define NqPA_WALK_TRIES 4096

int NqPaRegisterFiller(NqAPP *app);
int NqPaRegisterEvaluators(NqAPP *app);
int NqPaRegisterToeter(NqAPP *app);

int NqRegisterIaPaBaseClass(NqAPP *app);
int NqRegisterIaPaEmitClass(NqAPP *app);
int NqRegisterIaPaFillClass(NqAPP *app);
int NqRegisterIaPaDistrClass(NqAPP *app);
int NqRegisterIaPaToeClass(NqAPP *app);

int NqRegisterPaEmitToolClass(NqAPP *app);
int NqRegisterPaFillToolClass(NqAPP *app);
int NqRegisterPaDistrToolClass(NqAPP *app);
int NqRegisterPaToeToolClass(NqAPP *app);

/* The pages of the particle properties ("fill" and "entropizer" systems) and the interactors'
   control-bar gadgets (the base serves the distributor). */
int NqRegisterParticleFillGadgetClass(NqAPP *app);
int NqRegisterParticleToeGadgetClass(NqAPP *app);
int NqRegisterIaPaBaseGadgetClass(NqAPP *app);
int NqRegisterIaPaEmitGadgetClass(NqAPP *app);
int NqRegisterIaPaFillGadgetClass(NqAPP *app);
int NqRegisterIaPaToeGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
