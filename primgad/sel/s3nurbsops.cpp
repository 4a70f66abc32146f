// The NURBS curve operations: extension methods of the primitive layer (they work on its
// selection) and of the layer (they start an interactor), the applicability queries of the
// curve tool bar, and the tool bindings of NURBS curves. The geometry itself is the host
// curve's; an operation chooses the message, its arguments and the undo step around it.
#include "s3nurbsops.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <tuple>
#include <vector>

#include "nqcode/nqprogress.h"
#include "nqia/nqianurbs.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbs.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "s3util.h"
#include "selgad/s3nurbs.h"

// Layer and primitive messages the operations send.
#ifndef NqOLAYM_SETONSELECTEDA
#define NqOLAYM_SETONSELECTEDA 75032 /* p1 tag, p3 value: set on every selected object */
#endif
#ifndef NqPLAYM_CONCATENATE
// This value, like the fallbacks below, counts only when no included header has defined the name
// already.
#define NqPLAYM_CONCATENATE 73016 /* p1 the curve method, p2 1: the selection joined into a new object */
#endif
#ifndef NqPRIMA_Parent
#define NqPRIMA_Parent 140501
#endif
#ifndef NqPRIMM_UPDATEWIRE
#define NqPRIMM_UPDATEWIRE 140015
#endif
#ifndef NqCLID_TRIMNURBS
#define NqCLID_TRIMNURBS 215u
#endif
#ifndef NqTMNUCM_CREATETRIMFROMNURBS
#define NqTMNUCM_CREATETRIMFROMNURBS 215001 /* class method: p1 the curve, p3 the mesh: a trim curve or NULL */
#endif

namespace {

// Catalogue numbers of the bar's texts that the bindings and the measure text use.
enum {
    // Each value is handed unchanged to the label function, so a constant must keep its number
    // even when entries are added or moved.
    T_DELETE = 0,
    T_INVERTSELECTION = 2,
    T_CONCATENATE = 4,
    T_OPEN = 6,
    T_CLOSE = 8,
    T_INVERT = 10,
    T_TRIM = 12,
    T_SHARPEN = 14,
    T_BREAK = 16,
    T_BEZIER = 18,
    T_INCREASEORDER = 20,
    T_ELEVATE = 22,
    T_REDUCE = 24,
    T_ADDPOINT = 26,
    T_SWAP = 28,
    T_INVKIN = 30,
    T_WEIGHT = 32,
    T_SWEEP = 34,
    T_ROTATE = 36,
    T_XSECT = 38,
    T_EXTRUDE = 40,
    T_OPENCLOSE = 42,
    T_PARAM = 44,
    T_UNIFY = 46,
    T_OPENEXACT = 69,
    T_SETSTART = 74,
    T_MEASURE = 76,
    T_CURVELENGTH = 78,
    T_DISTRIBUTE = 80,
    T_PARALLEL = 83,
    T_ROUND = 86,
    T_SIMPLIFY = 89,
};

// Null until set_operations_app runs; nurbs_measure then skips the application's info line.
NqAPP *ops_app = nullptr;
// Kept by install_operations so that nurbs_measure can fetch its prefix later; while it is null
// the prefix is empty.
const char *(*text_of)(int) = nullptr;

// ---- the selection ----

// The select list of `layer`, locked shared while the value lives.
class SharedSelection {
  public:
    // A null layer, or one that gives no list, leaves the members at their defaults, so objects()
    // is empty and count() is 0.
    explicit SharedSelection(NqOBJ *layer)
    {
        if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list_, NqTAG_END);
        if (!list_) return;
        // The lock comes before the nodes and the count are read, so that both describe the same
        // state of the list.
        NqSendMsgA(list_, NqSLIM_LOCKSHARED, NULL);
        NqGetAttrs(list_, NqSLIA_List, &nodes_, NqSLIA_Count, &count_, NqTAG_END);
    }
    ~SharedSelection()
    {
        // Tests the same pointer as the constructor did, so a release is sent exactly when a lock
        // was taken.
        if (list_) NqSendMsgA(list_, NqSLIM_RELEASE, NULL);
    }
    // A copy would release the one lock a second time.
    SharedSelection(const SharedSelection &) = delete;
    SharedSelection &operator=(const SharedSelection &) = delete;

