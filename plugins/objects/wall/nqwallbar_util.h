// What the building plug-in's four tool bars do the same way. Each bar is described by tables of
// its buttons and fields; the bar is made by the base tool bar without its standard buttons, its
// buttons, separator and fields go into the base's packer, and:
//  - a button's click sends one recordable message to the application's macro object, which runs
//    it on the current layer; a dragged button answers a macro of the same operation;
//  - a field's change is written straight into every selected object by the host's write
//    functions (the bar opens no undo bracket of its own), and the fields are refreshed from the
//    selection.
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALLBAR_UTIL_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALLBAR_UTIL_H

#include <stddef.h>

#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "selgad/s3primgd.h"

namespace wallbar {

enum Kind { FLOAT, CHECKBOX, CYCLE };

// The picture of a button: its icon name and XPM text, as the icon class reads them.
struct Icon {
    const char *name;
    const char **xpm;
};

// One button: where its pointer lies in the record, its picture and texts, the method it is
// mapped to, and what it does. A button with an interactor class starts that interactor on the
// current layer (then `started`, when given, is called with the new interactor); one without
// runs the layer extension method `emth`. A drag of it answers a macro recording `emth`.
struct Button {
    size_t offset;
    const Icon *icon;
    int text, tip; // catalogue entries
    int method;
    const char *help; // relative help address
    NqCLID interactor;
    void (*started)(NqOBJ *ia);
    int macro_label, macro_name; // catalogue entries
    const char *emth;
};

// One field: where its pointer lies in the record, what it is made of and what it edits.
struct Field {
    size_t offset;
    Kind kind;
    int text, tip; // catalogue entries; tip -1: none
    int method;
    NqINT attribute;
    bool distance; // float field: shows a distance in the layer's units
    char **labels; // cycle: its NULL-terminated labels
};

// A bar class: its record's common fields, its widgets and the changed tags it refreshes on.
struct Def {
    NqCLASSREG *reg;
    const char *help; // of the fields
    const Button *buttons;
    int buttoncount;
    ptrdiff_t separator; // offset of the separator after the buttons, -1: none
    const Field *fields;
    int count;
    size_t window, packer, prims, layer;
    const NqINT *needs;
    int needcount;
    void (*update)(void *rec, NqOBJ *list); // NULL: every field in table order
};

inline NqOBJ *&obj_at(void *rec, size_t offset) { return *(NqOBJ **)((char *)rec + offset); }

inline NqOBJ *separator_of(const Def &def, void *rec)
{
    return def.separator < 0 ? nullptr : obj_at(rec, def.separator);
}

inline void *pass_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *t)
{
    NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, nullptr}};
    return NqDoSuperA3(cl, obj, method, nullptr, nullptr, one);
}

inline void unmap(NqOBJ *widget, NqOBJ *bar, int method)
{
    if (widget)
        NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, bar, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

inline void set_converter(const Field &f, NqOBJ *widget, NqOBJ *converter)
{
    if (widget && f.kind == FLOAT) NqSetAttrs(widget, NqFLGA_UnitConverter, converter, NqTAG_END);
}

// Every widget the bar made, buttons first, then the separator and the fields.
inline std::vector<NqOBJ *> widgets(const Def &def, void *rec)
{
    std::vector<NqOBJ *> out;
    for (int i = 0; i < def.buttoncount; i++)
        if (NqOBJ *w = obj_at(rec, def.buttons[i].offset)) out.push_back(w);
    if (NqOBJ *s = separator_of(def, rec)) out.push_back(s);
    for (int i = 0; i < def.count; i++)
        if (NqOBJ *w = obj_at(rec, def.fields[i].offset)) out.push_back(w);
    return out;
}

inline NqOBJ *make_field(const Def &def, const Field &f, NqOBJ *window)
{
    char *text = NqClassRegText(def.reg, f.text);
    char *tip = f.tip >= 0 ? NqClassRegText(def.reg, f.tip) : nullptr;
    const NqINT tip_tag = tip ? NqGA_ToolTip : NqTAG_IGNORE;
    switch (f.kind) {
    case FLOAT:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, text, tip_tag, tip,
                                       NqWGA_HelpURL, def.help, f.distance ? NqFLGA_UnitType : NqTAG_IGNORE,
                                       NqIntToWord(0), NqFLGA_NoSlider, NqIntToWord(1), NqTAG_END);
    case CYCLE:
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqGA_Text, text, tip_tag, tip, NqWGA_HelpURL,
                                       def.help, NqMXILTGA_Labels, f.labels, NqTAG_END);
    case CHECKBOX:
        return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, text, tip_tag, tip,
                                       NqWGA_HelpURL, def.help, NqTAG_END);
    }
    return nullptr;
}

