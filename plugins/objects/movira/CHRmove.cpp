// Moves of host objects and the nearest-point searches.
#include "plugins/objects/movira/CHRmove.h"

#include <string.h>

#include <cmath>
#include <memory>

#include "chrono/choptimizer.h"
#include "chrono/chnqconv.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimroute.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace {

// Raised by FindNearestSurfWheel whenever it takes the global branch and read through
// ChWheelGlobalSearches; nothing here resets it.
long wheel_global_searches = 0;

// The point hook of the move's record: the record's matrix on one point.
void mymodifyhook(NqVECTOR *out, NqPRIMTRANSFORM *record, NqVECTOR *in)
{
    // The copy lets a caller pass the same vector as input and output.
    NqVECTOR p = *in;
    NqMxTransform(out, record->tr, &p);
}

// T = m F^-1 carries the frame F onto m; the transform is flagged as the plug-in's move.
int move_by(NqOBJ *obj, NqMATRIX m, NqMATRIX F)
{
    NqPRIMTRANSFORM record;
    // Clears the fields of the record that are not set below.
    memset(&record, 0, sizeof record);
    record.transform_point = mymodifyhook;
    record.space = NqSPACE_ABSOLUTE;
    // Inverts in place, so the caller's F is overwritten. With F a shift by 1 along x and m a
    // shift by 5, the record becomes a shift by 4, which takes the frame's origin from 1 to 5.
    NqMxFInvert(F);
    NqMxConcat(record.tr, m, F);
    chrono::chr::moved_by_plugin([&] { NqSendMsgA3(obj, NqRM_TRANSFORM, NULL, NULL, &record); });
    return 1;
}

// Columns 0 to 2 are the frame's axes in absolute coordinates; column 3 holds its origin.
NqVECTOR column(const NqMATRIX F, int c) { return {F[0][c], F[1][c], F[2][c]}; }

// v normalised; (1, 0, 0) when shorter than 1e-20.
NqVECTOR unit_or_x(NqVECTOR v)
{
    const double l = VLen(&v);
    // Written as a negated comparison so that a length that is not a number also gives the x axis.
    if (!(l >= 1e-20)) return {1, 0, 0};
    return {v.r / l, v.s / l, v.t / l};
}

NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}

// The preset is the answer when obj is NULL or leaves the attribute unanswered.
int int_attr(NqOBJ *obj, NqINT tag, int preset)
{
    NqINT v = preset;
    if (obj) NqGetAttrs(obj, tag, &v, NqTAG_END);
    return (int)v;
}

// The object's point at (u, v, 0) and its distance from `target`.
double distance_at(NqOBJ *obj, double u, double v, const NqVECTOR *target, NqVECTOR *point = nullptr)
{
    NqVECTOR uvw = {u, v, 0}, p = {0, 0, 0};
    NqSendMsgA3(obj, NqPRIMM_EVALUATE, NULL, &uvw, &p);
    if (point) *point = p;
    const double dx = p.r - target->r, dy = p.s - target->s, dz = p.t - target->t;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The local stage of the surface searches.
void local_settings(chrono::ChOptimizerLocal &l, int iterations, double tol)
{
    l.maxiters = iterations;
    l.maxevaluations = iterations;
    l.arg_tol = 1e-10;
    l.fun_tol = tol;
}

// A genetic search first spreads trial points over the parameter range, then the local stage
// refines the result. The objectives are distances, hence the minimising.
void hybrid_settings(chrono::ChOptimizerHybrid &h, int population, int generations, double tol)
{
    h.popsize = population;
    h.max_generations = generations;
    h.selection = chrono::ChOptimizerHybrid::SELEC_ROULETTE;
    h.crossover = chrono::ChOptimizerHybrid::CROSSOVER_ARITMETIC;
    h.mutation = chrono::ChOptimizerHybrid::MUTATION_UNIFORM;
    h.elite = true;
    h.mutation_prob = 0.015;
    h.crossover_prob = 0.26;
    local_settings(h.local, 40, tol);
    h.minimize = true;
}

} // namespace

// Brings u back to 0..1: 1.2 becomes 0.2 on a closed direction and 1 on an open one. Only one
// period is added or taken off, so u must not lie more than 1 outside the range.
double ChParamRule(double u, int closed)
{
    if (u < 0) return closed ? u + 1 : 0;
    if (u > 1) return closed ? u - 1 : 1;
    return u;
}

