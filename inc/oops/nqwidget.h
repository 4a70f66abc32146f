/*
 * The widget class (41, "nqwidget"): the toolkit-independent base of everything
 * placed in a window. Gadgets, geometry managers, canvases and the host's
 * toolkit classes are its subclasses.
 *
 * A widget keeps its geometry, its place in a tree of widgets (a parent holds
 * one reference on each child), one attribute of a model object that it edits,
 * a list of mappings that pass its value changes and events on, drag-and-drop
 * hooks, a path name and the class-wide colour scheme.
 *
 * A subclass reports a change of its value by sending itself NqWGM_DOMAP
 * (p1 event code, p2 NqWGMAPTYPE_VALUE, p3 value): the model attribute is
 * written and every mapping is served in insertion order. A model's change
 * arrives as NqRM_UPDATE and is relayed as NqWGM_UPDATEGUI on the main
 * thread (from other threads through the idle queue).
 */
#ifndef NQ_OOPS_NQWIDGET_H
#define NQ_OOPS_NQWIDGET_H

#include "core/nqcolor.h"
#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIDGET 41u

/* A window or screen position; also the point of draw-context polygons. */
typedef NqWORD Nq1DPOINT;
typedef struct nq2dpoint {
    Nq1DPOINT x, y;
} Nq2DPOINT;

/* ---- records ---- */

/* One mapping: where a value change or an event of the widget is passed on. */
typedef struct nqmap {
    NqNODE n;
    NqOBJ *to;   /* the receiver */
    int fromtag; /* widget attribute whose value is passed; 0: the value given to the mapping call */
    int totag;   /* receiver attribute that is set; 0: none */
    int tomth;   /* method sent to the receiver; 0: none */
} NqMAP;

/* Drag-and-drop hooks, made when the first of their attributes is set. */
typedef struct nqwidgetdragdrop {
    NqOBJ *dragsource_obj;
    NqINT dragsource_mth;
    NqINT dragsource_cancelmth;
    NqINT dragsource_endmth;
    void *dragsource_data;
    NqOBJ *droptarget_obj;
    NqINT candrop_mth;
    NqINT drop_mth;
    NqINT dropbysibling_mth;
    void *droptarget_data;
} NqWIDGETDRAGDROP;

/* Instance data of every widget. */
typedef struct nqwidget {
    int left, top;
    int width, height;
    int min_width, min_height;
    void *user;       /* NqWGA_UserData, not referenced */
    NqOBJ *model;     /* NqWGA_Model, not referenced */
    int model_tag;    /* attribute of the model written on a value change; 0 = none */
    int model_method; /* method sent to the model instead when model_tag is 0; 0 = none */
    NqLIST mappings;  /* of NqMAP, in insertion order */
    NqOBJ *parent;    /* NULL for a root */
    NqLIST children;  /* child widgets, linked through their object headers */
    void *extension;  /* the toolkit-side companion object */
    NqOBJ *manager;   /* the geometry manager that places the widget */
    NqWIDGETDRAGDROP *dd;
    NqINT orientation;
    NqINT flags;     /* NqF_EXPANDX ... */
    int model_index; /* element of an indexed model attribute; -1: not indexed */
    NqINT fitcode;
} NqWIDGET;

/* Bits of NqWIDGET.flags */
#define NqF_EXPANDX (1 << 0)
#define NqF_EXPANDY (1 << 1)
#define NqF_AUTOORIENTATE (1 << 2)
#define NqF_VISIBLE (1 << 3)
#define NqF_REALIZED (1 << 4)
#define NqF_DYNAMICEXPANDX (1 << 5)
#define NqF_DYNAMICEXPANDY (1 << 6)

/* Map types of NqWGM_DOMAP */
#define NqWGMAPTYPE_VALUE 0
#define NqWGMAPTYPE_EVENT 1

/* Entries of the can-drop-to handler registry. */
#define NqWG_MAXDROPHANDLERS 99

