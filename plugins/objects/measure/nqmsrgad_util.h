// What the measuring plug-in's property gadgets do the same way: their widgets are described by
// a table (class, texts, method, attribute), created into the properties window's packer and
// mapped to the gadget, written into every selected object and refreshed from the selection;
// a float field's drag is one undo step.
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRGAD_UTIL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRGAD_UTIL_H

#include <stddef.h>

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"

namespace msrgad {

enum Kind { FLOAT, VECTOR, CHECKBOX, CYCLE, INTEGER };

// One widget of a gadget: where its pointer lies in the class's record, what it is made of and
// what it edits. A widget without a method only shows its attribute.
struct Field {
    size_t offset; // of the NqOBJ * in the record
    Kind kind;
    int text, tip; // catalogue entries; tip -1: none
    int method;    // 0: not mapped
    NqINT attribute;
    NqINT unit;         // float and vector fields: the unit type
    bool display_only;  // float field: no slider, read only
    const NqFLOAT *max; // float field: its maximum, or NULL
    int row;            // 0: the main packer; 1, 2: a row packer of its own
    bool optional;      // a widget whose failure is skipped (it is then neither inserted nor mapped)
};

// A gadget class: its record's common fields, its widgets and the tags it refreshes on.
struct Def {
    NqCLASSREG *reg;
    const char *help;
    const Field *fields;
    int count;
    size_t window, model, packer;
    ptrdiff_t undo;     // offset of the undo flag, -1: none (no field opens a bracket)
    const NqINT *needs; // tags that ask for a refresh, 0 included
    int needcount;
    char **labels; // the labels of a cycle, or NULL
};

inline NqOBJ *&obj_at(void *rec, size_t offset) { return *(NqOBJ **)((char *)rec + offset); }

inline void layer_step(NqOBJ *model, int method)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, method, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
}

inline void unmap(NqOBJ *widget, NqOBJ *gadget, int method)
{
    if (widget && method)
        NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method),
                  NqTAG_END);
}

inline void set_converter(const Field &f, NqOBJ *widget, NqOBJ *converter)
{
    if (!widget) return;
    if (f.kind == FLOAT) NqSetAttrs(widget, NqFLGA_UnitConverter, converter, NqTAG_END);
    if (f.kind == VECTOR) NqSetAttrs(widget, NqVCGA_UnitConverter, converter, NqTAG_END);
}

// The widget of `f`, made in `window` with the class's help address.
inline NqOBJ *make_widget(const Def &def, const Field &f, NqOBJ *window)
{
    char *text = NqClassRegText(def.reg, f.text);
    char *tip = f.tip >= 0 ? NqClassRegText(def.reg, f.tip) : nullptr;
    switch (f.kind) {
    case FLOAT:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, text, NqGA_ToolTip, tip,
                                       NqWGA_HelpURL, def.help, NqFLGA_UnitType, NqIntToWord(f.unit), NqFLGA_NoSlider,
                                       NqIntToWord(f.display_only), NqFLGA_ReadOnly, NqIntToWord(f.display_only),
                                       f.max ? NqFLGA_Max : NqTAG_IGNORE, f.max, NqTAG_END);
    case VECTOR:
        return (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqWGA_Parent, window, NqGA_Text, text, NqGA_ToolTip, tip,
                                       NqWGA_HelpURL, def.help, NqVCGA_UnitType, NqIntToWord(f.unit), NqTAG_END);
    case CYCLE:
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqGA_Text, text, NqGA_ToolTip, tip,
                                       NqWGA_HelpURL, def.help, NqMXILTGA_Labels, def.labels, NqTAG_END);
    case CHECKBOX:
    case INTEGER:
        return (NqOBJ *)NqObjectCreate(f.kind == CHECKBOX ? NqCLID_CHECKBOX : NqCLID_INTEGER, NqWGA_Parent, window,
                                       NqGA_Text, text, NqGA_ToolTip, tip, NqWGA_HelpURL, def.help, NqTAG_END);
    }
    return nullptr;
}

// What the widget shows of `attribute` in the selection.
inline int refresh(const Field &f, NqOBJ *widget, NqOBJ *list)
{
    switch (f.kind) {
    case FLOAT: return NqOWuSetFloatGad(list, widget, f.attribute);
    case VECTOR: return NqOWuSetVectorGad(list, widget, f.attribute);
    case CHECKBOX: return NqOWuSetIntGad(list, widget, f.attribute, NqGCBA_Checked);
    case CYCLE: return NqOWuSetIntGad(list, widget, f.attribute, NqMXGA_Active);
    case INTEGER: return NqOWuSetIntGad(list, widget, f.attribute, NqGIA_Number);
    }
    return 0;
}

