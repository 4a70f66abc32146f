/*
 * The movie plug-in libnqffmpeg: movies through FFmpeg as images and animations of the host.
 *
 * "nqffmpeg" (2618, an animation data type 567) reads the frame NqDTANIMA_CurrentFrame of a
 * movie at NqDTYPEM_BEGIN (read mode: the movie is opened at creation, a file FFmpeg cannot
 * open gives no object and NqFFMPEGERR_NOTFFMPEG in NqRA_Error) and writes each frame at
 * NqDTYPEM_END (write mode: the movie starts at NqDTANIMM_BEGINANIMATION or the first BEGIN,
 * with the size of that moment, and is finished at NqDTANIMM_ENDANIMATION or deletion). Rows
 * are packed RGB, 3 bytes per pixel. It is announced to the image loader at priority -10.
 *
 * "nqffmpego" (2616, animation output settings 569, version 4) holds the format, codec, pixel
 * format, frame rate and bit rate of a movie rendering, with named presets for both rates, and
 * makes the movie data type at NqANIMOSETM_BEGINANIMATION. "nqffmpegg" (2617, the animation
 * settings gadget 571) edits them with seven choosers.
 */
#ifndef NQ_PLUGINS_DTYPE_FFMPEG_NQFFMPEG_H
#define NQ_PLUGINS_DTYPE_FFMPEG_NQFFMPEG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FFMPEGSETTINGS 2616u
#define NqCLID_FFMPEGSETTINGSGADGET 2617u
#define NqCLID_FFMPEG 2618u

/* ---- the movie data type ---- */
#define NqFFMPEGA_Fps 2618500         /* int: frames per second for writing; 25 */
#define NqFFMPEGA_Quality 2618501     /* int: bit rate for writing in kb/s; 200 */
#define NqFFMPEGA_Codec 2618502       /* char *: codec display name for writing (copied) */
#define NqFFMPEGA_Format 2618503      /* char *: format short name for writing (copied); "mpeg" */
#define NqFFMPEGA_PixelFormat 2618504 /* int: pixel format number for writing; 0 */

/* Stored in NqRA_Error when a movie cannot be opened for reading (no text registered). */
#define NqFFMPEGERR_NOTFFMPEG 2618500

/* ---- the settings ---- */
#define NqFFMPEGOSETM_FPSTOVIDEOSYSTEM 2616000 /* p3 frame rate: the video system */
#define NqFFMPEGOSETM_VIDEOSYSTEMTOFPS 2616001 /* p3 video system: the frame rate */
#define NqFFMPEGOSETM_QUALITYTOBITRATE 2616002 /* p3 quality level: the bit rate */
#define NqFFMPEGOSETM_BITRATETOQUALITY 2616003 /* p3 bit rate: the quality level */

#define NqFFMPEGOSETA_Fps 2616500         /* int: frames per second (and the custom rate) */
#define NqFFMPEGOSETA_Bitrate 2616501     /* int: kb/s (and the custom bit rate) */
#define NqFFMPEGOSETA_Codec 2616502       /* char *: codec display name; sets its default pixel format */
#define NqFFMPEGOSETA_Format 2616503      /* char *: format short name; sets its default codec */
#define NqFFMPEGOSETA_Quality 2616504     /* int: NqFFMPEGQUALITY_*; sets the bit rate */
#define NqFFMPEGOSETA_VideoSystem 2616505 /* int: NqFFMPEGFPS_*; sets the frame rate */
#define NqFFMPEGOSETA_PixelFormat 2616506 /* int: pixel format number */

#define NqFFMPEGQUALITY_LOW 0    /* 900 kb/s */
#define NqFFMPEGQUALITY_MEDIUM 1 /* 1500 kb/s */
#define NqFFMPEGQUALITY_HIGH 2   /* 2000 kb/s */
#define NqFFMPEGQUALITY_CUSTOM 3 /* the custom bit rate */

#define NqFFMPEGFPS_NTSC 0           /* 30 */
#define NqFFMPEGFPS_PAL 1            /* 25 */
#define NqFFMPEGFPS_CINEMATIC 2      /* 24 */
#define NqFFMPEGFPS_CURRENTMONITOR 3 /* the monitor's refresh rate */
#define NqFFMPEGFPS_CUSTOM 4         /* the custom rate */

/* ---- the gadget: its choosers' methods (p1 the widget's event, p3 the new value or index) ---- */
#define NqFFMPEGSETGDM_VIDEOSYSTEM 2617000
#define NqFFMPEGSETGDM_FPS 2617001
#define NqFFMPEGSETGDM_QUALITY 2617002
#define NqFFMPEGSETGDM_BITRATE 2617003
#define NqFFMPEGSETGDM_CODECS 2617004
#define NqFFMPEGSETGDM_FORMATS 2617005
#define NqFFMPEGSETGDM_PIXELFORMATS 2617006

int NqRegisterFfmpegClass(NqAPP *app);
int NqRegisterFfmpegSettingsClass(NqAPP *app);
int NqRegisterFfmpegSettingsGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
