/*
 * The base tool bar (609, "s3primgd", a gadget) of libnqselgad: the row of icon buttons the
 * host's selection window shows for the selected objects, with the standard reset, RT- and
 * WF-invisible, delete and invert buttons, up to 10 separators, the process-wide table that
 * binds tools (extension methods) to object classes, and the functions every tool bar uses to
 * make its buttons and to record its operations as macro events.
 */
#ifndef NQ_SELGAD_S3PRIMGD_H
#define NQ_SELGAD_S3PRIMGD_H

#include "nqwin/nqmenu.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PRIMTOOLGADGET 609u

/* Methods (NqPTGCM_: class methods, sent to the class object) */
#define NqPTGM_MAKEDELETESELECTED 609000   /* p1 label or NULL, p3 tooltip or NULL: the button */
#define NqPTGM_DELETESELECTED 609001       /* p1 event code, p2 widget, p3 value */
#define NqPTGCM_INSTALLTOOLCLASS 609002    /* p1 object class id, p2 label, p3 install tags */
#define NqPTGCM_ENUMOBJECTSANDTOOLS 609003 /* p3 tags NqRA_TargetObject, NqRA_TargetMethod */
#define NqPTGM_INVERTSELECTED 609004
#define NqPTGM_MAKEINVERTSELECTED 609005
#define NqPTGCM_QUERYDELETE 609006 /* p1 count, p2 query id, p3 list of NqSELECTED nodes */
#define NqPTGCM_QUERYINVERT 609007
#define NqPTGM_RTINVISIBLE 609008
#define NqPTGM_INVISIBLE 609009
#define NqPTGM_RESETHANDLES 609010
#define NqPTGM_NEEDSUPDATE 609011 /* p3 changed tag: TRUE when the bar must be updated */
#define NqPTGM_DRAG 609012        /* p3 drag data (a method id): a macro object or NULL */
#define NqPTGCM_ISACTIVE 609013   /* p1 object class id, p3 select list */
#define NqPTGCM_QUERYRESETHANDLES 609014
#define NqPTGM_ADDSEPARATOR 609015 /* p1 packer, p2 parent window, p3 orientation */

/* Attributes */
#define NqPTGA_PrimLayer 609500
#define NqPTGA_Packer 609501
#define NqPTGA_ShowEdit 609502
#define NqPTGA_ExtensionMethod 609503
#define NqPTGA_QueryObject 609504
#define NqPTGA_QueryMethod 609505
#define NqPTGA_QueryId 609506
#define NqPTGA_Layer 609507
#define NqPTGA_ExtensionTarget 609508
#define NqPTGA_MaterialLayer 609509
#define NqPTGA_ShowResetHandles 609510
#define NqPTGA_ShowRTInvisible 609511
#define NqPTGA_ShowWFInvisible 609512 /* reserved; read by nothing */
#define NqPTGA_ShowWfInvisible 609513
#define NqPTGA_UnitConverter 609514
#define NqPTGA_Animator 609515

/* Targets of a tool */
#define NqPTGT_PRIMLAYER 0
#define NqPTGT_CURRENTLAYER 1

#define NqPTG_MAXBINDINGS 500
#define NqPTG_MAXSEPARATORS 10

/* Instance data */
typedef struct nqidata {
    NqOBJ *prims;
    NqOBJ *layer;
    NqOBJ *materiallayer;
    NqOBJ *unitconverter;
    NqOBJ *animator;
    NqOBJ *gad_delete;
    NqOBJ *gad_resethandles;
    NqOBJ *gad_invert;
    NqOBJ *gad_wfinvisible;
    NqOBJ *gad_rtinvisible;
    NqOBJ *window;
    NqOBJ *packer;
    NqINT orientation;
    NqBOOL show_resethandles;
    NqBOOL show_rtinvisible;
    NqBOOL show_wfinvisible;
    NqOBJ *gad_separators[NqPTG_MAXSEPARATORS];
    NqINT sepcount;
} NqPRIMTOOLDATA;

/* One entry of the tool-binding table. */
typedef struct nqtoolbinding {
    NqCLID objclid;
    char *label;
    char *extmethod;
    NqINT target;
    NqOBJ *queryobj;
    NqINT querymethod;
    NqINT queryid;
} NqTOOLBINDING;

int NqRegisterPrimToolGadgetClass(NqAPP *app);

/* A 24 x 24 icon button of a tool bar, mapped to `method` of `gadget` and packed into `packer`
 * (NULL: not packed). */
NqOBJ *NqNewPrimgadButton(NqOBJ *gadget, NqOBJ *window, NqOBJ *packer, void *icon_data, int width, int height,
                          int depth, char *label, char *tooltip, int method);
/* The same with a pop-up menu made from `menu` (NULL: none). */
NqOBJ *NqNewPrimgadButtonEx(NqOBJ *gadget, NqOBJ *window, NqOBJ *packer, void *icon_data, int width, int height,
                            int depth, char *label, char *tooltip, int method, NqNewMenu *menu);

/* Record (without running) a layer extension method, or the three events of an operation on
   the selected primitives. */
void NqRecordLayerEMth(char *name);
void NqRecordPrimlayerEMth(char *name, void *param);

/* Shows integer flag `tag` of the selected objects in toggle `gad`; answers the conflict flag. */
int NqUpdateFlagGad(NqOBJ *select_list, NqOBJ *gad, int tag, int disable);

NQ_EXTERN_C_END

#endif
