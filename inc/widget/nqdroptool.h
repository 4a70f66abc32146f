/*
 * The drop tool (869, "nqdropto", library "nqdroptool"): the base class of the GUI elements a user
 * drags into the application's windows, and the keeper of three process-wide registries that
 * plug-ins fill when they load: the tool classes (each in a tool group), the tool groups (an id and
 * the text shown for it) and the I/O handlers (for each class of GUI element, the drop-tool class
 * that saves and loads it in a layout file).
 *
 * A GUI element's record in a layout file: the handler's class chain up to the drop tool as pairs
 * {class id LONG, version WORD} (at most NqDROPTOOL_MAXHIERARCHY pairs), then from drop-tool
 * version 2 on a chunk "NqGO" holding the element's name (from version 1 on, NUL-ended, unless the
 * record is written without one) and what the handler writes (create-only attributes first). The
 * element's own class id is not part of the record: the caller stores it.
 *
 * The class methods go to the drop-tool class or to a subclass's class object, which passes them
 * up; a group installed a second time answers its first index (0 for the first group): callers
 * do not take that 0 for a failure.
 */
#ifndef NQ_WIDGET_NQDROPTOOL_H
#define NQ_WIDGET_NQDROPTOOL_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DROPTOOL 869u
#define NqCLID_WIDGETDROPTOOL 870u /* the host's widget drop tool */
#define NqCLID_DROPMESSAGE 875u    /* the host's drop message ("nqDropmessage") */

#define NqDROPTOOL_MAXTOOLCOUNT 1000
#define NqDROPTOOL_MAXGROUPCOUNT 1000
#define NqDROPTOOL_MAXIOCOUNT 1000
/* Pairs of a record's class chain. */
#define NqDROPTOOL_MAXHIERARCHY 64
/* Bytes of an element's name in a record (255 characters and the NUL). */
#define NqMAXGUINAMELEN 256
/* Bytes CREATEUNIQUENAME may write: the caller's buffer holds at least this many. */
#define NqDROPTOOL_UNIQUENAMELEN 256

/* ---- methods (class methods NqDROPTOOLCM_, instance methods NqDROPTOOLM_) ---- */
#define NqDROPTOOLM_CREATEDROPOBJECT 869000
#define NqDROPTOOLCM_INSTALLTOOLCLASS 869001 /* p1 group id, p3 tool class id: 1, 0 when full */
#define NqDROPTOOLCM_ENUMTOOLCLASSES 869002  /* p3 NqRA_TargetObject, NqRA_TargetMethod */
#define NqDROPTOOLM_CREATECONTROLS 869003
#define NqDROPTOOLCM_INSTALLTOOLGROUP 869004 /* p1 group id, p3 menu text (kept, not copied) */
#define NqDROPTOOLCM_ENUMTOOLGROUPS 869005
#define NqDROPTOOLM_DRAG 869006
#define NqDROPTOOLM_ACTIVATE 869007
#define NqDROPTOOLM_INACTIVATE 869008
#define NqDROPTOOLCM_INSTALLIO 869009 /* p1 element class id, p3 handler class id */
#define NqDROPTOOLCM_WRITECREATEONLYATTRIBUTES 869010
#define NqDROPTOOLCM_WRITEATTRIBUTES 869011
#define NqDROPTOOLCM_READCREATEONLYATTRIBUTES 869012
#define NqDROPTOOLCM_FREECREATEONLYATTRIBUTES 869013
#define NqDROPTOOLCM_READATTRIBUTES 869014
#define NqDROPTOOLCM_CREATEREADOBJECT 869015 /* p1 element class, p2 creation tags, p3 LOAD's tags */
#define NqDROPTOOLCM_LOAD 869016             /* p1 element class, p2 IFF object, p3 tags: the element */
#define NqDROPTOOLCM_SAVE 869017             /* p1 element, p2 non-zero: no name, p3 IFF object */
#define NqDROPTOOLCM_FINDIOHANDLER 869018    /* p3 element class: handler class or 0 */
#define NqDROPTOOLCM_RELEASE 869019
#define NqDROPTOOLCM_SETEDITMODE 869020
#define NqDROPTOOLCM_EDIT 869021
#define NqDROPTOOLCM_EXTENSIONEVENT 869022
#define NqDROPTOOLCM_EXTENSIONDRAGEVENT 869023
#define NqDROPTOOLCM_GETFREEDOM 869024 /* p1 widget, p2 geometry manager: NqDRPMSGFREEDOM_ bits */
#define NqDROPTOOLCM_REGISTERGADGETCLASS 869025
#define NqDROPTOOLCM_GETGADGETCLID 869026
#define NqDROPTOOLCM_DELETE 869027
/* p1 class id, p3 a buffer of at least NqDROPTOOL_UNIQUENAMELEN bytes: "<class name>_<number>";
   1, or 0 (buffer emptied, reported) when the name does not fit. */
