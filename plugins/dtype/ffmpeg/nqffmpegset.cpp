// The movie settings ("nqffmpego", 2616, animation output settings 569, version 4): format,
// codec, pixel format, frame rate and bit rate of a movie rendering, with named presets for both
// rates; they make the movie data type when an animation begins and are saved with the scene.
#include <stdio.h>
#include <string.h>

#include "nqdtype/nqanimoutput.h"
#include "nqdtype/nqdtanim.h"
#include "nqdtype/nqoutput.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/ffmpeg/nqffmpeg.h"
#include "plugins/dtype/ffmpeg/nqffmpegav.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace {

// Attributes, record layout and animation hooks of the movie settings object, reached through one
// dispatcher that passes what it does not handle to the superclass. Setting an attribute runs
// settings_changed, which keeps linked fields in step: a quality preset sets the bit rate, a video
// system sets the frame rate, a format picks a codec and a codec picks a pixel format. Beginning
// an animation builds a movie object from the current fields unless an output object is already
// set, and ending it drops that object again. The registration function at the end must have run
// before such objects can be created.
NqCLASSREG settings_reg;
int settings_made = 0; // settings objects created in the process, for their default names

// Indexed by the quality value, low to high; the order has to match the NqFFMPEGQUALITY_
// constants, because the lookups use them directly as subscripts.
constexpr int kQualityRates[] = {900, 1500, 2000};
// Indexed the same way by video system, NTSC to cinematic. The current monitor and custom systems
// have no entry and are resolved in video_system_to_fps.
constexpr int kSystemRates[] = {30, 25, 24};
// A stored codec or format name with its zero byte fits this.
constexpr NqLONG kMaxStoredName = 512;

// The per-object data. Quality and video_system hold the chosen preset, while bitrate and fps hold
// the rates that the movie is made with.
struct SettingsData {
    NqINT fps;
    NqINT bitrate;
    NqOBJ *output;
    // Its address goes to the movie object's creation as NqRA_Error, and rest_get hands the value
    // out, so a failed start can be looked up on the settings object.
    int error;
    char *format;
    char *codec;
    NqINT pixelformat;
    // The last bit rate set directly; choosing the custom quality brings it back. custom_fps does
    // the same for the frame rate.
    NqINT custom_bitrate;
    NqINT custom_fps;
    NqINT quality;
    NqINT video_system;
};

SettingsData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<SettingsData *>(NqCL_IADDR(cl, obj)); }

// ---- the rate mappings ----

int bitrate_to_quality(int bitrate)
{
    // Only an exact match counts: 1500 gives the medium preset, 1499 gives custom.
    for (int q = NqFFMPEGQUALITY_LOW; q <= NqFFMPEGQUALITY_HIGH; ++q)
        if (kQualityRates[q] == bitrate) return q;
    return NqFFMPEGQUALITY_CUSTOM;
}

int quality_to_bitrate(const SettingsData *d, int quality)
{
    if (quality >= NqFFMPEGQUALITY_LOW && quality <= NqFFMPEGQUALITY_HIGH) return kQualityRates[quality];
    // Custom has no rate of its own, so the answer depends on the object. With the defaults it is
    // 1200.
    if (quality == NqFFMPEGQUALITY_CUSTOM) return d->custom_bitrate;
    NqFAIL(0, "Invalid quality");
}

int fps_to_video_system(int fps)
{
    // The monitor is tested first, so on a 30 Hz display a rate of 30 maps to the current monitor
    // system and not to NTSC. The result can therefore differ between machines.
    if (fps == NqGetCurrentMonitorFPS()) return NqFFMPEGFPS_CURRENTMONITOR;
    for (int s = NqFFMPEGFPS_NTSC; s <= NqFFMPEGFPS_CINEMATIC; ++s)
        if (kSystemRates[s] == fps) return s;
    return NqFFMPEGFPS_CUSTOM;
}

