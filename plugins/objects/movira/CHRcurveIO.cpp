// "CurveIOwindow" (2048): sampled curves to and from files, into host curves and motion-capture
// functions.
#include "plugins/objects/movira/CHRcurveIO.h"

#include <math.h>

#include <memory>
#include <string>

#include "chrono/chfunction.h"
#include "chrono/chlog.h"
#include "chrono/chmath.h"
#include "chrono/chmocap.h"
#include "nqobj/nqcurve.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHwindowNqD.h"

namespace {

using namespace chrono;

// The position in this list is Transfer::format: load and save test for the numbers 0 to 4, so
// reordering the labels would change which reader or writer runs. The null ends the list.
const char *const format_labels[] = {"Nurbs envelope (.chc)", "Ascii stream (.txt)",    "Elite stream (.out)",
                                     "AOA stream (.aoa)",     "Tabbed time-val (.txt)", nullptr};

// The values follow the order of the sub-stream gadget. Taking 1 from a single choice gives its
// coordinate index, so Z_ONLY (3) means index 2.
enum { XYZ = 0, X_ONLY = 1, Y_ONLY = 2, Z_ONLY = 3 };

// The file name buffer's size, the NUL included.
constexpr size_t NAME_SIZE = 256;

struct CurveIOData {
    chwin::Common common;
    NqOBJ *packer;
    NqOBJ *xmin_g, *xmax_g, *load_g, *save_g, *file_g, *substreams_g, *format_g, *hertz_g, *scale_g;
    // Borrowed pointers, set once from the creation tags. Nothing here deletes them, so they must
    // stay valid for as long as the window can load into them.
    ChFunction_Mocap *target[3];
};

NqCLASSREG reg;
chwin::Placement placement;

// The offset of the instance data comes from the registered class, so this works only once `reg`
// is filled.
CurveIOData *cdata(NqOBJ *obj) { return (CurveIOData *)NqCL_IADDR(reg.cl, obj); }
// The targets are pointers into the library, no host values: the window has no attributes.
const NqTAGNAME window_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS window_class = {window_attrs, nullptr, "CurveIOwindow", nullptr, nullptr, nullptr};

chwin::Common *common_of(NqOBJ *obj) { return &cdata(obj)->common; }

// An error report of the window, with its source position.
#define CIO_ERROR NqErrPos("CHRcurveIO", __LINE__), Nq_Error

// One target is enough to put the window in motion-capture mode. The curve and ASCII transfers
// then refuse to run, and only load_elite fills the targets.
bool has_target(const CurveIOData *d) { return d->target[0] || d->target[1] || d->target[2]; }

// What one transfer reads from the gadgets.
struct Transfer {
    std::string name;
    NqINT substream = XYZ, format = 0;
    double hertz = 50, scale = 1;
};

// The settings, or false (reported) for a name that does not fit the name buffer.
bool settings(CurveIOData *d, Transfer &t)
{
    // The gadgets are read afresh at each transfer, so no setting is carried over from an earlier
    // one.
    t.name = chwin::FileOf(d->file_g);
    t.substream = chwin::ActiveOf(d->substreams_g);
    t.hertz = chwin::FloatOf(d->hertz_g);
    t.scale = chwin::FloatOf(d->scale_g);
    t.format = chwin::ActiveOf(d->format_g);
    // A name of 255 characters passes and one of 256 is refused, because the terminator needs the
    // last place.
    if (t.name.size() < NAME_SIZE) return true;
    CIO_ERROR("The file name is longer than %d characters", (int)NAME_SIZE - 1);
    return false;
}

// The sampling frequency of the text forms: above 0 and finite, else refused (reported).
bool hertz_ok(double hertz)
{
    // NaN fails the first test and infinity the second. An infinite frequency would give a period
    // of 1 / inf = 0, and the time would never advance.
    if (hertz > 0 && isfinite(hertz)) return true;
    CIO_ERROR("The sampling frequency %g Hz cannot be used: it must be a number above 0", hertz);
    return false;
}

NqINT channels(NqOBJ *curve)
{
    NqINT n = 0;
    NqGetAttrs(curve, NqCURVA_NCurves, &n, NqTAG_END);
    return n;
}

// ---- host curve files ----

const NqINT point_tags[3] = {NqCURVA_Points, NqCURVA_Points1, NqCURVA_Points2};
// Runs parallel to point_tags: the same index k must select the count and the points of one
// sub-curve.
const NqINT count_tags[3] = {NqCURVA_PointCount0, NqCURVA_PointCount1, NqCURVA_PointCount2};

// Returns a copy, so the caller can extend the points and set them on the same curve. A missing
// array or a count of 0 gives an empty vector.
std::vector<NqVECTOR> points_of(NqOBJ *curve, int k)
{
    NqINT n = 0;
    NqVECTOR *p = nullptr;
    NqGetAttrs(curve, count_tags[k], &n, point_tags[k], &p, NqTAG_END);
    return p && n > 0 ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>();
}

// The points of `from`'s sub-curve `k` added to `into`'s sub-curve `to`.
void append(NqOBJ *into, int to, NqOBJ *from, int k)
{
    // The existing points are fetched first because the combined array is set as a whole: 10
    // points in the target and 5 in the source give one array of 15.
    std::vector<NqVECTOR> all = points_of(into, to);
    const std::vector<NqVECTOR> more = points_of(from, k);
    if (more.empty()) return;
    all.insert(all.end(), more.begin(), more.end());
    // Checked before anything is set, so a sum that is too large leaves the target curve as it
    // was.
    if (all.size() > (size_t)NqCURVE_MAXPOINTS) {
        CIO_ERROR("The curve cannot hold %d points (at most %d)", (int)all.size(), NqCURVE_MAXPOINTS);
        return;
    }
    NqSetAttrs(into, count_tags[to], NqIntToWord((NqINT)all.size()), point_tags[to], all.data(), NqTAG_END);
}

// The class id a record file starts with (-1 when it cannot be read).
NqLONG record_class(const char *name)
{
    // Uses a file object of its own, deleted before returning. load_curve opens the file again and
    // so reads the record from its start, class id included.
    NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name, NqFIA_Mode, "rb", NqTAG_END);
    if (!file) return -1;
    NqLONG clid = -1;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &clid)) clid = -1;
    NqObjectDelete(file);
    return clid;
}

