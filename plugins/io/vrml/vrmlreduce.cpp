// The level-of-detail reducer: the two clustering algorithms, the reduction of one subdivision
// surface and the primitive layer's "VRMLReduceSDS".
#include "plugins/io/vrml/vrmlreduce.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <unordered_map>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "plugins/io/vrml/vrmlobject.h"
#include "plugins/io/vrml/vrmlprim.h"

// ---- the algorithm base ----

bool CAlgorithm::Initialize(int dimension, int maxPoints, int maxFaces, int maxEdgesPerFace)
{
    // Clearing comes first, so a refused call leaves m_Lower empty, and InsertPoint then turns
    // every point away until a later Initialize succeeds.
    Clear();
    if (dimension < 1 || maxPoints < 0 || maxFaces < 0 || maxEdgesPerFace < 0) return false;
    m_Dimension = dimension;
    m_MaxPoints = maxPoints;
    m_MaxFaces = maxFaces;
    m_MaxEdges = maxEdgesPerFace;
    m_Lower.assign((size_t)dimension, 0.0);
    m_Upper.assign((size_t)dimension, 0.0);
    return true;
}

bool CAlgorithm::InsertPoint(const double *point)
{
    if (!point || m_PointCount >= m_MaxPoints || m_Lower.empty()) return false;
    for (int k = 0; k < m_Dimension; k++) {
        // The first point sets both bounds on its own. Without that case the zeros from Initialize
        // would count as a point and stretch the box to the origin.
        if (m_PointCount == 0 || point[k] < m_Lower[(size_t)k]) m_Lower[(size_t)k] = point[k];
        if (m_PointCount == 0 || point[k] > m_Upper[(size_t)k]) m_Upper[(size_t)k] = point[k];
    }
    m_PointCount++;
    return true;
}

bool CAlgorithm::InsertFace(int count, const int *indices)
{
    // Points have to go in before the faces that name them, because an index is checked against
    // the points inserted so far. The base keeps no face data, only the count held against
    // m_MaxFaces.
    if (m_FaceCount >= m_MaxFaces || count < 0 || count > m_MaxEdges || (count && !indices)) return false;
    for (int i = 0; i < count; i++)
        if (indices[i] < 0 || indices[i] >= m_PointCount) return false;
    m_FaceCount++;
    return true;
}

void CAlgorithm::Clear()
{
    m_Lower.clear();
    m_Upper.clear();
    m_PointCount = m_FaceCount = 0;
    m_MaxPoints = m_MaxFaces = m_MaxEdges = 0;
}

// The first three coordinates give a plain Euclidean distance. Differences in further coordinates
// are scaled by the longest side of the box, so they weigh in proportion to the model: with a
// longest side of 10, a difference of 0.5 in a fourth coordinate counts like 5 units of space.
double CAlgorithm::Distance(const double *a, const double *b) const
{
    double near3 = 0, beyond = 0, extent = 0;
    for (int k = 0; k < m_Dimension; k++) {
        const double d = a[k] - b[k];
        if (k < 3) {
            near3 += d * d;
            if (k < (int)m_Upper.size()) extent = std::max(extent, m_Upper[(size_t)k] - m_Lower[(size_t)k]);
        } else {
            beyond += d * d;
        }
    }
    // A box without size would multiply the further coordinates by zero; with 1 they still tell
    // the points apart.
    if (extent == 0) extent = 1;
    return sqrt(near3 + beyond * extent * extent);
}

// The centre is the middle of the bounding box, not the mean of the points, and only the first
// three coordinates count. Both algorithms use this to keep the outermost point of a group, which
// preserves the outline of the model.
double CAlgorithm::FromCentre(const double *p) const
{
    double sum = 0;
    for (int k = 0; k < m_Dimension && k < 3; k++) {
        const double c = m_Lower[(size_t)k] + (m_Upper[(size_t)k] - m_Lower[(size_t)k]) / 2;
        sum += (p[k] - c) * (p[k] - c);
    }
    return sqrt(sum);
}

// ---- shortest-edge removal ----
//
// The edges stand in one order: by decreasing length, and among edges of one length in the
// order they were put there. Each edge holds a key (its length and a place among the edges of
// that length); a set sorted by the key is the array, so that the shortest is the last and an
// edge moves to its place in logarithmic time.

namespace vrmledges {

struct EdgeKey {
    double length;
    double place;
    int id;
};
struct Longer {
    bool operator()(const EdgeKey &x, const EdgeKey &y) const
    {
        if (x.length != y.length) return x.length > y.length;
        if (x.place != y.place) return x.place < y.place;
        // The id settles a tie in both length and place, so that no two edges compare equal and
        // the set never drops one as a duplicate.
        return x.id < y.id;
    }
};

// An edge's id is its index in `edges` and `at`, and ids are not reused. `at` holds each edge's
// position in `order`; set iterators survive changes to other elements, but the one of an erased
// edge must not be used again.
struct EdgeArray {
    std::set<EdgeKey, Longer> order;
    std::vector<CMinDist::Edge> edges;
    std::vector<std::set<EdgeKey, Longer>::iterator> at;
    double front = 0, back = 0; // places before and after every place given

