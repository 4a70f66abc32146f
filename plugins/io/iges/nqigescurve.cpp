// The curve entities: export of host curves as 126 records, import of arcs, linear paths,
// lines and B-spline curves as host curves or trim curves, and composite curves.
#include "nqigescurve.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "nqigesconfig.h"
#include "nqigesconvert.h"
#include "nqigesrecord.h"
#include "nqigesvector.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqtrimnurbs.h"

namespace nqiges {

// Turns host curves into 126 records and turns parsed curve records back into host curves. On
// export, MakeParameters gathers knots and points, and a trim curve gets two records, one with
// surface points and one with parameter points. On import, Prepare must run before Create: its
// parsers fill m_Points (four numbers a point, weight last), m_Knots, m_Count and m_Order, and
// Create builds a free curve or, with m_TrimSurface set, a trim curve on that surface's object. A
// composite curve creates its members unlinked, joins them into one curve and then places it.
int CCurve::C_InstanceCounter = 0;
// When nonzero, CreateTrim sets the inverted flag on the curves it makes.
int CCurve::C_Invert = 0;
// When nonzero, the first member of a composite is converted to Bezier form before the others are
// joined to it.
int CCompositeCurve::C_CurvesToBezier = 0;

namespace {

// The knots written into [0, 1]: shifted by a and scaled by b - a (b taken as a + 1 when equal).
double normal_knot(double k, double a, double b) { return (k - a) / (b == a ? 1.0 : b - a); }

// The pointers are borrowed from the host object, so a CurveData must not be used after its object
// is deleted or its points are replaced.
struct CurveData {
    const char *name = nullptr;
    NqINT count = 0, order = 0, closed = 0;
    const NqFLOAT *knots = nullptr, *points = nullptr;
};

// Leaves name and closed alone; a caller that needs them asks for them itself. A negative count
// becomes 0, so callers need only test for an empty row.
void read_curve(NqOBJ *o, CurveData &d)
{
    NqGetAttrs(o, NqNUA_Count, &d.count, NqNUA_Order, &d.order, NqNUA_Knots, &d.knots, NqNUA_Points, &d.points,
               NqTAG_END);
    if (d.count < 0) d.count = 0;
}

// The unit knots of the trim curve, or the rebuilt three points of a two-point line.
void normalise_knots(std::vector<double> &knots, int count, int order)
{
    // A row too short for its count and order is left as it is, because the two indexes below
    // would run past its end.
    if ((int)knots.size() < count + order || count < 1) return;
    // The curve's range runs from knot order-1 to knot count, not from the first to the last.
    // Order 2, count 3 and knots 0 1 2 3 4 give a = 1 and b = 3, so the row becomes -0.5 0 0.5 1
    // 1.5. Both ends are copied first because the loop overwrites them.
    const double a = knots[(size_t)order - 1], b = knots[(size_t)count];
    for (double &k : knots) k = normal_knot(k, a, b);
}

} // namespace

CCurve::CCurve(NqOBJ *object) : CEntity(object), m_Instance(++C_InstanceCounter) {}

CCurve::~CCurve()
{
    // The trim record's directory entry belongs to this curve; it is made in MakeParameters.
    delete m_TrimDirEntry;
    C_InstanceCounter = 0;
}

// ---- export ----

void CCurve::MakeParameters()
{
    NqOBJ *o = m_Object;
    if (!o) return;
    CurveData d;
    NqVECTOR colour = {1, 1, 1};
    NqGetAttrs(o, NqRA_Name, &d.name, NqPRIMA_Color, &colour, NqNUA_Closed, &d.closed, NqTAG_END);
    m_Color[0] = colour.r;
    m_Color[1] = colour.s;
    m_Color[2] = colour.t;
    read_curve(o, d);
    const bool trim = m_CLID == NqCLID_TRIMNURBS;
    NqOBJ *surface = nullptr, *copy = nullptr;
    if (trim) {
        surface = (NqOBJ *)NqSendMsgA3(o, NqTMNUM_TRIMMEDPARENT, NULL, NULL, NULL);
        NqINT invert = 0;
        if (surface) NqGetAttrs(surface, NqNUMA_TrimInvert, &invert, NqTAG_END);
        const bool flagged = NqSendMsgA3(o, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_INVERTED)) != NULL;
        // Expected is true when exactly one of the curve's inverted flag and the surface's trim
        // inversion is set.
        const bool expected = (flagged && !invert) || (!flagged && invert);
        // The row is reversed when its direction answer equals expected. With neither flag set, a
        // row for which IsClockwise answers true is written as it stands and one answering false
        // is turned round. The swap is done on a copy so the scene's curve keeps its direction,
        // and d then points into that copy.
        if (IsClockwise(o, surface) == expected && (copy = (NqOBJ *)NqSendMsgA3(o, NqRM_COPY, NULL, NULL, NULL))) {
            NqSendMsgA3(copy, NqNUM_SWAPDIRECTION, NULL, NULL, NULL);
            read_curve(copy, d);
        }
    }
    int count = d.count, order = d.order;
    if (count < 1 || !d.points) {
        if (copy) NqObjectDelete(copy);
        return;
    }
    // A curve cannot have a higher order than it has points: 2 points of order 4 are written with
    // order 2.
    if (count < order) order = count;
    if (order < 1) order = 1;
    const bool closed = d.closed != 0;
    for (int i = 0; i < count; i++) {
        const NqVECTOR p = {d.points[4 * i], d.points[4 * i + 1], d.points[4 * i + 2]};
        SetMaxCoord(p);
    }
    const std::vector<double> knots = ExportKnots(d.knots, d.count + d.order, count, order, closed);
    // A closed row repeats its first order-1 points at the end. Four points of order 3 give 6
    // written points, 0 1 2 3 0 1, which is why the loops below index with i % count.
    const int total = closed ? count + order - 1 : count; // points written
    const char pd = C_ParamDelimiter;
    CMyString head;
    StartRecord(head, 126);
    // The record holds the highest point index and the degree, each one less than the count: 6
    // points of order 3 write 5 and 2. PrepareBSpline adds the ones back.
    AddInteger(head, total - 1);
    AddInteger(head, order - 1);
    AddInteger(head, 0);
    AddInteger(head, closed ? 1 : 0);
    AddInteger(head, order == 2 ? 1 : 0);
    AddInteger(head, 0);
    for (double k : knots) AddReal(head, k);
    for (int i = 0; i < total; i++) AddReal(head, d.points[4 * (i % count) + 3]);
    CMyString tail;
    // The parameter range 0 to 1 matches the knots that ExportKnots scaled; the three zeros after
    // it fill the place of the curve's normal.
    AddReal(tail, 0.0);
    AddReal(tail, 1.0);
    AddReal(tail, 0.0);
    AddReal(tail, 0.0);
    AddReal(tail, 0.0, true);
    // Both records share flags, knots and weights; they differ only in the coordinates added
    // below.
    m_Parameters = head;
    if (trim) m_TrimParameters = head;
    for (int i = 0; i < total; i++) {
        const NqFLOAT *p = d.points + 4 * (i % count);
        if (trim) {
            add_vector(m_TrimParameters, NqVECTOR{p[0], p[1], p[2]}, false, pd);
            // The point starts as the curve's own coordinates, so without a surface these are what
            // is written.
            NqVECTOR uv = {p[0], p[1], 0}, at = {p[0], p[1], p[2]};
            if (surface) NqSendMsgA3(surface, NqPRIMM_EVALUATE, NqIntToWord(closed ? 0 : 1), &uv, &at);
            add_vector(m_Parameters, NqVECTOR{at.r, at.s, at.t}, false, pd);
        } else {
            add_vector(m_Parameters, NqVECTOR{p[0], p[1], p[2]}, false, pd);
        }
    }
    m_Parameters += tail;
    // Folding has to wait for the tail, since the line count it returns goes into the directory
    // entry.
    const int lines = Fold(m_Parameters);
    CDirEntry *entry = new CDirEntry;
    entry->SetEntity(126);
    entry->SetPCount(lines);
    if (d.name) entry->SetEntityLabel(d.name);
    if (trim) {
        m_TrimParameters += tail;
        const int trimLines = Fold(m_TrimParameters);
        // Frees the entry of an earlier call, so the parameters can be made again.
        delete m_TrimDirEntry;
        m_TrimDirEntry = new CDirEntry;
        m_TrimDirEntry->SetEntity(126);
        m_TrimDirEntry->SetStatus(10000, 0);
        m_TrimDirEntry->SetPCount(trimLines);
        if (d.name) m_TrimDirEntry->SetEntityLabel(d.name);
        entry->SetStatus(10000, 0);
    }
    m_ColorParameters.Empty();
    TakeColor(*entry);
    SetDirEntry(entry);
    MakeMatrixParameters();
    // The copy must live until here because d.points was read from it in the loops above.
    if (copy) NqObjectDelete(copy);
}

