/*
 * The object layer (75, "nqobjlayer", a model) and its select list (66, "nqselectlist").
 *
 * The layer holds the scene's top objects (referenced) and the selection. Its lock is a
 * recursive exclusive lock (NqOLAYM_LOCKEXCLUSIVE / NqOLAYM_RELEASE); a shared lock may be
 * taken while the same thread holds the exclusive one; other threads wait. The select list
 * has a lock of the same kind (NqSLIM_LOCKEXCLUSIVE / NqSLIM_LOCKSHARED / NqSLIM_RELEASE),
 * taken inside the layer's lock: a thread that needs both takes the layer's first.
 *
 * Undo: every change made through the layer (SETONSELECTED, the NqOWu* writes) is journalled
 * with the old values. Changes between NqOLAYM_BEGINATOMARYUNDO and the matching
 * NqOLAYM_ENDATOMARYUNDO form one undo step however deeply the brackets nest; a change outside
 * a bracket is a step of its own. NqOLAYM_UNDO restores the values of the last step. Inside a
 * bracket the layer also journals inserts (undo takes the object out again) and the selection
 * before NqOLAYM_SELECTOBJMUTEX; moves of objects into a level (nqprimlayer.h) are always
 * journalled.
 *
 * Selection changes and journalled writes send NqMM_CHANGED to the layer's dependents: one
 * announcement per write, however many objects it reached; after UNDO, one announcement of
 * every attribute restored.
 *
 * The methods that act on every selected object (SETONSELECTED, PERFORMONSELECTED and their
 * one-parameter forms) hold the selected objects while they walk them: an object that an
 * earlier call took out of the selection (or the layer) is passed over. Each answers the
 * number of objects it reached.
 */
#ifndef NQ_NQLAYER_NQOBJLAYER_H
#define NQ_NQLAYER_NQOBJLAYER_H

#include "core/nqcolor.h"
#include "core/nqvector4.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqmodel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SELECTLIST 66u
#define NqCLID_OBJECTLAYER 75u

/* object layer methods */
#define NqOLAYM_SELECTOBJ 75000      /* p3 object */
#define NqOLAYM_SELECTOBJMUTEX 75001 /* p3 object: it becomes the only selected object */
#define NqOLAYM_UNSELECTOBJ 75003    /* p3 object */
#define NqOLAYM_INSERT 75004         /* p3 object: inserted at the top (referenced) */
#define NqOLAYM_REMOVE 75005         /* p3 object: removed (unselected, unreferenced); one a level holds leaves it */
/* Inside an open atomic-undo bracket a top object's removal is taken out as NqOLAYM_DELETEOBJECT
   takes it: part of the step, whose undo puts it back. */
/* p3 object: taken out of where it lies (the top of the layer, or its level through the level's
   own remove), with what it holds leaving the selection; one undo step, or part of the open one,
   that puts it back at its place. 1, or NULL when the object lies nowhere in the layer. */
#define NqOLAYM_DELETEOBJECT 75008
/* Every selected object is taken out of where it lies, as NqOLAYM_DELETEOBJECT takes one, in
   one undo step (or as part of the open one). Answers the number taken out. */
#define NqOLAYM_DELETESELECTION 75009
#define NqOLAYM_CLEARSELECTION 75012
#define NqOLAYM_SETONSELECTED 75016 /* p3 tags: set on every selected object; answers the count */
#define NqOLAYM_PERFORMONSELECTED                                                                                      \
    75017 /* p3 tags NqOLAYA_PMethod, PMsg, PMsg2, PMsg3: sends the method to every
                                           selected object with p1 PMsg, p2 PMsg2 and p3 PMsg3 (PMsg2
                                           when PMsg3 is not given); answers the count */
/* The layer's lock (recursive; shared and exclusive take the same lock). p1 a time-out in
   milliseconds (0: wait as long as it takes): NULL when the lock was not free by then. */