void load_curve(CurveIOData *d, const Transfer &t)
{
    if (!d->common.model) return;
    if (has_target(d)) {
        CIO_ERROR("cannot yet convert a Nurbs envelope into a mocap-ChFunction");
        return;
    }
    const char *name = t.name.c_str();
    // Only a curve's record is read, into a curve made here.
    const NqLONG clid = record_class(name);
    // Copied into a string because the NqShown result is a temporary that ends with this
    // statement, while the text is needed in the later error reports.
    const std::string shown = NqShown(name).text;
    NqOBJ *file = clid == (NqLONG)NqCLID_CURVE
                      ? (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name, NqFIA_Mode, "rb", NqTAG_END)
                      : nullptr;
    if (!file) {
        // Not there, not readable, or the record of another class.
        CIO_ERROR("cannot open the curve named %s", shown.c_str());
        return;
    }
    NqINT code = 0;
    NqOBJ *loaded = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqTAG_END);
    // The loaded curve is separate from the model, so a failed read costs only this object and the
    // model keeps its points.
    if (!loaded || !NqObjectLoad(loaded, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END)) {
        if (loaded) NqObjectDelete(loaded);
        NqObjectDelete(file);
        CIO_ERROR("Cannot read the file: %s, error code: %d", shown.c_str(), (int)code);
        return;
    }
    Nq_WriteLog("lets delete the points..");
    Nq_WriteLog(" loaded curve has %d curves", (int)channels(loaded));
    NqOBJ *model = d->common.model;
    // With all streams chosen, sub-curve k goes to sub-curve k as far as both curves have one. A
    // single stream goes into the model's first sub-curve instead: Y_ONLY (2) takes loaded
    // sub-curve 1 and appends it to sub-curve 0.
    if (t.substream == XYZ) {
        for (int k = 0; k < 3; k++)
            if (k < channels(model) && k < channels(loaded)) append(model, k, loaded, k);
    } else if (t.substream - 1 < channels(loaded)) {
        append(model, 0, loaded, t.substream - 1);
    }
    // Can go now, since `append` worked on copies of its points.
    NqObjectDelete(loaded);
    NqObjectDelete(file);
}

