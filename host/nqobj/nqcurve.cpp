// The host's curve (49, "nqcurve"): up to three sub-curves of points joined by straight pieces,
// their values at x, the point selection with its y edit, and the reports of each edit to the
// object the curve is bound to.
#include "nqobj/nqcurve.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/nqcolor.h"
#include "core/nqvector.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

namespace {

struct SubCurve {
    std::vector<NqVECTOR> points; // r = x, s = y, t = 0; rising x
    std::vector<NqUBYTE> selected;
};

struct Curves {
    int count = 1;
    NqFLOAT minx = 0, maxx = 1, miny = 0, maxy = 1;
    SubCurve sub[NqCURVE_MAXCURVES];
};

struct CurveData {
    Curves *c;
    NqOBJ *also_obj; // not referenced: the bound object holds the curve
    NqINT also_mth, prepare_mth;
    NqINT type;
};

NqCLASSREG curve_reg;
const int RECORD_VERSION = 0;
const NqINT point_tags[NqCURVE_MAXCURVES] = {NqCURVA_Points, NqCURVA_Points1, NqCURVA_Points2};

CurveData *cdata(NqCLASS *cl, NqOBJ *obj) { return (CurveData *)NqCL_IADDR(cl, obj); }

NqFLOAT clamp(NqFLOAT v, NqFLOAT lo, NqFLOAT hi) { return v < lo ? lo : v > hi ? hi : v; }

// Points spread evenly from the lower to the upper corner of the ranges.
void spread(Curves &c, int n)
{
    for (int k = 0; k < c.count; k++) {
        SubCurve &s = c.sub[k];
        s.points.resize((size_t)n);
        s.selected.assign((size_t)n, 0);
        for (int i = 0; i < n; i++) {
            const NqFLOAT f = (NqFLOAT)i / (n - 1);
            s.points[(size_t)i] = {c.minx + f * (c.maxx - c.minx), c.miny + f * (c.maxy - c.miny), 0};
        }
    }
}

// Sub-curve k's value at x: the straight piece between the points around x, the end value
// beyond the ends.
NqFLOAT value_at(const SubCurve &s, NqFLOAT x)
{
    const std::vector<NqVECTOR> &p = s.points;
    if (p.empty()) return 0;
    if (!(x > p.front().r)) return p.front().s; // NaN included
    if (x >= p.back().r) return p.back().s;
    auto hi = std::upper_bound(p.begin(), p.end(), x, [](NqFLOAT v, const NqVECTOR &q) { return v < q.r; });
    const NqVECTOR &b = *hi, &a = *(hi - 1);
    const NqFLOAT w = b.r - a.r;
    return w > 0 ? a.s + (b.s - a.s) * (x - a.r) / w : b.s;
}

const SubCurve &sub_for(const Curves &c, int k) { return c.sub[k < c.count ? k : c.count - 1]; }

// One edit of point arrays: the bound object hears of it before and after; then the
// dependents, unless the edit is a SET (the SET announces what it took). `change` lists the
// arrays that change.
class EditReport {
  public:
    EditReport(NqCLASS *cl, NqOBJ *obj, NqTAG *change, bool announce = true)
        : cl_(cl), obj_(obj), change_(change), announce_(announce), held_(obj)
    {
        CurveData *d = cdata(cl, obj);
        if (d->prepare_mth && d->also_obj) NqSendMsgA3(d->also_obj, d->prepare_mth, NULL, NULL, change_);
    }
    // Whether the curve is still there to be edited.
    bool live() const { return !held_.deleted(); }
    ~EditReport()
    {
        if (!live()) return;
        CurveData *d = cdata(cl_, obj_);
        if (d->also_obj && d->also_mth) NqSendMsgA3(d->also_obj, d->also_mth, NULL, NULL, change_);
        if (announce_ && live()) NqSendMsgA3(obj_, NqMM_CHANGED, NULL, NULL, change_);
    }
    EditReport(const EditReport &) = delete;
    EditReport &operator=(const EditReport &) = delete;

