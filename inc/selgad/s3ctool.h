// The one design of the tools (libnqselgad): a tool is a toggle button of the host's tool class
// (NqCLID_TOOL 187, or one of its subclasses) that, released, starts its interactor on the
// current layer through the macro recorder (a tool that follows the selection may run one
// operation on it instead, below). Tools differ only in a row of constants; the row is
// the whole tool, and the engine here is its dispatcher and its attribute table:
//
//     static const char *const warp_xpm[] = {...};          // one character a pixel
//     static s3ctool::Tool warp_tool = {
//         NqCLID_WARPTOOL, "nqwarpt", "nqwarp", NqCLID_IAWARP, NqRegisterIaWarpClass,
//         {"nqwarp1/warp", warp_xpm, 32, 16}, "tools/construction/warptool",
//         {"Warp", "Warp", "Warp deformer object", "Warp deformer", "Warp"}};
//     int NqRegisterWarpToolClass(NqAPP *app) { return s3ctool::register_tool(app, &warp_tool); }
//
// A library of many tools keeps them as one array of rows and registers each by its class
// (register_row); the row builders below fill what a kind of tool shares.
//
// What every tool does (no code of the tool's own):
//   - registration: 1 at once when registered before; registers the base and the interactor
//     first (0 when that fails), opens the catalogue (library `library`, section `name`, the
//     texts below) and creates the class, described by text 0; a failure closes the catalogue
//     again and answers 0. It installs the class in `group` when the row names one; otherwise
//     the plug-in entry installs it (install_tool below);
//   - attributes (the one table of every tool, oops/nqattrtable.h): GET of NqRA_Icon, also on the
//     class object: the class icon, made on first use (NqCLID_ICON with the picture, the row's
//     width and height, depth 8) and referenced once; NqRCM_FREECACHE of the class releases it;
//     GET of NqTOOLA_Interactor: the interactor class; the rest is the base's;
//   - creation: the button with the class icon, label text 0, toggle 1, tool tip text 1, help
//     address `help`, then the caller's tags; a construction tool's drag source is the tool
//     itself with NqTOOLM_DRAG and its changes come back as NqTOOLM_ACTION; a creation tool
//     (below) leaves both to its base; a row that needs its icon is not made without it;
//   - NqTOOLM_ACTION: only the release (NqOGM_GADGETUP) acts: with a layer (NqTOOLA_Layer) the
//     recorder runs and records NqLAYM_NEWINTERACTOR on "NqCurrentLayer" with the replace option
//     (NqTOOLM_GETREPLACEOPT) and the interactor class, both typed INT; answers the tool;
//   - NqTOOLM_DRAG (construction tools): when the base allows it (NqTOOLM_CANDRAG) and the tool
//     has a layer, the macro named text 3 (at most 80 characters) is recorded once (one event:
//     NqLAYM_NEWINTERACTOR on "NqCurrentLayer" with the interactor class) and a new macro object
//     (NqCLID_MACRO, name and label text 3, description text 1) is answered; else NULL;
//   - NqTOOLM_GETDEFAULTS (construction tools): nothing to fill, answers 1;
//     NqTOOLCM_GETLONGDESCRIPTION text 1, NqTOOLCM_GETDESCRIPTION text 2; NqRCM_FREECLASS
//     closes the catalogue and answers 0.
//
// A creation tool (a row with `creation`) is a subclass of one of the host's generic creation
// tools (rectangle 561, sphere 562, circle 563, NURBS 190) or of its move, scale and rotate
// tools (a deformation tool) that sets the interactor it starts so that it builds one kind of
// primitive or deforms. Its catalogue has four entries
// (text 3, keyed `macro_key`, names a recorded macro) and an own fifth one when the row has it:
//   - creation adds NqOGA_LeftPopupMargin 0, the base's own attribute (base * 1000 + 500) 1 when
//     the row marks it, and NqTOOLA_Identifier the tool's class before the caller's tags;
//   - the start (the release, or NqTOOLCM_CREATEINTERACTOR with p3 a layer): after the layer
//     event, when an interactor came back, each start event as one message (NqRM_SET or the
//     event's method) on "NqCurrentInteractor". Nothing without a layer;
//   - NqTOOLM_RECORDMACROOPTIONS: the base first; then, when the layer runs an interactor,
//     events without running them: NqIAA_Identifier alone when the interactor is of the tool's
//     interactor class, else the recorded options;
//   - NqTOOLM_MAKEMACRONAME (p1, p3 buffers of NqTOOL_MACRONAMESIZE bytes or NULL): the base
//     names the macro unless a foreign interactor runs, then text 3, cut to fit.
#ifndef NQ_SELGAD_S3CTOOL_H
#define NQ_SELGAD_S3CTOOL_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

