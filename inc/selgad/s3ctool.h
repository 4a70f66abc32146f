// The one design of the construction tools (libnqselgad): a tool is a toggle button of the host's
// tool class (NqCLID_TOOL 187) that, released, starts its interactor on the current layer
// through the macro recorder, and that, dragged onto a tool bar, becomes a macro button. Tools of
// this design differ only in a row of constants; the row is the whole tool:
//
//     static const char *const warp_xpm[] = {...};          // one character a pixel, 16 high
//     static s3ctool::Tool warp_tool = {
//         NqCLID_WARPTOOL, "nqwarpt", "nqwarp", NqCLID_IAWARP, NqRegisterIaWarpClass,
//         {"nqwarp1/warp", warp_xpm, 32}, "tools/construction/warptool",
//         {"Warp", "Warp", "Warp deformer object", "Warp deformer", "Warp"}};
//     int NqRegisterWarpToolClass(NqAPP *app) { return s3ctool::register_tool(app, &warp_tool); }
//
// What every tool of the design does (its dispatcher is s3ctool's; no code of the tool's own):
//   - registration: 1 at once when registered before; registers the interactor first (0 when
//     that fails), opens the catalogue (library `library`, section `name`, the four texts below)
//     and creates the class under NqCLID_TOOL, described by text 0; a failure closes the
//     catalogue again and answers 0. It neither registers the tool class nor installs the tool
//     in a group: the plug-in entry does both (install_tool below);
//   - creation: the button with the class icon, label text 0, toggle 1, tool tip text 1, help
//     address `help`, then the caller's tags; its drag source is the tool itself with
//     NqTOOLM_DRAG, its changes come back as NqTOOLM_ACTION;
//   - GET of NqRA_Icon: the class icon, made on first use (NqCLID_ICON with the picture, width
//     `icon.width`, height 16, depth 8) and referenced once; NqRCM_FREECACHE of the class
//     releases it; GET of NqTOOLA_Interactor: the interactor class;
//   - NqTOOLM_ACTION: only the release (NqOGM_GADGETUP) acts: with a layer (NqTOOLA_Layer) the
//     recorder runs and records NqLAYM_NEWINTERACTOR on "NqCurrentLayer" with the replace option
//     (NqTOOLM_GETREPLACEOPT) and the interactor class, both typed INT; answers the tool;
//   - NqTOOLM_DRAG: when the base allows it (NqTOOLM_CANDRAG) and the tool has a layer, the macro
//     named text 3 (at most 80 characters) is recorded once (one event: NqLAYM_NEWINTERACTOR on
//     "NqCurrentLayer" with the interactor class) and a new macro object (NqCLID_MACRO, name and
//     label text 3, description text 1) is answered; else NULL;
//   - NqTOOLM_GETDEFAULTS: nothing to fill, answers 1; NqTOOLCM_GETLONGDESCRIPTION text 1,
//     NqTOOLCM_GETDESCRIPTION text 2; NqRCM_FREECLASS closes the catalogue and answers 0.
#ifndef NQ_SELGAD_S3CTOOL_H
#define NQ_SELGAD_S3CTOOL_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

namespace s3ctool {

// The entries of a tool's catalogue, by position.
enum Text { T_LABEL, T_LONG, T_DESC, T_MACRO, T_COUNT };

// The class icon: what NqICONA_Data receives (the name, then the picture's lines) and the width.
struct Icon {
    const char *name;
    const char *const *xpm;
    int width;
};

// One tool's constants: entry 0's key and the default texts of the four entries (the keys of
// entries 1 to 3 are "LongDescription", "Description" and "MacroName").
struct Texts {
    const char *label_key, *label, *long_description, *description, *macro_name;
};

struct Tool {
    NqCLID clid;
    const char *name;    // the class name and the catalogue section (the tool's source name)
    const char *library; // the catalogue library (the plug-in's)
    NqCLID interactor;   // what the tool starts
    int (*register_interactor)(NqAPP *app);
    Icon icon;
    const char *help;
    Texts texts;
    // Filled by the registration.
    NqCLASSREG reg = {};
    NqLOCALE catalogue[T_COUNT] = {};
    NqOBJ *class_icon = nullptr;
    // NqTOOLM_GETDEFAULTS answers 1 only while the tool's layer runs an interactor of the tool's
    // kind (else 0) and writes nothing into the record; a drag while it runs names its macro
    // text 3, "_" and the defaults type, which is 0 ("Inv.Kin_0"), the same at every drag.
    bool defaults_while_running = false;

    // ---- a tool on another base class, with three texts ----
    // The superclass (0: NqCLID_TOOL) and its registration, run first (0 fails the tool's); a
    // tool on a base of its own may leave the interactor's registration to its plug-in (NULL).
    NqCLID base = 0;
    int (*register_base)(NqAPP *app) = nullptr;
    // Three texts instead of four: the catalogue is label_key (the label, which also names
    // the class's description text and a dragged macro, its label and its description), tip_key
    // (the tool tip: Texts::long_description) and "Description" (Texts::description: the long
    // description and the class's description); Texts::macro_name is not used. NULL: four texts.
    const char *tip_key = nullptr;
    int icon_height = 16; // the class icon's height
    // NqTOOLM_GETDEFAULTS answers defaults(tool, p3): the settings of the interactor the tool's
    // layer runs, written into a record of defaults_size bytes (1), or 0 when none runs. While
    // it answers 1 a drag records a macro of its own, named text 0, "_" and a unique number, that
    // also replays the settings (NqTOOLM_RECORDMACROSETTINGS); a name that does not fit makes
    // no macro. NULL: as above.
    int (*defaults)(NqOBJ *tool, void *out) = nullptr;
    size_t defaults_size = 0;
    // NqTOOLM_RECORDMACROSETTINGS: after the superclass, the tool's own settings event (it
    // answers the tool); NULL: the superclass's.
    void (*record_settings)(NqAPP *app, NqOBJ *tool) = nullptr;
    // The tool group the registration installs the class into; 0: the plug-in entry does.
    NqCLID group = 0;
};

// Registers the tool class of `tool` once (see above); 1 when the class exists.
int register_tool(NqAPP *app, Tool *tool);

// Installs the registered tool class of `tool` in the tool group `group`; what the host answers.
int install_tool(const Tool *tool, NqCLID group);

// Text `n` of the tool's catalogue ("" while it is not registered).
const char *text(const Tool *tool, int n);

// The dispatcher of every tool registered with register_tool().
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

} // namespace s3ctool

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
