// The Probe's recording step: the value fetched from the parent (its attribute by index, or a
// script expression), the running range, the plotted number, and the outputs by type. What a
// step changes in the scene (trajectory curves, snapshot copies, their levels and links) waits
// until the system has recorded all its probes.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "chrono/chglobals.h"
#include "chrono/chlinks.h"
#include "chrono/chjs.h"
#include "core/nqmatrix.h"
#include "jsapi/nqjsapi.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlink.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqttag.h"
#include "oops/nqhold.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "CHRmeasureData.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace chrono {
namespace probe {

namespace {

// ---- the queue of scene changes ----

int recording_depth = 0;
std::vector<std::function<void()>> queued;

// Runs `change` now outside a recording, else once the last recording ends.
void when_recorded(std::function<void()> change)
{
    if (recording_depth > 0)
        queued.push_back(std::move(change));
    else
        change();
}

// A probe held while a queued change waits for it; the change finds whether it was deleted
// meanwhile.
struct Kept {
    NqOBJ *obj;
    std::shared_ptr<NqHeld> held;
    explicit Kept(NqOBJ *o) : obj(o), held(std::make_shared<NqHeld>(o)) {}
    bool live() const { return !held->deleted(); }
};

bool of_kind(NqOBJ *obj, NqCLID clid) { return obj && NqClassFind(clid) && NqObjectIsOfKind(obj, clid); }

NqOBJ *child(NqOBJ *level, intptr_t n)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)n);
}
// The level's children from the head, as they are now.
std::vector<NqOBJ *> children_of(NqOBJ *level)
{
    std::vector<NqOBJ *> list;
    for (intptr_t i = 0;; i++) {
        NqOBJ *k = child(level, i);
        if (!k) break;
        list.push_back(k);
    }
    return list;
}

NqINT mark_of(NqOBJ *obj)
{
    NqINT mark = 0;
    NqGetAttrs(obj, ChPROBE_MARKTAG, &mark, NqTAG_END);
    return mark;
}
void set_mark(NqOBJ *obj, NqINT number) { NqSetAttrs(obj, ChPROBE_MARKTAG, NqIntToWord(number), NqTAG_END); }

// ---- the fetch ----

enum Shape { NONE, SCALAR, INTEGER, VECTOR, ROTATION };
struct Quantity {
    NqINT tag;
    Shape shape;
};

const Quantity system_table[] = {{2003508, SCALAR}, {2003518, INTEGER}, {2003517, INTEGER}, {2003535, SCALAR}};
const Quantity body_table[] = {{2008504, VECTOR},   {2008506, VECTOR}, {2008508, VECTOR},
                               {2008505, ROTATION}, {2008507, VECTOR}, {2008509, VECTOR}};
const Quantity marker_table[] = {{2012508, VECTOR}, {2012510, VECTOR},   {2012512, VECTOR}, {2012509, ROTATION},
                                 {2012511, VECTOR}, {2012513, VECTOR},   {2012502, VECTOR}, {2012504, VECTOR},
                                 {2012506, VECTOR}, {2012503, ROTATION}, {2012505, VECTOR}, {2012507, VECTOR}};
const Quantity force_table[] = {{2021503, VECTOR}, {2021505, VECTOR}, {2021504, VECTOR},
                                {2021506, VECTOR}, {2021517, VECTOR}, {2021518, VECTOR}};
const Quantity link_table[] = {
    {2014508, VECTOR}, {2014509, ROTATION}, {2014510, SCALAR}, {2014511, VECTOR}, {2014512, VECTOR}, {2014513, VECTOR},
    {2014514, VECTOR}, {2014515, VECTOR},   {2014535, SCALAR}, {2014536, SCALAR}, {2014539, VECTOR}, {2014540, VECTOR},
    {2014541, VECTOR}, {2014542, VECTOR},   {2014629, SCALAR}, {2014630, SCALAR}, {2014631, SCALAR}, {2014635, SCALAR},
    {2014632, SCALAR}, {2014633, SCALAR},   {2014634, SCALAR}, {2014636, SCALAR}};

