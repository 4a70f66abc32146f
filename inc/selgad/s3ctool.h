/*
 * The creation tool: a toggle button of a tool group, subclass of one of the host's generic
 * creation tools (rectangle 561, sphere 562, circle 563, NURBS 190), that starts the matching
 * host interactor on its layer through the macro recorder and sets the interactor's attributes
 * so that it builds one kind of primitive. A tool class is one constant descriptor (NqCTOOLDEF)
 * and its statics (NqCTOOLSTATE); its dispatcher hands every message to NqCToolDispatch.
 *
 * The descriptor's string table has four entries: 0 the button text and class description,
 * 1 the tool tip and long description, 2 the description, 3 the name of a recorded macro (a
 * tool may add entries of its own after them).
 *
 *  - Release of the button (NqTOOLM_ACTION with NqOGM_GADGETUP) or NqTOOLCM_CREATEINTERACTOR
 *    (p3 a layer): on "NqCurrentLayer", NqLAYM_NEWINTERACTOR with the tool's replace option and
 *    the interactor class; when an interactor came back, each start event as one NqRM_SET on
 *    "NqCurrentInteractor". Nothing without a layer.
 *  - NqTOOLM_RECORDMACROOPTIONS: the superclass first; then, when the layer runs an interactor,
 *    one event without running it: NqIAA_Identifier alone when the interactor is of the tool's
 *    interactor class, else the recorded options.
 *  - NqTOOLM_MAKEMACRONAME (p1, p3 buffers of NqTOOL_MACRONAMESIZE bytes or NULL): the
 *    superclass names the macro unless a foreign interactor runs, then entry 3, cut to fit.
 *  - NqRA_Icon (also on the class object): the class icon, made once (24 x 24, depth 8) and
 *    released at NqRCM_FREECACHE; NqTOOLA_Interactor: the interactor class.
 */
#ifndef NQ_SELGAD_S3CTOOL_H
#define NQ_SELGAD_S3CTOOL_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

/* One (interactor attribute, integer value) pair of a start event or the recorded options. */
typedef struct nqctoolpair {
    NqINT tag;
    NqINT value;
} NqCTOOLPAIR;

typedef struct nqctoolevent {
    const NqCTOOLPAIR *pairs;
    int count;
} NqCTOOLEVENT;

#define NqCTOOL_MAXSTARTS 3

typedef struct nqctooldef {
    NqCLID clid;
    const char *name;    /* class name and section of the string table */
    const char *library; /* library of the class and catalogue of the string table */
    NqCLID superclass;
    int (*register_superclass)(NqAPP *app);
    NqCLID interactor;
    int (*register_interactor)(NqAPP *app);
    NqLOCALE *locale;             /* the built-in string table */
    int localecount;              /* 4, or more for a tool with texts of its own */
    const void *const *icon_data; /* {icon name, XPM image lines} */
    const char *help;             /* NqWGA_HelpURL of the button */
    NqCTOOLEVENT starts[NqCTOOL_MAXSTARTS];
    int startcount;
    NqCTOOLEVENT options; /* the recorded options */
    NqCLID group;         /* the tool group the class is installed into */
} NqCTOOLDEF;

/* The statics of one tool class. */
typedef struct nqctoolstate {
    NqCLASSREG reg;
    NqOBJ *class_icon;
} NqCTOOLSTATE;

/* Registers the tool class (its superclass's and interactor's registrations first) and
   installs it into its group; 1 when the class is there, 0 on failure (a later call tries
   again). `dispatcher` is the class's own, which calls NqCToolDispatch. */
int NqCToolRegister(NqAPP *app, const NqCTOOLDEF *def, NqCTOOLSTATE *state, NqDISPATCHER dispatcher);

/* Everything a creation tool class does, by its descriptor. */
void *NqCToolDispatch(const NqCTOOLDEF *def, NqCTOOLSTATE *state, NqCLASS *cl, NqOBJ *obj, int method, void *p1,
                      void *p2, void *p3);

/* The start on `layer` (the tool's replace option, the layer event, the start events): for a
   tool that decides on its own when to start. Answers the tool. */
void *NqCToolStart(const NqCTOOLDEF *def, NqCTOOLSTATE *state, NqOBJ *tool, NqOBJ *layer);

/* Text `n` of the tool class's string table. */
char *NqCToolText(const NqCTOOLSTATE *state, int n);

NQ_EXTERN_C_END

#endif
