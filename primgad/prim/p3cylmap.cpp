// The cylinder mapping gadget "p3cylmap", and the part it shares with its twin, the disk
// mapping gadget (p3dskmap.cpp): two columns of fields below the mapping gadget's widgets,
// every edit written through the host's gadget-event setter, which keeps the undo bracket.
#include "primgad/p3cylmap.h"

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqshapemap.h"
#include "nqwin/nqwindow.h"
#include "p3cyldsk.h"
#include "p3util.h"
#include "primgad/p3map.h"

namespace p3 {

namespace {

enum Value { V_VECTOR, V_FLOAT, V_CHECK };

// Where a field is packed: the left or right column, or the gadget's own packer.
enum Place { LEFT, RIGHT, MAIN };

struct FieldDef {
    TwinEntry label;
    Value value;
};

// By field (the method order).
constexpr FieldDef FIELDS[TF_COUNT] = {
    {TE_CENTER, V_VECTOR}, {TE_A, V_VECTOR},      {TE_B, V_VECTOR},      {TE_C, V_VECTOR},  {TE_P1, V_VECTOR},
    {TE_N1, V_VECTOR},     {TE_M1, V_VECTOR},     {TE_AS, V_FLOAT},      {TE_AE, V_FLOAT},  {TE_AS3D, V_VECTOR},
    {TE_AE3D, V_VECTOR},   {TE_P2, V_VECTOR},     {TE_N2, V_VECTOR},     {TE_M2, V_VECTOR}, {TE_SECTOR, V_CHECK},
    {TE_LENGTH, V_FLOAT},  {TE_RADIUS1, V_FLOAT}, {TE_RADIUS2, V_FLOAT},
};

// The order the fields are made and packed in; the Sector switch goes where the kind says.
struct Slot {
    TwinField field;
    Place place;
    NqINT unit;
    NqINT packflags;
};

constexpr NqINT FILL = NqPAPF_FILLX;
constexpr NqINT EXPAND_FILL = NqPAPF_EXPAND | NqPAPF_FILLX;

constexpr Slot LAYOUT[TF_COUNT] = {
    {TF_CENTER, LEFT, NqUNIU_DISTANCE, 0},
    {TF_B, LEFT, NqUNIU_DISTANCE, 0},
    {TF_P1, LEFT, NqUNIU_DISTANCE, 0},
    {TF_N1, LEFT, NqUNIU_DISTANCE, 0},
    {TF_M1, LEFT, NqUNIU_DISTANCE, 0},
    {TF_AS3D, LEFT, NqUNIU_DISTANCE, 0},
    {TF_A, RIGHT, NqUNIU_DISTANCE, 0},
    {TF_C, RIGHT, NqUNIU_DISTANCE, 0},
    {TF_P2, RIGHT, NqUNIU_DISTANCE, 0},
    {TF_N2, RIGHT, NqUNIU_DISTANCE, 0},
    {TF_M2, RIGHT, NqUNIU_DISTANCE, 0},
    {TF_AE3D, RIGHT, NqUNIU_DISTANCE, 0},
    {TF_SECTOR, LEFT, 0, 0}, // or MAIN
    {TF_AS, LEFT, NqUNIU_ANGLE, FILL},
    {TF_AE, LEFT, NqUNIU_ANGLE, FILL},
    {TF_ALEN, LEFT, NqUNIU_DISTANCE, EXPAND_FILL},
    {TF_BLEN, LEFT, NqUNIU_DISTANCE, EXPAND_FILL},
    {TF_LEN, LEFT, NqUNIU_DISTANCE, EXPAND_FILL},
};

// The refresh order.
constexpr TwinField REFRESH[TF_COUNT] = {TF_CENTER, TF_A,    TF_B,      TF_C,    TF_P1,   TF_N1,
                                         TF_M1,     TF_AS,   TF_AE,     TF_P2,   TF_N2,   TF_M2,
                                         TF_AS3D,   TF_AE3D, TF_SECTOR, TF_ALEN, TF_BLEN, TF_LEN};

struct TwinData {
    NqOBJ *packer;       // the properties window's geometry manager
    NqOBJ *c1, *c2, *c3; // the row of the two columns, the left and the right column
    NqOBJ *widgets[TF_COUNT];
    NqOBJ *window;
    NqOBJ *model;
    NqINT undo_active; // kept by the host's setter between the events of one drag
};

TwinData *idata(NqCLASS *cl, NqOBJ *obj) { return (TwinData *)NqCL_IADDR(cl, obj); }

int method_of(const TwinKind &k, int field) { return (int)k.clid * 1000 + field; }

// A packer inserted into `into`; NULL when it cannot be made or inserted (nothing is left).
NqOBJ *add_packer(NqOBJ *into, NqINT orientation, NqINT packflags)
{
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
    if (!packer) return nullptr;
    if (!NqSendMsg(into, NqGMM_INSERT, NqGMA_Slave, packer, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqPA_PackFlags,
                   NqIntToWord(packflags), NqTAG_END)) {
        NqObjectDelete(packer);
        return nullptr;
    }
    return packer;
}

NqOBJ *add_field(const TwinKind &k, NqOBJ *gadget, TwinData *d, const Slot &s, NqOBJ *into)
{
    const FieldDef &f = FIELDS[s.field];
    NqCLID clid = f.value == V_VECTOR ? NqCLID_VECTORGADGET : f.value == V_FLOAT ? NqCLID_FLOATGADGET : NqCLID_CHECKBOX;
    NqTAG unit[2] = {{f.value == V_VECTOR  ? NqVCGA_UnitType
                      : f.value == V_FLOAT ? NqFLGA_UnitType
                                           : NqTAG_IGNORE,
                      NqIntToWord(s.unit)},
                     {NqTAG_END, nullptr}};
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(k.reg, f.label),
                                            NqWGA_HelpURL, k.help, NqTAG_MORE, unit);
    if (!widget) return nullptr;
    if (!NqSendMsg(into, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqPA_PackFlags,
                   NqIntToWord(s.packflags), NqTAG_END)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method_of(k, s.field)),
              NqTAG_END);
    return widget;
}

