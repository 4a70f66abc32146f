// The movie data type ("nqffmpeg", 2618, an animation data type 567): the frame the host asks
// for read from a movie through the wrapper, or rendered frames written one after the other
// into a movie. Rows are packed RGB, 3 bytes per pixel, in both modes.
#include <string.h>

#include "nqdtype/nqdtanim.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqimgrgba.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/ffmpeg/nqffmpeg.h"
#include "plugins/dtype/ffmpeg/nqffmpegav.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace {

// Keeps one packed frame buffer and one wrapper handle per object, the handle being a reader or a
// writer according to the mode fixed at creation. Reading opens the movie at creation to learn its
// size, decodes the current frame on BEGIN and copies rows out of the buffer. Writing opens the
// movie on the first BEGIN or BEGINANIMATION, copies rows into the buffer and encodes it on END.
// The handle and buffer stay across frames until ENDANIMATION or deletion, and a writer's movie is
// finished only then.
NqCLASSREG ffmpeg_reg;

// Frames larger than this on a side are refused before their buffer is allocated.
constexpr int kMaxSide = 16384;

struct FfmpegData {
    int width;
    int height;
    int bytesperrow;
    unsigned char *buffer;
    // From NqFFMPEGReadBegin or NqFFMPEGWriteBegin; mode tells close_handle which end call it
    // needs.
    NqFFMPEG *ffmpeghandle;
    NqINT fps;
    NqINT quality;
    char *codec;
    char *format;
    NqINT pixel_format;
    NqINT num_frames;
    // Set from BEGINANIMATION to ENDANIMATION; while set, BEGIN does not start an animation
    // itself.
    NqUBYTE in_animation;
    // Set when BEGIN sent BEGINANIMATION to its own object, so that END knows it owes the matching
    // ENDANIMATION.
    NqUBYTE sent_beginanimation;
    int *error;   // the creator's error location, or NULL
    NqINT mode;   // NqDTMODE_READ or NqDTMODE_WRITE, as created
    size_t bytes; // of buffer
};

FfmpegData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<FfmpegData *>(NqCL_IADDR(cl, obj)); }

// Only open_reader sets num_frames, so a movie being written answers 0.
int frames_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->num_frames;
    return 1;
}

const NqTAGNAME ffmpeg_attrs[] = {
    NqField("Fps", NqFFMPEGA_Fps, NqTID_INTEGER, NqIN(FfmpegData, fps)).range(1, 1000),
    NqField("Quality", NqFFMPEGA_Quality, NqTID_INTEGER, NqIN(FfmpegData, quality)).range(0, 1000000),
    NqField("Codec", NqFFMPEGA_Codec, NqTID_STRING, NqIN(FfmpegData, codec)).max_length(511),
    NqField("Format", NqFFMPEGA_Format, NqTID_STRING, NqIN(FfmpegData, format)).max_length(511),
    NqField("PixelFormat", NqFFMPEGA_PixelFormat, NqTID_INTEGER, NqIN(FfmpegData, pixel_format)),
    NqConstant("SubCount", NqDTYPEA_SubCount, 3),
    NqAccess("TotalFrames", NqDTANIMA_TotalFrames, NqTID_INTEGER, frames_get, nullptr),
    NqTAGNAME{},
};
// The values follow the member order of FfmpegData, so a member added or moved there needs the
// same change here. 25 is fps and 200 is quality.
const FfmpegData ffmpeg_defaults = {0,       0, 0, nullptr, nullptr, 25,      200,           nullptr,
                                    nullptr, 0, 0, 0,       0,       nullptr, NqDTMODE_READ, 0};

// The defaults that are texts: "mpeg" and its default codec (the empty text when it has none).
void ffmpeg_init(NqCLASS *cl, NqOBJ *obj)
{
    FfmpegData *d = Data(cl, obj);
    d->format = NqStrDup("mpeg");
    // The wrapper's text is released with av_free, so the object keeps a copy made with NqStrDup
    // instead of the pointer itself.
    char *codec = NqFFMPEGGetDefaultCodec(d->format);
    d->codec = NqStrDup(codec ? codec : "");
    av_free(codec);
}

const NqATTRCLASS ffmpeg_class = {ffmpeg_attrs, &ffmpeg_defaults, "FFmpeg", ffmpeg_init, nullptr, nullptr};

// Answers the empty text instead of null, so callers can pass the result on without a test.
const char *file_name(NqOBJ *obj)
{
    char *name = nullptr;
    NqGetAttrs(obj, NqDTFA_FileName, &name, NqTAG_END);
    return name ? name : "";
}

// Clears pointer and size together, so a second call does nothing.
void free_buffer(FfmpegData *d)
{
    if (d->buffer) NqFreeMem(d->buffer, d->bytes);
    d->buffer = nullptr;
    d->bytes = 0;
}

