/*
 * The option-gadget helpers the settings gadgets of the image plug-ins build their panels with
 * (compiled once, linked into each plug-in that has such a gadget).
 *
 * Each create function makes one widget of a host value-gadget class in `parent` (NqWGA_Parent,
 * with its NqGA_Text and NqGA_ToolTip), maps the user's changes to method `mapMsg` of `mapObj`
 * (NqWGM_MAPCHANGES) and inserts it into `packer` (NqGMM_INSERT with the pack flags and the
 * anchor of its kind); it answers the widget, or NULL when the widget could not be made (then
 * nothing is mapped or inserted). Each update function reads attribute `msg` of `obj` and shows
 * it in the widget (nothing for a NULL widget; `obj` is never changed). deleteMapping undoes a
 * mapping; a settings gadget calls it from its delete for every widget it mapped.
 */
#ifndef NQ_PLUGINS_DTYPE_NQOPTGADGETS_H
#define NQ_PLUGINS_DTYPE_NQOPTGADGETS_H

#include "core/nqvector.h"
#include "nqgad/nqenumcycle.h" // the cycles' entries carry values of their own
#include "oops/nqapp.h"
#include "oops/nqhold.h"

/* int, at creation of a vector gadget: it starts from its default values. */
#ifndef NqVCGA_DefaultValues
#define NqVCGA_DefaultValues 69507
#endif

NqOBJ *createFloatGadget(const char *text, const char *toolTip, NqFLOAT min, NqFLOAT max, int numDecimals,
                         NqOBJ *parent, NqOBJ *mapObj, int mapMsg, NqOBJ *packer);
NqOBJ *createFloatDisplayGadget(const char *text, const char *toolTip, int numDecimals, NqOBJ *parent, NqOBJ *packer);
NqOBJ *createIntegerGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, int mapMsg,
                           NqOBJ *packer);
NqOBJ *createCheckBoxGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, int mapMsg,
                            NqOBJ *packer);
NqOBJ *createCycleGadget(const char *text, const char *toolTip, const int *values, const char *const *labels,
                         NqOBJ *parent, NqOBJ *mapObj, int mapMsg, NqOBJ *packer);
/* Radio buttons: no text or tip of their own; toolTip holds one tip per button. */
NqOBJ *createRadioButtonGadget(const char *const *toolTip, const char *const *labels, NqOBJ *parent, NqOBJ *mapObj,
                               int mapMsg, NqOBJ *packer);
NqOBJ *createVectorGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, int mapMsg,
                          NqOBJ *packer);
NqOBJ *createButtonGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, int mapMsg,
                          NqOBJ *packer);

void updateFloatGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj);
void updateFloatGadgetConstraint1(NqOBJ *gadget, NqINT msg, NqOBJ *obj, NqFLOAT min);
/* Raised to min, then lowered to max (max wins when min > max). */
void updateFloatGadgetConstraint2(NqOBJ *gadget, NqINT msg, NqOBJ *obj, NqFLOAT min, NqFLOAT max);
void updateIntegerGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj);
void updateCheckBoxGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj);
void updateCycleGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj);
void updateRadioButtonGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj);
void updateVectorGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj);
void updateVectorGadgetConstraint1(NqOBJ *gadget, NqINT msg, NqOBJ *obj, NqFLOAT min);

void deleteMapping(NqOBJ *gadget, NqOBJ *obj, int msg);

/* The settings a gadget shows. The gadget holds them in `held` and is their dependent, so that it
 * shows each change of them; `kind` is the class they must be of.
 * shownModel: the gadget's NqWGA_Model while it is the one held, lives and is of the kind.
 * takeModel: holds `model` and follows it (from the gadget's creation and after its NqWGA_Model
 * was set). leaveModel: before NqWGA_Model is set to `next`; false when `next` is the settings
 * shown already, otherwise the old settings are no longer followed nor held. dropModel: the same
 * from the gadget's delete. */
NqOBJ *shownModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind);
/* The settings shown while the gadget is visible (as shownModel), NULL while it is hidden. */
NqOBJ *visibleModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind);
/* The window a settings gadget is created in (NqWGA_Parent of `tags`); without one, the gadget
 * class's "no window" error is reported and the answer is NULL. */
NqOBJ *settingsGadgetWindow(const char *file, int line, NqTAG *tags);
/* A choice in the panel: integer attribute `tag` of `model` becomes `value`, written as one edit
 * of that model alone (through the gadget's NqDTYPEGA_Layer, `event` the widget's event code,
 * `undoActive` the gadget's own state for the edit). A press, or a choice of the value the model
 * has, writes nothing. */
void setModelChoice(NqOBJ *gadget, NqOBJ *model, NqINT tag, void *event, void *value, NqINT *undoActive);
void takeModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind, NqOBJ *model);
bool leaveModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind, NqOBJ *next);
void dropModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind);

#endif
