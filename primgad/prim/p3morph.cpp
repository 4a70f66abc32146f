// The morphing gadget "p3morph": interpolation, extrapolation and relative mode of morphing
// objects, and a knot editor (knot gadget over a time axis, with a time field that moves the
// knots the user has marked) below the constructor gadget's switches.
#include "primgad/p3morph.h"

#include <initializer_list>

#include "nqobj/nqlevel.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_MORPHGADGET;
constexpr const char *CLASS_NAME = "p3morph";
constexpr const char *HELP = "models/geometrics/geometrics/morphingobject";
constexpr NqINT EXPAND_FILLX = NqPAPF_EXPAND + NqPAPF_FILLX;

enum Entry {
    E_EXTRAPOLATION,
    E_EXTRAPOLATIONTIP,
    E_INTERPOLATION,
    E_LINEAR,
    E_CUBIC,
    E_DISCRETE,
    E_MORPHING,
    E_EXTRAPOLATE,
    E_CLOSE,
    E_HOLD,
    E_REPEAT,
    E_RELATIVE,
    E_RELATIVETIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Extrapolation", (char *)"Extrapolation", 0},
    {(char *)"ExtrapolationTip", (char *)"Defines behavior outside the actual key frame range", 0},
    {(char *)"Interpolation", (char *)"Interpolation", 0},
    {(char *)"Linear", (char *)"Linear", 0},
    {(char *)"Cubic", (char *)"Cubic", 0},
    {(char *)"Discrete", (char *)"Discrete", 0},
    {(char *)"Morphing", (char *)"Morphing", 0},
    {(char *)"Extrapolate", (char *)"Extrapolate", 0},
    {(char *)"Close", (char *)"Close", 0},
    {(char *)"Hold", (char *)"Hold", 0},
    {(char *)"Repeat", (char *)"Repeat", 0},
    {(char *)"Relative", (char *)"Relative", 0},
    {(char *)"RelativeTip", (char *)"If set, morphing adds to existing state, otherwise redefines it", 0},
};

NqCLASSREG morph_reg;
// The cycle positions are the attribute values; the object's interpolation 0 is cubic.
p3::Labels<3> interpolation_labels = {{E_CUBIC, E_LINEAR, E_DISCRETE}, {}};
p3::Labels<4> extrapolation_labels = {{E_EXTRAPOLATE, E_CLOSE, E_HOLD, E_REPEAT}, {}};

const NqFLOAT KNOT_MIN = 0.0;
const NqFLOAT KNOT_MAX = 1.0;

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *frame;
    NqOBJ *packer;
    NqOBJ *extrap;
    NqOBJ *interpolation;
    NqOBJ *relative;
    NqOBJ *knotvalue;
    NqOBJ *axis;
    NqOBJ *knots;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void set_animator(nqidata *d, void *animator)
{
    if (d->knotvalue) NqSetAttrs(d->knotvalue, NqTIMEGA_Animator, animator, NqTAG_END);
    if (d->axis) NqSetAttrs(d->axis, NqAXISA_Animator, animator, NqTAG_END);
}

void set_unit_converter(nqidata *d, void *converter)
{
    if (d->axis) NqSetAttrs(d->axis, NqAXISA_UnitConverter, converter, NqTAG_END);
    if (d->knotvalue) NqSetAttrs(d->knotvalue, NqTIMEGA_UnitConverter, converter, NqTAG_END);
}

void *morph_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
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
            p3::reparent(d->frame, d->window); // the other widgets live inside the frame
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_Animator:
            set_animator(d, t->value);
            if (!creating) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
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

NqOBJ *vertical_packer(NqOBJ *frame)
{
    if (frame)
        return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame,
                                       frame, NqTAG_END);
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqTAG_END);
}

bool insert(NqOBJ *packer, NqOBJ *slave, NqINT flags, bool aligned)
{
    if (!slave) return false;
    if (aligned)
        return NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor,
                         NqIntToWord(NqPAAF_ALIGN), NqTAG_END) != nullptr;
    return NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags), NqTAG_END) !=
           nullptr;
}