  private:
    NqCLASS *cl_;
    NqOBJ *obj_;
    NqTAG *change_;
    bool announce_;
    NqHeld held_;
};

// Stores n points (sorted, clamped) into sub-curve k; the count is its row's (a SET) or the
// record's, checked before. False without points.
bool store_points(Curves &c, int k, const NqVECTOR *given, NqINT n)
{
    if (!given || n < 1) return false;
    std::vector<NqVECTOR> p(given, given + n);
    for (NqVECTOR &q : p) q = {clamp(q.r, c.minx, c.maxx), clamp(q.s, c.miny, c.maxy), 0};
    std::stable_sort(p.begin(), p.end(), [](const NqVECTOR &a, const NqVECTOR &b) { return a.r < b.r; });
    c.sub[k].points = p;
    c.sub[k].selected.assign((size_t)n, 0);
    return true;
}

// Where a point at x goes in a sub-curve, and whether it takes the place of one at that x.
std::vector<NqVECTOR>::iterator place_of(SubCurve &s, NqFLOAT x, bool &replace)
{
    auto at =
        std::lower_bound(s.points.begin(), s.points.end(), x, [](const NqVECTOR &p, NqFLOAT v) { return p.r < v; });
    replace = at != s.points.end() && at->r == x;
    return at;
}

void insert_point(SubCurve &s, const NqVECTOR &q)
{
    bool replace = false;
    auto at = place_of(s, q.r, replace);
    if (replace) {
        at->s = q.s;
        return;
    }
    const size_t i = (size_t)(at - s.points.begin());
    s.points.insert(at, q);
    s.selected.insert(s.selected.begin() + (std::ptrdiff_t)i, (NqUBYTE)0);
}

// One point (x[k], y[k]), clamped into the ranges, into each of the first `n` sub-curves, as
// one edit: nothing is added when a value is no number or one of the sub-curves is full.
void *add_points(NqCLASS *cl, NqOBJ *obj, const NqFLOAT *x, const NqFLOAT *y, int n)
{
    Curves &c = *cdata(cl, obj)->c;
    NqVECTOR q[NqCURVE_MAXCURVES];
    NqTAG change[NqCURVE_MAXCURVES + 1];
    for (int k = 0; k < n; k++) {
        if (!NqValueOk(x[k]) || !NqValueOk(y[k])) return NULL;
        q[k] = {clamp(x[k], c.minx, c.maxx), clamp(y[k], c.miny, c.maxy), 0};
        bool replace = false;
        place_of(c.sub[k], q[k].r, replace);
        if (!replace && c.sub[k].points.size() >= (size_t)NqCURVE_MAXPOINTS) return NULL;
        change[k] = {point_tags[k], NULL};
    }
    change[n] = {NqTAG_END, NULL};
    EditReport report(cl, obj, change);
    if (!report.live()) return NULL;
    for (int k = 0; k < n; k++) insert_point(c.sub[k], q[k]);
    return (void *)1;
}

// NqTID_FLOAT (NqCURVE_ADDSORTED): one point into sub-curve 0; NqTID_VECTOR: one point into
// each sub-curve, component k of the abscissas and values going to sub-curve k.
void *add_point(NqCLASS *cl, NqOBJ *obj, intptr_t mode, const NqFLOAT *x, const NqFLOAT *y)
{
    if (!x || !y) return NULL;
    if (mode == NqTID_FLOAT) return add_points(cl, obj, x, y, 1);
    if (mode == NqTID_VECTOR) return add_points(cl, obj, x, y, cdata(cl, obj)->c->count);
    return NULL;
}

// ---- the table ----

// The ranges, set as they are given (a creation orders them, a SET does not).
template <NqFLOAT Curves::*RANGE>
int range_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = cdata(cl, obj)->c->*RANGE;
    return 1;
}
template <NqFLOAT Curves::*RANGE>
int range_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    cdata(cl, obj)->c->*RANGE = *(const NqFLOAT *)v;
    return 1;
}
template <NqFLOAT Curves::*RANGE>
NqAttr range(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_FLOAT, range_get<RANGE>, range_set<RANGE>);
}

