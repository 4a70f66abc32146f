// What the spot, point and special light gadgets (subclasses of the light-source gadget) do the
// same way: the fields every one keeps, building its frame and widgets, the drag-bracketed
// writes of its value widgets, the set method, the walk that decides whether soft shadows can
// be had, unmapping on delete and registration.
#ifndef NQ_PRIMGAD_P3LSKIND_H
#define NQ_PRIMGAD_P3LSKIND_H

#include <initializer_list>
#include <vector>

#include "nqobj/nqlight.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
#include "primgad/p3lights.h"

namespace p3ls {

// The fields every light-kind gadget keeps first in its instance data.
struct Common {
    NqOBJ *window;      // parent window (NqWGA_Parent)
    NqOBJ *model;       // the object layer holding the edited selection (NqWGA_Model)
    NqOBJ *light;       // the geometry manager the gadget packs into (NqPRPGADA_Gmanager)
    NqBYTE undo_active; // TRUE during a drag of one of this gadget's own widgets
};

inline Common *common_of(NqCLASS *cl, NqOBJ *obj) { return (Common *)NqCL_IADDR(cl, obj); }

// A light whose size is below this casts hard shadows only: its quality has no effect.
constexpr NqFLOAT MIN_SIZE = 1e-08;

// ---- creation ----

// Passes the creation on to the light-source gadget and reads the window and the manager to
// pack into. NULL when the superclass made nothing.
inline NqOBJ *create_base(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return nullptr;
    Common *c = common_of(cl, o);
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &c->window, (NqINT)sizeof(c->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &c->light, NqTAG_END);
    return o;
}

inline bool insert(NqOBJ *container, NqOBJ *slave, bool fillx)
{
    return fillx ? NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                             NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX), NqTAG_END) != nullptr
                 : NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                             NqTAG_END) != nullptr;
}

// The frames, packers and widgets of a gadget's group, kept as they are made so that a creation
// that fails part-way can take them all away again.
class Made {
  public:
    // `made`, kept; NULL when it could not be made.
    NqOBJ *keep(NqOBJ *made)
    {
        if (made) parts_.push_back(made);
        return made;
    }

    // The frame of the group in the window and the vertical packer inside it; false when
    // either cannot be made.
    bool group(NqOBJ *window, const char *title, const char *help, NqOBJ **frame, NqOBJ **packer)
    {
        *frame = keep((NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, window, NqGA_Text, title, NqWGA_HelpURL, help,
                                              NqTAG_END));
        if (!*frame) return false;
        *packer = keep((NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL),
                                               NqGMA_Frame, *frame, NqTAG_END));
        return *packer != nullptr;
    }

    // Deletes everything made, the last made first: the widgets leave their packers and frames
    // before those go, and a packer lets go of its frame before the frame goes.
    void undo()
    {
        for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) NqObjectDelete(*it);
        parts_.clear();
    }

  private:
    std::vector<NqOBJ *> parts_;
};

// A creation that failed part-way leaves nothing in the window: the group's parts are deleted
// and forgotten, the light-source gadget's widgets leave the window (the gadget is held
// meanwhile, as leaving the window lets go of it) and the half-built gadget is deleted with
// them. Answers NULL.
template <typename Data>
void *fail(NqCLASS *cl, NqOBJ *gadget, Data *d, Made &made)
{
    made.undo();
    const Common common = d->c;
    *d = Data{};
    d->c = common;
    NqSendMsgA(gadget, NqRM_REF, NULL);
    NqInherit(cl, gadget, NqRM_SET, NqWGA_Parent, NULL, NqTAG_END);
    NqObjectDelete(gadget);
    return nullptr;
}

// Create tags of a slider of levels 0 to `max` that reports its press and release.
struct SliderTags {
    NqTAG tags[4];
    explicit SliderTags(NqINT max)
        : tags{{NqGSLA_Min, NqIntToWord(0)},
               {NqGSLA_Max, NqIntToWord(max)},
               {NqGA_ReportActive, NqIntToWord(TRUE)},
               {NqTAG_END, nullptr}}
    {
    }
};

// ---- writes ----

// One event of a drag-bracketed float field: NqOWuSetFloat of the record to every selected light.
inline void drag_float(Common *c, void *p1, void *p3, NqINT attribute)
{
    p3::guarded_write(c->model, NqWordToInt(p1), c->undo_active, NqWGK_FLOAT, p3, [&] {
        if (c->model && p3) NqOWuSetFloat(c->model, attribute, (const NqFLOATGVAL *)p3);
    });
}

// One event of a drag-bracketed quality slider: the level to every selected light.
inline void drag_int(Common *c, void *p1, void *p3, NqINT attribute)
{
    p3::guarded_write(c->model, NqWordToInt(p1), c->undo_active, NqWGK_LEVEL, p3, [&] {
        if (c->model) NqOWuSetInt(c->model, attribute, (NqINT)NqWordToInt(p3));
    });
}

