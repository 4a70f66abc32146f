/*
 * The room interactor 2643 ("s3iaroom") of the building plug-in and its control-bar gadget 2645
 * ("nqiaroomg").
 *
 * With a building selected, one click inside it makes a room there: the room stands 0.03 above
 * the building's base plane, reaches to 0.02 below the building's height, becomes a child of
 * the building (whose rebuild then writes the room's outline) and is selected; all of it is one
 * undo step of the scene. When asked, three material templates named after the room's wall,
 * ceiling and floor materials go into the scene's material layer as one undo step of that layer.
 * While the pointer moves the interactor shows a position mark under it, in the building's base
 * plane.
 *
 * The gadget is the strip the control bar shows while the interactor runs: the name of the next
 * room and the wall, floor, ceiling and material-template switches. Each change runs on the
 * interactor through the application's macro object, so that it is recorded.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQIAROOM_H
#define NQ_PLUGINS_OBJECTS_WALL_NQIAROOM_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAROOM 2643u
#define NqCLID_IAROOMGADGET 2645u

/* Interactor attributes (SET and GET). Outside creation a SET announces the tag to the
   interactor's dependents (its gadgets). */
#define NqIAROOMA_Name 2643500      /* char *: the next room's name, copied (at most 255 characters); NULL refused */
#define NqIAROOMA_Floor 2643501     /* int (low byte kept), 1: the room makes its floor */
#define NqIAROOMA_Ceiling 2643502   /* int, 1: the room makes its ceiling */
#define NqIAROOMA_Walls 2643503     /* int, 1: the room makes its wall coverings */
#define NqIAROOMA_Materials 2643504 /* int, 1: an accept adds the three material templates */

/* Gadget methods: a control changed (p1 the event, p3 its value: the text for the name, the
   check state for the switches). Answer the gadget. */
#define NqIAROOMGM_Name 2645000
#define NqIAROOMGM_Wall 2645001
#define NqIAROOMGM_Floor 2645002
#define NqIAROOMGM_Ceiling 2645003
#define NqIAROOMGM_Materials 2645004

/* The gadget's instance record. */
typedef struct nqiaroomgaddata {
    NqOBJ *window;     /* the parent window */
    NqOBJ *layer;      /* the current layer (63) */
    NqOBJ *primlayer;  /* its primitive layer */
    NqOBJ *interactor; /* the room interactor shown */
    NqOBJ *gad_name, *gad_floor, *gad_ceiling, *gad_wall, *gad_materials;
    NqINT orientation; /* 1 horizontal (the default), 0 vertical */
} NqIAROOMGADDATA;

/* Each answers 1 when its class exists (also when it was registered before), 0 on failure. The
   interactor needs the host's n-point interactor and registers the room; the gadget needs the
   host's interactor control gadget and registers the interactor. */
int NqRegisterIaRoomClass(NqAPP *app);
int NqRegisterIaRoomGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
