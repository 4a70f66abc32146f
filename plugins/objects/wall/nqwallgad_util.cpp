// The engine of the building plug-in's property gadgets (see nqwallgad_util.h).
#include "nqwallgad_util.h"

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqframe.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "primgad/p3level.h"

namespace wallgad {

namespace {

NqOBJ *&obj_at(void *rec, size_t offset) { return *(NqOBJ **)((char *)rec + offset); }

NqUBYTE &undo_flag(const Page &page, void *rec) { return *((NqUBYTE *)rec + page.undo); }

void layer_step(NqOBJ *model, int method)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, method, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
}

void set_converter(const Field &f, NqOBJ *widget, void *converter)
{
    if (widget && f.kind == FLOAT) NqSetAttrs(widget, NqFLGA_UnitConverter, converter, NqTAG_END);
}

bool insert(NqOBJ *packer, NqOBJ *slave, bool fill)
{
    return NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                     fill ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(NqPAPF_FILLX), NqTAG_END) != nullptr;
}

// The frame and its vertical packer, inserted into the window's packer; NULL when any of it
// cannot be made. A frame belongs to the window that holds it, an inserted packer to its
// container; only a packer left uninserted is deleted here.
NqOBJ *make_frame(const Page &page, const Frame &fr, NqOBJ *window, NqOBJ *manager, NqOBJ **frame)
{
    *frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, window, NqGA_Text, NqClassRegText(page.reg, fr.title),
                                     NqWGA_HelpURL, page.help, NqTAG_END);
    if (!*frame) return nullptr;
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame,
                                            *frame, NqTAG_END);
    if (packer && !insert(manager, packer, true)) {
        NqObjectDelete(packer);
        packer = nullptr;
    }
    return packer;
}

NqOBJ *make_widget(const Page &page, const Field &f, NqOBJ *frame)
{
    static const NqCLID classes[] = {NqCLID_FLOATGADGET, NqCLID_CHECKBOX, NqCLID_CYCLE, NqCLID_INTEGER};
    NqTAG extra[2] = {{NqTAG_END, nullptr}, {NqTAG_END, nullptr}};
    if (f.kind == FLOAT) extra[0] = {NqFLGA_UnitType, NqIntToWord(f.unit)};
    if (f.kind == CYCLE) extra[0] = {NqMXILTGA_Labels, f.labels};
    return (NqOBJ *)NqObjectCreate(classes[f.kind], NqWGA_Parent, frame, NqGA_Text, NqClassRegText(page.reg, f.text),
                                   NqGA_ToolTip, NqClassRegText(page.reg, f.tip), NqWGA_HelpURL, page.help, NqTAG_MORE,
                                   extra);
}

void *pass_one(NqCLASS *cl, NqOBJ *obj, NqTAG *t)
{
    return NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
}

// SET: the unit converter reaches the float fields only; a new parent reaches the frames (the
// widgets live in them). Outside creation the other tags go up one at a time; the last one the
// level gadget knows is the answer.
void *set(const Page &page, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *rec = NqCL_IADDR(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            for (int i = 0; i < page.count; i++)
                set_converter(page.fields[i], obj_at(rec, page.fields[i].offset), t->value);
            break;
        case NqWGA_Model:
            obj_at(rec, page.model) = (NqOBJ *)t->value;
            if (!creating && pass_one(cl, obj, t)) result = t;
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == obj_at(rec, page.window)) break;
            obj_at(rec, page.window) = (NqOBJ *)t->value;
            if (creating) break;
            for (int i = 0; i < page.framecount; i++)
                if (NqOBJ *frame = obj_at(rec, page.frames[i].offset))
                    NqSetAttrs(frame, NqWGA_Parent, t->value, NqTAG_END);
            if (pass_one(cl, obj, t)) result = t;
            break;
        default:
            if (!creating && pass_one(cl, obj, t)) result = t;
            break;
        }
    }
    return result;
}

// DELETE: a drag still open (the window closed or the selection changed under it) is closed,
// so it stays one undo step and later edits are steps of their own; then every widget loses its
// converter and mapping. The widgets and frames stay with the window, which deletes them.
void unmap(const Page &page, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    NqUBYTE &undo = undo_flag(page, rec);
    if (undo && obj_at(rec, page.model)) layer_step(obj_at(rec, page.model), NqOLAYM_ENDATOMARYUNDO);
    undo = 0;
    for (int i = 0; i < page.count; i++) {
        NqOBJ *&w = obj_at(rec, page.fields[i].offset);
        if (!w) continue;
        set_converter(page.fields[i], w, nullptr);
        NqSendMsg(w, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(page.fields[i].method),
                  NqTAG_END);
        w = nullptr;
    }
}

// CREATE after the level gadget's: the frames in order, each followed by its widgets. Anything
// that cannot be made ends creation: the gadget is deleted (its DELETE unmaps what was made)
// and the answer is NULL.
void *create(const Page &page, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return nullptr;
    void *rec = NqCL_IADDR(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &obj_at(rec, page.window), (NqINT)sizeof(NqOBJ *), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &obj_at(rec, page.packer), NqTAG_END);
    NqOBJ *window = obj_at(rec, page.window), *manager = obj_at(rec, page.packer);
    bool failed = !manager;
    for (int fr = 0; fr < page.framecount && !failed; fr++) {
        NqOBJ *&frame = obj_at(rec, page.frames[fr].offset);
        NqOBJ *packer = make_frame(page, page.frames[fr], window, manager, &frame);
        failed = !packer;
        for (int i = 0; i < page.count && !failed; i++) {
            const Field &f = page.fields[i];
            if (f.frame != fr) continue;
            NqOBJ *w = make_widget(page, f, frame);
            if (w && !insert(packer, w, false)) {
                NqObjectDelete(w);
                w = nullptr;
            }
            failed = !w;
            if (failed) break;
            obj_at(rec, f.offset) = w;
            NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(f.method), NqTAG_END);
        }
    }
    if (failed) {
        NqObjectDelete(o);
        return nullptr;
    }
    set(page, cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, nullptr, nullptr, nullptr);
    return o;
}

