// The plant generator's tool bars: rows of the bar scheme and a separator (see s3plantbar.h).
#include "s3plantbar.h"

#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "selgad/s3primgd.h"

namespace plantbar {

namespace {

NqOBJ *&obj_at(void *rec, size_t offset) { return *(NqOBJ **)((char *)rec + offset); }

const s3bar::Layout &layout_of(const Def &def) { return *def.bar->layout; }

NqOBJ *separator_of(const Def &def, void *rec) { return def.separator < 0 ? nullptr : obj_at(rec, def.separator); }

void *pass_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *t)
{
    NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, nullptr}};
    return NqDoSuperA3(cl, obj, method, nullptr, nullptr, one);
}

// Every widget the bar made: its rows' and the separator.
std::vector<NqOBJ *> widgets(const Def &def, void *rec)
{
    std::vector<NqOBJ *> out = s3bar::widgets_of(def.bar, rec);
    if (NqOBJ *s = separator_of(def, rec)) out.push_back(s);
    return out;
}

bool buttons(const s3bar::Row &r, const void *) { return r.kind != s3bar::FIELD; }
bool fields(const s3bar::Row &r, const void *) { return r.kind == s3bar::FIELD; }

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
                s3bar::set_field_units(def.bar, rec, converter);
            }
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == obj_at(rec, at.window)) continue;
            obj_at(rec, at.window) = (NqOBJ *)t->value;
            if (creating) continue;
            for (NqOBJ *w : widgets(def, rec)) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            if (!creating) pass_one(cl, obj, NqRM_SET, t); // their answer is no result
            continue;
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
        } else if (pass_one(cl, obj, NqRM_GET, t)) {
            result = t;
        }
    }
    return result;
}

// Before the base's clean-up: a field drag under way ends, the widgets lose their converter and
// their mappings, and the bar's packer reference is dropped. The widgets belong to the window.
void destroy(const Def &def, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    s3bar::unmap_rows(def.bar, obj, rec);
    NqOBJ *&packer = obj_at(rec, layout_of(def).packer);
    if (packer) NqSendMsgA(packer, NqRM_UNREF, NULL);
    packer = nullptr;
}

// A creation that cannot make a widget deletes the bar (its clean-up unmaps what was mapped and
// drops the packer reference) and then the widgets it made, which would otherwise stay in the
// window.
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
    NqOBJ *packer = nullptr;
    NqINT orientation = 1; // horizontal
    NqGetAttrs(o, NqPTGA_Packer, &packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!packer) return fail_creation(def, cl, o);
    NqSendMsgA(packer, NqRM_REF, NULL);
    obj_at(rec, at.packer) = packer;
    if (!s3bar::create_rows_where(def.bar, o, rec, buttons)) return fail_creation(def, cl, o);
    if (def.separator >= 0) {
        NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, obj_at(rec, at.window),
                                           NqWGA_Orientation, NqIntToWord(orientation), NqTAG_END);
        if (!s) return fail_creation(def, cl, o);
        obj_at(rec, def.separator) = s;
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, s, NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX | NqPAPF_FILLY),
                  NqTAG_END);
    }
    if (!s3bar::create_rows_where(def.bar, o, rec, fields)) return fail_creation(def, cl, o);
    set(def, cl, o, tags, true);
    return o;
}

} // namespace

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
        s3bar::show_fields(def.bar, rec);
        return obj;
    case NqPTGM_NEEDSUPDATE:
        for (int i = 0; i < def.needcount; i++)
            if (def.needs[i] == NqWordToInt(p3)) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG:
        if (s3bar::row_of(def.bar, (int)NqWordToInt(p3))) return s3bar::drag_row(def.bar, (int)NqWordToInt(p3));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE:
        if (def.separator < 0) break;
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        if (NqOBJ *s = separator_of(def, rec)) NqSendMsgA3(s, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    default: break;
    }
    if (const s3bar::Row *row = s3bar::row_of(def.bar, method)) {
        // A button runs on its release, and only while the bar knows the layer.
        if (row->kind != s3bar::FIELD && (NqWordToInt(p1) != NqOGM_GADGETUP || !obj_at(rec, layout_of(def).layer)))
            return obj;
        return s3bar::press(def.bar, obj, rec, *row, p1, p3);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int register_class(NqAPP *app, const Def &def, int isize, NqDISPATCHER dispatcher)
{
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    const s3bar::Bar &bar = *def.bar;
    const NqCLASSDEF cls = {NqCLID_PRIMTOOLGADGET, bar.clid,  dispatcher,     isize,   bar.name,
                            bar.library,           bar.texts, bar.text_count, nullptr, nullptr};
    return NqClassRegister(app, &cls, &def.bar->reg) ? 1 : 0;
}

void install_tool(NqCLID objclid, const char *label, const char *name, NqEXTENSIONMETHODFUNC func)
{
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)name, func);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(objclid), (void *)label,
                    NqPTGA_ExtensionMethod, name, NqTAG_END);
}

} // namespace plantbar