namespace s3ctool {

// The entries of a tool's catalogue, by position (T_OWN: a creation tool's own fifth text).
enum Text { T_LABEL, T_LONG, T_DESC, T_MACRO, T_COUNT, T_OWN = T_COUNT };

// The class icon: what NqICONA_Data receives (the name, then the picture's lines) and its size.
struct Icon {
    const char *name;
    const char *const *xpm;
    int width;
    int height = 16;
};

// One (interactor attribute, integer value) pair of a start event or of the recorded options;
// tag 0: a parameter of the event's method.
struct Pair {
    NqINT tag;
    NqINT value;
};

// One message to the interactor: `method` (NqRM_SET: the pairs are its tags) with the pairs.
struct Event {
    const Pair *pairs;
    int count;
    int method = NqRM_SET;
};

constexpr int MAX_STARTS = 3;

// What a creation tool sets its interactor to: the start events, in order, and the events a
// macro records while a foreign interactor runs. `marks_base`: creation gives the base's own
// attribute (base * 1000 + 500) 1.
struct Creation {
    Event starts[MAX_STARTS];
    int start_count;
    Event options[MAX_STARTS];
    int option_count;
    bool marks_base = true;
};

// One tool's constants: entry 0's key and the default texts of the four entries (the keys of
// entries 1 to 3 are "LongDescription", "Description" and Tool::macro_key or "MacroName").
struct Texts {
    const char *label_key, *label, *long_description, *description, *macro_name;
};

// A tool that follows the selection of its layer's primitive layer: while it has one it is a
// dependent of it (and stops being one when its layer changes and when it is deleted). It is
// not its interactor's button (GET of NqTOOLA_Interactor answers 0), a copy is a tool of its own
// (it watches its layer itself and owns a menu of its own) and its button shows the selection:
//   - a toggle (`shown` an attribute) shows the common value of `shown` over the selection and a
//     conflict, refreshed once per burst of changes from the idle queue (also when the attribute
//     or an object's flag changes); a press sets the negation; without a primitive layer it is
//     shown off and disabled when `off_without_layer`, else it is left as it is;
//   - any other button is disabled while nothing is selected (or, `needs_editing`, while the
//     primitive layer does not edit), computed at creation, at a new layer and at every change
//     of the selection;
//   - every button is disabled where the host lacks what the tool needs (`usable`).
// The release runs the operation `step` through the recorder (on "NqCurrentLayer" when
// `on_layer`, else inside the primitive layer's exclusive lock on "NqCurrentPrims"), NULL: the
// tool's interactor starts as above. A drag of an operation makes a macro named text 0 and a
// blank (a toggle: and its state), recorded once per name, of the same operation on the target
// name only (no macro without the primitive layer or where it is not usable). A menu's entries
// (texts after the tool's own) run the operation with their code as the value.

// The value of a pair of an operation that is the press's (the toggled state, a menu's code).
constexpr NqINT PRESS_VALUE = (NqINT)0x7fffffff;

// One message of an operation: `method`, or the extension method `ext` when given, with pairs.
struct Step {
    int method;
    const char *ext;
    Pair pairs[2];
    int count;
};

// The popup menu at the button's left: entry i is text `key[i]` (default `text[i]`) and runs the
// operation with `code[i]`; `method` is the message the menu sends the tool.
constexpr int MAX_MENU = 4;
struct Menu {
    const char *key[MAX_MENU];
    const char *text[MAX_MENU];
    NqINT code[MAX_MENU];
    int count;
    int method;
};

struct Follow {
    NqINT shown = 0;
    bool off_without_layer = false;
    bool needs_editing = false;
    int (*usable)(void) = nullptr;
    const Step *step = nullptr;
    bool on_layer = false;
    const Menu *menu = nullptr;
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
    NqLOCALE catalogue[T_COUNT + 1 + MAX_MENU] = {};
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
    // NqTOOLM_GETDEFAULTS answers defaults(tool, p3): the settings of the interactor the tool's
    // layer runs, written into a record of defaults_size bytes (1; p3 NULL: only whether they
    // are there), or 0 when none runs. While
    // it answers 1 a drag records a macro of its own, named text 0 (text 3 of four), "_" (or
    // number_separator) and a unique number, that
    // also replays the settings (NqTOOLM_RECORDMACROSETTINGS); a name that does not fit makes
    // no macro. NULL: as above.
    int (*defaults)(NqOBJ *tool, void *out) = nullptr;
    size_t defaults_size = 0;
    // What joins the name and the number of such a macro.
    char number_separator = '_';
    // NqTOOLM_RECORDMACROSETTINGS: after the superclass, the tool's own settings event (it
    // answers the tool); NULL: the superclass's.
    void (*record_settings)(NqAPP *app, NqOBJ *tool) = nullptr;
    // The tool group the registration installs the class into; 0: the plug-in entry does.
    NqCLID group = 0;

