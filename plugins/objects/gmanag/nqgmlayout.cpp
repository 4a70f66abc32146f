// The packer's layout: the children are measured, the box is resized to what they need when a
// fit is due, and each child is placed in its cell along the packing axis by its matrix (a
// nested manager is moved and given a new box size instead). Positions and sizes are in the
// client coordinate system of the box; axis 0 is x (hor), 1 y (vert), 2 z (norm).
#include <math.h>
#include <string.h>

#include <algorithm>
#include <memory>

#include "nqgmclass.h"
#include "nqgmpackdata.h"
#include "oops/nqhold.h"

using namespace nqgm;

namespace nqgmpack {

namespace {

// Turns the children's measured boxes into positions and sizes along one axis. layout_pass is the
// centre: when a fit is due it has NqPackerCalcSize measure the children and sends the box its new
// size, then walks the slaves with a running offset and hands each child to place_child.
// requested_size answers how much room the packer needs, while init_dir and init_order derive the
// axis and the order from where the children lie. All share nqpackdata, whose slaves match the
// children by position, so bind_slaves must run before a slave's obj is used after messages that
// may have changed the children.
bool is_manager(NqOBJ *o) { return o && NqObjectIsOfKind(o, NqCLID_GM); }

// A slave has one set of attributes per orientation, so changing the orientation switches to
// another set and leaves the old one intact. The orientation must be 0 to 2 here.
const nqpackerattrs &attrs_of(const nqpackdata *d, const nqslave &s) { return s.attrs[d->orientation]; }

// Measures one slave; true when it was measured (it is managed).
bool update_size_pos(const nqpackdata *d, nqslave &s)
{
    NqBOUNDINGBOX b;
    memset(&b, 0, sizeof b);
    NqSendMsgA3(s.obj, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b);
    if (attrs_of(d, s).flags & NqGMPAF_UNMANAGE) {
        // An unmanaged child gets the minimum size and keeps its old min and align; layout_pass
        // leaves it where it is.
        s.size[0] = s.size[1] = s.size[2] = NqGMMINSIZE;
        return false;
    }
    s.min[0] = b.minx;
    s.min[1] = b.miny;
    s.min[2] = b.minz;
    // A nested manager counts with the size it asks for, not with the box it has now, so that it
    // can grow or shrink with its own children.
    if (is_manager(s.obj)) {
        NqVECTOR req = {NqGMMINSIZE, NqGMMINSIZE, NqGMMINSIZE};
        NqSendMsgA3(s.obj, NqGMM_GETREQSIZE, NULL, NULL, &req);
        for (int a = 0; a < 3; a++) s.size[a] = at(req, a);
    } else {
        // The floor keeps a flat child, such as one with no depth, from having size 0, which
        // layout_pass takes as nothing to place.
        s.size[0] = fmax(b.maxx - b.minx, NqGMMINSIZE);
        s.size[1] = fmax(b.maxy - b.miny, NqGMMINSIZE);
        s.size[2] = fmax(b.maxz - b.minz, NqGMMINSIZE);
    }
    // The distance from the child's minimum edge to its own origin. A child from -2 to 6 has size
    // 8 and align 2.
    for (int a = 0; a < 3; a++) s.align[a] = -s.min[a];
    return true;
}

} // namespace

size_t bind_slaves(NqOBJ *obj, nqpackdata *d)
{
    // Pairs by index and returns the smaller of the two counts. Children beyond the last slave are
    // not laid out; slaves beyond the last child lose their obj.
    nqslavelist &list = *d->slaves;
    size_t i = 0;
    for (; i < list.size(); i++) {
        NqOBJ *child = child_at(obj, (int)i);
        if (!child) break;
        list[i].obj = child;
    }
    const size_t bound = i;
    for (; i < list.size(); i++) list[i].obj = NULL; // a removed child is not written into
    return bound;
}

int NqPackerCalcSize(NqCLASS *, NqOBJ *obj)
{
    nqpackdata *d = pdata(obj);
    for (NqFLOAT &m : d->max_align) m = 0;
    // In stealth the packer asks for no room at all, yet answers 1, so that the caller does send
    // the zero size on.
    if (d->flags & NqF_STEALTH) {
        for (NqFLOAT &r : d->req) r = 0;
        return 1;
    }
    for (NqFLOAT &r : d->req) r = 0;
    const size_t bound = bind_slaves(obj, d);
    nqslavelist &list = *d->slaves;
    const int o = d->orientation;
    // Stays 0 when no managed child was measured, and layout_pass then leaves the size of the box
    // alone.
    int result = 0;
    NqFLOAT m[3] = {0, 0, 0};
    for (size_t i = 0; i < bound; i++) {
        nqslave &s = list[i];
        if (update_size_pos(d, s)) result = 1;
        const nqpackerattrs &at_ = attrs_of(d, s);
        if (at_.anchor != NqGMPAF_ALIGN) continue;
        // Along the packing axis only the first positive offset is taken.
        for (int a = 0; a < 3; a++) {
            if (a != o || d->max_align[a] == 0) d->max_align[a] = fmax(d->max_align[a], s.align[a]);
            // The reach beyond the origin. Children of size 8, align 2 and size 6, align 5 without
            // padding give max_align 5 and m = max(6, 1) = 6, so across the axis they need 11
            // although the larger one is only 8.
            m[a] = fmax(m[a], s.size[a] - s.align[a] + at_.ipad[a] + at_.pad[a]);
        }
    }
    // A second loop, because max_align and m are final only after each child has been measured.
    for (size_t i = 0; i < bound; i++) {
        const nqslave &s = list[i];
        const nqpackerattrs &at_ = attrs_of(d, s);
        for (int a = 0; a < 3; a++) {
            // Both paddings count on both sides. Along the axis the sizes add up: 3 and 4 with an
            // outer padding of 1 need 5 + 6 = 11. Across it the largest decides.
            const NqFLOAT size = 2 * at_.pad[a] + s.size[a] + 2 * at_.ipad[a];
            if (a == o) {
                d->req[a] += size;
            } else {
                d->req[a] = fmax(d->req[a], size);
                d->req[a] = fmax(d->req[a], d->max_align[a] + m[a]);
            }
        }
    }
    return result;
}

namespace {

// The child's matrix for its placed box (x, w: minimum corner and size in client coordinates).
void place_child(NqOBJ *child, const nqslave &s, const NqMATRIX S, const NqFLOAT x[3], const NqFLOAT w[3])
{
    NqMATRIX M;
    NqMxCopy(M, S);
    if (is_manager(child)) {
        // A manager is not scaled: it is moved, told its new box size and then refreshed, in that
        // order, so that it lays out its own children in the box it has just been given.
        NqMxConcatTranslate(M, x[0] - s.min[0], x[1] - s.min[1], x[2] - s.min[2]);
        NqSetAttrs(child, NqPRIMA_Matrix, M, NqTAG_END);
        NqVECTOR bb = {fmax(w[0], NqGMMINSIZE), fmax(w[1], NqGMMINSIZE), fmax(w[2], NqGMMINSIZE)};
        NqSendMsgA3(child, NqGMM_SETBBSIZE, NULL, NULL, &bb);
        NqSendMsgA3(child, NqGMM_DOREFRESH, NULL, NULL, NqIntToWord(1));
    } else {
        NqFLOAT sc[3];
        // A child at the minimum size keeps scale 1; dividing by so small a size would blow it up.
        for (int a = 0; a < 3; a++) sc[a] = s.size[a] > NqGMMINSIZE ? w[a] / s.size[a] : 1;
        // The calls act on a point from the last to the first: the minimum corner goes to the
        // origin, is scaled there and is moved to x. With min -1, size 2, w 4 and x 10 the scale
        // is 2, and the child's -1 .. 1 becomes 10 .. 14.
        NqMxConcatTranslate(M, x[0], x[1], x[2]);
        NqMxConcatScale(M, sc[0], sc[1], sc[2]);
        NqMxConcatTranslate(M, -s.min[0], -s.min[1], -s.min[2]);
        NqSetAttrs(child, NqPRIMA_Matrix, M, NqTAG_END);
    }
    NqSendMsgA3(child, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
}

// x and y of the anchors 0 to 8 in the cell (c: origin, cs: size, ctr: centre).
void anchor_xy(int anchor, const nqslave &s, const NqFLOAT c[3], const NqFLOAT cs[3], const NqFLOAT ctr[3],
               const NqFLOAT w[3], NqFLOAT x[3])
{
    const NqFLOAT cx = ctr[0] - w[0] / 2, cy = ctr[1] - w[1] / 2;
    // In a cell from 0 to 10, a child 4 wide starts at 6 in the east and at 3 in the centre. South
    // is the larger y.
    const NqFLOAT east = c[0] + cs[0] - w[0], south = c[1] + cs[1] - w[1];
    switch (anchor) {
    case NqGMPAF_CENTER: x[0] = cx, x[1] = cy; break;
    case NqGMPAF_N: x[0] = cx, x[1] = c[1]; break;
    case NqGMPAF_NE: x[0] = east, x[1] = c[1]; break;
    case NqGMPAF_E: x[0] = east, x[1] = cy; break;
    case NqGMPAF_SE: x[0] = east, x[1] = south; break;
    case NqGMPAF_S: x[0] = cx, x[1] = south; break;
    case NqGMPAF_SW: x[0] = c[0], x[1] = south; break;
    case NqGMPAF_W: x[0] = c[0], x[1] = cy; break;
    case NqGMPAF_NW: x[0] = c[0], x[1] = c[1]; break;
    // Any other anchor leaves the child at its measured corner.
    default: x[0] = s.min[0], x[1] = s.min[1]; break;
    }
}

} // namespace

void *layout_pass(NqCLASS *cl, NqOBJ *obj)
{
    nqpackdata *d = pdata(obj);
    // A disabled packer drops a pending fit and moves nothing.
    if (!(d->flags & NqF_ENABLED)) {
        d->flags &= ~NqF_FIT;
        return (void *)1;
    }
    NqHeld held(obj);
    const bool ignored = (d->flags & NqF_IGNORECHILDCHANGES) != 0;
    // Moving a child makes it report a change; while this flag is set pack_dispatch swallows those
    // notes, which would otherwise come in during the pass.
    d->flags |= NqF_IGNORECHILDCHANGES;
    if (d->flags & (NqF_FIT | NqF_UPDATEREQSIZE)) {
        d->flags &= ~NqF_UPDATEREQSIZE;
        if (NqPackerCalcSize(cl, obj)) {
            NqVECTOR req = {d->req[0], d->req[1], d->req[2]};
            NqSendMsgA3(obj, NqGMM_SETCSSIZE, NULL, NULL, &req);
            NqSendMsgA(obj, NqGMM_UPDATEMINSIZE, NULL);
        }
        // Cleared after the size messages: while it is set, an NqGMM_FIT that arrives in between
        // does not ask for another refresh.
        d->flags &= ~NqF_FIT;
    }
    if (held.deleted()) return (void *)1;
    NqCOORDSYS cs;
    memset(&cs, 0, sizeof cs);
    NqSendMsgA3(obj, NqGMM_GETCLIENTCS, NULL, NULL, &cs);
    // VNorm gives the length and leaves a unit vector, so the sizes are taken here and the space S
    // built from these vectors measures in the box's own units.
    d->size[0] = VNorm(&cs.hor);
    d->size[1] = VNorm(&cs.vert);
    d->size[2] = VNorm(&cs.norm);
    NqMATRIX S;
    NqMxSpace(S, &cs.origin, &cs.hor, &cs.vert, &cs.norm);

    const size_t bound = bind_slaves(obj, d);
    nqslavelist &list = *d->slaves;
    const int o = d->orientation;
    int expanding = 0;
    for (size_t i = 0; i < bound; i++) {
        const nqslave &s = list[i];
        const int f = attrs_of(d, s).flags;
        if (!(f & NqGMPAF_UNMANAGE) && (f & NqGMPAF_EXPAND) && s.size[0] != 0 && s.size[1] != 0 && s.size[2] != 0)
            expanding++;
    }
    // The room left over, shared evenly: a box of 20 that needs 14 gives two expanding children 3
    // each. In a box that is too small the share is negative and their cells shrink.
    const NqFLOAT spare = expanding > 0 ? (d->size[o] - d->req[o]) / expanding : 0;

    // The children are held while they are moved: a dependent of one may remove another.
    std::vector<std::unique_ptr<NqHeld>> holds;
    holds.reserve(bound);
    for (size_t i = 0; i < bound; i++) holds.emplace_back(new NqHeld(list[i].obj));
    // The children as they were at the start. A child is placed only if it still lives and slot i
    // still names it.
    const std::vector<NqOBJ *> kids = [&] {
        std::vector<NqOBJ *> k(bound);
        for (size_t i = 0; i < bound; i++) k[i] = list[i].obj;
        return k;
    }();

    NqFLOAT u = 0;
    for (size_t i = 0; i < bound && i < d->slaves->size() && !held.deleted(); i++) {
        const nqslave s = (*d->slaves)[i]; // the list may change while the child is placed
        const nqpackerattrs &a = attrs_of(d, s);
        if ((a.flags & NqGMPAF_UNMANAGE) || (s.size[0] == 0 && s.size[1] == 0)) continue;
        NqFLOAT w[3], c[3], csz[3], ctr[3], x[3];
        for (int k = 0; k < 3; k++) {
            // w is the child's box with its inner padding. The cell is just as long along the
            // axis, and across it takes the whole box less the outer padding.
            w[k] = s.size[k] + 2 * a.ipad[k];
            csz[k] = k == o ? w[k] : d->size[k] - 2 * a.pad[k];
            c[k] = k == o ? u + a.pad[k] : a.pad[k];
        }
        // The spare room goes to the cell first, so a fill along the axis takes it in; without a
        // fill it becomes space that the anchor places the child in.
        if (a.flags & NqGMPAF_EXPAND) csz[o] += spare;
        if (a.flags & NqGMPAF_FILLX) w[0] = csz[0];
        if (a.flags & NqGMPAF_FILLY) w[1] = csz[1];
        if (a.flags & NqGMPAF_FILLZ) w[2] = csz[2];
        for (int k = 0; k < 3; k++) ctr[k] = c[k] + csz[k] / 2;
        x[2] = ctr[2] - w[2] / 2;
        if (a.anchor == NqGMPAF_ALIGN) {
            for (int k = 0; k < 3; k++) {
                if (k == o) {
                    x[k] = c[k];
                    continue;
                }
                // Puts the origins of the aligned children on one line: with max_align 5, a child
                // of align 2 starts 3 into the cell. What would stick out at the far edge is cut
                // from w.
                x[k] = c[k] + d->max_align[k] - s.align[k];
                if (x[k] + w[k] > c[k] + csz[k]) w[k] = c[k] + csz[k] - x[k];
            }
        } else {
            anchor_xy(a.anchor, s, c, csz, ctr, w, x);
        }
        if (!holds[i]->deleted() && kids[i] == s.obj && s.obj) place_child(s.obj, s, S, x, w);
        // The next cell starts behind this one and its outer padding: from u 0 with padding 1 and
        // a length of 4, c is 1 and u becomes 6.
        u = c[o] + csz[o] + a.pad[o];
    }
    if (held.deleted()) return (void *)1;
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    if (parent && !is_manager(parent)) NqSendMsg(obj, NqMM_CHANGED, NqGMA_Width, NULL, NqTAG_END);
    // Cleared only if it was clear on entry, so a pass that runs inside another guarded step does
    // not end that step's protection.
    if (!held.deleted() && !ignored) pdata(obj)->flags &= ~NqF_IGNORECHILDCHANGES;
    return (void *)1;
}

void *requested_size(NqCLASS *cl, NqOBJ *obj, NqVECTOR *out)
{
    if (!out) return NULL;
    NqVECTOR base = {NqGMMINSIZE, NqGMMINSIZE, NqGMMINSIZE};
    NqDoSuperA3(cl, obj, NqGMM_GETREQSIZE, NULL, NULL, &base);
    nqpackdata *d = pdata(obj);
    // Measures without clearing NqF_FIT, so the next pass still resizes the box.
    if (d->flags & NqF_FIT) NqPackerCalcSize(cl, obj);
    NqVECTOR *P = NULL;
    NqGetAttrs(obj, NqPRIMA_Points, &P, NqTAG_END);
    if (!P) {
        *out = {fmax(base.r, d->req[0]), fmax(base.s, d->req[1]), fmax(base.t, d->req[2])};
        return (void *)1;
    }
    // P[1], P[2] and P[3] are read as the neighbours of P[0] along the three edges. The needed box
    // is set up along these directions and its extent returned: one of 4 by 2 turned by 90 degrees
    // about the third axis asks for 2 by 4.
    const NqVECTOR axis[3] = {unit(sub(P[1], P[0])), unit(sub(P[2], P[0])), unit(sub(P[3], P[0]))};
    const NqFLOAT s[3] = {fmax(base.r, d->req[0]), fmax(base.s, d->req[1]), fmax(base.t, d->req[2])};
    NqVECTOR lo = P[0], hi = P[0];
    for (int c = 0; c < 8; c++) {
        NqVECTOR p = P[0];
        // Bit k of c says whether the corner lies at the far end of axis k.
        for (int k = 0; k < 3; k++)
            if (c & (1 << k)) p = add(p, mul(axis[k], s[k]));
        lo = {fmin(lo.r, p.r), fmin(lo.s, p.s), fmin(lo.t, p.t)};
        hi = {fmax(hi.r, p.r), fmax(hi.s, p.s), fmax(hi.t, p.t)};
    }
    *out = sub(hi, lo);
    return (void *)1;
}

namespace {

NqVECTOR origin_in_parent(NqOBJ *child)
{
    NqVECTOR o = {0, 0, 0};
    NqSendMsgA3(child, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &o);
    return o;
}

bool unit_client_cs(NqOBJ *obj, NqCOORDSYS *cs)
{
    memset(cs, 0, sizeof *cs);
    if (!NqSendMsgA3(obj, NqGMM_GETCLIENTCS, NULL, NULL, cs)) return false;
    // Only the directions matter to the callers; with unit vectors a dot product is a distance
    // along the axis.
    VNorm(&cs->hor);
    VNorm(&cs->vert);
    VNorm(&cs->norm);
    return true;
}

} // namespace

// Every pair of children is compared: the cost grows with the square of their number.
void *init_dir(NqCLASS *, NqOBJ *obj)
{
    NqCOORDSYS cs;
    if (!unit_client_cs(obj, &cs)) return NULL;
    std::vector<NqVECTOR> at_;
    for (int i = 0; NqOBJ *c = child_at(obj, i); i++) at_.push_back(origin_in_parent(c));
    NqFLOAT best = 0;
    NqVECTOR dir = {0, 0, 0};
    for (size_t i = 0; i < at_.size(); i++)
        for (size_t j = i + 1; j < at_.size(); j++) {
            const NqVECTOR v = sub(at_[j], at_[i]);
            const NqFLOAT l = len(v);
            // The two children farthest apart give the direction. With fewer than two, or with all
            // origins in one spot, best stays 0 and the orientation is left as it was.
            if (l > best) {
                best = l;
                dir = v;
            }
        }
    if (best <= 0) return NULL;
    const NqFLOAT X = fabs(dot(dir, cs.hor)), Y = fabs(dot(dir, cs.vert)), Z = fabs(dot(dir, cs.norm));
    int o;
    // The largest share wins and a tie goes to the later axis: 3, 3, 1 gives vertical. The shares
    // are absolute, so it does not matter which child of the pair comes first.
    if (X <= Y)
        o = Y <= Z ? NqGMPO_NORMAL : NqGMPO_VERTICAL;
    else
        o = X <= Z ? NqGMPO_NORMAL : NqGMPO_HORIZONTAL;
    pdata(obj)->orientation = o;
    return (void *)1;
}

// The children and their slaves sorted along the packing axis; the i-th slave travels with
// the i-th child. Children without a slave get a new one with the packer's defaults; slaves
// without a child stay at the end.
void *init_order(NqCLASS *, NqOBJ *obj)
{
    nqpackdata *d = pdata(obj);
    NqCOORDSYS cs;
    if (!unit_client_cs(obj, &cs)) return NULL;
    struct nqsortdata {
        NqFLOAT l;
        NqOBJ *obj;
        nqslave slave;
    };
    std::vector<nqsortdata> rows;
    const NqVECTOR axis = d->orientation == 0 ? cs.hor : d->orientation == 1 ? cs.vert : cs.norm;
    nqslavelist &list = *d->slaves;
    for (int i = 0; NqOBJ *c = child_at(obj, i); i++) {
        nqslave s;
        if ((size_t)i < list.size()) {
            s = list[i];
        } else {
            memset(&s, 0, sizeof s);
            for (nqpackerattrs &a : s.attrs) a.flags = d->pack_flags, a.anchor = d->anchor;
        }
        // An orientation outside 0 to 2 gives each child the same key, and the stable sort then
        // keeps their order.
        const NqFLOAT l = d->orientation >= 0 && d->orientation <= 2 ? dot(origin_in_parent(c), axis) : 10000000.0;
        rows.push_back({l, c, s});
    }
    if (rows.empty()) return NULL;
    std::stable_sort(rows.begin(), rows.end(), [](const nqsortdata &a, const nqsortdata &b) { return a.l < b.l; });
    // The children are held while the list is rebuilt.
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (const nqsortdata &r : rows) {
        holds.emplace_back(new NqHeld(r.obj));
        // The extra reference keeps a child alive between its removal and its return below.
        NqSendMsgA(r.obj, NqRM_REF, NULL);
    }
    // Copied before the removals, since each NqLEVM_REMOVE makes pack_dispatch erase a slave from
    // this very list.
    nqslavelist extra(list.size() > rows.size() ? list.begin() + (long)rows.size() : list.end(), list.end());
    const NqINT was = d->flags;
    // Without it, each child added back would get a fresh slave and its attributes would be lost
    // to the defaults.
    d->flags |= NqF_IGNOREINSERT;
    for (const nqsortdata &r : rows) NqSendMsgA3(obj, NqLEVM_REMOVE, NqIntToWord(0), NULL, r.obj);
    list.clear();
    for (const nqsortdata &r : rows) {
        NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, r.obj);
        nqslave s = r.slave;
        s.obj = r.obj;
        list.push_back(s);
    }
    list.insert(list.end(), extra.begin(), extra.end());
    // Puts back this one bit and keeps whatever else changed in the flags meanwhile.
    d->flags = (d->flags & ~NqF_IGNOREINSERT) | (was & NqF_IGNOREINSERT);
    for (const nqsortdata &r : rows) NqSendMsgA(r.obj, NqRM_UNREF, NULL);
    return (void *)1;
}

} // namespace nqgmpack