void save_curve(CurveIOData *d, const Transfer &t)
{
    if (!d->common.model) return;
    if (has_target(d)) {
        CIO_ERROR("cannot yet convert a mocap-ChFunction into a Nurbs envelope");
        return;
    }
    const char *name = t.name.c_str();
    const std::string shown = NqShown(name).text;
    // The record is written to the name NqWriteFileName gives, and NqWriteFileEnd closes the write
    // with its success or failure. Each path after this point must therefore reach NqWriteFileEnd.
    NqWRITEFILE *out = NqWriteFileBegin(name, NqWRITE_TARGETMODE);
    if (!out) {
        CIO_ERROR("cannot create/open the curve named %s", shown.c_str());
        return;
    }
    NqOBJ *file =
        (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, NqWriteFileName(out), NqFIA_Mode, "wb", NqTAG_END);
    if (!file) {
        NqWriteFileEnd(out, FALSE);
        CIO_ERROR("cannot create/open the curve named %s", shown.c_str());
        return;
    }
    NqINT code = 0;
    const bool written = NqObjectSave(d->common.model, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END) != NULL;
    // The file object is deleted before NqWriteFileEnd, so the file is no longer held open through
    // it when the write is concluded.
    NqObjectDelete(file);
    if (!NqWriteFileEnd(out, written ? TRUE : FALSE)) CIO_ERROR("cannot create/open the curve named %s", shown.c_str());
}

// ---- ASCII samples ----

void write_component(ChStreamOutAscii &out, NqINT substream, int k, double v)
{
    // The streams count from 1 and k from 0: Y_ONLY (2) lets only k = 1 through, while XYZ lets
    // all three calls write.
    if (substream == XYZ || substream == k + 1) out << v << "\t";
}

void save_ascii(CurveIOData *d, const Transfer &t)
{
    if (!d->common.model) return;
    if (has_target(d)) {
        CIO_ERROR("cannot yet convert a mocap-ChFunction into an Ascii file");
        return;
    }
    if (!hertz_ok(t.hertz)) return;
    NqOBJ *model = d->common.model;
    // The range of the second sub-curve; of the first on a curve of one.
    const std::vector<NqVECTOR> p = points_of(model, channels(model) > 1 ? 1 : 0);
    const double step = 1.0 / t.hertz;
    // This start range is empty on purpose: with no points, maxx stays below minx, the loop counts
    // no lines and the file gets no samples.
    double minx = 0, maxx = -1;
    if (!p.empty()) minx = p.front().r, maxx = p.back().r;
    long lines = 0;
    // A counting pass made before the file is opened, so a range that is too long is refused
    // without touching the disk. From 0 to 1 at 4 Hz the step is 0.25, which gives 5 lines. The
    // limit also ends the loop if the step is too small to change x.
    for (double x = minx; x <= maxx; x += step)
        if (++lines > CHRCIO_MAXLINES) {
            CIO_ERROR("Warning! Too long range or too short sampling period: too many points should be saved");
            return;
        }
    Nq_WriteLog("Saving curve as Ascii, the curve has maxX= %g minX= %g", p.empty() ? 0.0 : maxx, minx);
    try {
        ChStreamOutAsciiFile out(t.name.c_str());
        double x = minx;
        // Repeats the additions of the counting pass from the same start, so x takes the same
        // values and the number of lines agrees with the count.
        for (long i = 0; i < lines; i++, x += step) {
            // Only the tabbed form starts a line with the time; the other text forms hold the
            // values alone.
            if (t.format == 4) out << x << "\t";
            // The message works in place: each component goes in holding x and comes back holding
            // the curve's value there.
            NqVECTOR v = {x, x, x};
            NqSendMsgA3(model, NqCURVM_TRANSFORM_V, NULL, NULL, &v);
            write_component(out, t.substream, 0, v.r);
            write_component(out, t.substream, 1, v.s);
            write_component(out, t.substream, 2, v.t);
            out << "\n";
        }
        out.Close();
    } catch (const ChException &) {
        GetLog() << ChLog::ChERROR << "Cannot create file " << t.name << "\n";
    }
}