int ncurves_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = cdata(cl, obj)->c->count;
    return 1;
}

// Sub-curve K's points and their count; a sub-curve the curve does not have has none and
// takes none.
template <int K>
int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curves &c = *cdata(cl, obj)->c;
    *(NqVECTOR **)v = K < c.count ? c.sub[K].points.data() : NULL;
    return 1;
}
template <int K>
int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Curves &c = *cdata(cl, obj)->c;
    *(NqINT *)v = K < c.count ? (NqINT)c.sub[K].points.size() : 0;
    return 1;
}
template <int K>
int points_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    if (K >= cdata(cl, obj)->c->count || !given->values) return 0;
    NqTAG change[] = {{point_tags[K], given->values}, {NqTAG_END, NULL}};
    EditReport report(cl, obj, change, false);
    return report.live() && store_points(*cdata(cl, obj)->c, K, (const NqVECTOR *)given->values, given->count);
}
template <int K>
NqAttr points(const char *name, NqINT tag, NqINT count_tag)
{
    return NqAccess(name, tag, NqTID_VECTOR, points_get<K>, points_set<K>).flagged(NqTNF_ARRAY).counted(count_tag);
}
template <int K>
NqAttr point_count(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_INTEGER, count_get<K>, nullptr).range(1, NqCURVE_MAXPOINTS).refused();
}

const NqTAGNAME curve_attrs[] = {
    range<&Curves::minx>("MinX", NqCURVA_MinX),
    range<&Curves::maxx>("MaxX", NqCURVA_MaxX),
    range<&Curves::miny>("MinY", NqCURVA_MinY),
    range<&Curves::maxy>("MaxY", NqCURVA_MaxY),
    points<0>("Points", NqCURVA_Points, NqCURVA_PointCount0),
    points<1>("Points1", NqCURVA_Points1, NqCURVA_PointCount1),
    points<2>("Points2", NqCURVA_Points2, NqCURVA_PointCount2),
    point_count<0>("PointCount0", NqCURVA_PointCount0),
    point_count<1>("PointCount1", NqCURVA_PointCount1),
    point_count<2>("PointCount2", NqCURVA_PointCount2),
    NqAccess("NCurves", NqCURVA_NCurves, NqTID_INTEGER, ncurves_get, nullptr).hidden(),
    NqField("AlsoChangesObj", NqCURVA_AlsoChangesObj, NqTID_OBJECT, NqIN(CurveData, also_obj)).hidden(),
    NqField("AlsoChangesMth", NqCURVA_AlsoChangesMth, NqTID_INTEGER, NqIN(CurveData, also_mth)).hidden(),
    NqField("PrepareChangesMth", NqCURVA_PrepareChangesMth, NqTID_INTEGER, NqIN(CurveData, prepare_mth)).hidden(),
    NqField("Type", NqCURVA_Type, NqTID_INTEGER, NqIN(CurveData, type)),
    NqTAGNAME{},
};

// The shape of the curve being created: its sub-curves and their points spread over its
// ranges, made from the creation's tags before the table takes them.
thread_local const Curves *shape_in_making = nullptr;

void init(NqCLASS *cl, NqOBJ *obj) { cdata(cl, obj)->c = shape_in_making ? new Curves(*shape_in_making) : new Curves; }

const NqATTRCLASS curve_class = {curve_attrs, nullptr, "nqcurve", init, nullptr, nullptr};