// Returns one knot for each written point plus the order, which must agree with the point total in
// MakeParameters: closed, count 4 and order 3 give 9 knots for 6 points. hostCount is the length
// of the host's row and guards reads from hostKnots.
std::vector<double> CCurve::ExportKnots(const NqFLOAT *hostKnots, int hostCount, int count, int order, bool closed)
{
    // The host's own knots (hostCount of them); a closed row carried on with its spacing for the
    // repeated points; a row without knots uniform.
    const int nk = closed ? count + 2 * order - 1 : count + order;
    std::vector<double> knots((size_t)nk);
    for (int i = 0; i < nk; i++) {
        if (!hostKnots)
            knots[(size_t)i] = i;
        else if (i < hostCount)
            knots[(size_t)i] = hostKnots[i];
        else
            knots[(size_t)i] = knots[(size_t)i - 1] +
                               (i - count >= 1 ? knots[(size_t)(i - count)] - knots[(size_t)(i - count - 1)] : 1.0);
    }
    // The closed range ends order-1 knots later because of the repeated points. Nine uniform knots
    // 0 to 8 with count 4 and order 3 give a = 2 and b = 6, so the row runs from -0.5 to 1.5 with
    // its range on 0 to 1.
    const double a = knots[(size_t)order - 1], b = knots[(size_t)(closed ? order + count - 1 : count)];
    for (double &k : knots) k = normal_knot(k, a, b);
    return knots;
}