// A measured value's field follows the switch that turns its measurement on: greyed when the
// whole selection has it off, enabled when on; over a mixed selection (the box shows a
// conflict) its state stays as it was.
inline void gate(const Field &box_field, NqOBJ *box, NqOBJ *field, NqOBJ *list)
{
    if (refresh(box_field, box, list) != 0) return;
    NqINT checked = 0;
    NqGetAttrs(box, NqGCBA_Checked, &checked, NqTAG_END);
    NqSetAttrs(field, NqGA_Disabled, NqIntToWord(!checked), NqTAG_END);
}

// What a guarded write of a float or vector field writes.
struct FieldWrite {
    NqOBJ *model;
    NqINT attribute;
    const void *value;
};

inline int write_float(void *context)
{
    const FieldWrite &w = *(const FieldWrite *)context;
    return NqOWuSetFloat(w.model, w.attribute, (const NqFLOATGVAL *)w.value);
}

inline int write_vector(void *context)
{
    const FieldWrite &w = *(const FieldWrite *)context;
    return NqOWuSetVector(w.model, w.attribute, (const NqVECTGVAL *)w.value);
}

inline int write_int(void *context)
{
    const FieldWrite &w = *(const FieldWrite *)context;
    return NqOWuSetInt(w.model, w.attribute, (NqINT)NqWordToInt(w.value));
}

// What the write guard is told a widget's report carries: a float or vector record, an integer
// entered into a field (a level: a click into the field enters nothing), or a check box's or
// cycle's pick (written by its click alone).
inline int guard_kind(Kind kind)
{
    switch (kind) {
    case FLOAT: return NqWGK_FLOAT;
    case VECTOR: return NqWGK_VECTOR;
    case INTEGER: return NqWGK_LEVEL;
    case CHECKBOX:
    case CYCLE: break;
    }
    return NqWGK_CHOICE;
}

// Writes one event of a widget into every selected object of `model` through the write guard
// (oops/nqwriteguard.h): with an undo flag a field's press opens the layer's bracket and its
// release or loss of focus closes it, so one drag is one undo step; the press and the end of a
// drag, a loss of focus without typing and a check box's or cycle's press write nothing, since
// over a mixed selection the value shown is one object's and would overwrite the others.
inline void write(const Field &f, NqOBJ *model, NqINT event, void *value, NqBYTE *undo_active)
{
    if (!model) return;
    NqINT open = undo_active ? *undo_active : 0;
    FieldWrite w = {model, f.attribute, value};
    const NqGUARDEDWRITE writes = f.kind == FLOAT ? write_float : f.kind == VECTOR ? write_vector : write_int;
    // Without a flag no bracket is opened: each change is a step of its own.
    NqWriteGuardEvent(&open, undo_active ? model : nullptr, event, guard_kind(f.kind), value, writes, &w);
    if (undo_active) *undo_active = (NqBYTE)open;
}

inline NqBYTE *undo_flag(const Def &def, void *rec)
{
    return def.undo < 0 ? nullptr : (NqBYTE *)((char *)rec + def.undo);
}

inline void *pass_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *t)
{
    NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, nullptr}};
    return NqDoSuperA3(cl, obj, method, nullptr, nullptr, one);
}

inline void *set(const Def &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *rec = NqCL_IADDR(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            for (int i = 0; i < def.count; i++)
                set_converter(def.fields[i], obj_at(rec, def.fields[i].offset), (NqOBJ *)t->value);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == obj_at(rec, def.window)) break;
            obj_at(rec, def.window) = (NqOBJ *)t->value;
            if (creating) break;
            for (int i = 0; i < def.count; i++)
                if (NqOBJ *w = obj_at(rec, def.fields[i].offset)) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            if (pass_one(cl, obj, NqRM_SET, t)) result = t;
            break;
        case NqWGA_Model:
            obj_at(rec, def.model) = (NqOBJ *)t->value;
            if (!creating && pass_one(cl, obj, NqRM_SET, t)) result = t;
            break;
        default:
            if (!creating && pass_one(cl, obj, NqRM_SET, t)) result = t;
            break;
        }
    }
    return result;
}

