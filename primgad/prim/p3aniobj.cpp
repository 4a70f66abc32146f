// The animated-object gadget "p3aniobj": the timing of the selected animated objects.
#include "primgad/p3aniobj.h"

#include "nqgad/nqcurvegad.h"
#include "nqobj/nqaniobj.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmodel.h"
#include "p3util.h"
#include "primgad/p3page.h"
#include "primgad/p3level.h"
#include "primgad/p3morph.h"

namespace {

// Builds the timing page for the selected animated objects: begin, end, frequency, phase, weight,
// two check boxes and a control curve. One constant Page ties the texts, the frame, the field
// table and the hooks together, and registration hands it to the page code. Most fields need only
// their table row; the curve has hooks of its own. On refresh the curve gadget receives the
// selected object's curve as its model, so edits go straight into that curve and the change hook
// only has to announce them through Data::model.
enum Entry {
    E_TIMEBEGIN,
    E_TIMEBEGINTIP,
    E_TIMEEND,
    E_TIMEENDTIP,
    E_TIMEFREQUENCY,
    E_TIMEFREQUENCYTIP,
    E_TIMEPHASE,
    E_TIMEPHASETIP,
    E_TIMING,
    E_BEGIN,
    E_END,
    E_FREQUENCY,
    E_PHASE,
    E_WEIGHT,
    E_PERIODIC,
    E_PERIODICTIP,
    E_ENABLECURVE,
    E_ENABLECURVETIP,
    ENTRIES
};

// Rows are matched to Entry by position alone, so a new text needs its enumerator and its row at
// the same place. A forgotten row still compiles: the later texts shift up and the last entry
// stays zeroed.
NqLOCALE locale[ENTRIES] = {
    {(char *)"TimeBegin", (char *)"Start", 0},
    {(char *)"TimeBeginTip", (char *)"Defines when the object starts to act", 0},
    {(char *)"TimeEnd", (char *)"End", 0},
    {(char *)"TimeEndTip", (char *)"Defines when the object stops", 0},
    {(char *)"TimeFrequency", (char *)"Frequency", 0},
    {(char *)"TimeFrequencyTip", (char *)"Defines speed of object", 0},
    {(char *)"TimePhase", (char *)"Frequency", 0},
    {(char *)"TimePhaseTip", (char *)"Defines time difference", 0},
    {(char *)"Timing", (char *)"Timing", 0},
    {(char *)"Begin", (char *)"Begin", 0},
    {(char *)"End", (char *)"End", 0},
    {(char *)"Frequency", (char *)"Frequency", 0},
    {(char *)"Phase", (char *)"Phase", 0},
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"Periodic", (char *)"Periodic", 0},
    {(char *)"PeriodicTip", (char *)"Periodic time evaluation, for creating motion cycles", 0},
    {(char *)"EnableCurve", (char *)"Enable Curve", 0},
    {(char *)"EnableCurveTip", (char *)"Enable control curve", 0},
};

NqCLASSREG aniobj_reg;

using namespace p3page;

enum { TIMING }; // the frame every field sits in

// The rows below name PAGE as their box; this wrapper passes TIMING, the index of the only entry
// in boxes, in its place. Check boxes pass 0 instead of the default FILLX, and the curve also asks
// to expand.
constexpr Field in_timing(Field f, NqINT flags = FILLX) { return in_box(f, TIMING, true, flags); }

constexpr Box boxes[] = {
    late(Box{true, NqPAOF_VERTICAL, E_TIMING, PAGE, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, 0, false, false})};

// Position of the curve's row in fields: five number rows (0 to 4), two check boxes (5 and 6),
// then the curve. Nothing checks this at compile time, so a row added before the curve must raise
// it, or curve_of returns another widget.
enum { F_CURVE = 7 };

// Creation and packing order.
constexpr Field fields[] = {
    in_timing(time_field(E_BEGIN, WINDOW, PAGE, FILLX, NqAOA_TimeBeginAbsolute, NqANIOBJGM_AOTIMEBEGIN)),
    in_timing(time_field(E_END, WINDOW, PAGE, FILLX, NqAOA_TimeEndAbsolute, NqANIOBJGM_AOTIMEEND)),
    in_timing(float_field(E_FREQUENCY, WINDOW, PAGE, FILLX, NqUNIU_ABSOLUTE, NqAOA_Frequency, NqANIOBJGM_AOFREQUENCY)),
    in_timing(float_field(E_PHASE, WINDOW, PAGE, FILLX, NqUNIU_ABSOLUTE, NqAOA_Phase, NqANIOBJGM_AOPHASE)),
    in_timing(float_field(E_WEIGHT, WINDOW, PAGE, FILLX, NqUNIU_ABSOLUTE, NqAOA_Weight, NqANIOBJGM_AOWEIGHT)),
    in_timing(with_tip(check_field(E_PERIODIC, WINDOW, PAGE, NqAOA_Periodic, NqANIOBJGM_AOPERIODIC), E_PERIODICTIP), 0),
    in_timing(
        written_on_scroll(with_tip(
            check_field(E_ENABLECURVE, WINDOW, PAGE, NqAOA_EnableCurve, NqANIOBJGM_SETENABLECURVE), E_ENABLECURVETIP)),
        0),
    // Edits the selected object's curve in place (the refresh hands it over).
    in_timing(shown_by_hook(routed(curve_field(WINDOW, PAGE, 0, NqAOA_TimeCurve, NqANIOBJGM_SETCURVE), Route::HANDLER)),
              NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY),
};

