// The host's curve (49, "nqcurve"): up to three sub-curves of points joined by straight pieces,
// their values at x, the point selection with its y edit, and the reports of each edit to the
// object the curve is bound to.
#include "nqobj/nqcurve.h"

#include <algorithm>
#include <vector>

#include "core/nqcolor.h"
#include "core/nqvector.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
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
    NqFLOAT minx, maxx, miny, maxy; // the ranges as the descriptor table reads them
};

NqCLASSREG curve_reg;
const int RECORD_VERSION = 0;
const NqINT point_tags[NqCURVE_MAXCURVES] = {NqCURVA_Points, NqCURVA_Points1, NqCURVA_Points2};
const NqINT count_tags[NqCURVE_MAXCURVES] = {NqCURVA_PointCount0, NqCURVA_PointCount1, NqCURVA_PointCount2};

const NqTAGNAME curve_attrs[] = {
    NqTagDescr("MinX", NqCURVA_MinX, NqTID_FLOAT, 0, NqTN_INSTANCE(CurveData, minx)),
    NqTagDescr("MaxX", NqCURVA_MaxX, NqTID_FLOAT, 0, NqTN_INSTANCE(CurveData, maxx)),
    NqTagDescr("MinY", NqCURVA_MinY, NqTID_FLOAT, 0, NqTN_INSTANCE(CurveData, miny)),
    NqTagDescr("MaxY", NqCURVA_MaxY, NqTID_FLOAT, 0, NqTN_INSTANCE(CurveData, maxy)),
    [] {
        NqTAGNAME d = NqTagDescr("Points", NqCURVA_Points, NqTID_VECTOR, NqTNF_ARRAY);
        d.arraysize_tag = NqCURVA_PointCount0;
        return d;
    }(),
    [] {
        NqTAGNAME d = NqTagDescr("Points1", NqCURVA_Points1, NqTID_VECTOR, NqTNF_ARRAY);
        d.arraysize_tag = NqCURVA_PointCount1;
        return d;
    }(),
    [] {
        NqTAGNAME d = NqTagDescr("Points2", NqCURVA_Points2, NqTID_VECTOR, NqTNF_ARRAY);
        d.arraysize_tag = NqCURVA_PointCount2;
        return d;
    }(),
    NqTagDescr("PointCount0", NqCURVA_PointCount0, NqTID_INTEGER),
    NqTagDescr("PointCount1", NqCURVA_PointCount1, NqTID_INTEGER),
    NqTagDescr("PointCount2", NqCURVA_PointCount2, NqTID_INTEGER),
    NqTAGNAME{},
};

CurveData *cdata(NqCLASS *cl, NqOBJ *obj) { return (CurveData *)NqCL_IADDR(cl, obj); }

int sub_index(NqINT tag, const NqINT *tags)
{
    for (int i = 0; i < NqCURVE_MAXCURVES; i++)
        if (tags[i] == tag) return i;
    return -1;
}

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
// dependents. `change` lists the arrays that change.
class EditReport {
  public:
    EditReport(NqCLASS *cl, NqOBJ *obj, NqTAG *change) : cl_(cl), obj_(obj), change_(change), held_(obj)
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
        if (live()) NqSendMsgA3(obj_, NqMM_CHANGED, NULL, NULL, change_);
    }
    EditReport(const EditReport &) = delete;
    EditReport &operator=(const EditReport &) = delete;

  private:
    NqCLASS *cl_;
    NqOBJ *obj_;
    NqTAG *change_;
    NqHeld held_;
};

// Stores n points (sorted, clamped) into sub-curve k; false for a count or a value refused.
bool store_points(Curves &c, int k, const NqVECTOR *given, NqINT n)
{
    if (!given || !NqCountOk("nqcurve", "PointCount", n, 1, NqCURVE_MAXPOINTS)) return false;
    std::vector<NqVECTOR> p(given, given + n);
    for (const NqVECTOR &q : p)
        if (!NqValueOk(q.r) || !NqValueOk(q.s)) return NqRefuseValues("nqcurve", "Points", &q.r, 2) == 0;
    for (NqVECTOR &q : p) q = {clamp(q.r, c.minx, c.maxx), clamp(q.s, c.miny, c.maxy), 0};
    std::stable_sort(p.begin(), p.end(), [](const NqVECTOR &a, const NqVECTOR &b) { return a.r < b.r; });
    c.sub[k].points = p;
    c.sub[k].selected.assign((size_t)n, 0);
    return true;
}