#define NqOLAYM_LOCKEXCLUSIVE 75018
#define NqOLAYM_LOCKSHARED 75019
#define NqOLAYM_RELEASE 75020
#define NqOLAYM_GETFIRSTSELECTED 75022
#define NqOLAYM_UNDO 75023 /* answers nonzero when a step was undone */
/* Keeps an undo copy of every selected object's arrays (its array attributes and their counts),
   so that edits made in place in the arrays an object hands out with GET, followed by
   NqMM_CHANGED, are taken back by one NqOLAYM_UNDO. Inside an open atomic-undo bracket the copy
   joins that step; outside it is a step of its own. An object copied twice in one step keeps its
   first copy. Answers the number of objects copied. */
#define NqOLAYM_DOUNDOCOPY 75025
/* p3 a name: the first object of the layer's top (in order) whose NqRA_Name is that name, byte
   for byte; NULL when none is. */
#define NqOLAYM_FINDBYNAME 75030
/* The scene's current time (p3 NqFLOAT *, seconds) and frame (p3 a word) as the layer shows them
   (NqOLAYA_CurrentTime, NqOLAYA_CurrentFrame answer them); 1, NULL for a time that is no finite
   value. */
#define NqOLAYM_SETCURRENTTIME 75065
#define NqOLAYM_SETCURRENTFRAME 75075
#define NqOLAYA_CurrentTime 75597
#define NqOLAYA_CurrentFrame 75598
/* Empties the layer: every object at its top, and on a primitive layer every object of its
   scene root (the root stays), is taken out as NqOLAYM_DELETEOBJECT takes one, in one undo step
   (or as part of the open one). Answers the number taken out. */
#define NqOLAYM_DELETEALL 75052
#define NqOLAYM_BEGINATOMARYUNDO 75028
#define NqOLAYM_ENDATOMARYUNDO 75029
/* A run of selection changes by one user action (a selection stroke) starts and ends; the
   brackets nest. BEGIN answers the layer; END answers the layer, NULL when none was open. */
#define NqOLAYM_BEGINSELECTION 75078
#define NqOLAYM_ENDSELECTION 75079
#define NqOLAYM_PERFORMONSELECTEDA2                                                                                    \
    75031                            /* p1 method, p2, p3: sent to every selected object with
                                             p1 = p2, p2 = p3 (p3 = p3); answers the count */
#define NqOLAYM_SETONSELECTEDA 75032 /* p1 tag, p3 value: SETONSELECTED with that one tag */
/* p1 an int tag, p2 a value: the first object of the layer's scene tree (each top object, then
   what it holds, depth first) whose int attribute `tag` equals the value, or NULL. An object
   without the attribute reads 0, so 0 is no key and finds nothing. */
#define NqOLAYM_FINDTAGCLOSE 75043
/* p3 a class id: the first selected object of that class (or a subclass), or NULL. */
#define NqOLAYM_SELECTEDOFKIND 75041

/* Paste handlers. Class method to the object layer class (or to a subclass such as the
   primitive layer 73, whose layers alone then run the handler): p1 begin, p2 end, p3
   make_unique, none NULL; nonzero when installed (a handler installed twice runs once). A
   paste into a layer of that class calls begin(layer, clipboard) once, make_unique(object,
   context) for every object about to be pasted (each object of the clipboard and what it holds,
   depth first) and end(context) once, with the context begin answered. */
#define NqOLAYCM_REGISTERPASTEHANDLER 75053
/* p3 a clipboard: runs the paste handlers of the layer's classes on its objects, in the order
   they were installed; the layer, or NULL (reported) without a clipboard or when a begin
   answered no context: then no object is handed over and each handler begun is ended. */
#define NqOLAYM_DOPASTEHANDLERS 75054
/* p3 tags NqRA_Hook (an NqOLAYENUMHOOK), NqRA_HookData: the hook once per top object of the layer,
   in order, until it answers 0 (it may remove or delete objects); 1, or NULL when it stopped. */
#define NqOLAYM_ENUMOBJECTS 75036
typedef int (*NqOLAYENUMHOOK)(NqOBJ *obj, void *data);
/* p3 an ordinal: that top object of the layer, or NULL. */
#ifndef NqLLAYM_GETBYORDNUM
#define NqLLAYM_GETBYORDNUM 76002
#endif
typedef void *(*NqPASTEBEGINFUNC)(NqOBJ *layer, NqOBJ *clipboard);
typedef void (*NqPASTEENDFUNC)(void *context);
typedef int (*NqPASTEUNIQUEFUNC)(NqOBJ *object, void *context);

