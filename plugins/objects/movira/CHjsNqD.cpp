// The physics plug-in's script functions and classes, and the attribute trees of the property
// views.
#include "plugins/objects/movira/CHjsNqD.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "chrono/chglobals.h"
#include "chrono/chlog.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "plugins/objects/movira/CHRchjavascript.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRplot.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace chrono {

namespace {

// Gives the script engine the plug-in's functions and classes, and turns script objects into
// attribute trees for the property views. A script function checks its exact argument count with
// needs, then the argument types with classes_ok, and only then reads the arguments; it returns 0
// after an error that stops the script and 1 otherwise. GuiControl and Placer objects wrap host
// objects they do not own, so host_of tests at each access that the object is still live. In the
// trees, parent links let a node be turned back into a script expression, which
// chjs_explore_nqnode evaluates to fill in its children.
int needs(NqJsRealm *cx, unsigned argc, unsigned n)
{
    if (argc == n) return 1;
    char text[64];
    snprintf(text, sizeof text, "Function needs %u parameters.", n);
    NqJsReportError(cx, text);
    return 0;
}

// Checks each argument against its class; the first that fails is reported with the class
// `reported(i)` gives and the check answers 0.
template <class Reported>
int classes_ok(NqJsRealm *cx, NqJsCall *call, std::initializer_list<const NqJsClassDef *> classes, Reported reported)
{
    // The list position is the argument number, so needs has to confirm the argument count before
    // this runs.
    unsigned i = 0;
    for (const NqJsClassDef *cls : classes) {
        if (!chjs_ValueIsObjectType(cx, NqJsArg(call, i), cls)) {
            chjs_RepParErr(cx, 1, reported(i));
            return 0;
        }
        i++;
    }
    return 1;
}

int classes_ok(NqJsRealm *cx, NqJsCall *call, std::initializer_list<const NqJsClassDef *> classes)
{
    // The report names the first class whichever argument failed, which suits lists that repeat
    // one class. The list must not be empty, since its first entry is read unchecked.
    const NqJsClassDef *first = *classes.begin();
    return classes_ok(cx, call, classes, [first](unsigned) { return first; });
}

ChMatrix<double> &matrix_arg(NqJsRealm *cx, NqJsCall *call, unsigned i)
{
    // Gives a reference to the script object's own matrix, not a copy. The pointer is not tested
    // here, so classes_ok has to accept the argument first; vector_arg follows the same rule.
    return *static_cast<ChMatrix<double> *>(chjs_to_data(cx, NqJsArg(call, i), achjs_Matrix()));
}

ChVector<double> &vector_arg(NqJsRealm *cx, NqJsCall *call, unsigned i)
{
    return *static_cast<ChVector<double> *>(chjs_to_data(cx, NqJsArg(call, i), achjs_Vector()));
}

// Handed to chjs_from_dataNEW wherever the script object owns its external object.
void delete_external(void *data) { delete static_cast<ChExternalObject *>(data); }

// The Geometry result on a new host object; a plot the host could not make is reported, the
// result stays undefined and the script goes on.
int geometry_result(NqJsRealm *cx, NqJsCall *call, NqOBJ *made, const char *failure)
{
    if (!made) {
        NqJsReportError(cx, failure);
        NqJsReportPending(cx);
        return 1;
    }
    // The external object is new: the script object owns it.
    NqJsSetResult(call, chjs_from_dataNEW(cx, new ChExternalObjectNqD(made), achjs_Geometry(), delete_external));
    return 1;
}

constexpr const char *kWrongLine = "Plot not created: wrong arguments?";
constexpr const char *kWrongSizes = "Plot not created: matrix sizes are wrong?";

int js_plot_vector(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 2) || !classes_ok(cx, call, {achjs_Vector(), achjs_Vector()})) return 0;
    ChVector<double> &a = vector_arg(cx, call, 0), &b = vector_arg(cx, call, 1);
    // The second argument is an offset from the first. With a = (1, 2, 0) and b = (3, 0, 0) the
    // line ends at (4, 2, 0), while js_plot_segment would end it at (3, 0, 0).
    double p1[3] = {a.x, a.y, a.z}, p2[3] = {a.x + b.x, a.y + b.y, a.z + b.z};
    return geometry_result(cx, call, ChMakeLine(p1, p2, NULL), kWrongLine);
}

