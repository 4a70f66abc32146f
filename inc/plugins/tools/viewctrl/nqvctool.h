/*
 * The view-control tools of the plug-in "nqviewctrl": the tool base "nqvctool" (2751, a tool
 * 187) and the twenty tools on it, shown in the tool group "View Controls" (2750).
 *
 * The base follows the view model its tool acts on: from the tool's layer (NqTOOLA_Layer) the
 * layer's view-model layer (NqLAYA_ViewModels), from that the active 3D view model
 * (NqVCTT_3D), the active 2D one (NqVCTT_2D) or the first selected one (NqVCTT_ANY). The tool is
 * a dependent of the three while it follows them, so that each of their changes reaches the
 * tool's update (re-targeting it, refreshing its button), and drops the three when detached,
 * when one of them is deleted (that one) and when the tool is deleted. Pressing the button
 * sends the tool NqTOOLM_ACTION; dragging it, NqTOOLM_DRAG.
 *
 * Each tool's press is one recordable message of the application's macro object on
 * "NqCurrentView" (the view model): a method of the view model or a change of its attributes;
 * the render and post-process tools act on the view directly and record nothing, the
 * walk-through tool starts the walk-through (2772) on "NqCurrentLayer", and the quad-view tool
 * turns the multi-view layout over on "NqViewModels". The button shows the view model's state
 * (selected, disabled, conflict) and follows each of its changes.
 */
#ifndef NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCTOOL_H
#define NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VIEWCTRLGROUP 2750u /* the tool group, not a class */

#define NqCLID_VCTOOL 2751u
#define NqVCTOOLA_ViewModel 2751500      /* NqOBJ *: the view model followed, or NULL */
#define NqVCTOOLA_ViewModelLayer 2751501 /* NqOBJ *: the view-model layer of the tool's layer, or NULL */
#define NqVCTOOLA_ViewModelType 2751502  /* NqVCTT_: which view model to follow */

#define NqVCTT_ANY 0
#define NqVCTT_2D 1
#define NqVCTT_3D 2

#define NqCLID_VCFRONTTOOL 2752u
#define NqCLID_VCPROJTOOL 2753u
#define NqCLID_VCSIDETOOL 2754u
#define NqCLID_VCTOPTOOL 2755u
#define NqCLID_VCFITTOOL 2756u
#define NqCLID_VCRESETTOOL 2757u
#define NqCLID_VCTOOBJTOOL 2758u
#define NqCLID_VCFROMOBJTOOL 2759u
#define NqCLID_VCGRIDSHOWTOOL 2760u
#define NqCLID_VCGRIDSNAPTOOL 2761u
#define NqCLID_VCRENDERTOOL 2762u
#define NqCLID_VCPOSTPROCTOOL 2763u
#define NqCLID_VCTRACKTOOL 2764u
#define NqCLID_VCBOXRENTOOL 2765u
#define NqCLID_VCPANZOOMTOOL 2766u
#define NqCLID_VCIPBY3PTOOL 2767u
#define NqCLID_VCIPBYNTOOL 2768u
#define NqCLID_VCOPENGLTOOL 2769u
#define NqCLID_VCNAVIGTOOL 2771u
#define NqCLID_VCQVMODETOOL 2780u

/* Each answers nonzero when its class exists afterwards (registering the base, and the
   walk-through tool the walk-through, first), 0 on failure. */
int NqRegisterVcToolClass(NqAPP *app);
int NqRegisterVcProjToolClass(NqAPP *app);
int NqRegisterVcFitToolClass(NqAPP *app);
int NqRegisterVcFromObjToolClass(NqAPP *app);
int NqRegisterVcToObjToolClass(NqAPP *app);
int NqRegisterVcFrontToolClass(NqAPP *app);
int NqRegisterVcSideToolClass(NqAPP *app);
int NqRegisterVcTopToolClass(NqAPP *app);
int NqRegisterVcGridShowToolClass(NqAPP *app);
int NqRegisterVcGridSnapToolClass(NqAPP *app);
int NqRegisterVcRenderToolClass(NqAPP *app);
int NqRegisterVcPostProcToolClass(NqAPP *app);
int NqRegisterVcResetToolClass(NqAPP *app);
int NqRegisterVcTrackToolClass(NqAPP *app);
int NqRegisterVcPanZoomToolClass(NqAPP *app);
int NqRegisterVcBoxRenToolClass(NqAPP *app);
int NqRegisterVcIpby3pToolClass(NqAPP *app);
int NqRegisterVcIpbyNToolClass(NqAPP *app);
int NqRegisterVcOpenglToolClass(NqAPP *app);
int NqRegisterVcNavigToolClass(NqAPP *app);
int NqRegisterVcQvModeToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
