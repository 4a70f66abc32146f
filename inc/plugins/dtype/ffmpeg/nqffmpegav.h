/*
 * The movie wrapper over FFmpeg: one source built into the library libnqav and into the
 * movie plug-in libnqffmpeg (which calls its own copy). It writes a movie from packed RGB
 * frames and reads frames of a movie back as packed RGB, and lists the container formats,
 * video codecs and pixel formats a user may choose from.
 *
 * Frames are always packed RGB: 3 bytes per pixel (R, G, B), the top row first, no padding.
 * A format is named by its short name ("mpeg"), its long name (shown to users) or its ordinal
 * among the valid muxers (a default video codec, none of AVFMT_NOFILE, AVFMT_NEEDNUMBER and
 * AVFMT_NODIMENSIONS). A codec is named by its display name "%s (%d)" (FFmpeg's name and the
 * codec id: "mpeg1video (1)"); a pixel format by FFmpeg's number.
 *
 * Only local files are read and written: a name is a path (an optional "file:" before it), a
 * name with any other protocol ("http:", "concat:", "pipe:", "subfile,") is refused, a file
 * read must be a regular file, and a movie is written through the kernel's one write path
 * (the finished file replaces the target at NqFFMPEGWriteEnd, a failed one leaves nothing).
 * Writing reports failures through the kernel (NqErrPos, Nq_Error), reading on standard error.
 *
 * Strings and lists the list functions and NqFFMPEGGetDefaultCodec answer are FFmpeg's
 * allocations, released by the matching free functions (a single name with av_free);
 * NqFFMPEGGetTypeForName, NqFFMPEGGetNameForType and NqFFMPEGGetFormatByOrdnum answer FFmpeg's
 * own strings. A handle is used by one thread at a time.
 */
#ifndef NQ_PLUGINS_DTYPE_FFMPEG_NQFFMPEGAV_H
#define NQ_PLUGINS_DTYPE_FFMPEG_NQFFMPEGAV_H

#include <stdint.h>

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

typedef struct nqffmpeg_t NqFFMPEG;

/* 1; nothing else to do. */
int NqFFMPEGInit(void);
void NqFFMPEGFree(void);

/* A handle ready for frames, or NULL (reported). `codec` NULL: the format's default codec; an
   unknown format writes with the one av_guess_format("mpeg") gives, after a report. */
NqFFMPEG *NqFFMPEGWriteBegin(const char *filename, int width, int height, const char *format, const char *codec,
                             int pxm_fmt, int fps, int quality);
/* Encodes the next frame (frames are timed by their count, `framenum` is not used); 1, or 0
   after a report (the handle stays usable for NqFFMPEGWriteEnd). */
int NqFFMPEGWriteFrame(NqFFMPEG *handle, int framenum, const unsigned char *data);
/* Drains the encoder, writes the trailer and puts the file in place; 1 when the movie was
   finished. The handle is released in every case. */
int NqFFMPEGWriteEnd(NqFFMPEG *handle);

/* A reader, with the decoder's size and the movie's frame count, or NULL. */
NqFFMPEG *NqFFMPEGReadBegin(const char *filename, int *width, int *height, NqINT *num_frames);
/* Frame `framenum` (from 0, in decoding order) into `dest` (width x height x 3 bytes); 1 when
   delivered. Reading forward decodes only the frames between; any other order restarts. */
int NqFFMPEGReadFrame(NqFFMPEG *handle, int framenum, unsigned char *dest);
/* 1; the handle is released. */
int NqFFMPEGReadEnd(NqFFMPEG *handle);

char **NqFFMPEGGetAvailFormats(int *count);
void NqFFMPEGFreeFormats(char **list, int count);
char **NqFFMPEGGetAvailCodecs(const char *format, int *count);
void NqFFMPEGFreeCodecs(char **list, int count);
char **NqFFMPEGGetAvailPixelFormats(const char *codec, int **codes, int *count);
void NqFFMPEGFreePixelFormats(char **list, int *codes, int count);
const char *NqFFMPEGGetTypeForName(const char *long_name);
const char *NqFFMPEGGetNameForType(const char *short_name);
int NqFFMPEGGetFormatOrdnum(const char *short_name);
const char *NqFFMPEGGetFormatByOrdnum(int ordnum);
char *NqFFMPEGGetDefaultCodec(const char *format);
int NqFFMPEGGetDefaultPixelFormat(const char *codec);

/* The helpers the functions above use, exported under their own names. The FFmpeg records
   are FFmpeg's own (AVOutputFormat, AVCodec, AVFormatContext, AVStream). */
struct AVOutputFormat;
struct AVCodec;
struct AVFormatContext;
struct AVStream;
const struct AVOutputFormat *resolveformat(const char *short_name);
const struct AVCodec *resolvecodec(const char *display_name);
/* A new string (av_malloc) "%s (%d)" of the codec's name and id. */
char *make_codec_name(int codec_id);
struct AVStream *add_video_stream(NqFFMPEG *handle, struct AVFormatContext *oc, int codec_id, int pix_fmt, int width,
                                  int height, int fps, int64_t bit_rate);
int write_video_frame(NqFFMPEG *handle, const unsigned char *data);
void flush_encoder_and_free(NqFFMPEG *handle);

NQ_EXTERN_C_END

#endif
