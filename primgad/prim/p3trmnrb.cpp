// The trim-curve gadget "p3trmnrb": below the NURBS gadget's frames, the Cut, Wrap U and Wrap V
// check boxes of the selected trim curves.
#include "primgad/p3trmnrb.h"

#include <initializer_list>

#include "nqobj/nqtrimnurbs.h"
#include "primgad/p3nurbs.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_TRIMCURVEPROPGADGET;
constexpr const char *CLASS_NAME = "p3trmnrb";
constexpr const char *HELP = "models/geometrics/primitives/trimcurveobject";

enum Entry { E_CUT, E_WRAPU, E_WRAPUTIP, E_WRAPV, E_WRAPVTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Cut", (char *)"Cut", 0},
    {(char *)"WrapU", (char *)"Wrap U", 0},
    {(char *)"WrapUTip", (char *)"The parent's parameter space is taken as periodic in its 'u' direction", 0},
    {(char *)"WrapV", (char *)"Wrap V", 0},
    {(char *)"WrapVTip", (char *)"The parent's parameter space is taken as periodic in its 'v' direction", 0},
};

NqCLASSREG trim_reg;

struct p3trmnrb_st {
    NqOBJ *trimcurve; // the packer filled
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *gad_cut, *gad_wrapu, *gad_wrapv;
};

p3trmnrb_st *idata(NqCLASS *cl, NqOBJ *obj) { return (p3trmnrb_st *)NqCL_IADDR(cl, obj); }

const char *text(int entry) { return entry < 0 ? nullptr : NqClassRegText(&trim_reg, entry); }

// Each check box with the attribute it shows and the method it is mapped to.
struct Box {
    NqOBJ *p3trmnrb_st::*field;
    int label, tip;
    NqINT attribute;
    int method;
};
const Box BOXES[] = {{&p3trmnrb_st::gad_cut, E_CUT, -1, NqTMNUA_Cut, NqTROGM_CUT},
                     {&p3trmnrb_st::gad_wrapu, E_WRAPU, E_WRAPUTIP, NqTMNUA_WrapU, NqTROGM_WRAPU},
                     {&p3trmnrb_st::gad_wrapv, E_WRAPV, E_WRAPVTIP, NqTMNUA_WrapV, NqTROGM_WRAPV}};

void *trim_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    p3trmnrb_st *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value != d->window) {
                d->window = (NqOBJ *)t->value;
                if (!creating)
                    for (const Box &b : BOXES) p3::reparent(d->*b.field, d->window);
            }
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

void *trim_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    p3trmnrb_st *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->trimcurve, NqTAG_END);
    for (const Box &b : BOXES) {
        NqOBJ *box = d->trimcurve
                         ? (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->window, NqGA_Text, text(b.label),
                                                   NqGA_ToolTip, text(b.tip), NqWGA_HelpURL, HELP, NqTAG_END)
                         : nullptr;
        if (box && !p3::insert_aligned(d->trimcurve, box, 0)) {
            NqObjectDelete(box);
            box = nullptr;
        }
        if (!box) {
            p3::fail_creation(o);
            return NULL;
        }
        d->*b.field = box;
    }
    for (const Box &b : BOXES)
        NqSendMsg(d->*b.field, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(b.method),
                  NqTAG_END);
    trim_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *trim_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    p3trmnrb_st *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return trim_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        for (const Box &b : BOXES) p3::unmap_widget(d->*b.field, obj, b.method);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return trim_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl != obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(&trim_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        for (NqINT tag : {0, NqTMNUA_Cut, NqTMNUA_WrapU, NqTMNUA_WrapV})
            if (tag == NqWordToInt(p3)) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (NqOBJ *list = (NqOBJ *)p3) // without a select list the widgets stay as they are
            for (const Box &b : BOXES) NqOWuSetIntGad(list, d->*b.field, b.attribute, NqGCBA_Checked);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTROGM_CUT:
    case NqTROGM_WRAPU:
    case NqTROGM_WRAPV:
        for (const Box &b : BOXES)
            if (b.method == method && d->model)
                p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, b.attribute, NqWordToInt(p3)); });
        return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTrimcurvepropgadgetClass(NqAPP *app)
{
    if (!NqRegisterNurbsPropGadgetClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_NURBSPROPGADGET, CLASS_ID, trim_dispatch,
                                                   (int)sizeof(p3trmnrb_st), CLASS_NAME, locale, E_COUNT);
    const bool fresh = trim_reg.cl == nullptr;
    if (!NqClassRegister(app, &def, &trim_reg)) return FALSE;
    if (fresh) p3::install(CLASS_ID, NqCLID_TRIMNURBS, NqPRPGADT_SPECIFIC);
    return TRUE;
}