int js_plot_segment(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 2) || !classes_ok(cx, call, {achjs_Vector(), achjs_Vector()})) return 0;
    ChVector<double> &a = vector_arg(cx, call, 0), &b = vector_arg(cx, call, 1);
    double p1[3] = {a.x, a.y, a.z}, p2[3] = {b.x, b.y, b.z};
    return geometry_result(cx, call, ChMakeLine(p1, p2, NULL), kWrongLine);
}

int js_plot_polar(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 2) || !classes_ok(cx, call, {achjs_Matrix(), achjs_Matrix()})) return 0;
    return geometry_result(cx, call, ChPlotPolar(matrix_arg(cx, call, 0), matrix_arg(cx, call, 1)), kWrongSizes);
}

int js_plot_xy(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 2) || !classes_ok(cx, call, {achjs_Matrix(), achjs_Matrix()})) return 0;
    return geometry_result(cx, call, ChPlotXY(matrix_arg(cx, call, 0), matrix_arg(cx, call, 1)), kWrongSizes);
}

int js_plot_xyz(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 3) || !classes_ok(cx, call, {achjs_Matrix(), achjs_Matrix(), achjs_Matrix()}))
        return 0;
    return geometry_result(
        cx, call, ChPlotXYZ(matrix_arg(cx, call, 0), matrix_arg(cx, call, 1), matrix_arg(cx, call, 2)), kWrongSizes);
}

int js_plot_mesh_on_surf(NqJsRealm *cx, NqJsCall *call)
{
    // The list has a name because the lambda below reads it again; its entries live as long as
    // this variable. Through it an error names the class expected at the position that failed.
    const std::initializer_list<const NqJsClassDef *> classes = {achjs_Matrix(), achjs_Geometry(), achjs_int()};
    if (!needs(cx, NqJsArgc(call), 3) ||
        !classes_ok(cx, call, classes, [&classes](unsigned i) { return classes.begin()[i]; }))
        return 0;
    // The cast relies on the class check above and on Geometry objects holding a
    // ChExternalObjectNqD, as those made by geometry_result and js_geo do.
    auto *ext = static_cast<ChExternalObjectNqD *>(chjs_to_data(cx, NqJsArg(call, 1), achjs_Geometry()));
    // The scene may have deleted the object since the script took it.
    NqOBJ *surface = ext && NqObjectIsLive(ext->host_object) ? ext->host_object : NULL;
    int order = chjs_to_int(cx, NqJsArg(call, 2));
    // A surface that is missing or gone skips the plot and takes the same reported route as a plot
    // that failed.
    return geometry_result(cx, call, surface ? ChPlotMeshOnSurf(matrix_arg(cx, call, 0), surface, order) : NULL,
                           kWrongSizes);
}

int js_plot_mesh_xyz(NqJsRealm *cx, NqJsCall *call)
{
    const std::initializer_list<const NqJsClassDef *> classes = {achjs_Matrix(), achjs_Matrix(), achjs_Matrix(),
                                                                 achjs_int()};
    if (!needs(cx, NqJsArgc(call), 4) ||
        !classes_ok(cx, call, classes, [](unsigned i) { return i == 3 ? achjs_int() : achjs_Matrix(); }))
        return 0;
    int order = chjs_to_int(cx, NqJsArg(call, 3));
    return geometry_result(
        cx, call, ChPlotMeshXYZ(matrix_arg(cx, call, 0), matrix_arg(cx, call, 1), matrix_arg(cx, call, 2), order),
        kWrongSizes);
}