    // The first edge that is not longer than `length`.
    std::set<EdgeKey, Longer>::iterator first_not_longer(double length)
    {
        // The lowest possible place and id make this key stand before every real key of the same
        // length, so the result is the first edge of that length or, if there is none, the first
        // shorter one.
        return order.lower_bound(EdgeKey{length, -INFINITY, -1});
    }
    int add(const CMinDist::Edge &e, std::set<EdgeKey, Longer>::iterator before)
    {
        const int id = (int)edges.size();
        edges.push_back(e);
        at.push_back(order.insert(before, EdgeKey{e.length, place_before(before, e.length), id}));
        return id;
    }
    // A place that puts an edge of `length` right before `before` (and after what precedes it).
    double place_before(std::set<EdgeKey, Longer>::iterator before, double length)
    {
        const bool next_same = before != order.end() && before->length == length;
        const bool prev_same = before != order.begin() && std::prev(before)->length == length;
        // Between two equal lengths the new place is halfway: between places 2 and 3 it is 2.5,
        // and neither neighbour has to be renumbered.
        if (next_same && prev_same) return std::prev(before)->place + (before->place - std::prev(before)->place) / 2;
        // Going before the first edge of its length needs a place below all of them. Two edges of
        // length 5 added through first_not_longer get -1 and then -2, so the newer one stands
        // first and the older one is nearer the end, where edges are taken.
        if (next_same) return std::min(--front, before->place - 1);
        if (prev_same) return std::max(++back, std::prev(before)->place + 1);
        // With no neighbour of equal length the place decides nothing yet; it only has to be a
        // fresh value for edges of this length that come later.
        return --front;
    }
    // Edge `id` takes `length` and moves to its place: towards the end past every longer edge,
    // or else towards the front past every shorter one, stopping at the first of equal length.
    void relength(int id, double length)
    {
        // The neighbours are compared before the erase, since `it` is invalid afterwards while
        // `next` stays good. With lengths 9, 7, 4, changing the 7 to 3 moves it behind the 4,
        // changing it to 10 moves it before the 9, and changing it to 5 leaves it where it is.
        auto it = at[(size_t)id];
        auto next = std::next(it);
        const bool back_wards = next != order.end() && next->length > length;
        const bool forwards = !back_wards && it != order.begin() && std::prev(it)->length < length;
        order.erase(it);
        auto before = next; // where it stays
        if (back_wards)
            before = first_not_longer(length); // behind the longer ones, before the equal ones
        else if (forwards)
            before = order.upper_bound(EdgeKey{length, INFINITY, 0x7fffffff}); // behind the equal ones
        edges[(size_t)id].length = length;
        at[(size_t)id] = order.insert(before, EdgeKey{length, place_before(before, length), id});
    }
};

} // namespace vrmledges

using namespace vrmledges;

// Adds to the ordered edges what a merge needs: which edges touch a point, and which have already
// been taken out. `seen` and `gone` are indexed by edge id and grow with every added edge.
struct CMinDist::Array : EdgeArray {
    std::vector<std::vector<int>> of_point; // the edges that name each point
    // An edge can be listed twice under one point once both of its ends have merged there.
    // Comparing this with `round` handles it once per removal, without clearing any marks in
    // between.
    std::vector<int> seen;                  // the removal an edge was last handled in
    std::vector<bool> gone;
    int round = 0;
};

CMinDist::CMinDist() : m_Array(new Array) {}
CMinDist::~CMinDist() { Clear(); }

std::vector<CMinDist::Edge> CMinDist::Edges() const
{
    std::vector<Edge> out;
    for (const EdgeKey &k : m_Array->order) out.push_back(m_Array->edges[(size_t)k.id]);
    return out;
}

bool CMinDist::Initialize(int dimension, int maxPoints, int maxFaces, int maxEdgesPerFace)
{
    if (!CAlgorithm::Initialize(dimension, maxPoints, maxFaces, maxEdgesPerFace)) return false;
    m_Points.reserve((size_t)maxPoints * (size_t)dimension);
    m_Link.reserve((size_t)maxPoints);
    m_Array->of_point.reserve((size_t)maxPoints);
    return true;
}

bool CMinDist::InsertPoint(const double *point)
{
    if (!CAlgorithm::InsertPoint(point)) return false;
    // m_Points, m_Link and of_point grow together, so point i has its coordinates at i *
    // m_Dimension and its link at i. A link of -1 means the point still stands for itself.
    m_Points.insert(m_Points.end(), point, point + m_Dimension);
    m_Link.push_back(-1);
    m_Array->of_point.emplace_back();
    m_Valid++;
    return true;
}

