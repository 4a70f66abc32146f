/*
 * What only the stand-in host has of its gadget library: the registrations the host makes
 * itself, the properties window's conveniences, the installed bindings, and the functions
 * with which tests drive a value widget as the user would.
 */
#ifndef NQ_HOST_NQGAD_NQGADSTANDIN_H
#define NQ_HOST_NQGAD_NQGADSTANDIN_H

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"

NQ_EXTERN_C_BEGIN

/* The value widgets, the property-gadget root 167 and the properties window 225
   (nqgadclasses.cpp); nonzero when they all exist. */
int NqRegisterGadClasses(NqAPP *app);

/* The single registrations: nonzero when the class exists after the call. */
int NqRegisterStringGadgetClass(NqAPP *app);
int NqRegisterCheckboxClass(NqAPP *app);
int NqRegisterSliderClass(NqAPP *app);
int NqRegisterCycleClass(NqAPP *app);
int NqRegisterIntegerGadgetClass(NqAPP *app);
int NqRegisterAxisGadgetClass(NqAPP *app);
int NqRegisterFloatGadgetClass(NqAPP *app);
int NqRegisterChannelValueGadgetClass(NqAPP *app);
int NqRegisterTimeGadgetClass(NqAPP *app);
int NqRegisterIntValueGadgetClass(NqAPP *app);
int NqRegisterColorGadgetClass(NqAPP *app);
int NqRegisterListLayerCycleClass(NqAPP *app);
int NqRegisterPropertiesWindowClass(NqAPP *app);
int NqRegisterMxSuperGadgetClass(NqAPP *app);
/* The member gadget that shows an mx super gadget's choice (NULL for anything else). */
NqOBJ *NqHostMxSuperMember(NqOBJ *group);

/* One installed binding (what the root keeps per install message). */
typedef struct nqprpgadbinding {
    NqCLID gadget_class;
    NqCLID object_class;
    NqINT type;
} NqPRPGADBINDING;

/* Number of bindings installed, and binding `index` copied into *out (nonzero when it exists). */
int NqPrpGadBindingCount(void);
int NqPrpGadBinding(int index, NqPRPGADBINDING *out);

/* A properties window for `layer` already showing its selection, and its gadgets. */
NqOBJ *NqHostPropWinOpen(NqOBJ *layer, NqOBJ *unitconverter, NqOBJ *animator);
int NqHostPropWinGadgetCount(NqOBJ *win);
NqOBJ *NqHostPropWinGadget(NqOBJ *win, int index);

/* ---- driving a value widget as the user would ----
 * Press: GADGETDOWN with the current value. Drag*: store the value, report it (NqVALGAD_DRAG).
 * Release: GADGETUP with the current value. Choose*: a click or a pick (set, then GADGETUP
 * alone), as a checkbox, cycle or typed entry reports. Leave: NqOGM_INACTIVE.
 * The float, vector and int value widgets report changes: their press, and the release or leave
 * that ends a drag, carry a relative record of no change; a relative drag moves the shown value
 * by `value` (StepInt: by `step`) and carries that step as a relative record, an absolute drag
 * carries the value; a move that arrives without a press holds the widget as a press does; a
 * release or leave without a press carries a typed value (NqHostGadType) as absolute, and a
 * release without typing the shown value, unless the field marks differing values. The channel value gadget reports its changes as NqCHVALGA_Value. Dragging a knot
 * reports NqKGM_SETKNOTS with the gadget's whole row of knots.
 * Each answers nonzero when the widget took the event. */
int NqHostGadPress(NqOBJ *widget);
int NqHostGadRelease(NqOBJ *widget);
int NqHostGadLeave(NqOBJ *widget);
int NqHostGadDragInt(NqOBJ *widget, NqINT value);
/* A relative move of the int value gadget by `step`. */
int NqHostGadStepInt(NqOBJ *widget, NqINT step);
int NqHostGadDragFloat(NqOBJ *widget, NqFLOAT value, NqBOOL relative);
int NqHostGadDragVector(NqOBJ *widget, const NqVECTOR *value, NqBOOL relative);
/* Drags the colour gadget's colour: reported as a pointer to the new colour. Its press, the
   release that ends a drag and a leave carry NULL; a release without a press carries the shown
   colour as picked. */