int js_geo(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 1) || !classes_ok(cx, call, {achjs_string()})) return 0;
    const char *name = chjs_to_string(cx, NqJsArg(call, 0));
    NqOBJ *root = ChCurrentRoot();
    // Without a current root the search counts as not found and ends in the same message.
    NqOBJ *found = root ? ChFindByName(root, name) : NULL;
    if (!found) {
        char text[400];
        // The name is cut at 300 characters so that the message fits: 25 characters of fixed text
        // and 300 of name make 325, below the 400 of the buffer.
        snprintf(text, sizeof text, "No 3d geometric object '%.300s'", name);
        NqJsReportError(cx, text);
        NqJsReportPending(cx);
        // The script goes on after the report and gets false, which it can test for.
        NqJsSetResult(call, NqJsBoolean(cx, 0));
        return 1;
    }
    // A placer is handed over as the host object itself, without an owner. Any other object gets a
    // new external object, which the script object deletes when it goes.
    if (NqObjectIsOfKind(found, ChCLID_PLACER))
        NqJsSetResult(call, chjs_from_data(cx, found, achjs_Placer()));
    else
        NqJsSetResult(call, chjs_from_dataNEW(cx, new ChExternalObjectNqD(found), achjs_Geometry(), delete_external));
    return 1;
}

int js_get_sys(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 0)) return 0;
    // The scene system belongs to the global record; the script gets it through chjs_from_data,
    // with no delete function.
    ChSystem *sys = GLOBAL_VarsNqD ? GLOBAL_VarsNqD->scene_system : nullptr;
    if (!sys) {
        NqJsReportError(cx, "No MOVIRA system to get.");
        NqJsReportPending(cx);
        NqJsSetResult(call, NqJsBoolean(cx, 0));
        return 1;
    }
    NqJsSetResult(call, chjs_from_data(cx, sys, achjs_PSystem()));
    return 1;
}

int js_anim_play(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 0)) return 0;
    ChAnimatorPlay();
    return 1;
}

int js_anim_stop(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 0)) return 0;
    ChAnimatorStop();
    return 1;
}

int js_anim_is_playing(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 0)) return 0;
    NqJsSetResult(call, chjs_from_int(cx, ChAnimatorIsPlaying()));
    return 1;
}

int js_anim_goto_time(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 1)) return 0;
    ChAnimatorSetTime(chjs_to_double(cx, NqJsArg(call, 0)));
    return 1;
}

int js_anim_get_time(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 1)) return 0;
    NqJsSetResult(call, chjs_from_double(cx, ChAnimatorGetTime()));
    return 1;
}

int js_wire_refresh(NqJsRealm *cx, NqJsCall *call)
{
    if (!needs(cx, NqJsArgc(call), 0)) return 0;
    ChWireRefreshForced();
    NqJsSetResult(call, NqJsBoolean(cx, 1));
    return 1;
}

int define_all(NqJsRealm *cx, NqJsVal global, std::initializer_list<NqJsMethod> functions)
{
    // Stops at the first function the engine refuses; those defined before it stay defined.
    for (const NqJsMethod &f : functions)
        if (!NqJsDefineFunction(cx, global, f.name, f.fn, f.nargs)) return 0;
    return 1;
}

// ---- GuiControl and Placer: native objects of the host, not owned ----
NqOBJ *host_of(NqJsRealm *cx, NqJsCall *call, const NqJsClassDef *cls)
{
    // The object behind the script's this value is checked against cls. On null the error is
    // already reported, so callers only return 0.
    auto *obj = static_cast<NqOBJ *>(chjs_to_data(cx, NqJsThis(call), cls));
    // The gadget or placer may be gone while the script object lives on.
    if (!obj || !NqObjectIsLive(obj)) {
        NqJsReportError(cx, "ERROR getting null object\n");
        return nullptr;
    }
    return obj;
}

template <int Attr>
int control_get(NqJsRealm *cx, NqJsCall *call)
{
    NqOBJ *g = host_of(cx, call, chjs_GuiControl());
    if (!g) return 0;
    // The text is only read here; an attribute that is not set reaches the script as an empty
    // string.
    char *text = nullptr;
    NqGetAttrs(g, Attr, &text, NqTAG_END);
    NqJsSetResult(call, chjs_from_string(cx, text ? text : ""));
    return 1;
}

template <int Attr>
int control_set(NqJsRealm *cx, NqJsCall *call)
{
    NqOBJ *g = host_of(cx, call, chjs_GuiControl());
    if (!g) return 0;
    // The type is tested before the conversion, so a value of another type leaves the attribute
    // untouched.
    if (!chjs_ValueIsObjectType(cx, NqJsArg(call, 0), achjs_string())) {
        chjs_RepParErr(cx, -1, achjs_string());
        return 0;
    }
    NqSetAttrs(g, Attr, (void *)chjs_to_string(cx, NqJsArg(call, 0)), NqTAG_END);
    return 1;
}

