// The library's optimisers and its random generator.
#include "chrono/choptimizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdio.h>
#include <vector>

namespace chrono {

namespace {

// A function-local static, so it is built on first use and shared by every draw in the library.
// The fixed initial seed gives the same sequence in each run until CHsetRandomSeed is called.
std::mt19937 &generator()
{
    static std::mt19937 gen(5489u);
    return gen;
}

// The largest cost a comparison can meet. Points that could not be evaluated get it and so sort
// last, whether minimising or maximising.
constexpr double WORST = std::numeric_limits<double>::max();

} // namespace

void CHsetRandomSeed(long seed) { generator().seed((std::mt19937::result_type)seed); }

double ChRandom() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator()); }

// A null name becomes an empty one, and a name longer than the buffer is cut short but still
// terminated.
void CHoptVar::SetVarName(const char *name) { snprintf(varname, sizeof varname, "%s", name ? name : ""); }

bool ChOptimizer::AddOptVar(const CHoptVar &v)
{
    if ((int)optvars.size() >= MAX_VARIABLES) return false;
    optvars.push_back(v);
    return true;
}

// Copies optvars into arrays owned by this object and points nv, xv and the bounds at them. Limits
// given in reverse are swapped before the value is clamped: limits 5 and 2 with value 9 become 2
// to 5 with start 5. The vectors must not be resized while those pointers are in use.
void ChOptimizer::take_optvars()
{
    const size_t n = optvars.size();
    own_x.resize(n), own_inf.resize(n), own_sup.resize(n);
    for (size_t i = 0; i < n; i++) {
        own_inf[i] = std::min(optvars[i].GetLimInf(), optvars[i].GetLimSup());
        own_sup[i] = std::max(optvars[i].GetLimInf(), optvars[i].GetLimSup());
        own_x[i] = std::min(std::max(optvars[i].GetValue(), own_inf[i]), own_sup[i]);
    }
    nv = (int)n, xv = own_x.data(), xv_inf = own_inf.data(), xv_sup = own_sup.data();
    own_arrays = true;
}

// Counterpart of take_optvars. It does nothing for arrays supplied by the caller. Clearing xv
// makes the next ready() read optvars afresh.
void ChOptimizer::give_optvars()
{
    if (!own_arrays) return;
    for (size_t i = 0; i < optvars.size() && i < own_x.size(); i++) optvars[i].SetValue(own_x[i]);
    nv = 0, xv = xv_inf = xv_sup = nullptr;
    own_arrays = false;
}

// The array stays the caller's: it supplies the start point and receives the result, so it must
// outlive Optimize().
bool ChOptimizer::SetVariables(int n, double *x)
{
    if (n < 0 || n > MAX_VARIABLES || (n > 0 && !x)) return false;
    nv = n, xv = x;
    return true;
}

// Returns a cost where lower is better in both directions, so callers compare without looking at
// minimize; best_fx keeps the objective's own sign. NaN becomes WORST, because NaN would break the
// ordering std::sort relies on. After a user break, further calls return WORST without calling fx
// or counting.
double ChOptimizer::eval(double *x)
{
    if (user_break) return WORST;
    fx_evaluations++;
    const double v = fx(x, fx_data);
    if (!std::isnan(v) && (!seen_best || (minimize ? v < best_fx : v > best_fx))) best_fx = v, seen_best = true;
    // Tested after the evaluation, so the value just computed is still returned. The max avoids a
    // modulo by zero.
    if (break_funct && fx_evaluations % std::max(1, break_cycle) == 0 && break_funct(break_data)) user_break = true;
    if (std::isnan(v)) return WORST;
    return minimize ? v : -v;
}

// A null bound array leaves that side open.
void ChOptimizer::clamp(double *x) const
{
    for (int i = 0; i < nv; i++) {
        if (xv_inf && x[i] < xv_inf[i]) x[i] = xv_inf[i];
        if (xv_sup && x[i] > xv_sup[i]) x[i] = xv_sup[i];
    }
}

bool ChOptimizer::ready()
{
    fx_evaluations = 0;
    user_break = seen_best = false;
    best_fx = 0;
    // An array set by the caller takes precedence over optvars.
    if (!xv && !optvars.empty()) take_optvars();
    if (!fx)
        err_message = "No objective function";
    else if (nv <= 0 || !xv)
        err_message = "No variables";
    else
        return err_message = "", true;
    return false;
}