int video_system_to_fps(const SettingsData *d, int system)
{
    if (system >= NqFFMPEGFPS_NTSC && system <= NqFFMPEGFPS_CINEMATIC) return kSystemRates[system];
    // Asked anew on each call, so the rate follows the monitor in use when the system is chosen.
    if (system == NqFFMPEGFPS_CURRENTMONITOR) return NqGetCurrentMonitorFPS();
    if (system == NqFFMPEGFPS_CUSTOM) return d->custom_fps;
    NqFAIL(0, "Invalid video system %d", system);
}

// ---- attributes ----

int rest_set(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int)
{
    // Only a copy of the pointer is kept here; passing the tag on lets the superclass handle the
    // output object as well. begin_animation relies on this to see its own movie in d->output.
    if (entry->ident == NqOUTPA_OutputObject) Data(cl, obj)->output = (NqOBJ *)entry->value;
    return NqREST_PASS;
}

int rest_get(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int)
{
    // A null destination is passed on too, since there is nowhere to store the answer.
    if (entry->ident != NqRA_Error || !entry->value) return NqREST_PASS;
    *(int *)entry->value = Data(cl, obj)->error;
    return NqREST_TAKEN;
}

// The ranges match the checks in read_record, and the 511 characters allowed for names leave room
// for the zero byte in kMaxStoredName. A change to one limit needs the same change in the other
// place.
const NqTAGNAME settings_attrs[] = {
    NqField("Fps", NqFFMPEGOSETA_Fps, NqTID_INTEGER, NqIN(SettingsData, fps)).range(1, 1000),
    NqField("Bitrate", NqFFMPEGOSETA_Bitrate, NqTID_INTEGER, NqIN(SettingsData, bitrate)).range(0, 1000000),
    NqField("Codec", NqFFMPEGOSETA_Codec, NqTID_STRING, NqIN(SettingsData, codec)).max_length(511),
    NqField("Format", NqFFMPEGOSETA_Format, NqTID_STRING, NqIN(SettingsData, format)).max_length(511),
    NqField("Quality", NqFFMPEGOSETA_Quality, NqTID_INTEGER, NqIN(SettingsData, quality)).range(0, 3),
    NqField("VideoSystem", NqFFMPEGOSETA_VideoSystem, NqTID_INTEGER, NqIN(SettingsData, video_system)).range(0, 4),
    NqField("PixelFormat", NqFFMPEGOSETA_PixelFormat, NqTID_INTEGER, NqIN(SettingsData, pixelformat)).floor(-1),
    // The class announces each change itself, with what follows from it.
    NqTableEnd().rest_to(rest_set, rest_get).quiet(),
};
// The rates agree with the presets: 1500 is the medium quality and 24 the cinematic system. The
// names stay null here because settings_init gives each object its own copies.
const SettingsData settings_defaults = {
    24, 1500, nullptr, 0, nullptr, nullptr, -1, 1200, 50, NqFFMPEGQUALITY_MEDIUM, NqFFMPEGFPS_CINEMATIC};

// MPEG, its default codec and that codec's default pixel format.
void settings_init(NqCLASS *cl, NqOBJ *obj)
{
    SettingsData *d = Data(cl, obj);
    d->format = NqStrDup("mpeg");
    char *codec = NqFFMPEGGetDefaultCodec(d->format);
    // The name returned comes from the libav allocator, while the field is released with
    // NqStrFree, so the field gets its own copy and the original goes back through av_free.
    d->codec = codec ? NqStrDup(codec) : nullptr;
    av_free(codec);
    d->pixelformat = NqFFMPEGGetDefaultPixelFormat(d->codec);
}

// NqMM_CHANGED to the object itself with the tag and its value, then with `then` and 0.
void notice(NqOBJ *obj, NqINT tag, void *value, NqINT then)
{
    NqTAG first[] = {{tag, value}, {NqTAG_END, nullptr}};
    NqSendMsgA3(obj, NqMM_CHANGED, nullptr, nullptr, first);
    if (!then) return;
    NqTAG second[] = {{then, nullptr}, {NqTAG_END, nullptr}};
    NqSendMsgA3(obj, NqMM_CHANGED, nullptr, nullptr, second);
}