int control_update(NqJsRealm *cx, NqJsCall *call)
{
    NqOBJ *g = host_of(cx, call, chjs_GuiControl());
    if (!g) return 0;
    NqDoA3(g, ChGCM_UPDATE, NULL, NULL, NULL);
    return 1;
}

// Stands as the constructor of both classes, so a script's own attempt to create one fails. Such
// objects reach scripts only by wrapping an existing host object.
int refuse_new(NqJsRealm *cx, NqJsCall *)
{
    NqJsReportError(cx, "Objects of this class are made by the application");
    return 0;
}

// Each row ties a script name to a getter and setter made for one host attribute. The id has no
// setter, so scripts can only read it, and the null row ends the table.
const NqJsProperty control_properties[] = {{"variable", control_get<ChGCA_Variable>, control_set<ChGCA_Variable>},
                                           {"callback", control_get<ChGCA_Callback>, control_set<ChGCA_Callback>},
                                           {"label", control_get<ChGCA_Label>, control_set<ChGCA_Label>},
                                           {"id", control_get<ChGCA_Id>, nullptr},
                                           {nullptr, nullptr, nullptr}};
const NqJsMethod control_methods[] = {{"Update", control_update, 0}, {nullptr, nullptr, 0}};
const NqJsClassDef control_class = {"GuiControl",      refuse_new,        0, control_methods, nullptr,
                                    chjs_finalize_box, control_properties};

template <int Attr>
int placer_get(NqJsRealm *cx, NqJsCall *call)
{
    NqOBJ *p = host_of(cx, call, achjs_Placer());
    if (!p) return 0;
    double value = 0;
    NqGetAttrs(p, Attr, &value, NqTAG_END);
    NqJsSetResult(call, chjs_from_double(cx, value));
    return 1;
}

template <int Attr>
int placer_set(NqJsRealm *cx, NqJsCall *call)
{
    NqOBJ *p = host_of(cx, call, achjs_Placer());
    if (!p) return 0;
    if (!chjs_ValueIsObjectType(cx, NqJsArg(call, 0), achjs_double())) {
        chjs_RepParErr(cx, -1, achjs_double());
        return 0;
    }
    double value = chjs_to_double(cx, NqJsArg(call, 0)), kept = 0;
    NqSetAttrs(p, Attr, &value, NqTAG_END);
    // A value the placer refuses (not finite, or too large; reported there) stops the script.
    // The angle comes back from radians, within a few units of the last place.
    NqGetAttrs(p, Attr, &kept, NqTAG_END);
    // The margin is relative for large values and absolute below 1: 9e-11 for a value of 90, 1e-12
    // for 0.5. A NaN fails the comparison and so returns 0.
    return fabs(kept - value) <= 1e-12 * fmax(1.0, fabs(value)) ? 1 : 0;
}

const NqJsProperty placer_properties[] = {{"dist", placer_get<ChPLACERA_Dist>, placer_set<ChPLACERA_Dist>},
                                          {"angle", placer_get<ChPLACERA_Angle>, placer_set<ChPLACERA_Angle>},
                                          {nullptr, nullptr, nullptr}};
const NqJsClassDef placer_class = {"Placer", refuse_new, 0, nullptr, nullptr, chjs_finalize_box, placer_properties};

// ---- attribute trees ----
myattrnode *new_node(const char *name, const char *label, myattrnode *parent, int is_root)
{
    // The memory comes from the host and is released by chjs_kill_nqdtree with the same size.
    // Names too long for the fields are cut by snprintf.
    auto *n = static_cast<myattrnode *>(NqAllocMem(sizeof(myattrnode), NqMEMF_CLEAR));
    if (!n) return nullptr;
    snprintf(n->propname, sizeof n->propname, "%s", name ? name : "");
    snprintf(n->label, sizeof n->label, "%s", label ? label : "");
    // The list name points into the node itself, so a node must not be copied or moved in memory
    // as raw bytes.
    n->node.name = n->label;
    // The child list has to be set up before anything is added to it or chjs_kill_nqdtree walks
    // it.
    NqNewList(&n->children);
    n->parent = parent;
    n->is_root = is_root;
    return n;
}

