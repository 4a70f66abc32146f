// What the geometry-manager plug-in's tools do alike: the class icon (24 x 24), the toggle
// button they create (icon, label, tool tip, help address, drag source, changes mapped to
// NqTOOLM_ACTION), the start of their interactor through the macro recorder, and the macro a
// drag of the button makes. Each tool's source states its differences in a ToolDef.
#pragma once

#include "nqia/nqtool.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace nqgmtool {

struct ToolDef {
    NqCLASSREG *reg;
    NqOBJ **icon; // the class icon, made on the first request
    const void *const *icon_data;
    NqCLID interactor;
    const char *help;
    int t_tool, t_tip; // catalogue entries of the label and the tool tip
    bool toggle;
    bool names_interactor; // GET of NqTOOLA_Interactor answers the interactor class (else 0)
};

NqOBJ *class_icon(const ToolDef &def);
void release_icon(const ToolDef &def);
// The button; NULL without an icon. `own_set` applies the creation tags to the subclass's own
// attributes (NULL: it has none).
NqOBJ *create(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3,
              void (*own_set)(NqCLASS *, NqOBJ *, NqTAG *));
// GET of the icon and the interactor class; other tags to the superclass.
void *get(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags);
NqOBJ *layer_of(NqOBJ *tool);
// A click (the release event) asks the tool's layer, through the macro recorder, to start the
// tool's interactor; other events and a tool without a layer do nothing. Answers the tool.
void *action(const ToolDef &def, NqOBJ *tool, NqINT event);
// 1 when the tool's layer runs the tool's interactor; *ia that interactor.
int runs_interactor(const ToolDef &def, NqOBJ *tool, NqOBJ **ia);
// NqTOOLM_DRAG: a macro object named after the tool, recorded once per name; NULL when the
// tool cannot be dragged or has no layer.
void *drag(const ToolDef &def, NqOBJ *tool, void *p3);
// Class messages every tool answers alike (texts, freeing); false for the others.
bool class_method(const ToolDef &def, NqCLASS *cl, int method, void *p1, void *p2, void *p3, void **answer);
// What a tool's dispatcher answers alike before its own instance messages: creation (`own_set`
// as for create), GET, and every message of the class object (those class_method leaves go to
// the superclass); false for the other messages of an instance.
bool common_message(const ToolDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                    void (*own_set)(NqCLASS *, NqOBJ *, NqTAG *), void **answer);
// The attribute table of the tools of `D`: the class icon and the interactor class (0 unless the
// tool names it), both read-only.
template <const ToolDef &D>
int icon_row(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon(D);
    return 1;
}
template <const ToolDef &D>
int interactor_row(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = D.names_interactor ? (NqINT)D.interactor : 0;
    return 1;
}
template <const ToolDef &D>
const NqTAGNAME tool_attrs[] = {
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_row<D>, nullptr).hidden(),
    NqAccess("Interactor", NqTOOLA_Interactor, NqTID_INTEGER, interactor_row<D>, nullptr).hidden(),
    NqTAGNAME{},
};
template <const ToolDef &D>
const NqATTRCLASS tool_class = {tool_attrs<D>, nullptr, "Tool", nullptr, nullptr, nullptr};

// What the table answers of a tool's messages: a tool's attributes and the question for the
// table (the button is made by create above); false for the others.
bool table_message(const NqATTRCLASS &ac, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                   void **answer);

// Registers the tool class of `cdef` once (after the tool class and `also`, NULL: nothing
// more), describes it by its label and installs it in the tool group `group`.
int register_tool(NqAPP *app, const NqCLASSDEF &cdef, const ToolDef &def, NqCLID group, int (*also)(NqAPP *app));

} // namespace nqgmtool