// Finds the turn at the point with the smallest first coordinate, a corner that lies on the
// outline's edge, from the sign of a cross product of the directions to its neighbours. The points
// (0,0) (1,0) (1,1) (0,1) give P = (0,0), N = (1,0), Q = (0,1) and the product 0*0 - 1*1 = -1, so
// the answer is true. Fewer than three points answer false. The third coordinate takes no part in
// the product.
bool CCurve::IsClockwise(NqOBJ *curve, NqOBJ *)
{
    CurveData d;
    read_curve(curve, d);
    const int n = d.count;
    if (n < 3 || !d.points) return false;
    auto pt = [&](int i) { return NqVECTOR{d.points[4 * i], d.points[4 * i + 1], d.points[4 * i + 2]}; };
    auto same = [](const NqVECTOR &p, const NqVECTOR &q) {
        return Round(p.r, 0.001) == Round(q.r, 0.001) && Round(p.s, 0.001) == Round(q.s, 0.001) &&
               Round(p.t, 0.001) == Round(q.t, 0.001);
    };
    int first = 0;
    // The strict comparison keeps the earliest of several equal points.
    for (int i = 1; i < n; i++)
        if (d.points[4 * i] < d.points[4 * first]) first = i;
    const NqVECTOR P = pt(first);
    int f = (first + 1) % n, b = first, moves = 0;
    while (true) {
        if (f == first) return true;
        if (moves > n) return false;
        const NqVECTOR N = pt(f);
        // A next point that coincides with P gives no direction, so only the forward index moves
        // on.
        if (same(N, P)) {
            f = (f + 1) % n;
            moves++;
            continue;
        }
        // The backward index steps on each pass that gets this far, so after a degenerate trio
        // both neighbours move outwards. Reaching the start again means that no corner was found,
        // and the answer is true.
        b = (b - 1 + n) % n;
        if (b == first) return true;
        const NqVECTOR Q = pt(b);
        const NqVECTOR nq = {N.r - Q.r, N.s - Q.s, N.t - Q.t};
        const NqVECTOR u1 = unit({P.r - Q.r, P.s - Q.s, P.t - Q.t}), u2 = unit(nq);
        if (same(Q, P) || (nq.r == 0 && nq.s == 0 && nq.t == 0) ||
            (Round(u1.r, 0.001) == Round(u2.r, 0.001) && Round(u1.s, 0.001) == Round(u2.s, 0.001))) {
            f = (f + 1) % n;
            moves++;
            continue;
        }
        const NqVECTOR a = unit({Q.r - P.r, Q.s - P.s, Q.t - P.t}), c = unit({N.r - P.r, N.s - P.s, N.t - P.t});
        return a.r * c.s - a.s * c.r <= 0;
    }
}

// ---- import: the parsers ----

int CCurve::Prepare()
{
    // Results of an earlier run are cleared after the base has agreed, so a second Prepare starts
    // empty.
    const int base = CEntity::Prepare();
    if (base) return base;
    m_Count = m_Order = 0;
    m_Points.clear();
    m_Knots.clear();
    m_Error = 0;
    char *text = m_Parameters.GetBuffer();
    const int type = m_DirEntry ? m_DirEntry->GetEntity() : 0;
    int result = IGES_CONVERSION;
    if (text) {
        int t = 0;
        // Only steps over the record's leading type number; the type that chooses the parser comes
        // from the directory entry.
        const int pos = CConvertIGES::ParseInteger(t, text, 0, C_ParamDelimiter, C_RecordDelimiter);
        switch (type) {
        case 110: result = PrepareLine(text, pos); break;
        case 100: result = PrepareArc(text, pos); break;
        case 106: result = PrepareLinear(text, pos); break;
        case 126: result = PrepareBSpline(text, pos); break;
        default: break;
        }
    }
    // A parser can fail with its arrays half filled. They are emptied, and the code is kept in
    // m_Error so that a later CreateCurve returns it instead of building from them.
    if (result) {
        m_Count = m_Order = 0;
        m_Points.clear();
        m_Knots.clear();
        m_Error = result;
    }
    return result;
}

int CCurve::PrepareLine(char *text, int pos)
{
    Reader r{text, pos};
    double v[6];
    for (double &x : v) x = r.Real();
    if (r.failed) return IGES_CONVERSION;
    m_Count = m_Order = 2;
    m_Points = {v[0], v[1], v[2], 1.0, v[3], v[4], v[5], 1.0};
    // Order 2 needs count + order = 4 knots, doubled at the ends so the curve starts and stops on
    // its points.
    m_Knots = {0, 0, 1, 1};
    m_V0 = 0.0;
    m_V1 = 1.0;
    return 0;
}