    // The selected objects, in list order.
    std::vector<NqOBJ *> objects() const
    {
        std::vector<NqOBJ *> out;
        // The walk ends at the node without a successor, which is the list's tail marker and holds
        // no entry. Entries whose object is null are skipped, so the result can be shorter than
        // count().
        for (NqNODE *n = nodes_ ? nodes_->head : NULL; n && n->next; n = n->next)
            if (NqOBJ *o = ((NqSELECTED *)n)->object) out.push_back(o);
        return out;
    }
    // The number the list reports, not the size of objects(); nurbs_unify sizes its array by it.
    NqINT count() const { return count_; }

  private:
    NqOBJ *list_ = nullptr;
    NqLIST *nodes_ = nullptr;
    NqINT count_ = 0;
};

// A copy of the selection whose objects are referenced while it lives, so that a change that
// makes a dependent remove (and free) one of them does not leave the walk a dead object.
class HeldObjects {
  public:
    explicit HeldObjects(const SharedSelection &selection) : objects_(selection.objects())
    {
        // The references are taken while the selection is still locked, since callers build this
        // from a live SharedSelection.
        for (NqOBJ *o : objects_) NqSendMsgA(o, NqRM_REF, NULL);
    }
    ~HeldObjects()
    {
        // Walks the same private vector as the constructor, so references stay balanced even if
        // the selection has changed meanwhile. An object removed during the operation may be freed
        // here, so its pointer must not be used afterwards.
        for (NqOBJ *o : objects_) NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    HeldObjects(const HeldObjects &) = delete;
    HeldObjects &operator=(const HeldObjects &) = delete;
    const std::vector<NqOBJ *> &objects() const { return objects_; }

  private:
    std::vector<NqOBJ *> objects_;
};

// An atomic-undo bracket of `layer`: what happens while it lives is one undo step.
class UndoStep {
  public:
    // The layer pointer is only borrowed and must stay valid until the destructor has sent the
    // matching end message. Tying the end to the scope closes the bracket on every way out of it.
    explicit UndoStep(NqOBJ *layer) : layer_(layer) { NqSendMsgA(layer_, NqOLAYM_BEGINATOMARYUNDO, NULL); }
    ~UndoStep() { NqSendMsgA(layer_, NqOLAYM_ENDATOMARYUNDO, NULL); }
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

  private:
    NqOBJ *layer_;
};

// The tag tells listeners what kind of change took place: callers pass either an attribute such as
// NqNUA_Closed or a message such as NqOLAYM_INSERT.
void changed(NqOBJ *layer, NqINT tag) { NqSendMsg(layer, NqMM_CHANGED, tag, NqIntToWord(0), NqTAG_END); }

// The method number travels as the first argument and the layer passes p2 and p3 on to the
// selected objects; the result is whatever the layer's message returns.
void *perform_a2(NqOBJ *layer, int method, intptr_t p2, intptr_t p3)
{
    return NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(method), NqIntToWord(p2), NqIntToWord(p3));
}

