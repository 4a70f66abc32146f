// The multibody library's optimisers: the search for the variables that minimise (or maximise)
// an objective function of them. The local optimiser is a downhill simplex from the start
// point; the hybrid one runs a genetic stage over the bounds first (population, generations,
// selection, crossover and mutation, elitism) and refines its best with the local stage. The
// random generator they draw from is the library's own, seeded with CHsetRandomSeed.
#pragma once

namespace chrono {

// Seeds the library's random generator; ChRandom answers a number in [0, 1) from it.
void CHsetRandomSeed(long seed);
double ChRandom();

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
};

} // namespace chrono
