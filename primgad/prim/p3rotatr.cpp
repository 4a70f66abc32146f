// The rotator gadget "p3rotatr": the copy method and, per direction U and V, the angle, total
// angle, translation, total translation and count of rotator objects, below the constructor
// gadget's switches.
#include "primgad/p3rotatr.h"

#include <initializer_list>

#include "nqobj/nqrotator.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_ROTATORGADGET;
constexpr const char *CLASS_NAME = "p3rotatr";
constexpr const char *HELP = "models/geometrics/geometrics/rotatorobject";

enum Entry {
    E_ANGLE,
    E_ANGLETIP,
    E_COUNT_LABEL,
    E_COUNTTIP,
    E_TOTALANGLE,
    E_TOTALANGLETIP,
    E_COPYMETHOD,
    E_COPYMETHODTIP,
    E_TRANSLATION,
    E_TRANSLATIONTIP,
    E_TOTALTRANSLATION,
    E_TOTALTRANSLATIONTIP,
    E_FRAMEROTATOR,
    E_INSTANCE,
    E_DUPLICATE,
    E_U,
    E_V,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"RotationAngle", (char *)"Angle", 0},
    {(char *)"TipRotationAngle", (char *)"Defines rotation angle between subsequent instances", 0},
    {(char *)"InstanceCount", (char *)"Count", 0},
    {(char *)"TipInstanceCount", (char *)"Number of Instances", 0},
    {(char *)"TotalRotationAngle", (char *)"Total Angle", 0},
    {(char *)"TipTotalRotationAngle", (char *)"Defines total rotation angle between the first and the last instances",
     0},
    {(char *)"CopyMethod", (char *)"Copy Method", 0},
    {(char *)"TipCopyMethods", (char *)"Defines whether to instance or duplicate", 0},
    {(char *)"Translation", (char *)"Translation", 0},
    {(char *)"TipTranslation", (char *)"Defines translation along the axis object", 0},
    {(char *)"TotalTranslation", (char *)"Total Translation", 0},
    {(char *)"TotalTipTranslation", (char *)"Defines translation between first and last object", 0},
    {(char *)"FrameRotator", (char *)"Rotator", 0},
    {(char *)"Instance", (char *)"Instance", 0},
    {(char *)"Duplicate", (char *)"Duplicate", 0},
    {(char *)"U", (char *)"U direction", 0},
    {(char *)"V", (char *)"V direction", 0},
};

NqCLASSREG rotatr_reg;
// The cycle position is the copy method: 0 instances, 1 duplicates.
p3::Labels<2> copymth_labels = {{E_INSTANCE, E_DUPLICATE}, {}};

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer;
    NqOBJ *angleu;
    NqOBJ *anglev;
    NqOBJ *total_angleu;
    NqOBJ *total_anglev;
    NqOBJ *translateu;
    NqOBJ *total_translateu;
    NqOBJ *translatev;
    NqOBJ *total_translatev;
    NqOBJ *copymth;
    NqOBJ *countu;
    NqOBJ *countv;
    NqUBYTE undo_active;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// One value widget of a direction frame, in packing order.
struct Value {
    NqOBJ *nqidata::*slot;
    NqCLID clid;
    int text, tip; // tip -1: none
    NqINT unit;    // unit type of a float gadget
    int method;
    NqINT attribute;
};

constexpr Value U_VALUES[] = {
    {&nqidata::angleu, NqCLID_FLOATGADGET, E_ANGLE, E_ANGLETIP, NqUNIU_ANGLE, NqRTRGM_SETANGLEU, NqRTRA_AngleU},
    {&nqidata::total_angleu, NqCLID_FLOATGADGET, E_TOTALANGLE, E_TOTALANGLETIP, NqUNIU_ANGLE, NqRTRGM_SETTOTALANGLEU,
     NqRTRA_TotalAngleU},
    {&nqidata::translateu, NqCLID_FLOATGADGET, E_TRANSLATION, E_TRANSLATIONTIP, NqUNIU_DISTANCE, NqRTRGM_SETTRANSLATEU,
     NqRTRA_TranslationU},
    {&nqidata::total_translateu, NqCLID_FLOATGADGET, E_TOTALTRANSLATION, E_TOTALTRANSLATIONTIP, NqUNIU_DISTANCE,
     NqRTRGM_SETTOTALTRANSLATEU, NqRTRA_TotalTranslationU},
    {&nqidata::countu, NqCLID_INTEGER, E_COUNT_LABEL, -1, 0, NqRTRGM_SETCOUNTU, NqRTRA_CountU},
};