// The two columns in a row below the mapping gadget's widgets. Each packer goes into its master
// as soon as it is made, so a failure leaves no packer to nobody.
bool make_widgets(const TwinKind &k, NqOBJ *o, TwinData *d)
{
    if (!(d->c1 = add_packer(d->packer, NqPAOF_HORIZONTAL, FILL))) return false;
    if (!(d->c2 = add_packer(d->c1, NqPAOF_VERTICAL, EXPAND_FILL))) return false;
    if (!(d->c3 = add_packer(d->c1, NqPAOF_VERTICAL, EXPAND_FILL))) return false;
    for (const Slot &s : LAYOUT) {
        Place place = s.field == TF_SECTOR && k.sector_below_columns ? MAIN : s.place;
        NqOBJ *into = place == LEFT ? d->c2 : place == RIGHT ? d->c3 : d->packer;
        if (!(d->widgets[s.field] = add_field(k, o, d, s, into))) return false;
    }
    return true;
}

// Takes away what a creation that failed part-way made, the last made first: the fields leave
// their columns before the columns leave the row and the row leaves the panel.
void discard_widgets(TwinData *d)
{
    for (int i = TF_COUNT - 1; i >= 0; i--) {
        NqOBJ *&w = d->widgets[LAYOUT[i].field];
        if (w) NqObjectDelete(w);
        w = nullptr;
    }
    for (NqOBJ **packer : {&d->c3, &d->c2, &d->c1}) {
        if (*packer) NqObjectDelete(*packer);
        *packer = nullptr;
    }
}

void set_converter(TwinData *d, void *converter)
{
    for (int i = 0; i < TF_COUNT; i++) {
        NqOBJ *w = d->widgets[i];
        if (!w || FIELDS[i].value == V_CHECK) continue;
        NqSetAttrs(w, FIELDS[i].value == V_VECTOR ? NqVCGA_UnitConverter : NqFLGA_UnitConverter, converter, NqTAG_END);
    }
}

void *twin_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    TwinData *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            set_converter(d, t->value);
            pass_on(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            pass_on(t);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *w : d->widgets) reparent(w, d->window);
            pass_on(t);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

