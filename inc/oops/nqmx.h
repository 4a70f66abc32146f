/*
 * Mutually exclusive groups: the user picks one of several choices.
 *
 *  - 395 "nqmxgad": the kind shared by all mx classes (a gadget, no data);
 *    NqMXGA_Active is the ordinal number of the active choice.
 *  - 828 "nqmxiltg": the kind of mx gadget described by icons, labels and tool
 *    tips (the NqMXILTGA_ vocabulary of the two builders below).
 *  - 181 "nqmx": the group controller. It watches the toggle gadgets that a
 *    geometry manager holds (NqMXA_GManager), keeps exactly the pressed one
 *    selected, knows the active one by object and by ordinal number, and writes
 *    the ordinal to its model and mappings when the user changes it.
 *  - 304 "nqeasymx": a group that builds its own members: a packer, an
 *    optional title and one toggle button per choice.
 *  - 827 "nqmxbutto": one button (the host's button 26) that shows the current
 *    choice and offers all choices in a popup menu.
 *
 * Icon, label and tool-tip arrays are NULL-terminated and belong to the caller;
 * they must live as long as the gadget.
 */
#ifndef NQ_OOPS_NQMX_H
#define NQ_OOPS_NQMX_H

#include "oops/nqgadget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MXGAD 395u
#define NqCLID_MXILTGAD 828u
#define NqCLID_MX 181u
#define NqCLID_EASYMX 304u
#define NqCLID_MXBUTTON 827u

/* ---- attributes ---- */
#define NqMXGA_Active 395500 /* ordinal of the active choice; -1: none */

#define NqMXILTGA_Icons 828500    /* NULL-terminated array of icon data */
#define NqMXILTGA_ToolTips 828501 /* NULL-terminated array of texts */
#define NqMXILTGA_Labels 828502   /* NULL-terminated array of texts */
#define NqMXILTGA_IconWidth 828503
#define NqMXILTGA_IconHeight 828504
#define NqMXILTGA_IconDepth 828505

#define NqMXA_ActiveByObject 181500
#define NqMXA_RadioStyle 181501 /* the active member cannot be switched off by the user */
#define NqMXA_Count 181502
#define NqMXA_GManager 181503 /* the geometry manager holding the members; referenced */

/* ---- methods of the group (181) ---- */
#define NqMXM_CHANGED 181000                /* p3 the member the user pressed */
#define NqMXM_TOGGLEGADGET 181001           /* p1 member, p3 1 map, 0 unmap */
#define NqMXM_ACTIVATEGADGET 181002         /* p1 member, p3 NqENUMACTIVATE * */
#define NqMXM_ACTIVATEGADGETBYORDNUM 181003 /* p1 member, p3 NqENUMACTIVATE * */
#define NqMXM_SETGADGETATTR 181004          /* p1 member, p3 struct enum_disable * */
#define NqMXM_SETGADGETATTRBYORDNUM 181005  /* p1 ordinal (every member counted), p3 tags */
#define NqMXM_SETGADGETATTRS 181006         /* p1 member, p3 tags */
#define NqMXM_SETTOCHILD 181007             /* p1 member, p3 NqTAG * (one item) */

/* ---- methods of the mx button (827) ---- */
#define NqMXBUTTONM_SELECT 827000 /* p3 the chosen index (what the popup menu's items send) */

/* ---- records ---- */
typedef struct nqmxgroup {
    int alwaysone;  /* NqMXA_RadioStyle */
    NqOBJ *manager; /* NqMXA_GManager, referenced */
    NqOBJ *active;  /* the active member, NULL for none */
    int ord_active; /* its ordinal among the toggle members, -1 for none */
    int count;      /* NqMXA_Count */
    NqOBJ *window;  /* the parent given with NqWGA_Parent */
} NqMXGROUP;

/* Passed through the manager's enumeration */
typedef struct enum_activate {
    NqOBJ *pressed;
    int domap;
    int i;     /* running ordinal */
    int index; /* the ordinal found or wanted */
    int found;
} NqENUMACTIVATE;

struct enum_disable {
    int ordnum;         /* wanted ordinal */
    int current_ordnum; /* running ordinal */
    NqTAG *tags;
};

typedef struct nqeasymx {
    NqOBJ **buttons;
    int button_count;
    int own_packer; /* the packer was made by the group */
    NqOBJ *mxpacker;
    NqOBJ *textobj; /* the title or NULL */
    NqOBJ *window;
    NqINT orientation;
} NqEASYMX;

typedef struct nqmxbutton {
    int active;      /* the shown choice */
    int count;       /* number of choices */
    NqOBJ **icons;   /* icon objects (referenced), or NULL */
    char **labels;   /* the caller's labels */
    NqOBJ *menu;     /* the popup menu, referenced */
    int conflict;    /* last value of NqGA_Conflict */
    char *tooltip;   /* the caller's single tool tip */
    char **tooltips; /* the caller's per-choice tool tips */
} NqMXBUTTON;

int NqRegisterMxGadgetClass(NqAPP *app);
int NqRegisterMxIltGadgetClass(NqAPP *app);
int NqRegisterMxClass(NqAPP *app);
int NqRegisterEasyMxClass(NqAPP *app);
int NqRegisterMxButtonClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
