// The openings that cut one wall segment, the segment's divisions (positions along it, heights,
// and the wall height at each position, sampled from the roof above expanding walls), the roof
// ray test and the removal of repeated points from a face ring.
#include <math.h>

#include <algorithm>
#include <vector>

#include "nqobj/nqgeomfuncs.h"
#include "nqraytr/nqfrengine.h"
#include "nqwallextrude.h"
#include "oops/nqmem.h"
#include "plugins/objects/wall/nqwallbounds.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

namespace {

const NqINT NqPRIMA_RenderAlways = 140554;
const NqFLOAT DIVISION_EPS = 0.001; // positions closer than this are one division
const int RAY_RETRIES = 6;

NqVECTOR plus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR minus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR times(const NqVECTOR &v, NqFLOAT f) { return {v.r * f, v.s * f, v.t * f}; }

// Inserts v into the ascending entries values[0 .. *n-1], searching from position j: a value
// within DIVISION_EPS of an entry, or beyond the last one, is not added. Where the search stopped.
int insert_division(NqFLOAT *values, int *n, NqFLOAT v, int j)
{
    while (j < *n && values[j] < v - DIVISION_EPS) j++;
    if (j < *n && fabs(values[j] - v) > DIVISION_EPS) {
        std::copy_backward(values + j, values + *n, values + *n + 1);
        values[j] = v;
        (*n)++;
    }
    return j;
}

// The number of roof samples along a segment of length len, and the tolerance within which a
// sample and a division are one position.
struct FitRule {
    int count = 0;
    NqFLOAT tol = 0.002;
};

FitRule fit_rule(const NqWALLDATA *td, NqFLOAT len)
{
    FitRule rule;
    if (td->FitDensity < 1e-8) return rule;
    const NqFLOAT step = std::max(td->FitDensity, 0.002);
    const double steps = floor(len / step);
    // Odd, so that a sample falls on the middle of the segment; capped before anything is sized.
    rule.count = steps >= NqWALL_MAX_FIT_SAMPLES ? NqWALL_MAX_FIT_SAMPLES : ((int)steps | 1);
    rule.tol = std::max(len / ((rule.count + 1) * 8.0), 0.002);
    return rule;
}

struct Sample {
    NqFLOAT x, h;
};

// The wall's height at distance x along the segment: up to the roof (plus the penetration) when
// a ray along the up direction finds it, else the storey height.
NqFLOAT roof_height(const WallData *self, const NqWALLDATA *td, const NqVECTOR &p0, const NqVECTOR &dir, NqFLOAT x)
{
    const NqVECTOR q = plus(p0, times(dir, x));
    NqVECTOR hit;
    if (self->freng && NqSafeRayHit(self->freng, &q, &td->upunit, &hit)) return VDist(&hit, &q) + td->RoofPenetration;
    return td->Height;
}

// Roof-line crossings of the segment become samples: a crossing within tol of a sample moves
// that sample onto it (unless they are already one position), else it is inserted.
void add_roof_line_samples(const WallData *self, const NqWALLDATA *td, const NqVECTOR &p0, const NqVECTOR &dir,
                           NqFLOAT minx, NqFLOAT maxx, NqFLOAT tol, std::vector<Sample> *samples)
{
    NqVECTOR d;
    VOrtUnit(&d, &dir, &td->upunit);
    VNorm(&d);
    const NqFLOAT c = PMul(&d, &dir);
    if (c < 1e-8) return;
    NqVECTOR b;
    const NqVECTOR origin = {0, 0, 0};
    VPtoPlane(&b, &p0, &origin, &td->upunit);
    for (int l = 0; l < td->rooflinecnt; l++) {
        const NqVECTOR *a = &td->rooflines[l][0], *e = &td->rooflines[l][1], *u = &td->rooflines[l][2];
        NqVECTOR q;
        const NqFLOAT x = NqMinDistPointOfLines(&q, &b, &d, a, u) / c;
        if (x < minx || x > maxx || NqDistanceToLineSimple(&q, a, e) > td->Thickness + 0.001) continue;
        auto at = std::find_if(samples->begin(), samples->end(), [&](const Sample &s) { return s.x >= x - tol; });
        if (at == samples->end()) continue;
        if (fabs(at->x - x) <= tol) {
            if (fabs(at->x - x) >= DIVISION_EPS) *at = {x, roof_height(self, td, p0, dir, x)};
        } else {
            samples->insert(at, {x, roof_height(self, td, p0, dir, x)});
        }
    }
}

// The samples between the ends where the roof's slope changes.
std::vector<Sample> slope_changes(const std::vector<Sample> &s)
{
    std::vector<Sample> kept;
    size_t last = 0;
    for (size_t i = 1; i + 1 < s.size(); i++) {
        const NqFLOAT to_this = (s[i].h - s[last].h) / (s[i].x - s[last].x);
        const NqFLOAT to_next = (s[i + 1].h - s[last].h) / (s[i + 1].x - s[last].x);
        if (fabs(to_this - to_next) > 0.001) {
            kept.push_back(s[i]);
            last = i;
        }
    }
    return kept;
}

// What the enumeration hook collectholes gathers.
struct HoleCollection {
    NqLIST holes; // NqHOLE
    bool out_of_memory;
};

int collectholes(NqOBJ *obj, void *data)
{
    HoleCollection *found = (HoleCollection *)data;
    NqINT target = 0;
    NqGetAttrs(obj, NqBBASA_TargetID, &target, NqTAG_END);
    if (target != NqBBC_HOLE) return 1;
    NqHOLE *hole = (NqHOLE *)NqAllocMem(sizeof(NqHOLE), 0);
    if (!hole) {
        found->out_of_memory = true;
        return 0;
    }
    hole->hole = obj;
    hole->bbox = NqBOUNDINGBOX{0, 0, 0, 0, 0, 0};
    NqCsSet(&hole->cs, VIdentityO(), VIdentityX(), VIdentityY(), VIdentityZ());
    NqSendMsgA3(obj, NqPRIMM_BOUNDINGBOX, NULL, NULL, &hole->bbox);
    NqGetAttrs(obj, NqPRIMA_ObjectSpace, &hole->cs, NqTAG_END);
    // The box in unit axes.
    const NqFLOAT sx = VNorm(&hole->cs.hor), sy = VNorm(&hole->cs.vert);
    VNorm(&hole->cs.norm);
    hole->bbox.minx *= sx;
    hole->bbox.maxx *= sx;
    hole->bbox.miny *= sy;
    hole->bbox.maxy *= sy;
    hole->x0 = hole->x1 = hole->y0 = hole->y1 = 0;
    NqAddTail(&found->holes, &hole->n);
    return 1;
}

} // namespace

