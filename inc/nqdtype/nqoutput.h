/*
 * The host's render output (548, "nqoutput"): where a rendering goes. An output names a target
 * path and offers image channels; bindings tie the renderer's channels (a channel class and
 * name, and a sub-channel such as "Red") to the output's image channels and their sub-channels.
 *
 * An image format subclasses it: it answers the channel methods, makes its file data type
 * object at NqOUTPM_BEGIN and hands it to the base as NqOUTPA_OutputObject before passing BEGIN
 * on. The base then gives that object the image's size and begins it; NqOUTPM_SETROW hands it
 * one row of the selected channel (in the output's own layout: NqOUTPA_SubCount samples of
 * NqOUTPA_StorageType); NqOUTPM_END ends it and deletes it. The base owns the object it is
 * given: a later one, or NULL, replaces and deletes it.
 *
 * The class messages announce an image format's classes: NqOUTPCM_REGISTERIMAGEFORMAT (output
 * class, 0, file data type class), NqOUTPCM_FINDSETTINGCLASS (p3 a file data type class:
 * the output class announced for it, 0 when none), NqOUTPCM_COPYTORAWIMAGE (p3 an open file
 * data type object: a new raw image 558 of its channels, made by the output class announced
 * for the object's class, or with one channel of its rows when there is none).
 *
 * The record of an output: the path, the extension and the final flag, then the bindings
 * (int32 count, each the ray channel name, the image channel name, the two sub-channel names as
 * texts and the ray channel class as int32).
 */
#ifndef NQ_NQDTYPE_NQOUTPUT_H
#define NQ_NQDTYPE_NQOUTPUT_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_OUTPUT 548u

/* ---- methods ---- */
#define NqOUTPM_SELECTCHANNEL 548000       /* p3 channel id */
#define NqOUTPM_SELECTCHANNELBYNAME 548001 /* p3 name; nonzero when selected */
/* p1 callback object, p3 callback method: per channel NqSendMsg3(object, method, storage type,
   name, tags NqOUTPA_SubCount, NqOUTPA_SubNames); nonzero when every report answered nonzero */
#define NqOUTPM_ENUMCHANNELS 548002
#define NqOUTPM_BEGIN 548003  /* p1 width, p2 height: subclasses do their own work first */
#define NqOUTPM_END 548004    /* subclasses pass it on first */
#define NqOUTPM_SETROW 548005 /* p1 row, p3 the row of the selected channel */
/* p1 ray channel name, p2 image channel name, p3 tags NqOUTPA_RaySubChannelName,
   NqOUTPA_ImgSubChannelName, NqOUTPA_RayChannelClass */
#define NqOUTPM_ADDBINDING 548008
#define NqOUTPM_REMOVEBINDING 548009 /* the same arguments: removes the binding equal to them */
#define NqOUTPM_CLEARBINDINGS 548012
#define NqOUTPM_MAKEDEFAULTBINDINGS 548013 /* the base: none */
/* Drops the bindings to image channels the output no longer has (NqOUTPM_QUERYCHANNEL). The
   binding methods announce nothing: the subclass announces NqOUTPA_BindingList with what it
   changed, as one change. */
#define NqOUTPM_UPDATEBINDINGS 548014
#define NqOUTPM_QUERYCHANNEL 548019 /* p3 name: 1 when the output has that image channel */

/* ---- class messages ---- */
#define NqOUTPCM_COPYTORAWIMAGE 548023
#define NqOUTPCM_REGISTERIMAGEFORMAT 548024
#define NqOUTPCM_FINDSETTINGCLASS 548031

/* ---- attributes ---- */
#define NqOUTPA_Path 548500         /* char *: the target file */
#define NqOUTPA_Extension 548501    /* char *: the file name extension (".psd") */
#define NqOUTPA_IsFinal 548502      /* int: a final image (not an intermediate pass) */
#define NqOUTPA_SubCount 548503     /* int, GET: samples of the selected channel */
#define NqOUTPA_ChannelId 548504    /* int, GET: the selected channel */
#define NqOUTPA_StorageType 548505  /* int, GET: NqTID_BYTE 4 or NqTID_WORD 3 */
#define NqOUTPA_NormValue 548506    /* int, GET: 255 or 65535 */
#define NqOUTPA_SubNames 548507     /* char **, GET: names of the selected channel's samples, or NULL */
#define NqOUTPA_OutputObject 548508 /* NqOBJ *: the data type object taking the rows (owned) */
#define NqOUTPA_BindingList 548509  /* const NqOUTPBINDINGS *, GET */
#define NqOUTPA_RaySubChannelName 548522
#define NqOUTPA_ImgSubChannelName 548523
#define NqOUTPA_RayChannelClass 548524
/* The context an NqOUTPM_ENUMCHANNELS report carries: the message's p2. */
#define NqOUTPA_EnumContext 548533

typedef struct nqoutpbinding {
    const char *ray_channel; /* the renderer's channel (its class name) */
    const char *img_channel; /* the output's image channel */
    const char *ray_sub;     /* "" for the whole channel */
    const char *img_sub;     /* "" for the whole channel */
    NqCLID ray_class;        /* the renderer's channel class: 431 colour, 423 alpha */
} NqOUTPBINDING;

typedef struct nqoutpbindings {
    int count;
    const NqOUTPBINDING *items; /* valid until the bindings change */
} NqOUTPBINDINGS;

int NqRegisterOutputClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
