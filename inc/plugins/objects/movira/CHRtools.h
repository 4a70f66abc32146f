// The fifteen buttons of the tool group "Movira Tools", one tool class each on the host's tool
// class 187: thirteen toggles that start their interactor on the current layer through one
// recorded message, and two push buttons that act at once ("Controls" inserts a Controls
// object into the layer's primitive layer, "Assembly" assembles the mechanism). Each tool's
// interactor is registered before the tool (by the plug-in's entry); a tool whose interactor
// class is not there is not registered.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_BODYTOOL 2032u
#define ChCLID_MARKERTOOL 2030u
#define ChCLID_FORCETOOL 2047u
#define ChCLID_LNKMKSTOOL 2043u
#define ChCLID_MLINKTOOL 2236u
#define ChCLID_MOTORTOOL 2071u
#define ChCLID_SPRINGTOOL 2063u
#define ChCLID_LINACTTOOL 2105u
#define ChCLID_CHAINTOOL 2271u
#define ChCLID_MEASURETOOL 2087u
#define ChCLID_CONTROLSTOOL 2239u
#define ChCLID_MOVERTOOL 2011u
#define ChCLID_DUPLICATORTOOL 2093u
#define ChCLID_CAMTOOL 2090u
#define ChCLID_ASSEMBLYTOOL 2267u

// One tool: its class and the interactor it starts (0: none).
struct ChToolRow {
    NqCLID tool, interactor;
};

// The tools in the order the plug-in's entry registers them (CH_TOOL_COUNT rows).
#define CH_TOOL_COUNT 15
NQ_EXPORT const ChToolRow *ChToolRows(void);
// The registration of the tool of class `tool` (one of the rows); 0 for any other class.
NQ_EXPORT int ChRegisterTool(NqAPP *app, NqCLID tool);

extern "C" {
// Each registers its class once (1 at once when it is there; 0 when the host's tool class,
// the tool's interactor class or the class cannot be had) and installs it in the group 2029.
NQ_EXPORT int ChrRegisterBodyToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMarkerToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterForceToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterLnkmksToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMLinkToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMotorToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterSpringToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterLinactToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterChainToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMeasureToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterControlsToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMoverToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterDuplicatorToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterCamToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterAssemblyToolClass(NqAPP *app);
}
