// The mapping gadget "p3map": what every texture mapping has, edited on all selected mappings.
// Subclasses add the widgets of their mapping kinds below these (see primgad/p3map.h).
#include "primgad/p3map.h"

#include "nqobj/nqmapping.h"
#include "nqshade/nqmapsource.h"
#include "p3objgad.h"

// The material library, a member of the materials layer that is no material to map.
#ifndef NqCLID_MATERIALLIBRARY
#define NqCLID_MATERIALLIBRARY 847u
#endif

namespace {

constexpr NqCLID CLASS_ID = NqCLID_MAPPROPGADGET;
constexpr const char *CLASS_NAME = "p3map";
constexpr const char *HELP = "models/geometrics/primitives/MaterialMappingObjects";

enum Entry {
    E_MATERIAL,
    E_EFFECT,
    E_TRANSLATE,
    E_SCALE,
    E_ROTATE,
    E_SKEW,
    E_FINITEX,
    E_FINITEY,
    E_FINITEZ,
    E_SCOPE,
    E_SCOPETIP,
    E_FADEX,
    E_FADEXTIP,
    E_FADEY,
    E_FADEYTIP,
    E_FADEZ,
    E_FADEZTIP,
    E_PRIORITY,
    E_PRIORITYTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Material", (char *)"Material:", 0},
    {(char *)"Effect", (char *)"Effect:", 0},
    {(char *)"Translate", (char *)"Translate:", 0},
    {(char *)"Scale", (char *)"Scale:", 0},
    {(char *)"Rotate", (char *)"Rotate:", 0},
    {(char *)"Skew", (char *)"Skew:", 0},
    {(char *)"FiniteX", (char *)"Finite X", 0},
    {(char *)"FiniteY", (char *)"Finite Y", 0},
    {(char *)"FiniteZ", (char *)"Finite Z", 0},
    {(char *)"Scope", (char *)"Scope:", 0},
    {(char *)"ScopeTip", (char *)"Defines how strongly mapped material affects target objects. Use values from 0 to 1",
     0},
    {(char *)"FadeX", (char *)"X Fading:", 0},
    {(char *)"FadeXTip", (char *)"Defines the width of smooth scope fading at X edge", 0},
    {(char *)"FadeY", (char *)"Y Fading:", 0},
    {(char *)"FadeYTip", (char *)"Defines the width of smooth scope fading at Y edge", 0},
    {(char *)"FadeZ", (char *)"Z Fading:", 0},
    {(char *)"FadeZTip", (char *)"Defines the width of smooth scope fading at Z edge", 0},
    {(char *)"Priority", (char *)"Priority:", 0},
    {(char *)"PriorityTip",
     (char *)"Controls material mapping evaluation order by overruling hierarchical order. High value selects "
             "early evaluation.",
     0},
};

NqCLASSREG map_reg;

struct p3map_st {
    NqOBJ *map; // the root's geometry manager
    NqOBJ *material, *effect;
    NqOBJ *translate, *scale, *rotate, *skew;
    NqOBJ *scope;
    NqOBJ *finitex, *finitey, *finitez;
    NqOBJ *priority;
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *fadex, *fadey, *fadez;
    NqUBYTE undo_active; // a drag of a vector or float field is in progress
};
typedef p3map_st P3MAP;

P3MAP *idata(NqCLASS *cl, NqOBJ *obj) { return (P3MAP *)NqCL_IADDR(cl, obj); }

// What one widget of the gadget is: where it is kept, how it is made, what it writes and how it
// is refreshed.
enum Kind { K_SELECTOR, K_VECTOR, K_FLOAT, K_CHECK, K_INT };

struct Field {
    NqOBJ *P3MAP::*widget;
    Kind kind;
    int text, tip; // catalogue entries; tip -1: none
    NqINT unit;    // the unit type of a vector or float field
    int method;
    NqINT attribute; // the mapping attribute it edits
};

// In creation order; the vector and float fields take the unit converter.
const Field FIELDS[] = {
    {&P3MAP::material, K_SELECTOR, E_MATERIAL, -1, 0, NqPMAPGM_MATERIAL, NqMAPA_Name},
    {&P3MAP::effect, K_SELECTOR, E_EFFECT, -1, 0, NqPMAPGM_EFFECT, NqMAPA_Name},
    {&P3MAP::translate, K_VECTOR, E_TRANSLATE, -1, NqUNIU_DISTANCE, NqPMAPGM_TRANSLATE, NqMAPA_Translate},
    {&P3MAP::scale, K_VECTOR, E_SCALE, -1, NqUNIU_ABSOLUTE, NqPMAPGM_SCALE, NqMAPA_Scale},
    {&P3MAP::rotate, K_VECTOR, E_ROTATE, -1, NqUNIU_ANGLE, NqPMAPGM_ROTATE, NqMAPA_Rotate},
    {&P3MAP::skew, K_VECTOR, E_SKEW, -1, NqUNIU_ANGLE, NqPMAPGM_SKEW, NqMAPA_Skew},
    {&P3MAP::scope, K_FLOAT, E_SCOPE, E_SCOPETIP, NqUNIU_ABSOLUTE, NqPMAPGM_SETSCOPE, NqMAPA_Scope},
    {&P3MAP::fadex, K_FLOAT, E_FADEX, E_FADEXTIP, NqUNIU_ABSOLUTE, NqPMAPGM_SETFADEX, NqMAPA_FadeX},
    {&P3MAP::fadey, K_FLOAT, E_FADEY, E_FADEYTIP, NqUNIU_ABSOLUTE, NqPMAPGM_SETFADEY, NqMAPA_FadeY},
    {&P3MAP::fadez, K_FLOAT, E_FADEZ, E_FADEZTIP, NqUNIU_ABSOLUTE, NqPMAPGM_SETFADEZ, NqMAPA_FadeZ},
    {&P3MAP::priority, K_INT, E_PRIORITY, E_PRIORITYTIP, 0, NqPMAPGM_SETPRIORITY, NqMAPA_Priority},
    {&P3MAP::finitex, K_CHECK, E_FINITEX, -1, 0, NqPMAPGM_FINITEX, NqMAPA_FiniteX},
    {&P3MAP::finitey, K_CHECK, E_FINITEY, -1, 0, NqPMAPGM_FINITEY, NqMAPA_FiniteY},
    {&P3MAP::finitez, K_CHECK, E_FINITEZ, -1, 0, NqPMAPGM_FINITEZ, NqMAPA_FiniteZ},
};

NqCLID widget_class(Kind kind)
{
    switch (kind) {
    case K_SELECTOR: return NqCLID_LISTLAYERCYCLE;
    case K_VECTOR: return NqCLID_VECTORGADGET;
    case K_FLOAT: return NqCLID_FLOATGADGET;
    case K_CHECK: return NqCLID_CHECKBOX;
    case K_INT: return NqCLID_INTEGER;
    }
    return 0;
}

const Field *field_of_method(int method)
{
    for (const Field &f : FIELDS)
        if (f.method == method) return &f;
    return nullptr;
}

bool shows_attribute(NqINT tag)
{
    if (tag == 0) return true;
    for (const Field &f : FIELDS)
        if (f.attribute == tag) return true;
    return false;
}

// ---- creation ----

bool make_widgets(NqOBJ *o, P3MAP *d)
{
    for (const Field &f : FIELDS) {
        NqTAG extra[4] = {{NqTAG_END, nullptr}};
        if (f.method == NqPMAPGM_MATERIAL) {
            // Material libraries are left out of the materials the selector offers.
            extra[0] = {NqLLCA_FilterMethod, NqIntToWord(NqPMAPGM_FILTERMATERIAL)};
            extra[1] = {NqLLCA_FilterObject, o};
            extra[2] = {NqLLCA_AddNoneSelection, NqIntToWord(TRUE)};
        } else if (f.kind == K_SELECTOR) {
            extra[0] = {NqLLCA_AddNoneSelection, NqIntToWord(TRUE)};
        } else if (f.kind == K_VECTOR || f.kind == K_FLOAT) {
            extra[0] = {f.kind == K_VECTOR ? NqVCGA_UnitType : NqFLGA_UnitType, NqIntToWord(f.unit)};
        }
        const p3::ObjWidget w = {widget_class(f.kind),
                                 NqClassRegText(&map_reg, f.text),
                                 f.tip >= 0 ? NqClassRegText(&map_reg, f.tip) : nullptr,
                                 HELP,
                                 0, // mapped once all exist
                                 false,
                                 extra};
        if (!(d->*f.widget = p3::add_obj_widget(o, d->window, d->map, w))) return false;
    }
    // Mapped only once all exist: a creation that fails has mapped nothing.
    for (const Field &f : FIELDS)
        NqSendMsg(d->*f.widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(f.method),
                  NqTAG_END);
    return true;
}

// ---- set ----

void set_unit_converter(P3MAP *d, void *converter)
{
    for (const Field &f : FIELDS) {
        if (f.kind == K_VECTOR) NqSetAttrs(d->*f.widget, NqVCGA_UnitConverter, converter, NqTAG_END);
        if (f.kind == K_FLOAT) NqSetAttrs(d->*f.widget, NqFLGA_UnitConverter, converter, NqTAG_END);
    }
}

void *map_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    P3MAP *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_PostEffects:
            if (d->effect) NqSetAttrs(d->effect, NqWGA_UserData, t->value, NqTAG_END);
            break;
        case NqPRPGADA_Materials:
            if (d->material) NqSetAttrs(d->material, NqWGA_UserData, t->value, NqTAG_END);
            break;
        case NqPRPGADA_UnitConverter:
            set_unit_converter(d, t->value);
            pass_on(t);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (const Field &f : FIELDS) p3::reparent(d->*f.widget, d->window);
            pass_on(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            pass_on(t);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

void *map_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    P3MAP *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->map, NqTAG_END);
    if (!make_widgets(o, d)) {
        p3::fail_creation(o);
        return NULL;
    }
    map_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void map_delete(NqOBJ *obj, P3MAP *d)
{
    p3::close_bracket(d->model, d->undo_active);
    if (d->material) NqSetAttrs(d->material, NqLLCA_FilterObject, NULL, NqTAG_END);
    for (const Field &f : FIELDS) {
        NqOBJ *w = d->*f.widget;
        if (f.kind == K_VECTOR && w) NqSetAttrs(w, NqVCGA_UnitConverter, NULL, NqTAG_END);
        if (f.kind == K_FLOAT && w) NqSetAttrs(w, NqFLGA_UnitConverter, NULL, NqTAG_END);
        p3::unmap_widget(w, obj, f.method);
    }
}

// ---- refresh ----

// The base class of what the selection maps: 0 when nothing selected has one (an empty
// selection, or a single node without an object) and when the selected mappings map
// different kinds.
NqINT selected_source_kind(NqOBJ *list)
{
    NqINT count = 0;
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    if (count < 1 || !nodes) return 0;
    NqINT base = 0, previous = -1;
    for (NqNODE *n = nodes->head; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) {
            if (count == 1) break;
            continue;
        }
        base = 0;
        NqGetAttrs(o, NqMAPA_SourceBaseClid, &base, NqTAG_END);
        if (previous != -1 && previous != base) return 0;
        previous = base;
        if (count == 1) break;
    }
    return base;
}