// A NULL rot stands for no rotation and a NULL pos for the origin.
int MoveObjToCsys(NqOBJ *obj, chrono::ChMatrix33<double> *rot, chrono::ChVector<double> *pos)
{
    NqMATRIX m;
    chrono::ChMatrix33<double> A;
    A.FillDiag(1);
    chrono::MakeNordMatrix4(m, rot ? *rot : A, pos ? *pos : chrono::VNULL);
    return MoveObjToMatr(obj, m);
}

// Rebuilds the object's frame as unit, perpendicular axes with y keeping its direction, then
// carries that frame onto m. Scale and skew stay out of F, so inverting it does not cancel the
// object's own size. A NULL object counts as done and gives 1.
int MoveObjToMatrYaxis(NqOBJ *obj, NqMATRIX m)
{
    if (!obj) return 1;
    NqMATRIX F;
    NqMxIdentity(F);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, F);
    const NqVECTOR y = unit_or_x(column(F, 1));
    // With y along (0, 2, 0) and z along (0, 0, 3), y becomes (0, 1, 0), the cross product (3, 0,
    // 0) gives x = (1, 0, 0), and z then follows as (0, 0, 1).
    const NqVECTOR x = unit_or_x(cross(y, column(F, 2)));
    const NqVECTOR z = unit_or_x(cross(x, y));
    const NqVECTOR axes[3] = {x, y, z};
    // Column 3 is left alone, so the frame keeps the object's origin.
    for (int c = 0; c < 3; c++) F[0][c] = axes[c].r, F[1][c] = axes[c].s, F[2][c] = axes[c].t;
    return move_by(obj, m, F);
}

// Samples the whole curve first, then halves a bracket around the best sample. Answers 1 when the
// bracket closes or the target is reached within tol, and 0 otherwise.
int FindNearestLinePoint(NqOBJ *curve, NqVECTOR *P, double *u_out, double, double tol)
{
    if (!curve || !P || !u_out) return 0;
    const int closed = int_attr(curve, NqPRIMA_ClosedU, 0);
    const int count = int_attr(curve, NqPRIMA_CountU, 20);
    // The scan's size is bounded so that a curve claiming a huge count cannot stall the search.
    const long n = 3L * (count > 1000000 ? 1000000 : count);
    double best = 9999999.0, ustar = 0;
    // Both ends are sampled: a count of 20 gives n = 60 and 61 points. A count of zero or less
    // skips the scan, and the bracket then starts as the whole range.
    for (long i = 0; n > 0 && i <= n; i++) {
        const double u = (double)i / (double)n, d = distance_at(curve, u, 0, P);
        if (d < best) best = d, ustar = u;
    }
    const double h = n > 0 ? 1.0 / (double)n : 1.0;
    // The bracket is one sample step to either side. At ustar = 0 with h = 1/60, a closed curve
    // gives a = 59/60 across the seam, while an open one gives a = 0.
    double a = ChParamRule(ustar - h, closed), b = ChParamRule(ustar + h, closed);
    NqVECTOR pa, pb, pc;
    double da = distance_at(curve, a, 0, P, &pa), db = distance_at(curve, b, 0, P, &pb);
    double c = ustar, step = h, candidate = ustar;
    for (int pass = 0; pass < 21; pass++) {
        c = ChParamRule(c, closed);
        const double dc = distance_at(curve, c, 0, P, &pc);
        step /= 2;
        // The farther end is replaced by the centre, and the centre moves half a bracket towards
        // the nearer end. The candidate is the closer of the old centre and the end that was kept.
        if (db > da) {
            b = c, pb = pc, db = dc;
            candidate = dc > da ? a : c;
            c -= step;
        } else {
            a = c, pa = pc, da = dc;
            candidate = dc > db ? b : c;
            c += step;
        }
        // The width is measured between the points in space, so tol is a length and not a
        // parameter step.
        const double gap =
            std::sqrt((pa.r - pb.r) * (pa.r - pb.r) + (pa.s - pb.s) * (pa.s - pb.s) + (pa.t - pb.t) * (pa.t - pb.t));
        if (gap <= tol || dc <= tol) {
            *u_out = candidate;
            return 1;
        }
    }
    *u_out = candidate;
    // After 21 halvings without success u_out still receives the last candidate, so a caller may
    // use it despite the 0.
    return 0;
}