constexpr NqINT watched[] = {
    NqAOA_TimeBegin, NqAOA_TimeEnd, NqAOA_TimeBeginAbsolute, NqAOA_TimeEndAbsolute, NqAOA_Frequency,
    NqAOA_Phase,     NqAOA_Weight,  NqAOA_Periodic,          NqAOA_EnableCurve,     NqTTM_SETTIMELINE};

NqOBJ *curve_of(Data *d) { return d->widgets[F_CURVE]; }

// A curve gadget made in a window already on screen is put on screen too.
bool realize_curve(const Page &, NqOBJ *, Data *d)
{
    // Stays 0 when the page has no window yet, and then no realize message is sent.
    NqINT realized = 0;
    if (d->window) NqGetAttrs(d->window, NqWGA_Realized, &realized, NqTAG_END);
    if (realized && curve_of(d)) NqSendMsgA3(curve_of(d), NqWGM_REALIZE, NULL, NULL, NULL);
    return true;
}

// The curve gadget edits the curve of a single selected object, and is disabled unless that
// object uses its curve; with none or several selected it edits nothing.
void refresh_curve(const Page &, Data *d, NqOBJ *list)
{
    NqOBJ *curve = curve_of(d);
    if (!curve) return;
    NqLIST *selected = nullptr;
    NqGetAttrs(list, NqSLIA_List, &selected, NqTAG_END);
    int count = 0;
    NqOBJ *shown = nullptr;
    NqINT enabled = 0;
    // The list ends in a tail node whose next is null, so testing n->next stops before that node
    // is read as a selection entry; an empty list gives no pass.
    for (NqNODE *n = selected ? selected->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        NqOBJ *c = nullptr;
        NqINT e = 0;
        NqGetAttrs(o, NqAOA_TimeCurve, &c, NqAOA_EnableCurve, &e, NqTAG_END);
        // Only the first object's curve and flag are kept, but counting goes on so that a larger
        // selection can be told apart.
        if (count++ == 0) {
            shown = c;
            enabled = e;
        }
    }
    if (count != 1) shown = nullptr;
    // A null model makes the gadget let go of the former object's curve. With one object whose
    // curve is switched off, the curve is still shown but disabled; with two objects, shown is
    // null, so the gadget is disabled even if the first one's flag is 1.
    NqSetAttrs(curve, NqWGA_Model, shown, NqGA_Disabled, NqIntToWord(!shown || !enabled), NqTAG_END);
}

// The curve was edited in place: a change while the user holds the curve (event 0) or the end of
// an edit (the release the curve gadget reports) tells the layer's dependents.
void *curve_changed(const Page &, NqCLASS *, NqOBJ *, Data *d, const Field &, void *p1, void *)
{
    NqINT event = NqWordToInt(p1);
    if ((event == NqVALGAD_DRAG || event == NqOGM_GADGETUP) && d->model) {
        // The tag carries no value: it names the attribute that changed, since the curve object
        // itself already holds the edit.
        NqTAG changed[] = {{NqAOA_TimeCurve, nullptr}, {NqTAG_END, nullptr}};
        NqSendMsgA3(d->model, NqMM_CHANGED, NULL, NULL, changed);
    }
    return NqIntToWord(1);
}

const Page page = define(NqCLID_ANIMOBJECTGADGET, NqCLID_LEVELGADGET, "p3aniobj", NqCLID_ANIOBJ,
                         "models/AnimationObject", locale, ENTRIES, &aniobj_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .converting(Converter::AFTER)
                      .realizing(Realize::FRAMES)
                      .laid_out_by(realize_curve)
                      .refreshing_first(refresh_curve)
                      .handled_by(curve_changed)
                      .registering_super(NqRegisterLevelGadgetClass);

} // namespace

int NqRegisterAnimObjectGadgetClass(NqAPP *app)
{
    // A class already registered counts as success, so repeated calls do not register the page
    // again.
    if (aniobj_reg.cl) return 1;
    return page_register(page, app);
}