NqINT int_of(NqOBJ *o, NqINT tag)
{
    // The zero stands when the object does not fill in the attribute, so such an object reads as
    // open and of order 0 in the tests that use this.
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// What a press may change of a curve: its count, order, closed flag and control points (x, y,
// z, w each).
using Shape = std::tuple<NqINT, NqINT, NqINT, std::vector<NqFLOAT>>;

Shape shape_of(NqOBJ *curve)
{
    // Preset because an object that is no curve may leave them unwritten; two such snapshots then
    // compare equal.
    NqINT count = 0, order = 0, closed = 0;
    const NqFLOAT *points = NULL;
    NqGetAttrs(curve, NqNUA_Count, &count, NqNUA_Order, &order, NqNUA_Closed, &closed, NqNUA_Points, &points,
               NqTAG_END);
    std::vector<NqFLOAT> kept;
    // The points are copied because the attribute yields a pointer to the curve's own array, which
    // the press may rewrite or replace. With four floats a point, 3 points make 12 values.
    if (points && count > 0) kept.assign(points, points + 4 * (size_t)count);
    return {count, order, closed, kept};
}

// Runs `press`; when there were selected curves and it changed none of them, says `why` rather
// than doing nothing.
template <typename Press>
void says_when_unchanged(NqOBJ *layer, const char *why, Press press)
{
    // The pairs hold plain pointers without a reference, so the press must leave the selected
    // objects alive: each may be read again afterwards.
    std::vector<std::pair<NqOBJ *, Shape>> before;
    for (NqOBJ *o : s3util::selected_objects(layer)) before.emplace_back(o, shape_of(o));
    press();
    bool changed = false;
    // The comparison is exact, so the smallest shift of one coordinate counts as a change. Once
    // one curve differs, the short circuit spares reading the others. What Shape does not hold,
    // such as the parametrisation, goes unnoticed here.
    for (const auto &[curve, shape] : before) changed = changed || shape_of(curve) != shape;
    // The reason is passed as an argument rather than as the format, so a percent sign in it would
    // be printed as it is.
    if (!before.empty() && !changed) NqError("%s", why);
}

// ---- extension methods of the primitive layer ----

// Sends `method` with p2 and p3 to each selected object.
template <NqINT method, intptr_t p2, intptr_t p3>
void *perform_on_selected(NqOBJ *layer, void *, void *, void *)
{
    // Method and arguments are template parameters, so each instantiation is a plain function with
    // the extension method signature and fits straight into the tools table.
    perform_a2(layer, method, p2, p3);
    return layer;
}

// Sends `method` with p2 and p3 to each selected curve; a press that changes none says `why`.
template <NqINT method, intptr_t p2, intptr_t p3, const char *why>
void *perform_or_say(NqOBJ *layer, void *, void *, void *)
{
    // The lambda needs to capture only the layer, as the rest is fixed at compile time.
    says_when_unchanged(layer, why, [layer] { perform_a2(layer, method, p2, p3); });
    return layer;
}

// Named arrays with static storage, because a string literal cannot be a template argument while
// the address of such an array can.
constexpr char SWAP_WHY[] = "Swap: the selected curves did not change: reversing needs two points or more";
constexpr char SIMPLIFY_WHY[] =
    "Simplify: the selected curves did not change: a curve keeps two points (a closed one three)";

// Opens (0) or closes (1) every selected curve.
template <intptr_t closed>
void *set_closed(NqOBJ *layer, void *, void *, void *)
{
    // Sets the attribute to a fixed value, so curves already in that state keep it;
    // nurbs_toggle_close is the one that flips each curve.
    NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqNUA_Closed), NULL, NqIntToWord(closed));
    return layer;
}

// Concatenate: joins the selected curves into the first. Fewer than two the layer reports; two
// or more that it does not join have nothing to add.
void *nurbs_concatenate(NqOBJ *layer, void *, void *, void *)
{
    size_t curves = 0;
    // Only NURBS curves count, each comparison adding 0 or 1: a mesh selected beside one curve
    // gives 1, and the message below stays unsaid.
    for (NqOBJ *o : s3util::selected_objects(layer)) curves += NqObjectIsOfKind(o, NqCLID_NURBS) != 0;
    // The join is sent first whatever the count, since the left side of the condition is evaluated
    // first. The error appears only when it returned zero and two or more curves were there.
    if (!NqSendMsgA3(layer, NqPLAYM_CONCATENATE, NqIntToWord(NqNUM_CONCATENATE), NqIntToWord(1), NULL) && curves >= 2)
        NqError("Concatenate: the selected curves after the first have no points to join");
    changed(layer, NqOLAYM_INSERT);
    return layer;
}

