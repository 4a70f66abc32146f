// The objects of an Illustrator file: colours, levels of groups, and the three kinds of path
// (curves kept as Bezier control points, polylines and particle pieces sampled from them), each
// made into its host object in the plane and scale of the options, with its handle centred.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <charconv>

#include "core/nqmatrix.h"
#include "nqaipriv.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "oops/nqtags.h"

namespace nqai {

// Turns the words of an Illustrator file into paths and levels, and these into host objects.
// HandleWord takes operands from the shared word stack, last one first, and answers true when the
// word ends the object; Create later maps the collected points and makes the host object. A
// level's Create makes its whole subtree, so it is called once the tree has been read. When
// handles are centred, CenterHandle also gathers the extent of the import in c_Min and c_Max,
// which the objects share.
NqVECTOR CAIObject::c_Min = {0, 0, 0}, CAIObject::c_Max = {0, 0, 0};
bool CAIObject::c_MinMaxInitialized = false;

// Constructing any object makes the shared extent start afresh. All objects of an import must
// therefore exist before the first CenterHandle, or the extent gathered so far is lost.
CAIObject::CAIObject() { c_MinMaxInitialized = false; }

double CAIObject::ToFloat(std::string word)
{
    // Exponents may be written with D, which from_chars does not know: "1.5D2" becomes "1.5E2" and
    // gives 150.
    for (char &c : word) {
        if (c == 'D') c = 'E';
        if (c == 'd') c = 'e';
    }
    const char *start = word.c_str(), *end = start + word.size();
    // from_chars accepts a leading minus but no leading plus, so the plus is stepped over.
    if (*start == '+') start++;
    double v = 0;
    const auto r = std::from_chars(start, end, v);
    // Text that is no number or is out of range gives 0, and so do "inf" and "nan", which
    // from_chars parses. Where the number stopped is not checked, so "12abc" gives 12.
    return r.ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

int SampleCount(const CAIConfiguration *config)
{
    if (!config) return 1;
    const double a = config->SamplingAccuracy;
    if (!(a >= 1)) return 1; // below 1, and NaN
    // The upper bound is compared before the cast, because converting a double too large for int
    // is undefined. Fractions are cut off: 7.9 gives 7 samples, provided the maximum is not lower.
    return a >= NqAI_MAXSAMPLES ? NqAI_MAXSAMPLES : (int)a;
}

NqVECTOR MapPoint(const CAIConfiguration *config, double x, double y)
{
    const double s = config ? config->ImportScale : 1.0;
    // With scale 2 the file point (3, 4) becomes (6, 8, 0) in plane 0, (6, 0, 8) in plane 1 and
    // (0, 8, 6) in plane 2. Any other plane number is treated as 0.
    switch (config ? config->ImportPlane : 0) {
    case 1: return NqVECTOR{s * x, 0, s * y};
    case 2: return NqVECTOR{0, s * y, s * x};
    default: return NqVECTOR{s * x, s * y, 0};
    }
}

namespace {

// The unit axis that MapPoint leaves at 0 for the same plane; the two switches must agree, or
// polyhedra would be extruded within their own plane.
NqVECTOR plane_normal(const CAIConfiguration *config)
{
    switch (config ? config->ImportPlane : 0) {
    case 1: return NqVECTOR{0, 1, 0};
    case 2: return NqVECTOR{1, 0, 0};
    default: return NqVECTOR{0, 0, 1};
    }
}

// True only for a word of exactly one character found in the set. The empty word has to be ruled
// out first, since strchr would match its NUL with the end of the set.
bool is(const char *word, const char *set) { return word[0] && !word[1] && strchr(set, word[0]); }
bool painting(const char *word) { return is(word, "nNfFsSbB"); }

void MxTransform(NqVECTOR *dest, NqPRIMTRANSFORM *record, NqVECTOR *src)
{
    // The source is copied first, so the result may be written over the same vector.
    const NqVECTOR p = *src;
    NqMxTransform(dest, record->tr, &p);
}

void translate(NqOBJ *obj, const NqVECTOR &d)
{
    NqPRIMTRANSFORM t;
    // Zeroing the record gives the fields not set below a defined value before the host reads
    // them.
    memset(&t, 0, sizeof t);
    NqMxTranslate(t.tr, d.r, d.s, d.t);
    t.flags = NqPRTRF_TRANSLATE | NqPRTRF_USEOPTIMIZATIONFLAGS;
    t.space = NqSPACE_MATRIX;
    t.transform_point = MxTransform;
    NqSendMsgA3(obj, NqPRIMM_TRANSFORM, NULL, NULL, &t);
}

bool centering() { return CAIConvert::c_Config && CAIConvert::c_Config->CenterHandles; }

NqVECTOR color_of(const CAIObject &o) { return NqVECTOR{o.red, o.green, o.blue}; }

} // namespace

void CAIObject::CenterHandle()
{
    // Levels are left out here; CLevel has a CenterHandle of its own that works from the
    // children's positions.
    if (!host || ((NqOBJECT *)host)->clid == NqCLID_LEVEL) return;
    NqBOUNDINGBOX box;
    memset(&box, 0, sizeof box);
    if (!NqSendMsgA3(host, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box)) return;
    NqVECTOR a = {box.minx, box.miny, box.minz}, b = {box.maxx, box.maxy, box.maxz}, o = {0, 0, 0};
    // The box corners and the object's origin are brought into absolute space, so that the shift
    // below is measured in one space.
    for (NqVECTOR *v : {&a, &b, &o}) NqSendMsgA3(host, NqPRIMM_POINTTOABSSPACE, NULL, NULL, v);
    // The conversion can swap the corners along an axis, so the smaller and larger values are
    // sorted out again.
    NqVECTOR lo = {std::min(a.r, b.r), std::min(a.s, b.s), std::min(a.t, b.t)};
    NqVECTOR hi = {std::max(a.r, b.r), std::max(a.s, b.s), std::max(a.t, b.t)};
    // The shift is the box centre minus the origin: a box from 2 to 6 with the origin at 1 gives 2
    // + 4 * 0.5 - 1 = 3.
    translate(host, NqVECTOR{lo.r + (hi.r - lo.r) * 0.5 - o.r, lo.s + (hi.s - lo.s) * 0.5 - o.s,
                             lo.t + (hi.t - lo.t) * 0.5 - o.t});
    // A box without any size does not count towards the shared extent, though its object has been
    // shifted by now.
    if (lo.r == hi.r && lo.s == hi.s && lo.t == hi.t) return;
    // The first box replaces the extent instead of being merged, so that neither the initial zeros
    // nor an earlier import's values widen it.
    if (!c_MinMaxInitialized) {
        c_Min = lo, c_Max = hi;
        c_MinMaxInitialized = true;
        return;
    }
    c_Min = {std::min(c_Min.r, lo.r), std::min(c_Min.s, lo.s), std::min(c_Min.t, lo.t)};
    c_Max = {std::max(c_Max.r, hi.r), std::max(c_Max.s, hi.s), std::max(c_Max.t, hi.t)};
}

// ---- colours ----

bool CAIColor::HandleWord(const char *word, CWordStack &stack)
{
    // Ink and black are added and taken from 1, with sums above 1 giving 0: c 0.3 and k 0.2 leave
    // red 0.5, while c 0.8 and k 0.5 leave 0. The factor then scales all three channels.
    auto cmyk = [this](double c, double m, double y, double k, double factor) {
        red = (c + k > 1 ? 0 : 1 - (c + k)) * factor;
        green = (m + k > 1 ? 0 : 1 - (m + k)) * factor;
        blue = (y + k > 1 ? 0 : 1 - (y + k)) * factor;
    };
    if (is(word, "gG")) {
        red = green = blue = stack.PopFloat();
    } else if (is(word, "kK")) {
        const double k = stack.PopFloat(), y = stack.PopFloat(), m = stack.PopFloat(), c = stack.PopFloat();
        cmyk(c, m, y, k, 1.0);
    } else if (is(word, "xX")) {
        const double tint = stack.PopFloat();
        std::string name;
        // The name in parentheses may have been split into several words, so words are dropped
        // until the one that opens it. If none does, the stack runs empty and the four inks below
        // read as 0.
        while (stack.Pop(&name))
            if (name[0] == '(') break;
        const double k = stack.PopFloat(), y = stack.PopFloat(), m = stack.PopFloat(), c = stack.PopFloat();
        // A tint of 0.25 multiplies the colour by 0.75.
        cmyk(c, m, y, k, 1.0 - tint);
    }
    return false;
}

// ---- levels ----

CLevel::~CLevel()
{
    // Nested levels are taken apart here, not by recursion: the depth is the file's.
    std::vector<CAIObject *> work;
    work.swap(children);
    while (!work.empty()) {
        CAIObject *o = work.back();
        work.pop_back();
        if (CLevel *l = dynamic_cast<CLevel *>(o)) {
            // The nested level hands over its children and forgets them before it is deleted.
            // Otherwise its own destructor would delete them a second time.
            work.insert(work.end(), l->children.begin(), l->children.end());
            l->children.clear();
        }
        delete o;
    }
}

// Both group words are recognised here, but only "U" ends a level in HandleWord.
bool CLevel::CheckWord(const char *word) { return is(word, "uU"); }
bool CLevel::HandleWord(const char *word, CWordStack &) { return is(word, "U"); }

// The host levels are made depth first with a stack of the levels open, the children of each
// taken from the last added to the first.
int CLevel::Create()
{
    struct Open {
        CLevel *level;
        size_t next; // the children not yet made: children[0 .. next)
    };
    auto make = [](CLevel *l) {
        const NqVECTOR color = color_of(*l);
        l->host = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqPRIMA_Color, &color, NqTAG_END);
    };
    // Moves a finished child's host object into the parent's host, or deletes it when the parent
    // has none. The child itself is then deleted and its slot cleared, so that the level's
    // destructor does not delete it again.
    auto attach = [](CLevel *parent, size_t at) {
        CAIObject *child = parent->children[at];
        if (child->host && parent->host)
            NqSendMsgA3(parent->host, NqLEVM_ADDTAIL, NULL, NULL, child->host);
        else if (child->host)
            NqObjectDelete(child->host);
        delete child;
        parent->children[at] = nullptr;
    };
    make(this);
    std::vector<Open> open{{this, children.size()}};
    while (!open.empty()) {
        // This reference is invalid once the stack is pushed or popped, so both branches that do
        // so go straight to the next round.
        Open &top = open.back();
        if (top.next == 0) {
            CLevel *done = top.level;
            done->children.clear();
            if (centering()) done->CenterHandle();
            open.pop_back();
            // The parent's next was already lowered when this level was opened, so it is the index
            // of the level just finished. With children A, L, D the host order is D, L, A, and L
            // joins its parent only when complete.
            if (!open.empty()) attach(open.back().level, open.back().next);
            continue;
        }
        CAIObject *child = top.level->children[--top.next];
        if (CLevel *l = dynamic_cast<CLevel *>(child)) {
            make(l);
            open.push_back({l, l->children.size()});
            continue;
        }
        // The result is not needed: a path without points has no host object, and attach then
        // simply deletes it.
        child->Create();
        attach(top.level, top.next);
    }
    return 0;
}

void CLevel::CenterHandle()
{
    if (!host) return;
    NqVECTOR sum = {0, 0, 0};
    int n = 0;
    // Counts up until no child answers. Each child was centred before it was attached, so the
    // positions averaged here are already the adjusted ones.
    while (NqOBJ *child = (NqOBJ *)NqSendMsgA3(host, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(n))) {
        NqVECTOR p = {0, 0, 0};
        NqGetAttrs(child, NqPRIMA_Position, &p, NqTAG_END);
        sum.r += p.r, sum.s += p.s, sum.t += p.t;
        n++;
    }
    // An empty level keeps its position; this also avoids dividing by zero.
    if (n == 0) return;
    NqVECTOR own = {0, 0, 0};
    NqGetAttrs(host, NqPRIMA_Position, &own, NqTAG_END);
    // Children at 1, 3 and 8 average 4, so a level at 1 is moved by 3.
    translate(host, NqVECTOR{sum.r / n - own.r, sum.s / n - own.s, sum.t / n - own.t});
}

// ---- curve paths ----

bool CPath::HandleWord(const char *word, CWordStack &s)
{
    if (painting(word)) return true;
    if (is(word, "m")) {
        const double y = s.PopFloat(), x = s.PopFloat();
        points.push_back({x, y});
    } else if (is(word, "lL")) {
        const double y = s.PopFloat(), x = s.PopFloat();
        const Point c = Current();
        // A straight line is written as a cubic whose inner control points lie on its ends. Each
        // segment thus adds three points: one "m" and two segments give 1 + 3 + 3 = 7.
        points.insert(points.end(), {c, {x, y}, {x, y}});
    } else if (is(word, "cC")) {
        const double y3 = s.PopFloat(), x3 = s.PopFloat(), y2 = s.PopFloat(), x2 = s.PopFloat(), y1 = s.PopFloat(),
                     x1 = s.PopFloat();
        points.insert(points.end(), {{x1, y1}, {x2, y2}, {x3, y3}});
    } else if (is(word, "vV")) {
        const double y3 = s.PopFloat(), x3 = s.PopFloat(), y2 = s.PopFloat(), x2 = s.PopFloat();
        const Point c = Current();
        // The current point serves as the first control point; the "y" form below instead uses the
        // end point as the second.
        points.insert(points.end(), {c, {x2, y2}, {x3, y3}});
    } else if (is(word, "yY")) {
        const double y3 = s.PopFloat(), x3 = s.PopFloat(), y1 = s.PopFloat(), x1 = s.PopFloat();
        points.insert(points.end(), {{x1, y1}, {x3, y3}, {x3, y3}});
    }
    return false;
}

int CPath::Create()
{
    if (points.empty()) return 7;
    std::vector<NqFLOAT> p;
    p.reserve(points.size() * 4);
    for (const Point &q : points) {
        const NqVECTOR v = MapPoint(CAIConvert::c_Config, q.x, q.y);
        // Four numbers for each control point, the last being its weight of 1.
        p.insert(p.end(), {v.r, v.s, v.t, 1.0});
    }
    const NqVECTOR color = color_of(*this);
    host = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqPRIMA_Color, &color, NqNUA_Count, NqIntToWord((NqINT)points.size()),
                                   NqNUA_Order, NqIntToWord(4), NqNUA_Points, p.data(), NqNUA_Parametrization,
                                   NqIntToWord(NqNUPC_BEZIER), NqTAG_END);
    if (host && centering()) CenterHandle();
    return 0;
}