int CCurve::PrepareArc(char *text, int pos)
{
    Reader r{text, pos};
    double v[7];
    for (double &x : v) x = r.Real();
    if (r.failed) return IGES_CONVERSION;
    // The record gives one depth first and then pairs for centre, start and end, so the whole arc
    // lies in a plane of constant third coordinate.
    const double zt = v[0];
    const NqVECTOR centre = {v[1], v[2], zt}, start = {v[3], v[4], zt}, end = {v[5], v[6], zt};
    double sweep;
    int count;
    // Equal start and end mean a full circle; the angle difference would give 0 here.
    if (start.r == end.r && start.s == end.s) {
        sweep = 2 * M_PI;
        count = 9;
    } else {
        sweep = find_angle(end.r - centre.r, end.s - centre.s) - find_angle(start.r - centre.r, start.s - centre.s);
        // The arc runs from start to end in the direction of growing angle: a start at 270 degrees
        // and an end at 90 give -180, which becomes 180.
        if (sweep < 0) sweep += 2 * M_PI;
        // Each span covers at most a quarter turn and adds two points to the first: 3, 5, 7 or 9
        // points. This keeps the half angle s at or below 45 degrees, where tan(s) and the weight
        // cos(s) are well behaved.
        count = sweep <= M_PI / 2 ? 3 : sweep <= M_PI ? 5 : sweep <= 3 * M_PI / 2 ? 7 : 9;
    }
    const double s = sweep / (count - 1);
    NqMATRIX R;
    const NqVECTOR z = {0, 0, 1};
    NqMxRotate(R, &centre, &z, -s);
    m_Order = 3;
    m_Closed = 0;
    m_Count = count;
    m_V0 = 0.0;
    m_V1 = sweep;
    m_Points.assign((size_t)count * 4, 0.0);
    auto put = [&](int i, const NqVECTOR &p, double w) {
        m_Points[(size_t)i * 4] = p.r;
        m_Points[(size_t)i * 4 + 1] = p.s;
        m_Points[(size_t)i * 4 + 2] = p.t;
        m_Points[(size_t)i * 4 + 3] = w;
    };
    put(0, start, 1.0);
    NqVECTOR A = start;
    // Each span places its middle point where the end tangents meet. For a quarter circle of
    // radius 1 from (1,0) to (0,1), s is 45 degrees, m = (0.5,0.5) and h = 0.7071; k = h * tan(s)
    // = 0.7071 along the diagonal gives (1,1) with weight 0.7071.
    for (int span = 0; span < (count - 1) / 2; span++) {
        NqVECTOR RA, B;
        NqMxTransform(&RA, R, &A);
        NqMxTransform(&B, R, &RA);
        const NqVECTOR m = {A.r + (B.r - A.r) / 2, A.s + (B.s - A.s) / 2, A.t + (B.t - A.t) / 2};
        const double h = sqrt((B.r - A.r) * (B.r - A.r) + (B.s - A.s) * (B.s - A.s) + (B.t - A.t) * (B.t - A.t)) / 2;
        NqVECTOR dir = {RA.r - m.r, RA.s - m.s, RA.t - m.t};
        const double l = sqrt(dir.r * dir.r + dir.s * dir.s + dir.t * dir.t);
        // With a zero sweep, RA and m coincide; the test avoids dividing by zero.
        if (l > 0) dir = {dir.r / l, dir.s / l, dir.t / l};
        const double k = h * tan(s);
        put(2 * span + 1, NqVECTOR{m.r + k * dir.r, m.s + k * dir.s, m.t + k * dir.t}, cos(s));
        put(2 * span + 2, B, 1.0);
        A = B;
    }
    // Inner knots are doubled, since at order 3 that makes the spans meet on a curve point. Nine
    // points give 3 inner values, 1/4, 1/2 and 3/4, and 3 + 6 + 3 = 12 knots, which is count +
    // order.
    const int inner = (count - m_Order) / 2;
    m_Knots.assign(3, 0.0);
    for (int j = 1; j <= inner; j++) {
        const double kv = (double)j / (inner + 1);
        m_Knots.push_back(kv);
        m_Knots.push_back(kv);
    }
    m_Knots.insert(m_Knots.end(), 3, 1.0);
    return 0;
}

int CCurve::PrepareLinear(char *text, int pos)
{
    Reader r{text, pos};
    const int ip = r.Integer(), n = r.Integer();
    // Two points are the least allowed; the knots below divide by n - 1.
    if (r.failed || n < 2) return IGES_CONVERSION;
    // Numbers per point: form 1 has pairs with one shared depth in front, form 3 has six, and
    // other values are read as triples.
    const int per = ip == 1 ? 2 : ip == 3 ? 6 : 3;
    // Checked before the array is sized, so a huge count in a short record cannot cause a huge
    // allocation. The product is taken in long long to avoid overflow.
    if (!r.Holds((long long)n * per + (ip == 1))) return IGES_CONVERSION;
    const double zt = ip == 1 ? r.Real() : 0.0;
    // Filling with 1.0 sets the weights; the loop overwrites only the coordinates.
    m_Points.assign((size_t)n * 4, 1.0);
    for (int i = 0; i < n && !r.failed; i++) {
        double *p = &m_Points[(size_t)i * 4];
        p[0] = r.Real();
        p[1] = r.Real();
        p[2] = ip == 1 ? zt : r.Real();
        // The three extra numbers of form 3 are not used but must be read to reach the next point.
        if (ip == 3)
            for (int k = 0; k < 3; k++) r.Real();
    }
    if (r.failed) return IGES_CONVERSION;
    m_Count = n;
    m_Order = 2;
    m_V0 = 0.0;
    m_V1 = n - 1;
    m_Knots.clear();
    m_Knots.push_back(0.0);
    // Four points give 0 0 1/3 2/3 1 1, evenly spaced by point and not by length.
    for (int i = 0; i < n; i++) m_Knots.push_back((double)i / (n - 1));
    m_Knots.push_back(1.0);
    return 0;
}