bool CMinDist::InsertFace(int count, const int *indices)
{
    if (!CAlgorithm::InsertFace(count, indices)) return false;
    Array &e = *m_Array;
    for (int k = 0; k < count; k++) {
        // The modulo closes the face from its last corner to its first. Putting the smaller index
        // first makes two faces that run along an edge in opposite directions produce the same
        // pair.
        int a = indices[k], b = indices[(k + 1) % count];
        if (a > b) std::swap(a, b);
        const double length = Distance(&m_Points[(size_t)a * m_Dimension], &m_Points[(size_t)b * m_Dimension]);
        auto before = e.first_not_longer(length);
        // A shared edge met again where it would go is stored once.
        if (before != e.order.end()) {
            const Edge &there = e.edges[(size_t)before->id];
            // Only the first edge of this length is compared, so a repeated edge can still be
            // stored twice when others are equally long. The extra copy goes later: once its ends
            // have merged, RemovePoint discards it without counting a removal.
            if (there.a == a && there.b == b) continue;
        }
        const int id = e.add(Edge{a, b, length}, before);
        e.seen.push_back(0);
        e.gone.push_back(false);
        e.of_point[(size_t)a].push_back(id);
        if (b != a) e.of_point[(size_t)b].push_back(id);
    }
    return true;
}

void CMinDist::Clear()
{
    CAlgorithm::Clear();
    m_Points.clear();
    m_Link.clear();
    m_NewIndex.clear();
    m_Valid = 0;
    m_Cursor = 0;
    m_Indexed = false;
    *m_Array = Array();
}

// Merges the two ends of the shortest edge, so a call removes at most one point; the argument is
// not used. When no edge with two different ends is left, nothing changes, and the caller has to
// notice that the size has stopped falling.
void CMinDist::RemovePoint(int)
{
    Array &e = *m_Array;
    // The shortest proper edge; those whose ends are one point go.
    int id = -1;
    while (!e.order.empty()) {
        auto last = std::prev(e.order.end());
        const int candidate = last->id;
        e.order.erase(last);
        // The edge's iterator in `at` died with the erase. This mark keeps the edge out of the
        // sort and the relength below, which both read that iterator.
        e.gone[(size_t)candidate] = true;
        if (e.edges[(size_t)candidate].a != e.edges[(size_t)candidate].b) {
            id = candidate;
            break;
        }
    }
    if (id < 0) return;
    const int a = e.edges[(size_t)id].a, b = e.edges[(size_t)id].b;
    const double da = FromCentre(&m_Points[(size_t)a * m_Dimension]);
    const double db = FromCentre(&m_Points[(size_t)b * m_Dimension]);
    // The end farther from the centre stays, and on a tie the one with the higher index. With
    // distances 3 for a and 5 for b, b survives at its own position; no midpoint is formed.
    const int survivor = da > db ? a : db > da ? b : std::max(a, b);
    const int removed = survivor == a ? b : a;
    // Live edges are always renamed to the survivor, so a link is set once per point and leads to
    // a point that is still standing. The chains therefore cannot form a loop, which Final relies
    // on.
    m_Link[(size_t)removed] = survivor;
    m_Valid--;

    // The edges that named the removed point, in the order they stand.
    e.round++;
    std::vector<int> named;
    for (int k : e.of_point[(size_t)removed])
        if (!e.gone[(size_t)k] && e.seen[(size_t)k] != e.round) {
            e.seen[(size_t)k] = e.round;
            named.push_back(k);
        }
    std::vector<int>().swap(e.of_point[(size_t)removed]);
    // Relengthening edges in their current order makes the order of those that end up equally long
    // depend on where they stood, not on how of_point happened to list them.
    std::sort(named.begin(), named.end(), [&e](int x, int y) { return Longer()(*e.at[(size_t)x], *e.at[(size_t)y]); });
    for (int k : named) {
        Edge &edge = e.edges[(size_t)k];
        // A second edge between the two merged points now has the same point at both ends and
        // length 0. It sinks to the end of the order, and a later call throws it away.
        if (edge.a == removed) edge.a = survivor;
        if (edge.b == removed) edge.b = survivor;
        if (edge.a > edge.b) std::swap(edge.a, edge.b);
        e.of_point[(size_t)survivor].push_back(k);
        const double length =
            Distance(&m_Points[(size_t)edge.a * m_Dimension], &m_Points[(size_t)edge.b * m_Dimension]);
        e.relength(k, length);
    }
}

int CMinDist::Final(int index) const
{
    int i = index;
    while (i >= 0 && m_Link[(size_t)i] >= 0) i = m_Link[(size_t)i];
    return i;
}

