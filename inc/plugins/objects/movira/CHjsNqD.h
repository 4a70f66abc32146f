// The physics plug-in's script functions and classes in a script realm (plots and lines into
// the scene, host objects by name, the global system, the animator, a wire refresh, control
// gadgets and placers), and the trees of host list nodes that show a script object's
// properties in the host's tree view and turn a picked node back into the expression that
// reaches it.
#pragma once

#include <stddef.h>

#include "chrono/chjs.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHGcontrols.h"

// The control gadget class and its attributes and method that scripts reach (CHGcontrols.h).
constexpr NqCLID ChCLID_GUICONTROL = ChCLID_CHGCONTROLS;
constexpr int ChGCA_Id = CHGCONTROLSA_Identifier;       // char *
constexpr int ChGCA_Variable = CHGCONTROLSA_Variable;   // char *
constexpr int ChGCA_Label = CHGCONTROLSA_Label;         // char *
constexpr int ChGCA_Callback = CHGCONTROLSA_Callback;   // char *
constexpr int ChGCM_UPDATE = CHGCONTROLSM_READVARIABLE; // take the value again from the script variable

namespace chrono {

// One node of an attribute tree as the host's tree view reads it: the child list at byte 32 and
// the state word at byte 184 (the positions the tree view is told).
struct myattrnode {
    static constexpr int TEXT_SIZE = 60;
    NqNODE node;              // `name` points to `label`
    NqLIST children;          // myattrnode children
    myattrnode *parent;       // NULL for a root
    char propname[TEXT_SIZE]; // cut to 59 characters
    char label[TEXT_SIZE];    // cut to 59 characters
    int state;                // tree-view state word
    int reserved;             // 0
    int is_root;              // 1 in a root node
};
static_assert(offsetof(myattrnode, children) == 32 && offsetof(myattrnode, state) == 184, "tree view positions");
static_assert(sizeof(myattrnode) == 200, "tree node record");

constexpr int CHJS_COMMAND_SIZE = 300; // bytes of an expression, the terminator included

// The script classes of the plug-in.
const NqJsClassDef *chjs_GuiControl(); // a control gadget of class 2274 (not owned)
const NqJsClassDef *achjs_Placer();    // a placer of class 2263 (not owned)

int CHJS_InitClass_MathNqD(NqJsRealm *cx, NqJsVal global, void *parent_proto);
int CHJS_InitClass_GeometryNqD(NqJsRealm *cx, NqJsVal global, void *parent_proto);
int CHJS_InitClass_PSystemNqD(NqJsRealm *cx, NqJsVal global, void *parent_proto);
int CHJS_InitClasses_UtilsNqD(NqJsRealm *cx, NqJsVal global, void *parent_proto);
int CHJS_InitClass_GuiControl(NqJsRealm *cx, NqJsVal global, void *parent_proto);
int CHJS_InitClass_Placer(NqJsRealm *cx, NqJsVal global, void *parent_proto);
// All of the above but Placer, in order; the result of the last.
int initChronoJavaClassesNqD(NqJsRealm *cx, NqJsVal global);

// Appends one node per property record (children below, recursively) to `list`.
void chjs_objtree_to_nqdtree(NqJsRealm *cx, int level, ChList<chjs_propdata> *tree, NqLIST *list, NqNODE *parent);
// Appends one root node named `name` with the records of `tree` as its children.
void chjs_objtree_to_nqdtreeroot(NqJsRealm *cx, int level, ChList<chjs_propdata> *tree, NqLIST *list, NqNODE *parent,
                                 const char *name, const char *label);
// Removes and frees every node of `list` to any depth; the list is left empty.
void chjs_kill_nqdtree(NqLIST *list);
// The expression reaching `node` into dst (CHJS_COMMAND_SIZE bytes): the names from the
// outermost ancestor down, joined with "."; ancestors with an empty name left out. An
// expression that would not fit is refused: dst is then empty and 0 answered.
int chjs_command_from_nqtree(char *dst, myattrnode *node);
// Evaluates the node's expression in the library's engine; when it gives an object the node's
// children become its properties down to `depth`. 1 when the children were replaced.
int chjs_explore_nqnode(myattrnode *node, int depth);

} // namespace chrono
