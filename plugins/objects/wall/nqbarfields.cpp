// The building plug-in's tool bars: rows of the bar scheme, a separator and fields (see
// nqbarfields.h).
#include "nqbarfields.h"

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "selgad/s3primgd.h"

namespace wallbar {

namespace {

NqOBJ *&obj_at(void *rec, size_t offset) { return *(NqOBJ **)((char *)rec + offset); }

const s3bar::Layout &layout_of(const Def &def) { return *def.bar->layout; }

NqOBJ *separator_of(const Def &def, void *rec) { return def.separator < 0 ? nullptr : obj_at(rec, def.separator); }

void *pass_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *t)
{
    NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, nullptr}};
    return NqDoSuperA3(cl, obj, method, nullptr, nullptr, one);
}

void unmap(NqOBJ *widget, NqOBJ *bar, int method)
{
    if (widget)
        NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, bar, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

void set_converter(const Field &f, NqOBJ *widget, NqOBJ *converter)
{
    if (widget && f.kind == FLOAT) NqSetAttrs(widget, NqFLGA_UnitConverter, converter, NqTAG_END);
}

// Every widget the bar made, buttons first, then the separator and the fields.
std::vector<NqOBJ *> widgets(const Def &def, void *rec)
{
    std::vector<NqOBJ *> out = s3bar::widgets_of(def.bar, rec);
    if (NqOBJ *s = separator_of(def, rec)) out.push_back(s);
    for (int i = 0; i < def.count; i++)
        if (NqOBJ *w = widget_of(def.fields[i], rec)) out.push_back(w);
    return out;
}

NqOBJ *make_field(const Def &def, const Field &f, NqOBJ *window)
{
    char *text = NqClassRegText(&def.bar->reg, f.text);
    char *tip = f.tip >= 0 ? NqClassRegText(&def.bar->reg, f.tip) : nullptr;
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

void *set(const Def &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *rec = NqCL_IADDR(cl, obj);
    const s3bar::Layout &at = layout_of(def);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqGA_Text: continue; // the bar has no label
        case NqPTGA_PrimLayer: obj_at(rec, at.prims) = (NqOBJ *)t->value; break;
        case NqPTGA_Layer:
            obj_at(rec, at.layer) = (NqOBJ *)t->value;
            if (t->value) {
                NqOBJ *converter = nullptr;
                NqGetAttrs((NqOBJ *)t->value, NqLAYA_UnitConverter, &converter, NqTAG_END);
                for (int i = 0; i < def.count; i++)
                    set_converter(def.fields[i], widget_of(def.fields[i], rec), converter);
            }
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == obj_at(rec, at.window)) continue;
            obj_at(rec, at.window) = (NqOBJ *)t->value;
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

void *get(const Def &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *rec = NqCL_IADDR(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqPTGA_PrimLayer) {
            if (t->value) *(NqOBJ **)t->value = obj_at(rec, layout_of(def).prims);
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
void destroy(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    s3bar::unmap_rows(def.bar, obj, rec);
    for (int i = 0; i < def.bar->row_count; i++)
        if (def.bar->rows[i].slot != s3bar::NO_SLOT) obj_at(rec, def.bar->rows[i].slot) = nullptr;
    if (def.separator >= 0) obj_at(rec, def.separator) = nullptr;
    for (int i = 0; i < def.count; i++) {
        NqOBJ *&w = obj_at(rec, def.fields[i].offset);
        set_converter(def.fields[i], w, nullptr);
        unmap(w, obj, def.fields[i].method);
        w = nullptr;
    }
    NqOBJ *&packer = obj_at(rec, layout_of(def).packer);
    if (packer) NqSendMsgA(packer, NqRM_UNREF, NULL);
    packer = nullptr;
}

// A creation that cannot make a widget deletes the bar (its clean-up unmaps what was mapped and
// drops the packer) and then the widgets it made, which would otherwise stay in the window.
void *fail_creation(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    const std::vector<NqOBJ *> made = widgets(def, NqCL_IADDR(cl, obj));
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
    const s3bar::Layout &at = layout_of(def);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &obj_at(rec, at.window), (NqINT)sizeof(NqOBJ *), NqTAG_END);
    NqOBJ *window = obj_at(rec, at.window), *packer = nullptr;
    NqINT orientation = 1; // horizontal
    NqGetAttrs(o, NqPTGA_Packer, &packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!packer) return fail_creation(def, cl, o);
    NqSendMsgA(packer, NqRM_REF, NULL);
    obj_at(rec, at.packer) = packer;
    if (!s3bar::create_rows(def.bar, o, rec)) return fail_creation(def, cl, o);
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

// The selection of the bar's primitive layer shown in its fields, read under the select list's
// shared lock; nothing without a primitive layer.
void refresh(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    NqOBJ *prims = obj_at(rec, layout_of(def).prims), *list = nullptr;
    if (prims) NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    if (def.update)
        def.update(rec, list);
    else
        for (int i = 0; i < def.count; i++) show(def.fields[i], widget_of(def.fields[i], rec), list);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
}

// A field's event written into every selected object. A float field hands on its value record
// (relative over a drag, so each object moves from its own value; a click carries no change).
// A switch or choice writes only its pick: its press and its loss of focus report the value
// shown, which over a mixed selection is one object's and would overwrite the others.
void write(const Field &f, NqOBJ *prims, NqINT event, void *value)
{
    if (!prims) return;
    if (f.kind == FLOAT) {
        if (value) NqOWuSetFloat(prims, f.attribute, (const NqFLOATGVAL *)value);
        return;
    }
    if (event == NqOGM_GADGETDOWN || event == NqOGM_INACTIVE || event == NqOGM_ACTIVE) return;
    NqOWuSetInt(prims, f.attribute, (NqINT)NqWordToInt(value));
}

} // namespace

NqOBJ *widget_of(const Field &f, void *rec) { return obj_at(rec, f.offset); }

int show(const Field &f, NqOBJ *widget, NqOBJ *list)
{
    switch (f.kind) {
    case FLOAT: return NqOWuSetFloatGad(list, widget, f.attribute);
    case CHECKBOX: return NqOWuSetIntGad(list, widget, f.attribute, NqGCBA_Checked);
    case CYCLE: return NqOWuSetIntGad(list, widget, f.attribute, NqMXGA_Active);
    }
    return 0;
}

void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(def, cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method != NqRCM_FREECLASS) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(&def.bar->reg);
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
        if (!def.bar->row_count) break;
        return s3bar::drag_row(def.bar, (int)NqWordToInt(p3));
    case NqWGM_REALIZE:
        if (def.separator < 0) break;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (NqOBJ *s = separator_of(def, rec)) NqSendMsgA3(s, NqWGM_REALIZE, p1, p2, p3);
        return NqIntToWord(1);
    default: break;
    }
    if (const s3bar::Row *row = s3bar::row_of(def.bar, method)) return s3bar::press(def.bar, obj, rec, *row, p1, p3);
    for (int i = 0; i < def.count; i++) {
        if (def.fields[i].method != method) continue;
        write(def.fields[i], obj_at(rec, layout_of(def).prims), (NqINT)NqWordToInt(p1), p3);
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int register_class(NqAPP *app, const Def &def, int isize, NqDISPATCHER dispatcher)
{
    const s3bar::Bar &bar = *def.bar;
    const NqCLASSDEF cls = {NqCLID_PRIMTOOLGADGET, bar.clid,  dispatcher,     isize,   bar.name,
                            bar.library,           bar.texts, bar.text_count, nullptr, nullptr};
    return NqClassRegister(app, &cls, &def.bar->reg) ? 1 : 0;
}

void install_tool(NqCLID objclid, const char *label, const char *name, NqEXTENSIONMETHODFUNC func)
{
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)name, func);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(objclid), (void *)label,
                    NqPTGA_ExtensionMethod, name, NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_CURRENTLAYER), NqTAG_END);
}

} // namespace wallbar
