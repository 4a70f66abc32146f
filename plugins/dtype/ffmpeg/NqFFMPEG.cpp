// The movie wrapper over FFmpeg (libavformat, libavcodec, libavutil, libswscale): movies
// written from packed RGB frames and read back as packed RGB, and the lists of formats, codecs
// and pixel formats. Built into libnqav and into the movie plug-in libnqffmpeg.
//
// Files are ours to open: a movie is read from a regular file through a stream the kernel
// opened, and written through the kernel's write path, both handed to FFmpeg as its own I/O
// context; whatever FFmpeg opens besides (a demuxer's nested file) is held to the "file"
// protocol. No name reaches FFmpeg's protocols.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "plugins/dtype/ffmpeg/nqffmpegav.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

// One handle serves both directions. It is allocated zeroed with av_mallocz, so release_writer and
// NqFFMPEGReadEnd can run on it half built; no constructors run, so members must stay plain data.
// Writing uses picture, rgb_picture, oc, video_st and out; reading uses pFormatCtx, pFrame,
// pFrameRGB and buffer. The codec context, the stream, the I/O context and the filename serve
// whichever direction is open.
struct nqffmpeg_t {
    char format_name[512];
    char codec_name[512];
    double fps;
    int quality;
    AVFrame *picture;
    AVFrame *rgb_picture;
    // Frames written so far, which is also the time stamp of the next one in units of one frame.
    int frame_count;
    char *filename;
    const AVOutputFormat *fmt;
    const AVCodec *codec;
    AVFormatContext *oc;
    AVStream *video_st;
    AVFormatContext *pFormatCtx;
    // Stays -1 until a video stream is chosen; open_input takes a value of 0 or more as the sign
    // that the movie is being opened again.
    int videoStream;
    AVCodecContext *pCodecCtx;
    const AVCodec *pCodec;
    AVFrame *pFrame;
    AVFrame *pFrameRGB;
    int numBytes;
    // The pixels behind pFrameRGB. They are attached with av_image_fill_arrays, so freeing the
    // frame does not free them and the buffer is released on its own.
    uint8_t *buffer;
    // Index of the last frame decoded, or -1 when the next one decoded will be frame 0.
    int64_t current_framenum;
    SwsContext *sws_ctx;
    // The file and FFmpeg's I/O context on it.
    NqWRITEFILE *out;
    // When writing, this belongs to `out` and is ended through NqWriteFileEnd; when reading, the
    // handle owns it and NqFFMPEGReadEnd closes it with fclose.
    FILE *stream;
    AVIOContext *io;
    int width, height; // of the frames handed to or by the caller
    bool input_ended;  // reading: the end of input was sent to the decoder
};

