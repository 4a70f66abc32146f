// The multibody library's optimisers: the search for the variables that minimise (or maximise)
// an objective function of them. The local optimiser is a downhill simplex from the start
// point; the hybrid one runs a genetic stage over the bounds first (population, generations,
// selection, crossover and mutation, elitism) and refines its best with the local stage. The
// random generator they draw from is the library's own, seeded with CHsetRandomSeed.
#pragma once

#include <stddef.h>

#include <vector>

namespace chrono {

// Seeds the library's random generator; ChRandom answers a number in [0, 1) from it.
void CHsetRandomSeed(long seed);
double ChRandom();

// One variable of an optimisation: its name (for the caller that binds it to something, such
// as a script variable; at most NAME_MAX characters, cut), its bounds and its value (the start
// point, and the best found after a run).
class CHoptVar {
  public:
    static constexpr int NAME_MAX = 100;
    CHoptVar() = default;
    void SetVarName(const char *name);
    const char *GetVarName() const { return varname; }
    void SetLimInf(double v) { lim_inf = v; }
    void SetLimSup(double v) { lim_sup = v; }
    double GetLimInf() const { return lim_inf; }
    double GetLimSup() const { return lim_sup; }
    void SetValue(double v) { value = v; }
    double GetValue() const { return value; }

  private:
    char varname[NAME_MAX + 1] = "";
    double lim_inf = -10, lim_sup = 10, value = 0;
};

class ChOptimizer {
  public:
    using Objective = double (*)(double *x, void *data);
    // The most variables an optimiser takes.
    static constexpr int MAX_VARIABLES = 1000;

    ChOptimizer() = default;
    virtual ~ChOptimizer() = default;
    // The objective, its data pointer and the caller's variables (read as the start point,
    // written with the best found); the caller keeps them.
    void SetObjective(Objective f, void *data) { fx = f, fx_data = data; }
    // False beyond MAX_VARIABLES or for a NULL array.
    bool SetVariables(int n, double *x);
    // Lower and upper bounds of each variable (the caller keeps the arrays), NULL for none.
    void SetBounds(double *inf, double *sup) { xv_inf = inf, xv_sup = sup; }
    bool minimize = true;
    // Runs the search; false when there is no objective or no variable (the variables stay).
    virtual bool Optimize() = 0;
    // Variables kept by the optimiser, used when no array was given (SetVariables): each starts
    // at its value kept within its bounds and takes the best found. False beyond MAX_VARIABLES.
    bool AddOptVar(const CHoptVar &v);
    int GetNumOfVars() const { return (int)optvars.size(); }
    CHoptVar *GetVar(int i) { return i >= 0 && i < GetNumOfVars() ? &optvars[(size_t)i] : nullptr; }
    // Called every break_cycle calls of the objective (at least 1) with break_data; a nonzero
    // answer ends the run early (user_break then holds 1): the objective is not called again.
    int (*break_funct)(void *data) = nullptr;
    void *break_data = nullptr;
    int break_cycle = 1;
    bool user_break = false;
    // The best objective value found so far in the current run (as the objective gives it).
    double best_fx = 0;
    double opt_fx = 0;      // the best objective value found
    int fx_evaluations = 0; // the objective's calls of the last run
    const char *err_message = "";

  protected:
    // The objective at x, as a value to minimise (negated when maximising); a value that is not
    // a number counts as the worst.
    double eval(double *x);
    // x kept inside the bounds, when there are bounds.
    void clamp(double *x) const;
    bool ready();
    Objective fx = nullptr;
    void *fx_data = nullptr;
    int nv = 0;
    double *xv = nullptr, *xv_inf = nullptr, *xv_sup = nullptr;
    // The kept variables as arrays while a run uses them.
    std::vector<CHoptVar> optvars;
    std::vector<double> own_x, own_inf, own_sup;
    bool own_arrays = false;
    // Before and after a run that uses the kept variables.
    void take_optvars();
    void give_optvars();
    bool seen_best = false;
};

// A downhill simplex from the variables' start point.
class ChOptimizerLocal : public ChOptimizer {
  public:
    int maxiters = 100;        // iterations of the simplex
    int maxevaluations = 200;  // calls of the objective
    double arg_tol = 1e-8;     // stop when the simplex is no wider than this
    double fun_tol = 1e-8;     // stop when its values spread no more than this
    double initial_step = 0.1; // the simplex's first size
    bool Optimize() override;
};

// A genetic stage over the bounds (the start point is one individual), then the local stage
// from the best individual.
class ChOptimizerHybrid : public ChOptimizer {
  public:
    enum { SELEC_ROULETTE = 0, SELEC_ROULETTEBEST = 1 };
    enum { CROSSOVER_ARITMETIC = 0, CROSSOVER_BLEND = 1 };
    enum { MUTATION_UNIFORM = 0, MUTATION_BOUNDARY = 1 };
    // The genetic stage: its sizes are kept within 2 to MAX_POPULATION and 0 to MAX_GENERATIONS.
    static constexpr int MAX_POPULATION = 10000;
    static constexpr int MAX_GENERATIONS = 100000;
    int popsize = 30;
    int max_generations = 50;
    int selection = SELEC_ROULETTE;
    int crossover = CROSSOVER_ARITMETIC;
    int mutation = MUTATION_UNIFORM;
    bool elite = true;
    double mutation_prob = 0.01;
    double crossover_prob = 0.3;
    // The local stage's settings.
    ChOptimizerLocal local;
    bool Optimize() override;
    // Calls of the objective by the genetic stage in the last run (0 when it did not run).
    int genetic_evaluations = 0;
    // The stages to run (both by default); with neither the run evaluates nothing.
    bool C_genetic = true, C_local = true;
    // The stage running (PHASE_NONE outside a run) and the genetic generation reached.
    enum { PHASE_NONE = 0, PHASE_GENETIC = 1, PHASE_LOCAL = 2 };
    int phase = PHASE_NONE;
    int generation = 0;

  private:
    // The genetic stage: the last generation's fitness and its best individual, copied to the
    // variables.
    void genetic(std::vector<double> &fit, size_t &best);
};

} // namespace chrono