// The rotation as three numbers by the angle representation; false (zeros, value type kept) for
// a representation the probe does not know.
bool rotation_numbers(const double q[4], NqINT rep, ProbeData *d)
{
    ChQuaternion<double> quat;
    if (!chr::unit_rotation(q, quat)) quat = ChQuaternion<double>(1, 0, 0, 0);
    ChMatrix33<double> A;
    A.Set_A_quaternion(quat);
    ChVector<double> v;
    switch (rep) {
    case 1: v = A.Get_A_Eulero(); break;
    case 2: v = A.Get_A_Cardano(); break;
    case 5: v = A.Get_A_Rodriguez(); break;
    case 6:
        d->c[0] = quat.e1, d->c[1] = quat.e2, d->c[2] = quat.e3;
        d->value_type = ChPROBE_QUATERNION;
        return true;
    default: return false;
    }
    d->c[0] = v.x, d->c[1] = v.y, d->c[2] = v.z;
    d->value_type = ChPROBE_VECTORVALUE;
    return true;
}

// The quantity `index` of the parent's table into c1..c4 (left at zero when the table has no
// such index or the value is not finite).
void fetch(NqOBJ *parent, const Quantity *table, size_t n, NqINT time_tag, ProbeData *d)
{
    double t = d->time;
    NqGetAttrs(parent, time_tag, &t, NqTAG_END);
    if (NqValueOk(t)) d->time = t;
    if (d->index < 0 || (size_t)d->index >= n) return;
    const Quantity q = table[d->index];
    double v[4] = {0, 0, 0, 0};
    switch (q.shape) {
    case SCALAR:
        NqGetAttrs(parent, q.tag, v, NqTAG_END);
        if (!NqValueOk(v[0])) return;
        d->c[0] = v[0];
        d->value_type = ChPROBE_SCALAR;
        return;
    case INTEGER: {
        NqINT i = 0;
        NqGetAttrs(parent, q.tag, &i, NqTAG_END);
        d->c[0] = (double)i;
        d->value_type = ChPROBE_SCALAR;
        return;
    }
    case VECTOR:
        NqGetAttrs(parent, q.tag, v, NqTAG_END);
        if (!NqValuesOk(v, 3)) return;
        d->c[0] = v[0], d->c[1] = v[1], d->c[2] = v[2];
        d->value_type = ChPROBE_VECTORVALUE;
        return;
    case ROTATION:
        NqGetAttrs(parent, q.tag, v, NqTAG_END);
        if (!NqValuesOk(v, 4)) return;
        rotation_numbers(v, d->angle_rep, d);
        return;
    case NONE: return;
    }
}

void fetch_from_parent(NqOBJ *parent, ProbeData *d)
{
#define TABLE(t) t, sizeof t / sizeof t[0]
    if (of_kind(parent, ChCLID_SYSTEM)) {
        d->kind = ChPROBE_SYSTEM;
        fetch(parent, TABLE(system_table), 2003535, d);
    } else if (of_kind(parent, 2008u)) {
        d->kind = ChPROBE_BODY;
        fetch(parent, TABLE(body_table), 2008513, d);
    } else if (of_kind(parent, 2012u)) {
        d->kind = ChPROBE_MARKER;
        fetch(parent, TABLE(marker_table), 2012501, d);
    } else if (of_kind(parent, 2021u)) {
        d->kind = ChPROBE_FORCE;
        fetch(parent, TABLE(force_table), 2021519, d);
    } else if (of_kind(parent, 2014u)) {
        ChLink *link = nullptr;
        NqGetAttrs(parent, 2014500, &link, NqTAG_END);
        const bool motor = dynamic_cast<ChLinkEngine *>(link) != nullptr;
        d->kind = motor ? ChPROBE_MOTOR : ChPROBE_LINK;
        // The motor's quantities follow the link's only on a motor.
        fetch(parent, link_table, motor ? 22 : 14, 2014543, d);
    }
#undef TABLE
}

