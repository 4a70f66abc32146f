// The morphing gadget "p3morph": interpolation, extrapolation and relative mode of morphing
// objects, and a knot editor (knot gadget over a time axis, with a time field that moves the
// knots the user has marked) below the constructor gadget's switches.
#include "primgad/p3morph.h"

#include <initializer_list>

#include "nqobj/nqlevel.h"
#include "p3util.h"
#include "primgad/p3constructor.h"
#include "primgad/p3page.h"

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

using namespace p3page;

// The cycle positions are the attribute values; the object's interpolation 0 is cubic.
const int interpolation_entries[] = {E_CUBIC, E_LINEAR, E_DISCRETE};
char *interpolation_slots[4];
const Choices interpolation_labels = {interpolation_entries, nullptr, 3, interpolation_slots, nullptr};
const int extrapolation_entries[] = {E_EXTRAPOLATE, E_CLOSE, E_HOLD, E_REPEAT};
char *extrapolation_slots[5];
const Choices extrapolation_labels = {extrapolation_entries, nullptr, 4, extrapolation_slots, nullptr};

const NqFLOAT KNOT_MIN = 0.0;
const NqFLOAT KNOT_MAX = 1.0;

enum { FRAME };
constexpr Box boxes[] = {{true, NqPAOF_VERTICAL, E_MORPHING, PAGE, EXPAND_FILLX, 0, false, false}};

enum { F_INTERPOLATION, F_EXTRAP, F_RELATIVE };
constexpr Field fields[] = {
    choosing(cycle_field(E_INTERPOLATION, FRAME, FRAME, NqMORPHINGA_Interpolation, NqMORPHGM_SETINTERPOLATION),
             &interpolation_labels),
    with_tip(choosing(cycle_field(E_EXTRAPOLATION, FRAME, FRAME, NqMORPHINGA_Extrapolation, NqMORPHGM_SETEXTRAP),
                      &extrapolation_labels),
             E_EXTRAPOLATIONTIP),
    with_tip(check_field(E_RELATIVE, FRAME, FRAME, NqMORPHINGA_Relative, NqMORPHGM_SETRELATIVE), E_RELATIVETIP)};

constexpr NqINT watched[] = {
    NqMORPHINGA_Extrapolation, NqMORPHINGA_Interpolation,   NqMORPHINGA_KnotCount, NqMORPHINGA_Knots,
    NqMORPHINGA_AbsKnots,      NqMORPHINGA_Relative,        NqARA_Seconds,         NqTTM_SETTIMELINE,
    NqTTM_TRANSFORMTIMELINES,  NqTTM_TRANSLATESELECTEDKNOTS};

// The knot editor below the modes: the page's own widgets.
struct Editor {
    NqOBJ *knots;
    NqOBJ *axis;
    NqOBJ *knotvalue;
};

Editor *editor_of(Data *d) { return own_of<Editor>(d); }

void set_animator(Editor *e, void *animator)
{
    if (e->knotvalue) NqSetAttrs(e->knotvalue, NqTIMEGA_Animator, animator, NqTAG_END);
    if (e->axis) NqSetAttrs(e->axis, NqAXISA_Animator, animator, NqTAG_END);
}

void set_unit_converter(Editor *e, void *converter)
{
    if (e->axis) NqSetAttrs(e->axis, NqAXISA_UnitConverter, converter, NqTAG_END);
    if (e->knotvalue) NqSetAttrs(e->knotvalue, NqTIMEGA_UnitConverter, converter, NqTAG_END);
}

// The animator and the unit converter reach the knot editor too (the scheme then takes them as
// every page does).
bool own_tags(const Page &, NqCLASS *, NqOBJ *, Data *d, const NqTAG *t, bool)
{
    if (t->ident == NqPRPGADA_Animator) set_animator(editor_of(d), t->value);
    if (t->ident == NqPRPGADA_UnitConverter) set_unit_converter(editor_of(d), t->value);
    return false;
}

void map_to(NqOBJ *widget, NqOBJ *gadget, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

bool insert(NqOBJ *packer, NqOBJ *slave)
{
    return slave && NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(EXPAND_FILLX),
                              NqTAG_END) != nullptr;
}

void realize_editor(Data *d)
{
    for (NqOBJ *w : {editor_of(d)->knots, editor_of(d)->axis, d->frames[FRAME]})
        if (w) NqSendMsgA3(w, NqWGM_REALIZE, NULL, NULL, NULL);
}

