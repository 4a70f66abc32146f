// The time-blur renderer (1568, "nqtblur"): a post-processor that blurs one channel of the post
// image over the neighbouring frames of an image sequence, read from the frame files through
// the host's image loader and the output settings class of each file's data type.
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqcode/nqprogress.h"
#include "nqdtype/nqdtanim.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqimgrgba.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "nqraytr/nqpostproc.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/postproc/timeblur/nqtblur.h"

namespace {

// Holds the class registration: NqRegisterTimeBlurRenderClass fills it and takes a set cl as
// already registered, text() looks up localised strings through it, and NqRCM_FREECLASS releases
// it.
NqCLASSREG render_reg;
NqAPP *render_app = nullptr;

// These values index render_texts, so both lists must keep the same order.
enum { kTextBlur, kTextTooLarge, kTextFileNotFound };
NqLOCALE render_texts[] = {
    {(char *)"TimeBlur", (char *)"Time Blur", 0},
    {(char *)"TimeBlurTooLarge", (char *)"Too large blur, max 100 frames allowed", 0},
    {(char *)"FileNotFound", (char *)"Cannot open file %s", 0},
};

const char *text(int n)
{
    // A missing or empty localised string falls back to the built-in English one, so callers get a
    // usable text for each enum value.
    const char *t = NqClassRegText(&render_reg, n);
    return t && *t ? t : render_texts[n].value;
}

// A localised text with its one "%s" replaced by `name` (the text is never a format).
void report(int n, const char *name = nullptr)
{
    std::string message = text(n);
    const size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, name ? name : "");
    NqErrPos(__FILE__, __LINE__);
    Nq_Error("%s", message.c_str());
}

// process() points canceled here when no indicator was set, so the row loop can dereference the
// pointer without testing it.
int never_canceled = 0;

// Instance data of one renderer. gw2 and geomw are derived by recompute() and have no attribute of
// their own; raysample arrives with the NqFRBOM_CHANNELLINK message and is only borrowed here.
struct RenderData {
    int *canceled;
    NqINT before;
    NqINT after;
    NqINT index;
    char *filename;
    char *destination;
    char *channel;
    char *triggerchannel;
    char *normalchannel;
    char *distancechannel;
    NqFLOAT gweight;
    NqFLOAT gw2;
    NqINT geomw;
    const char *needschannels[2];
    NqOBJ *raysample;
};

RenderData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<RenderData *>(NqCL_IADDR(cl, obj)); }

// Null and empty names both count as not set.
bool named(const char *s) { return s && *s; }

// ---- attributes ----

int needs_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Only the destination is listed, because the other channel names refer to channels of the
    // frame files, not of the post image. The list lives in the instance data, so the returned
    // pointer stays valid as long as the object does.
    RenderData *d = Data(cl, obj);
    d->needschannels[0] = d->destination;
    d->needschannels[1] = nullptr;
    *(const char ***)v = d->destination ? d->needschannels : nullptr;
    return 1;
}

// The trigger level is taken and has no effect; GET leaves it to the superclass.
int ignored_get(NqCLASS *, NqOBJ *, void *) { return 0; }
int ignored_set(NqCLASS *, NqOBJ *, void *) { return 1; }

// Derives the geometry settings. Weighting by geometry needs a weight above 0.0001 and both the
// normal and the distance channel; with either name missing it stays off. With a gweight of 0.5,
// gw2 is 5, so a neighbour drops out once its distance differs by about a fifth of the current
// one.
void recompute(RenderData *d)
{
    d->gw2 = 10 * d->gweight;
    d->geomw = d->gweight > 0.0001 && named(d->normalchannel) && named(d->distancechannel);
}

// Change hook named in render_class. Code that writes gweight or a channel name straight into the
// data bypasses it and leaves gw2 and geomw stale.
void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int) { recompute(Data(cl, obj)); }

