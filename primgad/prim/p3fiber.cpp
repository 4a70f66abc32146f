// The fiber property gadget "p3fiber": the curves the host's fibers grow from the surface of the
// selected objects: their displacement (a value or a channel), count, points and directions.
#include "primgad/p3fiber.h"

#include "nqobj/nqfiber.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqvaltype.h"
#include "primgad/p3page.h"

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

using namespace p3page;

// Shown by the displacement's own gadget only when the window makes it visible.
const NqTAG displacement_tags[] = {
    {NqCHVALGA_Type, NqIntToWord(NqTID_FLOAT)}, {NqWGA_Visible, NqIntToWord(0)}, {NqTAG_END, nullptr}};

const Field fields[] = {
    with_tags(with_tip(channel_value_field(E_DISPLACEMENT, E_DISPLACEMENTTIP, WINDOW, PAGE, 0, NqFIBERA_Displacement,
                                           NqFIBERA_DisplacementClid, NqFIBERA_DisplacementChannelName,
                                           NqFIBERGM_SETDISPLACEMENT),
                       E_CHANNELTIP),
              displacement_tags),
    with_tip(check_field(E_ORIENTATIONU, WINDOW, PAGE, NqFIBERA_OrientationU, NqFIBERGM_SETORIENTATIONU),
             E_ORIENTATIONUTIP),
    with_tip(check_field(E_ORIENTATIONV, WINDOW, PAGE, NqFIBERA_OrientationV, NqFIBERGM_SETORIENTATIONV),
             E_ORIENTATIONVTIP),
    with_tip(int_field(E_CURVES, WINDOW, PAGE, NqFIBERA_CurveCount, NqFIBERGM_SETCURVES), E_CURVESTIP),
    with_tip(int_field(E_POINTS, WINDOW, PAGE, NqFIBERA_PointCount, NqFIBERGM_SETPOINTS), E_POINTSTIP)};

// One event of the displacement widget: a press opens the layer's undo bracket, a value or a
// chosen channel (its class, then its name) is written, a release or the loss of focus closes
// the bracket. The bracket is sent to the layer without the lock and release other pages put
// around it.
void *set_displacement(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &, void *p1, void *p3)
{
    NqOBJ *model = d->model;
    if (!model) return obj;
    const NqINT event = NqWordToInt(p1);
    if (event == NqOGM_GADGETDOWN) {
        // A press while a bracket is open (a lost release) closes the old one first.
        if (d->undo_active) NqSendMsgA3(model, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(model, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        d->undo_active = 1;
    }
    if (event == NqCHVALGA_Value && p3) {
        NqOWuSetFloat(model, NqFIBERA_Displacement, (const NqFLOATGVAL *)p3);
    } else if (event == NqCHVALGA_SelectedChannel && p3) {
        const NqCHANNELSELECTION *channel = (const NqCHANNELSELECTION *)p3;
        NqOWuSetInt(model, NqFIBERA_DisplacementClid, channel->clid);
        NqOWuSetString(model, NqFIBERA_DisplacementChannelName, channel->name ? channel->name : "");
    }
    if ((event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) && d->undo_active) {
        NqSendMsgA3(model, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        d->undo_active = 0;
    }
    return obj;
}

const TagRange watched[] = {{NqFIBERA_OrientationU, NqFIBERA_DisplacementChannelName}};

const Page page = define(CLASS_ID, NqCLID_LEVELGADGET, CLASS_NAME, NqCLID_FIBER, HELP, locale, E_COUNT, &fiber_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .converting(Converter::AFTER)
                      .realizing(Realize::SUPER)
                      .handled_by(set_displacement);

} // namespace

// Without the level gadget class there is nothing to derive from: the registration fails.
int NqRegisterFiberGadgetClass(NqAPP *app) { return page_register(page, app); }
