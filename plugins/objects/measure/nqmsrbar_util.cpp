// The measuring plug-in's tool bars (nqmsrbar_util.h).
#include "nqmsrbar_util.h"

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "selgad/s3primgd.h"

namespace msrbar {

namespace {

NqOBJ *&obj_at(void *rec, size_t offset) { return *(NqOBJ **)((char *)rec + offset); }

// The field as the page scheme shows and writes it.
p3page::Field as_page_field(const Field &f)
{
    return p3page::field(f.kind, f.text, p3page::WINDOW, p3page::PAGE, 0, f.unit, f.attribute, f.method,
                         p3page::Route::INT);
}

NqOBJ *make_field(const Def &def, const Field &f, NqOBJ *window)
{
    char *text = NqClassRegText(def.reg, f.text);
    char *tip = f.tip >= 0 ? NqClassRegText(def.reg, f.tip) : nullptr;
    const NqINT tip_tag = tip ? NqGA_ToolTip : NqTAG_IGNORE;
    switch (f.kind) {
    case p3page::Kind::FLOAT:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqWGA_HelpURL, def.help, NqGA_Text,
                                       text, tip_tag, tip, NqFLGA_UnitType, NqIntToWord(f.unit), NqFLGA_NoSlider,
                                       NqIntToWord(1), f.read_only ? NqFLGA_ReadOnly : NqTAG_IGNORE, NqIntToWord(1),
                                       NqTAG_END);
    case p3page::Kind::VECTOR:
        return (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqWGA_Parent, window, NqWGA_HelpURL, def.help, NqGA_Text,
                                       text, tip_tag, tip, NqVCGA_UnitType, NqIntToWord(f.unit), NqTAG_END);
    case p3page::Kind::CYCLE:
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqWGA_HelpURL, def.help, NqGA_Text, text,
                                       tip_tag, tip, NqMXILTGA_Labels, def.labels, NqTAG_END);
    case p3page::Kind::CHECK:
    case p3page::Kind::INT:
        return (NqOBJ *)NqObjectCreate(f.kind == p3page::Kind::CHECK ? NqCLID_CHECKBOX : NqCLID_INTEGER, NqWGA_Parent,
                                       window, NqWGA_HelpURL, def.help, NqGA_Text, text, tip_tag, tip, NqTAG_END);
    default: break;
    }
    return nullptr;
}

void set_converter(const Field &f, NqOBJ *widget, NqOBJ *converter)
{
    if (!widget) return;
    if (f.kind == p3page::Kind::FLOAT) NqSetAttrs(widget, NqFLGA_UnitConverter, converter, NqTAG_END);
    if (f.kind == p3page::Kind::VECTOR) NqSetAttrs(widget, NqVCGA_UnitConverter, converter, NqTAG_END);
}

void *pass_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *t)
{
    NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, nullptr}};
    return NqDoSuperA3(cl, obj, method, nullptr, nullptr, one);
}

void *set(const Def &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *rec = NqCL_IADDR(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqGA_Text: continue; // the bar has no label
        case NqPTGA_PrimLayer: obj_at(rec, def.layout.prims) = (NqOBJ *)t->value; break;
        case NqPTGA_Layer:
            obj_at(rec, def.layout.layer) = (NqOBJ *)t->value;
            if (t->value) {
                NqOBJ *converter = nullptr;
                NqGetAttrs((NqOBJ *)t->value, NqLAYA_UnitConverter, &converter, NqTAG_END);
                for (int i = 0; i < def.count; i++)
                    set_converter(def.fields[i], obj_at(rec, def.fields[i].offset), converter);
            }
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == obj_at(rec, def.layout.window)) continue;
            obj_at(rec, def.layout.window) = (NqOBJ *)t->value;
            if (creating) continue;
            for (int i = 0; i < def.count; i++)
                if (NqOBJ *w = obj_at(rec, def.fields[i].offset)) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
        default: break;
        }
        // In creation the base has seen every tag already.
        if (!creating && pass_one(cl, obj, NqRM_SET, t)) result = t;
    }
    return result;
}