// The samples of the file into the model curve, at 1 / Hertz, 2 / Hertz, ...
void read_samples(CurveIOData *d, const Transfer &t)
{
    NqOBJ *model = d->common.model;
    const NqINT n = channels(model);
    try {
        ChStreamInAsciiFile in(t.name.c_str());
        double time = 0;
        try {
            while (!in.End_of_stream()) {
                // Reset for each sample, so with a single stream, which fills only v[0], the other
                // two components are 0.
                double v[3] = {0, 0, 0};
                if (t.substream == XYZ)
                    in >> v[0] >> v[1] >> v[2];
                else
                    in >> v[0];
                // Advanced before the point is added, so at 50 Hz the first sample lies at 0.02 s
                // and the second at 0.04 s.
                time += 1.0 / t.hertz;
                NqVECTOR at = {time, time, time}, value = {v[0], v[1], v[2]};
                void *added = NULL;
                // A curve of three sub-curves takes the whole vector. A curve of one takes a
                // single float, the first value read, even when three were read from the file.
                if (n == 3)
                    added = NqSendMsgA3(model, NqCURVM_ADDPOINT, NqIntToWord(NqTID_VECTOR), &at, &value);
                else if (n == 1)
                    added = NqSendMsgA3(model, NqCURVM_ADDPOINT, NqIntToWord(NqTID_FLOAT), &at.r, &value.r);
                else
                    continue;
                // A refused point ends the load; the points added before it stay in the curve.
                if (!added) {
                    CIO_ERROR("The curve takes no more points: the load ended at %g s", time);
                    return;
                }
            }
        } catch (const ChException &) {
            // Reached when reading or converting a value fails after the file was opened. The
            // samples taken up to then are kept.
            GetLog() << ChLog::ChERROR << "Error opening file " << t.name << "\n";
        }
    } catch (const ChException &) {
        GetLog() << ChLog::ChERROR << "Error opening file " << t.name << "\n";
    }
}

void load_ascii(CurveIOData *d, const Transfer &t)
{
    Nq_WriteLog("Loading curve as Ascii");
    if (has_target(d)) {
        CIO_ERROR("cannot yet convert an Ascii stream into a mocap-ChFunction");
        return;
    }
    // The model is tested first, so without one the window returns quietly and reports nothing
    // about the frequency.
    if (!d->common.model || !hertz_ok(t.hertz)) return;
    read_samples(d, t);
}