// ---- the script expression ----

ChJavascriptEngine *engine()
{
    return GLOBAL_Vars && GLOBAL_Vars->scripting_engine && GLOBAL_Vars->scripting_engine->GetContext()
               ? GLOBAL_Vars->scripting_engine
               : nullptr;
}

// The value of a script text with the parent as the script context: a number or a truth value
// (scalar), a Vector, a Quaternion; false when the evaluation failed or gave another kind of value.
bool evaluate(const char *text, NqOBJ *parent, ProbeData *d, bool *failed)
{
    ChJavascriptEngine *js = engine();
    *failed = false;
    if (!js) {
        *failed = true;
        return false;
    }
    NqJsRealm *cx = js->GetContext();
    NqJsFrame frame(cx);
    ChrProbeSetContext(parent);
    NqJsVal result = NqJsUndefined();
    // The probe tells of its own failure once; the engine's reporter stays quiet meanwhile.
    const int mode = js->chjs_GetReporterMode();
    js->chjs_SetReporterMode(CHJS_REPORT_NONE);
    const int ok = NqJsEvaluate(cx, text, strlen(text), NULL, 0, &result);
    js->chjs_SetReporterMode(mode);
    ChrProbeSetContext(NULL);
    if (!ok) {
        *failed = true;
        return false;
    }
    const int kind = NqJsTypeOf(cx, result);
    if (kind == NqJS_INT || kind == NqJS_DOUBLE || kind == NqJS_BOOLEAN) {
        const double v = kind == NqJS_BOOLEAN ? (double)NqJsToBoolean(cx, result) : chjs_to_double(cx, result);
        d->c[0] = NqValueOk(v) ? v : 0;
        d->value_type = ChPROBE_SCALAR;
        return true;
    }
    if (ChVector<double> *v = (ChVector<double> *)chjs_to_data(cx, result, achjs_Vector())) {
        const double c[3] = {v->x, v->y, v->z};
        if (!NqValuesOk(c, 3)) return false;
        d->c[0] = c[0], d->c[1] = c[1], d->c[2] = c[2];
        d->value_type = ChPROBE_VECTORVALUE;
        return true;
    }
    if (ChQuaternion<double> *q = (ChQuaternion<double> *)chjs_to_data(cx, result, achjs_Quaternion())) {
        const double c[4] = {q->e0, q->e1, q->e2, q->e3};
        if (!NqValuesOk(c, 4)) return false;
        for (int k = 0; k < 4; k++) d->c[k] = c[k];
        d->value_type = ChPROBE_QUATERNION;
        return true;
    }
    return false;
}

// ---- the outputs ----

double plotted(ProbeData *d)
{
    const double *c = d->c;
    auto widen = [d](double v) {
        if (v > d->max) d->max = v;
        if (v < d->min) d->min = v;
    };
    widen(c[0]);
    if (d->value_type == ChPROBE_SCALAR) {
        d->component = 1;
        return c[0];
    }
    widen(c[1]), widen(c[2]), widen(c[3]);
    switch (d->component) {
    case 1: return c[0];
    case 2: return c[1];
    case 3: return c[2];
    case 4: return sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    case 5: return std::max(c[0], std::max(c[1], c[2]));
    case 6: return std::max(fabs(c[0]), std::max(fabs(c[1]), fabs(c[2])));
    default: return 0;
    }
}