// Runs after the new values are in the fields and brings the dependent ones into line. On
// NqACH_READ it does nothing, as a record carries both halves of each pair; for reasons other than
// NqACH_SET the dependent values are still worked out, but these cases send no notice themselves.
void settings_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    const bool announce = why == NqACH_SET;
    // A notice can run foreign handlers, and one of them may delete the object. The hold lets
    // deleted() be asked afterwards, before the data is touched again.
    NqHeld held(obj);
    NqTAG *cursor = taken;
    while (NqTAG *t = NqTagNext(&cursor)) {
        if (held.deleted()) return;
        SettingsData *d = Data(cl, obj);
        switch (t->ident) {
        case NqFFMPEGOSETA_Fps:
            // Remembers the rate for the custom system: after setting 48, choosing custom gives 48
            // again, even if cinematic was chosen in between.
            d->custom_fps = d->fps;
            if (announce) notice(obj, t->ident, NqIntToWord(d->fps), NqFFMPEGOSETA_VideoSystem);
            break;
        case NqFFMPEGOSETA_Bitrate:
            d->custom_bitrate = d->bitrate;
            if (announce) notice(obj, t->ident, NqIntToWord(d->bitrate), NqFFMPEGOSETA_Quality);
            break;
        case NqFFMPEGOSETA_Quality:
            // Sent as a message instead of calling quality_to_bitrate, so a derived class can
            // answer with its own rates. custom_bitrate is left alone, which keeps the user's own
            // rate available while presets are tried.
            d->bitrate = NqWordToInt(
                NqSendMsgA3(obj, NqFFMPEGOSETM_QUALITYTOBITRATE, nullptr, nullptr, NqIntToWord(d->quality)));
            if (announce) notice(obj, t->ident, NqIntToWord(d->quality), NqFFMPEGOSETA_Bitrate);
            break;
        case NqFFMPEGOSETA_VideoSystem:
            d->fps = NqWordToInt(
                NqSendMsgA3(obj, NqFFMPEGOSETM_VIDEOSYSTEMTOFPS, nullptr, nullptr, NqIntToWord(d->video_system)));
            if (announce) notice(obj, t->ident, NqIntToWord(d->video_system), NqFFMPEGOSETA_Fps);
            break;
        case NqFFMPEGOSETA_PixelFormat:
            if (announce) notice(obj, t->ident, NqIntToWord(d->pixelformat), 0);
            break;
        case NqFFMPEGOSETA_Codec: {
            if (announce) notice(obj, t->ident, d->codec, 0);
            if (held.deleted()) return;
            // A pixel format given with the codec stays.
            if (NqTagFind(NqFFMPEGOSETA_PixelFormat, taken)) break;
            // Data is fetched again after the notice, since a handler may have set another codec
            // meanwhile.
            const int pixel = NqFFMPEGGetDefaultPixelFormat(Data(cl, obj)->codec);
            NqSetAttrs(obj, NqFFMPEGOSETA_PixelFormat, NqIntToWord(pixel), NqTAG_END);
            break;
        }
        case NqFFMPEGOSETA_Format: {
            if (announce) notice(obj, t->ident, d->format, 0);
            if (held.deleted()) return;
            // A codec given with the format stays, and so does a pixel format.
            if (NqTagFind(NqFFMPEGOSETA_Codec, taken)) break;
            // Setting only the format starts a chain: the default codec is set through NqSetAttrs,
            // which comes back to the codec case above, and that sets the default pixel format.
            // Each step sends its own notice.
            char *codec = Data(cl, obj)->format ? NqFFMPEGGetDefaultCodec(Data(cl, obj)->format) : nullptr;
            const bool pixel = NqTagFind(NqFFMPEGOSETA_PixelFormat, taken) != nullptr;
            // When the caller gave a pixel format, it is repeated beside the codec, so the nested
            // codec case finds it and does not put the default in its place. Otherwise
            // NqTAG_IGNORE makes the pair count for nothing.
            NqSetAttrs(obj, NqFFMPEGOSETA_Codec, codec, pixel ? NqFFMPEGOSETA_PixelFormat : NqTAG_IGNORE,
                       NqIntToWord(Data(cl, obj)->pixelformat), NqTAG_END);
            av_free(codec);
            break;
        }
        default: break;
        }
    }
}