int NqHostGadDragColor(NqOBJ *widget, const NqFLOATCOLOR3 *value);
/* Drags knot `index` of a knot gadget to `value` (NqKGM_ISACTIVE answers 1 for it until the release). */
int NqHostGadDragKnot(NqOBJ *widget, int index, NqFLOAT value);
/* Marks (or unmarks) knot `index` as selected by the user: NqKGM_ISACTIVE answers 1 for it. */
int NqHostGadMarkKnot(NqOBJ *widget, int index, NqBOOL marked);
int NqHostGadChooseInt(NqOBJ *widget, NqINT value);
/* Types `text` into a field as the user types before Enter or leaving it: a float, time or channel
   value field takes one number, a vector field three (blanks or commas between), an int value or
   integer field a whole number, a string field any text. A number that is NaN, infinite, larger
   than NqMAX_VALUE (oops/nqvalcheck.h), not whole for an integer, or outside the field's Min and
   Max (where given) is refused: the field keeps its value and the next release or loss of focus
   hands over no change. The next release without a press, or loss of focus, hands over the typed
   value as entered. Without typing a loss of focus hands over no change, and so does a release
   of a field that marks differing values (NqGA_Conflict). Answers 1 when the text was taken. */
int NqHostGadType(NqOBJ *widget, const char *text);
/* The file requesters: each NqHostAnswerRequester queues the name the next requester opened
   confirms (NULL: the user cancels it); a requester opened with no answer queued is cancelled.
   NqHostLastRequest describes the requester opened last (NULL before any), valid until the next;
   NqHostClearRequests forgets the queue and the last request. */
typedef struct nqhostrequest {
    NqOBJ *field;
    const char *prompt, *directory, *pattern;
    NqINT action, count; /* NqFLACTION_; requesters opened so far */
} NqHOSTREQUEST;
void NqHostAnswerRequester(const char *name);
const NqHOSTREQUEST *NqHostLastRequest(void);
void NqHostClearRequests(void);
/* The joint editor: `event` (a press, NqVALGAD_DRAG, a release or a leave) after the record shown
   became `joint` (NULL: unchanged). */
struct nqjoint;
int NqHostGadEditJoint(NqOBJ *editor, int event, const struct nqjoint *joint);
/* Picks a channel in a channel value gadget: reported as NqCHVALGA_SelectedChannel with an
   NqCHANNELSELECTION (the name copied). */
int NqHostGadChooseChannel(NqOBJ *widget, NqINT clid, const char *name);
int NqHostGadChooseString(NqOBJ *widget, const char *text);
/* Drags a vector or colour channel value gadget: `ordnum` the component moved (-1: all),
   `relative` a step from the shown value. Reported as NqCHVALGA_Value with an NqVECTGVAL. */
int NqHostGadDragChannelVector(NqOBJ *widget, const NqVECTOR *value, int ordnum, NqBOOL relative);
/* The curve gadget: moves point `index` of sub-curve `sub` of the curve it shows to (x, y) in
   the curve itself and reports NqCURCH_MOVED; Click reports a click (1) or a double click (2)
   that moves nothing. 0 when the gadget is disabled, shows no curve or has no such point. */
int NqHostGadMoveCurvePoint(NqOBJ *widget, int sub, int index, NqFLOAT x, NqFLOAT y);
int NqHostGadClickCurve(NqOBJ *widget, int clicks);

/* The icon object a list view shows in row `position` (NULL: none, or no such row). A pick of a
   row or a tab is NqHostClickGadget(widget, position) (nqwin/nqwinstandin.h). */
NqOBJ *NqHostListViewIcon(NqOBJ *view, int position);

/* Drags from the list view `source` (its drag source answers the drag object) onto the list view
   `target` at vertical position `y` (NULL: dropped nowhere); *cursor (when given) receives what
   the target's can-drop answered. With `drop` the object is dropped when the target accepts it.
   A drag object that was not dropped is deleted here, as the end of a drag deletes it. Answers 1
   when dropped, 0 when not, -1 when the source gave no drag object. */
int NqHostListViewDragDrop(NqOBJ *source, NqOBJ *target, int y, int drop, NqOBJ **cursor);

NQ_EXTERN_C_END

#endif