bool NqCollectHoles(NqOBJ *obj, NqLIST *holes)
{
    HoleCollection found;
    NqNewList(&found.holes);
    found.out_of_memory = false;
    NqSendMsg(obj, NqPRIMM_ENUM, NqRA_Hook, (void *)(NqPRIMENUMHOOK)collectholes, NqRA_HookData, &found, NqTAG_END);
    NqNewList(holes);
    NqNODE *node;
    while ((node = NqRemHead(&found.holes))) NqAddTail(holes, node);
    return !found.out_of_memory;
}

void NqFreeHoles(NqLIST *holes)
{
    NqNODE *node;
    while ((node = NqRemHead(holes))) NqFreeMem(node, sizeof(NqHOLE));
}

namespace {

} // namespace

int NqFindActiveHoles(WallData *self, NqWALLDATA *td, const NqVECTOR *p0, const NqVECTOR *n, const NqVECTOR *d1,
                      const NqVECTOR *up, NqLIST *holes, NqHOLE **holearray, NqFLOAT minx, NqFLOAT maxx)
{
    (void)self;
    int count = 0;
    for (NqNODE *node = holes->head; node->next; node = node->next) {
        NqHOLE *hole = (NqHOLE *)node;
        if (fabs(PMul(&hole->cs.norm, d1)) > 1e-8) continue; // not upright along the segment
        const NqVECTOR d = minus(hole->cs.origin, *p0);
        if (fabs(PMul(&d, n)) > 1.5 * td->Thickness + 0.001) continue; // away from the wall line
        const NqFLOAT dx = PMul(&d, d1), dy = PMul(&d, up);
        if (PMul(&hole->cs.hor, d1) >= 0) {
            hole->x0 = dx + hole->bbox.minx;
            hole->x1 = dx + hole->bbox.maxx;
        } else {
            hole->x0 = dx - hole->bbox.maxx;
            hole->x1 = dx - hole->bbox.minx;
        }
        if (hole->x0 > maxx || hole->x1 < minx) continue;
        hole->x0 = std::max(hole->x0, minx);
        hole->x1 = std::min(hole->x1, maxx);
        if (PMul(&hole->cs.vert, up) >= 0) {
            hole->y0 = dy + hole->bbox.miny;
            hole->y1 = dy + hole->bbox.maxy;
        } else {
            hole->y0 = dy - hole->bbox.maxy;
            hole->y1 = dy - hole->bbox.miny;
        }
        if (hole->y1 < 0.001 || hole->y0 > td->maxh - 0.001) continue;
        hole->y0 = std::max(hole->y0, (NqFLOAT)0);
        hole->y1 = std::min(hole->y1, td->maxh);
        holearray[count++] = hole;
    }
    return count;
}