// Makes the editor's widgets in the frame's packer; the knot gadget and the time field are
// mapped as they are made. An inner packer that is not inserted is deleted here; the widgets
// belong to the frame.
bool make_knot_editor(NqOBJ *o, Data *d, NqOBJ *inner, void *converter, void *animator)
{
    Editor *e = editor_of(d);
    NqOBJ *frame = d->frames[FRAME];
    e->knots = (NqOBJ *)NqObjectCreate(NqCLID_KNOTGADGET, NqWGA_Parent, frame, NqWGA_HelpURL, HELP, NqKGA_Min,
                                       &KNOT_MIN, NqKGA_Max, &KNOT_MAX, NqKGA_AxisMinMax, NqIntToWord(1), NqTAG_END);
    if (!e->knots) return false;
    map_to(e->knots, o, NqMORPHGM_SETKNOTS);
    if (!insert(inner, e->knots)) return false;
    // The axis follows the current time.
    e->axis = (NqOBJ *)NqObjectCreate(NqCLID_AXIS, NqWGA_Parent, frame, NqWGA_HelpURL, HELP, NqAXISA_MaxChangeTag,
                                      NqIntToWord(NqARA_Seconds), NqAXISA_UnitConverter, converter, NqAXISA_Animator,
                                      animator, NqAXISA_UnitType, NqIntToWord(NqUNIU_TIME), NqGA_Text, "", NqTAG_END);
    if (!insert(inner, e->axis)) return false;
    e->knotvalue = (NqOBJ *)NqObjectCreate(NqCLID_TIMEGADGET, NqWGA_Parent, frame, NqWGA_HelpURL, HELP, NqGA_Text, "",
                                           NqTIMEGA_Animator, animator, NqTIMEGA_UnitConverter, converter, NqTAG_END);
    if (!e->knotvalue) return false;
    map_to(e->knotvalue, o, NqMORPHGM_SETKNOTVAL);
    if (!NqSendMsg(inner, NqGMM_INSERT, NqGMA_Slave, e->knotvalue, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END))
        return false;
    NqSetAttrs(e->knots, NqKGA_Axis, e->axis, NqKGA_Numeric, e->knotvalue, NqKGA_NumericAttr,
               NqIntToWord(NqTIMEGA_Seconds), NqKGA_Max, &KNOT_MAX, NqTAG_END);
    return true;
}

// The knot editor: knot gadget, time axis and time field stacked in an inner packer below the
// modes, made with the superclass's unit converter and animator.
bool layout(const Page &, NqOBJ *o, Data *d)
{
    void *converter = nullptr;
    NqGetAttrs(o, NqPRPGADA_UnitConverter, &converter, NqTAG_END);
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqTAG_END);
    if (!inner) return false;
    if (!make_knot_editor(o, d, inner, converter, d->animator) || !insert(d->packers[FRAME], inner)) {
        NqObjectDelete(inner);
        return false;
    }
    NqINT realized = 0;
    if (d->window) NqGetAttrs(d->window, NqWGA_Realized, &realized, NqTAG_END);
    if (realized) realize_editor(d);
    return true;
}

void refresh_knots(const Page &, Data *d, NqOBJ *list)
{
    if (editor_of(d)->knots) NqOWuSetKnotGad(list, editor_of(d)->knots, NqMORPHINGA_AbsKnots, NqMORPHINGA_KnotCount);
}

// The knot gadget's knots were replaced: every selected object takes them as its absolute
// knots, under the layer's lock; the layer then tells its dependents that knots moved.
void *set_knots(Data *d, void *p1, void *p3)
{
    NqOBJ *model = d->model;
    if (NqWordToInt(p1) != NqKGM_SETKNOTS || !model) return NqIntToWord(TRUE);
    // The row says how many knots it holds: each object takes what fits its own knots.
    NqINT count = 0;
    NqOBJ *knots = editor_of(d)->knots;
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
void *set_knot_value(Data *d, void *p3)
{
    NqOBJ *knots = editor_of(d)->knots;
    if (!d->model || !knots) return NqIntToWord(TRUE);
    NqINT count = 0;
    NqGetAttrs(knots, NqKGA_KnotCnt, &count, NqTAG_END);
    NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    for (NqINT i = 0; i < count; i++) {
        if (!NqSendMsgA3(knots, NqKGM_ISACTIVE, NULL, NULL, NqIntToWord(i))) continue;
        NqSendMsg(d->model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqMORPHINGM_SETKNOT), NqOLAYA_PMsg,
                  NqIntToWord(i), NqOLAYA_PMsg2, p3, NqTAG_END);
    }
    NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return NqIntToWord(TRUE);
}

// The knot editor's messages, its realize and its part of the deletion.
bool methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    Editor *e = editor_of(d);
    switch (method) {
    case NqMORPHGM_SETKNOTS: *result = set_knots(d, p1, p3); return true;
    case NqMORPHGM_SETKNOTVAL: *result = set_knot_value(d, p3); return true;
    case NqWGM_REALIZE:
        realize_editor(d);
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    case NqRM_DELETE:
        p3::unmap_widget(e->knots, obj, NqMORPHGM_SETKNOTS);
        if (e->axis) NqSetAttrs(e->axis, NqAXISA_UnitConverter, NULL, NqAXISA_Animator, NULL, NqTAG_END);
        if (e->knotvalue) NqSetAttrs(e->knotvalue, NqTIMEGA_UnitConverter, NULL, NqTIMEGA_Animator, NULL, NqTAG_END);
        p3::unmap_widget(e->knotvalue, obj, NqMORPHGM_SETKNOTVAL);
        return false;
    default: return false;
    }
}

int register_super(NqAPP *app)
{
    return NqRegisterLevelGadgetClass(app) && NqRegisterRadioButtonClass(app) && NqRegisterKnotGadgetClass(app) &&
           NqRegisterConstructorPropertyGadgetClass(app);
}

const Page page =
    define(CLASS_ID, NqCLID_CONSTRUCTORPROPERTYGADGET, CLASS_NAME, NqCLID_MORPHING, HELP, locale, E_COUNT, &morph_reg)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(watched)
        .blind_to_transform()
        .converting(Converter::AFTER)
        .registering_super(register_super)
        .taking(own_tags)
        .laid_out_by(layout)
        .refreshing_first(refresh_knots)
        .answering(methods)
        .keeping_own((int)sizeof(Editor))
        .answering_true();

} // namespace

int NqRegisterMorphingGadgetClass(NqAPP *app) { return page_register(page, app); }
