// The fiber property gadget "p3fiber": the curves the host's fibers grow from the surface of the
// selected objects: their displacement (a value or a channel), count, points and directions.
#include "primgad/p3fiber.h"

#include <array>

#include "nqobj/nqfiber.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_FIBERGADGET;
constexpr const char *CLASS_NAME = "p3fiber";
constexpr const char *HELP = "models/geometrics/primitives/primitives";

enum Entry {
    E_DISPLACEMENT,
    E_DISPLACEMENTTIP,
    E_CURVES,
    E_CURVESTIP,
    E_POINTS,
    E_POINTSTIP,
    E_ORIENTATIONU,
    E_ORIENTATIONUTIP,
    E_ORIENTATIONV,
    E_ORIENTATIONVTIP,
    E_CHANNELTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Displacement", (char *)"Displacement", 0},
    {(char *)"Displacement", (char *)"Displacement from the surface of the selected objects", 0},
    {(char *)"CurveCount", (char *)"Curves", 0},
    {(char *)"CurveCountTip", (char *)"Number of curves to be created", 0},
    {(char *)"PointCount", (char *)"Points", 0},
    {(char *)"PointCountTip", (char *)"Number of points per curve", 0},
    {(char *)"OrientationU", (char *)"U curves", 0},
    {(char *)"OrientationUTip", (char *)"Creats curves in 'U' direction of the parameter space", 0},
    {(char *)"OrientationV", (char *)"V curves", 0},
    {(char *)"OrientationVTip", (char *)"Creats curves in 'V' direction of the parameter space", 0},
    {(char *)"DisplacementChannelTip", (char *)"The channel from which the displacement is evaluated", 0},
};

NqCLASSREG fiber_reg;

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *displacement;
    NqOBJ *orientation_u;
    NqOBJ *orientation_v;
    NqOBJ *curves;
    NqOBJ *points;
    NqOBJ *channels;
    int modifying; // the undo bracket of a displacement drag is open
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

struct Mapped {
    NqOBJ *widget;
    int method;
};

std::array<Mapped, 5> mapped(const nqidata *d)
{
    return {{{d->displacement, NqFIBERGM_SETDISPLACEMENT},
             {d->orientation_u, NqFIBERGM_SETORIENTATIONU},
             {d->orientation_v, NqFIBERGM_SETORIENTATIONV},
             {d->curves, NqFIBERGM_SETCURVES},
             {d->points, NqFIBERGM_SETPOINTS}}};
}

void *fiber_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (const Mapped &m : mapped(d)) p3::reparent(m.widget, d->window);
            break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqPRPGADA_UnitConverter:
            if (d->displacement)
                NqSetAttrs(d->displacement, NqCHVALGA_UnitConverter, t->value, NqCHVALGA_UnitType, NqIntToWord(0),
                           NqTAG_END);
            break;
        case NqPRPGADA_Animator:
            if (d->displacement) NqSetAttrs(d->displacement, NqCHVALGA_Animator, t->value, NqTAG_END);
            break;
        case NqPRPGADA_Channels: d->channels = (NqOBJ *)t->value; break;
        default: break;
        }
        // During creation the superclass has seen the tags in its own CREATE.
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    }
    return result;
}

// Maps the widget's changes first, then inserts it aligned into the packer. NULL (and nothing
// left behind) when the widget could not be made or inserted.
NqOBJ *add(NqOBJ *o, NqOBJ *packer, NqOBJ *widget, int method)
{
    if (!widget) return nullptr;
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    if (!NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END)) {
        p3::unmap_widget(widget, o, method);
        NqObjectDelete(widget);
        return nullptr;
    }
    return widget;
}

NqOBJ *make(nqidata *d, NqCLID clid, int text, int tip)
{
    return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(&fiber_reg, text),
                                   NqGA_ToolTip, NqClassRegText(&fiber_reg, tip), NqWGA_HelpURL, HELP, NqTAG_END);
}