int NqWallDivisionsNeeded(const NqWALLDATA *td, int activeholecnt, NqFLOAT len)
{
    // Positions: both ends, two per opening, and every kept sample (at most the fit samples and
    // one per roof line). Heights: both limits, two per opening and one per position.
    const int samples = td->doexpandup ? fit_rule(td, len).count + td->rooflinecnt : 0;
    const int positions = 2 + 2 * activeholecnt + samples;
    return 2 + 2 * activeholecnt + positions;
}

void NqInitWallDivisions(WallData *self, NqWALLDATA *td, NqFLOAT len, NqHOLE **holearray, int activeholecnt,
                         int *xdivcnt, int *ydivcnt, NqFLOAT *xdiv, NqFLOAT *ydiv, NqFLOAT *h, const NqVECTOR *p0,
                         const NqVECTOR *p1, const NqVECTOR *dir, NqFLOAT minx, NqFLOAT maxx)
{
    (void)p1;
    int xn = 2, yn = 2;
    xdiv[0] = 0;
    xdiv[1] = len;
    ydiv[0] = 0;
    ydiv[1] = td->doexpandup ? td->maxh : td->Height;
    for (int i = 0; i < activeholecnt; i++) {
        const NqHOLE *hole = holearray[i];
        insert_division(xdiv, &xn, hole->x1, insert_division(xdiv, &xn, hole->x0, 0));
        insert_division(ydiv, &yn, hole->y1, insert_division(ydiv, &yn, hole->y0, 0));
    }

    if (!td->doexpandup) {
        std::fill(h, h + xn, td->Height);
    } else {
        for (int i = 0; i < xn; i++) h[i] = roof_height(self, td, *p0, *dir, xdiv[i]);

        const FitRule rule = fit_rule(td, len);
        std::vector<Sample> samples;
        samples.reserve(rule.count + 2 + td->rooflinecnt);
        samples.push_back({0, h[0]});
        for (int s = 1; s <= rule.count; s++) {
            const NqFLOAT x = s * len / (rule.count + 1);
            if (x < minx) continue;
            if (x > maxx) break;
            const NqFLOAT *near = std::find_if(xdiv, xdiv + xn, [&](NqFLOAT v) { return v >= x - rule.tol; });
            if (near == xdiv + xn || fabs(*near - x) > rule.tol)
                samples.push_back({x, roof_height(self, td, *p0, *dir, x)});
        }
        samples.push_back({len, h[xn - 1]});
        if (td->rooflinecnt > 0 && td->rooflines)
            add_roof_line_samples(self, td, *p0, *dir, minx, maxx, rule.tol, &samples);

        const std::vector<Sample> kept = slope_changes(samples);
        td->currwallhasconstanth = kept.empty();
        int pos = 0;
        for (const Sample &s : kept) {
            while (pos < xn && xdiv[pos] < s.x) pos++;
            std::copy_backward(xdiv + pos, xdiv + xn, xdiv + xn + 1);
            std::copy_backward(h + pos, h + xn, h + xn + 1);
            xdiv[pos] = s.x;
            h[pos] = s.h;
            xn++;
            pos++;
        }
        for (int i = 0; i < xn; i++) insert_division(ydiv, &yn, h[i], 0);
    }
    *xdivcnt = xn;
    *ydivcnt = yn;
}

