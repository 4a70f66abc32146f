// What the measuring plug-in's four tools do alike: the class icon, the button they create
// (icon, label, tool tip, help address, drag source, changes mapped to NqTOOLM_ACTION), their
// texts and class methods, and their registration into the tool group. Each tool's source file
// states its differences in a ToolDef; the action is the tool's own.
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRTOOL_UTIL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRTOOL_UTIL_H

#include "nqmsrclass.h"
#include "nqia/nqtool.h"
#include "oops/nqoops.h"
#include "plugins/objects/measure/nqmsrtool.h"

namespace msrtool {

// Catalogue entries of every tool: the button's label, its tool tip and long description,
// its description.
enum Entry { E_LABEL, E_LONG, E_DESC, E_COUNT };

// The icon of a tool's button.
typedef nqmsr::Icon<32> ToolIcon;

struct ToolDef {
    NqCLASSREG *reg;
    ToolIcon *icon;
    const void *const *icon_data;
    NqCLID interactor; // 0: the tool starts none
    const char *help;
    bool toggle;     // the button is a toggle
    size_t layer_at; // offset of the tool's own layer field; (size_t)-1: the superclass keeps it
};

// The methods every tool answers alike; false for those the tool handles itself (its action)
// and those that go to the superclass.
bool common_method(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                   void **answer);

// The layer the tool acts on: its own field or the superclass's.
NqOBJ *layer_of(const ToolDef &def, NqCLASS *cl, NqOBJ *tool);

// Registers the tool class of `def` after its prerequisite (the interactor it starts, or
// NULL) and installs it into the measure group.
int register_tool(NqAPP *app, const NqCLASSDEF &cdef, const ToolDef &def, int (*prerequisite)(NqAPP *));

// The dispatcher of a tool that starts an interactor: a click (the release event) asks the
// tool's layer, through the macro recorder, to start the tool's interactor with the tool's
// replace option; other events do nothing.
void *twin_dispatch(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

void install_into_group(NqCLID clid);

} // namespace msrtool

#endif