inline void destroy(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    // A gadget deleted in the middle of a drag (its window closed, the selection changed) closes
    // the drag's bracket, so the drag stays one undo step and the edits after it are their own.
    NqBYTE *undo = undo_flag(def, rec);
    if (undo && *undo && obj_at(rec, def.model)) layer_step(obj_at(rec, def.model), NqOLAYM_ENDATOMARYUNDO);
    if (undo) *undo = 0;
    for (int i = 0; i < def.count; i++) {
        NqOBJ *&w = obj_at(rec, def.fields[i].offset);
        set_converter(def.fields[i], w, nullptr);
        unmap(w, obj, def.fields[i].method);
        w = nullptr;
    }
}

inline bool insert(NqOBJ *packer, NqOBJ *widget, bool anchored)
{
    if (anchored)
        return NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
    return NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, widget, NqTAG_END);
}

// Creation after the superclass's: the widgets in table order, each inserted and mapped. A
// widget or row that cannot be made ends it: the gadget is deleted (its DELETE unmaps what was
// made; the widgets belong to the window, which deletes them) and the answer is NULL.
inline void *create(const Def &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return nullptr;
    void *rec = NqCL_IADDR(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &obj_at(rec, def.window), (NqINT)sizeof(NqOBJ *), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &obj_at(rec, def.packer), NqTAG_END);
    NqOBJ *window = obj_at(rec, def.window), *packer = obj_at(rec, def.packer);
    NqOBJ *rows[3] = {packer, nullptr, nullptr};
    bool failed = !packer;
    for (int i = 0; i < def.count && !failed; i++) {
        const Field &f = def.fields[i];
        if (f.row && !rows[f.row]) {
            rows[f.row] =
                (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_HORIZONTAL), NqTAG_END);
            if (!rows[f.row] || !insert(packer, rows[f.row], true)) {
                if (rows[f.row]) NqObjectDelete(rows[f.row]);
                failed = true;
                break;
            }
        }
        NqOBJ *w = make_widget(def, f, window);
        if (w && !insert(rows[f.row], w, f.row == 0)) {
            NqObjectDelete(w);
            w = nullptr;
        }
        if (!w) {
            failed = !f.optional;
            continue;
        }
        obj_at(rec, f.offset) = w;
        if (f.method)
            NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(f.method), NqTAG_END);
    }
    if (failed) {
        NqObjectDelete(o);
        return nullptr;
    }
    set(def, cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, nullptr, nullptr, nullptr);
    return o;
}

// The messages every measure gadget answers alike; `update` refreshes the class's widgets from
// the select list in p3.
inline void *dispatch(const Def &def, void (*update)(void *rec, NqOBJ *list), NqCLASS *cl, NqOBJ *obj, int method,
                      void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(def.reg);
        return nullptr;
    }
    switch (method) {
    case NqRM_CREATE: return create(def, cl, obj, p1, p2, p3);
    case NqRM_DELETE: destroy(def, cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set(def, cl, obj, (NqTAG *)p3, false);
    case NqPRPGADM_NEEDSUPDATE:
        for (int i = 0; i < def.needcount; i++)
            if (def.needs[i] == NqWordToInt(p3)) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (p3) update(NqCL_IADDR(cl, obj), (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    for (int i = 0; i < def.count; i++)
        if (def.fields[i].method && def.fields[i].method == method) {
            void *rec = NqCL_IADDR(cl, obj);
            write(def.fields[i], obj_at(rec, def.model), NqWordToInt(p1), p3, undo_flag(def, rec));
            return NqIntToWord(TRUE);
        }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Refreshes every widget of the table in its order.
inline void refresh_all(const Def &def, void *rec, NqOBJ *list)
{
    for (int i = 0; i < def.count; i++)
        if (NqOBJ *w = obj_at(rec, def.fields[i].offset)) refresh(def.fields[i], w, list);
}

// Registration: the root, the object class, the class itself with its description, then its
// binding to the object class (only once the class exists).
inline int register_class(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg, int (*object_class)(NqAPP *),
                          NqCLID object)
{
    if (reg->cl) return 1;
    if (!NqRegisterPropertiesGadgetsClass(app) || !object_class(app)) return 0;
    if (!NqClassRegister(app, &def, reg)) return 0;
    NqSetClassAttrs(def.clid, NqRCA_Description, NqClassRegText(reg, 0), NqTAG_END);
    if (object) {
        NqCLASS *root = NqClassFind(NqCLID_PROPERTIESGADGETS);
        NqCL_DISPATCHER(root)(root, (NqOBJ *)root, NqPRPGADM_INSTALLPRPGADCLASS, NqIntToWord(def.clid),
                              NqIntToWord(object), NqIntToWord(NqPRPGADT_SPECIFIC));
    }
    return 1;
}

} // namespace msrgad

#endif
