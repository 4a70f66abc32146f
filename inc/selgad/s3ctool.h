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
    NqCLASSREG reg;
    NqLOCALE catalogue[T_COUNT];
    NqOBJ *class_icon;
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

#endif