void map_refresh(P3MAP *d, NqOBJ *list)
{
    const NqINT base = selected_source_kind(list);
    NqSetAttrs(d->material, NqGA_Disabled, NqIntToWord(base != (NqINT)NqCLID_MATERIALBASE), NqTAG_END);
    NqSetAttrs(d->effect, NqGA_Disabled, NqIntToWord(base != (NqINT)NqCLID_POSTPARTICLEEFFECTMODEL), NqTAG_END);
    for (const Field &f : FIELDS) {
        NqOBJ *w = d->*f.widget;
        switch (f.kind) {
        case K_SELECTOR: NqOWuSetStringGad(list, w, f.attribute, NqLLCA_ActiveByLabel); break;
        case K_VECTOR: NqOWuSetVectorGad(list, w, f.attribute); break;
        case K_FLOAT: NqOWuSetFloatGad(list, w, f.attribute); break;
        case K_CHECK: NqOWuSetIntGad(list, w, f.attribute, NqGCBA_Checked); break;
        case K_INT: NqOWuSetIntGad(list, w, f.attribute, NqGIA_Number); break;
        }
    }
}

// ---- the widgets' changes ----

void *write_field(P3MAP *d, const Field &f, NqINT event, void *value)
{
    if (!d->model) return NqIntToWord(FALSE);
    switch (f.kind) {
    case K_SELECTOR: {
        // The selector's notification carries nothing: the chosen entry's label is asked for.
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_CHOICE, value, [&] {
            const char *label = nullptr;
            NqGetAttrs(d->*f.widget, NqLLCA_ActiveByLabel, &label, NqTAG_END);
            NqOWuSetString(d->model, f.attribute, label);
            NqTAG changed[2] = {{NqRA_Name, (void *)label}, {NqTAG_END, nullptr}};
            NqSendMsgA3(d->model, NqMM_CHANGED, NULL, NULL, changed);
        });
        break;
    }
    case K_VECTOR:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, value,
                          [&] { NqOWuSetVector(d->model, f.attribute, (const NqVECTGVAL *)value); });
        break;
    case K_FLOAT:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, value,
                          [&] { NqOWuSetFloat(d->model, f.attribute, (const NqFLOATGVAL *)value); });
        break;
    case K_CHECK:
    case K_INT:
        // A check box is chosen by its click; an integer is entered (a click into the field
        // enters nothing).
        p3::guarded_write(d->model, event, d->undo_active, f.kind == K_INT ? NqWGK_LEVEL : NqWGK_CHOICE, value,
                          [&] { NqOWuSetInt(d->model, f.attribute, NqWordToInt(value)); });
        break;
    }
    return NqIntToWord(TRUE);
}

// Material libraries are no material to map: the material selector never lists them.
void *filter_material(NqOBJ *candidate)
{
    return NqIntToWord(candidate && !NqObjectIsOfKind(candidate, NqCLID_MATERIALLIBRARY));
}

void *map_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&map_reg);
            return NULL;
        }
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    P3MAP *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return map_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: map_delete(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return map_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS: return NULL; // a subclass's class: its catalogue is its own
    case NqPRPGADM_NEEDSUPDATE:
        if (shows_attribute(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (p3) map_refresh(d, (NqOBJ *)p3); // without a select list the widgets stay as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPMAPGM_FILTERMATERIAL: return filter_material((NqOBJ *)p3);
    default:
        if (const Field *f = field_of_method(method)) return write_field(d, *f, NqWordToInt(p1), p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterMappropgadgetClass(NqAPP *app)
{
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app)) return FALSE;
    const bool existed = NqClassFind(CLASS_ID) != NULL;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, map_dispatch, (int)sizeof(P3MAP),
                                                   CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &map_reg)) return FALSE;
    if (!existed) p3::install(CLASS_ID, NqCLID_MAPPING, NqPRPGADT_SPECIFIC);
    return TRUE;
}
