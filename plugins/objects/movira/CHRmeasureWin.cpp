// The Probe's windows (its monitor window by type and the curve import/export window on its
// curve), the script context its expressions run with and the tree of the context's
// properties, and the arrow symbol of a vector probe.
#include <math.h>
#include <string.h>

#include <string>

#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "chrono/chobjects.h"
#include "core/nqmatrix.h"
#include "jsapi/nqjsapi.h"
#include "nqgad/nqaxiscurve.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqwindow.h"
#include "oops/nqfile.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRcurveIO.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "CHRmeasureData.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHjsNqD.h"
#include "plugins/objects/movira/CHsaveNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace {

using namespace chrono;
using namespace chrono::probe;

// The top of the next curve monitor window: successive windows cascade 10 pixels apart.
NqINT monitor_top = 0;
// The physics object the probe's scripts see as their context, NULL for none.
NqOBJ *script_context = NULL;

// Answers NULL when there is no application, so the callers check the result before they pass it
// on as a parent.
NqOBJ *main_window()
{
    NqAPP *app = probe_app();
    return app ? app->window : NULL;
}

// The window's title: the probe's name, at most 299 characters.
std::string title_of(NqOBJ *probe)
{
    const char *name = NULL;
    NqGetAttrs(probe, NqRA_Name, &name, NqTAG_END);
    std::string title = name ? name : "";
    if (title.size() > 299) title.resize(299);
    return title;
}

// A closed monitor window goes once its event is over.
void *monitor_hook(NqOBJ *window, NqINT event)
{
    // The delete is queued for idle time because the window is still handling its own close event
    // while this hook runs; freeing it here would pull it from under the caller. Without an
    // application nothing is queued.
    if (event == NqWM_CLOSEWINDOW && probe_app()) NqAppDoMsgAWhenIdle(probe_app(), window, NqRM_DELETE, NULL);
    return NqIntToWord(1);
}

// Opens a window on the probe's own curve object, so the gadget works on live data and not on a
// copy. The offset is raised before it is used and is not wound back when windows close: the first
// window opens at 10, the second at 20.
void curve_monitor(NqOBJ *probe, const std::string &title)
{
    monitor_top += 10;
    NqOBJ *main = main_window();
    // Without a main window the parent tag becomes NqTAG_IGNORE, which keeps the tag list in pairs
    // while its NULL value is skipped.
    NqOBJ *window = (NqOBJ *)NqObjectCreate(
        NqCLID_WINDOW, NqWGA_Left, NqIntToWord(0), NqWGA_Top, NqIntToWord(monitor_top), NqWA_Messages, NqIntToWord(128),
        NqWA_Flags, NqIntToWord(15), NqWA_SubClass, NqIntToWord(0), main ? NqWGA_Parent : NqTAG_IGNORE, main,
        NqWA_CanvasFlags, NqIntToWord(1), NqWA_Title, title.c_str(), NqWGA_Width, NqIntToWord(350), NqWGA_Height,
        NqIntToWord(260), NqRA_Hook, (void *)monitor_hook, NqTAG_END);
    if (!window) return;
    NqOBJ *curve = data_of(probe)->curve;
    // The gadget class is looked up first. If it is not there, or the creation fails, the window
    // still opens, just without a curve in it.
    NqOBJ *gadget =
        NqClassFind(NqCLID_AXISCURVEGADGET)
            ? (NqOBJ *)NqObjectCreate(NqCLID_AXISCURVEGADGET, NqWGA_Parent, window, NqWGA_Model, curve, NqWGA_Width,
                                      NqIntToWord(250), NqWGA_Height, NqIntToWord(200), NqWGA_RecommendedMinWidth,
                                      NqIntToWord(150), NqWGA_RecommendedMinHeight, NqIntToWord(150), NqTAG_END)
            : NULL;
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (packer && gadget)
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, gadget, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    NqSendMsgA3(window, NqRM_REF, NULL, NULL, NULL);
    NqSendMsgA3(window, NqWGM_REALIZE, NULL, NULL, NULL);
    // The packer is attached before the fit message, so that the fit works on a window that
    // already has its layout.
    if (packer) NqSetAttrs(window, NqWA_Gmanager, packer, NqTAG_END);
    NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NULL);
}