// The curve's box takes in the recorded range and time, so that no point is clamped to its
// edges.
void add_curve_point(ProbeData *d, double t, double y)
{
    if (!d->curve) return;
    NqFLOAT maxx = 1, maxy = 0, miny = 0;
    NqGetAttrs(d->curve, NqCURVA_MaxX, &maxx, NqCURVA_MaxY, &maxy, NqCURVA_MinY, &miny, NqTAG_END);
    NqFLOAT top = std::max(maxy, d->max), bottom = std::min(miny, d->min), right = std::max(maxx, t);
    if (top <= bottom) top = bottom + 1;
    NqSetAttrs(d->curve, NqCURVA_MaxX, &right, NqCURVA_MaxY, &top, NqCURVA_MinY, &bottom, NqTAG_END);
    NqVECTOR x = {t, t, t};
    NqVECTOR v = d->component == 0 ? NqVECTOR{d->c[0], d->c[1], d->c[2]} : NqVECTOR{y, 0, 0};
    NqSendMsgA3(d->curve, NqCURVM_ADDPOINT, NqIntToWord(10), &x, &v);
}

void record_point(ProbeData *d, double t, double y)
{
    if (d->component == 0) return;
    if (!d->recorder || d->recorder->Get_Type() != FUNCT_RECORDER) {
        delete d->recorder;
        d->recorder = new ChFunction_Recorder();
    }
    static_cast<ChFunction_Recorder *>(d->recorder)->AddPointClean(t, y, 0.01);
}

void set_variable(const ProbeData *d, double y)
{
    ChJavascriptEngine *js = engine();
    if (!d->variable[0] || !js) return;
    NqJsRealm *cx = js->GetContext();
    NqJsFrame frame(cx);
    NqJsSetProperty(cx, NqJsGlobal(cx), d->variable, NqJsNumber(cx, y));
}

// The scene's first System level, else the current root level, else the probe.
NqOBJ *home_level(NqOBJ *probe)
{
    if (GLOBAL_VarsNqD)
        if (NqOBJ *system = GLOBAL_VarsNqD->HI_GetSystemLevel(NULL)) return system;
    if (NqOBJ *root = ChCurrentRoot()) return root;
    return probe;
}

// A new level of that name in the home level and a link to it in the probe; the probe itself
// when the level cannot be made.
NqOBJ *new_container(NqOBJ *probe, const char *level_name, const char *link_name)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, level_name, NqTAG_END);
    if (!level) return probe;
    NqSendMsgA3(home_level(probe), NqPRIMM_INSERT, NULL, NULL, level);
    if (NqClassFind(NqCLID_LINK))
        if (NqOBJ *link =
                (NqOBJ *)NqObjectCreate(NqCLID_LINK, NqRA_Name, link_name, NqLINKA_SourceObj, level, NqTAG_END))
            NqSendMsgA3(probe, NqPRIMM_INSERT, NULL, NULL, link);
    return level;
}

void uniform_knots(std::vector<NqFLOAT> &knots, int order, int count)
{
    knots.resize((size_t)(count + order));
    for (size_t i = 0; i < knots.size(); i++) knots[i] = (NqFLOAT)i;
}

NqOBJ *new_nurbs(int order, int count, const std::vector<NqFLOAT> &points, NqINT number)
{
    if (!NqClassFind(NqCLID_NURBS)) return NULL;
    std::vector<NqFLOAT> knots;
    uniform_knots(knots, order, count);
    NqOBJ *curve =
        (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(order), NqNUA_Count, NqIntToWord(count),
                                NqNUA_Knots, knots.data(), NqNUA_Points, points.data(), NqTAG_END);
    if (curve) set_mark(curve, number);
    return curve;
}