// Numbers the surviving points without gaps, in insertion order. Links of -1, 0, -1, 2 give new
// indices 0, -1, 1, -1, and GetDataIndex(3) then follows the link to point 2 and returns 1. It
// belongs after the last RemovePoint, since a later merge does not renumber anything.
void CMinDist::UpdateIndices()
{
    m_NewIndex.assign(m_Link.size(), -1);
    int next = 0;
    for (size_t i = 0; i < m_Link.size(); i++)
        if (m_Link[i] < 0) m_NewIndex[i] = next++;
    // Every merged point points straight at its final representative.
    for (size_t i = 0; i < m_Link.size(); i++)
        if (m_Link[i] >= 0) m_Link[i] = Final((int)i);
    m_Indexed = true;
}

const double *CMinDist::GetData(int index) const
{
    // A merged point answers with the coordinates of its representative. The pointer leads into
    // m_Points, so it is good only until the points are cleared.
    if (m_Valid < 1 || index < 0 || index >= (int)m_Link.size()) return nullptr;
    return &m_Points[(size_t)Final(index) * m_Dimension];
}

int CMinDist::GetDataIndex(int index) const
{
    if (m_Valid < 1 || index < 0 || index >= (int)m_Link.size() || !m_Indexed) return -1;
    return m_NewIndex[(size_t)Final(index)];
}

const double *CMinDist::GetFirstValidData()
{
    // There is one cursor per object, so two walks over the surviving points cannot run at the
    // same time.
    m_Cursor = 0;
    return GetNextValidData();
}

const double *CMinDist::GetNextValidData()
{
    while (m_Cursor < (int)m_Link.size()) {
        const int i = m_Cursor++;
        if (m_Link[(size_t)i] < 0) return &m_Points[(size_t)i * m_Dimension];
    }
    return nullptr;
}

// ---- partitioning tree ----

bool CNTree::InsertPoint(const double *point)
{
    if (!CAlgorithm::InsertPoint(point)) return false;
    // The leaf is only stored here. It cannot be placed in the tree before Create, because the
    // cells depend on the box around all points.
    LEAF *leaf = new LEAF;
    leaf->point.assign(point, point + m_Dimension);
    leaf->index = (int)m_Leaves.size();
    m_Leaves.push_back(leaf);
    return true;
}

CNTree::KNOT *CNTree::NewKnot(KNOT *parent, int slot)
{
    KNOT *k = new KNOT;
    k->parent = parent;
    k->slot = slot;
    // Each dimension halves the box, so a knot has two to the power of the dimension cells: 8 for
    // three dimensions.
    k->cells.assign((size_t)1 << m_Dimension, nullptr);
    return k;
}

// Frees the knots below and the knot itself but no leaves; those belong to m_Leaves and are
// deleted in Clear.
void CNTree::FreeKnot(KNOT *knot)
{
    if (!knot) return;
    for (void *c : knot->cells)
        if (IsKnot(c)) FreeKnot((KNOT *)c);
    delete knot;
}

// Bit k of the cell number is set when the point lies in the upper half along axis k; a point
// exactly on the middle counts as lower. In a box from 0 to 8 on three axes, the point (6, 4, 5)
// sets bits 0 and 2 and falls in cell 5.
int CNTree::CellOf(const double *p, const std::vector<double> &lo, const std::vector<double> &hi) const
{
    int cell = 0;
    for (int k = 0; k < m_Dimension; k++)
        if (p[k] > lo[(size_t)k] + (hi[(size_t)k] - lo[(size_t)k]) / 2) cell |= 1 << k;
    return cell;
}

// Shrinks the box to one cell and must halve it exactly as CellOf does, or points would be looked
// for in the wrong cell. Cell 5 of a box from 0 to 8 becomes 4 to 8, 0 to 4 and 4 to 8.
void CNTree::Narrow(int cell, std::vector<double> &lo, std::vector<double> &hi) const
{
    for (int k = 0; k < m_Dimension; k++) {
        const double mid = lo[(size_t)k] + (hi[(size_t)k] - lo[(size_t)k]) / 2;
        if (cell & (1 << k))
            lo[(size_t)k] = mid;
        else
            hi[(size_t)k] = mid;
    }
}

// Recounts from the children up to the root, because a removal can make a branch shallower. A knot
// that holds only leaves has depth 1.
void CNTree::UpdateDepths(KNOT *from)
{
    for (KNOT *k = from; k; k = k->parent) {
        int depth = 1;
        for (void *c : k->cells)
            if (IsKnot(c)) depth = std::max(depth, 1 + ((KNOT *)c)->depth);
        k->depth = depth;
    }
}