// ---- polyline paths ----

void CPathPoly::EvaluateBezier(Point p0, Point p1, Point p2, Point p3, bool twice)
{
    const int n = SampleCount(CAIConvert::c_Config);
    const double step = 1.0 / n;
    // Starts at 1 because the starting point is not part of the samples. With n = 4, t runs over
    // 0.25, 0.5, 0.75 and 1.
    for (int i = 1; i <= n; i++) {
        const double t = i * step, u = 1 - t;
        const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
        const Point q = {p0.x * a + p1.x * b + p2.x * c + p3.x * d, p0.y * a + p1.y * b + p2.y * c + p3.y * d};
        points.push_back(q);
        // Repeating the inner samples lets each end one piece and begin the next. For n = 2 the
        // list gains q1, q1, q2, which after a start p0 pairs up as (p0, q1) and (q1, q2).
        if (twice && i < n) points.push_back(q);
    }
}

bool CPathPoly::HandleWord(const char *word, CWordStack &s)
{
    if (painting(word)) return true;
    if (is(word, "mlL")) {
        const double y = s.PopFloat(), x = s.PopFloat();
        points.push_back({x, y});
    } else if (is(word, "cC")) {
        const double y3 = s.PopFloat(), x3 = s.PopFloat(), y2 = s.PopFloat(), x2 = s.PopFloat(), y1 = s.PopFloat(),
                     x1 = s.PopFloat();
        EvaluateBezier(Current(), {x1, y1}, {x2, y2}, {x3, y3}, false);
    } else if (is(word, "vV")) {
        const double y3 = s.PopFloat(), x3 = s.PopFloat(), y2 = s.PopFloat(), x2 = s.PopFloat();
        const Point c = Current();
        points.push_back(c);
        EvaluateBezier(c, c, {x2, y2}, {x3, y3}, false);
    } else if (is(word, "yY")) {
        const double y3 = s.PopFloat(), x3 = s.PopFloat(), y1 = s.PopFloat(), x1 = s.PopFloat();
        EvaluateBezier(Current(), {x1, y1}, {x3, y3}, {x3, y3}, false);
    }
    return false;
}