/* object layer attributes (GET) */
#define NqOLAYA_SelectList 75500 /* the select list */
/* NqFLOAT * (GET): the end of the layer's animation in seconds (0 without one) */
#ifndef NqOLAYA_EndTime
#define NqOLAYA_EndTime 75540
#endif
#define NqOLAYA_PMethod 75506
#define NqOLAYA_PMsg 75507
#define NqOLAYA_PMsg2 75508
#define NqOLAYA_PMsg3 75509
#define NqOLAYA_NumObjects 75531
#define NqOLAYA_ProgressIndicator                                                                                      \
    75505                            /* the progress indicator (nqcode/nqprogress.h) of long operations on
                                           the layer, NULL for none (not referenced): SET, GET */
#define NqOLAYA_UnitConverter 75534  /* the unit converter of the layer's texts (not referenced): SET, GET */
#define NqOLAYA_UndoSteps 75590      /* GET: undo steps kept */
#define NqOLAYA_UndoDepth 75591      /* GET: open atomic-undo brackets */
#define NqOLAYA_LockDepth 75592      /* GET: exclusive lock depth of the calling thread */
#define NqOLAYA_Writing 75593        /* GET: nonzero while the layer writes objects (it announces the write after) */
#define NqOLAYA_SelectionDepth 75594 /* GET: open BEGINSELECTION brackets */
#define NqOLAYA_UndoClosed                                                                                             \
    75595 /* GET: undo steps closed so far (NqULONG; a bracket's caller sees whether it made one) */

/* select list methods and attributes */
#define NqSLM_GETNTH 66000         /* p3 index: the object or NULL */
#define NqSLIM_LOCKEXCLUSIVE 66003 /* taken inside the layer's lock; recursive on one thread */
#define NqSLIM_LOCKSHARED 66004
#define NqSLIM_RELEASE 66005 /* releases one LOCKEXCLUSIVE or LOCKSHARED; NULL (reported) without it */
#define NqSLIA_List 66500    /* GET: NqLIST * of NqSELECTED nodes, valid until the selection changes */
#define NqSLIA_Count 66501   /* GET: number of selected objects */

/* A node of a select list's list. */
typedef struct nqselected {
    NqNODE node;
    NqOBJ *object;
} NqSELECTED;

/* ---- writes: to every selected object of the layer `model`, journalled (no lock held) ----
   Each answers the number of objects written. */
int NqOWuSetInt(NqOBJ *model, NqINT attribute, NqINT value);
/* also to every descendant of each selected level */
int NqOWuSetIntRecursive(NqOBJ *model, NqINT attribute, NqINT value);
/* relative: adds step to each object's own value; a result below lowest is written as lowest */
int NqOWuStepInt(NqOBJ *model, NqINT attribute, NqINT step, NqINT lowest);
/* relative: adds v->f to each object's value */
int NqOWuSetFloat(NqOBJ *model, NqINT attribute, const NqFLOATGVAL *v);
/* relative per component; a component whose flag is clear is set absolute */
int NqOWuSetVector(NqOBJ *model, NqINT attribute, const NqVECTGVAL *v);
int NqOWuSetString(NqOBJ *model, NqINT attribute, const char *text);
/* an attribute of two NqFLOATs (SET: an NqFLOAT * to both, copied; GET: both written to the
   NqFLOAT[2] given), from the two records of a two-value float field; each record's relative
   flag applies to its own value. 0 for a NULL pair */
int NqOWuSetFloat2(NqOBJ *model, NqINT attribute, const NqFLOATGVAL v[2]);
/* a colour, kept by the objects as the three values of a vector attribute; 0 for a NULL colour */
int NqOWuSetColor3(NqOBJ *model, NqINT attribute, const NqFLOATCOLOR3 *c);
/* the edit mode (NqEDITMODE_, nqgad/nqeditmode.h) as every selected object's NqPRIMA_EditResolution */
int NqOWuSetEditResolution(NqOBJ *model, int mode);