const NqATTRCLASS settings_class = {settings_attrs, &settings_defaults, "FFMPEGSettings",
                                    settings_init,  settings_changed,   nullptr};

// ---- the record ----

NqOBJ *file_of(void *p3) { return (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_FileObject, nullptr); }

bool write_long(NqOBJ *file, NqLONG v) { return NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(v)); }

bool write_name(NqOBJ *file, const char *name)
{
    // The count includes the zero byte: "mpeg" is written as 5 and then five bytes, and an empty
    // name as 1 and one byte. A null name is a bare 0, so null and empty stay distinct on reading.
    const NqLONG length = name ? NqLONG(strlen(name)) + 1 : 0;
    if (!write_long(file, length)) return false;
    if (!length) return true;
    NqTAG tags[] = {{NqFIA_Buffer, (void *)name}, {NqFIA_Size, NqIntToWord(length)}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(file, NqFM_WRITE, nullptr, nullptr, tags) != nullptr;
}

void *write_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = file_of(p3);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, p3)) return nullptr;
    const SettingsData *d = Data(cl, obj);
    // The order is the file format and read_record follows it step by step. Format, then the two
    // presets, then the pixel format were added by versions 2, 3 and 4, so a new field belongs at
    // the end with a higher class version. The && chain stops at the first failed write.
    const bool ok = write_long(file, d->fps) && write_long(file, d->bitrate) && write_name(file, d->codec) &&
                    write_name(file, d->format) && write_long(file, d->quality) && write_long(file, d->video_system) &&
                    write_long(file, d->pixelformat);
    return ok ? (void *)1 : nullptr;
}

bool read_long(NqOBJ *file, NqLONG *v) { return NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, v) != nullptr; }

// A stored name: its length with the zero byte (0: none), then the bytes. A name that does not
// fit 512 bytes, or one the file cannot hold, is refused.
bool read_name(NqOBJ *file, char (&buf)[kMaxStoredName], bool *present)
{
    NqLONG length = 0;
    if (!read_long(file, &length)) return false;
    *present = length != 0;
    buf[0] = 0;
    if (!length) return true;
    // The length comes from the file, so it is checked against the buffer and against what the
    // file can still supply before any byte is read.
    if (length < 0 || length > kMaxStoredName || !NqFileHolds(file, length, 1))
        NqFAIL(false, "FFMPEG settings record: a stored name of %ld bytes is refused", (long)length);
    NqTAG tags[] = {{NqFIA_Buffer, buf}, {NqFIA_Size, NqIntToWord(length)}, {NqTAG_END, nullptr}};
    if (!NqSendMsgA3(file, NqFM_READ, nullptr, nullptr, tags)) return false;
    // Ends the string whatever the last stored byte was, so later string calls stay inside the
    // buffer.
    buf[length - 1] = 0;
    return true;
}

void replace(char **field, const char *value, bool present)
{
    // The old string is freed before the new one is copied, so value must not point into *field.
    // read_record meets this by passing its local buffers.
    NqStrFree(*field);
    *field = present ? NqStrDup(value) : nullptr;
}