int CPathPoly::Create()
{
    if (points.empty()) return 7;
    std::vector<NqVECTOR> p;
    p.reserve(points.size());
    for (const Point &q : points) p.push_back(MapPoint(CAIConvert::c_Config, q.x, q.y));
    const NqVECTOR color = color_of(*this);
    // Import type 2 extrudes the outline to a polyhedron; the other types handled here, and a
    // missing configuration, give a flat polygon.
    if (CAIConvert::c_Config && CAIConvert::c_Config->ImportType == 2) {
        const NqVECTOR n = plane_normal(CAIConvert::c_Config);
        // This is a point one unit off the first vertex, not a direction: (5, 5, 0) in plane 0
        // gives (5, 5, 1). The depth is passed separately.
        const NqVECTOR extrusion = {p[0].r + n.r, p[0].s + n.s, p[0].t + n.t};
        NqFLOAT depth = CAIConvert::c_Config->PolyhedronDepth;
        host = (NqOBJ *)NqObjectCreate(
            NqCLID_POLYHEDRON, NqPRIMA_Color, &color, NqPOLYGONA_Count, NqIntToWord((NqINT)p.size()), NqPOLYGONA_Points,
            p.data(), NqPOLYHEDRONA_Extrusion, &extrusion, NqPOLYHEDRONA_ExtrusionDepth, &depth, NqTAG_END);
    } else {
        host = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPRIMA_Color, &color, NqPOLYGONA_Count,
                                       NqIntToWord((NqINT)p.size()), NqPOLYGONA_Points, p.data(), NqTAG_END);
    }
    if (host && centering()) CenterHandle();
    return 0;
}