// One more point of the probe's trajectory curve: a new curve of the points kept and the new
// one takes the old curve's place in its container.
void trajectory(NqOBJ *probe, double t, const double c[3])
{
    ProbeData *d = data_of(probe);
    NqOBJ *container = NULL, *shape = NULL;
    for (NqOBJ *k : children_of(probe)) {
        if (!of_kind(k, NqCLID_LINK)) continue;
        NqOBJ *source = NULL;
        NqGetAttrs(k, NqLINKA_SourceObj, &source, NqTAG_END);
        NqSendMsgA3(k, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
        if (!source) continue;
        if (of_kind(source, NqCLID_LEVEL))
            container = source;
        else
            shape = source;
    }
    if (!container) container = new_container(probe, "3d plotted curves", "link to level with curves");
    d = data_of(probe);
    NqOBJ *old = NULL;
    for (NqOBJ *k : children_of(container))
        if (of_kind(k, NqCLID_NURBS) && mark_of(k) == d->number) old = k;
    NqVECTOR point = {c[0], c[1], c[2]};
    if (shape) {
        NqVECTOR at = {t, c[0], 0};
        NqSendMsgA3(shape, NqPRIMM_EVALUATE, NULL, &at, &point);
    }
    int order = 2, count = 0;
    std::vector<NqFLOAT> points;
    NqMATRIX toobj;
    NqMxIdentity(toobj);
    if (old) {
        NqINT o = 2, n = 0;
        const NqFLOAT *kept = NULL;
        NqGetAttrs(old, NqNUA_Order, &o, NqNUA_Count, &n, NqNUA_Points, &kept, NqTAG_END);
        if (kept && n > 0 && n <= 1000000) {
            order = (int)o, count = (int)n;
            points.assign(kept, kept + 4 * (size_t)n);
        }
        NqSendMsgA3(old, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toobj);
        NqMxFInvert(toobj);
    } else {
        NqSendMsgA3(container, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toobj);
        NqMxFInvert(toobj);
    }
    NqVECTOR local;
    NqMxTransform(&local, toobj, &point);
    if (count == 0) { // a first curve of two copies of the point
        order = 2, count = 2;
        points = {local.r, local.s, local.t, 1, local.r, local.s, local.t, 1};
    }
    if (d->max_points != 0 && d->max_points <= count) // a sliding window: the oldest goes
        points.erase(points.begin(), points.begin() + 4);
    else
        count++;
    points.insert(points.end(), {local.r, local.s, local.t, 1});
    order = std::min(order, count);
    NqOBJ *curve = new_nurbs(order, count, points, d->number);
    if (!curve) return;
    NqSendMsgA3(container, NqLEVM_ADDTAIL, NULL, NULL, curve);
    if (old) NqSendMsgA3(container, NqLEVM_REMOVE, NULL, NULL, old); // unlinked and let go
}

// A copy of the shape at the head of the snapshots' container, and the oldest copies beyond the
// limit go: the copies are counted first and let go after the walk.
void snapshot(NqOBJ *probe)
{
    NqOBJ *first = child(probe, 0), *second = child(probe, 1);
    NqOBJ *shape = NULL, *container = NULL;
    if (of_kind(first, NqCLID_LINK)) {
        NqGetAttrs(first, NqLINKA_SourceObj, &shape, NqTAG_END);
        NqSendMsgA3(first, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
    }
    if (of_kind(second, NqCLID_LINK)) {
        NqOBJ *source = NULL;
        NqGetAttrs(second, NqLINKA_SourceObj, &source, NqTAG_END);
        if (of_kind(source, NqCLID_LEVEL)) container = source;
    }
    if (shape && !container) container = new_container(probe, "snapshots", "link to level with snapshots");
    if (!container) container = probe;
    const ProbeData *d = data_of(probe);
    const NqINT number = d->number, limit = d->max_snapshots;
    if (shape) {
        NqHeld held(shape);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA3(shape, NqRM_COPY, NULL, NULL, NULL);
        if (copy && !held.deleted()) {
            set_mark(copy, number);
            NqMATRIX m;
            NqMxIdentity(m);
            NqSendMsgA3(shape, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
            NqSendMsgA3(container, NqLEVM_ADDHEAD, NULL, NULL, copy);
            MoveObjToMatr(copy, m);
        }
    }
    if (limit == 0) return;
    std::vector<NqOBJ *> beyond;
    NqINT counted = 0;
    for (NqOBJ *k : children_of(container))
        if (mark_of(k) == number && ++counted > limit) beyond.push_back(k);
    for (NqOBJ *k : beyond) NqSendMsgA3(container, NqLEVM_REMOVE, NULL, NULL, k);
}

} // namespace

bool evaluate_vector(const char *text, NqOBJ *parent, ProbeData *d)
{
    bool failed = false;
    ProbeData r = *d;
    if (!text[0] || !evaluate(text, parent, &r, &failed) || r.value_type != ChPROBE_VECTORVALUE) return false;
    memcpy(d->c, r.c, sizeof d->c);
    return true;
}

void *record_event(NqOBJ *obj, double t)
{
    chr::ProbeRecording recording; // what the step changes in the scene waits for its end
    NqHeld held(obj);
    ProbeData *d = data_of(obj);
    d->last_call = t;
    if (d->active) {
        d->kind = ChPROBE_NOPARENT;
        d->time = t;
        d->c[0] = d->c[1] = d->c[2] = d->c[3] = 0;
        NqOBJ *parent = NULL;
        NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
        if (held.deleted()) return NqIntToWord(1);
        d = data_of(obj);
        bool failed = false;
        if (parent && d->expression[0]) {
            evaluate(d->expression, parent, d, &failed);
            if (held.deleted()) return NqIntToWord(1);
            d = data_of(obj);
            if (failed && !d->expression_failed) {
                d->expression_failed = 1;
                GetLog() << ChLog::ChERROR << "The probe's expression could not be evaluated: " << d->expression
                         << "\n";
            } else if (!failed)
                d->expression_failed = 0;
        } else if (parent)
            fetch_from_parent(parent, d);
        // A failed expression records nothing.
        const int type = failed ? ChPROBE_DIGITS : d->type;
        const double y = plotted(d);
        const double c[3] = {d->c[0], d->c[1], d->c[2]};
        switch (type) {
        case ChPROBE_CURVE: add_curve_point(d, t, y); break;
        case ChPROBE_RECORDER: record_point(d, t, y); break;
        case ChPROBE_JSVARIABLE: set_variable(d, y); break;
        case ChPROBE_TRAJECTORY: {
            Kept kept(obj);
            when_recorded([kept, t, c] {
                if (kept.live()) trajectory(kept.obj, t, c);
            });
            break;
        }
        case ChPROBE_SNAPSHOTS: {
            Kept kept(obj);
            when_recorded([kept] {
                if (kept.live()) snapshot(kept.obj);
            });
            break;
        }
        case ChPROBE_VECTOR: {
            Kept kept(obj);
            when_recorded([kept, c] {
                if (kept.live()) ChrProbeVectorSymbol(kept.obj, c);
            });
            break;
        }
        default: break; // digits: the gadget shows the values
        }
        if (held.deleted()) return NqIntToWord(1);
        d = data_of(obj);
    }
    // The dependents hear of every step, of every sixth in recorder mode.
    bool tell = true;
    if (d->type == ChPROBE_RECORDER) {
        tell = d->notify_counter == 0;
        d->notify_counter = (d->notify_counter + 1) % 6;
    }
    if (tell) NqSetAttrs(obj, ChPROBEA_DataChanged, NULL, NqTAG_END);
    return NqIntToWord(1);
}

} // namespace probe

namespace chr {

ProbeRecording::ProbeRecording() { probe::recording_depth++; }

ProbeRecording::~ProbeRecording()
{
    if (--probe::recording_depth > 0) return;
    // A change may record again (a rebuild, a copy told of its place): what it queues runs in
    // turn.
    probe::recording_depth++;
    for (size_t i = 0; i < probe::queued.size(); i++) {
        std::function<void()> change = std::move(probe::queued[i]);
        change();
    }
    probe::queued.clear();
    probe::recording_depth--;
}

} // namespace chr
} // namespace chrono