void *nurbs_measure(NqOBJ *layer, void *, void *, void *)
{
    // The curve method writes its result through the pointer in the third argument; the preset 0.0
    // is shown if nothing is written.
    NqFLOAT length = 0.0;
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqNUM_MEASURELENGTH), NULL, &length);
    char text[100];
    // The buffer is local, and measure_text shortens the prefix where needed so that the number
    // still fits.
    s3nurbs::measure_text(text, sizeof text, text_of ? text_of(T_CURVELENGTH) : "", length);
    if (ops_app) NqAppInfo(ops_app, 2, "%s", text);
    NqOBJ *progress = NULL;
    // The progress indicator is optional; a layer without one shows the length only through the
    // application.
    NqGetAttrs(layer, NqOLAYA_ProgressIndicator, &progress, NqTAG_END);
    if (progress) NqSendMsgA3(progress, NqPROGREM_SHOWTEXT, NqIntToWord(1), NULL, text);
    return layer;
}

void *nurbs_open_exact(NqOBJ *layer, void *, void *, void *)
{
    // Goes through the curve's open method with 1 as its last argument, whereas set_closed<0>
    // merely sets the closed attribute.
    perform_a2(layer, NqNUM_OPEN, 0, 1);
    changed(layer, NqNUA_Closed);
    return layer;
}

void *nurbs_toggle_close(NqOBJ *layer, void *, void *, void *)
{
    // The lock is declared outside the inner block, so it outlasts the others: on leaving the
    // block the undo step ends first, then the references are dropped, and the lock goes last at
    // the return.
    SharedSelection selection(layer);
    {
        HeldObjects held(selection);
        UndoStep step(layer);
        // Each curve is flipped by its own state, so a selection of one open and one closed curve
        // ends up with the two exchanged.
        for (NqOBJ *o : held.objects())
            NqSetAttrs(o, NqNUA_Closed, NqIntToWord(int_of(o, NqNUA_Closed) ? 0 : 1), NqTAG_END);
        // Sent while the undo step is still open, so what listeners do in response falls into the
        // same step.
        changed(layer, NqNUA_Closed);
    }
    return layer;
}

void *nurbs_invert(NqOBJ *layer, void *, void *, void *)
{
    says_when_unchanged(layer,
                        "Invert: the selected curves did not change: it needs open curves of order 3 or more with "
                        "three points or more",
                        [layer] {
                            // An empty tag list: the interpolation receives a valid list that ends
                            // at once, rather than a null pointer.
                            NqTAG none[1] = {{NqTAG_END, NULL}};
                            UndoStep step(layer);
                            NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqNUM_INTERPOLATE),
                                      NqOLAYA_PMsg, NqIntToWord(1), NqOLAYA_PMsg2, none, NqTAG_END);
                        });
    return layer;
}

void *nurbs_trim_parent_mesh(NqOBJ *layer, void *, void *, void *)
{
    SharedSelection selection(layer);
    {
        HeldObjects held(selection);
        UndoStep step(layer);
        // Creating a trim changes the parent mesh's side of the scene, so the walk uses the held
        // copy instead of the live list nodes.
        for (NqOBJ *o : held.objects()) {
            NqOBJ *parent = NULL;
            NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
            // Curves without a parent, or whose parent is not a NURBS mesh, are passed over, so a
            // mixed selection still trims where it can.
            if (!parent || !NqObjectIsOfKind(parent, NqCLID_NUMESH)) continue;
            NqOBJ *trim = (NqOBJ *)NqSendClassMsgA3(NqCLID_TRIMNURBS, NqTMNUCM_CREATETRIMFROMNURBS, o, NULL, parent);
            // The wire is brought up to date only for a trim that was really created; the class
            // method may return NULL.
            if (trim) NqSendMsgA3(trim, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
        }
        changed(layer, NqOLAYM_INSERT);
    }
    return layer;
}

// p3: 0 uniform, 1 chord length, 2 centripetal.
// The parametrisation a curve keeps; -1 when it does not say.
NqINT parametrization_of(NqOBJ *curve)
{
    // No selectable value is -1, so a curve that does not answer never counts as already having
    // the wanted one.
    NqINT param = -1;
    NqGetAttrs(curve, NqNUA_Parametrization, &param, NqTAG_END);
    return param;
}

void *nurbs_parametrization(NqOBJ *layer, void *, void *, void *p3)
{
    const NqINT wanted = NqWordToInt(p3);
    std::vector<NqOBJ *> to_change;
    // Only curves that differ beforehand are remembered. With 1 wanted and curves at 0, 1 and 1,
    // just the first is listed, and it alone decides whether the press had an effect.
    for (NqOBJ *o : s3util::selected_objects(layer))
        if (parametrization_of(o) != wanted) to_change.push_back(o);
    NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqNUA_Parametrization), NULL, p3);
    // A press that changes no curve says why rather than doing nothing.
    int changed = 0;
    // This local counter hides the function changed() for the rest of the method. One curve that
    // now reads back the wanted value is enough to keep quiet; only if all of them kept another
    // value is the refusal reported.
    for (NqOBJ *o : to_change) changed += parametrization_of(o) == wanted;
    if (to_change.empty())
        NqError("Param: the selected curves already have parametrisation %d", (int)wanted);
    else if (!changed)
        NqError("Param: the selected curves refused parametrisation %d", (int)wanted);
    return layer;
}