// Takes width and height from the record and overwrites the buffer pointer, so callers first make
// sure that no buffer is held.
bool alloc_buffer(FfmpegData *d)
{
    if (d->width < 1 || d->height < 1 || d->width > kMaxSide || d->height > kMaxSide)
        NqFAIL(false, "A movie frame of %d x %d is refused", d->width, d->height);
    // A frame of 640 x 480 has rows of 1920 bytes and a buffer of 921600. At the limit of 16384 on
    // both sides the buffer is 805306368 bytes.
    d->bytesperrow = d->width * 3;
    d->bytes = size_t(d->bytesperrow) * size_t(d->height);
    d->buffer = (unsigned char *)NqAllocMem(d->bytes, 0);
    if (!d->buffer) d->bytes = 0;
    return d->buffer != nullptr;
}

// Closes the reader or finishes the movie.
bool close_handle(FfmpegData *d)
{
    NqFFMPEG *h = d->ffmpeghandle;
    // Forgotten before the end call, so a handle is ended once even if that call fails. Having no
    // handle counts as success.
    d->ffmpeghandle = nullptr;
    if (!h) return true;
    return (d->mode == NqDTMODE_WRITE ? NqFFMPEGWriteEnd(h) : NqFFMPEGReadEnd(h)) != 0;
}

bool open_reader(NqCLASS *cl, NqOBJ *obj)
{
    FfmpegData *d = Data(cl, obj);
    int w = 0, h = 0;
    NqINT n = 0;
    d->ffmpeghandle = NqFFMPEGReadBegin(file_name(obj), &w, &h, &n);
    // The size and frame count are stored only after a successful opening, so a failure leaves the
    // earlier values.
    if (!d->ffmpeghandle) return false;
    d->width = w;
    d->height = h;
    d->num_frames = n;
    return true;
}

// Opens the movie: the writer with the size of this moment, or the reader again.
bool open_movie(NqCLASS *cl, NqOBJ *obj)
{
    FfmpegData *d = Data(cl, obj);
    if (d->mode == NqDTMODE_WRITE) {
        // A writer already open is kept, so later frames go into the same movie and its size stays
        // that of the opening.
        if (d->ffmpeghandle && d->buffer) return true;
        NqINT w = 0, h = 0;
        NqGetAttrs(obj, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
        close_handle(d);
        free_buffer(d);
        d->width = w;
        d->height = h;
        if (!alloc_buffer(d)) return false;
        d->ffmpeghandle = NqFFMPEGWriteBegin(file_name(obj), d->width, d->height, d->format, d->codec, d->pixel_format,
                                             d->fps, d->quality);
        // The buffer must go too: BEGIN calls open_movie only when there is no buffer, and one
        // left behind would let the next BEGIN succeed without a writer.
        if (!d->ffmpeghandle) {
            free_buffer(d);
            return false;
        }
        return true;
    }
    // The reader opened at creation is used as it is; after ENDANIMATION has closed it, the file
    // is opened again here.
    if (!d->ffmpeghandle && !open_reader(cl, obj)) return false;
    d->bytesperrow = d->width * 3;
    return d->buffer || alloc_buffer(d);
}

void *ffmpeg_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The class's two tags stand ahead of the caller's list, which NqTAG_MORE chains on; without a
    // list the array ends there.
    NqTAG own[] = {
        {NqDTFA_OpenClose, NqIntToWord(0)}, {NqIMGA_Channels, NqIntToWord(0)}, {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, own, &ffmpeg_class);
    if (!o) return nullptr;
    FfmpegData *d = Data(cl, o);
    d->error = (int *)NqTagVal(tags, NqRA_Error, nullptr);
    NqINT mode = NqDTMODE_READ;
    NqGetAttrs(o, NqDTFA_Mode, &mode, NqTAG_END);
    // Any mode other than writing becomes reading, so later code needs to compare with
    // NqDTMODE_WRITE only.
    d->mode = mode == NqDTMODE_WRITE ? NqDTMODE_WRITE : NqDTMODE_READ;
    // A writer is not opened yet, because open_movie takes the width and height that are set when
    // writing begins.
    if (d->mode == NqDTMODE_WRITE) return o;
    if (!open_reader(cl, o)) {
        if (d->error) *d->error = NqFFMPEGERR_NOTFFMPEG;
        NqObjectDelete(o);
        return nullptr;
    }
    // Publishes the size found in the file, so the host can ask for it before a frame is decoded.
    NqSetAttrs(o, NqDTYPEA_Width, NqIntToWord(d->width), NqDTYPEA_Height, NqIntToWord(d->height), NqTAG_END);
    return o;
}

void *ffmpeg_begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDTYPEM_BEGIN, p1, p2, p3)) return nullptr;
    FfmpegData *d = Data(cl, obj);
    if (!d->buffer && !open_movie(cl, obj)) return nullptr;
    if (d->mode == NqDTMODE_WRITE) return obj;
    NqINT frame = 0;
    NqGetAttrs(obj, NqDTANIMA_CurrentFrame, &frame, NqTAG_END);
    // For a single frame outside an animation the object starts one itself, and END closes it
    // again. The movie is then opened anew for the next such frame.
    if (!d->in_animation) {
        NqSendMsgA3(obj, NqDTANIMM_BEGINANIMATION, nullptr, nullptr, nullptr);
        d->sent_beginanimation = 1;
    }
    // The message's answer is not looked at, so the handle and buffer are tested here before use.
    if (!d->ffmpeghandle || !d->buffer) return nullptr;
    if (!NqFFMPEGReadFrame(d->ffmpeghandle, frame, d->buffer)) NqError("Cannot read frame %d", (int)frame);
    return obj;
}