// The Elite file into the targets, then into the model curve.
void load_elite(CurveIOData *d, const Transfer &t)
{
    if (has_target(d)) {
        ChMocap m;
        // Scale and format are set on the reader before Parse runs. A refused scale ends the load
        // before the file is opened.
        if (!m.Set_ioscale(t.scale)) {
            CIO_ERROR("The scale %g cannot be used: it must be a number other than 0", t.scale);
            return;
        }
        m.Set_format(ChMocap::FORMAT_ELITE);
        const int e = m.Parse(t.name.c_str());
        if (e) {
            CIO_ERROR("cannot import this Elite mocap file, error code: %d", e);
            return;
        }
        const int n = m.Get_samples();
        // A single sample makes no function over time. This leaves the whole load, so the model
        // curve is not filled either.
        if (n <= 1) return;
        // Which coordinate each target takes.
        int coordinate[3] = {0, 1, 2};
        bool filled[3] = {true, true, true};
        if (t.substream != XYZ) {
            // A single stream goes into the first target only: with Z_ONLY (3), coordinate[0]
            // becomes 2, target 0 receives p.z and the other targets keep their samples.
            coordinate[0] = t.substream - 1;
            filled[1] = filled[2] = false;
        }
        for (int k = 0; k < 3; k++) {
            ChFunction_Mocap *target = d->target[k];
            // Any of the three targets may be absent; the others are still filled.
            if (!target || !filled[k]) continue;
            ChMatrix<double> row(1, n);
            for (int i = 0; i < n; i++) {
                // The first index stays 0, so all samples come from one marker of the file and i
                // runs over its samples.
                const ChVector<double> p = m.Get_mpos(0, i);
                row(0, i) = coordinate[k] == 0 ? p.x : coordinate[k] == 1 ? p.y : p.z;
            }
            // The target's length is set to n before the row of n values is handed over, and the
            // rate comes from the file, not from the Hertz gadget.
            target->Set_samples(n);
            target->Set_samp_freq(m.Get_rate());
            target->Set_array_y(row);
        }
    }
    // The two halves are independent: with both targets and a model, the file is read a second
    // time, now as plain numbers spaced by the Hertz gadget.
    if (!d->common.model) return;
    Nq_WriteLog("Loading curve as Elite");
    if (hertz_ok(t.hertz)) read_samples(d, t);
}

void *load(NqOBJ *obj, CurveIOData *d)
{
    Transfer t;
    if (!settings(d, t)) return obj;
    switch (t.format) {
    case 0: load_curve(d, t); break;
    case 1: load_ascii(d, t); break;
    case 2: load_elite(d, t); break;
    default: break;
    }
    return obj;
}

void *save(CurveIOData *d)
{
    Nq_WriteLog("saving curve in: %s", NqShown(chwin::FileOf(d->file_g).c_str()).text);
    Transfer t;
    if (!settings(d, t)) return NqIntToWord(1);
    if (t.format == 0)
        save_curve(d, t);
    else if (t.format == 1 || t.format == 2 || t.format == 4)
        save_ascii(d, t);
    return NqIntToWord(1);
}

