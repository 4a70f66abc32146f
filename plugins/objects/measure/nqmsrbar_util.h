// What the measuring plug-in's tool bars do the same way. Each bar is described by a table of
// its fields (class, texts, method, attribute); the bars are made by the base tool bar without
// its standard buttons, their fields are created into the base's packer and mapped to the bar,
// and a field's change is written straight into every selected object by the host's gadget
// functions. A bar that keeps a drag flag makes one drag of a vector field one undo step.
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBAR_UTIL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBAR_UTIL_H

#include <stddef.h>

#include <vector>

#include "nqmsrgad_util.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "selgad/s3primgd.h"

namespace msrbar {

using msrgad::Kind;

// One field of a bar: where its pointer lies in the class's record, what it is made of and
// what it edits. A field without a method only shows its attribute.
struct Field {
    size_t offset; // of the NqOBJ * in the record
    Kind kind;
    int text, tip; // catalogue entries; tip -1: none
    int method;    // 0: not mapped
    NqINT attribute;
    NqINT unit;     // float and vector fields: the unit type
    bool read_only; // float field: shows its attribute only
    bool filled;    // inserted with the pack flags fill x and y; else without flags
};

// A bar class: its record's common fields, its fields and the tags it refreshes on.
struct Def {
    NqCLASSREG *reg;
    const char *help;
    const Field *fields;
    int count;
    size_t window, packer, prims, layer;
    const NqINT *needs; // tags that ask for a refresh, 0 included
    int needcount;
    char **labels;       // the labels of a style choice, or NULL
    ptrdiff_t undo = -1; // offset of the flag of a vector field's drag bracket, -1: none
};

inline NqOBJ *&obj_at(void *rec, size_t offset) { return *(NqOBJ **)((char *)rec + offset); }

// The field as the property gadgets' write and refresh functions take it.
inline msrgad::Field as_gadget_field(const Field &f)
{
    return {f.offset, f.kind, f.text, f.tip, f.method, f.attribute, f.unit, f.read_only, nullptr, 0, false};
}

inline NqOBJ *make_field(const Def &def, const Field &f, NqOBJ *window)
{
    char *text = NqClassRegText(def.reg, f.text);
    char *tip = f.tip >= 0 ? NqClassRegText(def.reg, f.tip) : nullptr;
    const NqINT tip_tag = tip ? NqGA_ToolTip : NqTAG_IGNORE;
    switch (f.kind) {
    case msrgad::FLOAT:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqWGA_HelpURL, def.help, NqGA_Text,
                                       text, tip_tag, tip, NqFLGA_UnitType, NqIntToWord(f.unit), NqFLGA_NoSlider,
                                       NqIntToWord(1), f.read_only ? NqFLGA_ReadOnly : NqTAG_IGNORE, NqIntToWord(1),
                                       NqTAG_END);
    case msrgad::VECTOR:
        return (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqWGA_Parent, window, NqWGA_HelpURL, def.help, NqGA_Text,
                                       text, tip_tag, tip, NqVCGA_UnitType, NqIntToWord(f.unit), NqTAG_END);
    case msrgad::CYCLE:
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqWGA_HelpURL, def.help, NqGA_Text, text,
                                       tip_tag, tip, NqMXILTGA_Labels, def.labels, NqTAG_END);
    case msrgad::CHECKBOX:
    case msrgad::INTEGER:
        return (NqOBJ *)NqObjectCreate(f.kind == msrgad::CHECKBOX ? NqCLID_CHECKBOX : NqCLID_INTEGER, NqWGA_Parent,
                                       window, NqWGA_HelpURL, def.help, NqGA_Text, text, tip_tag, tip, NqTAG_END);
    }
    return nullptr;
}

inline void set_converter(const Field &f, NqOBJ *widget, NqOBJ *converter)
{
    if (!widget) return;
    if (f.kind == msrgad::FLOAT) NqSetAttrs(widget, NqFLGA_UnitConverter, converter, NqTAG_END);
    if (f.kind == msrgad::VECTOR) NqSetAttrs(widget, NqVCGA_UnitConverter, converter, NqTAG_END);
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
            for (int i = 0; i < def.count; i++)
                if (NqOBJ *w = obj_at(rec, def.fields[i].offset)) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
        default: break;
        }
        // In creation the base has seen every tag already.
        if (!creating && msrgad::pass_one(cl, obj, NqRM_SET, t)) result = t;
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
        } else if (msrgad::pass_one(cl, obj, NqRM_GET, t)) {
            result = t;
        }
    }
    return result;
}

