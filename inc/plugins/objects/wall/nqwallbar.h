/*
 * The tool bars of the building plug-in, shown by the host's selection window for selected
 * buildings 2565 ("s3wall": Hole, Sub Wall, Roof and Room buttons, the height field, floor and
 * ceiling switches, base and measure-line choices), sub-walls 2660 ("s3subwall": thickness,
 * side, snapping, extend-to-roof, penetration and fitting density), roofs 2601 ("s3roof": the
 * Roof Line button, roof end, height, eaves, eave elevation and measure lines) and rooms 2658
 * ("s3room": walls, floor, ceiling, extend-to-roof and measure lines).
 *
 * All derive from the base tool bar 609 without its standard buttons. Their fields write
 * straight into every selected object; their buttons send recordable messages to the
 * application's macro object, which runs them on the current layer.
 *
 * The layer extension methods the buttons and the tool menus run are installed on the layer
 * class 63 when the wall and roof bars are registered.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALLBAR_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALLBAR_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WALLTOOLGADGET 2565u
#define NqCLID_ROOFTOOLGADGET 2601u
#define NqCLID_ROOMTOOLGADGET 2658u
#define NqCLID_SUBWALLTOOLGADGET 2660u

/* The methods the buttons (p1 event code) and fields (p1 event code, p2 widget, p3 value) are
   mapped to. */
#define NqWALLTGM_MAKEHOLE 2565000
#define NqWALLTGM_SUBWALL 2565001
#define NqWALLTGM_ROOF 2565002
#define NqWALLTGM_ROOM 2565003
#define NqWALLTGM_HEIGHT 2565004
#define NqWALLTGM_FLOOR 2565005
#define NqWALLTGM_CEILING 2565006
#define NqWALLTGM_MEASURES 2565007
#define NqWALLTGM_BASE 2565008

#define NqSUWATGM_Thickness 2660000
#define NqSUWATGM_Side 2660001
#define NqSUWATGM_SnapStart 2660002
#define NqSUWATGM_SnapEnd 2660003
#define NqSUWATGM_ExpandUp 2660004
#define NqSUWATGM_FitDensity 2660005
#define NqSUWATGM_RoofPenetration 2660006

#define NqROOFTGM_ROOFLINE 2601000
#define NqROOFTGM_HEIGHT 2601001
#define NqROOFTGM_ENDTYPE 2601002
#define NqROOFTGM_OFFSET 2601003
#define NqROOFTGM_MEASURES 2601004
#define NqROOFTGM_EAVEELEV 2601005

#define NqROOMTGM_WALL 2658000
#define NqROOMTGM_FLOOR 2658001
#define NqROOMTGM_CEILING 2658002
#define NqROOMTGM_MEASURES 2658003
#define NqROOMTGM_EXPANDUP 2658004

/* Instance records: the widgets' window, the base's packer (one reference held), the widgets
   the bar made (they belong to the window), the primitive layer and the current layer. */
typedef struct nqwalltooldata {
    NqOBJ *window, *packer;
    NqOBJ *gad_hole, *gad_subwall, *gad_roof, *gad_room;
    NqOBJ *gad_separator;
    NqOBJ *gad_height, *gad_floor, *gad_ceiling, *gad_base, *gad_measures;
    NqOBJ *prims, *layer;
} NqWALLTOOLDATA;

typedef struct nqsubwalltooldata {
    NqOBJ *window, *packer;
    NqOBJ *SnapStart, *SnapEnd, *ExpandUp, *Side, *RoofPenetration, *FitDensity, *Thickness;
    NqOBJ *prims, *layer;
} NqSUBWALLTOOLDATA;

typedef struct nqrooftooldata {
    NqOBJ *window, *packer;
    NqOBJ *gad_roofline, *Height, *EaveElevation, *Offset, *EndType, *Measures, *gad_separator;
    NqOBJ *prims, *layer;
} NqROOFTOOLDATA;

typedef struct nqroomtooldata {
    NqOBJ *window, *packer;
    NqOBJ *Measures, *Floor, *Ceiling, *Wall, *ExpandUp;
    NqOBJ *prims, *layer;
} NqROOMTOOLDATA;

/* Each registers the base tool bar (and the interactor classes its buttons start) first; 1 when
   the class exists. The wall and roof bars install their layer extension methods and tools. */
int NqRegisterWallToolGadgetClass(NqAPP *app);
int NqRegisterSubWallToolGadgetClass(NqAPP *app);
int NqRegisterRoofToolGadgetClass(NqAPP *app);
int NqRegisterRoomToolGadgetClass(NqAPP *app);

/* Layer extension methods, each run on the current layer (p1, p2, p3 unused). NqMakeHole,
   NqSubWall, NqRoom and NqRoofLine start the hole, wall (drawing a sub-wall with both ends
   snapped), room and roof-line interactors and answer the layer. NqRoof gives every selected
   building a roof with its three roof materials, selects the last roof made, as one undo step
   of the primitive layer and of the material layer; it answers 1. */
void *NqMakeHole(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqSubWall(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqRoof(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqRoom(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqRoofLine(NqOBJ *layer, void *p1, void *p2, void *p3);

/* A roof material named `name` (a material template with a texture on its surface colour, in
   no layer yet), or NULL when it cannot be made. */
NqOBJ *NqRoofMaterial(const char *name);

NQ_EXTERN_C_END

#endif