const NqTAGNAME render_attrs[] = {
    NqField("Before", NqTBLURA_Before, NqTID_INTEGER, NqIN(RenderData, before)),
    NqField("After", NqTBLURA_After, NqTID_INTEGER, NqIN(RenderData, after)),
    NqField("Index", NqTBLURA_Index, NqTID_INTEGER, NqIN(RenderData, index)),
    NqField("FileName", NqTBLURA_FileName, NqTID_STRING, NqIN(RenderData, filename)).subtyped(NqTNS_FILENAME),
    NqField("Destination", NqTBLURA_Destination, NqTID_STRING, NqIN(RenderData, destination)),
    NqField("Channel", NqTBLURA_Channel, NqTID_STRING, NqIN(RenderData, channel)),
    NqField("TriggerChannel", NqTBLURA_TriggerChannel, NqTID_STRING, NqIN(RenderData, triggerchannel)),
    NqAccess("TriggerLevel", NqTBLURA_TriggerLevel, NqTID_FLOAT, ignored_get, ignored_set).hidden(),
    NqField("GWeight", NqTBLURA_GWeight, NqTID_FLOAT, NqIN(RenderData, gweight)),
    NqField("NormalChannel", NqTBLURA_NormalChannel, NqTID_STRING, NqIN(RenderData, normalchannel)),
    NqField("DistanceChannel", NqTBLURA_DistanceChannel, NqTID_STRING, NqIN(RenderData, distancechannel)),
    NqField("CancelIndicator", NqFRLOA_CancelIndicator, NqTID_LIST, NqIN(RenderData, canceled)).hidden(),
    NqAccess("NeedsChannels", NqPOSTPRA_NeedsChannels, NqTID_LIST, needs_get, nullptr).hidden(),
    // A worker of one render: its settings are no change anyone follows.
    NqTableEnd().quiet(),
};
// The values are positional and must follow the field order of RenderData. By default one frame on
// each side is blurred without geometry weighting, and process() does nothing until a destination
// and a channel are named.
const RenderData render_defaults = {nullptr, 1,       1,   0,   nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, 0.0, 0.0, 0,       {},      nullptr};
const NqATTRCLASS render_class = {render_attrs, &render_defaults, "TimeBlur", nullptr, changed, nullptr};

// ---- the frame files' names ----