// Walks down from the root, narrowing a copy of the box, until the leaf finds an empty cell. A
// cell that already holds a leaf is split into a knot, repeatedly if both points keep falling into
// the same half.
void CNTree::Place(LEAF *leaf)
{
    std::vector<double> lo = m_Lower, hi = m_Upper;
    KNOT *knot = m_Root;
    int depth = 1;
    for (;;) {
        const int cell = CellOf(leaf->point.data(), lo, hi);
        void *there = knot->cells[(size_t)cell];
        if (!there) {
            knot->cells[(size_t)cell] = leaf;
            leaf->parent = knot;
            leaf->slot = cell;
            leaf->valid = true;
            int above = 0;
            for (KNOT *k = knot; k; k = k->parent, above++) {
                // Every knot on the way up counts the new leaf, so `leaves` covers the whole
                // branch and not just the knot's own cells.
                k->leaves++;
                k->depth = std::max(k->depth, above + 1);
            }
            m_Valid++;
            return;
        }
        if (IsKnot(there)) {
            Narrow(cell, lo, hi);
            knot = (KNOT *)there;
            depth++;
            continue;
        }
        LEAF *old = (LEAF *)there;
        // An identical point could never be separated by splitting, and the depth limit stops the
        // same descent for points that are nearly identical. Such a leaf is merged at once: it is
        // counted neither in m_Valid nor in any knot.
        if (old->point == leaf->point || depth - 1 > C_MaxDepth) {
            leaf->representative = old;
            leaf->valid = false;
            return;
        }
        // The old leaf moves one knot down, and the descent goes on there.
        KNOT *split = NewKnot(knot, cell);
        // The split starts with the old leaf alone. The knots above counted that leaf when it was
        // placed, and the new one is counted when it lands.
        split->leaves = 1;
        knot->cells[(size_t)cell] = split;
        Narrow(cell, lo, hi);
        const int at = CellOf(old->point.data(), lo, hi);
        split->cells[(size_t)at] = old;
        old->parent = split;
        old->slot = at;
        int above = 1;
        for (KNOT *k = knot; k; k = k->parent, above++) k->depth = std::max(k->depth, above + 1);
        knot = split;
        depth++;
    }
}

void CNTree::UpdateDistance(KNOT *knot)
{
    double sum = 0;
    int pairs = 0;
    for (size_t i = 0; i < knot->cells.size(); i++) {
        void *a = knot->cells[i];
        if (!a || IsKnot(a)) continue;
        for (size_t j = i + 1; j < knot->cells.size(); j++) {
            void *b = knot->cells[j];
            if (!b || IsKnot(b)) continue;
            sum += Distance(((LEAF *)a)->point.data(), ((LEAF *)b)->point.data());
            pairs++;
        }
    }
    // Only leaves directly in this knot are compared. The extra 1 avoids a division by zero and
    // makes small groups look tighter: two leaves 6 apart give 6 / 2 = 3, three leaves all 6 apart
    // give 18 / 4 = 4.5, and a lone leaf gives 0.
    knot->average = sum / (pairs + 1);
}

void CNTree::UpdateDistances(KNOT *knot)
{
    for (void *c : knot->cells)
        if (IsKnot(c)) UpdateDistances((KNOT *)c);
    UpdateDistance(knot);
}

bool CNTree::Create()
{
    // A second build is refused until Clear, and so is a build without Initialize. Points inserted
    // after this call would not be placed in the tree.
    if (m_Root || m_Lower.empty()) return false;
    m_Root = NewKnot(nullptr, -1);
    m_Valid = 0;
    for (LEAF *leaf : m_Leaves) Place(leaf);
    UpdateDistances(m_Root);
    return true;
}

void CNTree::Clear()
{
    CAlgorithm::Clear();
    FreeKnot(m_Root);
    m_Root = nullptr;
    for (LEAF *leaf : m_Leaves) delete leaf;
    m_Leaves.clear();
    m_Valid = 0;
    m_Cursor = 0;
}

