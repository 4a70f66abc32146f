// The selection tool bars of the physics objects, on the bar scheme: each is shown above the
// views when objects of its class are selected, and acts on the current primitive layer (one
// recorded undo step a click).
//   System (2296): the simulation mode of the selected Systems, Assembly and Reset probes of
//     the working system through the first selected one;
//   Body (2495): Fixed and Collide shown and written on the selected bodies, Set Initial;
//   Link (2496): Disabled shown and written on the selected links;
//   Probe (2260): Open plot, enabled while the first selected probe records into its recorder;
//   Controls (2240): Open panel, enabled while the first selected object names a panel file;
//   Readme (2270): Open readme URL, enabled while the first selected object names a document;
//   Placer (2266): the distance of the selected placers.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_SYSTEMSELGAD 2296u
#define ChCLID_BODYSELGAD 2495u
#define ChCLID_LINKSELGAD 2496u
#define ChCLID_MEASURESELGAD 2260u
#define ChCLID_CONTROLSSELGAD 2240u
#define ChCLID_README_SELGAD 2270u
#define ChCLID_PLACERSELGAD 2266u

// The methods the bars' widgets are mapped to.
#define ChSYSSELM_MODE 2296000
#define ChSYSSELM_ASSEMBLY 2296001
#define ChSYSSELM_RESETPROBES 2296002
#define ChBODYSELM_FIXED 2495001
#define ChBODYSELM_COLLIDE 2495002
#define ChBODYSELM_SETINITIAL 2495003
#define ChLINKSELM_DISABLED 2496001
#define ChMEASURESELM_OPENPLOT 2260000
#define ChCONTROLSSELM_OPENPANEL 2240000
#define ChREADMESELM_OPEN 2270000
#define ChPLACERSELM_DISTANCE 2266000

extern "C" {
// Each registers its bar once (the primitive tool gadget first); nonzero when it is there.
NQ_EXPORT int ChrRegisterSystemSelGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterBodySelGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterLinkSelGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMeasureSelGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterControlsSelGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterReadmeSelGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterPlacerSelGadgetClass(NqAPP *app);
}