constexpr Value V_VALUES[] = {
    {&nqidata::anglev, NqCLID_FLOATGADGET, E_ANGLE, E_ANGLETIP, NqUNIU_ANGLE, NqRTRGM_SETANGLEV, NqRTRA_AngleV},
    {&nqidata::total_anglev, NqCLID_FLOATGADGET, E_TOTALANGLE, E_TOTALANGLETIP, NqUNIU_ANGLE, NqRTRGM_SETTOTALANGLEV,
     NqRTRA_TotalAngleV},
    {&nqidata::translatev, NqCLID_FLOATGADGET, E_TRANSLATION, E_TRANSLATIONTIP, NqUNIU_DISTANCE, NqRTRGM_SETTRANSLATEV,
     NqRTRA_TranslationV},
    {&nqidata::total_translatev, NqCLID_FLOATGADGET, E_TOTALTRANSLATION, E_TOTALTRANSLATIONTIP, NqUNIU_DISTANCE,
     NqRTRGM_SETTOTALTRANSLATEV, NqRTRA_TotalTranslationV},
    {&nqidata::countv, NqCLID_INTEGER, E_COUNT_LABEL, -1, 0, NqRTRGM_SETCOUNTV, NqRTRA_CountV},
};

// The eight float gadgets, in the order their converters are cleared on deletion.
constexpr NqOBJ *nqidata::*FLOATS[] = {&nqidata::angleu,           &nqidata::anglev,          &nqidata::total_angleu,
                                       &nqidata::total_anglev,     &nqidata::translateu,      &nqidata::translatev,
                                       &nqidata::total_translateu, &nqidata::total_translatev};

const Value *find_value(int method)
{
    for (const Value &v : U_VALUES)
        if (v.method == method) return &v;
    for (const Value &v : V_VALUES)
        if (v.method == method) return &v;
    return nullptr;
}

// The method a widget slot is mapped to.
int find_value_by_slot(NqOBJ *nqidata::*slot)
{
    for (const Value &v : U_VALUES)
        if (v.slot == slot) return v.method;
    for (const Value &v : V_VALUES)
        if (v.slot == slot) return v.method;
    return 0;
}

void set_unit_converter(nqidata *d, void *converter)
{
    for (NqOBJ *nqidata::*f : FLOATS)
        if (d->*f) NqSetAttrs(d->*f, NqFLGA_UnitConverter, converter, NqTAG_END);
}

void reparent_all(nqidata *d)
{
    p3::reparent(d->copymth, d->window);
    for (const Value &v : U_VALUES) p3::reparent(d->*v.slot, d->window);
    for (const Value &v : V_VALUES) p3::reparent(d->*v.slot, d->window);
}

void *rotatr_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            // The frames are not kept: their widgets are given the new window directly.
            reparent_all(d);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_UnitConverter:
            set_unit_converter(d, t->value);
            if (!creating) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

bool insert_filled(NqOBJ *packer, NqOBJ *slave)
{
    return NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqPA_PackFlags,
                     NqIntToWord(NqPAPF_FILLX), NqTAG_END) != nullptr;
}

// One direction frame with its five widgets; false when any part cannot be made.
bool create_direction(NqOBJ *o, nqidata *d, int title, const Value (&values)[5])
{
    NqOBJ *frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text,
                                           NqClassRegText(&rotatr_reg, title), NqWGA_HelpURL, HELP, NqTAG_END);
    if (!frame) return false;
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame,
                                            frame, NqTAG_END);
    if (!packer) return false;
    for (const Value &v : values) {
        bool is_float = v.clid == NqCLID_FLOATGADGET;
        NqTAG unit[2] = {{is_float ? (NqINT)NqFLGA_UnitType : (NqINT)NqTAG_END, NqIntToWord(v.unit)},
                         {NqTAG_END, nullptr}};
        // add_widget inserts aligned; the float gadgets are stretched to the frame's width.
        NqOBJ *w = (NqOBJ *)NqObjectCreate(v.clid, NqWGA_Parent, frame, NqGA_Text, NqClassRegText(&rotatr_reg, v.text),
                                           NqGA_ToolTip, v.tip >= 0 ? NqClassRegText(&rotatr_reg, v.tip) : nullptr,
                                           NqWGA_HelpURL, HELP, NqTAG_MORE, unit);
        if (!w) return false;
        bool inserted = is_float ? insert_filled(packer, w)
                                 : NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor,
                                             NqIntToWord(NqPAAF_ALIGN), NqTAG_END) != nullptr;
        if (!inserted) {
            NqObjectDelete(w);
            return false;
        }
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(v.method), NqTAG_END);
        d->*v.slot = w;
    }
    return insert_filled(d->packer, packer);
}