// Before the base's clean-up: the fields lose their converter and their mappings, and the
// bar's packer reference is dropped. The fields themselves belong to the window.
inline void destroy(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    // A bar deleted in the middle of a drag closes its bracket: the drag stays one undo step.
    if (def.undo >= 0) {
        NqBYTE &undo = *(NqBYTE *)((char *)rec + def.undo);
        if (undo && obj_at(rec, def.prims)) msrgad::layer_step(obj_at(rec, def.prims), NqOLAYM_ENDATOMARYUNDO);
        undo = 0;
    }
    for (int i = 0; i < def.count; i++) {
        NqOBJ *&w = obj_at(rec, def.fields[i].offset);
        set_converter(def.fields[i], w, nullptr);
        msrgad::unmap(w, obj, def.fields[i].method);
        w = nullptr;
    }
    NqOBJ *&packer = obj_at(rec, def.packer);
    if (packer) NqSendMsgA(packer, NqRM_UNREF, NULL);
    packer = nullptr;
}

// A creation that cannot make a field deletes the bar (its clean-up unmaps what was mapped
// and drops the packer) and then the fields it made, which would otherwise stay in the window.
inline void *fail_creation(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    std::vector<NqOBJ *> made;
    for (int i = 0; i < def.count; i++)
        if (NqOBJ *w = obj_at(rec, def.fields[i].offset)) made.push_back(w);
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
    NqOBJ *packer = nullptr;
    NqGetAttrs(o, NqPTGA_Packer, &packer, NqTAG_END);
    if (!packer) return fail_creation(def, cl, o);
    NqSendMsgA(packer, NqRM_REF, NULL);
    obj_at(rec, def.packer) = packer;
    for (int i = 0; i < def.count; i++) {
        const Field &f = def.fields[i];
        NqOBJ *w = make_field(def, f, obj_at(rec, def.window));
        if (!w) return fail_creation(def, cl, o);
        obj_at(rec, f.offset) = w;
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, f.filled ? NqPA_PackFlags : NqTAG_IGNORE,
                  NqIntToWord(NqPAPF_FILLX | NqPAPF_FILLY), NqTAG_END);
        if (f.method)
            NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(f.method), NqTAG_END);
    }
    set(def, cl, o, tags, true);
    return o;
}

inline NqOBJ *field_widget(const Def &def, void *rec, int i) { return obj_at(rec, def.fields[i].offset); }

// Every field in table order.
inline void refresh_all(const Def &def, void *rec, NqOBJ *list)
{
    for (int i = 0; i < def.count; i++)
        if (NqOBJ *w = field_widget(def, rec, i)) msrgad::refresh(as_gadget_field(def.fields[i]), w, list);
}

// The refresh: `update` (or, without one, refresh_all) shows the selection of the bar's
// primitive layer in its fields, read under the select list's shared lock; nothing without a
// primitive layer.
inline void refresh(const Def &def, void (*update)(void *rec, NqOBJ *list), NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    NqOBJ *prims = obj_at(rec, def.prims), *list = nullptr;
    if (prims) NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    if (update)
        update(rec, list);
    else
        refresh_all(def, rec, list);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
}

// The messages every measure bar answers alike; `update` may be NULL (see refresh).
inline void *dispatch(const Def &def, void (*update)(void *rec, NqOBJ *list), NqCLASS *cl, NqOBJ *obj, int method,
                      void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(def, cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method != NqRCM_FREECLASS) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(def.reg);
        return nullptr;
    }
    switch (method) {
    case NqRM_DELETE: destroy(def, cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set(def, cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get(def, cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE: refresh(def, update, cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_NEEDSUPDATE:
        for (int i = 0; i < def.needcount; i++)
            if (def.needs[i] == NqWordToInt(p3)) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    for (int i = 0; i < def.count; i++) {
        const Field &f = def.fields[i];
        if (!f.method || f.method != method) continue;
        NqOBJ *prims = obj_at(NqCL_IADDR(cl, obj), def.prims);
        NqBYTE *undo = def.undo < 0 ? nullptr : (NqBYTE *)((char *)NqCL_IADDR(cl, obj) + def.undo);
        msrgad::write(as_gadget_field(f), prims, NqWordToInt(p1), p3, undo);
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Registration: the base tool bar, then the class itself.
inline int register_class(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg)
{
    if (reg->cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    return NqClassRegister(app, &def, reg);
}

} // namespace msrbar

#endif