// Nelder-Mead: reflection 1, expansion 2, contraction 1/2, shrink 1/2.
bool ChOptimizerLocal::Optimize()
{
    if (!ready()) return false;
    const int n = nv;
    std::vector<std::vector<double>> pts((size_t)n + 1, std::vector<double>(xv, xv + n));
    std::vector<double> val((size_t)n + 1);
    for (int i = 0; i < n; i++) {
        double &c = pts[(size_t)i + 1][(size_t)i];
        // Each extra vertex moves one coordinate by 5% of its size plus initial_step: 2 with a
        // step of 0.1 becomes 2.2.
        c += (c != 0 ? std::fabs(c) * 0.05 : 0) + initial_step;
        clamp(pts[(size_t)i + 1].data());
        // If a bound pushed the vertex back onto the start, step the other way; otherwise the
        // simplex would be flat in this coordinate and could not explore it.
        if (pts[(size_t)i + 1][(size_t)i] == xv[i]) c = xv[i] - initial_step, clamp(pts[(size_t)i + 1].data());
    }
    auto budget = [&] { return fx_evaluations < std::max(1, maxevaluations); };
    for (size_t i = 0; i <= (size_t)n; i++) val[i] = budget() || i == 0 ? eval(pts[i].data()) : WORST;
    std::vector<size_t> order((size_t)n + 1);
    std::vector<double> centre((size_t)n), trial((size_t)n), trial2((size_t)n);
    // Places a point on the line through the centroid and the worst vertex. With centre 3 and
    // worst 5, t = -1 gives 1, -2 gives -1, -0.5 gives 2 and 0.5 gives 4.
    auto point = [&](double t, std::vector<double> &out) {
        const std::vector<double> &worst = pts[order.back()];
        for (int j = 0; j < n; j++) out[(size_t)j] = centre[(size_t)j] + t * (worst[(size_t)j] - centre[(size_t)j]);
        clamp(out.data());
    };
    for (int iter = 0; iter < maxiters && budget() && !user_break; iter++) {
        for (size_t i = 0; i < order.size(); i++) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return val[a] < val[b]; });
        double width = 0;
        for (size_t i = 1; i <= (size_t)n; i++)
            for (int j = 0; j < n; j++)
                width = std::max(width, std::fabs(pts[order[i]][(size_t)j] - pts[order[0]][(size_t)j]));
        if (width <= arg_tol || std::fabs(val[order.back()] - val[order[0]]) <= fun_tol) break;
        // The centroid leaves out the worst vertex, which is the last in order.
        std::fill(centre.begin(), centre.end(), 0.0);
        for (size_t i = 0; i < (size_t)n; i++)
            for (int j = 0; j < n; j++) centre[(size_t)j] += pts[order[i]][(size_t)j] / n;
        const size_t w = order.back();
        point(-1, trial);
        const double fr = eval(trial.data());
        if (fr < val[order[0]] && budget()) {
            point(-2, trial2);
            const double fe = eval(trial2.data());
            if (fe < fr)
                pts[w] = trial2, val[w] = fe;
            else
                pts[w] = trial, val[w] = fr;
        } else if (fr < val[order[(size_t)n - 1]]) {
            pts[w] = trial, val[w] = fr;
        } else if (budget()) {
            // Contract on the reflected side if reflection at least beat the worst vertex,
            // otherwise on the worst vertex's own side.
            point(fr < val[w] ? -0.5 : 0.5, trial2);
            const double fc = eval(trial2.data());
            if (fc < std::min(fr, val[w])) {
                pts[w] = trial2, val[w] = fc;
            } else {
                // Shrink towards the best vertex, which stays put. If the budget ends midway, the
                // remaining vertices keep their old position and value, so the two still match.
                for (size_t i = 1; i <= (size_t)n && budget(); i++) {
                    std::vector<double> &p = pts[order[i]];
                    for (int j = 0; j < n; j++)
                        p[(size_t)j] = pts[order[0]][(size_t)j] + 0.5 * (p[(size_t)j] - pts[order[0]][(size_t)j]);
                    val[order[i]] = eval(p.data());
                }
            }
        }
    }
    // Searched again because order may be stale after the last replacement. The copy must precede
    // give_optvars, which reads the array behind xv and then clears the pointer.
    const size_t best = (size_t)(std::min_element(val.begin(), val.end()) - val.begin());
    std::copy(pts[best].begin(), pts[best].end(), xv);
    opt_fx = minimize ? val[best] : -val[best];
    give_optvars();
    return true;
}

bool ChOptimizerHybrid::Optimize()
{
    if (!ready()) return false;
    genetic_evaluations = 0;
    generation = 0;
    phase = PHASE_NONE;
    // This path returns true with no evaluations, so only err_message tells it from a real run.
    if (!C_genetic && !C_local) {
        err_message = "No stage of the optimization is enabled: nothing was evaluated";
        give_optvars();
        return true;
    }
    const int n = nv;
    std::vector<double> fit;
    size_t best = 0;
    if (C_genetic) {
        phase = PHASE_GENETIC;
        genetic(fit, best);
    }
    if (C_local && !user_break) {
        // The local stage from the best individual (or the start point), within the same bounds.
        phase = PHASE_LOCAL;
        ChOptimizerLocal &l = local;
        l.SetObjective(fx, fx_data);
        // The local stage works directly on the same array, where genetic() has left its best
        // individual, so its result needs no copying back.
        l.SetVariables(n, xv);
        l.SetBounds(xv_inf, xv_sup);
        l.minimize = minimize;
        l.break_funct = break_funct, l.break_data = break_data, l.break_cycle = break_cycle;
        l.Optimize();
        user_break = l.user_break;
        // The local optimiser counts from zero, so 500 genetic and 80 local evaluations give 580.
        fx_evaluations = genetic_evaluations + l.fx_evaluations;
        opt_fx = l.fx_evaluations ? l.opt_fx : (C_genetic ? (minimize ? fit[best] : -fit[best]) : 0.0);
    } else if (C_genetic) {
        opt_fx = minimize ? fit[best] : -fit[best];
    }
    phase = PHASE_NONE;
    err_message = user_break ? "Optimization stopped by the user" : "Optimization done";
    give_optvars();
    return true;
}