// Everything is read into locals and checked first, and the fields are assigned only at the end. A
// short or refused record thus leaves this class's own data as it was, though the superclass has
// already read its part.
void *read_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = file_of(p3);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, p3)) return nullptr;
    const int version = NqVersionForClid(NqCLID_FFMPEGSETTINGS, (NqTAG *)p3);
    SettingsData *d = Data(cl, obj);
    // The pixel format starts from the object's present value, which is what records older than
    // version 4 keep.
    NqLONG fps = 0, bitrate = 0, quality = 0, system = 0, pixel = d->pixelformat;
    char codec[kMaxStoredName], format[kMaxStoredName];
    bool has_codec = false, has_format = d->format != nullptr;
    // A version 1 record has no format name, so the current one is copied out and put back by
    // replace below.
    snprintf(format, sizeof format, "%s", d->format ? d->format : "");
    if (!read_long(file, &fps) || !read_long(file, &bitrate) || !read_name(file, codec, &has_codec)) return nullptr;
    if (version >= 2 && !read_name(file, format, &has_format)) return nullptr;
    if (version >= 3) {
        if (!read_long(file, &quality) || !read_long(file, &system)) return nullptr;
    } else {
        // Records before version 3 hold only the rates, so the presets are derived: 2000 becomes
        // the high quality, and 1200 becomes custom and then also fills custom_bitrate.
        quality = bitrate_to_quality(int(bitrate));
        system = fps_to_video_system(int(fps));
    }
    if (version >= 4 && !read_long(file, &pixel)) return nullptr;
    // The values a record may hold: as SET takes them.
    if (fps < 1 || fps > 1000 || bitrate < 0 || bitrate > 1000000 || quality < NqFFMPEGQUALITY_LOW ||
        quality > NqFFMPEGQUALITY_CUSTOM || system < NqFFMPEGFPS_NTSC || system > NqFFMPEGFPS_CUSTOM || pixel < -1)
        NqFAIL(nullptr, "FFMPEG settings record: fps %d, %d kb/s, quality %d, video system %d, pixel format %d refused",
               (int)fps, (int)bitrate, (int)quality, (int)system, (int)pixel);
    d->fps = NqINT(fps);
    d->bitrate = NqINT(bitrate);
    d->quality = NqINT(quality);
    d->video_system = NqINT(system);
    d->pixelformat = NqINT(pixel);
    // Custom rates have no place of their own in the record. They are recovered from the plain
    // rate when the preset is custom; otherwise the object keeps the ones it had.
    if (quality == NqFFMPEGQUALITY_CUSTOM) d->custom_bitrate = d->bitrate;
    if (system == NqFFMPEGFPS_CUSTOM) d->custom_fps = d->fps;
    replace(&d->codec, codec, has_codec);
    replace(&d->format, format, has_format);
    return (void *)1;
}

// ---- the animation ----

void *begin_animation(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    SettingsData *d = Data(cl, obj);
    // An output object set beforehand is used as it is, and no movie is created.
    if (!d->output) {
        char *path = nullptr;
        NqGetAttrs(obj, NqOUTPA_Path, &path, NqTAG_END);
        // Cleared so that an error from an earlier attempt is not reported for this one.
        d->error = 0;
        // NqFFMPEGA_Quality receives the bit rate, not the preset number: with the defaults 1500,
        // not the index of medium.
        NqOBJ *movie = (NqOBJ *)NqObjectCreate(NqCLID_FFMPEG, NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE), NqDTFA_FileName,
                                               path ? path : "", NqFFMPEGA_Fps, NqIntToWord(d->fps), NqFFMPEGA_Quality,
                                               NqIntToWord(d->bitrate), NqFFMPEGA_Codec, d->codec,
                                               NqFFMPEGA_PixelFormat, NqIntToWord(d->pixelformat), NqFFMPEGA_Format,
                                               d->format, NqRA_Error, &d->error, NqTAG_END);
        // The superclass is not called, so the animation does not begin; the reason can be read
        // through NqRA_Error.
        if (!movie) return nullptr;
        // Goes through the attribute so that both the superclass and, by way of rest_set,
        // d->output learn of the movie.
        NqSetAttrs(obj, NqOUTPA_OutputObject, movie, NqTAG_END);
    }
    return NqDoSuperA3(cl, obj, NqANIMOSETM_BEGINANIMATION, p1, p2, p3);
}