void *curve_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    Curves c;
    c.count = NqClampCount((NqINT)NqWordToInt(NqTagVal(tags, NqCURVA_NCurves, NqIntToWord(1))), 1, NqCURVE_MAXCURVES);
    const NqINT n =
        NqClampCount((NqINT)NqWordToInt(NqTagVal(tags, NqCURVA_NumPoints, NqIntToWord(2))), 2, NqCURVE_MAXPOINTS);
    const NqINT range_tags[] = {NqCURVA_MinX, NqCURVA_MaxX, NqCURVA_MinY, NqCURVA_MaxY};
    NqFLOAT *fields[] = {&c.minx, &c.maxx, &c.miny, &c.maxy};
    for (int i = 0; i < 4; i++) {
        const NqFLOAT *v = (const NqFLOAT *)NqTagVal(tags, range_tags[i], NULL);
        if (v && NqValueOk(*v)) *fields[i] = *v; // one that is no number the table refuses
    }
    if (c.maxx < c.minx) std::swap(c.minx, c.maxx);
    if (c.maxy < c.miny) std::swap(c.miny, c.maxy);
    spread(c, n);
    shape_in_making = &c;
    void *o = NqAttrCreate(cl, obj, p1, p2, tags, &curve_class);
    shape_in_making = nullptr;
    return o;
}

// The selected points of each sub-curve take that sub-curve's value as y.
void *set_selected_y(NqCLASS *cl, NqOBJ *obj, const NqFLOAT *values)
{
    if (!values) return NULL;
    Curves &c = *cdata(cl, obj)->c;
    NqTAG change[NqCURVE_MAXCURVES + 1];
    int n = 0;
    for (int k = 0; k < c.count; k++)
        if (std::find(c.sub[k].selected.begin(), c.sub[k].selected.end(), 1) != c.sub[k].selected.end() &&
            NqValueOk(values[k]))
            change[n++] = {point_tags[k], c.sub[k].points.data()};
    change[n] = {NqTAG_END, NULL};
    if (!n) return (void *)1;
    EditReport report(cl, obj, change);
    if (!report.live()) return NULL;
    for (int k = 0; k < c.count; k++) {
        if (!NqValueOk(values[k])) continue;
        SubCurve &s = c.sub[k];
        for (size_t i = 0; i < s.points.size(); i++)
            if (s.selected[i]) s.points[i].s = clamp(values[k], c.miny, c.maxy);
    }
    return (void *)1;
}

void *curve_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqcurve: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    Curves &c = *cdata(cl, obj)->c;
    if (!NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(c.count))) return NULL;
    for (NqFLOAT *v : {&c.minx, &c.maxx, &c.miny, &c.maxy})
        if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, v)) return NULL;
    for (int k = 0; k < c.count; k++) {
        if (!NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord((NqINT)c.sub[k].points.size()))) return NULL;
        for (NqVECTOR &p : c.sub[k].points)
            if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &p.r) ||
                !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &p.s))
                return NULL;
    }
    return (void *)1;
}

// Reads the whole record before it keeps any of it: a damaged record leaves the curve as made.
void *curve_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqcurve: NqRM_READ without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    const int version = NqVersionForClid(NqCLID_CURVE, tags);
    if (version > RECORD_VERSION) NqFAIL(NULL, "nqcurve: a record of version %d is newer than this host", version);
    Curves c;
    NqUBYTE count = 0;
    if (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &count)) return NULL;
    if (!NqCountOk("nqcurve", "NCurves", count, 1, NqCURVE_MAXCURVES)) return NULL;
    c.count = count;
    const std::pair<NqFLOAT *, NqINT> ranges[] = {
        {&c.minx, NqCURVA_MinX}, {&c.maxx, NqCURVA_MaxX}, {&c.miny, NqCURVA_MinY}, {&c.maxy, NqCURVA_MaxY}};
    for (const auto &r : ranges)
        if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, r.first)) return NULL;
    bool refused = false;
    for (const auto &r : ranges) refused = refused || NqAttrRefuses(&curve_class, r.second, r.first, 1);
    if (refused || c.maxx < c.minx || c.maxy < c.miny) NqFAIL(NULL, "nqcurve: a record with damaged ranges");
    for (int k = 0; k < c.count; k++) {
        NqLONG n = 0;
        if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &n)) return NULL;
        if (!NqCountOk("nqcurve", "PointCount", (NqINT)n, 0, NqCURVE_MAXPOINTS)) return NULL;
        if (n == 0) continue; // a cleared sub-curve
        std::vector<NqVECTOR> p((size_t)n, NqVECTOR{0, 0, 0});
        for (NqVECTOR &q : p)
            if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &q.r) ||
                !NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &q.s))
                return NULL;
        if (NqAttrRefuses(&curve_class, point_tags[k], &p[0].r, 3 * (int)n) || !store_points(c, k, p.data(), (NqINT)n))
            NqFAIL(NULL, "nqcurve: a record with damaged points");
    }
    *cdata(cl, obj)->c = c;
    return (void *)1;
}

