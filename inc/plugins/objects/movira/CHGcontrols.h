// The script control gadgets: a slider "CHGconslide" 2122, a check box "CHGconcheck" 2224 and a
// push button "CHGconbutton" 2262 on their common base "CHGcontrols" 2274. A slider and a check
// box write their value into a script variable of the physics plug-in's script engine; each can
// call a script function after a change, and each is reachable from scripts as a GuiControl under
// its identifier ("GUIID0", "GUIID1" ... as they are made). Each has a settings window, opened
// from its edit button, where its names, label and (slider) range are typed.
//
// Names pasted into scripts (variable, callback, identifier) are script identifiers: a letter,
// "_" or "$", then letters, digits, "_" or "$", optionally several joined by dots; the callback
// and the identifier may be empty. Any other name, and any text longer than
// CHGCONTROLS_TEXTMAX characters, is refused with an error and the old value kept, whether it is
// typed, set or loaded.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_CHGCONTROLS 2274u
#define ChCLID_CHGCONSLIDE 2122u
#define ChCLID_CHGCONCHECK 2224u
#define ChCLID_CHGCONBUTTON 2262u

#define CHGCONTROLS_TEXTMAX 149 /* characters of a control's texts */

/* texts: SET a char *, GET the gadget's field */
#define CHGCONTROLSA_Identifier 2274500
#define CHGCONTROLSA_ScriptClass 2274501 /* GET: the script class of the wrapper, chjs_GuiControl */
#define CHGCONTROLSA_Variable 2274502
#define CHGCONTROLSA_Label 2274503
#define CHGCONTROLSA_Callback 2274504
#define CHGCONTROLSM_READVARIABLE 2274000
#define CHGCONTROLSM_WRITEVARIABLE 2274001

#define CHGCONSLIDEA_Value 2122500 /* double * */
#define CHGCONSLIDEA_Max 2122501   /* double * */
#define CHGCONSLIDEA_Min 2122502   /* double * */
#define CHGCONSLIDEM_CHANGED 2122001
#define CHGCONSLIDEM_SETTINGSEDITED 2122002
#define CHGCONSLIDEM_EDITSETTINGS 2122003

#define CHGCONCHECKA_Value 2224500 /* int 0 or 1 */
#define CHGCONCHECKM_CHANGED 2224001
#define CHGCONCHECKM_SETTINGSEDITED 2224002
#define CHGCONCHECKM_EDITSETTINGS 2224003

#define CHGCONBUTTONA_Text 2262500 /* char * */
#define CHGCONBUTTONM_CHANGED 2262001
#define CHGCONBUTTONM_SETTINGSEDITED 2262002
#define CHGCONBUTTONM_EDITSETTINGS 2262003

// 1 when `name` is a script identifier, or several joined by dots, of at most
// CHGCONTROLS_TEXTMAX characters (an empty name only where `empty_ok`).
NQ_EXPORT int ChScriptNameOk(const char *name, int empty_ok);

NQ_EXPORT int ChrRegisterControlsGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterConSlideGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterConCheckGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterConButtonGadgetClass(NqAPP *app);

// The drop tools that put the controls into user-built windows and save and load their settings
// with the layout: "CHGconslidedr" 2123, "CHGconcheckdr" 2225, "CHGconbuttondr" 2261.
#define ChCLID_CHGCONSLIDEDR 2123u
#define ChCLID_CHGCONCHECKDR 2225u
#define ChCLID_CHGCONBUTTONDR 2261u
NQ_EXPORT int ChrRegisterConSlideDropToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterConCheckDropToolClass(NqAPP *app);
NQ_EXPORT int ChrRegisterConButtonDropToolClass(NqAPP *app);