// What one guarded write writes.
struct FieldWrite {
    const Field *field;
    NqOBJ *model;
    const void *value;
};

int write_field(void *context)
{
    const FieldWrite &w = *(const FieldWrite *)context;
    if (w.field->kind == FLOAT) return NqOWuSetFloat(w.model, w.field->attribute, (const NqFLOATGVAL *)w.value);
    return NqOWuSetInt(w.model, w.field->attribute, (NqINT)NqWordToInt(w.value));
}

// One event of a widget, written into every selected object through the write guard
// (oops/nqwriteguard.h). A float field's press opens the undo bracket and its release or loss
// of focus closes it; the value record goes to the layer as it came (relative or not). A number
// entered into a field is a level (a click into the field enters nothing); a switch's or
// choice's pick is written by its click alone. A press, the end of a drag and a loss of focus
// without typing write nothing: over a mixed selection the value shown is one object's and
// would overwrite the others.
void write(const Field &f, NqOBJ *model, NqINT event, void *value, NqUBYTE &undo_active)
{
    if (!model) return;
    const int kind = f.kind == FLOAT ? NqWGK_FLOAT : f.kind == INTEGER ? NqWGK_LEVEL : NqWGK_CHOICE;
    NqINT open = undo_active;
    FieldWrite w = {&f, model, value};
    NqWriteGuardEvent(&open, model, event, kind, value, write_field, &w);
    undo_active = (NqUBYTE)open;
}

int refresh(const Field &f, NqOBJ *widget, NqOBJ *list)
{
    switch (f.kind) {
    case FLOAT: return NqOWuSetFloatGad(list, widget, f.attribute);
    case CHECKBOX: return NqOWuSetIntGad(list, widget, f.attribute, NqGCBA_Checked);
    case CYCLE: return NqOWuSetIntGad(list, widget, f.attribute, NqMXGA_Active);
    case INTEGER: return NqOWuSetIntGad(list, widget, f.attribute, NqGIA_Number);
    }
    return 0;
}

// The steps in order. A switch or choice that the whole selection agrees on greys its fields
// while it is off (0) and enables them otherwise; over a mixed selection they keep their state.
void update(const Page &page, void *rec, NqOBJ *list)
{
    for (int s = 0; s < page.stepcount; s++) {
        const Step &step = page.steps[s];
        const Field &f = page.fields[step.field];
        NqOBJ *w = obj_at(rec, f.offset);
        if (!w) continue;
        if (refresh(f, w, list) != 0 || step.gated[0] < 0) continue;
        NqINT on = 0;
        NqGetAttrs(w, f.kind == CYCLE ? NqMXGA_Active : NqGCBA_Checked, &on, NqTAG_END);
        for (int g = 0; g < MAX_GATED && step.gated[g] >= 0; g++)
            if (NqOBJ *gated = obj_at(rec, page.fields[step.gated[g]].offset))
                NqSetAttrs(gated, NqGA_Disabled, NqIntToWord(on == 0), NqTAG_END);
    }
}

void fill_labels(const Page &page)
{
    for (int i = 0; i < page.count; i++) {
        const Field &f = page.fields[i];
        if (f.kind != CYCLE) continue;
        int n = 0;
        for (; f.choices[n] >= 0; n++) f.labels[n] = NqClassRegText(page.reg, f.choices[n]);
        f.labels[n] = nullptr;
    }
}

} // namespace

void *dispatch(const Page &page, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(page.reg);
        fill_labels(page); // the catalogue is closed: the slots hold "" now
        return nullptr;
    }
    switch (method) {
    case NqRM_CREATE: return create(page, cl, obj, p1, p2, p3);
    case NqRM_DELETE: unmap(page, cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set(page, cl, obj, (NqTAG *)p3, false);
    case NqPRPGADM_NEEDSUPDATE:
        for (int i = 0; i < page.needcount; i++)
            if (page.needs[i] == NqWordToInt(p3)) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (p3) update(page, NqCL_IADDR(cl, obj), (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    for (int i = 0; i < page.count; i++)
        if (page.fields[i].method == method) {
            void *rec = NqCL_IADDR(cl, obj);
            write(page.fields[i], obj_at(rec, page.model), NqWordToInt(p1), p3, undo_flag(page, rec));
            return obj;
        }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int register_class(NqAPP *app, const Page &page, const NqCLASSDEF &def, int (*object_class)(NqAPP *), NqCLID object)
{
    if (page.reg->cl) return 1;
    if (!NqRegisterPropertiesGadgetsClass(app)) return 0;
    if (!object_class(app) || !NqRegisterLevelGadgetClass(app)) return 0;
    if (!NqClassRegister(app, &def, page.reg)) return 0;
    NqSetClassAttrs(def.clid, NqRCA_Description, NqClassRegText(page.reg, 0), NqTAG_END);
    fill_labels(page);
    // Bound only once the class exists, so the window never shows a gadget whose class is missing.
    NqCLASS *root = NqClassFind(NqCLID_PROPERTIESGADGETS);
    NqCL_DISPATCHER(root)(root, (NqOBJ *)root, NqPRPGADM_INSTALLPRPGADCLASS, NqIntToWord(def.clid), NqIntToWord(object),
                          NqIntToWord(NqPRPGADT_SPECIFIC));
    return 1;
}

} // namespace wallgad