void *add_point(NqCLASS *cl, NqOBJ *obj, intptr_t mode, const NqFLOAT *x, const NqFLOAT *y)
{
    if (mode != NqCURVE_ADDSORTED || !x || !y || !NqValueOk(*x) || !NqValueOk(*y)) return NULL;
    Curves &c = *cdata(cl, obj)->c;
    SubCurve &s = c.sub[0];
    const NqVECTOR q = {clamp(*x, c.minx, c.maxx), clamp(*y, c.miny, c.maxy), 0};
    auto at =
        std::lower_bound(s.points.begin(), s.points.end(), q.r, [](const NqVECTOR &p, NqFLOAT v) { return p.r < v; });
    const bool replace = at != s.points.end() && at->r == q.r;
    if (!replace && s.points.size() >= (size_t)NqCURVE_MAXPOINTS) return NULL;
    NqTAG change[] = {{point_tags[0], NULL}, {NqTAG_END, NULL}};
    EditReport report(cl, obj, change);
    if (!report.live()) return NULL;
    if (replace) {
        at->s = q.s;
    } else {
        const size_t i = (size_t)(at - s.points.begin());
        s.points.insert(at, q);
        s.selected.insert(s.selected.begin() + (std::ptrdiff_t)i, (NqUBYTE)0);
    }
    return (void *)1;
}

void sync_ranges(CurveData *d)
{
    d->minx = d->c->minx;
    d->maxx = d->c->maxx;
    d->miny = d->c->miny;
    d->maxy = d->c->maxy;
}

void *curve_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    CurveData *d = cdata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        int k;
        switch (t->ident) {
        case NqCURVA_MinX:
        case NqCURVA_MaxX:
        case NqCURVA_MinY:
        case NqCURVA_MaxY: {
            if (!t->value) break;
            NqFLOAT *field = t->ident == NqCURVA_MinX   ? &d->c->minx
                             : t->ident == NqCURVA_MaxX ? &d->c->maxx
                             : t->ident == NqCURVA_MinY ? &d->c->miny
                                                        : &d->c->maxy;
            *field = *(NqFLOAT *)t->value;
            sync_ranges(d);
            break;
        }
        case NqCURVA_AlsoChangesObj: d->also_obj = (NqOBJ *)t->value; break;
        case NqCURVA_AlsoChangesMth: d->also_mth = (NqINT)NqWordToInt(t->value); break;
        case NqCURVA_PrepareChangesMth: d->prepare_mth = (NqINT)NqWordToInt(t->value); break;
        case NqCURVA_NCurves:
        case NqCURVA_NumPoints:
        case NqCURVA_PointCount0:
        case NqCURVA_PointCount1:
        case NqCURVA_PointCount2: break; // creation tags and counts of a Points in the same list
        default:
            k = sub_index(t->ident, point_tags);
            if (k >= 0) {
                if (k >= d->c->count) break;
                const NqTAG *count = NqTagFind(count_tags[k], tags);
                const NqINT n = count ? (NqINT)NqWordToInt(count->value) : (NqINT)d->c->sub[k].points.size();
                NqTAG change[] = {{point_tags[k], t->value}, {NqTAG_END, NULL}};
                if (creating) {
                    store_points(*d->c, k, (const NqVECTOR *)t->value, n);
                    break;
                }
                EditReport report(cl, obj, change);
                if (report.live()) store_points(*d->c, k, (const NqVECTOR *)t->value, n);
                break;
            }
            if (!creating) {
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
            }
        }
    }
    return result;
}