/* ---- methods ---- */
#define NqWGM_REFRESH 41000
#define NqWGM_MAPCHANGES 41001   /* p3 tags NqWGA_MapToObj, MapFromTag, MapToTag, MapToMethod */
#define NqWGM_UNMAPCHANGES 41002 /* p3 the same tags; removes the first matching mapping */
#define NqWGM_DOMAP 41003        /* p1 code, p2 map type, p3 value */
#define NqWGM_ADDCHILDREN 41004  /* p3 child */
#define NqWGM_REMCHILDREN 41005  /* p3 child */
#define NqWGM_REALIZE 41006
#define NqWGM_SETCURSOR 41007
#define NqWGM_WINDOWTOSCREEN 41008 /* p3 Nq2DPOINT * */
#define NqWGM_SCREENTOWINDOW 41009 /* p3 Nq2DPOINT * */
#define NqWGM_FIT 41010
#define NqWGM_SETFOCUS 41011
#define NqWGM_RESTOREFOCUS 41012
#define NqWGM_PASSEVENTUP 41013 /* p3 event */
#define NqWGM_DRAGSTART 41014   /* p3 event */
#define NqWGM_DRAGDROP 41015    /* p1 dragged object, p2 Nq2DPOINT * screen point, p3 data */
#define NqWGM_CANDROP 41016     /* the same parameters */
#define NqWGM_DRAGEND 41017
#define NqWGM_DRAGCANCEL 41018
#define NqWGM_DETACH 41019
#define NqWGM_MOVETOFRONT 41020
#define NqWGM_MOVETOBACK 41021
#define NqWGM_MAKENAME 41022   /* p1 buffer size, p3 buffer (initialised empty) */
#define NqWGM_FINDBYNAME 41023 /* p3 path */
#define NqWGM_DRAGDROPBYSIBLING 41024
#define NqWGM_GETEXPANDFLAGS 41025     /* p3 orientation; 1 expand x, 2 expand y */
#define NqWGM_FINDBYNAMEANYWHERE 41026 /* p3 name */
#define NqWGM_RMBBEGINSCROLL 41027
#define NqWGM_RMBSCROLL 41028
#define NqWGM_RMBENDSCROLL 41029
#define NqWGM_ISVISIBLE 41030
#define NqWGCM_REGISTERCANDROPTOHANDLER 41031 /* p1 class id, p2 handler object, p3 method */
#define NqWGM_PALETTECHANGED 41032
#define NqWGM_CONTEXTSENSITIVEHELP 41033
#define NqWGM_REFRESHSYSWIDGETS 41034
#define NqWGM_VISIBILITYCHANGE 41035
#define NqWGM_UPDATEGUI 41036 /* p1 value, p2 model identifier, p3 changed tag */
#define NqWGCM_RESETCOLORS 41037
#define NqWGCM_SETBRIGHTNESS 41038 /* p3 percentage */

/* ---- attributes ---- */
#define NqWGA_Parent 41500
#define NqWGA_Left 41501
#define NqWGA_Top 41502
#define NqWGA_Width 41503
#define NqWGA_Height 41504
#define NqWGA_MinWidth 41505
#define NqWGA_MinHeight 41506
#define NqWGA_RecommendedMinWidth 41507
#define NqWGA_RecommendedMinHeight 41508
#define NqWGA_AlignX 41509
#define NqWGA_AlignY 41510
#define NqWGA_Visible 41511
#define NqWGA_UserData 41512
#define NqWGA_Font 41513
#define NqWGA_MapToObj 41514
#define NqWGA_MapFromTag 41515
#define NqWGA_MapToTag 41516
#define NqWGA_MapToMethod 41517
#define NqWGA_Model 41518
#define NqWGA_ModelTag 41519
#define NqWGA_ModelMethod 41520
#define NqWGA_FrameWidth 41521
#define NqWGA_FrameWidthLeft 41522
#define NqWGA_FrameWidthTop 41523
#define NqWGA_FrameWidthRight 41524
#define NqWGA_FrameWidthBottom 41525
#define NqWGA_SetOnChildren 41526
#define NqWGA_Cursor 41527
#define NqWGA_MsgPort 41528
#define NqWGA_Menu 41529
#define NqWGA_AllParentsVisible 41530
#define NqWGA_DragSourceObj 41531
#define NqWGA_DragSourceMth 41532
#define NqWGA_DragSourceData 41533
#define NqWGA_DropTargetObj 41534
#define NqWGA_CanDropMth 41535
#define NqWGA_DropMth 41536
#define NqWGA_DropTargetData 41537
#define NqWGA_Children 41538
#define NqWGA_Extension 41539
#define NqWGA_DragSourceCancelMth 41541
#define NqWGA_DragSourceEndMth 41542
#define NqWGA_Manager 41543
#define NqWGA_Realized 41544
#define NqWGA_DropBySiblingMth 41545
#define NqWGA_Orientation 41546
#define NqWGA_ExpandX 41547
#define NqWGA_ExpandY 41548
#define NqWGA_AutoOrientate 41549
#define NqWGA_OffsetX 41550
#define NqWGA_OffsetY 41551
#define NqWGA_ModelIndex 41553
#define NqWGA_FitCode 41555
#define NqWGA_DynamicExpandX 41556
#define NqWGA_DynamicExpandY 41557
#define NqWGA_HelpURL 41558
#define NqWGA_AlignXOffset 41559
#define NqWGA_AlignYOffset 41560

/* ---- class attributes ---- */
#define NqWGCA_DrawDropFrame 41540     /* boolean */
#define NqWGCA_DragThreshold 41552     /* integer, pixels */
#define NqWGCA_DragTimeThreshold 41554 /* integer */
#define NqWGCA_DefineColorScheme 41566 /* boolean: the colours below are the class's own */
/* The colours: NqFLOATCOLOR * (all four components copied in and out). */
#define NqWGCA_BackgroundColorRGB 41561
#define NqWGCA_ForegroundColorRGB 41562
#define NqWGCA_TopshadowColorRGB 41563
#define NqWGCA_BottomshadowColorRGB 41564
#define NqWGCA_DownColorRGB 41565
#define NqWGCA_DownForegroundColorRGB 41567
#define NqWGCA_InputBackgroundColorRGB 41568
#define NqWGCA_ActiveTitleBackgroundColorRGB 41569
#define NqWGCA_InactiveTitleBackgroundColorRGB 41570
#define NqWGCA_TitleTextColorRGB 41571

/* Registers the class once (directly under the root); 1 when it exists. */
int NqRegisterWidgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
