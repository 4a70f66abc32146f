// The option-gadget helpers of the image plug-ins' settings gadgets: one widget made, mapped and
// packed per create function, one attribute shown per update function.
#include "plugins/dtype/nqoptgadgets.h"

#include <algorithm>

#include "nqcode/nqmacro.h"
#include "nqdtype/nqdtypegadget.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqbutton.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

// Settings gadgets build their panels from these helpers and keep them in step with a model
// object. A create function makes its widget, and place then maps its changes to a method of the
// owner and inserts it in a packer. An update function goes the other way, reading one attribute
// of the model and setting it on the widget. The model functions at the end tie a gadget to the
// settings it shows through a hold the gadget owns. Their order matters: leaveModel runs while the
// gadget still has the old model, takeModel once it has the new one.
constexpr int kFill = NqPAPF_FILLX;

// Maps and packs a new widget; NULL stays NULL.
NqOBJ *place(NqOBJ *widget, NqOBJ *mapObj, int mapMsg, NqOBJ *packer, int flags, int anchor)
{
    // A failed creation passes straight through, so the create functions can nest the creation in
    // this call and leave the null test to their caller.
    if (!widget) return nullptr;
    // Without a mapObj no mapping is made and mapMsg is not read, which is how a display-only
    // gadget uses this function.
    if (mapObj)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, mapObj, NqWGA_MapToMethod, NqIntToWord(mapMsg), NqTAG_END);
    // A null packer leaves the widget unpacked, for a caller that places it itself.
    if (packer)
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor,
                  NqIntToWord(anchor), NqTAG_END);
    return widget;
}

// Creates a widget with a parent, a text and a tool tip. Further tags come in through more, which
// may be null.
NqOBJ *labelled(NqCLID clid, const char *text, const char *toolTip, NqOBJ *parent, NqTAG *more)
{
    // NqTAG_MORE chains to the caller's array. When more is null, NqTAG_END takes its place and
    // the list stops there, before the last arguments.
    return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, parent, NqGA_Text, text, NqGA_ToolTip, toolTip,
                                   more ? NqTAG_MORE : NqTAG_END, more, NqTAG_END);
}

// Here and in the update functions, msg is the attribute to read from obj, not a message to send.
NqINT read_int(NqOBJ *obj, NqINT msg)
{
    // Starting from 0 gives a defined result when the object does not answer the attribute.
    NqINT v = 0;
    NqGetAttrs(obj, msg, &v, NqTAG_END);
    return v;
}

NqFLOAT read_float(NqOBJ *obj, NqINT msg)
{
    NqFLOAT v = 0;
    NqGetAttrs(obj, msg, &v, NqTAG_END);
    return v;
}

// A float goes by address, whereas small integers elsewhere are packed into the tag's word.
void show_float(NqOBJ *gadget, NqFLOAT v) { NqSetAttrs(gadget, NqFLGA_Float, &v, NqTAG_END); }

} // namespace

NqOBJ *createFloatGadget(const char *text, const char *toolTip, NqFLOAT min, NqFLOAT max, int numDecimals,
                         NqOBJ *parent, NqOBJ *mapObj, int mapMsg, NqOBJ *packer)
{
    // The tags hold the addresses of the parameters min and max, so this array is good only during
    // this call.
    NqTAG more[] = {{NqFLGA_Min, &min}, {NqFLGA_Max, &max}, {NqTAG_END, nullptr}};
    NqOBJ *g = labelled(NqCLID_FLOATGADGET, text, toolTip, parent, more);
    // A negative numDecimals leaves the gadget's own number of decimals in place. Zero is a real
    // setting and is passed on.
    if (g && numDecimals >= 0) NqSetAttrs(g, NqFLGA_NumDecimals, NqIntToWord(numDecimals), NqTAG_END);
    return place(g, mapObj, mapMsg, packer, kFill, NqPAAF_ALIGN);
}

// Shows a number that the user cannot edit, so it takes no map object and reports no changes.
NqOBJ *createFloatDisplayGadget(const char *text, const char *toolTip, int numDecimals, NqOBJ *parent, NqOBJ *packer)
{
    NqTAG more[] = {{NqFLGA_ReadOnly, NqIntToWord(1)}, {NqFLGA_NoSlider, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    NqOBJ *g = labelled(NqCLID_FLOATGADGET, text, toolTip, parent, more);
    if (g && numDecimals >= 0) NqSetAttrs(g, NqFLGA_NumDecimals, NqIntToWord(numDecimals), NqTAG_END);
    return place(g, nullptr, 0, packer, kFill, NqPAAF_ALIGN);
}

NqOBJ *createIntegerGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, int mapMsg,
                           NqOBJ *packer)
{
    return place(labelled(NqCLID_INTEGER, text, toolTip, parent, nullptr), mapObj, mapMsg, packer, kFill, NqPAAF_ALIGN);
}

NqOBJ *createCheckBoxGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, int mapMsg,
                            NqOBJ *packer)
{
    // Unlike the other widgets, a check box is not stretched across the row: it is packed with the
    // expand flag and anchored with NqPAAF_W.
    return place(labelled(NqCLID_CHECKBOX, text, toolTip, parent, nullptr), mapObj, mapMsg, packer, NqPAPF_EXPAND,
                 NqPAAF_W);
}

