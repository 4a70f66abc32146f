// "FunctionIOwindow" (2118): a function of a host object to and from files.
#include "plugins/objects/movira/CHRfunctionIO.h"

#include <math.h>
#include <string.h>

#include <memory>
#include <vector>

#include "chrono/chlog.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHwindowNqD.h"

namespace chrono {
namespace funio {

// Moves a function between a model object and a file in five formats, one binary and four of text.
// The funio functions do the conversion on streams and report trouble by throwing ChException; the
// window code collects the settings, opens the file, and turns an exception into a log entry. Text
// output samples the function: Count gives the number of steps that fit the range, so 0 to 2 at
// frequency 4 has step 0.25 and 8 samples, from 0 to 1.75. Gadget changes pass through
// read_options, which stores the range that save later uses.
int Sampling::Count() const
{
    const double step = 1.0 / frequency;
    const double n = floor((xmax - xmin) / step);
    if (!(n >= 1)) throw ChException("Warning! too short range or too long sampling period: no points can be saved");
    if (n > MAX_SAMPLES)
        throw ChException("Warning! Too long range or too short sampling period: too many points should be saved");
    return (int)n;
}

namespace {

// Maps the derivation setting to the matching evaluation; a value outside 0 to 2 yields 0.0 for
// each sample instead of an error.
double value_of(ChFunction *f, double x, int derivation)
{
    switch (derivation) {
    case 0: return f->Get_y(x);
    case 1: return f->Get_y_dx(x);
    case 2: return f->Get_y_dxdx(x);
    default: return 0.0;
    }
}

// Each sample x of the range, from xmin by repeated addition of the step.
template <class F>
void each_sample(const Sampling &s, F f)
{
    // Count throws for an unusable range, so f is then not called at all. The last x lies a step
    // before xmin + n * step: three samples from 1 with step 0.5 are 1, 1.5 and 2.
    const int n = s.Count();
    const double step = 1.0 / s.frequency;
    double x = s.xmin;
    for (int k = 0; k < n; k++, x += step) f(x);
}

// Count comes before the first output, so a refused range writes no partial header. The number
// written equals the number of lines each_sample produces, as both take it from Count.
void header(ChStreamOutAscii &out, const Sampling &s)
{
    const int n = s.Count();
    out << 1.0 / s.frequency << "\t\t\t#sampling period [in seconds]\n";
    out << n << "\t\t\t#number of samples\n";
}

} // namespace

void SaveAs_ChronoBinary(ChStreamOutBinary &out, ChFunction *f)
{
    // The signature goes first because LoadAs_ChronoBinary checks it before it reads anything
    // else.
    out << SIGNATURE;
    out.AbstractWrite(f);
}

void SaveAs_MatlabXYpairs(ChStreamOutAscii &out, ChFunction *f, const Sampling &s, const std::string &variable)
{
    // Called for its exception alone: without it the opening of the matrix would be written before
    // each_sample found the range unusable.
    s.Count();
    out << variable << " = [";
    each_sample(s, [&](double x) {
        out << x << " " << value_of(f, x, s.derivation) << ";"
            << "\n";
    });
    out << "];"
        << "\n";
    out << "disp('New variable loaded: " << variable << " '); "
        << "\n";
}

void SaveAs_AsciiXYpairs(ChStreamOutAscii &out, ChFunction *f, const Sampling &s)
{
    each_sample(s, [&](double x) { out << x << "    " << value_of(f, x, s.derivation) << "\n"; });
}

void SaveAs_AsciiPeriodic(ChStreamOutAscii &out, ChFunction *f, const Sampling &s)
{
    header(out, s);
    each_sample(s, [&](double x) { out << value_of(f, x, s.derivation) << "\n"; });
}

// Writes the function and both derivatives on each line, so s.derivation plays no part here.
void SaveAs_AsciiDerivatives(ChStreamOutAscii &out, ChFunction *f, const Sampling &s)
{
    header(out, s);
    each_sample(
        s, [&](double x) { out << f->Get_y(x) << "    " << f->Get_y_dx(x) << "    " << f->Get_y_dxdx(x) << "\n"; });
}

ChFunction *LoadAs_ChronoBinary(ChStreamInBinary &in)
{
    // Starts at 0 and is read as a double, the same type and position the writer has to use for
    // SIGNATURE.
    double signature = 0;
    in >> signature;
    if (signature != SIGNATURE) throw ChException(" not a valid '.chf' format ");
    std::string name;
    in >> name;
    const ChRunTimeType *type = ChClassRegisterCommon::TypeOf(name);
    // The name comes from the file, so it is checked before an object is made: it must be
    // registered and its class must derive from ChFunction. This keeps another registered class
    // from being created and returned as a function.
    if (!type || !type->IsA(ChFunction::GetClassRTTI())) throw ChException("Stream cannot create object");
    // The name is already consumed from the stream, hence the variant that takes it as an
    // argument. The caller owns the result.
    return in.AbstractReadCreateNamed<ChFunction>(name);
}

namespace {

// A number of the text, or a ChException with `why` (the end of the text included).
template <class T>
T take(ChStreamInAscii &in, const char *why)
{
    T v{};
    try {
        in >> v;
    } catch (const ChException &) {
        // Replaces the stream's own message by one that tells which part of the file was being
        // read.
        throw ChException(why);
    }
    return v;
}

} // namespace

ChFunction_Recorder *LoadAs_AsciiXYpairs(ChStreamInAscii &in)
{
    static const char *const odd = " Not all numbers are x-y couples. Wrong file formatting?";
    // Holds the recorder until release, so an exception on the way frees it. The caller owns what
    // is returned.
    std::unique_ptr<ChFunction_Recorder> r(new ChFunction_Recorder);
    // The end of the stream is tested only before an x, so a file that ends after an x throws from
    // the second take. Reading stops without an error once MAX_PAIRS pairs are in.
    for (int i = 0; i < MAX_PAIRS && !in.End_of_stream(); i++) {
        const double x = take<double>(in, odd);
        const double y = take<double>(in, odd);
        if (!r->AddPoint(x, y, 1.0)) throw ChException(odd);
    }
    return r.release();
}

ChFunction_Recorder *LoadAs_AsciiPeriodic(ChStreamInAscii &in)
{
    static const char *const suspect = "Suspect value of period (too high or too low). Wrong ascii formatting?";
    std::unique_ptr<ChFunction_Recorder> r(new ChFunction_Recorder);
    const double period = take<double>(in, " Cannot parse period ");
    // The period must lie from 0 up to, but not including, 10000.
    if (period < 0 || period >= 10000.0) throw ChException(suspect);
    const int count = take<int>(in, " Cannot parse number of points ");
    // Checked before the loop, so an absurd count is refused before any point is read. A count of
    // 0 is accepted and gives a recorder without points.
    if (count > MAX_SAMPLES || count < 0) throw ChException(suspect);
    double x = 0;
    for (int k = 1; k <= count; k++) {
        const double y = take<double>(in, " Cannot read all points. Too short file? Wrong point number?");
        // x grows before the point is added, so the first value sits at one period and not at 0:
        // with period 0.5 and three values the points are at 0.5, 1 and 1.5.
        x += period;
        if (!r->AddPoint(x, y, 1.0)) throw ChException(" Cannot read all points. Too short file? Wrong point number?");
    }
    return r.release();
}

std::string MatlabVariable(const char *path)
{
    const std::string given = path ? path : "";
    // NqFileNameOfPath is given a writable, terminated copy. The copy has to outlive the loop
    // below, since the name returned may point into it.
    std::vector<char> copy(given.begin(), given.end());
    copy.push_back(0);
    const char *file = NqFileNameOfPath(copy.data());
    // The prefix makes the name start with a letter even when the file name starts with a digit.
    std::string name = "m_";
    // Stops at the first dot, not the last, and after 250 characters: dir/my-law.v2.m becomes
    // m_my_law. A missing file name leaves just the prefix.
    for (size_t i = 0; file && file[i] && file[i] != '.' && i < 250; i++) {
        const char c = file[i];
        const bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        name += fits ? c : '_';
    }
    return name;
}

} // namespace funio
} // namespace chrono