// Collapses one whole knot of leaves into a single leaf, so a call can remove several points at
// once. The argument is not used.
void CNTree::RemovePoint(int)
{
    if (!m_Root) return;
    KNOT *knot = m_Root;
    for (;;) {
        KNOT *best = nullptr;
        for (void *c : knot->cells) {
            if (!IsKnot(c)) continue;
            KNOT *k = (KNOT *)c;
            // At each level the deepest branch wins, then the one with more leaves, then the one
            // whose leaves lie closer together. The finest detail is thus merged first.
            if (!best || k->depth > best->depth ||
                (k->depth == best->depth &&
                 (k->leaves > best->leaves || (k->leaves == best->leaves && k->average < best->average))))
                best = k;
        }
        // The descent ends at a knot without child knots, which is why every filled cell below can
        // be treated as a leaf.
        if (!best) break;
        knot = best;
    }
    LEAF *rep = nullptr;
    double far_out = -1;
    for (void *c : knot->cells) {
        if (!c) continue;
        LEAF *leaf = (LEAF *)c;
        // The leaf farthest from the centre represents the group; on a tie the first in cell order
        // stays.
        const double d = FromCentre(leaf->point.data());
        if (!rep || d > far_out) {
            rep = leaf;
            far_out = d;
        }
    }
    if (!rep) return; // an empty root
    for (void *&c : knot->cells) {
        if (!c || c == rep) continue;
        LEAF *leaf = (LEAF *)c;
        leaf->valid = false;
        leaf->representative = rep;
        leaf->parent = nullptr;
        m_Valid--;
        c = nullptr;
    }
    KNOT *parent = knot->parent;
    if (!parent) {
        // Nothing is left: the root's last representative goes as well.
        knot->cells[(size_t)rep->slot] = nullptr;
        rep->valid = false;
        rep->parent = nullptr;
        m_Valid--;
        knot->leaves = 0;
        knot->depth = 1;
        return;
    }
    // One leaf takes the place of the whole knot, so a knot with 4 leaves lowers the count of
    // every knot above it by 3.
    const int gone = knot->leaves - 1;
    parent->cells[(size_t)knot->slot] = rep;
    rep->parent = parent;
    rep->slot = knot->slot;
    // Only the knot itself is deleted: its leaves have been detached or moved to the parent, and
    // it has no child knots. Its slot and count had to be read before this.
    delete knot;
    for (KNOT *k = parent; k; k = k->parent) k->leaves -= gone;
    UpdateDepths(parent);
    // Only the parent gained a direct leaf, so no other average changes, while depth and leaf
    // counts change all the way up.
    UpdateDistance(parent);
}

const CNTree::LEAF *CNTree::Final(int index) const
{
    if (!m_Root || index < 0 || index >= (int)m_Leaves.size()) return nullptr;
    const LEAF *leaf = m_Leaves[(size_t)index];
    while (leaf && !leaf->valid) leaf = leaf->representative;
    return leaf;
}

void CNTree::UpdateIndices()
{
    int next = 0;
    for (LEAF *leaf : m_Leaves) leaf->newIndex = leaf->valid ? next++ : -1;
    // Every merged leaf points straight at its final representative.
    for (LEAF *leaf : m_Leaves)
        if (!leaf->valid) leaf->representative = (LEAF *)Final(leaf->index);
}

const double *CNTree::GetData(int index) const
{
    const LEAF *leaf = Final(index);
    return leaf ? leaf->point.data() : nullptr;
}

int CNTree::GetDataIndex(int index) const
{
    // For a merged leaf this is the number of its representative. The numbers come from
    // UpdateIndices and are out of date after a further RemovePoint.
    const LEAF *leaf = Final(index);
    return leaf ? leaf->newIndex : 0;
}

const double *CNTree::GetFirstValidData()
{
    m_Cursor = 0;
    return GetNextValidData();
}

const double *CNTree::GetNextValidData()
{
    while (m_Cursor < m_Leaves.size()) {
        const LEAF *leaf = m_Leaves[m_Cursor++];
        if (leaf->valid) return leaf->point.data();
    }
    return nullptr;
}

// ---- the reduction of a surface ----