NqJsRealm *engine_realm()
{
    // Null when the globals are not made yet or the library has no script engine.
    return GLOBAL_Vars && GLOBAL_Vars->scripting_engine ? GLOBAL_Vars->scripting_engine->GetContext() : nullptr;
}

} // namespace

const NqJsClassDef *chjs_GuiControl() { return &control_class; }
const NqJsClassDef *achjs_Placer() { return &placer_class; }

int CHJS_InitClass_MathNqD(NqJsRealm *cx, NqJsVal global, void *)
{
    // The argument counts in the table are 0 because each function checks its own count through
    // needs.
    return define_all(cx, global,
                      {{"PlotMeshXYZ", js_plot_mesh_xyz, 0},
                       {"PlotMeshOnSurf", js_plot_mesh_on_surf, 0},
                       {"PlotXY", js_plot_xy, 0},
                       {"PlotXYZ", js_plot_xyz, 0},
                       {"PlotPolar", js_plot_polar, 0},
                       {"PlotSegment", js_plot_segment, 0},
                       {"PlotVector", js_plot_vector, 0}});
}

int CHJS_InitClass_GeometryNqD(NqJsRealm *cx, NqJsVal global, void *)
{
    return define_all(cx, global, {{"Geo", js_geo, 0}});
}

int CHJS_InitClass_PSystemNqD(NqJsRealm *cx, NqJsVal global, void *)
{
    define_all(cx, global,
               {{"GetSys", js_get_sys, 0},
                {"AnimPlay", js_anim_play, 0},
                {"AnimStop", js_anim_stop, 0},
                {"AnimIsPlaying", js_anim_is_playing, 0},
                {"AnimGotoTime", js_anim_goto_time, 0},
                {"AnimGetTime", js_anim_get_time, 0}});
    return 0;
}

int CHJS_InitClasses_UtilsNqD(NqJsRealm *cx, NqJsVal global, void *)
{
    return define_all(cx, global, {{"WireRefresh", js_wire_refresh, 0}});
}

int CHJS_InitClass_GuiControl(NqJsRealm *cx, NqJsVal, void *) { return NqJsInitClass(cx, &control_class); }

int CHJS_InitClass_Placer(NqJsRealm *cx, NqJsVal, void *) { return NqJsInitClass(cx, &placer_class); }

int initChronoJavaClassesNqD(NqJsRealm *cx, NqJsVal global)
{
    CHJS_InitClass_MathNqD(cx, global, nullptr);
    CHJS_InitClass_GeometryNqD(cx, global, nullptr);
    CHJS_InitClass_PSystemNqD(cx, global, nullptr);
    CHJS_InitClasses_UtilsNqD(cx, global, nullptr);
    // The results of the four calls above are not looked at, so one failing does not stop the
    // others; the caller learns only how the GuiControl class fared.
    return CHJS_InitClass_GuiControl(cx, global, nullptr);
}

void chjs_objtree_to_nqdtree(NqJsRealm *cx, int level, ChList<chjs_propdata> *tree, NqLIST *list, NqNODE *parent)
{
    if (!tree || !list) return;
    for (chjs_propdata *rec : *tree) {
        // The cast from the list node to myattrnode holds only while node sits at the very start
        // of that structure; the same goes for the cast in chjs_kill_nqdtree.
        myattrnode *n = new_node(rec->propname, rec->label, reinterpret_cast<myattrnode *>(parent), 0);
        // Running out of memory ends this level early; the nodes already added stay in the list.
        if (!n) return;
        // The subtree is filled before its node joins the list, with the node itself as the
        // children's parent.
        chjs_objtree_to_nqdtree(cx, level + 1, &rec->children, &n->children, &n->node);
        NqAddTail(list, &n->node);
    }
}