    // ---- a creation tool ----
    const Creation *creation = nullptr;
    const char *macro_key = nullptr;               // the key of text 3; NULL: "MacroName"
    const char *own_key = nullptr, *own = nullptr; // a fifth text (T_OWN) and its default
    // The release of the button starts the interactor only when this answers nonzero (it may
    // tell the user why not); NULL: always.
    int (*may_start)(Tool *tool, NqOBJ *obj, NqOBJ *layer) = nullptr;
    bool needs_icon = false;        // no button without the class icon (a creation tool's rule)
    const char *long_key = nullptr; // the key of text 1 of four; NULL: "LongDescription"

    // ---- a tool that records no macro of its own ----
    // A four-text row whose Texts::macro_name is NULL: the catalogue has texts 0 to 2 only, and
    // NqTOOLM_DRAG and NqTOOLM_GETDEFAULTS are the base's.
    bool push_button = false; // a push button, not a toggle
    // The release with a layer runs `act` (answering the tool) instead of the interactor's start.
    void *(*act)(Tool *tool, NqOBJ *obj, NqOBJ *layer) = nullptr;
    // A tool of four texts that runs one operation on its layer's primitive layer instead: the
    // release runs and records `on_prims` on "NqCurrentPrims" inside that layer's exclusive lock
    // (lock, the operation, release; nothing without a primitive layer), and a drag records the
    // same three events, without the object, as the macro named text 3 (once per name).
    const Step *on_prims = nullptr;

    // ---- a tool that follows the selection (above) ----
    const Follow *follow = nullptr;
    // Run once the class exists (the extension methods the tool's operation calls), or NULL.
    void (*registered)(NqAPP *app) = nullptr;

    // ---- a tool whose interactor has a type ----
    // The interactor's type attribute (an int; 0: none). NqTOOLM_GETDEFAULTS (p3 an NqINT *)
    // writes the type of the interactor of the tool's kind its layer runs and answers 1 (0, and
    // nothing written, when none runs); a drag then names its macro "%s_%d" of text 3 and that
    // type and records the type's NqRM_SET on "NqCurrentInteractor" after the start, once per
    // name; the start gives the interactor started NqIAA_Identifier 0 through the recorder.
    NqINT type_tag = 0;

    // ---- a push button that acts at once ----
    // The release runs `act_now` (answering the tool) whether or not the tool has a layer, in
    // place of the interactor's start.
    void *(*act_now)(Tool *tool, NqOBJ *obj) = nullptr;
    // NqRM_UPDATE answers the tool itself and reaches no base.
    bool update_answers_tool = false;
};

// The row of a creation tool: on `base` (registered by `register_base`), texts 0 to 3 with text
// 3 keyed `macro_key`, installed in `group` at its registration.
Tool creation_tool(NqCLID clid, const char *name, const char *library, NqCLID base, int (*register_base)(NqAPP *app),
                   NqCLID interactor, int (*register_interactor)(NqAPP *app), Icon icon, const char *help, Texts texts,
                   const char *macro_key, const Creation *creation, NqCLID group);

// The row of a tool on the host's tool class (registered first) that is not made without its
// icon, with texts 0 to 2 (and 3 when Texts::macro_name is given), installed in `group` (0: by
// the plug-in entry).
Tool host_tool(NqCLID clid, const char *name, const char *library, NqCLID interactor,
               int (*register_interactor)(NqAPP *app), Icon icon, const char *help, Texts texts, NqCLID group);

// The row of a tool on the host's tool class that follows the selection (`follow`, above), not
// made without its icon, with texts 0 to 2, installed in `group`; a toggle when it shows an
// attribute, else a push button.
Tool follow_tool(NqCLID clid, const char *name, const char *library, Icon icon, const char *help, Texts texts,
                 NqCLID group, const Follow *follow);

// Registers the tool of `rows` (`count` of them) whose class is `clid`; 0 when there is none.
int register_row(NqAPP *app, Tool *rows, int count, NqCLID clid);

// Registers the tool class of `tool` once (see above); 1 when the class exists.
int register_tool(NqAPP *app, Tool *tool);

// Installs the registered tool class of `tool` in the tool group `group`; what the host answers.
int install_tool(const Tool *tool, NqCLID group);

// The interactor of kind `kind` that the layer of the tool object `obj` runs, or NULL.
NqOBJ *running_interactor(NqOBJ *obj, NqCLID kind);

// Text `n` of the tool's catalogue ("" while it is not registered).
const char *text(const Tool *tool, int n);

// The start of a tool's interactor on `layer`, as the release does it (the replace option, the
// layer event, a creation tool's start events); answers the tool.
void *start(Tool *tool, NqOBJ *obj, NqOBJ *layer);

// The dispatcher of every tool registered with register_tool().
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

} // namespace s3ctool

#endif