void map_to(NqOBJ *widget, NqOBJ *gadget, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// The modes of the frame: interpolation, extrapolation, relative.
bool create_modes(NqOBJ *o, nqidata *d)
{
    NqTAG ilabels[2] = {{NqMXILTGA_Labels, interpolation_labels.slots}, {NqTAG_END, nullptr}};
    NqTAG elabels[2] = {{NqMXILTGA_Labels, extrapolation_labels.slots}, {NqTAG_END, nullptr}};
    d->interpolation = p3::add_widget(o, d->frame, d->packer,
                                      {NqCLID_CYCLE, NqClassRegText(&morph_reg, E_INTERPOLATION), nullptr, HELP,
                                       NqMORPHGM_SETINTERPOLATION, ilabels});
    if (!d->interpolation) return false;
    d->extrap = p3::add_widget(o, d->frame, d->packer,
                               {NqCLID_CYCLE, NqClassRegText(&morph_reg, E_EXTRAPOLATION),
                                NqClassRegText(&morph_reg, E_EXTRAPOLATIONTIP), HELP, NqMORPHGM_SETEXTRAP, elabels});
    if (!d->extrap) return false;
    d->relative = p3::add_widget(o, d->frame, d->packer,
                                 {NqCLID_CHECKBOX, NqClassRegText(&morph_reg, E_RELATIVE),
                                  NqClassRegText(&morph_reg, E_RELATIVETIP), HELP, NqMORPHGM_SETRELATIVE, nullptr});
    return d->relative != nullptr;
}

// The knot editor: knot gadget, time axis and time field stacked in an inner packer.
bool create_knot_editor(NqOBJ *o, nqidata *d, void *converter, void *animator)
{
    NqOBJ *inner = vertical_packer(nullptr);
    if (!inner) return false;
    d->knots = (NqOBJ *)NqObjectCreate(NqCLID_KNOTGADGET, NqWGA_Parent, d->frame, NqWGA_HelpURL, HELP, NqKGA_Min,
                                       &KNOT_MIN, NqKGA_Max, &KNOT_MAX, NqKGA_AxisMinMax, NqIntToWord(1), NqTAG_END);
    if (!d->knots) return false;
    map_to(d->knots, o, NqMORPHGM_SETKNOTS);
    if (!insert(inner, d->knots, EXPAND_FILLX, false)) return false;
    // The axis follows the current time.
    d->axis = (NqOBJ *)NqObjectCreate(NqCLID_AXIS, NqWGA_Parent, d->frame, NqWGA_HelpURL, HELP, NqAXISA_MaxChangeTag,
                                      NqIntToWord(NqARA_Seconds), NqAXISA_UnitConverter, converter, NqAXISA_Animator,
                                      animator, NqAXISA_UnitType, NqIntToWord(NqUNIU_TIME), NqGA_Text, "", NqTAG_END);
    if (!insert(inner, d->axis, EXPAND_FILLX, false)) return false;
    d->knotvalue =
        (NqOBJ *)NqObjectCreate(NqCLID_TIMEGADGET, NqWGA_Parent, d->frame, NqWGA_HelpURL, HELP, NqGA_Text, "",
                                NqTIMEGA_Animator, animator, NqTIMEGA_UnitConverter, converter, NqTAG_END);
    if (!d->knotvalue) return false;
    map_to(d->knotvalue, o, NqMORPHGM_SETKNOTVAL);
    if (!NqSendMsg(inner, NqGMM_INSERT, NqGMA_Slave, d->knotvalue, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END))
        return false;
    if (!insert(d->packer, inner, EXPAND_FILLX, false)) return false;
    NqSetAttrs(d->knots, NqKGA_Axis, d->axis, NqKGA_Numeric, d->knotvalue, NqKGA_NumericAttr,
               NqIntToWord(NqTIMEGA_Seconds), NqKGA_Max, &KNOT_MAX, NqTAG_END);
    return true;
}

void realize_editor(nqidata *d)
{
    for (NqOBJ *w : {d->knots, d->axis, d->frame})
        if (w) NqSendMsgA3(w, NqWGM_REALIZE, NULL, NULL, NULL);
}

void *morph_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqOBJ *gmanager = nullptr;
    void *converter = nullptr, *animator = nullptr;
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &gmanager, NqPRPGADA_UnitConverter, &converter, NqPRPGADA_Animator,
              &animator, NqTAG_END);

    d->frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text,
                                       NqClassRegText(&morph_reg, E_MORPHING), NqWGA_HelpURL, HELP, NqTAG_END);
    d->packer = d->frame ? vertical_packer(d->frame) : nullptr;
    bool ok = d->packer && gmanager && create_modes(o, d) && create_knot_editor(o, d, converter, animator);
    if (ok) {
        NqINT realized = 0;
        if (d->window) NqGetAttrs(d->window, NqWGA_Realized, &realized, NqTAG_END);
        if (realized) realize_editor(d);
        ok = insert(gmanager, d->packer, EXPAND_FILLX, true);
    }
    if (!ok) {
        p3::fail_creation(o);
        return NULL;
    }
    morph_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *morph_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::unmap_widget(d->knots, obj, NqMORPHGM_SETKNOTS);
    if (d->axis) NqSetAttrs(d->axis, NqAXISA_UnitConverter, NULL, NqAXISA_Animator, NULL, NqTAG_END);
    if (d->knotvalue) NqSetAttrs(d->knotvalue, NqTIMEGA_UnitConverter, NULL, NqTIMEGA_Animator, NULL, NqTAG_END);
    p3::unmap_widget(d->knotvalue, obj, NqMORPHGM_SETKNOTVAL);
    p3::unmap_widget(d->interpolation, obj, NqMORPHGM_SETINTERPOLATION);
    p3::unmap_widget(d->extrap, obj, NqMORPHGM_SETEXTRAP);
    p3::unmap_widget(d->relative, obj, NqMORPHGM_SETRELATIVE);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *morph_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) {
        if (d->knots) NqOWuSetKnotGad(list, d->knots, NqMORPHINGA_AbsKnots, NqMORPHINGA_KnotCount);
        if (d->extrap) NqOWuSetIntGad(list, d->extrap, NqMORPHINGA_Extrapolation, NqMXGA_Active);
        if (d->interpolation) NqOWuSetIntGad(list, d->interpolation, NqMORPHINGA_Interpolation, NqMXGA_Active);
        if (d->relative) NqOWuSetIntGad(list, d->relative, NqMORPHINGA_Relative, NqGCBA_Checked);
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

// The knot gadget's knots were replaced: every selected object takes them as its absolute
// knots, under the layer's lock; the layer then tells its dependents that knots moved.
void *morph_setknots(NqCLASS *cl, NqOBJ *obj, void *p1, void *p3)
{
    NqOBJ *model = idata(cl, obj)->model;
    if (NqWordToInt(p1) != NqKGM_SETKNOTS || !model) return NqIntToWord(TRUE);
    // The row says how many knots it holds: each object takes what fits its own knots.
    NqINT count = 0;
    NqOBJ *knots = idata(cl, obj)->knots;
    if (knots) NqGetAttrs(knots, NqKGA_KnotCnt, &count, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_SETONSELECTED, NqMORPHINGA_KnotsGiven, NqIntToWord(count), NqMORPHINGA_AbsKnots, p3,
              NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    NqSendMsg(model, NqMM_CHANGED, NqTTM_TRANSLATESELECTEDKNOTS, NqIntToWord(0), NqTAG_END);
    return NqIntToWord(TRUE);
}

// A time typed into the time field moves every knot marked in the knot gadget, on every
// selected object, all under one hold of the layer's lock.
void *morph_setknotval(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    nqidata *d = idata(cl, obj);
    if (!d->model || !d->knots) return NqIntToWord(TRUE);
    NqINT count = 0;
    NqGetAttrs(d->knots, NqKGA_KnotCnt, &count, NqTAG_END);
    NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    for (NqINT i = 0; i < count; i++) {
        if (!NqSendMsgA3(d->knots, NqKGM_ISACTIVE, NULL, NULL, NqIntToWord(i))) continue;
        NqSendMsg(d->model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqMORPHINGM_SETKNOT), NqOLAYA_PMsg,
                  NqIntToWord(i), NqOLAYA_PMsg2, p3, NqTAG_END);
    }
    NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return NqIntToWord(TRUE);
}

bool needs_update(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqMORPHINGA_Extrapolation:
    case NqMORPHINGA_Interpolation:
    case NqMORPHINGA_KnotCount:
    case NqMORPHINGA_Knots:
    case NqMORPHINGA_AbsKnots:
    case NqMORPHINGA_Relative:
    case NqARA_Seconds:
    case NqTTM_SETTIMELINE:
    case NqTTM_TRANSFORMTIMELINES:
    case NqTTM_TRANSLATESELECTEDKNOTS: return true;
    default: return false;
    }
}