int CCurve::PrepareBSpline(char *text, int pos)
{
    Reader r{text, pos};
    const int K = r.Integer(), M = r.Integer();
    // Of the four flags only the second, closed, is kept; the others are read to stay in step.
    r.Integer();
    const int closed = r.Integer();
    r.Integer();
    r.Integer();
    if (r.failed || K < 0 || M < 1) return IGES_CONVERSION;
    // Widened before adding 1, so the largest int in the file does not overflow. K = 3 and M = 2
    // mean 4 points of order 3, and the record must then hold 4 + 3 + 4 + 12 + 2 = 25 more
    // numbers.
    const long long count = (long long)K + 1, order = (long long)M + 1;
    // Knots, weights, three coordinates a point, the two parameters.
    if (!r.Holds(count + order + count + 3 * count + 2)) return IGES_CONVERSION;
    m_Knots.resize((size_t)(count + order));
    for (double &k : m_Knots) {
        k = r.Real();
        if (r.failed) return IGES_CONVERSION;
    }
    // Knots may repeat but not fall.
    for (size_t i = 1; i < m_Knots.size(); i++)
        if (m_Knots[i] < m_Knots[i - 1]) return IGES_CONVERSION;
    m_Points.assign((size_t)count * 4, 0.0);
    for (long long i = 0; i < count && !r.failed; i++) m_Points[(size_t)i * 4 + 3] = r.Real();
    for (long long i = 0; i < count && !r.failed; i++) {
        double *p = &m_Points[(size_t)i * 4];
        p[0] = r.Real();
        p[1] = r.Real();
        p[2] = r.Real();
    }
    m_V0 = r.Real();
    m_V1 = r.Real();
    if (r.failed) return IGES_CONVERSION;
    // A curve over no parameter span has no shape.
    const size_t k1 = (size_t)(count < order ? count : order) - 1;
    if (m_Knots[k1] == m_Knots[(size_t)count] || m_Knots.front() == m_Knots.back()) return IGES_CONVERSION;
    // Written as a negated test so that a weight that is not a number is refused along with zero
    // and negative ones.
    for (long long i = 0; i < count; i++)
        if (!(m_Points[(size_t)i * 4 + 3] > 0)) return IGES_CONVERSION;
    m_Count = (int)count;
    m_Order = (int)order;
    m_Closed = closed ? 1 : 0;
    return 0;
}

// ---- import: the host curves ----

int CCurve::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    const int type = m_DirEntry ? m_DirEntry->GetEntity() : 0;
    switch (type) {
    case 110: return CreateCurve(table, "Line", "Line Trim");
    case 100: return CreateCurve(table, "Arc", "Arc Trim");
    case 106: return CreateCurve(table, "Linear", "Linear Trim");
    case 126: return CreateCurve(table, "Nurbs", "Nurbs Trim");
    default: return IGES_CONVERSION;
    }
}

int CCurve::CreateCurve(CDirectAccess &table, const char *name, const char *trimName)
{
    // Hands on the code that Prepare stored for a record it could not read.
    if (m_Error) return m_Error;
    if (m_Count < 1 || m_Points.empty()) return IGES_CONVERSION;
    const char *own = GetName();
    SetColor(table);
    SetMatrix(table);
    // Branches after SetMatrix because CreateTrim applies m_Matrix to the points themselves,
    // whereas a free curve gets it as an object matrix below.
    if (m_TrimSurface) return CreateTrim(table, own ? own : trimName);
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(
        NqCLID_NURBS, NqRA_Name, own ? own : name, NqPRIMA_Color, &colour, NqNUA_Count, NqIntToWord(m_Count),
        NqNUA_Order, NqIntToWord(m_Order), NqNUA_Points, m_Points.data(), m_Knots.empty() ? NqTAG_IGNORE : NqNUA_Knots,
        m_Knots.data(), NqNUA_Parametrization, NqIntToWord(NqNUPC_USERDEFINED), NqTAG_END);
    if (!curve) return IGES_CONVERSION;
    NqSendMsgA3(curve, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, m_Matrix);
    m_Object = curve;
    // m_Object is cleared on a refused insert, so that callers do not take the curve for a usable
    // result.
    if (m_Insert && !Insert(curve, m_DirEntry ? m_DirEntry->GetColor() : 0, nullptr)) {
        m_Object = nullptr;
        return IGES_CONVERSION;
    }
    return 0;
}