// ---- particle paths ----

bool CPathParticle::HandleWord(const char *word, CWordStack &s)
{
    if (is(word, "m")) {
        const double y = s.PopFloat(), x = s.PopFloat();
        points.push_back({x, y});
        // Points are read in pairs, each pair being one particle. While moved is set, the last
        // point is a start still waiting for its end.
        moved = 1;
        return false;
    }
    Point p1, p2, p3;
    if (is(word, "lL")) {
        const double y = s.PopFloat(), x = s.PopFloat();
        // After a finished piece its end is repeated as the start of the next. "m A, l B, l C"
        // stores A, B, B, C, that is, the pieces A to B and B to C.
        if (!moved) points.push_back(Current());
        points.push_back({x, y});
        moved = 0;
        return false;
    }
    if (is(word, "cC")) {
        const double y3 = s.PopFloat(), x3 = s.PopFloat(), y2 = s.PopFloat(), x2 = s.PopFloat(), y1 = s.PopFloat(),
                     x1 = s.PopFloat();
        p1 = {x1, y1}, p2 = {x2, y2}, p3 = {x3, y3};
    } else if (is(word, "vV")) {
        const double y3 = s.PopFloat(), x3 = s.PopFloat(), y2 = s.PopFloat(), x2 = s.PopFloat();
        p1 = Current(), p2 = {x2, y2}, p3 = {x3, y3};
    } else if (is(word, "yY")) {
        const double y3 = s.PopFloat(), x3 = s.PopFloat(), y1 = s.PopFloat(), x1 = s.PopFloat();
        p1 = {x1, y1}, p2 = {x3, y3}, p3 = {x3, y3};
    } else {
        return false;
    }
    // Read before the push below, so that the curve begins at the same point whether or not the
    // start is repeated.
    const Point c = Current();
    if (!moved) points.push_back(c);
    EvaluateBezier(c, p1, p2, p3, true);
    moved = 0;
    return false;
}