// One event of a drag-bracketed vector field: NqOWuSetVector of the record.
inline void drag_vector(Common *c, void *p1, void *p3, NqINT attribute)
{
    p3::guarded_write(c->model, NqWordToInt(p1), c->undo_active, NqWGK_VECTOR, p3, [&] {
        if (c->model && p3) NqOWuSetVector(c->model, attribute, (const NqVECTGVAL *)p3);
    });
}

// One event of a drag-bracketed point edit: point `point` of every selected light moved to the
// record through the layer, under its lock.
inline void drag_point(Common *c, void *p1, void *p3, intptr_t point)
{
    p3::guarded_write(c->model, NqWordToInt(p1), c->undo_active, NqWGK_VECTOR, p3, [&] {
        if (!c->model || !p3) return;
        NqSendMsgA3(c->model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
        NqSendMsg(c->model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETPOINT), NqOLAYA_PMsg2,
                  p3, NqOLAYA_PMsg, NqIntToWord(point), NqTAG_END);
        NqSendMsgA3(c->model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
    });
}

inline void set_disabled(NqOBJ *widget, bool disabled)
{
    if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(disabled ? TRUE : FALSE), NqTAG_END);
}

// ---- the set method ----

// The widgets a set method passes the window and the unit converter to.
struct SetParts {
    NqOBJ *top;                   // what the window holds of the group: its frame or lone slider
    std::vector<NqOBJ *> floats;  // given NqFLGA_UnitConverter
    std::vector<NqOBJ *> vectors; // given NqVCGA_UnitConverter
    NqOBJ *materials;             // the material selector given the materials layer, or NULL
};

inline void give_converter(const SetParts &parts, void *converter)
{
    for (NqOBJ *w : parts.floats)
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, converter, NqTAG_END);
    for (NqOBJ *w : parts.vectors)
        if (w) NqSetAttrs(w, NqVCGA_UnitConverter, converter, NqTAG_END);
}

// Takes the gadget's own tags; while not creating, passes each on to the light-source gadget
// (the materials layer excepted where this gadget lists materials). Answers the last tag item
// the superclass accepted, or NULL.
inline void *set_tags(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating, const SetParts &parts)
{
    Common *c = common_of(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == c->window) break;
            c->window = (NqOBJ *)t->value;
            if (creating) break;
            p3::reparent(parts.top, c->window);
            pass_on(t);
            break;
        case NqWGA_Model:
            c->model = (NqOBJ *)t->value;
            pass_on(t);
            break;
        case NqPRPGADA_UnitConverter:
            pass_on(t); // the light-source gadget sets its own widgets first
            give_converter(parts, t->value);
            break;
        case NqPRPGADA_Materials:
            if (!parts.materials) {
                pass_on(t);
                break;
            }
            NqSetAttrs(parts.materials, NqWGA_UserData, t->value, NqTAG_END);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

// ---- refresh ----

// Whether some selected light of kind `clid` makes `forbids` true; the select list is held
// shared for the walk only. Nodes without an object and objects of other kinds are skipped.
template <typename Test>
bool any_selected(NqOBJ *list, NqCLID clid, Test forbids)
{
    bool found = false;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next && !found; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (o && NqObjectIsOfKind(o, clid) && forbids(o)) found = true;
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    return found;
}

inline NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline NqFLOAT float_of(NqOBJ *o, NqINT tag)
{
    NqFLOAT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// NEEDSUPDATE: TRUE for 0 and for any of the gadget's own tags, else what the superclass says.
inline void *needs_update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, std::initializer_list<NqINT> tags)
{
    const NqINT changed = (NqINT)NqWordToInt(p3);
    if (changed == 0) return NqIntToWord(TRUE);
    for (NqINT t : tags)
        if (t == changed) return NqIntToWord(TRUE);
    return NqDoSuperA3(cl, obj, NqPRPGADM_NEEDSUPDATE, p1, p2, p3);
}

// ---- delete ----

enum class Unit { NONE, FLOAT, VECTOR };

// Takes the unit converter from a value widget and unmaps it from the gadget.
inline void release_widget(NqOBJ *widget, NqOBJ *gadget, int method, Unit unit)
{
    if (!widget) return;
    if (unit == Unit::FLOAT) NqSetAttrs(widget, NqFLGA_UnitConverter, nullptr, NqTAG_END);
    if (unit == Unit::VECTOR) NqSetAttrs(widget, NqVCGA_UnitConverter, nullptr, NqTAG_END);
    p3::unmap_widget(widget, gadget, method);
}

// ---- registration ----

// Registers a light-kind gadget below the light-source gadget (which is registered first) and,
// the first time, binds it to its light class. The property-gadget root is looked up, not
// registered: the host registers it first.
inline int register_gadget(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG &reg, NqCLID light_class)
{
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterLightSourceGadgetClass(app)) return FALSE;
    const bool fresh = reg.cl == nullptr;
    if (!NqClassRegister(app, &def, &reg)) return FALSE;
    if (fresh) p3::install(def.clid, light_class, NqPRPGADT_SPECIFIC);
    return TRUE;
}

} // namespace p3ls

#endif
