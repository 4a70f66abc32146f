// "FunctionEditor" (2120): the window in which the user edits one library function y(x) that
// belongs to another object, its owner (NqWGA_Model): a gadget, which hears of each change as
// NqWGM_DOMAP with code CHRFUNEDIT_OWNERCHANGE and the function, or a model, which hears of it
// as NqMM_CHANGED with the function tag and whose changes refresh the editor. The editor owns no
// function: at each refresh it reads the owner's attribute (CHRFUNEDITA_FunctionTag); a new
// function goes to the owner through that attribute, which keeps its own copy.
//
// The window shows a plot of y, y' and y'' (the plot area, a child window with a pop-up menu),
// a row with the kind selector and the read-outs at the current x ("Common") and the frame of
// the kind's parameters ("Controls"). Its commands: Copy and Paste through the function
// clipboard of the plug-in, ".chf" Load and Save (the signature 1234.56, the class name, the
// function's record), the PostScript file of the plot and its preview in a viewer, the
// import/export, analysis and plot-settings windows. Without owner or function the commands do
// nothing (Copy keeps the clipboard). Paths over CHRFUNEDIT_MAX_PATH characters are refused with
// an error, and so is a directory over CHRFUNEDIT_MAX_DIRECTORY characters.
//
// The plot: px(x) = W (x - xmin) / (xmax - xmin), py(y) = H - H (y - ymin) / (ymax - ymin), held
// within the 16-bit range; a sample that is no number breaks its curve. Each shown curve is
// sampled every 3 pixels. Shift with the left button drags a zoom, Control with it a pan; the
// bare pointer reads the first shown curve out. "Zoom all (y axis)" with an empty or inverted x
// range takes no sample and keeps the y range.
//
// The preview writes the plot to a new file of its own in the user's temporary folder (TMPDIR,
// else /tmp) and starts the viewer named by the class attribute CHRFUNEDITCA_Viewer (the
// program and its arguments separated by blanks, the file appended as the last argument; empty
// by default: no viewer is started) as a process of its own, without a shell, not waited for.
#pragma once

#include "chrono/chfile_ps.h"
#include "chrono/chfunction.h"
#include "oops/nqoops.h"

#define CHRCLID_FUNCEDIT 2120u

// Methods (the controls' and menus' changes are mapped to them).
#define CHRFUNEDITM_CHANGEKIND 2120000
// The kind panels' parameters (each takes its panel's values into the function).
#define CHRFUNEDITM_SETCONSTANT 2120002
#define CHRFUNEDITM_SETRAMP 2120003
#define CHRFUNEDITM_SETSINE 2120004
#define CHRFUNEDITM_SETMOCAP 2120005
#define CHRFUNEDITM_SETPOLY 2120006
#define CHRFUNEDITM_SETSIGMA 2120007
#define CHRFUNEDITM_SETPOLY345 2120008
#define CHRFUNEDITM_SETCONSTACC 2120009
// The sequence panel.
#define CHRFUNEDITM_SETSEGMENT 2120010
#define CHRFUNEDITM_NEXTSEGMENT 2120011
#define CHRFUNEDITM_PREVSEGMENT 2120012
#define CHRFUNEDITM_REMOVESEGMENT 2120013
#define CHRFUNEDITM_ADDSEGMENT 2120014
#define CHRFUNEDITM_SETSEGMENTDURATION 2120015
#define CHRFUNEDITM_SETSEGMENTEND 2120016
#define CHRFUNEDITM_CURVECHANGED 2120017
#define CHRFUNEDITM_SETOPERATION 2120018
#define CHRFUNEDITM_LOADCURVE 2120020
#define CHRFUNEDITM_LOADMOCAPSTREAM 2120021
#define CHRFUNEDITM_LOADFILE 2120023
#define CHRFUNEDITM_SAVEFILE 2120024
#define CHRFUNEDITM_SAVEPOSTSCRIPT 2120025
#define CHRFUNEDITM_RESETRECORDER 2120029
#define CHRFUNEDITM_SETSCRIPT 2120031
#define CHRFUNEDITM_SETNOISE 2120032
#define CHRFUNEDITM_SETMIRROR 2120033
#define CHRFUNEDITM_SETREPEAT 2120034
#define CHRFUNEDITM_SETDERIVE 2120035
#define CHRFUNEDITM_SETINTEGRATE 2120036
#define CHRFUNEDITM_COMPUTEINTEGRAL 2120037
#define CHRFUNEDITM_AUTOZOOM 2120038
#define CHRFUNEDITM_PREVIEWPOSTSCRIPT 2120039

// Attributes.
#define CHRFUNEDITA_FunctionTag 2120500 // int: the owner's attribute that holds the function
#define CHRFUNEDITA_Function 2120501    // ChFunction *: set hands it to the owner (the caller keeps it)
#define CHRFUNEDITA_CurrentX 2120502    // double
#define CHRFUNEDITA_CurrentXTag 2120503 // int: the owner's attribute of the current x (0: none)
#define CHRFUNEDITA_XLabel 2120505      // string of at most 99 characters (longer: refused)
#define CHRFUNEDITA_YLabel 2120506
#define CHRFUNEDITA_Title 2120507
#define CHRFUNEDITA_XMax 2120508 // double, set only
#define CHRFUNEDITA_XMin 2120509
#define CHRFUNEDITA_YMax 2120510
#define CHRFUNEDITA_YMin 2120511
#define CHRFUNEDITA_XDegrees 2120512
#define CHRFUNEDITA_YDegrees 2120513
#define CHRFUNEDITA_XOneTurn 2120514
#define CHRFUNEDITA_HideControls 2120515
#define CHRFUNEDITA_AutoPanning 2120516   // 0 off, 1 scroll, 2 extend
#define CHRFUNEDITA_GraphSettings 2120517 // ChFile_ps_graph_setting *: the whole record copied in or out
#define CHRFUNEDITA_AutoZoom 2120518
// Class attribute: the PostScript viewer, "program arguments ..." (at most 255 characters).
#define CHRFUNEDITCA_Viewer 2120600

// What a gadget owner is sent as NqWGM_DOMAP's code, and the attribute through which it forgets
// an editor that closes.
#define CHRFUNEDIT_OWNERCHANGE 2119001
#define CHRFUNEDIT_OWNEREDITOR 2119518

// The ids of the pop-up menu's check items that the refresh sets.
#define CHRFUNEDIT_MENU_HIDECONTROLS 5
#define CHRFUNEDIT_MENU_AUTOPANNING 6

constexpr int CHRFUNEDIT_MAX_PATH = 199;
constexpr int CHRFUNEDIT_MAX_DIRECTORY = 255;

// Registers the class with the host classes it is made of and the import/export, analysis and
// plot-settings windows; 1, or 0 when one of them cannot be registered.
NQ_EXPORT int ChrRegisterFuncteditClass(NqAPP *app);

namespace chfunedit {

// The kind selector's labels and the position of each kind code (and back); the operators of
// the operation kind.
extern const char *const functions_labels[];
extern const char *const operation_labels[];
int PositionOfKind(int code);
int KindOfPosition(int position);

// Writes the editor's plot as EPS into `name` (the prolog "movira/postscript/prolog.ps" under
// the application's home); failures go to the library's log as "Error opening file <name>,
// <why>". 0.
int SavePostscript(NqOBJ *editor, const char *name);

// The plot area of an editor (NULL for another object).
NqOBJ *PlotArea(NqOBJ *editor);
// The x and y ranges grow to hold the function's estimated range (after a sequence grew).
void GrowRange(NqOBJ *editor);

} // namespace chfunedit