int CPathParticle::Create()
{
    if (points.empty()) return 7;
    // The division drops a last point that has no partner: 5 points make 2 particles, a lone "m"
    // none.
    const size_t count = points.size() / 2;
    std::vector<NqVECTOR> axes;
    std::vector<NqFLOAT> lengths;
    axes.reserve(count * 2);
    for (size_t i = 0; i < count; i++) {
        const NqVECTOR a = MapPoint(CAIConvert::c_Config, points[2 * i].x, points[2 * i].y);
        const NqVECTOR b = MapPoint(CAIConvert::c_Config, points[2 * i + 1].x, points[2 * i + 1].y);
        // Each particle is stored as its start followed by the vector to its end. From (1, 0) to
        // (4, 4) in plane 0 at scale 1 that is (3, 4, 0), with length 5.
        const NqVECTOR axis = {b.r - a.r, b.s - a.s, b.t - a.t};
        axes.push_back(a);
        axes.push_back(axis);
        lengths.push_back(sqrt(axis.r * axis.r + axis.s * axis.s + axis.t * axis.t));
    }
    const NqVECTOR color = color_of(*this);
    host = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE2D, NqPAA_Count, NqIntToWord((NqINT)count), NqPA2DA_Axes, axes.data(),
                                   NqPRIMA_Color, &color, NqTAG_END);
    if (!host) return 0;
    if (count) NqSetAttrs(host, NqPA2DA_PointwiseLength, lengths.data(), NqTAG_END);
    if (centering()) CenterHandle();
    return 0;
}

} // namespace nqai