// Here the model is the probe itself, not a curve: the editor reaches the function through the
// ChPROBEA_Recorder attribute and the current abscissa through ChPROBEA_Time. Nothing opens when
// the editor class is not there.
void recorder_monitor(NqOBJ *probe, const std::string &title)
{
    if (!NqClassFind(CHRCLID_FUNCEDIT)) return;
    NqOBJ *main = main_window();
    // Handed over by address in the tag list, so it has to be a variable that lives through the
    // create call.
    double xmax = 5.1;
    NqOBJ *editor = (NqOBJ *)NqObjectCreate(
        CHRCLID_FUNCEDIT, NqWGA_Model, probe, main ? NqWGA_Parent : NqTAG_IGNORE, main, NqWA_Title, title.c_str(),
        CHRFUNEDITA_Title, title.c_str(), CHRFUNEDITA_FunctionTag, NqIntToWord(ChPROBEA_Recorder),
        CHRFUNEDITA_CurrentXTag, NqIntToWord(ChPROBEA_Time), CHRFUNEDITA_XMax, &xmax, CHRFUNEDITA_XLabel, "t",
        CHRFUNEDITA_YLabel, title.c_str(), CHRFUNEDITA_AutoPanning, NqIntToWord(2), CHRFUNEDITA_HideControls,
        NqIntToWord(1), NqTAG_END);
    if (editor) NqSetAttrs(editor, CHRFUNEDITA_HideControls, NqIntToWord(1), NqTAG_END);
}

// The physics kinds a script context can be: the attribute that answers the library object, and
// the script object made on it.
template <class T, const NqJsClassDef *(*Cls)()>
NqJsVal script_object(NqJsRealm *cx, void *native)
{
    // The void pointer carries no type, so the cast is right only if the table row pairs this T
    // with the attribute that answers a T.
    return chjs_from_object(cx, static_cast<T *>(native), Cls());
}

// Links come in several classes, so the script class is chosen from the link itself by
// chjs_cast_link and not fixed in the table as for the other kinds.
NqJsVal script_link(NqJsRealm *cx, void *native)
{
    ChLink *link = static_cast<ChLink *>(native);
    return chjs_from_object(cx, link, chjs_cast_link(link));
}

// One row ties an object class to the attribute that yields its library object and to the function
// that wraps it. The pointer read with attr must be of the type that make casts it to; the
// compiler cannot check this.
struct ContextKind {
    NqCLID clid;
    NqINT attr;
    NqJsVal (*make)(NqJsRealm *cx, void *native);
};
// Both ChrProbeSetContext and context_fn walk this table, so a new row extends what is accepted
// and what can be wrapped together. context_fn stops at the first row that matches.
const ContextKind context_kinds[] = {
    {ChCLID_SYSTEM, ChSYSA_System, script_object<ChSystem, achjs_PSystem>},
    {ChCLID_BODY, ChBODYA_Body, script_object<ChBody, achjs_RBody>},
    {ChCLID_MARKER, ChMARKERA_Marker, script_object<ChMarker, achjs_Marker>},
    {ChCLID_LINK, ChLINKA_Link, script_link},
    {ChCLID_FORCE, ChFORCEA_Force, script_object<ChForce, achjs_Force>},
};

// The script value of the context object: its library object in its script class, holding a
// reference of it; null without one.
int context_fn(NqJsRealm *cx, NqJsCall *call)
{
    NqJsVal value = NqJsUndefined();
    for (const ContextKind &k : context_kinds) {
        // The context is read at call time, not when the function was defined, so one definition
        // serves whatever object is current.
        if (!script_context || !NqClassFind(k.clid) || !NqObjectIsOfKind(script_context, k.clid)) continue;
        void *native = NULL;
        NqGetAttrs(script_context, k.attr, &native, NqTAG_END);
        if (native) value = k.make(cx, native);
        break;
    }
    // A value that was not filled in becomes a script null. ChrProbeObjectTree relies on this to
    // tell "no context object" from a failed evaluation.
    NqJsSetResult(call, value.slot ? value : NqJsNull(cx));
    return 1;
}

} // namespace