#define NqDROPTOOLCM_CREATEUNIQUENAME 869028
#define NqDROPTOOLCM_SKIP 869029                /* p3 IFF object: 1 or 0 */
#define NqDROPTOOLCM_CREATEMANAGERWINDOW 869030 /* p3 the GUI element being edited */
#define NqDROPTOOLCM_CREATEDROPMESSAGEOBJECT 869031
#define NqDROPTOOLCM_CREATEEDITWINDOW 869032

/* ---- instance attributes ---- */
#define NqDROPTOOLA_Window 869500
#define NqDROPTOOLA_Button 869501
#define NqDROPTOOLA_Controls 869502
#define NqDROPTOOLA_StatusControls 869503
#define NqDROPTOOLA_Active 869504
#define NqDROPTOOLA_CtrlWindow 869505
#define NqDROPTOOLA_StatusWindow 869506
#define NqDROPTOOLA_RootWindow 869507
#define NqDROPTOOLA_LayerList 869508
#define NqDROPTOOLA_Parent 869509
#define NqDROPTOOLA_Manager 869510
#define NqDROPTOOLA_EventObject 869511
#define NqDROPTOOLA_ActiveFlags 869512
#define NqDROPTOOLA_ClidVersions 869517        /* NqTAG *: {class id, version} ..., ended by ident 0 */
#define NqDROPTOOLA_CreateAttributeList 869518 /* NqLIST * of NqDROPTOOLCREATENODE */
#define NqDROPTOOLA_Group 869520
#define NqDROPTOOLA_NoName 869522
#define NqDROPTOOLA_SeparateWindow 869523

/* ---- class attributes ---- */
#define NqDROPTOOLCA_RootWindow 869513
#define NqDROPTOOLCA_LayerList 869514
#define NqDROPTOOLCA_Mode 869515
#define NqDROPTOOLCA_Gui 869516 /* the GUI model; the class holds one reference */
#define NqDROPTOOLCA_HandlerOnly 869519
#define NqDROPTOOLCA_AutoEdit 869521

/* Bits of GETFREEDOM */
#define NqDRPMSGFREEDOM_WIDTH (1 << 0)
#define NqDRPMSGFREEDOM_HEIGHT (1 << 1)
#define NqDRPMSGFREEDOM_EXPAND (1 << 2)

/* Bits of NqDROPTOOLA_ActiveFlags */
#define NqDROPTOOLACTIVE_EDIT (1 << 0)
#define NqDROPTOOLACTIVE_DELETE (1 << 1)
#define NqDROPTOOLACTIVE_DRAG (1 << 2)
#define NqDROPTOOLACTIVE_DROP (1 << 3)
#define NqDROPTOOLACTIVE_SAVE (1 << 4)
#define NqDROPTOOLACTIVE_REPLACE (1 << 5)
#define NqDROPTOOLACTIVE_SPLITVERTICAL (1 << 6)
#define NqDROPTOOLACTIVE_SPLITHORIZONTAL (1 << 7)
#define NqDROPTOOLACTIVE_ALL 0xff

/* One node a handler appends to the create-only attribute list: its tags are given at creation. */
typedef struct nqdroptoolcreatenode {
    NqNODE node;
    NqTAG *tags;
    void *userdata;
} NqDROPTOOLCREATENODE;

/* Instance data of a drop tool. */
typedef struct nqdroptooldata {
    NqINT active;
    NqOBJ *layerlist;
    NqOBJ *root_window;
    NqOBJ *model;
} NqDROPTOOLDATA;

/* Registers the class (once); 1 when it exists. */
int NqRegisterDropToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