bool add_widgets(NqOBJ *o, nqidata *d, NqOBJ *packer)
{
    NqOBJ *displacement = (NqOBJ *)NqObjectCreate(NqCLID_CHANNELVALUEGADGET, NqWGA_Parent, d->window,
                                                  NqCHVALGA_ValueText, NqClassRegText(&fiber_reg, E_DISPLACEMENT),
                                                  NqCHVALGA_ValueToolTip, NqClassRegText(&fiber_reg, E_DISPLACEMENTTIP),
                                                  NqGA_ToolTip, NqClassRegText(&fiber_reg, E_CHANNELTIP), NqWGA_HelpURL,
                                                  HELP, NqCHVALGA_Type, NqIntToWord(2), NqCHVALGA_Channels, d->channels,
                                                  NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    return (d->displacement = add(o, packer, displacement, NqFIBERGM_SETDISPLACEMENT)) &&
           (d->orientation_u = add(o, packer, make(d, NqCLID_CHECKBOX, E_ORIENTATIONU, E_ORIENTATIONUTIP),
                                   NqFIBERGM_SETORIENTATIONU)) &&
           (d->orientation_v = add(o, packer, make(d, NqCLID_CHECKBOX, E_ORIENTATIONV, E_ORIENTATIONVTIP),
                                   NqFIBERGM_SETORIENTATIONV)) &&
           (d->curves = add(o, packer, make(d, NqCLID_INTEGER, E_CURVES, E_CURVESTIP), NqFIBERGM_SETCURVES)) &&
           (d->points = add(o, packer, make(d, NqCLID_INTEGER, E_POINTS, E_POINTSTIP), NqFIBERGM_SETPOINTS));
}

void *fiber_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqOBJ *packer = nullptr; // the superclass's geometry manager, needed only here
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &packer, NqPRPGADA_Channels, &d->channels, NqTAG_END);
    if (!add_widgets(o, d, packer)) {
        p3::fail_creation(o);
        return NULL;
    }
    fiber_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *fiber_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    for (const Mapped &m : mapped(d)) p3::unmap_widget(m.widget, obj, m.method);
    if (d->displacement)
        NqSetAttrs(d->displacement, NqCHVALGA_UnitConverter, nullptr, NqCHVALGA_Animator, nullptr, NqTAG_END);
    p3::close_bracket(d->model, d->modifying);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *fiber_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) {
        NqSendMsg3(d->displacement, NqCHVALGM_SETBYSELECTLIST, NqIntToWord(NqFIBERA_Displacement),
                   NqIntToWord(NqFIBERA_DisplacementClid), NqCHVALGA_ChannelNameTag,
                   NqIntToWord(NqFIBERA_DisplacementChannelName), NqCHVALGA_SelectList, list, NqTAG_END);
        NqOWuSetIntGad(list, d->points, NqFIBERA_PointCount, NqGIA_Number);
        NqOWuSetIntGad(list, d->curves, NqFIBERA_CurveCount, NqGIA_Number);
        NqOWuSetIntGad(list, d->orientation_u, NqFIBERA_OrientationU, NqGCBA_Checked);
        NqOWuSetIntGad(list, d->orientation_v, NqFIBERA_OrientationV, NqGCBA_Checked);
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

// One event of the displacement widget: a press opens the undo bracket, a value or a chosen
// channel is written, a release or the loss of focus closes the bracket.
void *set_displacement(NqCLASS *cl, NqOBJ *obj, void *p1, void *p3)
{
    nqidata *d = idata(cl, obj);
    if (!d->model) return obj;
    NqINT event = NqWordToInt(p1);
    if (event == NqOGM_GADGETDOWN) {
        // A press while a bracket is open (a lost release) closes the old one first.
        if (d->modifying) NqSendMsgA3(d->model, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(d->model, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        d->modifying = 1;
    }
    if (event == NqCHVALGA_Value && p3) {
        NqOWuSetFloat(d->model, NqFIBERA_Displacement, (const NqFLOATGVAL *)p3);
    } else if (event == NqCHVALGA_SelectedChannel && p3) {
        const NqCHANNELSELECTION *channel = (const NqCHANNELSELECTION *)p3;
        NqOWuSetInt(d->model, NqFIBERA_DisplacementClid, channel->clid);
        NqOWuSetString(d->model, NqFIBERA_DisplacementChannelName, channel->name ? channel->name : "");
    }
    if ((event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) && d->modifying) {
        NqSendMsgA3(d->model, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        d->modifying = 0;
    }
    return obj;
}

// A cycle is chosen by its release; a count is an integer entered (a click into the field
// enters nothing).
void *write_int(NqCLASS *cl, NqOBJ *obj, NqINT attribute, void *p1, void *p3, int kind)
{
    nqidata *d = idata(cl, obj);
    p3::guarded_write(d->model, NqWordToInt(p1), d->modifying, kind, p3, [&] {
        if (d->model) NqOWuSetInt(d->model, attribute, NqWordToInt(p3));
    });
    return NqIntToWord(TRUE);
}

bool needs_update(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqFIBERA_Displacement:
    case NqFIBERA_DisplacementChannel:
    case NqFIBERA_DisplacementClid:
    case NqFIBERA_DisplacementChannelName:
    case NqFIBERA_OrientationU:
    case NqFIBERA_OrientationV:
    case NqFIBERA_CurveCount:
    case NqFIBERA_PointCount:
    case NqPRIMM_TRANSFORM: return true;
    default: return false;
    }
}

void *fiber_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return fiber_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return fiber_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return fiber_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&fiber_reg);
        return NULL;
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        if (idata(cl, obj)->displacement) NqSendMsgA3(idata(cl, obj)->displacement, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(TRUE);
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: return fiber_doupdate(cl, obj, p1, p2, p3);
    case NqFIBERGM_SETDISPLACEMENT: return set_displacement(cl, obj, p1, p3);
    case NqFIBERGM_SETORIENTATIONU: return write_int(cl, obj, NqFIBERA_OrientationU, p1, p3, NqWGK_CHOICE);
    case NqFIBERGM_SETORIENTATIONV: return write_int(cl, obj, NqFIBERA_OrientationV, p1, p3, NqWGK_CHOICE);
    case NqFIBERGM_SETCURVES: return write_int(cl, obj, NqFIBERA_CurveCount, p1, p3, NqWGK_LEVEL);
    case NqFIBERGM_SETPOINTS: return write_int(cl, obj, NqFIBERA_PointCount, p1, p3, NqWGK_LEVEL);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterFiberGadgetClass(NqAPP *app)
{
    // Without the level gadget class there is nothing to derive from: the registration fails.
    if (!NqClassFind(NqCLID_LEVELGADGET)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LEVELGADGET, CLASS_ID, fiber_dispatch, (int)sizeof(nqidata),
                                                   CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &fiber_reg)) return FALSE;
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_FIBER, NqPRPGADT_SPECIFIC);
    return TRUE;
}