void *twin_create(const TwinKind &k, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    TwinData *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    if (!d->packer || !make_widgets(k, o, d)) {
        discard_widgets(d);
        fail_creation(o);
        return NULL;
    }
    twin_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void twin_delete(const TwinKind &k, TwinData *d, NqOBJ *obj)
{
    close_bracket(d->model, d->undo_active);
    set_converter(d, nullptr);
    for (int i = 0; i < TF_COUNT; i++) unmap_widget(d->widgets[i], obj, method_of(k, i));
}

void twin_refresh(const TwinKind &k, TwinData *d, NqOBJ *list)
{
    for (TwinField f : REFRESH) {
        NqOBJ *w = d->widgets[f];
        if (!w) continue;
        switch (FIELDS[f].value) {
        case V_VECTOR: NqOWuSetVectorGad(list, w, k.attributes[f]); break;
        case V_FLOAT: NqOWuSetFloatGad(list, w, k.attributes[f]); break;
        case V_CHECK: NqOWuSetIntGad(list, w, k.attributes[f], NqGCBA_Checked); break;
        }
    }
}

bool needs_update(const TwinKind &k, NqINT tag)
{
    if (tag == 0 || tag == NqPRIMM_TRANSFORM) return true;
    for (NqINT a : k.attributes)
        if (a == tag) return true;
    return false;
}

void edit(const TwinKind &k, TwinData *d, int field, void *p1, void *p3)
{
    static const int TYPE_OF[] = {NqMCTP_VECTOR, NqMCTP_FLOAT, NqMCTP_INT};
    NqSetModelAttributeFromGadgetEvent(NULL, d->model, NULL, k.attributes[field], p3, TYPE_OF[FIELDS[field].value],
                                       NqWordToInt(p1), 1, &d->undo_active);
}

} // namespace

void *twin_dispatch(const TwinKind &k, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(k.reg);
            return NULL;
        }
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    TwinData *d = idata(cl, obj);
    const int field = method - (int)k.clid * 1000;
    if (field >= 0 && field < TF_COUNT) {
        edit(k, d, field, p1, p3);
        return obj;
    }
    switch (method) {
    case NqRM_CREATE: return twin_create(k, cl, obj, p1, p2, p3);
    case NqRM_DELETE: twin_delete(k, d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return twin_set(cl, obj, (NqTAG *)p3, false);
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(k, NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (p3) twin_refresh(k, d, (NqOBJ *)p3); // without a select list the fields stay as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int twin_register(NqAPP *app, const TwinKind &k, NqDISPATCHER dispatcher)
{
    if (!NqRegisterWindowClass(app) || !NqRegisterMappropgadgetClass(app)) return FALSE;
    const bool existed = NqClassFind(k.clid) != NULL;
    const NqCLASSDEF def =
        gadget_class(NqCLID_MAPPROPGADGET, k.clid, dispatcher, (int)sizeof(TwinData), k.name, k.texts, TE_COUNT);
    if (!NqClassRegister(app, &def, k.reg)) return FALSE;
    if (!existed) install(k.clid, k.mapping, NqPRPGADT_SPECIFIC);
    return TRUE;
}

} // namespace p3

namespace {

NqLOCALE locale[p3::TE_COUNT] = {
    {(char *)"CENTER", (char *)"Center", 0},
    {(char *)"B", (char *)"B", 0},
    {(char *)"P1", (char *)"P1", 0},
    {(char *)"N1", (char *)"N1", 0},
    {(char *)"M1", (char *)"M1", 0},
    {(char *)"AS", (char *)"Start Angle", 0},
    {(char *)"AS3D", (char *)"AS3D", 0},
    {(char *)"A", (char *)"A", 0},
    {(char *)"C", (char *)"C", 0},
    {(char *)"P2", (char *)"P2", 0},
    {(char *)"N2", (char *)"N2", 0},
    {(char *)"M2", (char *)"M2", 0},
    {(char *)"AE", (char *)"End Angle", 0},
    {(char *)"AE3D", (char *)"AE3D", 0},
    {(char *)"Sector", (char *)"Sector", 0},
    {(char *)"Radius1", (char *)"Radius1", 0},
    {(char *)"Radius2", (char *)"Radius2", 0},
    {(char *)"Length", (char *)"Depth", 0},
};

NqCLASSREG cylmap_reg;

const p3::TwinKind CYLINDER = {
    NqCLID_CYLINDERMAPPROPGADGET,
    NqCLID_CYLINDERMAPPING,
    "p3cylmap",
    "models/geometrics/primitives/cylindermap",
    {NqCYLMAPA_Center, NqCYLMAPA_A, NqCYLMAPA_B, NqCYLMAPA_C, NqCYLMAPA_P1, NqCYLMAPA_N1, NqCYLMAPA_M1, NqCYLMAPA_AS,
     NqCYLMAPA_AE, NqCYLMAPA_AS3D, NqCYLMAPA_AE3D, NqCYLMAPA_P2, NqCYLMAPA_N2, NqCYLMAPA_M2, NqCYLMAPA_Sector,
     NqCYLMAPA_Len, NqCYLMAPA_ALen, NqCYLMAPA_BLen},
    false,
    locale,
    &cylmap_reg,
};

void *cylmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3::twin_dispatch(CYLINDER, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterCylinderMappingpropgadgetClass(NqAPP *app) { return p3::twin_register(app, CYLINDER, cylmap_dispatch); }