void ChOptimizerHybrid::genetic(std::vector<double> &fit, size_t &best_index)
{
    const int n = nv;
    const int pop = std::min(std::max(popsize, 2), MAX_POPULATION);
    const int gens = std::min(std::max(max_generations, 0), MAX_GENERATIONS);
    std::vector<double> lo((size_t)n), hi((size_t)n);
    for (int j = 0; j < n; j++) {
        // A missing bound is replaced by the start value minus or plus 1, for random draws only;
        // clamp still treats that side as open.
        lo[(size_t)j] = xv_inf ? xv_inf[j] : xv[j] - 1;
        hi[(size_t)j] = xv_sup ? xv_sup[j] : xv[j] + 1;
        if (hi[(size_t)j] < lo[(size_t)j]) std::swap(lo[(size_t)j], hi[(size_t)j]);
    }
    auto random_in = [&](int j) { return lo[(size_t)j] + ChRandom() * (hi[(size_t)j] - lo[(size_t)j]); };
    std::vector<std::vector<double>> people((size_t)pop, std::vector<double>((size_t)n));
    fit.assign((size_t)pop, 0.0);
    // The start point joins the first population, so a good guess by the caller can compete.
    people[0].assign(xv, xv + n);
    clamp(people[0].data());
    for (size_t i = 1; i < (size_t)pop; i++)
        for (int j = 0; j < n; j++) people[i][(size_t)j] = random_in(j);
    for (size_t i = 0; i < (size_t)pop; i++) fit[i] = eval(people[i].data());
    for (int g = 0; g < gens && !user_break; g++) {
        generation = g + 1;
        const size_t best = (size_t)(std::min_element(fit.begin(), fit.end()) - fit.begin());
        // Roulette over rank weights, which works whatever the sign of the objective.
        std::vector<size_t> rank((size_t)pop);
        for (size_t i = 0; i < rank.size(); i++) rank[i] = i;
        std::sort(rank.begin(), rank.end(), [&](size_t a, size_t b) { return fit[a] < fit[b]; });
        // Weights run from pop for the best down to 1. With four individuals they are 4, 3, 2, 1
        // and total 10; a draw of 5 passes the first and lands on the second.
        const double total = pop * (pop + 1) / 2.0;
        auto pick = [&]() -> const std::vector<double> & {
            if (selection == SELEC_ROULETTEBEST && ChRandom() < 0.5) return people[best];
            double r = ChRandom() * total;
            for (size_t k = 0; k < rank.size(); k++) {
                r -= (double)(pop - (int)k);
                if (r <= 0) return people[rank[k]];
            }
            return people[rank.front()];
        };
        std::vector<std::vector<double>> next;
        next.reserve((size_t)pop);
        if (elite) next.push_back(people[best]);
        while ((int)next.size() < pop) {
            // Copies, since pick returns references into people, which must stay unchanged until
            // next is full.
            std::vector<double> a = pick(), b = pick();
            if (ChRandom() < crossover_prob) {
                const double w = ChRandom();
                for (int j = 0; j < n; j++) {
                    const double x = a[(size_t)j], y = b[(size_t)j];
                    if (crossover == CROSSOVER_BLEND) {
                        // The range reaches half the parents' distance beyond each of them: 2 and
                        // 6 give 0 to 8. The clamp below brings the child back within bounds.
                        const double span = std::fabs(x - y) * 0.5, l = std::min(x, y) - span;
                        a[(size_t)j] = l + ChRandom() * (std::fabs(x - y) + 2 * span);
                    } else {
                        // One w serves all coordinates, so the child lies on the segment between
                        // its parents.
                        a[(size_t)j] = w * x + (1 - w) * y;
                    }
                }
            }
            for (int j = 0; j < n; j++)
                if (ChRandom() < mutation_prob)
                    a[(size_t)j] = mutation == MUTATION_BOUNDARY ? (ChRandom() < 0.5 ? lo[(size_t)j] : hi[(size_t)j])
                                                                 : random_in(j);
            clamp(a.data());
            next.push_back(std::move(a));
        }
        // Saved before fit is overwritten. The elite sits in slot 0 and keeps its known cost,
        // which spares one evaluation per generation.
        const double elite_fit = fit[best];
        people.swap(next);
        for (size_t i = (elite ? 1 : 0); i < (size_t)pop; i++) fit[i] = eval(people[i].data());
        if (elite) fit[0] = elite_fit;
    }
    const size_t best = (size_t)(std::min_element(fit.begin(), fit.end()) - fit.begin());
    std::copy(people[best].begin(), people[best].end(), xv);
    genetic_evaluations = fx_evaluations;
    best_index = best;
}

} // namespace chrono