// Every sub-curve is emptied, as one edit.
void *delete_all_points(NqCLASS *cl, NqOBJ *obj)
{
    Curves &c = *cdata(cl, obj)->c;
    NqTAG change[NqCURVE_MAXCURVES + 1];
    for (int k = 0; k < c.count; k++) change[k] = {point_tags[k], NULL};
    change[c.count] = {NqTAG_END, NULL};
    EditReport report(cl, obj, change);
    if (!report.live()) return NULL;
    for (int k = 0; k < c.count; k++) {
        c.sub[k].points.clear();
        c.sub[k].selected.clear();
    }
    return (void *)1;
}

void *curve_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return curve_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY) {
        // A copy has its own points and is bound to nothing.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &curve_class);
        if (!c) return NULL;
        CurveData *cd = cdata(cl, c);
        cd->c = new Curves(*cdata(cl, obj)->c);
        cd->also_obj = NULL;
        cd->also_mth = cd->prepare_mth = 0;
        return c;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &curve_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE:
        delete cdata(cl, obj)->c;
        cdata(cl, obj)->c = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_READ: return curve_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return curve_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_ASSIGN:
        if (p3 && p3 != obj && NqObjectIsOfKind(p3, NqCLID_CURVE)) *cdata(cl, obj)->c = *cdata(cl, (NqOBJ *)p3)->c;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqCURVM_TRANSFORM_F: {
        if (!p3) return NULL;
        const Curves &c = *cdata(cl, obj)->c;
        const intptr_t k = (intptr_t)p1;
        NqFLOAT *x = (NqFLOAT *)p3;
        *x = value_at(c.sub[k >= 0 && k < c.count ? k : 0], *x);
        return (void *)1;
    }
    case NqCURVM_TRANSFORM_V:
    case NqCURVM_TRANSFORM_C: {
        if (!p3) return NULL;
        const Curves &c = *cdata(cl, obj)->c;
        NqFLOAT *v = (NqFLOAT *)p3; // three doubles in both records
        for (int k = 0; k < 3; k++) v[k] = value_at(sub_for(c, k), v[k]);
        return (void *)1;
    }
    case NqCURVM_SELECTBYINDEX: {
        Curves &c = *cdata(cl, obj)->c;
        const intptr_t k = (intptr_t)p1, i = NqWordToInt(p3);
        if (k < 0 || k >= c.count || i < 0 || i >= (intptr_t)c.sub[k].points.size()) return NULL;
        c.sub[k].selected[(size_t)i] = 1;
        return (void *)1;
    }
    case NqCURVM_UNSELECTALL: {
        Curves &c = *cdata(cl, obj)->c;
        for (int k = 0; k < c.count; k++) std::fill(c.sub[k].selected.begin(), c.sub[k].selected.end(), 0);
        return (void *)1;
    }
    case NqCURVM_SETSELECTEDY: return set_selected_y(cl, obj, (const NqFLOAT *)p3);
    case NqCURVM_DELETEALLPOINTS: return delete_all_points(cl, obj);
    case NqCURVM_ADDPOINT: return add_point(cl, obj, (intptr_t)p1, (const NqFLOAT *)p2, (const NqFLOAT *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&curve_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterCurveClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_CURVE, curve_dispatch, (int)sizeof(CurveData), "nqcurve", "nqobj", NULL, 0, tags, NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &curve_reg);
}