void *curve_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    CurveData *d = cdata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        int k;
        switch (t->ident) {
        case NqCURVA_MinX: *(NqFLOAT *)t->value = d->c->minx; break;
        case NqCURVA_MaxX: *(NqFLOAT *)t->value = d->c->maxx; break;
        case NqCURVA_MinY: *(NqFLOAT *)t->value = d->c->miny; break;
        case NqCURVA_MaxY: *(NqFLOAT *)t->value = d->c->maxy; break;
        case NqCURVA_NCurves: *(NqINT *)t->value = d->c->count; break;
        case NqCURVA_AlsoChangesObj: *(NqOBJ **)t->value = d->also_obj; break;
        case NqCURVA_AlsoChangesMth: *(NqINT *)t->value = d->also_mth; break;
        case NqCURVA_PrepareChangesMth: *(NqINT *)t->value = d->prepare_mth; break;
        default:
            if ((k = sub_index(t->ident, point_tags)) >= 0) {
                *(NqVECTOR **)t->value = k < d->c->count ? d->c->sub[k].points.data() : NULL;
                break;
            }
            if ((k = sub_index(t->ident, count_tags)) >= 0) {
                *(NqINT *)t->value = k < d->c->count ? (NqINT)d->c->sub[k].points.size() : 0;
                break;
            }
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
        }
    }
    return result;
}

void *curve_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    CurveData *d = cdata(cl, o);
    d->c = new Curves;
    d->also_obj = NULL;
    d->also_mth = d->prepare_mth = 0;
    Curves &c = *d->c;
    c.count = NqClampCount((NqINT)NqWordToInt(NqTagVal(tags, NqCURVA_NCurves, NqIntToWord(1))), 1, NqCURVE_MAXCURVES);
    const NqINT n =
        NqClampCount((NqINT)NqWordToInt(NqTagVal(tags, NqCURVA_NumPoints, NqIntToWord(2))), 2, NqCURVE_MAXPOINTS);
    const NqINT range_tags[] = {NqCURVA_MinX, NqCURVA_MaxX, NqCURVA_MinY, NqCURVA_MaxY};
    NqFLOAT *fields[] = {&c.minx, &c.maxx, &c.miny, &c.maxy};
    for (int i = 0; i < 4; i++)
        if (const NqFLOAT *v = (const NqFLOAT *)NqTagVal(tags, range_tags[i], NULL)) *fields[i] = *v;
    if (c.maxx < c.minx) std::swap(c.minx, c.maxx);
    if (c.maxy < c.miny) std::swap(c.miny, c.maxy);
    sync_ranges(d);
    spread(c, n);
    curve_set(cl, o, tags, true);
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
    for (NqFLOAT *v : {&c.minx, &c.maxx, &c.miny, &c.maxy})
        if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v)) return NULL;
    const NqFLOAT ranges[] = {c.minx, c.maxx, c.miny, c.maxy};
    if (NqRefuseValues("nqcurve", "ranges", ranges, 4) || c.maxx < c.minx || c.maxy < c.miny)
        NqFAIL(NULL, "nqcurve: a record with damaged ranges");
    for (int k = 0; k < c.count; k++) {
        NqLONG n = 0;
        if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &n)) return NULL;
        if (!NqCountOk("nqcurve", "PointCount", (NqINT)n, 1, NqCURVE_MAXPOINTS)) return NULL;
        std::vector<NqVECTOR> p((size_t)n, NqVECTOR{0, 0, 0});
        for (NqVECTOR &q : p)
            if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &q.r) ||
                !NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &q.s))
                return NULL;
        if (!store_points(c, k, p.data(), (NqINT)n)) NqFAIL(NULL, "nqcurve: a record with damaged points");
    }
    CurveData *d = cdata(cl, obj);
    *d->c = c;
    sync_ranges(d);
    return (void *)1;
}

void *curve_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, curve_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: return curve_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_DELETE:
        delete cdata(cl, obj)->c;
        cdata(cl, obj)->c = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return curve_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return curve_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return curve_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return curve_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!c) return NULL;
        CurveData *cd = cdata(cl, c);
        cd->c = new Curves(*cdata(cl, obj)->c);
        cd->also_obj = NULL;
        cd->also_mth = cd->prepare_mth = 0;
        return c;
    }
    case NqRM_ASSIGN:
        if (p3 && p3 != obj && NqObjectIsOfKind(p3, NqCLID_CURVE)) {
            *cdata(cl, obj)->c = *cdata(cl, (NqOBJ *)p3)->c;
            sync_ranges(cdata(cl, obj));
        }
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