namespace {

// The valid muxers: a default video codec, a file of their own, any size.
constexpr int kInvalidMuxerFlags = AVFMT_NOFILE | AVFMT_NEEDNUMBER | AVFMT_NODIMENSIONS;
// 0x001, 0x002 and 0x800 joined. The build stops if FFmpeg's headers ever give these flags other
// values, since the listed formats and their ordinals would change with them.
static_assert(kInvalidMuxerFlags == 0x803, "the mask of muxers that are not listed");
// Frames larger than this on a side, or of more pixels, are refused before anything is allocated.
constexpr int kMaxSide = 16384;
// Both limits hold at once: 16384 x 4096 is exactly 67,108,864 pixels and passes, while 16384 x
// 16384 passes the side limit and fails this one. At three bytes a pixel the largest frame takes
// 201,326,592 bytes, which still fits the int sizes FFmpeg uses.
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;
constexpr int kIOBufferSize = 32768;

bool valid_muxer(const AVOutputFormat *m)
{
    return m->video_codec != AV_CODEC_ID_NONE && !(m->flags & kInvalidMuxerFlags);
}

const char *long_name_of(const AVOutputFormat *m) { return m->long_name ? m->long_name : m->name; }

// Calls f with each valid muxer in FFmpeg's own order until f returns false. The ordinal counts
// valid muxers only, because && skips the increment for the others. The format list and the
// ordinal lookups all walk through here, so an index in the list is the ordinal of that format.
template <class F>
void each_valid_muxer(F f)
{
    void *it = nullptr;
    int ordinal = 0;
    while (const AVOutputFormat *m = av_muxer_iterate(&it))
        if (valid_muxer(m) && !f(m, ordinal++)) return;
}

// The first video codec (any, or encoders only) whose display name equals `name`.
const AVCodec *resolve_codec(const char *name, bool encoders_only)
{
    if (!name) return nullptr;
    void *it = nullptr;
    while (const AVCodec *c = av_codec_iterate(&it)) {
        // An encoder and a decoder of one codec id have the same display name, so the name alone
        // cannot tell them apart. A writer asks for encoders only, or it could be given a decoder
        // that happens to be registered first.
        if (c->type != AVMEDIA_TYPE_VIDEO || (encoders_only && !av_codec_is_encoder(c))) continue;
        char *display = make_codec_name(c->id);
        const bool same = display && strcmp(display, name) == 0;
        av_free(display);
        if (same) return c;
    }
    return nullptr;
}

// Returns the caller's own buffer so that the call can stand among the arguments of NqError; the
// buffer must outlive that call.
const char *error_text(int err, char *buf, size_t size)
{
    av_strerror(err, buf, size);
    return buf;
}

// A name from a scene is a local path: "file:" may stand before it; any other "scheme:" (or
// "scheme," as FFmpeg's nested protocols take) before the first "/" is refused.
const char *local_path(const char *name)
{
    if (!name || !*name) return nullptr;
    if (strncmp(name, "file:", 5) == 0) name += 5;
    const size_t head = strcspn(name, "/");
    for (size_t i = 0; i < head; ++i)
        if (name[i] == ':' || name[i] == ',' || name[i] == '|') return nullptr;
    return *name ? name : nullptr;
}

bool size_refused(int width, int height)
{
    // The product is taken in 64 bits, so two large int sides cannot overflow it.
    return width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || int64_t(width) * height > kMaxPixels;
}

// ---- our own I/O on the files we opened ----

int write_packet(void *opaque, uint8_t *buf, int size)
{
    // The opaque pointer is the whole handle, as make_io passes it, and the stream is looked up at
    // each call. The handle must therefore keep its address and its stream for as long as the I/O
    // context is used.
    FILE *f = static_cast<nqffmpeg_t *>(opaque)->stream;
    return fwrite(buf, 1, size_t(size), f) == size_t(size) ? size : AVERROR(EIO);
}

int read_packet(void *opaque, uint8_t *buf, int size)
{
    FILE *f = static_cast<nqffmpeg_t *>(opaque)->stream;
    const size_t n = fread(buf, 1, size_t(size), f);
    // FFmpeg expects an end or an error as a negative code, not as a count of 0. A short read that
    // delivered some bytes is returned as it is, and the end shows up on the next call.
    if (n == 0) return ferror(f) ? AVERROR(EIO) : AVERROR_EOF;
    return int(n);
}

int64_t seek_stream(void *opaque, int64_t offset, int whence)
{
    FILE *f = static_cast<nqffmpeg_t *>(opaque)->stream;
    // With AVSEEK_SIZE FFmpeg asks for the file size and expects the position to stay put. The
    // flush comes first because fstat sees only the bytes that have left stdio's buffer.
    if (whence & AVSEEK_SIZE) {
        struct stat st;
        fflush(f);
        return fstat(fileno(f), &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is a hint of FFmpeg's that may be mixed into whence; fseeko knows only the
    // plain SEEK_ values.
    whence &= ~AVSEEK_FORCE;
    if (fseeko(f, off_t(offset), whence) != 0) return AVERROR(errno);
    return int64_t(ftello(f));
}

// On success the buffer belongs to the I/O context, and FFmpeg may replace it with another. That
// is why free_io releases io->buffer, and why no pointer to the buffer allocated here is kept.
AVIOContext *make_io(nqffmpeg_t *h, bool write)
{
    uint8_t *buf = (uint8_t *)av_malloc(kIOBufferSize);
    if (!buf) return nullptr;
    AVIOContext *io = avio_alloc_context(buf, kIOBufferSize, write ? 1 : 0, h, write ? nullptr : read_packet,
                                         write ? write_packet : nullptr, seek_stream);
    if (!io) av_free(buf);
    return io;
}

void free_io(nqffmpeg_t *h)
{
    if (!h->io) return;
    // avio_context_free releases the context but not its buffer, so the buffer goes first. Nothing
    // is flushed here: a writer that wants its last bytes in the file must call avio_flush before.
    av_freep(&h->io->buffer);
    avio_context_free(&h->io);
}

// ---- writing ----

void release_writer(nqffmpeg_t *h, bool keep_file)
{
    // Takes a writer at any stage of its making and frees the handle itself, so the pointer is
    // dead afterwards. The order matters at the end: the buffered bytes are flushed into the
    // stream, then the I/O context goes, and only then is the file that owns the stream ended. The
    // video stream is not freed apart, since it belongs to the format context.
    sws_freeContext(h->sws_ctx);
    h->sws_ctx = nullptr;
    av_frame_free(&h->picture);
    av_frame_free(&h->rgb_picture);
    avcodec_free_context(&h->pCodecCtx);
    if (h->oc) {
        // The I/O context is the handle's own and is released below; the format context only
        // borrowed it.
        h->oc->pb = nullptr;
        avformat_free_context(h->oc);
        h->oc = nullptr;
    }
    if (h->io) {
        // For a failed movie the bytes still in the buffer are dropped, as the file is not kept.
        if (keep_file) avio_flush(h->io);
        free_io(h);
    }
    if (h->out) NqWriteFileEnd(h->out, keep_file ? TRUE : FALSE);
    h->out = nullptr;
    h->stream = nullptr;
    av_freep(&h->filename);
    av_free(h);
}

// The output name: the given name, or with the muxer's first extension in place of its own.
bool output_name(nqffmpeg_t *h, const char *given)
{
    char name[512];
    if (!h->fmt->extensions || !*h->fmt->extensions) {
        // The longest name that still fits the 512 bytes with its terminator; a longer one is
        // refused and not cut short.
        if (strlen(given) > 511) {
            NqError("Output name of %d characters refused", int(strlen(given)));
            return false;
        }
        snprintf(name, sizeof name, "%s", given);
    } else {
        char cut[255];
        snprintf(cut, sizeof cut, "%s", given); // at most 254 characters
        char *base = strrchr(cut, '/');
        // The search starts at the last slash so that a dot in a directory is left alone:
        // "/shots.v2/take" keeps its whole path, while "/shots.v2/take.avi" loses only ".avi".
        char *dot = strrchr(base ? base : cut, '.');
        if (dot) *dot = 0;
        // The extensions are a comma-separated list and the first is used: with "mpg,mpeg",
        // "take.avi" becomes "take.mpg".
        const size_t extlen = strcspn(h->fmt->extensions, ",");
        snprintf(name, sizeof name, "%s.%.*s", cut, int(extlen), h->fmt->extensions);
    }
    h->filename = av_strdup(name);
    if (!h->filename) {
        NqError("Out of memory copying filename");
        return false;
    }
    return true;
}

// Allocates a frame with pixels of its own. `nomem` is a format string that takes two strings, the
// format and codec names. On failure *frame may be left set; it is a member of the handle, and
// release_writer frees it.
bool alloc_frame(AVFrame **frame, int format, int width, int height, const char *nomem, const nqffmpeg_t *h)
{
    *frame = av_frame_alloc();
    if (!*frame) {
        NqError(nomem, h->format_name, h->codec_name);
        return false;
    }
    (*frame)->format = format;
    (*frame)->width = width;
    (*frame)->height = height;
    // Reads the format and size set just above, so they must come first. Rows are padded to suit
    // the alignment, and a row's stride can be larger than its pixels need.
    if (av_frame_get_buffer(*frame, 32) < 0) {
        NqError("Failed to allocate picture buffer");
        return false;
    }
    return true;
}

// Moves what the encoder has ready into the container. The one packet is used over and over, as
// av_interleaved_write_frame takes over its data and leaves it blank. With `final` set, an encoder
// error ends the loop like the end of the stream, and only a failed write returns false.
bool write_packets(nqffmpeg_t *h, AVPacket *pkt, bool final)
{
    for (;;) {
        const int ret = avcodec_receive_packet(h->pCodecCtx, pkt);
        // EAGAIN means that the encoder wants another picture before it gives more, which is the
        // usual way out between frames; AVERROR_EOF comes once it has been flushed and emptied.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
        if (ret < 0) {
            if (final) return true;
            char buf[128];
            NqError("Error during encoding: %d (%s)", ret, error_text(ret, buf, sizeof buf));
            return false;
        }
        // Each frame lasts one frame: a container that times its last sample by the packet's
        // duration (mov, mp4, 3gp) would otherwise end the movie before it.
        if (pkt->duration <= 0) pkt->duration = av_rescale_q(1, AVRational{1, int(h->fps)}, h->pCodecCtx->time_base);
        // Writing the header may change the stream's time base, so packets cannot keep the
        // encoder's units. If a container settles on 1/12288 for a movie at 24 frames per second,
        // a packet at 3 in units of 1/24 moves to 1536.
        av_packet_rescale_ts(pkt, h->pCodecCtx->time_base, h->video_st->time_base);
        pkt->stream_index = h->video_st->index;
        const int w = av_interleaved_write_frame(h->oc, pkt);
        if (w < 0) {
            char buf[128];
            if (final)
                NqError("Error writing final packet");
            else
                NqError("Error writing packet: %d (%s)", w, error_text(w, buf, sizeof buf));
            return false;
        }
    }
}

} // namespace

extern "C" {

NQ_EXPORT int NqFFMPEGInit(void) { return 1; }

NQ_EXPORT void NqFFMPEGFree(void) {}

// Finds a muxer by its exact short name without asking whether it is one of the valid ones; a
// caller that cares tests that with valid_muxer. The result is FFmpeg's static data and must not
// be freed.
NQ_EXPORT const AVOutputFormat *resolveformat(const char *short_name)
{
    if (!short_name) return nullptr;
    void *it = nullptr;
    while (const AVOutputFormat *m = av_muxer_iterate(&it))
        if (m->name && strcmp(m->name, short_name) == 0) return m;
    return nullptr;
}

NQ_EXPORT const AVCodec *resolvecodec(const char *display_name) { return resolve_codec(display_name, false); }

// Builds the display name under which codecs are listed and looked up again, for example "mpeg4
// (12)". resolve_codec compares with this very text, so a change of the form changes which names
// callers can pass. The string is allocated by FFmpeg and is freed with av_free.
NQ_EXPORT char *make_codec_name(int codec_id)
{
    return av_asprintf("%s (%d)", avcodec_get_name(AVCodecID(codec_id)), codec_id);
}

// Besides adding the stream this opens the encoder, makes both frames and the scaler, and opens
// the output file, each kept in the handle as soon as it exists. On failure it returns null and
// cleans up nothing itself: the caller must run release_writer. The file comes last, so settings
// the encoder refuses do not begin one.
NQ_EXPORT AVStream *add_video_stream(NqFFMPEG *h, AVFormatContext *oc, int codec_id, int pix_fmt, int width, int height,
                                     int fps, int64_t bit_rate)
{
    // The encoder the writer chose, when it codes this id; else FFmpeg's preferred one.
    const AVCodec *encoder = h->codec && av_codec_is_encoder(h->codec) && h->codec->id == codec_id
                                 ? h->codec
                                 : avcodec_find_encoder(AVCodecID(codec_id));
    if (!encoder) {
        NqError("Cannot find encoder for codec");
        return nullptr;
    }
    AVStream *st = avformat_new_stream(oc, nullptr);
    if (!st) {
        NqError("Cannot open stream for codec");
        return nullptr;
    }
    AVCodecContext *c = avcodec_alloc_context3(encoder);
    if (!c) {
        NqError("Cannot allocate codec context for codec");
        return nullptr;
    }
    // Stored at once so that release_writer frees it whichever later step fails.
    h->pCodecCtx = c;
    c->bit_rate = bit_rate;
    c->width = width;
    c->height = height;
    c->pix_fmt = AVPixelFormat(pix_fmt);
    c->max_b_frames = codec_id == AV_CODEC_ID_MPEG2VIDEO ? 2 : 0;
    c->thread_count = 1;
    // Headers out of band only where the container keeps them: a raw stream ("h264", "m4v")
    // with its headers in the codec's extradata alone could not be decoded.
    if (oc->oformat && (oc->oformat->flags & AVFMT_GLOBALHEADER)) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // One tick is one frame, so frame n has the time stamp n. This needs fps to be at least 1,
    // which NqFFMPEGWriteBegin checks.
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->gop_size = 12;
    st->time_base = AVRational{1, fps};
    // The new stream is already counted in nb_streams, so the first stream gets id 0.
    st->id = int(oc->nb_streams) - 1;
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AVCodecID(codec_id);
    st->codecpar->width = width;
    st->codecpar->height = height;
    st->codecpar->format = pix_fmt;
    if (avcodec_open2(c, encoder, nullptr) < 0) {
        NqError("Opening codec %s:%s failed", h->format_name, h->codec_name);
        return nullptr;
    }
    // Must follow avcodec_open2, because opening the encoder fills in values such as the extradata
    // that the container's header needs.
    if (avcodec_parameters_from_context(st->codecpar, c) < 0) {
        NqError("Cannot copy codec parameters from context");
        return nullptr;
    }
    if (!alloc_frame(&h->picture, c->pix_fmt, width, height, "Ffmpeg av_image_alloc()  %s:%s failed", h) ||
        !alloc_frame(&h->rgb_picture, AV_PIX_FMT_RGB24, width, height, "Cannot create image %s:%s", h))
        return nullptr;
    // Both sizes are the same: the scaler only changes packed RGB into the encoder's pixel format.
    h->sws_ctx = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, c->pix_fmt, SWS_BILINEAR, nullptr,
                                nullptr, nullptr);
    if (!h->sws_ctx) {
        NqError("Failed to create SwsContext");
        return nullptr;
    }
    // The file: through the write path, as FFmpeg's own output.
    h->out = NqWriteFileBegin(h->filename, NqWRITE_TARGETMODE);
    // Each step gives null when the one before it failed, so the single test of h->io below covers
    // the file, its stream and the I/O context.
    h->stream = h->out ? NqWriteFileStream(h->out) : nullptr;
    h->io = h->stream ? make_io(h, true) : nullptr;
    if (!h->io) {
        NqError("Opening video file '%s' (%s:%s) failed", h->filename, h->format_name,
                encoder ? avcodec_get_name(encoder->id) : "(unknown)");
        return nullptr;
    }
    oc->pb = h->io;
    // A muxer that moves data once the movie is written (film_cpk, mov's faststart) opens
    // the file being written again by its name.
    av_freep(&oc->url);
    // The format context frees its url, so it must be a copy made with FFmpeg's allocator.
    oc->url = av_strdup(NqWriteFileName(h->out));
    return st;
}

// Starts a movie and returns the handle for NqFFMPEGWriteFrame and then NqFFMPEGWriteEnd, or null.
// Names, size, rate and pixel format are checked before anything is opened, and a handle that
// fails at any step is released here. `quality` is the bit rate in kilobits per second.
NQ_EXPORT NqFFMPEG *NqFFMPEGWriteBegin(const char *filename, int width, int height, const char *format,
                                       const char *codec, int pxm_fmt, int fps, int quality)
{
    nqffmpeg_t *h = (nqffmpeg_t *)av_mallocz(sizeof(nqffmpeg_t));
    if (!h) return nullptr;
    h->videoStream = -1;
    h->current_framenum = -1;
    if ((format && strlen(format) > 511) || (codec && strlen(codec) > 511)) {
        NqError("Format or codec name of more than 511 characters refused");
        release_writer(h, false);
        return nullptr;
    }
    snprintf(h->format_name, sizeof h->format_name, "%s", format ? format : "");
    snprintf(h->codec_name, sizeof h->codec_name, "%s", codec ? codec : "");
    const char *path = local_path(filename);
    if (!path) {
        NqError("Movie name '%s' refused: only local files are written", NqShown(filename ? filename : "").text);
        release_writer(h, false);
        return nullptr;
    }
    // fps becomes the denominator of the time bases, so zero must not get through.
    if (size_refused(width, height) || fps < 1 || quality < 0) {
        NqError("A movie of %d x %d at %d frames per second and %d kb/s is refused", width, height, fps, quality);
        release_writer(h, false);
        return nullptr;
    }
    // This only tells that FFmpeg knows the number at all. Whether the chosen encoder takes the
    // format is found out when add_video_stream opens it.
    if (!av_pix_fmt_desc_get(AVPixelFormat(pxm_fmt))) {
        NqError("Pixel format %d unknown", pxm_fmt);
        release_writer(h, false);
        return nullptr;
    }
    h->width = width;
    h->height = height;
    // Only the muxers a user is offered write files: any other name is guessed as "mpeg".
    h->fmt = resolveformat(format);
    if (!h->fmt || !valid_muxer(h->fmt)) {
        NqError("Could not detect format %s, trying to guess one", NqShown(format ? format : "").text);
        h->fmt = av_guess_format("mpeg", nullptr, nullptr);
        if (!h->fmt) {
            NqError("Could not find suitable output format");
            release_writer(h, false);
            return nullptr;
        }
    }
    if (!output_name(h, path)) {
        release_writer(h, false);
        return nullptr;
    }
    char *defaulted = nullptr;
    // Only a null codec asks for the format's default. The default is looked up by the name of the
    // muxer really used, which may be the guessed "mpeg" and not the one asked for.
    if (!codec) defaulted = NqFFMPEGGetDefaultCodec(h->fmt->name);
    const char *codec_used = codec ? codec : defaulted;
    h->codec = resolve_codec(codec_used, true);
    // The name is copied because the default one is freed just below, while a later message may
    // still print it.
    char used[512];
    snprintf(used, sizeof used, "%s", codec_used ? codec_used : "");
    av_free(defaulted);
    if (!h->codec) {
        NqError("No codec for format %s", h->fmt->name);
        release_writer(h, false);
        return nullptr;
    }
    h->fps = fps;
    h->quality = quality;
    h->oc = avformat_alloc_context();
    if (!h->oc) {
        NqError("Not enough memory");
        release_writer(h, false);
        return nullptr;
    }
    h->oc->oformat = h->fmt;
    // What the muxer opens besides our file stays local.
    h->oc->protocol_whitelist = av_strdup("file");
    if (h->codec->id == AV_CODEC_ID_NONE) {
        NqError("Internal FFmpeg error using %s:%s", h->format_name, used);
        release_writer(h, false);
        return nullptr;
    }
    // The cast comes before the multiplication: 3,000,000 kb/s would give 3,000,000,000, more than
    // an int holds.
    h->video_st = add_video_stream(h, h->oc, h->codec->id, pxm_fmt, width, height, fps, int64_t(quality) * 1000);
    if (!h->video_st) {
        release_writer(h, false);
        return nullptr;
    }
    // Lets the muxer insert the bitstream filters its container needs for the encoder's packets.
    h->oc->flags |= AVFMT_FLAG_AUTO_BSF;
    // The header needs the codec parameters and the open file, so it comes after add_video_stream.
    // From here on the stream's time base may differ from the encoder's, and write_packets
    // converts every time stamp.
    if (avformat_write_header(h->oc, nullptr) < 0) {
        NqError("Writing header for '%s' failed", h->filename);
        release_writer(h, false);
        return nullptr;
    }
    return h;
}

// Copies the caller's rows into rgb_picture, converts them into picture, sends that to the encoder
// and writes whatever packets come out. `data` must hold width x height x 3 bytes with no padding
// between rows. Returns 1, or 0 with the error reported.
NQ_EXPORT int write_video_frame(NqFFMPEG *h, const unsigned char *data)
{
    if (!h || !h->pCodecCtx || !h->picture || !h->rgb_picture || !h->oc || !h->oc->pb)
        NqFAIL(0, "Invalid state in write_video_frame");
    if (!h->rgb_picture->data[0] || !data) NqFAIL(0, "Null image buffers in write_video_frame");
    const int w = h->pCodecCtx->width, ht = h->pCodecCtx->height;
    // Copied row by row since the strides differ: ten pixels are 30 bytes in `data`, while the
    // frame's row is padded beyond that for alignment.
    for (int y = 0; y < ht; ++y)
        memcpy(h->rgb_picture->data[0] + ptrdiff_t(y) * h->rgb_picture->linesize[0], data + size_t(y) * w * 3,
               size_t(w) * 3);
    // flush_encoder_and_free drops the scaler, so it is made again when missing.
    if (!h->sws_ctx) {
        h->sws_ctx = sws_getContext(w, ht, AV_PIX_FMT_RGB24, w, ht, h->pCodecCtx->pix_fmt, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
        if (!h->sws_ctx) NqFAIL(0, "Failed to create sws_ctx in write_video_frame");
    }
    // The encoder may still hold the previous picture.
    if (av_frame_make_writable(h->picture) < 0) NqFAIL(0, "Failed to allocate picture buffer");
    const int rows = sws_scale(h->sws_ctx, h->rgb_picture->data, h->rgb_picture->linesize, 0, ht, h->picture->data,
                               h->picture->linesize);
    if (rows < ht) NqError("Failed to copy image %d < %d", rows, ht);
    // With both time bases at one frame per tick, frame 5 simply gets 5; the conversion keeps the
    // stamp right should the encoder work in other units.
    h->picture->pts = av_rescale_q(h->frame_count, AVRational{1, int(h->fps)}, h->pCodecCtx->time_base);
    char buf[128];
    int ret = avcodec_send_frame(h->pCodecCtx, h->picture);
    if (ret < 0) NqFAIL(0, "Error sending frame to encoder: %d (%s)", ret, error_text(ret, buf, sizeof buf));
    AVPacket *pkt = av_packet_alloc();
    if (!pkt) NqFAIL(0, "Could not allocate AVPacket");
    // The encoder may hold the picture back and give no packet yet. That counts as success, and
    // the packet comes out with a later frame or at the end.
    const bool ok = write_packets(h, pkt, false);
    av_packet_free(&pkt);
    if (!ok) return 0;
    h->frame_count++;
    return 1;
}

// The frame number is ignored: frames are stored in the order of the calls, one after another.
NQ_EXPORT int NqFFMPEGWriteFrame(NqFFMPEG *h, int, const unsigned char *data) { return write_video_frame(h, data); }

// Drains the encoder into the container and drops the scaler. The handle stays alive and no
// trailer is written, so NqFFMPEGWriteEnd is still needed to finish the movie and free the handle.
NQ_EXPORT void flush_encoder_and_free(NqFFMPEG *h)
{
    if (!h || !h->pCodecCtx) return;
    AVPacket *pkt = av_packet_alloc();
    char buf[128];
    int ret = avcodec_send_frame(h->pCodecCtx, nullptr);
    // AVERROR_EOF only says that the encoder was flushed before, which is no error here.
    if (ret < 0 && ret != AVERROR_EOF) NqError("Error sending flush frame: %s", error_text(ret, buf, sizeof buf));
    while (pkt) {
        ret = avcodec_receive_packet(h->pCodecCtx, pkt);
        if (ret == AVERROR(EAGAIN)) continue;
        if (ret == AVERROR_EOF) break;
        if (ret < 0) {
            NqError("Error during flush: %s", error_text(ret, buf, sizeof buf));
            break;
        }
        av_packet_rescale_ts(pkt, h->pCodecCtx->time_base, h->video_st->time_base);
        pkt->stream_index = h->video_st->index;
        av_interleaved_write_frame(h->oc, pkt);
    }
    av_packet_free(&pkt);
    sws_freeContext(h->sws_ctx);
    h->sws_ctx = nullptr;
}

// Finishes the movie and frees the handle whatever the outcome, so the pointer must not be used
// again. The steps depend on each other: first the encoder's last packets, then the trailer, then
// the flush that shows whether the bytes reached the file. Returns 1 only if all of them worked.
NQ_EXPORT int NqFFMPEGWriteEnd(NqFFMPEG *h)
{
    if (!h) return 0;
    bool ok = true;
    if (h->pCodecCtx && h->video_st) {
        AVPacket *pkt = av_packet_alloc();
        if (!pkt) {
            release_writer(h, false);
            return 0;
        }
        // A null frame tells the encoder that no more pictures come. If it was flushed already
        // this call fails without harm, and write_packets meets the end of the stream at once.
        avcodec_send_frame(h->pCodecCtx, nullptr);
        ok = write_packets(h, pkt, true);
        av_packet_free(&pkt);
        sws_freeContext(h->sws_ctx);
        h->sws_ctx = nullptr;
    }
    if (ok && av_write_trailer(h->oc) < 0) {
        NqError("Error writing trailer");
        ok = false;
    }
    if (ok && h->io) {
        // Up to 32768 bytes can still wait in the I/O buffer, so a failure such as a full disk may
        // not show in io->error until they are written out.
        avio_flush(h->io);
        if (h->io->error < 0) {
            NqError("Error writing '%s'", h->filename);
            ok = false;
        }
    }
    // The file is put in place only when the movie is whole.
    release_writer(h, ok);
    return ok ? 1 : 0;
}

// ---- reading ----

NQ_EXPORT int NqFFMPEGReadEnd(NqFFMPEG *h)
{
    // Takes a null or half-built handle, which lets read_failed use it at any step of opening. The
    // demuxer is closed before its I/O context, and the stream that the context's callbacks read
    // from is closed after both.
    if (!h) return 1;
    sws_freeContext(h->sws_ctx);
    av_freep(&h->buffer);
    av_frame_free(&h->pFrame);
    av_frame_free(&h->pFrameRGB);
    avcodec_free_context(&h->pCodecCtx);
    avformat_close_input(&h->pFormatCtx);
    free_io(h);
    if (h->stream) fclose(h->stream);
    av_freep(&h->filename);
    av_free(h);
    return 1;
}

namespace {

// Writes the message as plain text, frees the handle and returns null, so that NqFFMPEGReadBegin
// can give up in one statement.
static NqFFMPEG *read_failed(NqFFMPEG *h, const char *message)
{
    fputs(message, stderr);
    NqFFMPEGReadEnd(h);
    return nullptr;
}

// The demuxers a movie is read with: those of the formats a user may write (a name or an
// extension of a valid muxer, and the raw MPEG video reader), none without a file of its own.
// Playlists and lists of other
// files (concat, HLS, DASH) and picture sequences are no movies of ours.
static bool in_list(const char *list, const char *word, size_t length)
{
    // Matches whole words only: "mp4" is found in "mov,mp4", while "mp" is not, since the lengths
    // differ. `word` is measured by `length` and need not end there, which lets offered pass
    // pieces of a longer list. A null list holds nothing.
    for (const char *at = list; at && *at;) {
        const size_t n = strcspn(at, ",");
        if (n == length && strncmp(at, word, n) == 0) return true;
        at += n;
        if (*at == ',') ++at;
    }
    return false;
}

// True when at least one entry of the comma-separated `names` belongs to a valid muxer. A demuxer
// may go by several names at once, such as "mov,mp4,m4a", and one hit is enough. Each muxer
// overwrites `found`, so both loops must stop at the first hit to keep it.
static bool offered(const char *names, bool extensions)
{
    bool found = false;
    for (const char *at = names; at && *at && !found;) {
        const size_t n = strcspn(at, ",");
        each_valid_muxer([&](const AVOutputFormat *m, int) {
            found = in_list(extensions ? m->extensions : m->name, at, n);
            return !found;
        });
        at += n;
        if (*at == ',') ++at;
    }
    return found;
}

static const char *movie_demuxers()
{
    // Built once, on the first call, and kept until the program ends, so the pointer returned
    // stays valid for every later opening.
    static const std::string list = [] {
        // The raw MPEG video formats (mpeg1video, mpeg2video) are read by "mpegvideo".
        std::string out = "mpegvideo";
        void *it = nullptr;
        while (const AVInputFormat *d = av_demuxer_iterate(&it)) {
            if (d->flags & AVFMT_NOFILE || !(offered(d->name, false) || offered(d->extensions, true))) continue;
            out += ",";
            out += d->name;
        }
        return out;
    }();
    return list.c_str();
}

// FFmpeg's own opener of the files a demuxer names inside a movie (a playlist's parts).
static int (*ffmpeg_io_open)(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **) = nullptr;

// A file a movie names is opened only when it is a local regular file (no device that never
// ends, no other protocol), and only for reading.
static int nested_io_open(AVFormatContext *s, AVIOContext **pb, const char *url, int flags, AVDictionary **options)
{
    // The path without its "file:" is used for the test, while the url is handed on as it came,
    // since FFmpeg's opener understands that prefix itself.
    const char *path = local_path(url);
    if (!path || (flags & AVIO_FLAG_WRITE) || !NqIsRegularFile(path) || !ffmpeg_io_open) return AVERROR(EPERM);
    return ffmpeg_io_open(s, pb, url, flags, options);
}

// Opens the input from the start of the file, again when it was open: the one way back to the
// first frame that every container takes (a seek to the start time lands past the first frame
// of an MPEG program stream). NULL, or what went wrong.
static const char *open_input(NqFFMPEG *h)
{
    // On the first opening both calls find nothing to do. The demuxer must go before the I/O
    // context it reads through.
    avformat_close_input(&h->pFormatCtx);
    free_io(h);
    if (fseeko(h->stream, 0, SEEK_SET) != 0) return "Error seeking video stream\n";
    // fseeko clears the end-of-file mark but not the error mark. A stale error would make
    // read_packet report the next end of the file as EIO.
    clearerr(h->stream);
    h->io = make_io(h, false);
    h->pFormatCtx = h->io ? avformat_alloc_context() : nullptr;
    if (!h->pFormatCtx) return "Could not open file\n";
    h->pFormatCtx->pb = h->io;
    // Remembered from a fresh context before it is replaced on the next line; nested_io_open
    // refuses everything while this is null.
    if (!ffmpeg_io_open) ffmpeg_io_open = h->pFormatCtx->io_open;
    h->pFormatCtx->io_open = nested_io_open;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", movie_demuxers(), 0);
    // The data comes through pb, already set, so the name only helps FFmpeg recognise the format.
    // On failure FFmpeg frees the format context and nulls the pointer, while the I/O context
    // stays with the handle.
    const int opened = avformat_open_input(&h->pFormatCtx, h->filename, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return "Could not open file\n";
    if (avformat_find_stream_info(h->pFormatCtx, nullptr) < 0) return "Couldn't find stream information\n";
    if (h->videoStream >= 0) {
        // Opened again: the same stream is decoded.
        if (h->videoStream >= int(h->pFormatCtx->nb_streams) ||
            h->pFormatCtx->streams[h->videoStream]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            return "Error seeking video stream\n";
    }
    h->input_ended = false;
    return nullptr;
}

// The frames of the video stream: what the container counts; else the stream's packets
// counted through the whole file (a container's duration is an estimate: MPEG program streams
// of a fraction of a second are short by frames), after which the input starts again; else
// the duration at the stream's rate rounded to the nearest frame; else 100 seconds' worth.
static NqINT frame_count_of(NqFFMPEG *h, const char **failure)
{
    const AVStream *st = h->pFormatCtx->streams[h->videoStream];
    // The container's own count saves reading the file through. It is cut to the largest 32-bit
    // value, as the other ways out of this function do.
    if (st->nb_frames > 0) return st->nb_frames > INT32_MAX ? INT32_MAX : NqINT(st->nb_frames);
    int64_t packets = 0;
    if (AVPacket *pkt = av_packet_alloc()) {
        while (av_read_frame(h->pFormatCtx, pkt) >= 0) {
            if (pkt->stream_index == h->videoStream && !(pkt->flags & AV_PKT_FLAG_DISCARD)) ++packets;
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
    }
    // The rate and duration are read now because open_input below frees this format context and
    // its streams; `st` must not be touched after that.
    const double rate = av_q2d(st->r_frame_rate);
    double seconds = 100;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        seconds = double(st->duration) * av_q2d(st->time_base);
    else if (h->pFormatCtx->duration != AV_NOPTS_VALUE && h->pFormatCtx->duration > 0)
        seconds = double(h->pFormatCtx->duration) / AV_TIME_BASE;
    // The assignment is meant: it passes the outcome on to the caller, null for success. The
    // counting loop has used up the input, so decoding needs it opened again.
    if ((*failure = open_input(h))) return 0;
    if (packets > 0) return packets > INT32_MAX ? INT32_MAX : NqINT(packets);
    // Adding a half before the cut rounds to the nearest frame: 4.004 seconds at 30000/1001 give
    // 120.5, cut to 120.
    const double frames = seconds * rate + 0.5;
    // Written as a negation so that a rate of 0/0, which makes the product not a number, also ends
    // here.
    if (!(frames > 0)) return 0;
    return frames > INT32_MAX ? INT32_MAX : NqINT(frames);
}

static int img_convert(NqFFMPEG *h, const AVFrame *src)
{
    // Size and format are checked for every frame, as they come from the decoded data and not from
    // the header that NqFFMPEGReadBegin checked.
    if (!av_pix_fmt_desc_get(AVPixelFormat(src->format)) || size_refused(src->width, src->height)) {
        fputs("Failed to copy ffmpeg codec parameters to contex\n", stderr);
        return 0;
    }
    // A frame of another size than the stream's (a hostile stream may change it) is scaled.
    SwsContext *ctx = sws_getContext(src->width, src->height, AVPixelFormat(src->format), h->width, h->height,
                                     AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!ctx) {
        fputs("Failed to copy ffmpeg codec parameters to contex\n", stderr);
        return 0;
    }
    // The output always has the size fixed at opening and lands in h->buffer through pFrameRGB, so
    // the buffer is large enough whatever size the source frame has.
    const int rows =
        sws_scale(ctx, src->data, src->linesize, 0, src->height, h->pFrameRGB->data, h->pFrameRGB->linesize);
    if (rows < h->height) fprintf(stderr, "Failed to copy image %d < %d\n", rows, h->height);
    sws_freeContext(ctx);
    return 1;
}

// The next decoded frame into pFrame: 1, 0 at the end, -1 on an error (written).
static int next_frame(NqFFMPEG *h)
{
    AVPacket *pkt = nullptr;
    // Starts as an error, so the failing ways out need only break.
    int answer = -1;
    for (;;) {
        // The decoder is asked first and fed only when it answers EAGAIN, because one packet can
        // yield several frames or none. Frames it holds are thus taken before more of the file is
        // read.
        const int ret = avcodec_receive_frame(h->pCodecCtx, h->pFrame);
        if (ret == 0) {
            answer = 1;
            break;
        }
        if (ret == AVERROR_EOF) {
            answer = 0;
            break;
        }
        if (ret != AVERROR(EAGAIN)) {
            fputs("Error during decoding\n", stderr);
            break;
        }
        // A decoder that wants more after its input has ended has nothing left to give.
        if (h->input_ended) {
            answer = 0;
            break;
        }
        if (!pkt && !(pkt = av_packet_alloc())) break;
        if (av_read_frame(h->pFormatCtx, pkt) < 0) {
            // The decoder gives what it still holds.
            h->input_ended = true;
            avcodec_send_packet(h->pCodecCtx, nullptr);
            continue;
        }
        // Packets of other streams, such as sound, are skipped; each must be released before the
        // packet is filled again.
        if (pkt->stream_index != h->videoStream) {
            av_packet_unref(pkt);
            continue;
        }
        const int sent = avcodec_send_packet(h->pCodecCtx, pkt);
        // The decoder keeps its own reference to the data it needs, so ours can go at once,
        // whether or not the packet was accepted.
        av_packet_unref(pkt);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            fputs("Error sending packet for decoding\n", stderr);
            break;
        }
    }
    av_packet_free(&pkt);
    return answer;
}

} // namespace

// Opens a movie and gives the frame size and count; any of the three pointers may be null, and
// they are filled only on success. The frames themselves are fetched with NqFFMPEGReadFrame, and
// the handle is ended with NqFFMPEGReadEnd.
NQ_EXPORT NqFFMPEG *NqFFMPEGReadBegin(const char *filename, int *width, int *height, NqINT *num_frames)
{
    nqffmpeg_t *h = (nqffmpeg_t *)av_mallocz(sizeof(nqffmpeg_t));
    if (!h) {
        fputs("Could not allocate NqFFMPEG structure\n", stderr);
        return nullptr;
    }
    h->videoStream = -1;
    h->current_framenum = -1;
    const char *path = local_path(filename);
    h->stream = path ? NqOpenRegularStream(path, "rb") : nullptr;
    h->filename = h->stream ? av_strdup(path) : nullptr;
    // A null failure means success, while an empty text means a failure with nothing more to say
    // than the line printed below.
    const char *failure = h->filename ? open_input(h) : "";
    if (failure) {
        fprintf(stderr, "Could not open file: %s\n", NqShown(filename ? filename : "").text);
        // The plain "Could not open file" was just printed together with the name, so it is not
        // repeated.
        return read_failed(h, strcmp(failure, "Could not open file\n") == 0 ? "" : failure);
    }
    for (unsigned i = 0; i < h->pFormatCtx->nb_streams; ++i)
        if (h->pFormatCtx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            h->videoStream = int(i);
            break;
        }
    if (h->videoStream < 0) return read_failed(h, "Couldn't find a video stream\n");
    const NqINT frames = frame_count_of(h, &failure);
    if (failure) return read_failed(h, failure);
    // Taken only now: frame_count_of may have opened the input again, which frees the streams of
    // the first opening.
    AVStream *st = h->pFormatCtx->streams[h->videoStream];
    h->pCodec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!h->pCodec) return read_failed(h, "Codec not found\n");
    h->pCodecCtx = avcodec_alloc_context3(h->pCodec);
    if (!h->pCodecCtx) return read_failed(h, "Could not allocate AVCodecContext\n");
    if (avcodec_parameters_to_context(h->pCodecCtx, st->codecpar) < 0)
        return read_failed(h, "Failed to copy codec parameters to codec context\n");
    h->pCodecCtx->thread_count = 1;
    if (avcodec_open2(h->pCodecCtx, h->pCodec, nullptr) < 0) return read_failed(h, "Could not open codec\n");
    h->pFrame = av_frame_alloc();
    h->pFrameRGB = av_frame_alloc();
    if (!h->pFrame || !h->pFrameRGB) return read_failed(h, "Could not allocate frames\n");
    // The size of every frame given to the caller is fixed here; later changes inside the movie
    // are scaled to it.
    h->width = h->pCodecCtx->width;
    h->height = h->pCodecCtx->height;
    if (size_refused(h->width, h->height)) {
        fprintf(stderr, "Frames of %d x %d are refused\n", h->width, h->height);
        return read_failed(h, "");
    }
    // An alignment of 1 leaves no padding between rows, so a frame of 1920 x 1080 is exactly
    // 6,220,800 bytes. NqFFMPEGReadFrame relies on this when it copies the frame in one piece.
    h->numBytes = av_image_get_buffer_size(AV_PIX_FMT_RGB24, h->width, h->height, 1);
    h->buffer = h->numBytes > 0 ? (uint8_t *)av_malloc(size_t(h->numBytes)) : nullptr;
    if (!h->buffer) return read_failed(h, "Cannot allocate frame buffer\n");
    av_image_fill_arrays(h->pFrameRGB->data, h->pFrameRGB->linesize, h->buffer, AV_PIX_FMT_RGB24, h->width, h->height,
                         1);
    if (width) *width = h->width;
    if (height) *height = h->height;
    if (num_frames) *num_frames = frames;
    return h;
}

// Decodes forward to frame `framenum`, counted from 0, and writes it to `dest`, which must hold
// width x height x 3 bytes. Returns 0 past the end or on an error.
NQ_EXPORT int NqFFMPEGReadFrame(NqFFMPEG *h, int framenum, unsigned char *dest)
{
    if (!h || !h->pFormatCtx || !dest || framenum < 0) return 0;
    // Decoding only goes forward. After frame 4, asking for 7 decodes 5 and 6 and drops them;
    // asking for 2, or for 4 again, starts over from frame 0. Reading in rising order is therefore
    // much cheaper than jumping back.
    if (framenum <= h->current_framenum) {
        if (const char *failure = open_input(h)) {
            fputs(failure, stderr);
            return 0;
        }
        // What the decoder still holds belongs before the seek.
        avcodec_flush_buffers(h->pCodecCtx);
        h->input_ended = false;
        h->current_framenum = -1;
    }
    for (;;) {
        const int got = next_frame(h);
        if (got <= 0) return 0;
        h->current_framenum++;
        const bool wanted = h->current_framenum == framenum;
        // Frames passed on the way are decoded, since later ones may depend on them, but the
        // conversion to RGB is spent on the wanted one alone.
        const int converted = wanted ? img_convert(h, h->pFrame) : 0;
        av_frame_unref(h->pFrame);
        if (!wanted) continue;
        if (!converted) return 0;
        memcpy(dest, h->buffer, size_t(h->width) * h->height * 3);
        return 1;
    }
}

// ---- lists and lookups ----

NQ_EXPORT char **NqFFMPEGGetAvailFormats(int *count)
{
    int n = 0;
    each_valid_muxer([&](const AVOutputFormat *, int) { return ++n, true; });
    if (count) *count = 0;
    if (n == 0) return nullptr;
    // One entry more than needed, zeroed, so the list also ends with a null pointer.
    char **list = (char **)av_mallocz(sizeof(char *) * size_t(n + 1));
    if (!list) return nullptr;
    // The same walk as the count above, so the ordinal cannot run past the list, and entry i is
    // the format that NqFFMPEGGetFormatByOrdnum(i) names.
    each_valid_muxer([&](const AVOutputFormat *m, int i) {
        list[i] = av_strdup(long_name_of(m));
        return true;
    });
    if (count) *count = n;
    return list;
}

// Also frees the lists of codecs and pixel formats, which are built the same way. An entry that is
// null because its copy failed does no harm, as av_free takes null.
NQ_EXPORT void NqFFMPEGFreeFormats(char **list, int count)
{
    if (!list) return;
    for (int i = 0; i < count; ++i) av_free(list[i]);
    av_free(list);
}

NQ_EXPORT char **NqFFMPEGGetAvailCodecs(const char *format, int *count)
{
    if (count) *count = 0;
    const AVOutputFormat *m = resolveformat(format);
    if (!m) return nullptr;
    int n = 0;
    // Run twice, first with null to count and then to fill, so both passes use one test and agree
    // on the length. There is an entry for each registered codec, so a name can appear more than
    // once when several codecs share an id.
    auto walk = [&](char **list) {
        void *it = nullptr;
        int i = 0;
        while (const AVCodec *c = av_codec_iterate(&it)) {
            // avformat_query_codec can also answer with a negative code when the muxer does not
            // say; only a clear yes is listed.
            if (c->type != AVMEDIA_TYPE_VIDEO || avformat_query_codec(m, c->id, 0) != 1) continue;
            if (list) list[i] = make_codec_name(c->id);
            ++i;
        }
        return i;
    };
    n = walk(nullptr);
    if (n == 0) return nullptr;
    char **list = (char **)av_mallocz(sizeof(char *) * size_t(n + 1));
    if (!list) return nullptr;
    walk(list);
    if (count) *count = n;
    return list;
}

NQ_EXPORT void NqFFMPEGFreeCodecs(char **list, int count) { NqFFMPEGFreeFormats(list, count); }

NQ_EXPORT char **NqFFMPEGGetAvailPixelFormats(const char *codec, int **codes, int *count)
{
    // Cleared first, so every early return leaves the caller with no codes and a count of 0.
    if (codes) *codes = nullptr;
    if (count) *count = 0;
    const AVCodec *c = resolvecodec(codec);
    if (!c || !c->pix_fmts) return nullptr;
    int n = 0;
    while (c->pix_fmts[n] != AV_PIX_FMT_NONE) ++n;
    if (n == 0) return nullptr;
    char **list = (char **)av_mallocz(sizeof(char *) * size_t(n + 1));
    int *numbers = (int *)av_malloc(sizeof(int) * size_t(n));
    if (!list || !numbers) {
        av_free(list);
        av_free(numbers);
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        char line[128];
        av_get_pix_fmt_string(line, sizeof line, c->pix_fmts[i]);
        list[i] = av_strdup(line);
        numbers[i] = c->pix_fmts[i];
    }
    // The numbers belong to the caller from here on and go back through NqFFMPEGFreePixelFormats;
    // a caller that did not ask for them must not leak them.
    if (codes)
        *codes = numbers;
    else
        av_free(numbers);
    if (count) *count = n;
    return list;
}

NQ_EXPORT void NqFFMPEGFreePixelFormats(char **list, int *codes, int count)
{
    NqFFMPEGFreeFormats(list, count);
    av_free(codes);
}

// Turns a name from the format list back into the short name the writer takes. When two muxers
// share a long name the first wins. The result is FFmpeg's own text and is not freed.
NQ_EXPORT const char *NqFFMPEGGetTypeForName(const char *long_name)
{
    const char *found = nullptr;
    if (long_name)
        each_valid_muxer([&](const AVOutputFormat *m, int) {
            if (strcmp(long_name_of(m), long_name) == 0) found = m->name;
            return !found;
        });
    if (!found) NqError("ERROR: short name for format %s not found", NqShown(long_name ? long_name : "").text);
    return found;
}

NQ_EXPORT const char *NqFFMPEGGetNameForType(const char *short_name)
{
    const char *found = nullptr;
    if (short_name)
        each_valid_muxer([&](const AVOutputFormat *m, int) {
            if (strcmp(m->name, short_name) == 0) found = long_name_of(m);
            return !found;
        });
    if (!found) NqError("ERROR: NameForType %s not found", NqShown(short_name ? short_name : "").text);
    return found;
}

// The position of the format among the valid muxers, counted from 0, or -1 with an error reported;
// NqFFMPEGGetFormatByOrdnum goes the other way.
NQ_EXPORT int NqFFMPEGGetFormatOrdnum(const char *short_name)
{
    int found = -1;
    if (short_name)
        each_valid_muxer([&](const AVOutputFormat *m, int i) {
            if (strcmp(m->name, short_name) == 0) found = i;
            return found < 0;
        });
    if (found < 0) NqError("Ffmpeg: ordnum for format %s not found \n", NqShown(short_name ? short_name : "").text);
    return found;
}

NQ_EXPORT const char *NqFFMPEGGetFormatByOrdnum(int ordnum)
{
    const char *found = nullptr;
    // A negative or too large number matches no muxer, so the walk runs to its end and null is
    // returned.
    each_valid_muxer([&](const AVOutputFormat *m, int i) {
        if (i == ordnum) found = m->name;
        return !found;
    });
    if (!found) NqError("ERROR: Codec %d not found", ordnum);
    return found;
}

// Gives the display name of the video codec a format uses by default, allocated for the caller to
// free with av_free, or null. FFmpeg's guess is taken when an encoder for it exists.
NQ_EXPORT char *NqFFMPEGGetDefaultCodec(const char *format)
{
    const AVOutputFormat *m = resolveformat(format);
    if (!m) {
        NqError("ERROR: format %s  not found", NqShown(format ? format : "").text);
        return nullptr;
    }
    const AVCodecID id = av_guess_codec(m, nullptr, nullptr, nullptr, AVMEDIA_TYPE_VIDEO);
    if (id != AV_CODEC_ID_NONE)
        if (const AVCodec *enc = avcodec_find_encoder(id)) return make_codec_name(enc->id);
    char *answer = nullptr;
    // Otherwise the muxer's own default is named by any codec with that id, decoders included, and
    // only when the muxer is a valid one. A name found this way need not have an encoder, which
    // NqFFMPEGWriteBegin finds out when it looks for one.
    each_valid_muxer([&](const AVOutputFormat *v, int) {
        if (strcmp(v->name, m->name) != 0) return true;
        void *it = nullptr;
        while (const AVCodec *c = av_codec_iterate(&it))
            if (c->type == AVMEDIA_TYPE_VIDEO && c->id == v->video_codec) {
                answer = make_codec_name(c->id);
                break;
            }
        return false;
    });
    return answer;
}

// The first pixel format the codec lists, as the number NqFFMPEGWriteBegin takes for pxm_fmt, or
// -1 when the codec is unknown or lists none.
NQ_EXPORT int NqFFMPEGGetDefaultPixelFormat(const char *codec)
{
    const AVCodec *c = resolvecodec(codec);
    if (!c || !c->pix_fmts || c->pix_fmts[0] == AV_PIX_FMT_NONE) return -1;
    return c->pix_fmts[0];
}

} // extern "C"