/* ---- refreshes: show the selection's common value in a widget ----
   A NULL list or widget does nothing. Where the selected objects differ the widget is marked
   with NqGA_Conflict TRUE (vector: per component NqVCGA_ConflictX/Y/Z) and shows the first
   object's value; otherwise NqGA_Conflict is FALSE. Each answers nonzero when it set a value,
   but NqOWuSetIntGad, which answers 0 when the selected objects agree (and the widget shows
   their value) and nonzero when they disagree or nothing could be shown. */
int NqOWuSetIntGad(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute);
int NqOWuSetStringGad(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute);
/* the int shown as decimal text in widget_attribute */
int NqOWuSetTextIntGad(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute);
int NqOWuSetFloatGad(NqOBJ *list, NqOBJ *widget, NqINT attribute);
int NqOWuSetVectorGad(NqOBJ *list, NqOBJ *widget, NqINT attribute);
/* the two values of an attribute of two NqFLOATs (as NqOWuSetFloat2 writes it) in a two-value
   float field: NqFLGA_Float and NqFLGA_Float2 */
int NqOWuSetFloat2Gad(NqOBJ *list, NqOBJ *widget, NqINT attribute);
/* a float attribute (seconds) in a time field's NqTIMEGA_Seconds */
int NqOWuSetTimeGad(NqOBJ *list, NqOBJ *widget, NqINT attribute);
/* Widget positions that stand for other values: map[i] is the value position i stands for; the
   map ends with NqOWU_MAPEND. The position of the selection's common value is set in
   widget_attribute (e.g. NqMXGA_Active). A value that no position stands for, in any selected
   object, marks the widget NqGA_Conflict and leaves its position as it was. */
#define NqOWU_MAPEND (-1)
int NqOWuSetIntGadMap(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute, const int *map);
/* a check box (NqGCBA_Checked) for the bits `flag` of an int attribute: checked when every bit of
   `flag` is set; marked NqGA_Conflict when the selected objects differ in those bits */
int NqOWuSetFlagGadGeneral(NqOBJ *list, NqOBJ *checkbox, NqINT attribute, NqINT flag);
/* the common colour (a vector attribute) in the widget's NqCOLGADA_Color */
int NqOWuSetColor3Gad(NqOBJ *list, NqOBJ *widget, NqINT attribute);
/* attribute: NqFLOAT * array of count_attribute values, shown with NqKGM_SETKNOTS */
int NqOWuSetKnotGad(NqOBJ *list, NqOBJ *knotgad, NqINT attribute, NqINT count_attribute);
/* the class name of the selection ("" when empty, the common one, else the first's) */
int NqOWuSetClassnameGad(NqOBJ *list, NqOBJ *text);
/* a float attribute in the widget attribute given (0: NqFLGA_Float), a float attribute in
   seconds in a time field's widget attribute (0: NqTIMEGA_Seconds), a vector attribute in the
   widget attribute given (0 or NqVCGA_Vector: as NqOWuSetVectorGad, with the per-component
   conflicts; another attribute gets the vector and NqGA_Conflict only) */
int NqOWuSetFloatGadEx(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute);
int NqOWuSetTimeGadEx(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute);
int NqOWuSetVectorGadEx(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute);
/* the common edit mode (NqPRIMA_EditResolution) in an edit-mode gadget's NqEMGA_Mode */
int NqOWuSetEditModeGad(NqOBJ *list, NqOBJ *gadget);
/* the common value; *conflict (may be NULL) set TRUE when the objects differ; fallback when
   the list is NULL or empty */
NqINT NqOWuGetIntVal(NqOBJ *list, NqINT attribute, NqINT *conflict, NqINT fallback);

/* Nonzero when the list holds objects and every one is exactly of class `clid`. */
NqBOOL NqOWuAllAreOfTrueKind(NqOBJ *list, NqCLID clid);
/* Nonzero when the list holds objects and every one is of class `clid` or a subclass of it. */
NqBOOL NqOWuAllAreOfKind(NqOBJ *list, NqCLID clid);

/* Replaces, in each of `count` records of `size` bytes from `array`, the char * at byte
   `offset` (a locale entry number stored as a pointer-sized integer) by that entry's text. */
void NqLocaleStructArray(void *array, NqLOCALE *table, int count, int size, int offset);