// A button made by the base's button function (mapped and packed there); it is a drag source
// that answers the macro of its operation.
inline NqOBJ *make_button(const Def &def, const Button &b, NqOBJ *bar, NqOBJ *window, NqOBJ *packer)
{
    NqOBJ *w = NqNewPrimgadButton(bar, window, packer, (void *)b.icon, 24, 24, 8, NqClassRegText(def.reg, b.text),
                                  NqClassRegText(def.reg, b.tip), b.method);
    if (w)
        NqSetAttrs(w, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, bar, NqWGA_DragSourceData,
                   NqIntToWord(b.method), NqWGA_HelpURL, b.help, NqTAG_END);
    return w;
}

inline void *set(const Def &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *rec = NqCL_IADDR(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqGA_Text: continue; // the bar has no label
        case NqPTGA_PrimLayer: obj_at(rec, def.prims) = (NqOBJ *)t->value; break;
        case NqPTGA_Layer:
            obj_at(rec, def.layer) = (NqOBJ *)t->value;
            if (t->value) {
                NqOBJ *converter = nullptr;
                NqGetAttrs((NqOBJ *)t->value, NqLAYA_UnitConverter, &converter, NqTAG_END);
                for (int i = 0; i < def.count; i++)
                    set_converter(def.fields[i], obj_at(rec, def.fields[i].offset), converter);
            }
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == obj_at(rec, def.window)) continue;
            obj_at(rec, def.window) = (NqOBJ *)t->value;
            if (creating) continue;
            for (NqOBJ *w : widgets(def, rec)) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
        default: break;
        }
        // In creation the base has seen every tag already.
        if (!creating && pass_one(cl, obj, NqRM_SET, t)) result = t;
    }
    return result;
}

inline void *get(const Def &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *rec = NqCL_IADDR(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqPTGA_PrimLayer) {
            if (t->value) *(NqOBJ **)t->value = obj_at(rec, def.prims);
            result = t;
        } else if (pass_one(cl, obj, NqRM_GET, t)) {
            result = t;
        }
    }
    return result;
}

// Before the base's clean-up: the widgets lose their converter and their mappings (the
// separator was never mapped), and the bar's packer reference is dropped. The widgets
// themselves belong to the window.
inline void destroy(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    for (int i = 0; i < def.buttoncount; i++) {
        NqOBJ *&w = obj_at(rec, def.buttons[i].offset);
        unmap(w, obj, def.buttons[i].method);
        w = nullptr;
    }
    if (def.separator >= 0) obj_at(rec, def.separator) = nullptr;
    for (int i = 0; i < def.count; i++) {
        NqOBJ *&w = obj_at(rec, def.fields[i].offset);
        set_converter(def.fields[i], w, nullptr);
        unmap(w, obj, def.fields[i].method);
        w = nullptr;
    }
    NqOBJ *&packer = obj_at(rec, def.packer);
    if (packer) NqSendMsgA(packer, NqRM_UNREF, NULL);
    packer = nullptr;
}

// A creation that cannot make a widget deletes the bar (its clean-up unmaps what was mapped and
// drops the packer) and then the widgets it made, which would otherwise stay in the window.
inline void *fail_creation(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    const std::vector<NqOBJ *> made = widgets(def, NqCL_IADDR(cl, obj));
    NqObjectDelete(obj);
    for (NqOBJ *w : made) NqObjectDelete(w);
    return nullptr;
}

inline void *create(const Def &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The first occurrence of a tag counts: the standard buttons stay off whatever the caller says.
    NqTAG up[] = {{NqPTGA_ShowResetHandles, NqIntToWord(0)},
                  {NqPTGA_ShowRTInvisible, NqIntToWord(0)},
                  {NqPTGA_ShowWfInvisible, NqIntToWord(0)},
                  {p3 ? NqTAG_MORE : NqTAG_END, p3}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, up);
    if (!o) return nullptr;
    void *rec = NqCL_IADDR(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &obj_at(rec, def.window), (NqINT)sizeof(NqOBJ *), NqTAG_END);
    NqOBJ *window = obj_at(rec, def.window), *packer = nullptr;
    NqINT orientation = 1; // horizontal
    NqGetAttrs(o, NqPTGA_Packer, &packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!packer) return fail_creation(def, cl, o);
    NqSendMsgA(packer, NqRM_REF, NULL);
    obj_at(rec, def.packer) = packer;
    for (int i = 0; i < def.buttoncount; i++) {
        NqOBJ *w = make_button(def, def.buttons[i], o, window, packer);
        if (!w) return fail_creation(def, cl, o);
        obj_at(rec, def.buttons[i].offset) = w;
    }
    if (def.separator >= 0) {
        NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, window, NqWGA_Orientation,
                                           NqIntToWord(orientation), NqTAG_END);
        if (!s) return fail_creation(def, cl, o);
        obj_at(rec, def.separator) = s;
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, s, NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX | NqPAPF_FILLY),
                  NqTAG_END);
    }
    for (int i = 0; i < def.count; i++) {
        const Field &f = def.fields[i];
        NqOBJ *w = make_field(def, f, window);
        if (!w) return fail_creation(def, cl, o);
        obj_at(rec, f.offset) = w;
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(f.method), NqTAG_END);
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX | NqPAPF_FILLY),
                  NqTAG_END);
    }
    set(def, cl, o, tags, true);
    return o;
}