void *rotatr_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);

    NqTAG labels[2] = {{NqMXILTGA_Labels, copymth_labels.slots}, {NqTAG_END, nullptr}};
    d->copymth = p3::add_widget(o, d->window, d->packer,
                                {NqCLID_CYCLE, NqClassRegText(&rotatr_reg, E_COPYMETHOD),
                                 NqClassRegText(&rotatr_reg, E_COPYMETHODTIP), HELP, NqRTRGM_SETCOPYMETHOD, labels});
    bool ok = d->copymth && create_direction(o, d, E_U, U_VALUES) && create_direction(o, d, E_V, V_VALUES);
    if (!ok) {
        p3::fail_creation(o);
        return NULL;
    }
    rotatr_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *rotatr_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    for (NqOBJ *nqidata::*f : FLOATS) {
        if (!(d->*f)) continue;
        NqSetAttrs(d->*f, NqFLGA_UnitConverter, NULL, NqTAG_END);
        p3::unmap_widget(d->*f, obj, find_value_by_slot(f));
    }
    p3::unmap_widget(d->countu, obj, NqRTRGM_SETCOUNTU);
    p3::unmap_widget(d->countv, obj, NqRTRGM_SETCOUNTV);
    p3::unmap_widget(d->copymth, obj, NqRTRGM_SETCOPYMETHOD);
    p3::close_bracket(d->model, d->undo_active);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *rotatr_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) {
        for (const Value *values : {U_VALUES, V_VALUES})
            for (int i = 0; i < 5; i++) {
                const Value &v = values[i];
                if (!(d->*v.slot)) continue;
                if (v.clid == NqCLID_FLOATGADGET)
                    NqOWuSetFloatGad(list, d->*v.slot, v.attribute);
                else
                    NqOWuSetIntGad(list, d->*v.slot, v.attribute, NqGIA_Number);
            }
        if (d->copymth) NqOWuSetIntGad(list, d->copymth, NqRTRA_CopyMethod, NqMXGA_Active);
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

// A value widget's change: floats one undo step per drag, counts and the copy method at once.
void *rotatr_write(NqCLASS *cl, NqOBJ *obj, const Value &v, void *p1, void *p3)
{
    nqidata *d = idata(cl, obj);
    if (v.clid != NqCLID_FLOATGADGET) {
        // A count is an integer entered (a click into the field enters nothing); a cycle is
        // chosen by its release.
        p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active,
                          v.clid == NqCLID_INTEGER ? NqWGK_LEVEL : NqWGK_CHOICE, p3,
                          [&] { NqOWuSetInt(d->model, v.attribute, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    }
    p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3,
                      [&] { NqOWuSetFloat(d->model, v.attribute, (const NqFLOATGVAL *)p3); });
    return NqIntToWord(TRUE);
}

bool needs_update(NqINT tag)
{
    if (tag == 0 || tag == NqRTRA_CopyMethod || tag == NqPRIMM_TRANSFORM) return true;
    for (const Value *values : {U_VALUES, V_VALUES})
        for (int i = 0; i < 5; i++)
            if (values[i].attribute == tag) return true;
    return false;
}

void *rotatr_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return rotatr_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return rotatr_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return rotatr_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            copymth_labels.clear();
            NqClassRegFree(&rotatr_reg);
        }
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: return rotatr_doupdate(cl, obj, p1, p2, p3);
    case NqRTRGM_SETCOPYMETHOD:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetInt(idata(cl, obj)->model, NqRTRA_CopyMethod, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    default:
        if (const Value *v = find_value(method)) return rotatr_write(cl, obj, *v, p1, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterRotatorGadgetClass(NqAPP *app)
{
    if (!NqRegisterConstructorPropertyGadgetClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_CONSTRUCTORPROPERTYGADGET, CLASS_ID, rotatr_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &rotatr_reg)) return FALSE;
    copymth_labels.fill(rotatr_reg);
    p3::install(CLASS_ID, NqCLID_ROTATOR, NqPRPGADT_SPECIFIC);
    return TRUE;
}