namespace {

using namespace chrono;

// The position of a label is the format number that save, load, options and sampled_format test,
// so a reordering here has to be carried through them.
const char *const format_labels[] = {"Chrono binary (.chf)",    "ASCII periodic Y (.txt)",
                                     "ASCII X,Y pairs  (.txt)", "Matlab X,Y pairs vector (.m)",
                                     "ASCII X, dX, ddX (.txt)", nullptr};

// Holds the gadgets and the values last read from them. frequency, format, xmin and xmax are
// refreshed by read_options, while read_transfer_settings reads its share again right before a
// transfer.
struct FunIOData {
    chwin::Common common;
    NqOBJ *packer, *frame;
    NqOBJ *xmin_g, *xmax_g, *load_g, *save_g, *file_g, *substreams_g, *format_g, *frequency_g, *period_g, *samples_g,
        *scale_g, *derive_g;
    NqINT tags[3];
    NqINT substream;
    double frequency, period;
    NqINT samples;
    double scale;
    NqINT format;
    double xmin, xmax;
    NqINT derivation;
};

NqCLASSREG reg;
chwin::Placement placement;

FunIOData *fdata(NqOBJ *obj) { return (FunIOData *)NqCL_IADDR(reg.cl, obj); }
// The function tags are given at creation.
const NqTAGNAME window_attrs[] = {
    NqField("FunctionTag", CHRFIOA_FunctionTag, NqTID_INTEGER, NqIN(FunIOData, tags[0])).hidden(),
    NqField("FunctionTag1", CHRFIOA_FunctionTag1, NqTID_INTEGER, NqIN(FunIOData, tags[1])).hidden(),
    NqField("FunctionTag2", CHRFIOA_FunctionTag2, NqTID_INTEGER, NqIN(FunIOData, tags[2])).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS window_class = {window_attrs, nullptr, "FunctionIOwindow", nullptr, nullptr, nullptr};

chwin::Common *common_of(NqOBJ *obj) { return &fdata(obj)->common; }

// Period, samples, Scale and format from the gadgets (the period shown is 1 / frequency again).
void read_options(FunIOData *d)
{
    d->frequency = chwin::FloatOf(d->frequency_g);
    d->period = 1.0 / d->frequency;
    // A frequency of 0 gives an infinite period, which is not shown; the gadget then keeps its
    // last value. A period typed by the user is likewise replaced by the one from the frequency.
    if (isfinite(d->period)) chwin::SetFloat(d->period_g, d->period);
    d->xmax = chwin::FloatOf(d->xmax_g);
    d->xmin = chwin::FloatOf(d->xmin_g);
    const double n = floor((d->xmax - d->xmin) / d->period);
    // Both bounds are tested before the cast, so a negative, oversized or NaN result becomes 0.
    // With range 0 to 2 and frequency 4 the count is 2 / 0.25 = 8.
    d->samples = n >= 0 && n <= 2e9 ? (NqINT)n : 0;
    chwin::SetFloat(d->samples_g, d->samples);
    d->scale = chwin::FloatOf(d->scale_g);
    d->format = chwin::ActiveOf(d->format_g);
}

// Formats 2 to 4: the X,Y pairs, the Matlab pairs and the derivatives.
bool sampled_format(NqINT format) { return format >= 2 && format <= 4; }

void *update(FunIOData *d, NqINT tag)
{
    // When the function itself may have changed, or tag is 0, the range is first estimated again.
    // Other tags leave the X gadgets as the user set them.
    if (tag == 0 || tag == d->tags[0] || tag == d->tags[1] || tag == d->tags[2]) {
        if (!d->common.model) return NqIntToWord(1);
        if (ChFunction *f = chwin::FunctionOf(&d->common, d->tags[0])) {
            double lo = 0, hi = 1;
            f->Extimate_x_range(lo, hi);
            chwin::SetFloat(d->xmin_g, lo);
            chwin::SetFloat(d->xmax_g, hi);
        }
    }
    // Must follow the SetFloat calls above, as it reads the X gadgets back and works out the
    // sample count from them.
    read_options(d);
    const bool on = sampled_format(d->format);
    for (NqOBJ *g : {d->derive_g, d->xmax_g, d->xmin_g, d->scale_g, d->samples_g, d->frequency_g, d->period_g})
        chwin::Disable(g, !on);
    return NqIntToWord(1);
}

void *options(FunIOData *d)
{
    read_options(d);
    const bool on = sampled_format(d->format);
    for (NqOBJ *g : {d->derive_g, d->xmax_g, d->xmin_g}) chwin::Disable(g, !on);
    // Format 4 cannot be loaded, so its button is disabled here; load tests the format again by
    // itself.
    chwin::Disable(d->load_g, d->format == 4);
    return NqIntToWord(1);
}

void log_failure(const char *what, const std::string &path, const std::string &why)
{
    GetLog() << ChLog::ChERROR << what << path << ", " << why << "\n";
}

// The path of the File gadget; a ChException when it does not fit the name buffer.
std::string path_of(FunIOData *d)
{
    // The size is tested against MAX_PATH before the path is used. The exception is caught in save
    // and load, where it becomes a log entry.
    const std::string path = chwin::FileOf(d->file_g);
    if (path.size() > funio::MAX_PATH) throw ChException("the path is longer than 249 characters");
    return path;
}

// Reads the gadgets once more just before a transfer. The X range is not among them: save uses the
// xmin and xmax that read_options stored.
void read_transfer_settings(FunIOData *d)
{
    // The gadget exists only when three function tags were given at creation.
    if (d->substreams_g) d->substream = chwin::ActiveOf(d->substreams_g);
    d->format = chwin::ActiveOf(d->format_g);
    d->frequency = chwin::FloatOf(d->frequency_g);
    d->scale = chwin::FloatOf(d->scale_g);
    d->derivation = chwin::ActiveOf(d->derive_g);
}

void *save(FunIOData *d)
{
    read_transfer_settings(d);
    // Read outside the try block as well, so that the log entry can name the path even when
    // path_of refuses it.
    std::string path = chwin::FileOf(d->file_g);
    try {
        path = path_of(d);
        ChFunction *f = chwin::FunctionOf(&d->common, d->tags[0]);
        if (!f) throw ChException(" no function to save ");
        funio::Sampling s;
        s.xmin = d->xmin, s.xmax = d->xmax, s.frequency = d->frequency, s.derivation = d->derivation;
        // The binary format stores the function object itself, so the sampling settings are not
        // used.
        if (d->format == 0) {
            ChStreamOutBinaryFile out(path.c_str());
            funio::SaveAs_ChronoBinary(out, f);
            out.Close();
        } else if (d->format >= 1 && d->format <= 4) {
            ChStreamOutAsciiFile out(path.c_str());
            out.SetNumDecimals(8);
            switch (d->format) {
            case 1: funio::SaveAs_AsciiPeriodic(out, f, s); break;
            case 2: funio::SaveAs_AsciiXYpairs(out, f, s); break;
            case 3: funio::SaveAs_MatlabXYpairs(out, f, s, funio::MatlabVariable(path.c_str())); break;
            default: funio::SaveAs_AsciiDerivatives(out, f, s); break;
            }
            // Close stands inside the try block, so a ChException it throws is logged like one
            // from writing.
            out.Close();
        }
    } catch (const ChException &e) {
        log_failure("Cannot save file ", path, e.what());
    }
    return NqIntToWord(1);
}

void *load(NqOBJ *obj, FunIOData *d)
{
    read_transfer_settings(d);
    // Refused before the path is read or a file opened; the model keeps its function.
    if (d->format == 3 || d->format == 4) {
        NqErrPos("CHRfunctionIO", __LINE__);
        Nq_Error(d->format == 3 ? "Matlab x,y import is not yet implemented, sorry"
                                : "ASCII load derivatives is not possible");
        return obj;
    }
    std::string path = chwin::FileOf(d->file_g);
    try {
        path = path_of(d);
        std::unique_ptr<ChFunction> f;
        if (d->format == 0) {
            ChStreamInBinaryFile in(path.c_str());
            // The unique_ptr takes over the loaded function at once, so it is freed whichever way
            // the block is left.
            f.reset(funio::LoadAs_ChronoBinary(in));
        } else {
            ChStreamInAsciiFile in(path.c_str());
            f.reset(d->format == 1 ? funio::LoadAs_AsciiPeriodic(in) : funio::LoadAs_AsciiXYpairs(in));
        }
        // Reached only after a complete read: a failed load throws earlier and leaves the model's
        // function as it was.
        if (d->common.model && d->tags[0]) {
            NqOBJ *model = d->common.model;
            // f still owns the function after this call and deletes it at the end of the try
            // block. The change message goes out after the attribute is set, so listeners find the
            // new value.
            NqSetAttrs(model, d->tags[0], f.get(), NqTAG_END);
            NqSendMsg(model, NqMM_CHANGED, d->tags[0], NULL, NqTAG_END);
        }
    } catch (const ChException &e) {
        log_failure("Cannot load file ", path, e.what());
    }
    return obj;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = chwin::MakeFunctionWindow(cl, obj, p1, p2, reg.app, placement, "Function import/export", tags, common_of,
                                         &window_class);
    if (!o) return nullptr;
    FunIOData *d = fdata(o);
    // From here on a failure has to delete the window, since o exists and may already have
    // gadgets.
    auto fail = [&]() -> void * {
        NqObjectDelete(o);
        return nullptr;
    };
    if (!(d->frame = chwin::Frame(o)) || !(d->packer = chwin::Packer(d->frame))) return fail();
    NqOBJ *f = d->frame, *p = d->packer;
    // Initial values are passed to chwin::Float by address; a null pointer there means no initial
    // value is given.
    const double fifty = 50.0, one = 1.0;
    if (!(d->format_g =
              chwin::Cycle(f, p, "format", format_labels, 2, "Select the format of the stream to load/save on disk")))
        return fail();
    // tags can be tested here because the creation tags were handed to MakeFunctionWindow above.
    if (d->tags[0] && d->tags[1] && d->tags[2] &&
        !(d->substreams_g =
              chwin::Cycle(f, p, "sub streams", chwin::xyz_labels, 0, "Select the chanell x,y,z to load/save")))
        return fail();
    if (!(d->derive_g = chwin::Cycle(f, p, "derivation", chwin::derive_labels, 0,
                                     "Select if you want to export the function Y, or its derivative, etc.")) ||
        !(d->frequency_g =
              chwin::Float(f, p, "frequency [Hz]", &fifty, "sampling frequency, for function<->samples conversion")) ||
        !(d->period_g =
              chwin::Float(f, p, "period", nullptr, "sampling period (=1/frequency), for curve->mocap conversion")) ||
        !(d->samples_g =
              chwin::Float(f, p, "samples", nullptr,
                           "samples needed for curve->mocap conversion, given X min/max and frequency", true)) ||
        !(d->xmax_g = chwin::Float(f, p, "X max", nullptr, "the maximum value of horizontal X axis (time)")) ||
        !(d->xmin_g = chwin::Float(f, p, "X min", nullptr, "the minimum value of horizontal X axis (time)")) ||
        !(d->scale_g = chwin::Float(f, p, "Scale", &one, "scale coordinates in input by this factor")) ||
        !(d->load_g = chwin::Button(f, p, "Load", "Click here to load function from disk")) ||
        !(d->save_g = chwin::Button(f, p, "Save", "Click here to save function on disk")) ||
        !(d->file_g = chwin::Browse(f, p, "movira/motion_laws", "Select the I/O file")))
        return fail();
    chwin::Map(d->load_g, o, CHRFIOM_LOAD);
    chwin::Map(d->save_g, o, CHRFIOM_SAVE);
    // The period gadget is mapped as well, so a period typed by hand is at once replaced by 1 /
    // frequency. The scale gadget is not mapped; its value is read when a transfer starts.
    for (NqOBJ *g : {d->frequency_g, d->period_g, d->format_g, d->xmin_g, d->xmax_g, d->derive_g})
        chwin::Map(g, o, CHRFIOM_OPTIONS);
    NqSetAttrs(o, NqWA_Gmanager, d->packer, NqTAG_END);
    chwin::Follow(o, &d->common);
    // Sent with a null p3, that is tag 0, so update also estimates the range. The gadgets must
    // exist by now, as update reads and disables several of them.
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    // Needed after the update in two cases: without a model update returns before read_options, so
    // this gives the stored settings their first values, and the state of the Load button is set
    // only here.
    options(d);
    return o;
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Creation and messages to the class end here, so fdata below is used just for a window.
    if (chwin::ClassMessage(cl, obj, method, p1, p2, p3, &reg, &placement, &window_class, create, &answer))
        return answer;
    FunIOData *d = fdata(obj);
    switch (method) {
    case NqRM_DELETE: return chwin::Delete(cl, obj, &d->common, p1, p2, p3);
    case NqRM_UPDATE: return update(d, (NqINT)NqWordToInt(p3));
    case NqRM_UNREF: return chwin::Unref(cl, obj, &d->common, p1, p2, p3);
    // Load and Save act on the release of the button alone, so one click starts one transfer.
    // Options below answers each message, which keeps the sample count in step while a value
    // changes.
    case CHRFIOM_LOAD: return NqWordToInt(p1) == NqOGM_GADGETUP ? load(obj, d) : obj;
    case CHRFIOM_SAVE: return NqWordToInt(p1) == NqOGM_GADGETUP ? save(d) : NqIntToWord(1);
    case CHRFIOM_OPTIONS: return options(d);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterFunIOClass(NqAPP *app)
{
    // Registering again is a success and does nothing; reg.cl is also what fdata relies on to find
    // the instance data.
    if (reg.cl) return 1;
    if (!chwin::HostHasClasses()) return 0;
    static const NqCLASSDEF def = {
        NqCLID_WINDOW, CHRCLID_FUNCTIONIO, dispatch, (int)sizeof(FunIOData), "FunctionIOwindow", "movira", NULL, 0,
        NULL,          "Nordquil"};
    return NqClassRegister(app, &def, &reg);
}