// Distribute: spaces the points of every selected curve evenly.
void *nurbs_distribute(NqOBJ *layer, void *, void *, void *)
{
    // The comparison of the control points before and after is what detects even spacing; nothing
    // is measured here.
    says_when_unchanged(layer, "Distribute: the points of the selected curves are already evenly spaced",
                        [layer] { perform_a2(layer, NqNUM_DISTRIBUTEEVENLY, 0, 0); });
    return layer;
}

void *nurbs_unify(NqOBJ *layer, void *, void *, void *)
{
    if (!layer) return NqIntToWord(1);
    {
        SharedSelection selection(layer);
        // One slot more than the count for the closing NULL: 3 entries need 4 pointers. The size
        // is kept because freeing needs the same number again.
        const size_t size = sizeof(NqOBJ *) * ((size_t)selection.count() + 1);
        NqOBJ **curves = (NqOBJ **)NqAllocMem(size, 0);
        if (curves) {
            // Never more than the count the array was made for, whatever the list holds.
            HeldObjects held(selection);
            size_t n = 0;
            for (NqOBJ *o : held.objects())
                if (n < (size_t)selection.count()) curves[n++] = o;
            // n never exceeds the count, so the terminator stays inside the array. If one of 3
            // entries has no object, n is 2 and the NULL goes to index 2.
            curves[n] = NULL;
            {
                // The undo step closes before the array is freed and the references are dropped,
                // and covers just the unify call.
                UndoStep step(layer);
                NqSendClassMsgA3(NqCLID_NURBS, NqNUCM_UNIFY, NULL, NULL, curves);
            }
            NqFreeMem(curves, size);
        }
    }
    // Sent after the scope above has ended, so listeners find the selection unlocked.
    changed(layer, NqNUA_Count);
    return NqIntToWord(1);
}

// ---- extension methods of the layer: each starts an interactor ----

template <NqCLID clid>
void *start_interactor(NqOBJ *layer, void *, void *, void *)
{
    // Only the interactor's class is passed on; the selection is neither read nor changed by this
    // function.
    NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(clid));
    return layer;
}

// ---- the tool bindings ----

struct Tool {
    int label;
    // Serves twice: the extension method is registered under this name, and the tool finds it by
    // the same name, so both uses must read this one field.
    const char *name;
    NqEXTENSIONMETHODFUNC function; // NULL: the base tool bar's method
    // Chooses both the class that receives the extension method and whether the tool is installed
    // with an explicit target.
    NqINT target;
    NqCLID queryclass;
    // The query method is the message sent to queryclass; tools with the same applicability can
    // share a query id, as the open variants do.
    NqINT querymethod, queryid;
};

const NqINT PRIMS = NqPTGT_PRIMLAYER, LAYER = NqPTGT_CURRENTLAYER;