namespace {

// The test is made for each axis separately and does not carry over: a may coincide with b and b
// with c without a coinciding with c.
bool coincide(const NqVECTOR &a, const NqVECTOR &b)
{
    return CObject::IsZero(a.r - b.r) && CObject::IsZero(a.s - b.s) && CObject::IsZero(a.t - b.t);
}

struct Mesh {
    NqINT count = 0;
    NqVECTOR *points = nullptr;
};
Mesh mesh_of(NqOBJ *surface)
{
    Mesh m;
    NqGetAttrs(surface, NqSUBDIVA_PointCount, &m.count, NqSUBDIVA_Points, &m.points, NqTAG_END);
    if (!m.points) m.count = 0;
    return m;
}

// The groups of coincident points, as the weld takes them: point i, unless an earlier point took
// it, with every later point not yet taken at its place. Each point's candidates come from the
// cells of a grid (twice the tolerance wide) around it, so the search is linear. For each point
// the point it goes into (itself when it stays); false when nothing coincides.
bool coincident_groups(const Mesh &m, std::vector<NqINT> *into)
{
    // The limit keeps a huge coordinate within the range of long long, with room for the step of
    // one cell to either side made below. Casting a larger double would be undefined.
    const double width = 2e-5, most = 4e18;
    auto cell_of = [&](double x) -> long long {
        const double c = floor(x / width);
        // A NaN is the one value that differs from itself; it goes to cell 0 instead of into an
        // undefined cast.
        return c == c ? (long long)std::max(-most, std::min(most, c)) : 0;
    };
    struct Cell {
        long long x, y, z;
        bool operator==(const Cell &o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        size_t operator()(const Cell &c) const
        {
            return std::hash<long long>()(c.x) ^ (std::hash<long long>()(c.y) * 31) ^
                   (std::hash<long long>()(c.z) * 1000003);
        }
    };
    std::unordered_map<Cell, std::vector<NqINT>, CellHash> grid;
    std::vector<Cell> cells((size_t)m.count);
    for (NqINT i = 0; i < m.count; i++) {
        const NqVECTOR &p = m.points[i];
        cells[(size_t)i] = Cell{cell_of(p.r), cell_of(p.s), cell_of(p.t)};
        grid[cells[(size_t)i]].push_back(i);
    }
    into->resize((size_t)m.count);
    for (NqINT i = 0; i < m.count; i++) (*into)[(size_t)i] = i;
    std::vector<bool> taken((size_t)m.count, false);
    bool any = false;
    for (NqINT i = 0; i < m.count; i++) {
        if (taken[(size_t)i]) continue;
        const Cell c = cells[(size_t)i];
        // Two coincident points can lie on either side of a cell border, so the 26 neighbouring
        // cells are searched along with the point's own.
        for (long long dx = -1; dx <= 1; dx++)
            for (long long dy = -1; dy <= 1; dy++)
                for (long long dz = -1; dz <= 1; dz++) {
                    auto there = grid.find(Cell{c.x + dx, c.y + dy, c.z + dz});
                    if (there == grid.end()) continue;
                    for (NqINT j : there->second)
                        if (j > i && !taken[(size_t)j] && coincide(m.points[j], m.points[i])) {
                            // A taken point is skipped as the start of a group, so `into` always
                            // leads straight to a point that stays. In a chain where a meets b and
                            // b meets c but not a, a takes b, and c starts a group of its own.
                            taken[(size_t)j] = true;
                            (*into)[(size_t)j] = i;
                            any = true;
                        }
                }
    }
    return any;
}

// The surface welds the points that coincide, every group at once (each to its middle at its
// first point, as a merge of that group alone would), until no two points coincide.
void weld(NqOBJ *surface)
{
    // Moving a group to its middle can bring it next to another point, so the search is repeated
    // on the new mesh until it finds nothing.
    for (;;) {
        const Mesh m = mesh_of(surface);
        std::vector<NqINT> into;
        if (!coincident_groups(m, &into)) return;
        if (!NqSendMsgA3(surface, NqSUBDIVM_MERGEVERTEXGROUPS, NqIntToWord(m.count), NULL, into.data())) return;
        if (mesh_of(surface).count >= m.count) return; // nothing merged: no weld for ever
    }
}

} // namespace

// Runs a reducer over the points, moves each merged point onto its representative and lets the
// surface weld what now coincides. With levelMode set, a surface that cannot be reduced is removed
// from its parent; otherwise it is left as it was. Returns whether the reduction took place.
bool ReduceSubdiv(NqOBJ *surface, NqTAG *tags, CProgressBar *progress, int levelMode)
{
    if (!surface) return false;
    // The messages below can lead to the surface being deleted; this hold is what is asked before
    // the surface is touched again.
    NqHeld held(surface);
    Mesh m = mesh_of(surface);
    NqINT face_count = 0;
    NqSUBDIVFACE *faces = nullptr;
    NqOBJ *parent = nullptr;
    NqGetAttrs(surface, NqSUBDIVA_FaceCount, &face_count, NqSUBDIVA_Faces, &faces, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!faces) face_count = 0;
    // The tag carries a pointer to the ratio, not the number itself. Without it half of the points
    // are kept, and without an algorithm tag the choice is 0, the partitioning tree.
    const double *given = (const double *)NqTagVal(tags, NqLODA_Ratio, NULL);
    const double ratio = given ? *given : 0.5;
    const int algorithm = (int)NqWordToInt(NqTagVal(tags, NqLODA_Algorithm, NULL));

    CAlgorithm *reducer = nullptr;
    bool ok = ratio > 0 && m.count > 0;
    long long target = 0;
    if (ok) {
        // A ratio above 1 counts as 1, and the fraction is cut off: 7 points at 0.5 give a target
        // of 3. 5 points at 0.3 give 1, which fails in level mode and is raised to 3 otherwise.
        target = (long long)((double)m.count * std::min(ratio, 1.0));
        if (target < 2) {
            if (levelMode)
                ok = false;
            else
                target = 3;
        }
    }
    if (ok) {
        if (algorithm == 0)
            reducer = new CNTree;
        else
            reducer = new CMinDist;
        if (progress) progress->SetSubRange((int)std::max<long long>(0, m.count - target));
        const int most = (int)NqWordToInt(NqSendMsgA3(surface, NqSUBDIVM_GETMAXEDGESPERFACE, NULL, NULL, NULL));
        // The order is fixed: Initialize sets the limits, faces may name only points already
        // inserted, and Create needs the complete bounding box. The first step that fails stops
        // the rest.
        ok = reducer->Initialize(3, m.count, face_count, most);
        for (NqINT i = 0; ok && i < m.count; i++) {
            const double p[3] = {m.points[i].r, m.points[i].s, m.points[i].t};
            ok = reducer->InsertPoint(p);
        }
        for (NqINT f = 0; ok && f < face_count; f++) ok = reducer->InsertFace(faces[f].vcount, faces[f].vertexindices);
        ok = ok && reducer->Create();
    }
    if (ok) {
        int idle = 0;
        // The shortest-edge reducer can run out of edges above the target, for example on a
        // surface without faces; ten calls in a row without a change end the loop. The tree can
        // also pass the target, as it merges whole knots.
        while (reducer->GetSize() > target && idle < 10) {
            const int before = reducer->GetSize();
            reducer->RemovePoint(2);
            const int gone = before - reducer->GetSize();
            if (gone <= 0) {
                idle++;
                continue;
            }
            idle = 0;
            if (progress)
                for (int k = 0; k < gone; k++) progress->SubAdvance();
        }
        ok = reducer->GetSize() >= 1;
    }
    if (!ok) {
        delete reducer;
        if (levelMode && parent && !held.deleted()) NqSendMsgA3(parent, NqLEVM_REMOVE, NULL, NULL, surface);
        return false;
    }
    reducer->UpdateIndices();
    // Each merged point moves onto its final representative, through SET so that an undo
    // brings the points back.
    std::vector<NqVECTOR> moved(m.points, m.points + m.count);
    NqSetAttrs(surface, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_POINT), NqTAG_END);
    bool any_moved = false;
    for (NqINT i = 0; i < m.count; i++) {
        const double *to = reducer->GetData(i);
        if (!to) continue;
        const NqVECTOR v = {to[0], to[1], to[2]};
        // Points that stand for themselves come back unchanged. If no point differs, the surface
        // is not set at all.
        if (memcmp(&v, &moved[(size_t)i], sizeof v)) {
            moved[(size_t)i] = v;
            any_moved = true;
        }
    }
    delete reducer;
    if (any_moved)
        NqSetAttrs(surface, NqSUBDIVA_PointCount, NqIntToWord(m.count), NqSUBDIVA_Points, moved.data(), NqTAG_END);
    if (!held.deleted()) weld(surface);
    return true;
}