// What the field shows of its attribute in the selection; NqOWuSetIntGad's answer for the
// switches and choices (0: the selected objects agree).
inline int show(const Field &f, NqOBJ *widget, NqOBJ *list)
{
    switch (f.kind) {
    case FLOAT: return NqOWuSetFloatGad(list, widget, f.attribute);
    case CHECKBOX: return NqOWuSetIntGad(list, widget, f.attribute, NqGCBA_Checked);
    case CYCLE: return NqOWuSetIntGad(list, widget, f.attribute, NqMXGA_Active);
    }
    return 0;
}

inline void show_all(const Def &def, void *rec, NqOBJ *list)
{
    for (int i = 0; i < def.count; i++) show(def.fields[i], obj_at(rec, def.fields[i].offset), list);
}

// The selection of the bar's primitive layer shown in its fields, read under the select list's
// shared lock; nothing without a primitive layer.
inline void refresh(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    NqOBJ *prims = obj_at(rec, def.prims), *list = nullptr;
    if (prims) NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    if (def.update)
        def.update(rec, list);
    else
        show_all(def, rec, list);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
}

// A field's event written into every selected object. A float field hands on its value record
// (relative over a drag, so each object moves from its own value; a click carries no change).
// A switch or choice writes only its pick: its press and its loss of focus report the value
// shown, which over a mixed selection is one object's and would overwrite the others.
inline void write(const Field &f, NqOBJ *prims, NqINT event, void *value)
{
    if (!prims) return;
    if (f.kind == FLOAT) {
        if (value) NqOWuSetFloat(prims, f.attribute, (const NqFLOATGVAL *)value);
        return;
    }
    if (event == NqOGM_GADGETDOWN || event == NqOGM_INACTIVE || event == NqOGM_ACTIVE) return;
    NqOWuSetInt(prims, f.attribute, (NqINT)NqWordToInt(value));
}

// A click of a button: its message to the macro object, which runs and records it.
inline void press(const Button &b, NqOBJ *layer)
{
    NqOBJ *macros = NqAppMacros(NqApplicationContext);
    if (!macros || !layer) return;
    if (!b.interactor) {
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, layer, NqMCT_ExecEMth,
                  b.emth, NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
        return;
    }
    NqOBJ *ia = (NqOBJ *)NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, layer,
                                   NqMCT_ExecMth, NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam,
                                   NqIntToWord(b.interactor), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
    if (ia && b.started) b.started(ia);
}

// A dragged button: a macro of its operation, recorded the first time a macro of its name is
// asked for.
inline void *drag(const Def &def, int method)
{
    const Button *b = nullptr;
    for (int i = 0; i < def.buttoncount; i++)
        if (def.buttons[i].method == method) b = &def.buttons[i];
    NqOBJ *macros = NqAppMacros(NqApplicationContext);
    if (!b || !macros) return nullptr;
    const std::string label = NqClassRegText(def.reg, b->macro_label);
    const std::string name = NqClassRegText(def.reg, b->macro_name);
    if (!NqSendMsgA3(macros, NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)name.c_str())) {
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        NqRecordLayerEMth((char *)b->emth);
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, name.c_str(), NqTAG_END);
    }
    return NqObjectCreate(NqCLID_MACRO, NqRA_Name, name.c_str(), NqMACROA_Label, label.c_str(), NqTAG_END);
}

// The messages every building bar answers alike.
inline void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(def, cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method != NqRCM_FREECLASS) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(def.reg);
        return nullptr;
    }
    void *rec = NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(def, cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set(def, cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get(def, cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        refresh(def, cl, obj);
        return obj;
    case NqPTGM_NEEDSUPDATE:
        for (int i = 0; i < def.needcount; i++)
            if (def.needs[i] == NqWordToInt(p3)) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG:
        if (!def.buttoncount) break;
        return drag(def, (int)NqWordToInt(p3));
    case NqWGM_REALIZE:
        if (def.separator < 0) break;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (NqOBJ *s = separator_of(def, rec)) NqSendMsgA3(s, NqWGM_REALIZE, p1, p2, p3);
        return NqIntToWord(1);
    default: break;
    }
    for (int i = 0; i < def.buttoncount; i++) {
        if (def.buttons[i].method != method) continue;
        if (NqWordToInt(p1) == NqOGM_GADGETUP) press(def.buttons[i], obj_at(rec, def.layer));
        return obj;
    }
    for (int i = 0; i < def.count; i++) {
        if (def.fields[i].method != method) continue;
        write(def.fields[i], obj_at(rec, def.prims), (NqINT)NqWordToInt(p1), p3);
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A layer extension method and its entry in the tool table for objects of `objclid`, run on
// the current layer.
inline void install_tool(NqCLID objclid, const char *label, const char *name, NqEXTENSIONMETHODFUNC func)
{
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)name, func);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(objclid), (void *)label,
                    NqPTGA_ExtensionMethod, name, NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_CURRENTLAYER), NqTAG_END);
}

} // namespace wallbar

#endif
