/*
 * The property gadgets of the building plug-in, each a subclass of the level gadget 653 and
 * installed in the host's properties window for its object class:
 *   - the wall gadget 2562 ("p3wall") for buildings 2561: height, build and surface switches,
 *     texturing, division, geometry kind, base and measure lines;
 *   - the sub-wall gadget 2656 ("p3subwall") for sub-walls 2655: thickness, side, snapping,
 *     virtual flag and roof fitting;
 *   - the roof gadget 2599 ("p3roof") for roofs 2596: build switch, texturing, roof end, height,
 *     eave width and elevation, two sub layers and measure lines;
 *   - the room gadget 2644 ("p3room") for rooms 2642: build switch, local texturing of floor,
 *     ceiling and a range of walls, texture heights, roof fitting, decoration offsets and
 *     measure lines.
 * Each widget is mapped to one method below (p1 the widget event, p3 the value); the method
 * writes its attribute to every selected object of the gadget's layer. A drag of a float field
 * is one undo step; switches, choices and integer fields write without a bracket of their own.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALLGAD_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALLGAD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WALLGADGET 2562u
#define NqCLID_SUBWALLGADGET 2656u
#define NqCLID_ROOFGADGET 2599u
#define NqCLID_ROOMGADGET 2644u

/* ---- wall gadget methods ---- */
#define NqWALLGM_Build 2562000
#define NqWALLGM_Height 2562001
#define NqWALLGM_AutoTexture 2562002
#define NqWALLGM_Floor 2562003
#define NqWALLGM_Ceiling 2562004
#define NqWALLGM_Measures 2562005
#define NqWALLGM_MeasureOffset 2562006
#define NqWALLGM_MeasureTextSize 2562007
#define NqWALLGM_MeasureArrowSize 2562008
#define NqWALLGM_Base 2562009
#define NqWALLGM_BaseHeight 2562010
#define NqWALLGM_BaseOffset 2562011
#define NqWALLGM_GeomType 2562012
#define NqWALLGM_UniformDivision 2562013

/* ---- sub-wall gadget methods ---- */
#define NqSUWAGM_Thickness 2656000
#define NqSUWAGM_Side 2656001
#define NqSUWAGM_SnapStart 2656002
#define NqSUWAGM_SnapEnd 2656003
#define NqSUWAGM_ExpandUp 2656004
#define NqSUWAGM_FitDensity 2656005
#define NqSUWAGM_RoofPenetration 2656006
#define NqSUWAGM_Virtual 2656007

/* ---- roof gadget methods ---- */
#define NqROOFGM_Build 2599000
#define NqROOFGM_Height 2599001
#define NqROOFGM_EndType 2599002
#define NqROOFGM_AutoTexture 2599003
#define NqROOFGM_Offset 2599004
#define NqROOFGM_Measures 2599005
#define NqROOFGM_MeasureOffset 2599006
#define NqROOFGM_MeasureTextSize 2599007
#define NqROOFGM_MeasureArrowSize 2599008
#define NqROOFGM_Base1 2599009
#define NqROOFGM_Base1EdgeType 2599010
#define NqROOFGM_Base1FillType 2599011
#define NqROOFGM_Base1TopFill 2599012
#define NqROOFGM_Base1Thickness 2599013
#define NqROOFGM_Base1Offset 2599014
#define NqROOFGM_Base2 2599015
#define NqROOFGM_Base2EdgeType 2599016
#define NqROOFGM_Base2FillType 2599017
#define NqROOFGM_Base2TopFill 2599018
#define NqROOFGM_Base2Thickness 2599019
#define NqROOFGM_Base2Offset 2599020
#define NqROOFGM_EaveElev 2599021

/* ---- room gadget methods ---- */
#define NqROOMGM_Build 2644000
#define NqROOMGM_Height 2644001      /* no widget: passed to the level gadget */
#define NqROOMGM_AutoTexture 2644002 /* no widget: passed to the level gadget */
#define NqROOMGM_Wall 2644003
#define NqROOMGM_Floor 2644004
#define NqROOMGM_Ceiling 2644005
#define NqROOMGM_WallRange 2644006
#define NqROOMGM_RangeFrom 2644007
#define NqROOMGM_RangeTo 2644008
#define NqROOMGM_Start 2644009
#define NqROOMGM_End 2644010
#define NqROOMGM_Measures 2644011
#define NqROOMGM_MeasureOffset 2644012
#define NqROOMGM_MeasureTextSize 2644013
#define NqROOMGM_MeasureArrowSize 2644014
#define NqROOMGM_ExpandUp 2644015
#define NqROOMGM_FitDensity 2644016
#define NqROOMGM_RoofPenetration 2644017
#define NqROOMGM_UniformDivision 2644018 /* no widget: passed to the level gadget */
#define NqROOMGM_WallOffset 2644019
#define NqROOMGM_FloorOffset 2644020
#define NqROOMGM_CeilingOffset 2644021

/* Each page is a table of the page scheme (primgad/p3page.h): its instance record, after the
   level gadget's, is the scheme's (p3page::Data); frames and widgets belong to the window. */

/* 1 when the class exists after the call (also when it was registered before), else 0. Each
   registers its object class and the level gadget first; the gadget is installed for its object
   class in the properties window once it exists. */
int NqRegisterWallGadgetClass(NqAPP *app);
int NqRegisterSubWallGadgetClass(NqAPP *app);
int NqRegisterRoofGadgetClass(NqAPP *app);
int NqRegisterRoomGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