bool IsReducableObject(NqOBJ *object)
{
    NqCLID clid = 0;
    if (object) NqGetAttrs(object, NqRA_ClassID, &clid, NqTAG_END);
    return clid == NqCLID_SUBDIVISION;
}

void ReduceObject(NqOBJ *object, NqTAG *tags, CProgressBar *progress)
{
    // Level mode is on here, so an object with too few points left is removed from its parent
    // instead of being kept at three points.
    if (IsReducableObject(object)) ReduceSubdiv(object, tags, progress, 1);
}

int VRMLReduceSDS(NqOBJ *layer, double *ratio, int algorithm)
{
    if (!layer) return 1;
    // The ratio is handed on as a pointer, so a null ratio ends up as the default of one half in
    // ReduceSubdiv.
    NqTAG tags[] = {{NqLODA_Algorithm, NqIntToWord(algorithm)}, {NqLODA_Ratio, ratio}, {NqTAG_END, NULL}};
    // The undo bracket encloses the lock, and both are closed in reverse order at the end. All
    // selected surfaces are therefore undone in one step.
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqOBJ *selection = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &selection, NqTAG_END);
    if (selection) {
        NqSendMsgA3(selection, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        NqLIST *list = nullptr;
        NqGetAttrs(selection, NqSLIA_List, &list, NqTAG_END);
        // The selection is taken first: a reduction may change it.
        std::vector<NqOBJ *> chosen;
        // The list ends in a node without a successor that carries no object, so the loop stops on
        // `next` and not on the node itself.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *o = ((NqSELECTED *)n)->object;
            if (o && NqObjectIsOfKind(o, NqCLID_SUBDIVISION) > 0) chosen.push_back(o);
        }
        // Level mode is off: a selected surface that is too small aims for three points and is
        // never removed from its parent.
        for (NqOBJ *o : chosen) ReduceSubdiv(o, tags, nullptr, 0);
        NqSendMsgA3(selection, NqSLIM_RELEASE, NULL, NULL, NULL);
    }
    NqTAG changed[] = {{NqPRIMA_Points, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(layer, NqMM_CHANGED, NULL, NULL, changed);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    return 1;
}

namespace {
// Adapts the call to the layer's method form: the first parameter is a pointer to the ratio, the
// second is the algorithm number packed into a word.
void *reduce_method(NqOBJ *layer, void *p1, void *p2, void *)
{
    return NqIntToWord(VRMLReduceSDS(layer, (double *)p1, (int)NqWordToInt(p2)));
}
} // namespace

int VRMLRegisterReducer(NqAPP *)
{
    // The method can only be attached to a class that already exists, so the primitive layer class
    // has to be registered before this call; otherwise the result is 0.
    if (!NqClassFind(NqCLID_PRIMLAYER)) return 0;
    return NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"VRMLReduceSDS", reduce_method);
}