void *get(const Def &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *rec = NqCL_IADDR(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqPTGA_PrimLayer) {
            if (t->value) *(NqOBJ **)t->value = obj_at(rec, def.layout.prims);
            result = t;
        } else if (pass_one(cl, obj, NqRM_GET, t)) {
            result = t;
        }
    }
    return result;
}

NqINT *undo_flag(const Def &def, void *rec) { return def.undo < 0 ? nullptr : (NqINT *)((char *)rec + def.undo); }

// Before the base's clean-up: the fields lose their converter and their mappings, and the
// bar's packer reference is dropped. The fields themselves belong to the window.
void destroy(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    // A bar deleted in the middle of a drag closes its bracket: the drag stays one undo step.
    if (NqINT *undo = undo_flag(def, rec)) p3page::close_bracket(obj_at(rec, def.layout.prims), *undo);
    for (int i = 0; i < def.count; i++) {
        NqOBJ *&w = obj_at(rec, def.fields[i].offset);
        set_converter(def.fields[i], w, nullptr);
        if (w && def.fields[i].method)
            NqSendMsg(w, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(def.fields[i].method),
                      NqTAG_END);
        w = nullptr;
    }
    NqOBJ *&packer = obj_at(rec, def.layout.packer);
    if (packer) NqSendMsgA(packer, NqRM_UNREF, NULL);
    packer = nullptr;
}

// A creation that cannot make a field deletes the bar (its clean-up unmaps what was mapped
// and drops the packer) and then the fields it made, which would otherwise stay in the window.
void *fail_creation(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    std::vector<NqOBJ *> made;
    for (int i = 0; i < def.count; i++)
        if (NqOBJ *w = obj_at(rec, def.fields[i].offset)) made.push_back(w);
    NqObjectDelete(obj);
    for (NqOBJ *w : made) NqObjectDelete(w);
    return nullptr;
}

void *create(const Def &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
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
    NqTagGetS(tags, NqWGA_Parent, &obj_at(rec, def.layout.window), (NqINT)sizeof(NqOBJ *), NqTAG_END);
    NqOBJ *packer = nullptr;
    NqGetAttrs(o, NqPTGA_Packer, &packer, NqTAG_END);
    if (!packer) return fail_creation(def, cl, o);
    NqSendMsgA(packer, NqRM_REF, NULL);
    obj_at(rec, def.layout.packer) = packer;
    for (int i = 0; i < def.count; i++) {
        const Field &f = def.fields[i];
        NqOBJ *w = make_field(def, f, obj_at(rec, def.layout.window));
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

void refresh(const Def &def, void (*update)(void *rec, NqOBJ *list), NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    NqOBJ *prims = obj_at(rec, def.layout.prims), *list = nullptr;
    if (prims) NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    if (update)
        update(rec, list);
    else
        for (int i = 0; i < def.count; i++) show(def, rec, i, list);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
}

} // namespace

NqOBJ *field_widget(const Def &def, void *rec, int i) { return obj_at(rec, def.fields[i].offset); }

int show(const Def &def, void *rec, int i, NqOBJ *list)
{
    NqOBJ *w = field_widget(def, rec, i);
    return w ? p3page::show_field(as_page_field(def.fields[i]), w, list) : 0;
}

void *dispatch(const Def &def, void (*update)(void *rec, NqOBJ *list), NqCLASS *cl, NqOBJ *obj, int method, void *p1,
               void *p2, void *p3)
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
        void *rec = NqCL_IADDR(cl, obj);
        p3page::write_value(as_page_field(f), obj_at(rec, def.layout.prims), NqWordToInt(p1), p3, undo_flag(def, rec));
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int register_class(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg)
{
    if (reg->cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    return NqClassRegister(app, &def, reg);
}

} // namespace msrbar