void *update(CurveIOData *d)
{
    // Without a model the two range gadgets keep what they last showed.
    if (!d->common.model) return NqIntToWord(1);
    NqFLOAT lo = 0, hi = 0;
    NqGetAttrs(d->common.model, NqCURVA_MaxX, &hi, NqCURVA_MinX, &lo, NqTAG_END);
    chwin::SetFloat(d->xmax_g, hi);
    chwin::SetFloat(d->xmin_g, lo);
    return NqIntToWord(1);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    placement.Next(false);
    NqTAG own[] = {{NqWGA_Left, NqIntToWord(placement.left)},
                   {NqWGA_Top, NqIntToWord(placement.top)},
                   {NqWA_Messages, NqIntToWord(NqWAMF_NEWSIZE | NqWAMF_GADGETDOWN | NqWAMF_GADGETUP |
                                               NqWAMF_CLOSEWINDOW | NqWAMF_NEWPOSITION)},
                   {NqWA_Flags, NqIntToWord(NqWASF_SIZE | NqWASF_DRAGBAR | NqWASF_DEPTH | NqWASF_CLOSE)},
                   {NqWA_SubClass, NqIntToWord(0)},
                   {NqWA_Title, (void *)"Curve I/O"},
                   {NqRA_Hook, (void *)chwin::CloseHook},
                   {NqTAG_MORE, NULL},
                   {NqTAG_END, NULL}};
    NqOBJ *o = chwin::MakeWindow(cl, obj, p1, p2, own, tags, common_of, &window_class);
    if (!o) return nullptr;
    CurveIOData *d = cdata(o);
    // Cleared before the tags are read, so a target the caller does not name stays null and
    // has_target can rely on it.
    d->target[0] = d->target[1] = d->target[2] = nullptr;
    NqTagGetS(tags, CHRCIOA_MocapX, &d->target[0], sizeof d->target[0], CHRCIOA_MocapY, &d->target[1],
              sizeof d->target[1], CHRCIOA_MocapZ, &d->target[2], sizeof d->target[2], NqTAG_END);
    // From here on the window exists, so each failure must delete it rather than just return null.
    auto fail = [&]() -> void * {
        NqObjectDelete(o);
        return nullptr;
    };
    if (!(d->packer = chwin::Packer(nullptr))) return fail();
    NqOBJ *p = d->packer;
    const double fifty = 50.0, scale = 0.001;
    // The chain stops at the first gadget that cannot be made. The window starts with format 2
    // (Elite), all streams, 50 Hz and a scale of 0.001.
    if (!(d->format_g =
              chwin::Cycle(o, p, "format", format_labels, 2, "Select the format of the stream to load/save on disk")) ||
        !(d->substreams_g =
              chwin::Cycle(o, p, "sub streams", chwin::xyz_labels, 0, "Select the chanell x,y,z to load/save")) ||
        !(d->hertz_g = chwin::Float(o, p, "Hertz", &fifty, "sampling frequency, for curve->mocap conversion")) ||
        !(d->scale_g = chwin::Float(o, p, "Scale", &scale, "scale coordinates in input by this factor")) ||
        !(d->xmax_g = chwin::Float(o, p, "X max", nullptr, "the maximum value of horizontal X axis (time)")) ||
        !(d->xmin_g = chwin::Float(o, p, "X min", nullptr, "the minimum value of horizontal X axis (time)")) ||
        !(d->load_g = chwin::Button(o, p, "Load", "Click here to load curve from disk")) ||
        !(d->save_g = chwin::Button(o, p, "Save", "Click here to save curve on disk")) ||
        !(d->file_g = chwin::Browse(o, p, nullptr, "Select the I/O file")))
        return fail();
    // The two buttons reach `dispatch` as these methods, with the gadget event in p1.
    chwin::Map(d->load_g, o, CHRCIOM_LOAD);
    chwin::Map(d->save_g, o, CHRCIOM_SAVE);
    NqSetAttrs(o, NqWA_Gmanager, d->packer, NqTAG_END);
    chwin::Follow(o, &d->common);
    // Sent last, once the gadgets exist and the window follows its model, to fill in the X range
    // for the first time.
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (chwin::ClassMessage(cl, obj, method, p1, p2, p3, &reg, &placement, &window_class, create, &answer))
        return answer;
    // Taken only after ClassMessage has had its turn: the messages it answers include creation,
    // before which there is no instance data to point to.
    CurveIOData *d = cdata(obj);
    switch (method) {
    case NqRM_DELETE: return chwin::Delete(cl, obj, &d->common, p1, p2, p3);
    case NqRM_UPDATE: return update(d);
    case NqRM_UNREF: return chwin::Unref(cl, obj, &d->common, p1, p2, p3);
    // Only the release of the button starts the transfer; its other events are answered without
    // any work, so one click loads once.
    case CHRCIOM_LOAD: return NqWordToInt(p1) == NqOGM_GADGETUP ? load(obj, d) : obj;
    case CHRCIOM_SAVE: return NqWordToInt(p1) == NqOGM_GADGETUP ? save(d) : NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterCurveIOClass(NqAPP *app)
{
    // A repeated call succeeds at once and does not register the class again.
    if (reg.cl) return 1;
    if (!chwin::HostHasClasses()) return 0;
    static const NqCLASSDEF def = {
        NqCLID_WINDOW, CHRCLID_CURVEIO, dispatch, (int)sizeof(CurveIOData), "CurveIOwindow", "movira", NULL, 0,
        NULL,          "Nordquil"};
    return NqClassRegister(app, &def, &reg);
}