// In write mode this encodes the rows gathered since BEGIN under the current frame number and
// leaves the movie open.
void *ffmpeg_end(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqDTYPEM_END, p1, p2, p3);
    FfmpegData *d = Data(cl, obj);
    if (d->mode == NqDTMODE_WRITE) {
        if (d->ffmpeghandle && d->buffer) {
            NqINT frame = 0;
            NqGetAttrs(obj, NqDTANIMA_CurrentFrame, &frame, NqTAG_END);
            if (!NqFFMPEGWriteFrame(d->ffmpeghandle, frame, d->buffer))
                NqFAIL(nullptr, "Cannot write frame %d", (int)frame);
        }
        return obj;
    }
    if (d->sent_beginanimation) {
        d->sent_beginanimation = 0;
        NqSendMsgA3(obj, NqDTANIMM_ENDANIMATION, nullptr, nullptr, nullptr);
    }
    return obj;
}

void *ffmpeg_row(FfmpegData *d, NqOBJ *obj, int y, unsigned char *row, bool get)
{
    if (!d->buffer || !row) return nullptr;
    // Rows outside the frame are skipped but answered as success: with a height of 480, row 480
    // copies nothing.
    if (y < 0 || y >= d->height) return obj;
    unsigned char *at = d->buffer + size_t(y) * size_t(d->bytesperrow);
    if (get)
        memcpy(row, at, size_t(d->bytesperrow));
    else
        memcpy(at, row, size_t(d->bytesperrow));
    return obj;
}

void *ffmpeg_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return ffmpeg_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &ffmpeg_class);
        if (!c) return nullptr;
        FfmpegData *to = Data(cl, c);
        // Deleting an object ends its handle and frees its buffer, so a copy must not share its
        // source's. open_movie gives the copy its own when it is first used.
        to->buffer = nullptr;
        to->bytes = 0;
        to->ffmpeghandle = nullptr;
        to->in_animation = to->sent_beginanimation = 0;
        return c;
    }
    case NqRM_DELETE: {
        FfmpegData *d = Data(cl, obj);
        // The movie is finished first, while the object's attributes and superclass part still
        // exist.
        close_handle(d);
        free_buffer(d);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &ffmpeg_class, &answer);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqDTYPEM_BEGIN: return ffmpeg_begin(cl, obj, p1, p2, p3);
    case NqDTYPEM_END: return ffmpeg_end(cl, obj, p1, p2, p3);
    case NqDTYPEM_GETROWRAW: return ffmpeg_row(Data(cl, obj), obj, NqWordToInt(p1), (unsigned char *)p3, true);
    case NqDTYPEM_SETROWRAW: return ffmpeg_row(Data(cl, obj), obj, NqWordToInt(p1), (unsigned char *)p3, false);
    case NqDTANIMM_BEGINANIMATION: {
        FfmpegData *d = Data(cl, obj);
        d->in_animation = 1;
        return open_movie(cl, obj) ? obj : nullptr;
    }
    case NqDTANIMM_ENDANIMATION: {
        FfmpegData *d = Data(cl, obj);
        // The result is kept until buffer and flag are reset, so the object can begin again even
        // after a failed finish.
        const bool finished = close_handle(d);
        free_buffer(d);
        d->in_animation = 0;
        if (!finished) NqFAIL(nullptr, "Movie '%s' could not be finished", NqShown(file_name(obj)).text);
        return obj;
    }
    case NqRCM_FREECLASS:
        // Only the message to the class itself releases the wrapper and the registration, not one
        // reaching an object.
        if ((NqOBJ *)cl == obj) {
            NqFFMPEGFree();
            NqClassRegFree(&ffmpeg_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ffmpeg_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterFfmpegClass(NqAPP *app)
{
    // A repeated call succeeds without registering again.
    if (ffmpeg_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_DTANIM, NqCLID_FFMPEG, ffmpeg_dispatch, (int)sizeof(FfmpegData),
                                   "nqffmpeg",    "nqffmpeg",    nullptr,         0,
                                   nullptr,       "Nordquil"};
    if (!NqRegisterDtAnimationClass(app) || !NqRegisterImageLoaderClass(app)) return 0;
    NqFFMPEGInit();
    if (!NqClassRegister(app, &def, &ffmpeg_reg)) return 0;
    // Tells the image loader about this class as a file type, which is why the loader's class is
    // registered above.
    NqSendClassMsgA3(NqCLID_IMAGELOADER, NqILCM_REGISTERFILETYPE, NqIntToWord(-10), nullptr,
                     NqIntToWord(NqCLID_FFMPEG));
    return 1;
}