int CCurve::CreateTrim(CDirectAccess &table, const char *name)
{
    // Directory numbers are odd and two apart, so entry 7 is slot 3; an even number is refused.
    const CDirSlot *slot = (const CDirSlot *)table.GetAt(m_TrimSurface / 2);
    if (!slot || m_TrimSurface % 2 != 1) return IGES_CONVERSION;
    CEntity *surfaceEntity = slot->kind == CDirSlot::ENTITY ? (CEntity *)slot->pointer : nullptr;
    if (!surfaceEntity) return 0;
    NqOBJ *surface = surfaceEntity->GetPrim();
    // A composite sets m_UseFlag for its members so that its own flag decides; -1 means the
    // curve's own entry decides.
    const int use = m_UseFlag >= 0 ? m_UseFlag : (m_DirEntry ? m_DirEntry->GetStatus(3) : 0);
    // Works on copies, so the parsed data is unchanged if the curve is created again.
    std::vector<double> points = m_Points, knots = m_Knots;
    int count = m_Count, order = m_Order;
    if (use == 5) {
        // Parametric points: into the unit rectangle of the surface's parameters.
        double range[4] = {0, 1, 0, 1};
        // For a surface of type 120 the two parameters change places.
        const bool swap = slot->type == 120;
        for (int i = 0; i < count; i++) {
            double *p = &points[(size_t)i * 4];
            double u = (p[0] - range[0]) / (range[1] - range[0]), v = (p[1] - range[2]) / (range[3] - range[2]);
            if (swap) {
                const double t = u;
                u = v;
                v = t;
            }
            p[0] = u;
            p[1] = v;
        }
    } else {
        for (int i = 0; i < count; i++) {
            NqVECTOR p = {points[(size_t)i * 4], points[(size_t)i * 4 + 1], points[(size_t)i * 4 + 2]};
            NqMxFTransform(&p, m_Matrix);
            points[(size_t)i * 4] = p.r;
            points[(size_t)i * 4 + 1] = p.s;
            points[(size_t)i * 4 + 2] = p.t;
        }
    }
    // Taken before the knots are normalised, because the start and end parameters of a 126 record
    // are still in this original range.
    const double a = (int)knots.size() >= count + order ? knots[(size_t)order - 1] : 0.0;
    const double b0 = (int)knots.size() >= count + order ? knots[(size_t)count] : 1.0;
    const double b = b0 == a ? a + 1 : b0;
    if (count == 2 && order == 2) {
        const double *p = points.data();
        // A straight two-point curve gets its midpoint as a third point: (0,0) to (1,0) gains
        // (0.5,0). The five knots match 3 points of order 2.
        points = {p[0], p[1], p[2], p[3], (p[0] + p[4]) / 2, (p[1] + p[5]) / 2, (p[2] + p[6]) / 2, 1.0,
                  p[4], p[5], p[6], p[7]};
        knots = {0, 0, 0.5, 1, 1};
        count = 3;
    } else {
        normalise_knots(knots, count, order);
    }
    const CConfiguration *config = CConvert::c_Config;
    const bool noTrimming = config && config->NoTrimming;
    NqINT wrapU = 0, wrapV = 0;
    if (surface) NqGetAttrs(surface, NqNUMA_ClosedU, &wrapU, NqNUMA_ClosedV, &wrapV, NqTAG_END);
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(
        noTrimming ? NqCLID_NURBS : NqCLID_TRIMNURBS, NqRA_Name, name, NqNUA_Count, NqIntToWord(count), NqNUA_Order,
        NqIntToWord(order), NqNUA_Points, points.data(), NqNUA_Knots, knots.data(), NqNUA_Parametrization,
        NqIntToWord(NqNUPC_USERDEFINED), noTrimming ? NqTAG_IGNORE : NqTMNUA_WrapU, NqIntToWord(wrapU),
        noTrimming ? NqTAG_IGNORE : NqTMNUA_WrapV, NqIntToWord(wrapV), NqTAG_END);
    if (!curve) return IGES_CONVERSION;
    const int type = m_DirEntry ? m_DirEntry->GetEntity() : 0;
    if (type == 126) {
        // Cuts the curve to its stated range, first the head and then the tail. With a = 0, b = 2
        // and a range of 0.5 to 1.5, s = 0.25 and e = 0.75. Values within 0.001 of an end make no
        // cut there.
        double s = (m_V0 - a) / (b - a), e = (m_V1 - a) / (b - a);
        s = s < 0 ? 0 : s > 1 ? 1 : s;
        e = e < 0 ? 0 : e > 1 ? 1 : e;
        bool cut = false;
        if (s > 0.001 && s < 0.999) {
            NqFLOAT at = s;
            cut = NqSendMsgA3(curve, NqNUM_CUTHEAD, NULL, NULL, &at) != NULL;
        }
        // A range that ends before it starts keeps the tail.
        if (e < 0.999 && e > s) {
            // After a head cut the rest counts as 0 to 1 again, so the tail position is rescaled:
            // 1 - 0.25 / 0.75 = 0.667 in the example above.
            NqFLOAT at = cut ? 1 - (1 - e) / (1 - s) : e;
            NqSendMsgA3(curve, NqNUM_CUTTAIL, NULL, NULL, &at);
        }
    }
    // Skipped for points that are already parametric, and for composite members, which are
    // converted once after joining.
    if (!m_KeepCoordinates && use != 5 && surface) ConvertToParamSpace(curve, surface);
    // Without trimming the result is an ordinary curve, so its parameter points are evaluated back
    // onto the surface.
    if (noTrimming && surface) ConvertToObjectSpace(curve, surface);
    if (C_Invert) NqSendMsgA3(curve, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_INVERTED));
    m_Object = curve;
    if (m_Insert && !(surface && NqSendMsgA3(surface, NqPRIMM_INSERT, NULL, NULL, curve))) {
        // A surface that takes no trim curve: nothing would hold it.
        NqObjectDelete(curve);
        m_Object = nullptr;
        return IGES_CONVERSION;
    }
    return 0;
}

