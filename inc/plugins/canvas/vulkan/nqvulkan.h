/*
 * The Vulkan view of libnqvulkan: the window class "x3vulkan" (3060, a canvas) that makes the X
 * windows the Vulkan surface is made on and the view's draw contexts, the draw context
 * "nqdcvulkan" (3061) that hands the view's camera and projection to the globe renderer and
 * drives its shell, and the view's settings model "nqvulkanmod" (3063) with its page
 * "nqvulkangad" (3062) in the view-properties window.
 */
#ifndef NQ_PLUGINS_CANVAS_VULKAN_NQVULKAN_H
#define NQ_PLUGINS_CANVAS_VULKAN_NQVULKAN_H

#include "core/nqcolor.h"
#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "oops/nqapp.h"
#include "oops/nqcanvas.h"
#include "oops/nqdc.h"
#include "oops/nqlists.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VULKANCANVAS 3060u
#define NqCLID_DCVULKAN 3061u
#define NqCLID_VULKANGADGET 3062u
#define NqCLID_VULKANMODEL 3063u

/* ---- the window ---- */
#define NqCVM_NEWDRAWCONTEXT 264000
#define NqCVM_RELEASEDRAWCONTEXT 264001 /* p3 the draw context */
#define NqCVM_COPYDRAWCONTEXT 264002    /* p3 the draw context copied */
#define NqVKCM_GETFEATURES 3060001      /* class method: the optional features (bit 1 true colour, 2 double buffer) */

#define NqCVA_DoubleBuffer 264500
#define NqCVA_Flag20 264501
#define NqCVA_OverlayWindow 264502
#define NqCVA_Flag08 264503
#define NqCVA_Backdrop 264504
#define NqCVA_Unsupported 264505
#define NqCVA_Flag02 264506
#define NqCVA_BackingStore 264507
#define NqCVA_Available 264508
#define NqCVA_Palette 264509
#define NqCVA_ClipLeft 264510
#define NqCVA_ClipRight 264511
#define NqCVA_ClipTop 264512
#define NqCVA_ClipBottom 264513
#define NqCVA_DrawContextClass 264514
#define NqCVA_BackgroundColor 264516

/* The drawing options the settings model sets on the window, passed on to its draw contexts. */
#define NqVKA_FlatShaded 3060500
#define NqVKA_TwoSided 3060501
#define NqVKA_CullFace 3060502
#define NqVKA_Fog 3060503
#define NqVKA_FogColor 3060504 /* NqFLOATCOLOR * */
#define NqVKA_FogEnd 3060505   /* NqFLOAT * */
#define NqVKA_AntiAliasedLines 3060506
#define NqVKA_SmoothEdges 3060507
#define NqVKA_LineWidth 3060508 /* NqFLOAT * */
#define NqVKA_FogStart 3060509  /* NqFLOAT * */

/* Window option bits (nqidata_vulkan.flags). */
#define NqVKF_DOUBLEBUFFER 0x1
#define NqVKF_FLAG02 0x2
#define NqVKF_OVERLAY 0x4
#define NqVKF_FLAG08 0x8
#define NqVKF_BACKDROP 0x10
#define NqVKF_FLAG20 0x20
#define NqVKF_BACKINGSTORE 0x40

/* The tiled backdrop buffer: columns x rows tiles of tile x tile pixels of 4 bytes. */
typedef struct nqbackdrop {
    NqUBYTE *pixels;
    NqINT height, width, tile, columns, rows;
} NqBACKDROP;

/* The window's instance record. */
typedef struct nqidata_vulkan {
    void *widget;          /* the toolkit widget of the canvas (NqRA_SysObject) */
    unsigned long window;  /* the X window inside the widget's window */
    unsigned long overlay; /* the overlay window inside `window`, or 0 */
    void *display;         /* the widget's X display */
    NqINT dcclass;
    NqINT flags;
    NqINT clip_left, clip_right, clip_top, clip_bottom;
    NqLIST dclist;
    NqOBJ *palette;
    NqBACKDROP backdrop;
    NqINT backdrop_state[4];
    void *backdrop_word;
} NQIDATA_VULKAN;
typedef NQIDATA_VULKAN nqidata_vulkan;

/* The number of pointer-sized slots of the surface record handed to a new draw context. */
#define NqVK_SURFACESLOTS 23
#define NqVK_SURFACE_DRAWABLE 19

int NqRegisterVulkanClass(NqAPP *app);
/* The backdrop buffer of `record`: nonzero on success. A size of 0 frees the buffer. */
int NqAllocateBackDropBuffer(NqBACKDROP *record, NqINT width, NqINT height);
int NqResizeBackDropBuffer(NqBACKDROP *record, NqINT width, NqINT height);
void NqFreeBackDropBuffer(NqBACKDROP *record);
void NqClearBackDropBuffer(NqBACKDROP *record);
/* The bytes a buffer of that many tiles takes (64 bits: wide views overflow 32). */
unsigned long long NqBackDropBytes(NqINT columns, NqINT rows, NqINT tile);
/* The canvas background as a colour index, and the palette of a palette-based visual (or NULL). */
int p3GetBackgroundColor(nqidata_vulkan *data);
NqOBJ *p3GetPalette(nqidata_vulkan *data);
/* The shading-mode callbacks of the view-settings bar (view = the view model). */
int NqVulkanSetShaded(int id, NqOBJ *view, int query);
int NqVulkanSetWire(int id, NqOBJ *view, int query);