NqOBJ *prepare_freng(WallData *self, NqOBJ *hit_target)
{
    if (!self->freng) {
        static NqINT sub_configuration[] = {NqCLID_RAYTRACER};
        static NqINT lib_configuration[] = {0};
        self->freng =
            (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqFREA_SubConfiguration, sub_configuration, NqFREA_SubConfCount,
                                    NqIntToWord(1), NqFREA_LibConfiguration, lib_configuration, NqFREA_LibConfCount,
                                    NqIntToWord(0), NqFRA_CurrentCameraDefined, NqIntToWord(2), NqTAG_END);
        if (!self->freng) return NULL;
    }
    NqOBJ *engine = self->freng;
    if (!NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL)) {
        NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
        return NULL;
    }
    NqSendMsg(hit_target, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqPRIMA_RenderAlways, NqIntToWord(2),
              NqTAG_END);
    NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    return engine;
}

void cleanup_freng(WallData *self)
{
    if (!self->freng) return;
    NqSendMsgA3(self->freng, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    NqSendMsgA3(self->freng, NqFRM_ENDWORLD, NULL, NULL, NULL);
}

int NqSafeRayHit(NqOBJ *freng, const NqVECTOR *p, const NqVECTOR *dir, NqVECTOR *hp)
{
    if (NqSendMsgA3(freng, NqFRM_FINDHIT, (void *)p, (void *)dir, hp)) return 1;
    // A ray along an edge of two triangles may slip between them: start again a little aside.
    for (int i = 0; i < RAY_RETRIES; i++) {
        NqVECTOR start = *p;
        start.r += (NqRandom() - 0.5) * 0.001;
        start.s += (NqRandom() - 0.5) * 0.001;
        start.t += (NqRandom() - 0.5) * 0.001;
        if (NqSendMsgA3(freng, NqFRM_FINDHIT, &start, (void *)dir, hp)) return 1;
    }
    return 0;
}

int NqSkipDoublePoints(NqVECTOR *res, NqVECTOR *resuv, const NqVECTOR *p, const NqVECTOR *uv, int pcnt)
{
    if (pcnt < 1) return 0;
    const bool with_uv = resuv && uv;
    const NqFLOAT SAME = 1e-6; // squared distance of one point
    res[0] = p[0];
    if (with_uv) resuv[0] = uv[0];
    int kept = 1;
    for (int i = 1; i < pcnt; i++) {
        const NqVECTOR step = minus(p[i], res[kept - 1]);
        if (PFMul(&step) <= SAME) continue;
        res[kept] = p[i];
        if (with_uv) resuv[kept] = uv[i];
        kept++;
    }
    if (kept > 2) {
        const NqVECTOR closing = minus(res[kept - 1], res[0]);
        if (PFMul(&closing) < SAME) kept--;
    }
    return kept;
}

} // namespace nqwall