/* Replaces the entry numbers in labels[0..count-1] (stored as pointer-sized integers) by the
   value texts of those entries of `table` (a negative number becomes ""). */
void NqLocaleStringArray(char **labels, NqLOCALE *table, int count);

/* ---- the services the primitive pages call ---- */

#ifndef NqMCTP_COLOR3
#define NqMCTP_COLOR3 7 /* the value is an NqFLOATCOLOR3 * */
#endif

/* Writes `value` as `attribute` to every selected object of the layer `model`. With `flag`
   nonzero and a flag *undo_active the event goes through the write guard (oops/nqwriteguard.h),
   which keeps the edit bracket of one drag in *undo_active and writes only what the event
   changes (an NqMCTP_INT is a slider's level); with `flag` 0 it writes on every call.
   `type` says what `value` is (NqMCTP_ of nqcode/nqmacro.h): NqMCTP_INT an integer,
   NqMCTP_FLOAT an NqFLOATGVAL *, NqMCTP_STRING a text, NqMCTP_VECTOR an NqVECTGVAL *,
   NqMCTP_COLOR3 an NqFLOATCOLOR3 * (absolute: a NULL colour, as a press or a release
   without a change may carry, writes nothing).
   `name` is not used by this host; the pages pass NULL as `object`. A panel of one object (a
   render output's settings) passes that object: an NqMCTP_INT or NqMCTP_STRING value is then
   set on it alone, whatever the layer. Answers the number of objects written; 0 without a
   layer, an unknown type or a NULL record. */
int NqSetModelAttributeFromGadgetEvent(NqOBJ *object, NqOBJ *model, const char *name, NqINT attribute, void *value,
                                       int type, int event, int flag, NqINT *undo_active);

/* Shows the selected point of the selection (polygons, nqobj/nqpolygon.h, mesh mappings,
   nqobj/nqshapemap.h, and the NURBS meshes and curves that answer NqPRIMA_PointsSelection,
   nqobj/nqnurbsmesh.h, nqobj/nqnurbs.h; other objects are passed over): the first selected
   object that has a selected point gives its first selected point; its index goes to
   index_widget (NqGIA_Number), its position (object space) to position_widget (NqVCGA_Vector)
   and both are stored in *point (w 1) and *which. Both widgets are marked NqGA_Conflict when
   another selected object's selected point has another index or position. Without a selected
   point *which is -1, *point and the position are zero and the index is -1. Widgets and
   buffers may be NULL; answers nonzero when a point was found. */
int NqOWuSetSelectedPoints(NqOBJ *list, NqOBJ *index_widget, NqOBJ *position_widget, NqVECTOR4 *point, int *which);

/* Shows the weight of the selected point of the selection (NURBS meshes, nqobj/nqnurbsmesh.h,
   mesh mappings, and NURBS curves, nqobj/nqnurbs.h: the fourth value of each point), found as
   NqOWuSetSelectedPoints finds the point: its index goes to index_widget (NqGIA_Number), its
   weight to weight_widget (NqFLGA_Float); both are stored in *weight and *which. Both widgets
   are marked NqGA_Conflict when another selected object's selected point has another index or
   weight. Without a selected point *which is -1, *weight 1, the index -1 and the weight field
   is marked NqGA_Conflict. Widgets and buffers may be NULL; answers nonzero when a point was
   found. */
int NqOWuSetSelectedWeights(NqOBJ *list, NqOBJ *index_widget, NqOBJ *weight_widget, double *weight, int *which);

/* Shows the selected joint of the selected skeletons (nqobj/nqskeleton.h): the first selected
   joint of the first skeleton that has one. Its index goes to the joint cycle `cycle`
   (NqMXGA_Active) and to *which; both widgets (the cycle and the joint editor `editor`) are
   marked NqGA_Conflict when another selected skeleton's selected joint has another index.
   Without a selected joint *which is -1, the cycle keeps its position and is marked
   NqGA_Conflict, and the editor is disabled (NqGA_Disabled); otherwise it is enabled. Widgets
   and buffer may be NULL; answers nonzero when a joint was found. */
int NqOWuSetSelectedJoints(NqOBJ *list, NqOBJ *cycle, NqOBJ *editor, int *which);

NQ_EXTERN_C_END

#endif