extern "C" {

void ChrProbeCurveWindow(NqOBJ *probe, NqOBJ *parent)
{
    if (!NqClassFind(CHRCLID_CURVEIO)) return;
    NqOBJ *window = (NqOBJ *)NqObjectCreate(CHRCLID_CURVEIO, NqWGA_Model, data_of(probe)->curve,
                                            parent ? NqWGA_Parent : NqTAG_IGNORE, parent, NqTAG_END);
    // Starts at 0 so that a missing parent counts as not realized. A child added to a parent
    // already on screen has to be realized by itself; otherwise it is left unrealized here.
    NqINT realized = 0;
    if (window && parent) NqGetAttrs(parent, NqWGA_Realized, &realized, NqTAG_END);
    if (window && realized) NqSendMsgA3(window, NqWGM_REALIZE, NULL, NULL, NULL);
}

void ChrProbeMonitorWindow(NqOBJ *probe)
{
    const std::string title = title_of(probe);
    switch (data_of(probe)->type) {
    case ChPROBE_CURVE: curve_monitor(probe, title); break;
    case ChPROBE_RECORDER: recorder_monitor(probe, title); break;
    default: break; // the other types have no monitor window
    }
}

// Makes obj the context of the scripts and defines context() in the global scope. NULL clears the
// context and answers 0; another obj answers 1 even if its kind is not in the table, and context()
// then gives null. No reference is held, so the context should be cleared before the object can
// go.
int ChrProbeSetContext(NqOBJ *obj)
{
    script_context = NULL;
    if (!obj) return 0;
    for (const ContextKind &k : context_kinds)
        if (NqClassFind(k.clid) && NqObjectIsOfKind(obj, k.clid)) script_context = obj;
    if (ChJavascriptEngine *js = GLOBAL_Vars ? GLOBAL_Vars->scripting_engine : nullptr)
        if (NqJsRealm *cx = js->GetContext()) {
            NqJsFrame frame(cx);
            NqJsDefineFunction(cx, NqJsGlobal(cx), "context", context_fn, 0);
        }
    return 1;
}

// Lists the properties of obj as scripts see them, by evaluating context() and walking the value
// it gives. The context is set just for this call and cleared at the end, which also drops one set
// earlier by someone else.
void ChrProbeObjectTree(NqOBJ *obj, NqLIST *list)
{
    ChJavascriptEngine *js = GLOBAL_Vars ? GLOBAL_Vars->scripting_engine : nullptr;
    NqJsRealm *cx = js ? js->GetContext() : nullptr;
    if (!cx || !list) return;
    NqJsFrame frame(cx);
    ChrProbeSetContext(NULL);
    NqJsVal root = NqJsGlobal(cx);
    ChrProbeSetContext(obj);
    NqJsVal value = NqJsUndefined();
    bool have_root = true;
    // Three outcomes: an object becomes the root; null means there is nothing to show and the list
    // stays as it was; a failed evaluation, say because context() was never defined, keeps the
    // global object as root. The 9 is the length of the text.
    if (NqJsEvaluate(cx, "context()", 9, NULL, 0, &value)) {
        const int kind = NqJsTypeOf(cx, value);
        if (kind == NqJS_OBJECT)
            root = value;
        else if (kind == NqJS_NULL)
            have_root = false;
    }
    if (have_root) {
        ChList<chjs_propdata> props;
        chjs_obj_to_objtree(cx, root, &props, 1, 0);
        // The new properties are collected before the old nodes are freed, and the list is then
        // refilled from them.
        chjs_kill_nqdtree(list);
        chjs_objtree_to_nqdtreeroot(cx, 0, &props, list, NULL, "context()", " ");
    }
    ChrProbeSetContext(NULL);
}

// Shows the vector c as an arrow under the probe: finds or loads the symbol, builds a frame whose
// x axis is the vector, and moves the symbol to it.
void ChrProbeVectorSymbol(NqOBJ *probe, const double c[3])
{
    NqOBJ *symbol = ChFindByNqTag(probe, ChPROBE_SYMBOLTAG, 1);
    if (!symbol) {
        // The arrow comes from the symbol file, once: it is found again by its tag.
        char path[NqAPP_FILENAME_SIZE] = "";
        NqAppConfigFileName(probe_app(), path, (char *)"movira/symbols", (char *)"vector_symbol.nqd");
        NqOBJ *root = path[0] && NqIsRegularFile(path) ? NqLoad3DObject("movira/symbols", "vector_symbol.nqd") : NULL;
        if (!root) {
            NqErrPos((char *)"CHRmeasure", __LINE__);
            Nq_Error((char *)"Could not read symbolic object %s , did you remove it? Consider reinstalling Movira.",
                     path);
            return;
        }
        // Inserting sends messages that may end in the probe's deletion, so it is checked before
        // the probe is used again.
        NqHeld held(probe);
        NqSendMsgA3(probe, NqPRIMM_INSERT, NULL, NULL, root);
        if (held.deleted()) return;
        symbol = ChFindByNqTag(probe, ChPROBE_SYMBOLTAG, 1);
        if (!symbol) { // a file whose arrow carries no tag: its root is the arrow, found next time
            symbol = root;
            NqSetAttrs(symbol, ChPROBE_SYMBOLTAG, NqIntToWord(1), NqTAG_END);
        }
    }
    const ProbeData *d = data_of(probe);
    ChVector<double> v(c[0], c[1], c[2]), X, Y, Z;
    const double L = v.Length();
    // Written as a negated test so that a NaN length lands here too. A short vector gets a stub of
    // 0.01 along x, which keeps the matrix from collapsing.
    if (!(L > 0.01)) {
        X = ChVector<double>(0.01, 0, 0), Y = ChVector<double>(0, 1, 0), Z = ChVector<double>(0, 0, 1);
    } else {
        X = v;
        // Y is taken at right angles to both the vertical and v. For v = (2,0,0), w is (0,2,0), Y
        // becomes (0,1,0) and Z becomes (0,0,1).
        ChVector<double> w = ChVector<double>(0, 0, 1).Cross(v);
        // A vertical v has no cross product with the z axis, so the x axis steps in: v = (0,0,3)
        // gives w = (0,3,0), Y = (0,1,0) and Z = (-1,0,0).
        if (!(w.Length() > 0.001)) w = v.Cross(ChVector<double>(1, 0, 0));
        Y = w.Length() < 1e-20 ? ChVector<double>(1, 0, 0) : w * (1.0 / w.Length());
        Z = v.Cross(Y);
        Z = Z.Length() < 1e-20 ? ChVector<double>(1, 0, 0) : Z * (1.0 / Z.Length());
    }
    // X still has the length of v, so the arrow's length follows the magnitude: length 2 at scale
    // 0.5 gives 1. Y and Z are unit vectors, so the width depends on the thickness alone: 0.02
    // gives factor 1, 0.04 gives 2.
    X = X * d->scale;
    Y = Y * (d->thickness / 0.02);
    Z = Z * (d->thickness / 0.02);
    ChVector<double> origin;
    NqOBJ *parent = NULL;
    NqGetAttrs(probe, NqPRIMA_Parent, &parent, NqTAG_END);
    // The origin is evaluated into a copy, because the result lands in the c field and would
    // otherwise overwrite the probe's own value.
    ProbeData value = *d;
    if (evaluate_vector(d->origin, parent, &value)) origin = ChVector<double>(value.c[0], value.c[1], value.c[2]);
    NqMATRIX m;
    NqMxIdentity(m);
    const ChVector<double> cols[3] = {X, Y, Z};
    // The axes go into the columns and the origin into the fourth one, so a symbol point (x,y,z)
    // maps to x*X + y*Y + z*Z + origin.
    for (int k = 0; k < 3; k++) m[0][k] = cols[k].x, m[1][k] = cols[k].y, m[2][k] = cols[k].z;
    m[0][3] = origin.x, m[1][3] = origin.y, m[2][3] = origin.z;
    NqHeld held(probe);
    MoveObjToMatr(symbol, m);
    if (held.deleted()) return;
    NqVECTOR color = {0, 0, 0};
    if (NqGetAttrs(probe, NqPRIMA_Color, &color, NqTAG_END)) NqSetAttrs(symbol, NqPRIMA_Color, &color, NqTAG_END);
}

} // extern "C"