// Makes the curve at entry de for another entity and hands it over: on 0 the caller owns *curve,
// which is in no scene. types is a zero-ended list of accepted entity types, NULL for the four
// curve types. IGES_CREATED is passed through; other failures become IGES_CONVERSION with *curve
// NULL.
int CCurve::CreateDefining(CDirectAccess &table, int de, NqOBJ **curve, const int *types)
{
    static const int curves[] = {100, 106, 110, 126, 0};
    *curve = nullptr;
    int type = 0;
    CEntity *found = EntityAt(table, de, &type);
    // A path read as a polygon or a face is still made the curve from its entry.
    CCurve *entity = found ? found->AsCurve() : nullptr;
    bool allowed = false;
    for (const int *t = types ? types : curves; *t; t++) allowed = allowed || *t == type;
    if (!allowed || !entity) return IGES_CONVERSION;
    entity->SetInsert(false);
    // Remembered to tell a newly made object from one left by an earlier creation.
    NqOBJ *before = entity->GetPrim();
    const int made = CreateMember(entity, table);
    entity->SetInsert(true);
    if (made == IGES_CREATED) return IGES_CREATED;
    if (made || !entity->GetPrim() || entity->GetPrim() == before) return IGES_CONVERSION;
    CConvertIGES::AddSuccess(type, 1);
    *curve = entity->GetPrim();
    // The host curve is the caller's now: a later creation makes a new one.
    entity->SetPrim(nullptr);
    return 0;
}

void CCurve::ConvertToParamSpace(NqOBJ *curve, NqOBJ *surface)
{
    CurveData d;
    read_curve(curve, d);
    if (!d.points || d.count < 1) return;
    // The host's array is read-only here, so the points are changed in a copy and set back as a
    // whole. The weights stay as they were.
    std::vector<double> points(d.points, d.points + 4 * d.count);
    for (int i = 0; i < d.count; i++) {
        NqVECTOR p = {points[(size_t)i * 4], points[(size_t)i * 4 + 1], points[(size_t)i * 4 + 2]};
        NqSendMsgA3(surface, NqPRIMM_MAPTOPARAMSPACE, NULL, NULL, &p);
        points[(size_t)i * 4] = p.r;
        points[(size_t)i * 4 + 1] = p.s;
        // A trim curve lies in the parameter plane, so the third coordinate is dropped.
        points[(size_t)i * 4 + 2] = 0.0;
    }
    NqSetAttrs(curve, NqNUA_Points, points.data(), NqTAG_END);
}

void CCurve::ConvertToObjectSpace(NqOBJ *curve, NqOBJ *surface)
{
    CurveData d;
    read_curve(curve, d);
    if (!d.points || d.count < 1) return;
    std::vector<double> points(d.points, d.points + 4 * d.count);
    for (int i = 0; i < d.count; i++) {
        NqVECTOR uv = {points[(size_t)i * 4], points[(size_t)i * 4 + 1], 0}, at = {0, 0, 0};
        // A point the surface cannot evaluate keeps its parameter coordinates.
        if (!NqSendMsgA3(surface, NqPRIMM_EVALUATE, NqIntToWord(1), &uv, &at)) continue;
        points[(size_t)i * 4] = at.r;
        points[(size_t)i * 4 + 1] = at.s;
        points[(size_t)i * 4 + 2] = at.t;
    }
    NqSetAttrs(curve, NqNUA_Points, points.data(), NqTAG_END);
}

// ---- composite curves ----