NqOBJ *createCycleGadget(const char *text, const char *toolTip, const int *values, const char *const *labels,
                         NqOBJ *parent, NqOBJ *mapObj, int mapMsg, NqOBJ *packer)
{
    // Both arrays go as bare pointers with no count, so values and labels have to run in parallel,
    // entry for entry.
    NqTAG more[] = {{NqENUMCYCLEA_Values, (void *)values}, {NqENUMCYCLEA_Labels, (void *)labels}, {NqTAG_END, nullptr}};
    return place(labelled(NqCLID_ENUMCYCLE, text, toolTip, parent, more), mapObj, mapMsg, packer, kFill, NqPAAF_ALIGN);
}

NqOBJ *createRadioButtonGadget(const char *const *toolTip, const char *const *labels, NqOBJ *parent, NqOBJ *mapObj,
                               int mapMsg, NqOBJ *packer)
{
    // This bypasses labelled because a radio gadget takes arrays of labels and tool tips, one per
    // button, instead of a single text and tip.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_RADIO, NqWGA_Parent, parent, NqGRBA_ToolTips, toolTip, NqGRBA_AlwaysOne,
                                       NqIntToWord(1), NqGRBA_Labels, labels, NqGRBA_Layout, NqIntToWord(0), NqTAG_END);
    return place(g, mapObj, mapMsg, packer, kFill, NqPAAF_ALIGN);
}

NqOBJ *createVectorGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, int mapMsg,
                          NqOBJ *packer)
{
    NqTAG more[] = {{NqVCGA_DefaultValues, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    return place(labelled(NqCLID_VECTORGADGET, text, toolTip, parent, more), mapObj, mapMsg, packer, kFill,
                 NqPAAF_ALIGN);
}

NqOBJ *createButtonGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, int mapMsg,
                          NqOBJ *packer)
{
    return place(labelled(NqCLID_BUTTON, text, toolTip, parent, nullptr), mapObj, mapMsg, packer, kFill, NqPAAF_ALIGN);
}

void updateFloatGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj)
{
    if (gadget) show_float(gadget, read_float(obj, msg));
}

// Shows the attribute raised to at least min: with min 0.5, a stored 0.2 is shown as 0.5. Only the
// display is bounded, and obj keeps its own value.
void updateFloatGadgetConstraint1(NqOBJ *gadget, NqINT msg, NqOBJ *obj, NqFLOAT min)
{
    if (gadget) show_float(gadget, std::max(read_float(obj, msg), min));
}

void updateFloatGadgetConstraint2(NqOBJ *gadget, NqINT msg, NqOBJ *obj, NqFLOAT min, NqFLOAT max)
{
    if (!gadget) return;
    // The lower bound is applied first and the upper one last, so max wins if the two cross. With
    // bounds 0 and 1, a stored -0.2 shows as 0 and 1.5 shows as 1.
    NqFLOAT v = std::max(read_float(obj, msg), min);
    show_float(gadget, v > max ? max : v);
}

void updateIntegerGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj)
{
    if (!gadget) return;
    NqINT v = read_int(obj, msg);
    // NqGIA_Number takes the address of the integer, unlike the check box, cycle and radio
    // attributes, which take the value itself.
    NqSetAttrs(gadget, NqGIA_Number, &v, NqTAG_END);
}

void updateCheckBoxGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj)
{
    if (gadget) NqSetAttrs(gadget, NqGCBA_Checked, NqIntToWord(read_int(obj, msg)), NqTAG_END);
}

void updateCycleGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj)
{
    if (gadget) NqSetAttrs(gadget, NqENUMCYCLEA_Active, NqIntToWord(read_int(obj, msg)), NqTAG_END);
}

void updateRadioButtonGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj)
{
    if (gadget) NqSetAttrs(gadget, NqMXGA_Active, NqIntToWord(read_int(obj, msg)), NqTAG_END);
}

void updateVectorGadget(NqOBJ *gadget, NqINT msg, NqOBJ *obj)
{
    if (!gadget) return;
    // The zeros are what is shown if obj does not fill the vector.
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(obj, msg, &v, NqTAG_END);
    NqSetAttrs(gadget, NqVCGA_Vector, &v, NqTAG_END);
}