void chjs_objtree_to_nqdtreeroot(NqJsRealm *cx, int level, ChList<chjs_propdata> *tree, NqLIST *list, NqNODE *parent,
                                 const char *name, const char *label)
{
    if (!list) return;
    // The extra node is marked as root and heads the whole tree. With a null tree it is still
    // added, just without children.
    myattrnode *root = new_node(name, label, reinterpret_cast<myattrnode *>(parent), 1);
    if (!root) return;
    NqAddTail(list, &root->node);
    chjs_objtree_to_nqdtree(cx, level, tree, &root->children, &root->node);
}

void chjs_kill_nqdtree(NqLIST *list)
{
    // A null head means a list that was never set up, which has nothing to free.
    if (!list || !list->head) return;
    while (list->head && list->head->next) { // the header's sentinel has no next
        auto *n = reinterpret_cast<myattrnode *>(list->head);
        // Taken out of the list before it is freed, so that the head moves on to the next node and
        // the list is left empty and usable.
        NqRemove(&n->node);
        // The children go first, as their list header lies inside the node about to be freed.
        chjs_kill_nqdtree(&n->children);
        NqFreeMem(n, sizeof(myattrnode));
    }
}

int chjs_command_from_nqtree(char *dst, myattrnode *node)
{
    if (!dst) return 0;
    // The result is made empty at once, so a null node gives an empty command and success. The
    // buffer behind dst must hold CHJS_COMMAND_SIZE characters.
    dst[0] = 0;
    if (!node) return 1;
    // Ancestors outermost first.
    const myattrnode *chain[4096];
    int n = 0;
    // Climbs from the node to the root, so the chain is stored innermost first and read backwards
    // below; the limit keeps the walk inside the array.
    for (const myattrnode *a = node; a && n < 4096; a = a->parent) chain[n++] = a;
    char out[CHJS_COMMAND_SIZE] = {0};
    size_t used = 0;
    for (int i = n - 1; i >= 0; i--) {
        const char *name = chain[i]->propname;
        // Ancestors without a property name add nothing, not even a dot. A nameless root above
        // body above mass gives body.mass.
        if (i > 0 && !name[0]) continue;
        int w = used ? snprintf(out + used, sizeof out - used, ".%s", name)
                     : snprintf(out + used, sizeof out - used, "%s", name);
        if (w < 0 || used + (size_t)w >= sizeof out) return 0; // too long: refused, dst empty
        used += (size_t)w;
    }
    // The extra byte is the terminating zero, so dst is a complete string even when nothing was
    // added.
    memcpy(dst, out, used + 1);
    return 1;
}

int chjs_explore_nqnode(myattrnode *node, int depth)
{
    NqJsRealm *cx = engine_realm();
    if (!node || !cx) return 0;
    char expr[CHJS_COMMAND_SIZE];
    // An empty expression is turned away here, since there would be nothing to evaluate.
    if (!chjs_command_from_nqtree(expr, node) || !expr[0]) return 0;
    NqJsFrame frame(cx);
    NqJsVal value;
    // Up to this point the node is untouched: an expression that fails, or gives something other
    // than an object, leaves its present children in place.
    if (!NqJsEvaluate(cx, expr, strlen(expr), nullptr, 0, &value) || NqJsTypeOf(cx, value) != NqJS_OBJECT) return 0;
    ChList<chjs_propdata> props;
    chjs_obj_to_objtree(cx, value, &props, depth, 0);
    // The old children are freed before the new ones are added, or each visit would list the
    // properties again. Pointers to nodes below this one are invalid afterwards.
    chjs_kill_nqdtree(&node->children);
    chjs_objtree_to_nqdtree(cx, 0, &props, &node->children, &node->node);
    return 1;
}

} // namespace chrono

extern "C" void InitChronoJavaClassesExternalContext(void *, NqJsRealm *cx, const NqJsVal *global)
{
    // Without a realm or a global object there is nowhere to register the classes, so this only
    // logs a warning.
    if (!cx || !global) {
        chrono::GetLog() << "Warning. Registering Movira Javascript classes, but NqD js context is null.\n";
        return;
    }
    // The library's classes come first and the plug-in's second, the same order as for the
    // engine's own context in plugin_CreateGlobals.
    chrono::InitChronoJavaClasses(cx, *global);
    chrono::initChronoJavaClassesNqD(cx, *global);
}