int CCompositeCurve::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    m_Members.clear();
    char *text = m_Parameters.GetBuffer();
    if (!text) return IGES_CONVERSION;
    Reader r{text, 0};
    // Steps over the type number; the member count follows it.
    r.Integer();
    const int n = r.Integer();
    if (r.failed || n < 0 || !r.Holds(n)) return IGES_CONVERSION;
    for (int i = 0; i < n; i++) {
        const int de = r.Integer();
        // The last member's pointer ends the record.
        if (r.failed && !(i == n - 1 && r.pos == -1 && de)) return IGES_CONVERSION;
        m_Members.push_back(de);
    }
    const int use = m_DirEntry ? m_DirEntry->GetStatus(3) : 0;
    NqOBJ *result = nullptr;
    for (int de : m_Members) {
        // Zero, negative and even numbers name no entry; such members are passed over like
        // unsupported types and are not counted as failures.
        const CDirSlot *slot = de > 0 && de % 2 == 1 ? (const CDirSlot *)table.GetAt(de / 2) : nullptr;
        const int type = slot ? slot->type : 0;
        if (type != 100 && type != 106 && type != 110 && type != 126) continue;
        CCurve *member =
            slot->kind == CDirSlot::ENTITY && slot->pointer ? ((CEntity *)slot->pointer)->AsCurve() : nullptr;
        if (!member) {
            CConvertIGES::AddUnsuccess(1);
            continue;
        }
        if (m_TrimSurface) member->SetTrimSurface(m_TrimSurface);
        // Members are made unlinked and in their own coordinates, so that the joined curve can be
        // mapped and inserted once.
        member->SetInsert(false);
        member->SetKeepCoordinates(true);
        member->SetUseFlag(use);
        NqOBJ *before = member->GetPrim();
        const int made = member->Create(table);
        // The settings are restored before the result is looked at, so the skip below cannot leave
        // them changed.
        member->SetInsert(m_Insert);
        member->SetKeepCoordinates(false);
        member->SetUseFlag(-1);
        NqOBJ *curve = member->GetPrim();
        if (made || !curve || curve == before) {
            // A member that reports IGES_CREATED is skipped without counting as a failure.
            if (made != IGES_CREATED) CConvertIGES::AddUnsuccess(1);
            continue;
        }
        CConvertIGES::AddSuccess(type, 1);
        if (!result) {
            result = curve;
            if (C_CurvesToBezier) NqSendMsgA3(result, NqNUM_TOBEZIER, NULL, NULL, NULL);
        } else {
            result = ConcatCurves(result, curve);
        }
    }
    // No member made a curve: nothing was converted.
    if (!result) return IGES_CONVERSION;
    m_Object = result;
    // With inserting off, the joined curve is left in m_Object for the caller.
    if (!m_Insert) return 0;
    if (!m_TrimSurface) {
        SetColor(table);
        NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
        NqSetAttrs(result, NqPRIMA_Color, &colour, NqTAG_END);
        if (const char *name = GetName()) NqSetAttrs(result, NqRA_Name, name, NqTAG_END);
        if (!Insert(result, m_DirEntry ? m_DirEntry->GetColor() : 0, nullptr)) {
            m_Object = nullptr;
            return IGES_CONVERSION;
        }
        return 0;
    }
    const CDirSlot *slot = m_TrimSurface % 2 == 1 ? (const CDirSlot *)table.GetAt(m_TrimSurface / 2) : nullptr;
    CEntity *surfaceEntity = slot && slot->kind == CDirSlot::ENTITY ? (CEntity *)slot->pointer : nullptr;
    NqOBJ *surface = surfaceEntity ? surfaceEntity->GetPrim() : nullptr;
    // Without a surface object nothing could hold the trim curve, so it is deleted; 0 is returned
    // and m_Object is NULL.
    if (!surface) {
        NqObjectDelete(result);
        m_Object = nullptr;
        return 0;
    }
    if (use != 5) CCurve::ConvertToParamSpace(result, surface);
    NqSendMsgA3(surface, NqPRIMM_INSERT, NULL, NULL, result);
    return 0;
}

// Takes over both curves and returns the one that remains; the other is deleted, so callers must
// go on with the returned pointer. An empty curve is dropped in favour of the other. With b NULL,
// a is closed by joining its last point to its first.
NqOBJ *CCompositeCurve::ConcatCurves(NqOBJ *a, NqOBJ *b)
{
    if (!a) return b;
    CurveData da, db;
    read_curve(a, da);
    if (b) read_curve(b, db);
    if (b && db.count == 0) {
        NqObjectDelete(b);
        return a;
    }
    if (da.count == 0) {
        if (b) {
            NqObjectDelete(a);
            return b;
        }
        return a;
    }
    const NqFLOAT *last = da.points + 4 * (da.count - 1);
    const NqFLOAT *first = b ? db.points : da.points;
    bool gap = false;
    for (int i = 0; i < 3; i++)
        if (CEntity::Round(last[i] - first[i], 1e-5) != 0.0) gap = true;
    NqOBJ *line = nullptr;
    if (gap) {
        const NqFLOAT two[8] = {last[0], last[1], last[2], 1.0, first[0], first[1], first[2], 1.0};
        // The connecting line takes the class of a, so a trim curve is extended by a trim curve.
        line = (NqOBJ *)NqObjectCreate(ClassOf(a) == NqCLID_TRIMNURBS ? NqCLID_TRIMNURBS : NqCLID_NURBS, NqNUA_Count,
                                       NqIntToWord(2), NqNUA_Order, NqIntToWord(2), NqNUA_Points, two, NqTAG_END);
    }
    // The line has to go on before b, since it starts at the end of a and stops at the start of b.
    if (line) NqSendMsgA3(a, NqNUM_CONCATENATE, NULL, NULL, line);
    if (b) NqSendMsgA3(a, NqNUM_CONCATENATE, NULL, NULL, b);
    if (line) NqObjectDelete(line);
    if (b) NqObjectDelete(b);
    return a;
}

} // namespace nqiges
