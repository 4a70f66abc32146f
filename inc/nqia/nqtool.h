/*
 * The host's tool (187, "nqtool", a button): a button of the tool box that acts on the current
 * layer. Tool classes derive from it and are shown in tool groups.
 *
 * A tool keeps the layer it works on (NqTOOLA_Layer). A subclass maps its button's changes to
 * NqTOOLM_ACTION (p1 the event, NqOGM_GADGETUP for a click) and acts there; the base's action
 * does nothing. NqTOOLM_GETREPLACEOPT answers the replace option a tool hands to
 * NqLAYM_NEWINTERACTOR: 1, the new interactor replaces the running one.
 *
 * Class messages to the tool class:
 *  - NqTOOLCM_INSTALLTOOLGROUP: p1 the group id, p3 its name (copied); a group installed again
 *    keeps its first name and its tools (a group made by its first tool takes the name of its
 *    first installation). Answers 1, 0 for group id 0.
 *  - NqTOOLCM_INSTALLTOOLCLASS: p1 the group id, p3 the tool's class id: appends the class to
 *    the group (a group not installed yet is made without a name); a class already in the
 *    group is not added twice. Answers 1, 0 when the class is not a registered tool class.
 */
#ifndef NQ_NQIA_NQTOOL_H
#define NQ_NQIA_NQTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TOOL 187u

/* Methods */
#define NqTOOLM_ACTION 187001              /* p1 the widget event: the tool acts; answers the tool */
#define NqTOOLCM_INSTALLTOOLCLASS 187002   /* class message, above */
#define NqTOOLM_DOUPDATE 187004            /* the tool refreshes its state; the base answers 0 */
#define NqTOOLCM_INSTALLTOOLGROUP 187005   /* class message, above */
#define NqTOOLCM_GETLONGDESCRIPTION 187016 /* class message: a text; the base answers NULL */
#define NqTOOLCM_GETDESCRIPTION 187017     /* class message: a text; the base answers NULL */
#define NqTOOLM_DRAG 187018                /* the tool's drag-source method; the base answers NULL */
/* The defaults the tool hands the interactor it starts (NqLAYM_NEWINTERACTOR's first
   parameter); the base answers 0 */
#define NqTOOLM_MAKEDEFAULTS 187010
#define NqTOOLM_GETREPLACEOPT 187022 /* answers the replace option (1) */
/* p3 an NqTOOLDEFAULTS * to fill with the settings of the interactor the tool runs; 1 when the
   layer's running interactor is the tool's and the record was filled, else 0 (the base: 0) */
#define NqTOOLM_GETDEFAULTS 187015
/* The tool records, into the macro being recorded, the events that set up its running
   interactor (after its layer event); the base records nothing. Answers 1. */
#define NqTOOLM_RECORDMACROSETTINGS 187019
/* p3 the drag message: nonzero lets the tool be dragged; the base answers 1 when the tool has a
   layer */
#define NqTOOLM_CANDRAG 187021

/* The host's box tool (192, "nqrecttool", a tool 187): the base of the tools that place an
   object by a dragged box; it adds nothing of its own to the tool. */
#define NqCLID_RECTANGLETOOL 192u

/* The host's tool group of the tools that create objects. */
#define NqCLID_CREATIONGROUP 258u
/* The host's tool bar class, whose presence tells a plug-in that tools can be shown. */
#define NqCLID_TOOLBAR 887u
/* p3 a tool made with the bar (NqTBA_ButtonParent) as its parent: the bar shows it; the tool, or
   NULL (reported) for an object that is no tool. */
#define NqTBM_ADDTOOL 887001
/* GET: the widget the bar's buttons are made in (the bar itself). */
#define NqTBA_ButtonParent 887500
/* The bar's layout flags, kept by the widget (the headless bar lays out nothing). */
#define NqTBA_Flat 887508
#define NqTBA_Vertical 887509

/* The host's tool group of the measuring tools. */
#define NqCLID_MEASURINGGROUP 358u

/* The settings a tool hands to a macro: the mapping class, the define method and the mapping
   name of its running interactor. */
typedef struct nqtooldefaults {
    NqINT mapclid;
    NqINT definemethod;
    char mapname[256];
} NqTOOLDEFAULTS;

/* The host's tool groups of the construction, simulation, particle and boolean tools (the host names
   them at start; plug-ins install their tools into them). */
#define NqCLID_CONSTRUCTIONGROUP 669u
#define NqCLID_SIMULATIONGROUP 1440u
#define NqCLID_PARTICLEGROUP 2859u
#define NqCLID_BOOLEANGROUP 1895u

/* Attributes */
#define NqTOOLA_Layer 187500      /* NqOBJ *: the layer 63 the tool acts on (not referenced) */
#define NqTOOLA_Interactor 187502 /* NqINT (GET): the interactor class the tool starts; the base 0 */

int NqRegisterToolClass(NqAPP *app);
int NqRegisterRectangleToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