void *end_animation(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The superclass finishes first, while the output object is still set. Clearing it afterwards
    // makes the next animation create a new movie.
    void *r = NqDoSuperA3(cl, obj, NqANIMOSETM_ENDANIMATION, p1, p2, p3);
    if (Data(cl, obj)->output) NqSetAttrs(obj, NqOUTPA_OutputObject, nullptr, NqTAG_END);
    Data(cl, obj)->output = nullptr;
    return r;
}

void *settings_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[32];
    snprintf(name, sizeof name, "%s%d", "FFMPEG", settings_made);
    // The caller's tags are chained behind the class's own with NqTAG_MORE; with no caller tags
    // the list ends there.
    NqTAG own[] = {{NqOUTPA_Extension, (void *)".mpg"}, {NqRA_Name, name}, {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, own, &settings_class);
    // Counted only on success, so a failed creation does not use up a number: the first object is
    // FFMPEG0, the next FFMPEG1.
    if (o) ++settings_made;
    return o;
}

void *settings_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return settings_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &settings_class);
        // The copy must not share the source's running movie; with null here, its own
        // begin_animation creates a separate one.
        if (c) Data(cl, c)->output = nullptr;
        return c;
    }
    case NqRM_WRITE: return write_record(cl, obj, p1, p2, p3);
    case NqRM_READ: return read_record(cl, obj, p1, p2, p3);
    case NqANIMOSETM_BEGINANIMATION: return begin_animation(cl, obj, p1, p2, p3);
    case NqANIMOSETM_ENDANIMATION: return end_animation(cl, obj, p1, p2, p3);
    case NqFFMPEGOSETM_FPSTOVIDEOSYSTEM: return NqIntToWord(fps_to_video_system(NqWordToInt(p3)));
    case NqFFMPEGOSETM_VIDEOSYSTEMTOFPS: return NqIntToWord(video_system_to_fps(Data(cl, obj), NqWordToInt(p3)));
    case NqFFMPEGOSETM_QUALITYTOBITRATE: return NqIntToWord(quality_to_bitrate(Data(cl, obj), NqWordToInt(p3)));
    case NqFFMPEGOSETM_BITRATETOQUALITY: return NqIntToWord(bitrate_to_quality(NqWordToInt(p3)));
    case NqRCM_FREECLASS:
        // The message may also pass through here for a derived class, and then the registration
        // has to stay. It is released only when the class being freed is this one.
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&settings_reg);
            settings_made = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &settings_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterFfmpegSettingsClass(NqAPP *app)
{
    // Repeated calls succeed without registering twice.
    if (settings_reg.cl) return 1;
    // This is the version that read_record compares with; it has to rise whenever write_record
    // gains a field.
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(4)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_ANIMOUTPUTSETTINGS,
                                   NqCLID_FFMPEGSETTINGS,
                                   settings_dispatch,
                                   (int)sizeof(SettingsData),
                                   "nqffmpego",
                                   "nqffmpeg",
                                   nullptr,
                                   0,
                                   tags,
                                   "Nordquil"};
    // Both classes have to exist first: one is the superclass named in def, the other is the movie
    // class that begin_animation creates.
    if (!NqRegisterAnimOutputSettingsClass(app) || !NqRegisterFfmpegClass(app)) return 0;
    if (!NqClassRegister(app, &def, &settings_reg)) return 0;
    // Done last, so the output class hears of the settings class and its movie class only once
    // both are registered.
    NqSendClassMsgA3(NqCLID_OUTPUT, NqOUTPCM_REGISTERIMAGEFORMAT, NqIntToWord(NqCLID_FFMPEGSETTINGS), nullptr,
                     NqIntToWord(NqCLID_FFMPEG));
    return 1;
}