void updateVectorGadgetConstraint1(NqOBJ *gadget, NqINT msg, NqOBJ *obj, NqFLOAT min)
{
    if (!gadget) return;
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(obj, msg, &v, NqTAG_END);
    // Each component is bounded on its own: with min 0, (-1, 0.5, 2) is shown as (0, 0.5, 2).
    v.r = std::max(v.r, min);
    v.s = std::max(v.s, min);
    v.t = std::max(v.t, min);
    NqSetAttrs(gadget, NqVCGA_Vector, &v, NqTAG_END);
}

// Undoes the mapping made by place, so obj and msg must be the pair given at creation. A null
// gadget is accepted, which suits a widget that has already gone.
void deleteMapping(NqOBJ *gadget, NqOBJ *obj, int msg)
{
    if (gadget)
        NqSendMsg(gadget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(msg), NqTAG_END);
}

// ---- the settings shown ----

NqOBJ *shownModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind)
{
    // The hold is asked first, so a deleted model ends the search here.
    NqOBJ *live = (NqOBJ *)NqHoldLive(held), *model = nullptr;
    if (!live) return nullptr;
    NqGetAttrs(gadget, NqWGA_Model, &model, NqTAG_END);
    // The gadget's model is compared with the live held one before its kind is asked, so the kind
    // test never touches a stale pointer.
    return model == live && NqObjectIsOfKind(model, kind) ? model : nullptr;
}

// Call this after the gadget's model attribute has been set. shownModel compares the hold with
// that attribute, and if they differ no dependency is added.
void takeModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind, NqOBJ *model)
{
    NqHoldKeep(held, model);
    if (NqOBJ *shown = shownModel(gadget, held, kind))
        NqSendMsgA3(shown, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOREF), nullptr, gadget);
}

// Call this before the model attribute changes, for the same comparison. False means next is
// already shown and its dependency stays; true means the old tie is gone and the caller can reset
// state such as an open undo.
bool leaveModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind, NqOBJ *next)
{
    NqOBJ *old = shownModel(gadget, held, kind);
    if (old && old == next) return false;
    dropModel(gadget, held, kind);
    return true;
}

void dropModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind)
{
    // The dependency has to be removed before the hold is dropped, because shownModel finds the
    // model through the hold.
    if (NqOBJ *old = shownModel(gadget, held, kind)) NqSendMsgA3(old, NqMM_REMOVEDEPENDENT, nullptr, nullptr, gadget);
    NqHoldDrop(held);
}

void setModelChoice(NqOBJ *gadget, NqOBJ *model, NqINT tag, void *event, void *value, NqINT *undoActive)
{
    if (!gadget || !model) return;
    NqINT now = 0;
    NqGetAttrs(model, tag, &now, NqTAG_END);
    // Choosing the value the model already has writes nothing, so it makes no edit.
    if (now == NqWordToInt(value)) return;
    NqOBJ *layer = nullptr;
    NqGetAttrs(gadget, NqDTYPEGA_Layer, &layer, NqTAG_END);
    // undoActive belongs to the caller and has to persist between events, since it carries the
    // state of an edit from one call to the next.
    NqSetModelAttributeFromGadgetEvent(model, layer, nullptr, tag, value, NqMCTP_INT, NqWordToInt(event), 0,
                                       undoActive);
}

// Null means either that the gadget is hidden or that it shows no settings of this kind, so an
// update can stop in both cases.
NqOBJ *visibleModel(NqOBJ *gadget, NqKEPTHOLD *held, NqCLID kind)
{
    NqINT visible = 0;
    NqGetAttrs(gadget, NqWGA_Visible, &visible, NqTAG_END);
    return visible ? shownModel(gadget, held, kind) : nullptr;
}

// Finds the parent window a settings gadget needs at creation. If the tags name none, it reports
// an error at the caller's file and line and returns null.
NqOBJ *settingsGadgetWindow(const char *file, int line, NqTAG *tags)
{
    NqOBJ *parent = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, nullptr);
    if (parent) return parent;
    const char *why = (const char *)NqSendClassMsgA3(NqCLID_GADGET, NqRCM_GETSTR, nullptr, nullptr,
                                                     NqIntToWord(NqGADS_NOWINDOWFORGADGET));
    NqErrPos(file, line);
    // The message goes through "%s", so a percent sign in the looked-up text is not taken as a
    // format. The fixed text stands in when the lookup gives nothing.
    Nq_Error("%s", why ? why : "No window for the gadget");
    return nullptr;
}
