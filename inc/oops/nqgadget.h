/*
 * The gadget class (21, "nqgadget"): the base of every control the user
 * operates. A gadget is a widget that always lives inside a window (its
 * NqWGA_Parent, required at creation), keeps a popup menu, answers the common
 * gadget attributes with neutral values that the toolkit subclasses override,
 * owns the class-wide conflict colour and carries the standard button texts.
 */
#ifndef NQ_OOPS_NQGADGET_H
#define NQ_OOPS_NQGADGET_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GADGET 21u

/* Instance data */
typedef struct nqgadget {
    NqOBJ *window;    /* the parent given with NqWGA_Parent */
    NqOBJ *popupmenu; /* NqGA_PopupMenu, referenced while held */
    NqINT flags;      /* NqF_REPORTGADGETDOWN ... */
} NqGADGET;

#define NqF_REPORTGADGETDOWN (1 << 0)
#define NqF_REPORTACTIVE (1 << 1)
#define NqF_REPORTACCEPT (1 << 2)

/* Methods */
#define NqGM_WINDOWEVENT 21000
#define NqGM_EVENTSRECEIVED 21001

/* Attributes */
#define NqGA_Text 21500
#define NqGA_PopupMenu 21501
#define NqGA_Disabled 21502
#define NqGA_Help 21503
#define NqGA_Context 21504
#define NqGA_DefaultButton 21505
#define NqGA_Conflict 21506
#define NqGA_Icon 21507
#define NqGA_Toggle 21508 /* non-zero: the gadget has an on/off state */
#define NqGA_Selected 21509
#define NqGA_PreventToggle 21510 /* the user cannot switch the selected gadget off */
#define NqGA_Bitmap 21511
#define NqGA_ToolTip 21513
#define NqGA_MultipleToolTips 21514
#define NqGA_ReportGadgetDown 21516
#define NqGA_ReportActive 21517
#define NqGA_ReportAccept 21518

/* Class attributes */
#define NqGCA_ConflictColor 21512    /* char *: "red,green,blue" */
#define NqGCA_ConflictColorRGB 21515 /* NqFLOATCOLOR3 * */

/* Entries of the class string table (NqRCM_GETSTR) */
#define NqGADS_NOWINDOWFORGADGET 0
#define NqGADS_CLOSE 1
#define NqGADS_NAME 2
#define NqGADS_YES 3
#define NqGADS_NO 4
#define NqGADS_CANCEL 5
#define NqGADS_OK 6
#define NqGADS_APPLY 7
#define NqGADS_CLOSE_KEY 8
#define NqGADS_YES_KEY 9
#define NqGADS_NO_KEY 10
#define NqGADS_CANCEL_KEY 11
#define NqGADS_OK_KEY 12
#define NqGADS_APPLY_KEY 13
#define NqS_DESCRIPTION 20
#define NqGADS_COUNT 21

/* Registers the gadget class (and the widget class) once; 1 when it exists. */
int NqRegisterGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