// The corrected parameters are written back to x, so the optimizer's own variables return to the
// range too. With a radius the search looks for a point at that distance from the target: d = 5
// and radius 3 score 2.
double calctestDistSurfPoint(double *x, void *search)
{
    ChSurfPointSearch *rec = (ChSurfPointSearch *)search;
    x[0] = ChParamRule(x[0], rec->closed_u);
    x[1] = ChParamRule(x[1], rec->closed_v);
    const double d = distance_at(rec->surface, x[0], x[1], rec->target);
    return rec->radius != 0 ? std::fabs(d - rec->radius) : d;
}

double calctestDistSurfWheel(double *x, void *search)
{
    ChSurfWheelSearch *rec = (ChSurfWheelSearch *)search;
    x[0] = ChParamRule(x[0], rec->closed_u);
    x[1] = ChParamRule(x[1], rec->closed_v);
    return distance_at(rec->surface, x[0], x[1], rec->target);
}

// Runs the global search from (0, 0) on each call. The answer 1 means only that the arguments were
// usable, not that tol was reached.
int FindNearestSurfPoint(NqOBJ *surface, NqVECTOR *P, double *u_out, double *v_out, double, double, double tol,
                         double radius)
{
    if (!surface || !P || !u_out || !v_out) return 0;
    ChSurfPointSearch rec = {surface, P, int_attr(surface, NqPRIMA_ClosedU, 0), int_attr(surface, NqPRIMA_ClosedV, 0),
                             radius};
    auto opt = std::make_unique<chrono::ChOptimizerHybrid>();
    hybrid_settings(*opt, 15, 10, tol);
    auto x = std::make_unique<double[]>(2), lo = std::make_unique<double[]>(2), hi = std::make_unique<double[]>(2);
    x[0] = x[1] = 0, lo[0] = lo[1] = 0, hi[0] = hi[1] = 1;
    opt->SetObjective(calctestDistSurfPoint, &rec);
    opt->SetVariables(2, x.get());
    opt->SetBounds(lo.get(), hi.get());
    opt->Optimize();
    *u_out = x[0], *v_out = x[1];
    return 1;
}

// u_io and v_io carry the previous contact in and the new one out, so a wheel that has moved
// little needs only the local search.
int FindNearestSurfWheel(NqOBJ *surface, NqVECTOR *P, chrono::ChMatrix33<double> *orientation, double *u_io,
                         double *v_io, double *zero_out, int force, double tol, double radius)
{
    if (!surface || !P || !u_io || !v_io) return 0;
    ChSurfWheelSearch rec = {
        surface, P, orientation, int_attr(surface, NqPRIMA_ClosedU, 0), int_attr(surface, NqPRIMA_ClosedV, 0), radius};
    auto x = std::make_unique<double[]>(2);
    x[0] = *u_io, x[1] = *v_io;
    const double d0 = calctestDistSurfWheel(x.get(), &rec);
    // With tol 0.01 and radius 0.3 the limit is 0.4: a start at distance 0.35 is refined locally,
    // one at 0.5 is searched afresh.
    if (d0 > 10 * tol + radius || force) {
        wheel_global_searches++;
        // The fixed seed makes the random search repeatable for the same input.
        chrono::CHsetRandomSeed(10);
        auto opt = std::make_unique<chrono::ChOptimizerHybrid>();
        hybrid_settings(*opt, 10, 12, tol);
        auto lo = std::make_unique<double[]>(2), hi = std::make_unique<double[]>(2);
        lo[0] = lo[1] = 0, hi[0] = hi[1] = 1;
        opt->SetObjective(calctestDistSurfWheel, &rec);
        opt->SetVariables(2, x.get());
        opt->SetBounds(lo.get(), hi.get());
        opt->Optimize();
    } else {
        // No bounds are set in this branch; the objective itself brings u and v back into range at
        // each evaluation.
        auto opt = std::make_unique<chrono::ChOptimizerLocal>();
        local_settings(*opt, 30, tol);
        opt->SetObjective(calctestDistSurfWheel, &rec);
        opt->SetVariables(2, x.get());
        opt->Optimize();
    }
    *u_io = x[0], *v_io = x[1];
    if (zero_out) *zero_out = 0;
    return 1;
}

long ChWheelGlobalSearches(void) { return wheel_global_searches; }