/* ---- the draw context ---- */
#define NqDCA_Flag02 267501
#define NqDCA_Camera 267502      /* NqCOORDSYS * */
#define NqDCA_FocalLength 267503 /* NqFLOAT * */
#define NqDCA_Width 267504
#define NqDCA_Height 267505
#define NqDCA_Perspective 267506
#define NqDCA_Options 267507
#define NqDCA_DoubleBuffer 267508
#define NqDCA_OverlayWindow 267509
#define NqDCA_Flag08 267510
#define NqDCA_Backdrop 267511
#define NqDCA_BackingStore 267513
#define NqDCA_NearClip 267523 /* NqFLOAT * */
#define NqDCA_FarClip 267524  /* NqFLOAT * */
#define NqDCA_KeepVerticals 267533
#define NqDCA_PixelAspect 267534 /* NqFLOAT * */

#define NqDCVKA_TwoSided 3061500
#define NqDCVKA_FlatShaded 3061501
#define NqDCVKA_CullFace 3061502
#define NqDCVKA_Fog 3061503
#define NqDCVKA_FogColor 3061504 /* NqFLOATCOLOR * (stored as floats) */
#define NqDCVKA_FogEnd 3061505   /* NqFLOAT * */
#define NqDCVKA_AntiAliasedLines 3061506
#define NqDCVKA_SmoothEdges 3061507
#define NqDCVKA_LineWidth 3061508 /* NqFLOAT * */
#define NqDCVKA_FogStart 3061509  /* NqFLOAT * */
#define NqDCVKCA_TwoSided 3061510 /* class attribute: new draw contexts start two-sided */

#define NqDCVKM_READCHANNELROWBYTE 3061001
#define NqDCVKM_READCHANNELROWFLOAT 3061002

/* The draw context's state, as the host's messages leave it (for the host's view and tests). */
#define NqDCVK_STACKDEPTH 63
typedef struct nqdcvulkanstate {
    NqINT drawmode, buffers, flags, options, pattern, colorindex, shading, perspective;
    NqCOORDSYS camera;
    NqFLOAT focal;
    NqINT width, height;
    float fogcolor[4];
    NqFLOAT fogstart, fogend, linewidth, aspect, nearclip, farclip;
    NqFLOAT factor[2];
    NqINT dirty, pending_width, pending_height;
    unsigned long drawable;
    NqINT depth;
    /* the projection last handed to the renderer, [column][row] */
    NqFLOAT projection[4][4];
    NqINT has_shell, has_renderer;
    NqINT camera_marks; /* how often an update found the camera marked */
} NqDCVULKANSTATE;
/* The state of a Vulkan draw context; 0 when `dc` is none. */
int NqDcVulkanState(NqOBJ *dc, NqDCVULKANSTATE *state);
/* The matrix at depth `index` (0 .. 62) of its stack; 0 beyond it. */
int NqDcVulkanMatrix(NqOBJ *dc, int index, NqMATRIX m);
/* The projection matrix ([column][row]) and the view axes the camera state gives. */
void NqDcVulkanProjection(const NqDCVULKANSTATE *state, NqFLOAT matrix[4][4], NqVECTOR *eye, NqVECTOR *aim,
                          NqVECTOR *up);

int NqRegisterDcVulkanClass(NqAPP *app);

/* ---- the settings model and its gadget ---- */
#define NqVKMODA_Flag1 3063500
#define NqVKMODA_Flag2 3063501
#define NqVKMODA_TwoSided 3063502
#define NqVKMODA_FlatShaded 3063503
#define NqVKMODA_CullFace 3063504
#define NqVKMODA_Fog 3063505
#define NqVKMODA_FogColor 3063506 /* NqFLOATCOLOR * */
#define NqVKMODA_FogEnd 3063507   /* NqFLOAT * */
#define NqVKMODA_AntiAliasedLines 3063508
#define NqVKMODA_SmoothEdges 3063509
#define NqVKMODA_LineWidth 3063510 /* NqFLOAT * */
#define NqVKMODA_FogStart 3063511  /* NqFLOAT * */
#define NqVKMODA_Flags 3063512     /* NqINT: the bits of all the switches, as saved */

#define NqCOPTM_APPLY 643000   /* p3 a Vulkan window: the settings set on it */
#define NqCOPTM_ACCEPTS 643001 /* p3 a class id: 1 for the canvas class served */

#define NqVKGADM_TRUECOLOR 3062000
#define NqVKGADM_DOUBLEBUFFER 3062001
#define NqVKGADM_DISPLAYLISTS 3062002
#define NqVKGADM_SHADINGMODE 3062003
#define NqVKGADM_TWOSIDED 3062004
#define NqVKGADM_FLATSHADED 3062005
#define NqVKGADM_CULLFACE 3062006
#define NqVKGADM_FOG 3062007
#define NqVKGADM_FOGCOLOR 3062008
#define NqVKGADM_FOGSTART 3062009
#define NqVKGADM_FOGEND 3062010
#define NqVKGADM_ANTIALIASEDLINES 3062011
#define NqVKGADM_SMOOTHEDGES 3062012
#define NqVKGADM_LINEWIDTH 3062013
#define NqVKGADM_TRANSPARENCY 3062014
#define NqVKGADM_UPDATETEXTURES 3062015

/* The gadget's widgets (for the host's properties window and tests); NULL where none is made. */
typedef struct nqvulkangadwidgets {
    NqOBJ *transparency, *displaylists, *truecolor, *twosided, *doublebuffer, *flatshaded, *shadingmode, *cullface,
        *fog, *fogend, *fogstart, *fogcolor, *antialiasedlines, *smoothedges, *linewidth, *updatetextures;
    NqOBJ *settings, *viewmodel;
} NqVULKANGADWIDGETS;
int NqVulkanGadgetWidgets(NqOBJ *gadget, NqVULKANGADWIDGETS *widgets);

int NqRegisterVulkanModelClass(NqAPP *app);
int NqRegisterVulkanGadgetClass(NqAPP *app);

/* ---- the plug-in ---- */
int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);

NQ_EXTERN_C_END

#endif