void *morph_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return morph_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return morph_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return morph_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            interpolation_labels.clear();
            extrapolation_labels.clear();
            NqClassRegFree(&morph_reg);
        }
        return NULL;
    case NqWGM_REALIZE: realize_editor(idata(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: return morph_doupdate(cl, obj, p1, p2, p3);
    case NqMORPHGM_SETINTERPOLATION:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetInt(idata(cl, obj)->model, NqMORPHINGA_Interpolation, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    case NqMORPHGM_SETEXTRAP:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetInt(idata(cl, obj)->model, NqMORPHINGA_Extrapolation, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    case NqMORPHGM_SETKNOTS: return morph_setknots(cl, obj, p1, p3);
    case NqMORPHGM_SETKNOTVAL: return morph_setknotval(cl, obj, p3);
    case NqMORPHGM_SETRELATIVE:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetInt(idata(cl, obj)->model, NqMORPHINGA_Relative, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterMorphingGadgetClass(NqAPP *app)
{
    if (!NqRegisterLevelGadgetClass(app) || !NqRegisterRadioButtonClass(app) || !NqRegisterKnotGadgetClass(app) ||
        !NqRegisterConstructorPropertyGadgetClass(app))
        return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_CONSTRUCTORPROPERTYGADGET, CLASS_ID, morph_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &morph_reg)) return FALSE;
    interpolation_labels.fill(morph_reg);
    extrapolation_labels.fill(morph_reg);
    p3::install(CLASS_ID, NqCLID_MORPHING, NqPRPGADT_SPECIFIC);
    return TRUE;
}