// The first two rows have no function, so only a tool is installed for them, and their name and
// query come from the base tool bar. The labels and ids are independent of the row order.
const Tool tools[] = {
    {T_DELETE, "NqPrimDeletePoints", NULL, PRIMS, NqCLID_PRIMTOOLGADGET, NqPTGCM_QUERYDELETE,
     NqNTGCA_QueryPrimDeleteId},
    {T_INVERTSELECTION, "NqPrimInvertPoints", NULL, PRIMS, NqCLID_PRIMTOOLGADGET, NqPTGCM_QUERYINVERT,
     NqNTGCA_QueryPrimInvertId},
    {T_CONCATENATE, "NqNurbsConcatenate", nurbs_concatenate, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYCONCATENATE,
     NqNTGCA_QueryConcatenateId},
    {T_SHARPEN, "NqNurbsSharpen", start_interactor<NqCLID_IANURBSSHARP>, LAYER, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYSHARPEN, NqNTGCA_QuerySharpenId},
    {T_SIMPLIFY, "NqNurbsSimplify", perform_or_say<NqNUM_SIMPLIFY, 0, -1, SIMPLIFY_WHY>, PRIMS, NqCLID_NURBSTOOLGADGET,
     NqPTGCM_QUERYINVERT, NqNTGCA_QueryInvertId},
    {T_MEASURE, "NqNurbsMeasure", nurbs_measure, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYMEASURE,
     NqNTGCA_QueryMeasureId},
    {T_DISTRIBUTE, "NqNurbsDistribute", nurbs_distribute, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYDISTRIBUTE,
     NqNTGCA_QueryDistributeId},
    {T_BREAK, "NqNurbsBreak", start_interactor<NqCLID_IANURBSBREAK>, LAYER, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYBREAK,
     NqNTGCA_QueryBreakId},
    {T_PARALLEL, "NqNurbsParallel", start_interactor<NqCLID_IAPARALLELCURVE>, LAYER, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYPARALLEL, NqNTGCA_QueryParallelId},
    {T_ROUND, "NqNurbsRound", start_interactor<NqCLID_IANUROUND>, LAYER, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYROUND,
     NqNTGCA_QueryRoundId},
    {T_ADDPOINT, "NqNurbsAddPoint", start_interactor<NqCLID_IANURBSADDPOINT>, LAYER, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYADDPOINT, NqNTGCA_QueryAddPointId},
    {T_SETSTART, "NqNurbsSetStart", start_interactor<NqCLID_IANURBSSETSTART>, LAYER, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYSETSTART, NqNTGCA_QuerySetStartId},
    {T_OPEN, "NqNurbsOpen", set_closed<0>, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYISSELECTED, NqNTGCA_QueryOpenId},
    {T_OPENEXACT, "NqNurbsOpenExact", nurbs_open_exact, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYISSELECTED,
     NqNTGCA_QueryOpenId},
    {T_OPENCLOSE, "NqNurbsToggleClose", nurbs_toggle_close, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYISSELECTED,
     NqNTGCA_QueryOpenId},
    {T_CLOSE, "NqNurbsClose", set_closed<1>, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYISSELECTED,
     NqNTGCA_QueryCloseId},
    {T_BEZIER, "NqNurbsConvertToBezier", perform_on_selected<NqNUM_TOBEZIER, 0, 0>, PRIMS, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYISSELECTED, NqNTGCA_QueryToBezierId},
    {T_INVERT, "NqNurbsInvert", nurbs_invert, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYISSELECTED,
     NqNTGCA_QueryInvertId},
    {T_TRIM, "NqNurbsTrimParentMesh", nurbs_trim_parent_mesh, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYMAPTOUV,
     NqNTGCA_QueryMapToUVId},
    {T_ELEVATE, "NqNurbsElevateDegree", perform_on_selected<NqNUM_ELEVATEDEGREE, 0, 0>, PRIMS, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYELEVATEDEGREE, NqNTGCA_QueryElevateDegreeId},
    {T_INCREASEORDER, "NqNurbsIncreaseOrder", perform_on_selected<NqNUM_CHANGEORDER, 0, 1>, PRIMS,
     NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYELEVATEDEGREE, NqNTGCA_QueryElevateDegreeId},
    {T_REDUCE, "NqNurbsReduceDegree", perform_on_selected<NqNUM_CHANGEORDER, 0, -1>, PRIMS, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYREDUCEDEGREE, NqNTGCA_QueryReduceDegreeId},
    {T_SWAP, "NqNurbsSwapDirection", perform_or_say<NqNUM_SWAPDIRECTION, 0, 0, SWAP_WHY>, PRIMS, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYSWAPDIRECTION, NqNTGCA_QuerySwapDirectionId},
    {T_INVKIN, "NqNurbsInvKin", start_interactor<NqCLID_IAINVKINEM>, LAYER, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYINVKIN,
     NqNTGCA_QueryInvKinId},
    {T_WEIGHT, "NqNurbsWeight", start_interactor<NqCLID_IAWEIGHTS>, LAYER, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYWEIGHT,
     NqNTGCA_QueryWeightId},
    {T_SWEEP, "NqNurbsSweep", start_interactor<NqCLID_IASWEEP>, LAYER, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYSWEEP,
     NqNTGCA_QuerySweepId},
    {T_ROTATE, "NqNurbsRotate", start_interactor<NqCLID_IAROTATECONSTRUCTOR>, LAYER, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYROTATE, NqNTGCA_QueryRotateId},
    {T_PARAM, "NqNurbsParametrization", nurbs_parametrization, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYISSELECTED,
     NqNTGCA_QueryParamId},
    {T_XSECT, "NqNurbsCrossSection", start_interactor<NqCLID_IAXSECTCONSTRUCTOR>, LAYER, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYCROSSECT, NqNTGCA_QueryCrossSectId},
    {T_EXTRUDE, "NqNurbsExtrude", start_interactor<NqCLID_IAEXTRUDECONSTRUCTOR>, LAYER, NqCLID_NURBSTOOLGADGET,
     NqNTGCM_QUERYEXTRUDE, NqNTGCA_QueryExtrudeId},
    {T_UNIFY, "NqNurbsUnify", nurbs_unify, PRIMS, NqCLID_NURBSTOOLGADGET, NqNTGCM_QUERYUNIFY, NqNTGCA_QueryUnifyId},
};