// "%%" and at most one "%d" / "%i" with flags and a width.
bool safe_format(const char *f)
{
    // The format comes from an attribute and goes to snprintf with a single int, so anything that
    // would read another argument or another type must be refused. "img%04d.tif" passes; "%s",
    // "%ld", "%.3d", "%*d" and "%d_%d" do not.
    if (!f) return false;
    int conversions = 0;
    for (const char *p = f; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && strchr("-+ #0", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        // A lone "%" at the end of the text also fails here, which keeps the loop from stepping
        // past the terminator.
        if (*p != 'd' && *p != 'i') return false;
        ++conversions;
    }
    // Zero conversions are accepted: each frame then gets the same name, which suits a single
    // animation file whose frames are chosen by number in open_frame().
    return conversions <= 1;
}

// The name of frame i, or false when the format is refused or the name does not fit.
bool frame_name(const char *format, int i, char (&name)[256])
{
    if (!safe_format(format)) return false;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    const int n = snprintf(name, sizeof name, format, i);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    // snprintf returns the length the full name would need, so a result of 256 or more means it
    // was cut off. "%300d" is refused this way rather than opening a file under a truncated name.
    return n >= 0 && n < (int)sizeof name;
}

// ---- frames ----

struct Frame {
    NqOBJ *output = nullptr;   // the output settings object that selects the channels
    NqOBJ *datatype = nullptr; // the data type that delivers the rows
};

NqINT int_of(NqOBJ *o, NqINT tag, NqINT fallback = 0)
{
    // Preset with the fallback, which remains the answer if the object does not write the
    // attribute.
    NqINT v = fallback;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// Opens frame i; a null output when the frame is missing.
Frame open_frame(RenderData *d, int i, const char *name)
{
    Frame f;
    int error = 0;
    NqOBJ *dt = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, name, NqILA_Mode, NqIntToWord(0),
                                        NqRA_Error, &error, NqTAG_END);
    if (!dt) return f;
    // The class of the object the loader returned, not the loader's own class, decides which
    // output settings class fits.
    const NqCLID clid = ((NqOBJECT *)dt)->nqclass->object.clid;
    if (NqObjectIsOfKind(dt, NqCLID_DTANIM)) {
        // An animation is begun only for the current frame; neighbours just set their frame
        // number. A number at or past TotalFrames counts as a missing frame, so a 20-frame
        // animation ends at frame 19.
        bool ok = i != d->index || NqSendMsgA3(dt, NqDTANIMM_BEGINANIMATION, nullptr, nullptr, nullptr);
        ok = ok && i < int_of(dt, NqDTANIMA_TotalFrames);
        if (ok) NqSetAttrs(dt, NqDTANIMA_CurrentFrame, NqIntToWord(i), NqTAG_END);
        if (!ok) {
            NqObjectDelete(dt);
            return f;
        }
    }
    const NqCLID settings = (NqCLID)NqWordToInt(
        NqSendClassMsgA3(NqCLID_OUTPUT, NqOUTPCM_FINDSETTINGCLASS, nullptr, nullptr, NqIntToWord(clid)));
    NqOBJ *out = settings ? (NqOBJ *)NqObjectCreate(settings, NqOUTPA_OutputObject, dt, NqTAG_END) : nullptr;
    if (!out) {
        NqObjectDelete(dt);
        return f;
    }
    // The bindings are made before NqOUTPM_BEGIN, and both messages receive the same raysample
    // object.
    NqSendMsgA3(out, NqOUTPM_MAKEDEFAULTBINDINGS, nullptr, nullptr, d->raysample);
    if (!NqSendMsgA3(out, NqOUTPM_BEGIN, nullptr, nullptr, d->raysample)) {
        NqObjectDelete(out); // it owns the data type
        return f;
    }
    f.output = out;
    return f;
}

// ---- the pass ----

struct Pass {
    RenderData *d;
    std::vector<Frame> frames;
    NqOBJ *progress = nullptr;
    bool progress_begun = false;
    ~Pass()
    {
        for (Frame &f : frames)
            if (f.output) NqObjectDelete(f.output);
        // END is sent only if BEGIN was, which keeps the indicator's calls paired when a pass
        // stops before reaching it.
        if (progress_begun) NqSendMsgA3(progress, NqPROGREM_END, nullptr, nullptr, nullptr);
    }
};

// The selection is state of the output object and decides what read_row() delivers from the data
// type behind it. Select again before reading whenever another channel was read from the same
// frame.
bool select(const Frame &f, const char *channel)
{
    return NqSendMsgA3(f.output, NqOUTPM_SELECTCHANNELBYNAME, nullptr, nullptr, (void *)channel) != nullptr;
}

bool read_row(const Frame &f, int y, int count, double *row)
{
    return NqSendMsgA3(f.datatype, NqDTYPEM_GETROWFLOAT, NqIntToWord(y), NqIntToWord(count), row) != nullptr;
}

// The geometric weight of a neighbour; false when it has none.
bool geometric_weight(const RenderData *d, const double *nc, const double *nk, double dc, double dk, double *w)
{
    const NqVECTOR a = {nc[0], nc[1], nc[2]}, b = {nk[0], nk[1], nk[2]};
    // Normals that agree give 1, and the weight falls as they diverge. With gweight 0.5 and a
    // product of 0.6 it is 1 - 0.4 * 0.5 = 0.8. The negated test also rejects NaN.
    const double weight = 1 - (1 - PMul(&a, &b)) * d->gweight;
    if (!(weight > 0)) return false;
    // The distance difference is taken relative to the current pixel's distance, with a small term
    // against division by zero. For gw2 5, dc 10 and dk 10.4 dd is about 0.2, so a weight of 0.8
    // ends as 0.64.
    const double dd = fabs(dc - dk) * d->gw2 / (dc + 1e-6);
    if (!(dd < 1)) return false;
    *w = (1 - dd) * weight;
    return true;
}

// Runs one blur: opens the current frame and its neighbours, puts them in frame order, then reads
// them strip by strip and writes blended rows into the destination channel of the port's image.
// Returns null on failure or cancel and a non-null value otherwise; rows written before a stop
// stay in the image.
void *process(RenderData *d, NqOBJ *obj, NqOBJ *port, NqTAG *tags)
{
    if (!d->canceled) d->canceled = &never_canceled;
    if (!named(d->destination) || !named(d->channel)) return nullptr;
    NqOBJ *target = nullptr;
    if (port) NqGetAttrs(port, NqDRAWPA_Image, &target, NqTAG_END);
    if (!target) return nullptr;
    const int W = int_of(target, NqDTYPEA_Width), H = int_of(target, NqDTYPEA_Height);
    if (W < 1 || H < 1) return nullptr;

    // Computed in 64 bits so that large settings cannot overflow. The range is cut off at frame 0:
    // index 2 with 5 before and 1 after gives frames 0 to 3, a count of 4.
    const long long first = std::max<long long>((long long)d->index - d->before, 0);
    const long long last = (long long)d->index + d->after;
    const long long count = last - first + 1;
    const int M = std::max(d->before, d->after);
    // A negative before or after can leave an empty range, which counts as success with the image
    // untouched.
    if (count < 1) return obj;
    if (count > NqTBLUR_MAXBLURSIZE) {
        report(kTextTooLarge);
        return nullptr;
    }

    Pass pass;
    pass.d = d;
    char name[256];
    if (!frame_name(d->filename, d->index, name)) {
        report(kTextFileNotFound, d->filename ? d->filename : "");
        return nullptr;
    }
    // The current frame must open, otherwise the pass fails with a message. A neighbour that
    // cannot be opened merely shortens the run.
    Frame current = open_frame(d, d->index, name);
    if (!current.output) {
        report(kTextFileNotFound, name);
        return nullptr;
    }
    std::vector<Frame> below, above;
    try {
        // Room for the whole range is reserved up front, so storing a neighbour just opened cannot
        // throw and lose it.
        pass.frames.reserve((size_t)count);
        below.reserve((size_t)count);
        above.reserve((size_t)count);
        pass.frames.push_back(current);
        NqGetAttrs(current.output, NqOUTPA_OutputObject, &current.datatype, NqTAG_END);
        pass.frames.back().datatype = current.datatype;
        if (!current.datatype) return nullptr;
        const int CW = int_of(current.datatype, NqDTYPEA_Width), CH = int_of(current.datatype, NqDTYPEA_Height);
        // A neighbour of another size than the current frame ends the run: its rows would not fit.
        auto neighbour = [&](int i, std::vector<Frame> &into) {
            if (!frame_name(d->filename, i, name)) return false;
            Frame f = open_frame(d, i, name);
            if (!f.output) return false;
            NqGetAttrs(f.output, NqOUTPA_OutputObject, &f.datatype, NqTAG_END);
            const bool fits =
                f.datatype && int_of(f.datatype, NqDTYPEA_Width) == CW && int_of(f.datatype, NqDTYPEA_Height) == CH;
            if (!fits) {
                NqObjectDelete(f.output);
                return false;
            }
            into.push_back(f);
            return true;
        };
        // Stopping at the first gap keeps the run contiguous, so a difference of list positions is
        // also a difference in frames. With index 10 and frame 8 missing, only 9 is taken from
        // below, even if 7 exists.
        for (long long i = (long long)d->index - 1; i >= first; --i)
            if (!neighbour((int)i, below)) break;
        for (long long i = (long long)d->index + 1; i <= last; ++i)
            if (!neighbour((int)i, above)) break;
        // The run in frame order: the frames below (read downwards), the current one, those above.
        std::vector<Frame> run(below.rbegin(), below.rend());
        below.clear();
        run.push_back(pass.frames[0]);
        // Position of the current frame in the run: two frames found below give c = 2. The loops
        // below measure a neighbour's distance as the difference from c.
        const int c = (int)run.size() - 1;
        run.insert(run.end(), above.begin(), above.end());
        // Both lists are emptied because pass.frames takes over the frames; the bad_alloc handler
        // would otherwise delete them a second time.
        above.clear();
        pass.frames = run;
        const int n = (int)pass.frames.size();

        if (NqTAG *t = NqTagFind(NqPOSTPRA_ProgressIndicator, tags)) pass.progress = (NqOBJ *)t->value;
        if (pass.progress) {
            NqSendMsgA3(pass.progress, NqPROGREM_BEGIN, nullptr, nullptr, NqIntToWord(H));
            pass.progress_begun = true;
            NqSetAttrs(pass.progress, NqPROGREA_InfoString, text(kTextBlur), NqTAG_END);
        }

        // Rows of W pixels are blended; a frame narrower or lower than the post image leaves the
        // rest of the image as it is.
        const int RW = std::max(W, CW);
        const int BW = std::min(W, CW), BH = std::min(H, CH);
        const size_t plane = (size_t)NqTBLUR_BUFFER_H * RW;
        const bool ranged = named(d->triggerchannel);
        const bool geomw = d->geomw != 0;
        // The channels are checked on the current frame before the large buffers are allocated and
        // before a row of the image is changed.
        if (ranged && !select(pass.frames[c], d->triggerchannel))
            NqFAIL(nullptr, "The frames have no channel '%s'", d->triggerchannel);
        if (!NqSendMsgA3(target, NqRAWM_SELECTCHANNELBYNAME, nullptr, nullptr, d->destination))
            NqFAIL(nullptr, "The post image has no channel '%s'", d->destination);
        // The trigger and geometry buffers stay empty unless their feature is in use, so they may
        // be indexed only under ranged or geomw.
        std::vector<unsigned char> range(ranged ? plane * n : 0);
        std::vector<double> result((size_t)RW * 3, 0.0), scratch(RW);
        if (!select(pass.frames[c], d->channel)) NqFAIL(nullptr, "The frames have no channel '%s'", d->channel);
        // Asked after the channel was selected, since the answer depends on it. Anything other
        // than one component is handled as three.
        const int sub = int_of(pass.frames[c].datatype, NqDTYPEA_SubCount, 3) == 1 ? 1 : 3;
        std::vector<double> source(plane * sub * n, 0.0);
        std::vector<double> distance(geomw ? plane * n : 0, 0.0), normal(geomw ? plane * 3 * n : 0, 0.0);
        const double clamp_range = M;

        // Only one strip of each frame is held at a time, so memory grows with the strip height
        // and the number of frames, not with the image height.
        for (int y0 = 0; y0 < BH; y0 += NqTBLUR_BUFFER_H) {
            const int rows = std::min(NqTBLUR_BUFFER_H, BH - y0);
            for (int k = 0; k < n; ++k) {
                const Frame &f = pass.frames[k];
                if (ranged) {
                    if (!select(f, d->triggerchannel))
                        NqFAIL(nullptr, "A frame has no channel '%s'", d->triggerchannel);
                    for (int r = 0; r < rows; ++r) {
                        if (!read_row(f, y0 + r, 1, scratch.data())) return nullptr;
                        unsigned char *to = &range[plane * k + (size_t)r * W];
                        for (int x = 0; x < BW; ++x) {
                            double v = scratch[x];
                            v = v > 0 ? (v < 1 ? v : 1) : 0; // NaN and anything outside 0..1 clamped
                            // The trigger is scaled to a reach in frames and truncated. With 4
                            // frames before and after, 0.6 gives 2.
                            to[x] = (unsigned char)((int)(clamp_range * v) & 0xff);
                        }
                    }
                }
                // Needed for each strip, because the trigger, normal and distance reads move the
                // frame's selection to another channel.
                if (!select(f, d->channel)) NqFAIL(nullptr, "A frame has no channel '%s'", d->channel);
                for (int r = 0; r < rows; ++r)
                    if (!read_row(f, y0 + r, sub, &source[(plane * k + (size_t)r * W) * sub])) return nullptr;
                if (geomw) {
                    if (!select(f, d->normalchannel)) NqFAIL(nullptr, "A frame has no channel '%s'", d->normalchannel);
                    for (int r = 0; r < rows; ++r)
                        if (!read_row(f, y0 + r, 3, &normal[(plane * k + (size_t)r * W) * 3])) return nullptr;
                    if (!select(f, d->distancechannel))
                        NqFAIL(nullptr, "A frame has no channel '%s'", d->distancechannel);
                    for (int r = 0; r < rows; ++r)
                        if (!read_row(f, y0 + r, 1, &distance[plane * k + (size_t)r * W])) return nullptr;
                }
            }
            for (int r = 0; r < rows; ++r) {
                // Cancelling is polled once per row, so at most the row in progress is completed.
                if (*d->canceled) return nullptr;
                const int y = y0 + r;
                // SETROWFLOAT writes a full row of W pixels. When the frame is narrower, the
                // image's own row is fetched first so that the pixels from BW onwards are written
                // back unchanged.
                if (BW < W &&
                    !NqSendMsgA3(target, NqDTYPEM_GETROWFLOAT, NqIntToWord(y), NqIntToWord(sub), result.data()))
                    return nullptr;
                for (int x = 0; x < BW; ++x) {
                    const size_t at = (size_t)r * W + x;
                    auto S = [&](int k) { return &source[(plane * k + at) * sub]; };
                    // The current frame enters with weight 1, and T sums the weights for the final
                    // division.
                    double acc[3], T = 1;
                    for (int s = 0; s < sub; ++s) acc[s] = S(c)[s];
                    // Without trigger or geometry this is a plain mean: values 3, 6 and 9 over
                    // three frames give 6.
                    if (!ranged && !geomw) {
                        for (int k = 0; k < n; ++k)
                            if (k != c)
                                for (int s = 0; s < sub; ++s) acc[s] += S(k)[s];
                        for (int s = 0; s < sub; ++s) acc[s] /= n;
                    } else {
                        const int tc = ranged ? range[plane * c + at] : 0;
                        // A reach of 0 leaves the pixel exactly as it is in the current frame.
                        if (!ranged || tc != 0) {
                            for (int k = 0; k < n; ++k) {
                                if (k == c) continue;
                                // A neighbour must lie strictly within the reach of both pixels,
                                // its own and the current one. Reaches of 4 and 2 admit a
                                // neighbour one frame away but not one two frames away.
                                if (ranged && !(std::abs(k - c) < std::min(tc, (int)range[plane * k + at]))) continue;
                                double w = 1;
                                if (geomw &&
                                    !geometric_weight(d, &normal[(plane * c + at) * 3], &normal[(plane * k + at) * 3],
                                                      distance[plane * c + at], distance[plane * k + at], &w))
                                    continue;
                                for (int s = 0; s < sub; ++s) acc[s] += w * S(k)[s];
                                T += w;
                            }
                            // T still at 1 means no neighbour contributed, so there is nothing to
                            // normalise.
                            if (T > 1.000001)
                                for (int s = 0; s < sub; ++s) acc[s] /= T;
                        }
                    }
                    for (int s = 0; s < sub; ++s) result[(size_t)x * sub + s] = acc[s];
                }
                if (!NqSendMsgA3(target, NqDTYPEM_SETROWFLOAT, NqIntToWord(y), NqIntToWord(sub), result.data()))
                    return nullptr;
            }
            if (pass.progress) NqSendMsgA3(pass.progress, NqPROGREM_PROGRESSTO, nullptr, nullptr, NqIntToWord(y0));
        }
    } catch (const std::bad_alloc &) {
        // Frames still in these lists have not reached pass yet, so its destructor would not
        // delete them.
        for (Frame &f : below) NqObjectDelete(f.output);
        for (Frame &f : above) NqObjectDelete(f.output);
        NqFAIL(nullptr, "No memory for the time blur's frames");
    }
    return NqIntToWord(1);
}

// ---- typed tags ----

void *write_tag(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, NqINT tag)
{
    RenderData *d = Data(cl, obj);
    auto cls = [&](int method, void *value) {
        return NqSendClassMsgA3(NqCLID_FRBASEOBJECT, method, file, NqIntToWord(tag), value);
    };
    switch (tag) {
    case NqTBLURA_Before: return cls(NqFRBOCM_WRITELONGTAG, NqIntToWord(d->before));
    case NqTBLURA_After: return cls(NqFRBOCM_WRITELONGTAG, NqIntToWord(d->after));
    case NqTBLURA_Index: return cls(NqFRBOCM_WRITELONGTAG, NqIntToWord(d->index));
    // A name that is not set is written as the empty text, which reads back as no name.
    case NqTBLURA_FileName: return cls(NqFRBOCM_WRITEFILENAMETAG, (void *)(d->filename ? d->filename : ""));
    case NqTBLURA_Destination: return cls(NqFRBOCM_WRITESTRINGTAG, (void *)(d->destination ? d->destination : ""));
    case NqTBLURA_Channel: return cls(NqFRBOCM_WRITESTRINGTAG, (void *)(d->channel ? d->channel : ""));
    case NqTBLURA_TriggerChannel:
        return cls(NqFRBOCM_WRITESTRINGTAG, (void *)(d->triggerchannel ? d->triggerchannel : ""));
    case NqTBLURA_NormalChannel:
        return cls(NqFRBOCM_WRITESTRINGTAG, (void *)(d->normalchannel ? d->normalchannel : ""));
    case NqTBLURA_DistanceChannel:
        return cls(NqFRBOCM_WRITESTRINGTAG, (void *)(d->distancechannel ? d->distancechannel : ""));
    case NqTBLURA_TriggerLevel: {
        // No trigger level is stored in the object, so the tag is written as 0.
        NqFLOAT zero = 0;
        return cls(NqFRBOCM_WRITEFLOATTAG, &zero);
    }
    case NqTBLURA_GWeight: return cls(NqFRBOCM_WRITEFLOATTAG, &d->gweight);
    default: return NqDoSuperA3(cl, obj, NqFRBOCM_WRITETAG, file, nullptr, NqIntToWord(tag));
    }
}

void *read_tag(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, NqINT tag)
{
    auto cls = [&](int method, void *where) {
        return NqSendClassMsgA3(NqCLID_FRBASEOBJECT, method, file, NqIntToWord(tag), where);
    };
    switch (tag) {
    case NqTBLURA_Before:
    case NqTBLURA_After:
    case NqTBLURA_Index: {
        NqINT v = 0;
        if (!cls(NqFRBOCM_READLONGTAG, &v)) return nullptr;
        // Set through the attribute rather than the field, so loading takes the same route as any
        // other change.
        NqSetAttrs(obj, tag, NqIntToWord(v), NqTAG_END);
        return obj;
    }
    case NqTBLURA_FileName:
    case NqTBLURA_Destination:
    case NqTBLURA_Channel:
    case NqTBLURA_TriggerChannel:
    case NqTBLURA_NormalChannel:
    case NqTBLURA_DistanceChannel: {
        char *s = nullptr;
        if (!cls(tag == NqTBLURA_FileName ? NqFRBOCM_READFILENAMETAG : NqFRBOCM_READSTRINGTAG, &s)) return nullptr;
        NqSetAttrs(obj, tag, s, NqTAG_END);
        // The text read is released here, after the attribute has been set from it.
        NqStrFree(s);
        return obj;
    }
    case NqTBLURA_TriggerLevel:
    case NqTBLURA_GWeight: {
        NqFLOAT v = 0;
        if (!cls(NqFRBOCM_READFLOATTAG, &v)) return nullptr;
        // The trigger level is read from the file and dropped. A float attribute is passed by
        // address, unlike the integers above.
        if (tag == NqTBLURA_GWeight) NqSetAttrs(obj, tag, &v, NqTAG_END);
        return obj;
    }
    default: return NqDoSuperA3(cl, obj, NqFRBOCM_READTAG, file, nullptr, NqIntToWord(tag));
    }
}

// Entry point for the class's messages. Attribute messages are tried against render_class, and
// whatever it does not handle goes to the superclass.
void *render_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqFRBOM_CHANNELLINK: Data(cl, obj)->raysample = (NqOBJ *)p3; return obj;
    case NqFRBOCM_WRITETAG: return write_tag(cl, obj, (NqOBJ *)p1, NqWordToInt(p3));
    case NqFRBOCM_READTAG: return read_tag(cl, obj, (NqOBJ *)p1, NqWordToInt(p3));
    case NqPOSTPRM_PROCESS: return process(Data(cl, obj), obj, (NqOBJ *)p1, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        // A subclass being freed can pass through here with its own class as obj; the registration
        // is released only for this class.
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&render_reg);
            render_app = nullptr;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &render_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// Gives code outside this file the same format check that frame_name() applies.
int NqTimeBlurFormatIsSafe(const char *format) { return safe_format(format) ? 1 : 0; }

int NqRegisterTimeBlurRenderClass(NqAPP *app)
{
    if (render_reg.cl) return 1;
    // The superclass has to exist before this class can be registered, and the image processing
    // phase before it can be installed below.
    if (!NqRegisterPostProcessorClass(app) || !NqRegisterPhaseImageProcessingClass(app)) return 0;
    if (NqWordToInt(NqSendClassMsgA3(NqCLID_PHASESYSTEM, NqPHSYSCM_INSTALLPHASE, nullptr, nullptr,
                                     NqIntToWord(NqCLID_PHASEIMAGEPROCESSING))) < 0)
        return 0;
    // Static, so the definition and the texts it refers to outlive this call.
    static const NqCLASSDEF def = {NqCLID_POSTPROCESSOR,
                                   NqCLID_TIMEBLURRENDER,
                                   render_dispatch,
                                   (int)sizeof(RenderData),
                                   "nqtblur",
                                   "nqtblur",
                                   render_texts,
                                   (int)(sizeof render_texts / sizeof render_texts[0]),
                                   nullptr,
                                   "Nordquil"};
    if (!NqClassRegister(app, &def, &render_reg)) return 0;
    render_app = app;
    return 1;
}
