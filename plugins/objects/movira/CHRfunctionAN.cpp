// "FunctionAnalysisWindow" (2124): statistics of a host object's function over a range.
#include "plugins/objects/movira/CHRfunctionAN.h"

#include "chrono/chfunction.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHwindowNqD.h"

namespace {

using namespace chrono;

// Opens a window that works out statistics of a function held by the model object: extremes,
// means, integral, and velocity and acceleration coefficients. create builds the gadgets and maps
// them to method numbers, and dispatch routes the resulting messages. The range travels in two
// steps, from the X gadgets into xmin and xmax by read_range, and from there into compute, so
// read_range has to run between a change of the gadgets and the next computation. compute fetches
// the function from the model by tags[0] and shows its result as a message.
struct FunAnData {
    chwin::Common common;
    NqOBJ *packer, *frame;
    NqOBJ *xmin_g, *xmax_g, *substreams_g, *derive_g;
    NqOBJ *buttons[7];
    NqINT tags[3];
    double xmin, xmax;
    NqINT derivation;
};

// reg.cl is both the flag that ChrRegisterFunAnClass tests and the class adata needs to find the
// instance data, so adata works only once the class is registered.
NqCLASSREG reg;
chwin::Placement placement;

FunAnData *adata(NqOBJ *obj) { return (FunAnData *)NqCL_IADDR(reg.cl, obj); }
// The function tags are given at creation.
const NqTAGNAME window_attrs[] = {
    NqField("FunctionTag", CHRFANA_FunctionTag, NqTID_INTEGER, NqIN(FunAnData, tags[0])).hidden(),
    NqField("FunctionTag1", CHRFANA_FunctionTag1, NqTID_INTEGER, NqIN(FunAnData, tags[1])).hidden(),
    NqField("FunctionTag2", CHRFANA_FunctionTag2, NqTID_INTEGER, NqIN(FunAnData, tags[2])).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS window_class = {window_attrs, nullptr, "FunctionAnalysisWindow", nullptr, nullptr, nullptr};

chwin::Common *common_of(NqOBJ *obj) { return &adata(obj)->common; }

// Copies the range out of the gadgets, because compute takes the stored xmin and xmax. The order
// of the two is not checked: a minimum above the maximum is stored as it stands.
void *read_range(FunAnData *d)
{
    d->xmax = chwin::FloatOf(d->xmax_g);
    d->xmin = chwin::FloatOf(d->xmin_g);
    return NqIntToWord(1);
}

void *update(FunAnData *d, NqINT tag)
{
    // Tag 0 means a full refresh, as in the message create sends; a tag of the function counts the
    // same. Without a model such an update leaves the stored range alone, while a change of some
    // other tag just reads the gadgets again.
    const bool function_tag = tag == 0 || tag == d->tags[0] || tag == d->tags[1] || tag == d->tags[2];
    if (function_tag && !d->common.model) return NqIntToWord(1);
    return read_range(d);
}

// A macro, so that __LINE__ gives the line of the caller. It ends in the bare name Nq_Info, and
// the arguments written after FAN_INFO become that call's arguments; the comma makes both calls
// one statement.
#define FAN_INFO NqInfoPos("CHRfunctionAN", __LINE__), Nq_Info

// One statistic of the function (or its derivative) over the range, shown as an information.
void *compute(FunAnData *d, int method)
{
    // The function is looked up again at each click, so no pointer to it is kept between messages.
    // When there is none, the click is answered without a message.
    ChFunction *f = chwin::FunctionOf(&d->common, d->tags[0]);
    if (!f) return NqIntToWord(1);
    const double a = d->xmin, b = d->xmax;
    // The entry chosen in the derivation gadget is passed on as the order of derivative, so the
    // first entry, 0, analyses the function itself.
    const int order = chwin::ActiveOf(d->derive_g);
    switch (method) {
    case CHRFANM_MIN:
        FAN_INFO("Minimum of function in range [%g .. %g] is \n\n   min= %g \n", a, b,
                 f->Compute_min(a, b, CHRFAN_STEPS, order));
        break;
    case CHRFANM_MAX:
        FAN_INFO("Maximum of function in range [%g .. %g] is \n\n   max= %g \n", a, b,
                 f->Compute_max(a, b, CHRFAN_STEPS, order));
        break;
    case CHRFANM_MEAN:
        FAN_INFO("Mean value of function in range [%g .. %g] is \n\n   mean= %g \n", a, b,
                 f->Compute_mean(a, b, CHRFAN_STEPS, order));
        break;
    case CHRFANM_SQRMEAN:
        FAN_INFO("Square mean value of function in range [%g .. %g] is \n\n   sqrmean= %g \n", a, b,
                 f->Compute_sqrmean(a, b, CHRFAN_STEPS, order));
        break;
    case CHRFANM_INTEGRAL:
        FAN_INFO("Integral (curve area) of function in range [%g .. %g] is \n\n   int= %g \n", a, b,
                 f->Compute_int(a, b, CHRFAN_STEPS, order));
        break;
    // The derivative order is fixed at 1 here, whatever the derivation gadget says. The extremes
    // are multiplied by the length of the range: with a range of 0 to 2 and a largest slope of 3,
    // Cv+ is 3 * 2 = 6.
    case CHRFANM_CV:
        FAN_INFO("Velocity coefficients for motion in range [%g .. %g] are \n\n  Cv+ = %g \n Cv- = %g \n", a, b,
                 f->Compute_max(a, b, CHRFAN_STEPS, 1) * (b - a), f->Compute_min(a, b, CHRFAN_STEPS, 1) * (b - a));
        break;
    // CHRFANM_CA arrives here, since dispatch passes on no other method without a case above. The
    // order is fixed at 2 and the length is squared: a largest second derivative of 3 over 0 to 2
    // gives 3 * 2 * 2 = 12.
    default:
        FAN_INFO("Acceleration coefficients for motion in range [%g .. %g] are \n\n  Ca+ = %g \n Ca- = %g \n", a, b,
                 f->Compute_max(a, b, CHRFAN_STEPS, 2) * (b - a) * (b - a),
                 f->Compute_min(a, b, CHRFAN_STEPS, 2) * (b - a) * (b - a));
        break;
    }
    return NqIntToWord(1);
}

struct ButtonRow {
    const char *text, *tip;
    int method;
};

// Row i describes buttons[i]. A new button needs a row here, a larger count in this table, in
// FunAnData and in the loop of create, and its method in both dispatch and compute.
const ButtonRow button_rows[7] = {
    {"Minimum", "Click to compute minimum of function in range", CHRFANM_MIN},
    {"Maximum", "Click to compute maximum of function in range", CHRFANM_MAX},
    {"Mean value", "Click to compute mean value of function in range", CHRFANM_MEAN},
    {"Square mean value", "Click to compute square mean value of function in range", CHRFANM_SQRMEAN},
    {"Integral", "Click to compute integral of function in range", CHRFANM_INTEGRAL},
    {"Cv coefficients", "Click to compute the Cv coeff. for a motion ramp, Cv=(max.vel.)/(ramp duration)", CHRFANM_CV},
    {"Ca coefficients", "Click to compute the Ca coeff. for a motion ramp, Ca=(max.accel.)/(ramp duration)^2",
     CHRFANM_CA},
};

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = chwin::MakeFunctionWindow(cl, obj, p1, p2, reg.app, placement, "Function analysis", tags, common_of,
                                         &window_class);
    if (!o) return nullptr;
    FunAnData *d = adata(o);
    // Deleting the window is the one way out after a failure, as o already exists and may have
    // some of its gadgets.
    auto fail = [&]() -> void * {
        NqObjectDelete(o);
        return nullptr;
    };
    if (!(d->frame = chwin::Frame(o)) || !(d->packer = chwin::Packer(d->frame))) return fail();
    NqOBJ *f = d->frame, *p = d->packer;
    // The channel choice is made only when three function tags were given at creation; otherwise
    // substreams_g is left unset.
    if (d->tags[0] && d->tags[1] && d->tags[2] &&
        !(d->substreams_g =
              chwin::Cycle(f, p, "sub streams", chwin::xyz_labels, 0, "Select the chanell x,y,z to load/save")))
        return fail();
    if (!(d->derive_g = chwin::Cycle(f, p, "derivation", chwin::derive_labels, 0,
                                     "Select if you want to analyze the function Y, or its derivative, etc.")) ||
        !(d->xmax_g = chwin::Float(f, p, "X max", nullptr, "the maximum value of horizontal X axis (time)")) ||
        !(d->xmin_g = chwin::Float(f, p, "X min", nullptr, "the minimum value of horizontal X axis (time)")))
        return fail();
    for (int i = 0; i < 7; i++) {
        if (!(d->buttons[i] = chwin::Button(f, p, button_rows[i].text, button_rows[i].tip))) return fail();
        chwin::Map(d->buttons[i], o, button_rows[i].method);
    }
    chwin::Map(d->xmax_g, o, CHRFANM_RANGE);
    chwin::Map(d->xmin_g, o, CHRFANM_RANGE);
    NqSetAttrs(o, NqWA_Gmanager, d->packer, NqTAG_END);
    // The gadgets exist by now, which matters because the update message can lead to read_range,
    // and that reads both X gadgets.
    chwin::Follow(o, &d->common);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    if (ChFunction *fn = chwin::FunctionOf(&d->common, d->tags[0])) {
        // These bounds stand if Extimate_x_range leaves its arguments untouched.
        double lo = 0, hi = 1;
        fn->Extimate_x_range(lo, hi);
        chwin::SetFloat(d->xmin_g, lo);
        chwin::SetFloat(d->xmax_g, hi);
    }
    // Brings xmin and xmax in line with what the gadgets now show. It is also needed without a
    // model, when the update above returned before reading them.
    read_range(d);
    return o;
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Messages to the class and creation are answered here, before adata is used, since obj need
    // not be a window with instance data until then.
    if (chwin::ClassMessage(cl, obj, method, p1, p2, p3, &reg, &placement, &window_class, create, &answer))
        return answer;
    FunAnData *d = adata(obj);
    switch (method) {
    case NqRM_DELETE: return chwin::Delete(cl, obj, &d->common, p1, p2, p3);
    case NqRM_UPDATE: return update(d, (NqINT)NqWordToInt(p3));
    case NqRM_UNREF: return chwin::Unref(cl, obj, &d->common, p1, p2, p3);
    case CHRFANM_RANGE: return read_range(d);
    case CHRFANM_MEAN:
    case CHRFANM_SQRMEAN:
    case CHRFANM_MAX:
    case CHRFANM_MIN:
    case CHRFANM_INTEGRAL:
    case CHRFANM_CV:
    // p1 carries the gadget's message, and just the release of the button computes. Other phases
    // of the same click are answered with 1, so one click gives one result.
    case CHRFANM_CA: return NqWordToInt(p1) == NqOGM_GADGETUP ? compute(d, method) : NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterFunAnClass(NqAPP *app)
{
    // A repeated call succeeds without registering twice. The next test refuses registration when
    // the host lacks the classes the window builds on.
    if (reg.cl) return 1;
    if (!chwin::HostHasClasses()) return 0;
    static const NqCLASSDEF def = {NqCLID_WINDOW,
                                   CHRCLID_FUNCTIONAN,
                                   dispatch,
                                   (int)sizeof(FunAnData),
                                   "FunctionAnalysisWindow",
                                   "movira",
                                   NULL,
                                   0,
                                   NULL,
                                   "Nordquil"};
    return NqClassRegister(app, &def, &reg);
}