// ---- queries ----

// Whether some (or every) selected curve passes `test`.
template <typename F>
bool some_curve(NqLIST *list, F test)
{
    // A null or empty list gives false, and the walk stops at the first curve that passes.
    for (NqNODE *n = list ? list->head : NULL; n && n->next; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object)
            if (test(o)) return true;
    return false;
}

bool edited_points_selected(int count, NqLIST *list)
{
    return count != 0 && some_curve(list, [](NqOBJ *o) {
               // The number of selected points is asked only of an object that is being edited;
               // one such object with at least one selected point is enough.
               return NqSendMsgA(o, NqPRIMM_EDITING, NULL) && NqWordToInt(NqSendMsgA(o, NqPRIMM_SELECTCOUNT, NULL)) > 0;
           });
}

bool every_curve_closed(int count, NqLIST *list)
{
    // Asks for the absence of an open curve. The checks on count and list are needed because an
    // empty selection has no open curve either and would otherwise pass.
    return count != 0 && list && !some_curve(list, [](NqOBJ *o) { return int_of(o, NqNUA_Closed) == 0; });
}

} // namespace

void s3nurbs::set_operations_app(NqAPP *app) { ops_app = app; }

// The function pointer is kept beyond this call and must stay valid, and it must not be null
// because every row calls it.
void s3nurbs::install_operations(const char *(*label)(int text))
{
    text_of = label;
    for (const Tool &t : tools) {
        // The method is registered before its tool is installed, so the name the tool refers to
        // already exists.
        if (t.function)
            NqClassAddExtensionMethod(t.target == LAYER ? NqCLID_LAYER : NqCLID_PRIMLAYER, (char *)t.name, t.function);
        // The two calls differ only in the extension target, which is given for layer tools and
        // left out for those of the primitive layer.
        if (t.target == LAYER)
            NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_NURBS),
                            (void *)label(t.label), NqPTGA_ExtensionMethod, t.name, NqPTGA_ExtensionTarget,
                            NqIntToWord(LAYER), NqPTGA_QueryObject, NqClassFind(t.queryclass), NqPTGA_QueryMethod,
                            NqIntToWord(t.querymethod), NqPTGA_QueryId, NqIntToWord(t.queryid), NqTAG_END);
        else
            NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_NURBS),
                            (void *)label(t.label), NqPTGA_ExtensionMethod, t.name, NqPTGA_QueryObject,
                            NqClassFind(t.queryclass), NqPTGA_QueryMethod, NqIntToWord(t.querymethod), NqPTGA_QueryId,
                            NqIntToWord(t.queryid), NqTAG_END);
    }
}

// A caller must look at handled before the result, because an unknown method and the answer no
// both come back as zero.
void *s3nurbs::query(int method, int count, NqLIST *list, bool *handled)
{
    *handled = true;
    bool answer = false;
    switch (method) {
    case NqNTGCM_QUERYCONCATENATE:
    case NqNTGCM_QUERYCROSSECT:
    case NqNTGCM_QUERYUNIFY: answer = count > 1; break;
    case NqNTGCM_QUERYSHARPEN:
    case NqNTGCM_QUERYBREAK:
    case NqNTGCM_QUERYADDPOINT:
    case NqNTGCM_QUERYMEASURE: answer = count == 1; break;
    case NqNTGCM_QUERYISSELECTED:
    case NqNTGCM_QUERYSWAPDIRECTION:
    case NqNTGCM_QUERYPARALLEL:
    case NqNTGCM_QUERYROUND: answer = count > 0; break;
    case NqNTGCM_QUERYEXTRUDE: return NqIntToWord(count); // the count itself
    case NqNTGCM_QUERYSWEEP:
    case NqNTGCM_QUERYROTATE: answer = count == 2 || count == 3; break;
    case NqNTGCM_QUERYMAPTOUV:
        // The same parent test as in nurbs_trim_parent_mesh, so the tool applies as soon as one
        // selected curve would not be skipped there.
        answer = some_curve(list, [](NqOBJ *o) {
            NqOBJ *parent = NULL;
            NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
            return parent && NqObjectIsOfKind(parent, NqCLID_NUMESH);
        });
        break;
    case NqNTGCM_QUERYINVKIN:
    case NqNTGCM_QUERYWEIGHT: answer = edited_points_selected(count, list); break;
    case NqNTGCM_QUERYELEVATEDEGREE:
        // Raising needs more points than the present order and an order of at most 5. Order 4 with
        // 6 points passes, while order 4 with 4 points or order 6 with any number does not.
        answer = some_curve(list, [](NqOBJ *o) {
            NqINT order = int_of(o, NqNUA_Order);
            return order < int_of(o, NqNUA_Count) && order <= 5;
        });
        break;
    case NqNTGCM_QUERYREDUCEDEGREE:
        // Order 3 can still drop to 2, but a curve of order 2 is not offered a reduction.
        answer = some_curve(list, [](NqOBJ *o) { return int_of(o, NqNUA_Order) > 2; });
        break;
    case NqNTGCM_QUERYSETSTART: answer = every_curve_closed(count, list); break;
    case NqNTGCM_QUERYDISTRIBUTE: answer = true; break;
    default: *handled = false; return NULL;
    }
    return NqIntToWord(answer ? 1 : 0);
}

void s3nurbs::measure_text(char *out, size_t size, const char *prefix, NqFLOAT length)
{
    // Without room for a terminator nothing can be written, and size - 1 below would wrap round.
    if (!size) return;
    char tail[64];
    snprintf(tail, sizeof tail, " %g m", length);
    const size_t tail_len = strlen(tail);
    // Comparing first keeps the unsigned subtraction from wrapping. For 12.5 the tail has 7
    // characters, so a buffer of 100 leaves 92 for the prefix and one of 8 leaves none.
    size_t room = size - 1 > tail_len ? size - 1 - tail_len : 0;
    size_t prefix_len = prefix ? strlen(prefix) : 0;
    if (prefix_len > room) prefix_len = room; // the number and its unit are what must be read
    // Adds no terminator; the snprintf below does. The empty string keeps the source pointer valid
    // when there is no prefix.
    memcpy(out, prefix ? prefix : "", prefix_len);
    // prefix_len is at most size - 1, so at least one byte remains. In a buffer smaller than the
    // tail, the tail itself is cut but still terminated.
    snprintf(out + prefix_len, size - prefix_len, "%s", tail);
}
