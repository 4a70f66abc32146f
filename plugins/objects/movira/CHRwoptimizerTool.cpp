// The optimizer tool, its controls and its run task.
#include "plugins/objects/movira/CHRwoptimizerTool.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "chrono/chobjects.h"
#include "chrono/choptimizer.h"
#include "nqcode/nqprogress.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqidle.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRconsTool.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHwindowNqD.h"

namespace {

// What the task asks of the main thread (methods of the tool, sent through the idle queue).
enum : int {
    // The task sleeps in ask() until this request is answered, and the same holds for M_SCRIPT and
    // M_FINISH. M_PROGRESS is only queued, and nothing waits for it.
    M_EVALUATE = 2223020, // the objective at the run's point
    M_PROGRESS = 2223021, // the status line, "Value of fx" and the progress indicator
    M_SCRIPT = 2223022,   // the pre-script of the run
    M_FINISH = 2223023,   // the result shown, the post-script, the indicator ended
};

// A label's position is the value the run uses: read_settings() takes the active index and
// asyncoptimize() stores it unchanged in the optimizer, so "Blend" gives crossover 1. Reordering
// the labels would change which method a choice selects. The closing NULL ends the list.
const char *const crossovers[] = {"Aritmetic", "Blend", "Blend random", "Heuristic", "Disabled", NULL};
const char *const mutations[] = {"Uniform", "Boundary", NULL};
const char *const selections[] = {"Roulette", "Roulette and best", NULL};
// Only zero or nonzero counts for this one: asyncoptimize() turns the index into a flag, so index
// 1 switches elitism on.
const char *const elitisms[] = {"No elite at all", "Elitary mating", NULL};

// One variable of the list (a node of the host's list; the node's name is `name`).
struct VarEntry {
    // Must stay the first member: the list code casts a node pointer straight to VarEntry and
    // frees the entry through its node.
    NqNODE node;
    // node.name points into this array, so an entry must not be copied into a list by value;
    // new_entry() builds each listed one in place.
    char name[CH_OPT_NAMEMAX + 1];
    double value, lower, upper;
};

// What a run reads of the controls, taken at Apply on the main thread.
struct Settings {
    int generations, population, crossover, mutation, selection, elitism, max_iterations, max_evaluations;
    double crossover_prob, mutation_prob, objective_tol, variables_tol;
    bool minimize, phase_a, phase_b;
    // Objective evaluations between two calls of MyUpdaCycle(); zero or a negative number is
    // raised to 1 when the optimizer is set up.
    int period;
    std::string objective, pre, post;
    // Their order gives the meaning of a point: coordinate i of the optimizer's x belongs to
    // vars[i], both when a point is evaluated and when the best one is copied back.
    std::vector<chrono::CHoptVar> vars;
};

// What the task and the main thread share during a run: the requests, under `lock`.
struct Run {
    std::mutex lock;
    std::condition_variable answered_cv;
    // Cleared by ask() and set by answer(). It tells a real answer from a wake-up caused by the
    // deletion or by nothing at all.
    bool answered = false;
    std::atomic<int> deleting{0}; // the tool goes: nothing more is asked of the main thread
    // There is one slot for a point and one for its value, so only one evaluation can be under way
    // at a time.
    std::vector<double> x;        // the point of an evaluation
    double value = 0;             // its value
    // A single space means that no phase is being reported; show_progress() then leaves "Value of
    // fx" alone.
    char status[100] = " ";       // the status line
    double best = 0;              // the value shown in "Value of fx"
    int generation = 0;
    std::string message; // the optimizer's result message
    Settings settings;
};

struct Record {
    chcons::Head head;
    NqOBJ *self;
    NqOBJ *pre, *post, *objective, *fx, *listview, *var, *value, *up, *low;
    NqOBJ *crossover, *mutation, *selection, *elitism, *population, *generations, *crossover_prob, *mutation_prob;
    NqOBJ *max_iterations, *max_evaluations, *variables_tol, *objective_tol;
    NqOBJ *minimize, *phase_a, *phase_b, *period, *stop, *menu;
    NqOBJ *progress; // the layer's indicator at the last Apply (not referenced)
    // It outlives its run: the object is deleted by the next Apply or with the tool.
    NqOBJ *task;     // the task of the last run
    // Set on the main thread by the STOP button or by destroy(), and read on the task's thread by
    // MyUpdaCycle().
    std::atomic<int> stop_flag;
    // Set from just before the optimization until M_FINISH has returned, null otherwise. The task
    // owns the optimizer and deletes it.
    std::atomic<chrono::ChOptimizerHybrid *> optimizer;
    // The record owns these entries. A null head means that the list has not been initialised yet,
    // which own() corrects and the loops over the list tolerate.
    NqLIST vars;
    // Created at the first Apply, reused by the later ones and freed in destroy(), once the task
    // no longer runs.
    Run *run;
    // The tool's reference on itself, from its first Apply to its deletion: a message queued to
    // an object that nobody references deletes it once delivered.
    bool self_held;
};

// Set at registration; the task's thread needs it to queue messages for the main thread.
NqAPP *tool_app = nullptr;
// The run going on in the plug-in: its record, and whether it runs.
std::atomic<Record *> oself{nullptr};
// Goes to 1 in apply() before anything else is touched and back to 0 as the last act of the task.
// While it is 1 the task may still use its record.
std::atomic<int> running{0};

Record *rec(NqCLASS *cl, NqOBJ *obj) { return (Record *)NqCL_IADDR(cl, obj); }

// Null as long as there are no global variables, so callers test the result before they evaluate
// anything.
chrono::ChJavascriptEngine *engine() { return chrono::GLOBAL_Vars ? chrono::GLOBAL_Vars->scripting_engine : nullptr; }

// A variable name the scripts may be given: a dotted path of identifiers, nothing else (a name
// becomes part of an evaluated text).
bool script_name(const char *s)
{
    if (!s || !*s) return false;
    // True where a new identifier must begin: at the first character and after each dot.
    // "ball.pos.x2" passes; "2x" fails because a digit cannot begin an identifier, "a..b" fails at
    // the second dot, and "a." fails at the end because nothing follows the dot.
    bool start = true;
    for (const char *p = s; *p; p++) {
        const char c = *p;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        if (c == '.') {
            if (start) return false;
            start = true;
            continue;
        }
        if (!letter && !(!start && c >= '0' && c <= '9')) return false;
        start = false;
    }
    return !start;
}

bool get_variable(const char *name, double *v)
{
    chrono::ChJavascriptEngine *e = engine();
    // The name is evaluated as an expression, so it must pass script_name() first. Callers use *v
    // only when this returns true.
    return e && script_name(name) && e->chjs_Eval(name, v);
}

bool set_variable(const char *name, double v)
{
    chrono::ChJavascriptEngine *e = engine();
    // Infinity and NaN are refused because printf writes them as "inf" and "nan", which a script
    // would read as identifiers and not as numbers.
    if (!e || !script_name(name) || !isfinite(v)) return false;
    // The 40 extra bytes hold "=", a number of at most 24 characters (such as
    // -1.7976931348623157e+308), ";" and the terminator.
    char text[CH_OPT_NAMEMAX + 40], result[chrono::ChJavascriptEngine::RESULT_SIZE];
    // Seventeen significant digits are enough for a double to be read back exactly, so the script
    // computes with the very point the optimizer chose.
    snprintf(text, sizeof text, "%s=%.17g;", name, v);
    return e->chjs_Eval(text, result) != 0;
}

// ---- the controls ----

NqOBJ *inserted(NqOBJ *column, NqOBJ *g)
{
    // A gadget that could not be created is passed through as null, so controls() can go on and
    // test them all together at its end.
    if (g)
        NqSendMsg(column, NqGMM_INSERT, NqGMA_Slave, g, NqPA_Anchor, NqIntToWord(9), NqPA_PackFlags, NqIntToWord(3),
                  NqTAG_END);
    return g;
}

NqOBJ *text_field(NqOBJ *parent, NqOBJ *column, const char *label, const char *tip)
{
    return inserted(column, (NqOBJ *)NqObjectCreate(NqCLID_STRING, NqWGA_Parent, parent, NqGA_Text, label, NqGA_ToolTip,
                                                    tip, NqWGA_HelpURL, chcons::help_url, NqTAG_END));
}

NqOBJ *cycle(NqOBJ *parent, NqOBJ *column, const char *label, const char *const *labels, NqINT active, const char *tip)
{
    NqOBJ *c = chcons::Cycle(parent, column, label, labels, tip, 3);
    if (c) NqSetAttrs(c, NqMXGA_Active, NqIntToWord(active), NqTAG_END);
    return c;
}

// To be called after a change to the entries, so that the listview shows the list as it now
// stands.
void refresh_list(Record *r)
{
    if (r->listview) NqSetAttrs(r->listview, NqGLVA_List, &r->vars, NqTAG_END);
}

VarEntry *selected(Record *r)
{
    // Starts as null, so that no selection, or no listview, gives null; the callers then leave the
    // list alone.
    VarEntry *e = nullptr;
    if (r->listview) NqGetAttrs(r->listview, NqGLVA_SelectedNode, &e, NqTAG_END);
    return e;
}

int count_vars(const Record *r)
{
    int n = 0;
    // The list ends with a tail node whose next is null and which is not an entry. With entries a
    // and b the loop passes a and b, stops at the tail and returns 2. A null head gives 0.
    for (NqNODE *node = r->vars.head; node && node->next; node = node->next) n++;
    return n;
}

VarEntry *new_entry(const char *name, double lower, double upper, double value)
{
    // Cleared memory leaves the node's links null until the entry is inserted. The entry belongs
    // to the list from then on and is released with the same size, by free_vars() or delete_var().
    VarEntry *e = (VarEntry *)NqAllocMem(sizeof(VarEntry), NqMEMF_CLEAR);
    if (!e) return nullptr;
    snprintf(e->name, sizeof e->name, "%s", name);
    e->node.name = e->name;
    e->lower = lower, e->upper = upper, e->value = value;
    return e;
}

void free_vars(Record *r)
{
    // Takes the first entry until only the tail node is left; a list that was never initialised
    // has a null head and is skipped.
    while (r->vars.head && r->vars.head->next) {
        NqNODE *n = r->vars.head;
        NqRemove(n);
        NqFreeMem(n, sizeof(VarEntry));
    }
}

// Builds the gadgets in two columns, the problem and its variables in the first and the
// optimizer's settings in the second, then maps the edits to the tool's own methods. It returns
// false if any gadget except the popup menu is missing, since the other methods use them without
// testing each one.
bool controls(NqCLASS *cl, NqOBJ *obj, NqOBJ *parent, chcons::Head *head)
{
    Record *r = rec(cl, obj);
    NqOBJ *a = head->columns[0], *b = head->columns[1];
    r->pre = chcons::Browse(parent, a, "Pre optim.", "movira/javascript", "Select the javascript file", 3);
    r->post = chcons::Browse(parent, a, "Post optim.", "movira/javascript", "Select the javascript file", 3);
    r->objective = text_field(parent, a, "Objective fx",
                              "A JavaScript expression (ex: 'x*x*10+y*y*2.1')  or a function (ex: 'foo()') returning a "
                              "scalar value to optimize");
    r->fx = chcons::Float(parent, a, "Value of fx", 0, "The current value of the objective function.", 3);
    if (r->fx) NqSetAttrs(r->fx, NqFLGA_ReadOnly, NqIntToWord(1), NqTAG_END);
    r->listview = inserted(
        a, (NqOBJ *)NqObjectCreate(NqCLID_LISTVIEW, NqWGA_Parent, parent, NqGA_Text, "Vars", NqGLVA_List, &r->vars,
                                   NqMXGA_Active, NqIntToWord(2), NqGLVA_ObjectOffset, NqIntToWord(-1), NqGA_ToolTip,
                                   "List of Javascript variable to be optimized (ex: 'mvar') ", NqTAG_END));
    r->var = text_field(parent, a, "Var 1", "Javascript variable of optimization (ex: 'mvar') ");
    r->value = chcons::Float(parent, a, "value", 0, "The current value of the variable", 3);
    r->up = chcons::Float(parent, a, "Up", 10.0, "The upper limit for variable during optimization", 3);
    r->low = chcons::Float(parent, a, "Low", -10.0, "The lower limit for variable during optimization", 3);
    r->crossover = cycle(parent, b, "Crossover", crossovers, 0, "Choose how mating creates new genotypes");
    r->mutation = cycle(parent, b, "Mutation", mutations, 0, "Choose mutation type");
    r->selection = cycle(parent, b, "Selection", selections, 1, "Selection algorithm for choosing mates");
    r->elitism = cycle(parent, b, "Selection", elitisms, 0,
                       "In an elitary model, the best individual never dies (convergence is fast, but risk to be "
                       "premature!)");
    r->population = chcons::Integer(
        parent, b, "Population", 50,
        "Number of elements in population. The higher, the more precise (but slower!) genetic optimization.", 3);
    r->generations = chcons::Integer(
        parent, b, "Generations", 100,
        "Max number of generations in genetic simulation. The higher, the more precise (but slower!) genetic "
        "optimization.",
        3);
    r->crossover_prob = chcons::Float(parent, b, "probability", 0.3,
                                      "Crossover probability per generation, [0..1] . Suggested: 0.2 .. 0.4", 3);
    r->mutation_prob =
        chcons::Float(parent, b, "probability", 0.01,
                      "Mutation probability per generation, [0..1] . Suggested low values! (0.05 .. 0.0001)", 3);
    r->max_iterations =
        chcons::Integer(parent, b, "Max iterations", 50, "Limit on maximum number of gradient-search iterations.", 3);
    r->max_evaluations =
        chcons::Integer(parent, b, "Max evaluations", 200,
                        "Limit on maximum number of f() evaluations in local refinement phase A (gradient method).", 3);
    static const char *const tol_tip =
        "Limit in refinement of variables: Iteration stops if changes caused by refinement become smaller than tol.";
    r->variables_tol = chcons::Float(parent, b, "Variables tol.", 1e-6, tol_tip, 3);
    r->objective_tol = chcons::Float(parent, b, "Objective tol.", 1e-7, tol_tip, 3);
    r->minimize = chcons::Check(parent, b, "Minimize", true,
                                "If checked, minimized the objective function. Otherwise, maximizes", 3);
    r->phase_a = chcons::Check(parent, b, "Phase A (genetic)", true,
                               "If checked, performs phase A (global optimization with genetic algorithm)", 3);
    r->phase_b = chcons::Check(parent, b, "Phase B (local)", true,
                               "If checked, performs phase B (local refinement with conjugate gradient method)", 3);
    r->period = chcons::Integer(
        parent, b, "Update period", 20,
        "N function evaluations for each display refresh during optimization. Low values may slow execution", 3);
    // The hook gets no record of its own, so it goes through oself: the button acts on whichever
    // run is going on in the plug-in, and does nothing when there is none.
    void *(*hook)(void *, NqOBJ *, NqINT, void *) = [](void *, NqOBJ *, NqINT event, void *) -> void * {
        // STOP: the release asks the run going on to stop.
        Record *run = oself.load();
        if (event == NqOGM_GADGETUP && run) run->stop_flag = 1;
        return NqIntToWord(1);
    };
    // Created disabled: apply() enables it for the length of a run, and finish() disables it
    // again.
    r->stop = inserted(b, (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, parent, NqGA_Text, "   STOP!   ",
                                                  NqGA_ToolTip, "Press this button to stop optimization", NqRA_Hook,
                                                  (void *)hook, NqGA_Disabled, NqIntToWord(1), NqTAG_END));
    static NqNewMenu items[] = {
        {NqNM_MENU, (char *)"Variables", NULL, 0, 0, NULL, 0, NULL, NULL, 0},
        {NqNM_ITEM, (char *)"Add a variable", NULL, 0, 0, NULL, ChOPTM_ADDVAR, NULL, NULL, 0},
        {NqNM_ITEM, (char *)"Delete selected", NULL, 0, 0, NULL, ChOPTM_DELETEVAR, NULL, NULL, 0},
        {NqNM_END, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, 0},
    };
    // The menu is optional: without its class the tool still works, with no popup on the list.
    if (NqClassFind(NqCLID_MENU)) {
        r->menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_NewMenu, items, NqMENUA_Window, obj, NqMENUA_PopupMenu,
                                          NqIntToWord(1), NqTAG_END);
        if (r->menu && r->listview) NqSetAttrs(r->listview, NqGA_PopupMenu, r->menu, NqTAG_END);
    }
    // Each pair holds a gadget and a method number; the number is cast to a pointer only to share
    // the array and is cast back when it is mapped. The name and both limits share ChOPTM_EDITVAR,
    // because edit_entry() reads all three again.
    NqOBJ *mapped[][2] = {
        {r->pre, (NqOBJ *)(intptr_t)ChOPTM_PRESCRIPT}, {r->listview, (NqOBJ *)(intptr_t)ChOPTM_SELECTVAR},
        {r->var, (NqOBJ *)(intptr_t)ChOPTM_EDITVAR},   {r->up, (NqOBJ *)(intptr_t)ChOPTM_EDITVAR},
        {r->low, (NqOBJ *)(intptr_t)ChOPTM_EDITVAR},   {r->value, (NqOBJ *)(intptr_t)ChOPTM_EDITVALUE}};
    for (auto &m : mapped)
        if (m[0]) chwin::Map(m[0], obj, (NqINT)(intptr_t)m[1]);
    NqOBJ *all[] = {r->pre,
                    r->post,
                    r->objective,
                    r->fx,
                    r->listview,
                    r->var,
                    r->value,
                    r->up,
                    r->low,
                    r->crossover,
                    r->mutation,
                    r->selection,
                    r->elitism,
                    r->population,
                    r->generations,
                    r->crossover_prob,
                    r->mutation_prob,
                    r->max_iterations,
                    r->max_evaluations,
                    r->variables_tol,
                    r->objective_tol,
                    r->minimize,
                    r->phase_a,
                    r->phase_b,
                    r->period,
                    r->stop};
    for (NqOBJ *g : all)
        if (!g) return false;
    return true;
}

std::string string_of(NqOBJ *g)
{
    char *s = nullptr;
    if (g) NqGetAttrs(g, NqGSA_String, &s, NqTAG_END);
    // Returns a copy, so the text no longer depends on the gadget; no gadget or no string gives an
    // empty text.
    return s ? s : "";
}

// A script file's name; empty (reported) when longer than CH_OPT_FILEMAX characters.
std::string file_of(NqOBJ *g)
{
    char buffer[CH_OPT_FILEMAX + 1];
    if (chcons::StringOf(g, buffer, sizeof buffer)) return buffer;
    NqErrPos("CHRwoptimizerTool", __LINE__);
    Nq_Error("A script file name longer than %d characters is not run", CH_OPT_FILEMAX);
    return "";
}

// ---- the list and the variables (main thread) ----

void show_entry(Record *r, VarEntry *e)
{
    if (!e) return;
    NqSetAttrs(r->var, NqGSA_String, e->name, NqTAG_END);
    chwin::SetFloat(r->up, e->upper);
    chwin::SetFloat(r->low, e->lower);
    double v = 0;
    // The script variable, when it can be read, takes precedence over the value stored in the
    // entry, so the field shows what the scripts now hold.
    if (get_variable(e->name, &v)) e->value = v;
    chwin::SetFloat(r->value, e->value);
}

void edit_entry(Record *r)
{
    VarEntry *e = selected(r);
    if (!e) return;
    // Written in place, which also renames the list node, since node.name points to this array.
    // Longer names are cut to CH_OPT_NAMEMAX characters.
    snprintf(e->name, sizeof e->name, "%s", string_of(r->var).c_str());
    e->upper = chcons::FloatOf(r->up);
    e->lower = chcons::FloatOf(r->low);
    double v = 0;
    // The name may have just changed, so the value is taken from the variable it now refers to. If
    // that cannot be read, the entry keeps its former value.
    if (get_variable(e->name, &v)) e->value = v;
    chwin::SetFloat(r->value, e->value);
    refresh_list(r);
}

void edit_value(Record *r)
{
    VarEntry *e = selected(r);
    if (!e) return;
    e->value = chcons::FloatOf(r->value);
    // Has no effect on the scripts when the name is not a valid path or there is no engine; the
    // entry keeps the number all the same.
    set_variable(e->name, e->value);
}

void add_var(Record *r)
{
    char name[32];
    // Numbered from the length of the list: with two variables present the new one is "x3". It
    // goes to the head of the list.
    snprintf(name, sizeof name, "x%d", count_vars(r) + 1);
    if (VarEntry *e = new_entry(name, -10.0, 10.0, 0.0)) NqAddHead(&r->vars, &e->node);
    refresh_list(r);
}

void delete_var(Record *r)
{
    if (VarEntry *e = selected(r)) {
        // The active row is cleared before the node is freed, so that the listview does not go on
        // referring to released memory.
        NqSetAttrs(r->listview, NqMXGA_Active, NqIntToWord(-1), NqTAG_END);
        NqRemove(&e->node);
        NqFreeMem(e, sizeof(VarEntry));
    }
    refresh_list(r);
}

bool eval_text(const char *text, char *result)
{
    chrono::ChJavascriptEngine *e = engine();
    return e && e->chjs_Eval(text, result);
}

// Row i of OPTIMIZER_TOOL_VARIABLES: an array of a name and, when given, two limits and a value
// that are numbers; false (reported) for any other row.
bool read_row(int i, VarEntry *out)
{
    char text[400], result[chrono::ChJavascriptEngine::RESULT_SIZE];
    // The whole row is tested in one expression, so nothing is taken from a malformed one. The
    // name and both limits are required and the value may be left out: ['a',-5,5] gives 1, while
    // ['a',-5] and ['a',-5,'5'] give 0.
    snprintf(text, sizeof text,
             "(function(r){if(!Array.isArray(r)||r.length<3||typeof r[0]!='string')return 0;"
             "for(var k=1;k<4&&k<r.length;k++)if(typeof r[k]!='number'||!isFinite(r[k]))return 0;return 1;})"
             "(OPTIMIZER_TOOL_VARIABLES[%d])",
             i);
    double ok = 0;
    chrono::ChJavascriptEngine *e = engine();
    if (!e || !e->chjs_Eval(text, &ok) || ok != 1) {
        NqErrPos("CHRwoptimizerTool", __LINE__);
        Nq_Error("OPTIMIZER_TOOL_VARIABLES[%d] is not an array of a name and two numbers: skipped", i);
        return false;
    }
    snprintf(text, sizeof text, "OPTIMIZER_TOOL_VARIABLES[%d][0]", i);
    if (!eval_text(text, result)) return false;
    snprintf(out->name, sizeof out->name, "%s", result);
    const double defaults[3] = {-10.0, 10.0, 0.0};
    double *fields[3] = {&out->lower, &out->upper, &out->value};
    for (int k = 0; k < 3; k++) {
        // Field k is element k+1 of the row, and NaN stands for a missing one, which leaves the
        // default. For ['a',-5,5] the lower limit is -5 and the upper 5; at k=2 the test 3>3
        // fails, so the value stays 0.
        snprintf(text, sizeof text, "OPTIMIZER_TOOL_VARIABLES[%d].length>%d?OPTIMIZER_TOOL_VARIABLES[%d][%d]:NaN", i,
                 k + 1, i, k + 1);
        *fields[k] = defaults[k];
        double v = 0;
        if (e->chjs_Eval(text, &v) && isfinite(v)) *fields[k] = v;
    }
    return true;
}

void import_prescript(Record *r)
{
    const std::string file = file_of(r->pre);
    chrono::ChJavascriptEngine *e = engine();
    if (file.empty() || !e) return;
    char result[chrono::ChJavascriptEngine::RESULT_SIZE];
    // Both globals are reset before the script runs, so that what an earlier script left in them
    // is not imported as if this one had set it. The function is reset to an array because only a
    // string is accepted further down.
    e->chjs_Eval("OPTIMIZER_TOOL_VARIABLES=[];", result);
    e->chjs_Eval("OPTIMIZER_TOOL_FUNCTION=[];", result);
    if (!chrono::ChExecuteScriptFile(file)) return; // a script that does not run changes nothing
    double length = 0;
    if (e->chjs_Eval("OPTIMIZER_TOOL_VARIABLES.length", &length) && length > 0) {
        // The old entries go only when the script has supplied rows; an empty array leaves the
        // user's list as it is.
        free_vars(r);
        // Compared as a double before the cast, so a huge length is capped at MAX_VARIABLES and
        // never converted to an int it does not fit.
        const int n = length > chrono::ChOptimizer::MAX_VARIABLES ? chrono::ChOptimizer::MAX_VARIABLES : (int)length;
        for (int i = 0; i < n; i++) {
            // A temporary that only carries the fields; new_entry() makes the listed copy with its
            // own name pointer. A rejected row is skipped and the others still go in.
            VarEntry row = {};
            if (!read_row(i, &row)) continue;
            if (VarEntry *entry = new_entry(row.name, row.lower, row.upper, row.value))
                NqAddTail(&r->vars, &entry->node);
        }
        refresh_list(r);
    }
    double is_text = 0;
    if (e->chjs_Eval("typeof OPTIMIZER_TOOL_FUNCTION=='string'?1:0", &is_text) && is_text == 1 &&
        eval_text("OPTIMIZER_TOOL_FUNCTION", result))
        NqSetAttrs(r->objective, NqGSA_String, result, NqTAG_END);
}

// ---- the run ----

Settings read_settings(Record *r)
{
    Settings s;
    s.generations = (int)chcons::IntOf(r->generations, NqGIA_Number);
    s.population = (int)chcons::IntOf(r->population, NqGIA_Number);
    s.crossover = (int)chcons::IntOf(r->crossover, NqMXGA_Active);
    s.crossover_prob = chcons::FloatOf(r->crossover_prob);
    s.mutation = (int)chcons::IntOf(r->mutation, NqMXGA_Active);
    s.mutation_prob = chcons::FloatOf(r->mutation_prob);
    s.selection = (int)chcons::IntOf(r->selection, NqMXGA_Active);
    s.elitism = (int)chcons::IntOf(r->elitism, NqMXGA_Active);
    s.max_iterations = (int)chcons::IntOf(r->max_iterations, NqGIA_Number);
    s.max_evaluations = (int)chcons::IntOf(r->max_evaluations, NqGIA_Number);
    s.objective_tol = chcons::FloatOf(r->objective_tol);
    s.variables_tol = chcons::FloatOf(r->variables_tol);
    s.minimize = chcons::IntOf(r->minimize, NqGCBA_Checked) != 0;
    s.phase_a = chcons::IntOf(r->phase_a, NqGCBA_Checked) != 0;
    s.phase_b = chcons::IntOf(r->phase_b, NqGCBA_Checked) != 0;
    s.period = (int)chcons::IntOf(r->period, NqGIA_Number);
    s.objective = string_of(r->objective);
    s.pre = file_of(r->pre);
    s.post = file_of(r->post);
    // Copies the entries in list order, so edits made to the list during the run do not change the
    // variables being optimized.
    for (NqNODE *n = r->vars.head; n && n->next; n = n->next) {
        const VarEntry *e = (const VarEntry *)n;
        chrono::CHoptVar v;
        v.SetVarName(e->name);
        v.SetLimInf(e->lower), v.SetLimSup(e->upper), v.SetValue(e->value);
        s.vars.push_back(v);
    }
    return s;
}

// Asks the main thread for `method` and waits for its answer (or for the tool's deletion);
// false when no answer came.
bool ask(Record *r, int method)
{
    // Only for the task's thread: the main thread would wait here for a message that it has to
    // deliver itself.
    Run *run = r->run;
    std::unique_lock<std::mutex> g(run->lock);
    // Queued under the lock: the deletion, which sets `deleting` under it, comes either before
    // (nothing queued) or after (the tool still whole when it is referenced).
    if (run->deleting) return false;
    // Cleared while the lock is held and before the message is queued. answer() needs the same
    // lock, so an answer cannot arrive early and be wiped out here.
    run->answered = false;
    NqAppDoMsgAWhenIdle(tool_app, r->self, method, NULL);
    // The wait releases the lock, which lets the main thread take it to read the point and store
    // the value. There is no time limit: it ends with an answer or with `deleting`.
    run->answered_cv.wait(g, [run] { return run->answered || run->deleting; });
    return run->answered;
}

void answer(Run *run)
{
    std::lock_guard<std::mutex> g(run->lock);
    run->answered = true;
    run->answered_cv.notify_all();
}

// The objective at x, evaluated on the main thread; NaN (the worst) without an answer.
double objective(double *x, void *data)
{
    Record *r = (Record *)data;
    {
        // The lock is held only for the copy. It has to be released before ask(), which takes the
        // same mutex, and std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> g(r->run->lock);
        r->run->x.assign(x, x + r->run->settings.vars.size());
    }
    if (!ask(r, M_EVALUATE)) return NAN;
    std::lock_guard<std::mutex> g(r->run->lock);
    return r->run->value;
}

// The optimizer's break function, on the task's thread every Update period evaluations.
int MyUpdaCycle(void *data)
{
    Record *r = oself.load();
    // A nonzero return asks the optimizer to stop. A record that is no longer the current run is
    // treated in the same way as a pressed STOP button.
    if (!r || r != data || r->stop_flag) return 1;
    chrono::ChOptimizerHybrid *o = r->optimizer.load();
    Run *run = r->run;
    {
        std::lock_guard<std::mutex> g(run->lock);
        if (o && o->phase == chrono::ChOptimizerHybrid::PHASE_GENETIC) {
            snprintf(run->status, sizeof run->status, "A) Optimize: evaluation n.%d, generation n.%d, fx=%g,    ",
                     o->fx_evaluations, o->generation, o->best_fx);
            // Only the genetic phase sets the generation, so during the local phase the indicator
            // stays at the last generation reached.
            run->best = o->best_fx, run->generation = o->generation;
        } else if (o && o->phase == chrono::ChOptimizerHybrid::PHASE_LOCAL) {
            snprintf(run->status, sizeof run->status, "B) local refinement: evaluation n.%d, fx=%g,    ",
                     o->local.fx_evaluations, o->local.best_fx);
            run->best = o->local.best_fx;
        } else {
            snprintf(run->status, sizeof run->status, " ");
        }
        // Queued without waiting, so the display does not hold up the computation. If several
        // updates are pending, each shows the latest status, as there is only one copy of it.
        if (!run->deleting) NqAppDoMsgAWhenIdle(tool_app, r->self, M_PROGRESS, NULL);
    }
    return 0;
}

// The task: computes only.
void asyncoptimize(void *param, void *)
{
    Record *r = (Record *)param;
    // The record must be the one that apply() published; otherwise the task gives the plug-in free
    // again and touches nothing else.
    if (r != oself.load()) {
        running = 0;
        return;
    }
    Run *run = r->run;
    const Settings &s = run->settings;
    r->stop_flag = 0;
    // Runs before any evaluation, so the objective can use functions and variables that the script
    // defines. The task waits for it but does not look at the outcome.
    if (!s.pre.empty()) ask(r, M_SCRIPT);
    auto *o = new chrono::ChOptimizerHybrid();
    o->SetObjective(objective, r);
    o->break_funct = MyUpdaCycle, o->break_data = r, o->break_cycle = s.period > 0 ? s.period : 1;
    o->minimize = s.minimize;
    o->C_genetic = s.phase_a, o->C_local = s.phase_b;
    o->popsize = s.population, o->max_generations = s.generations;
    o->selection = s.selection, o->crossover = s.crossover, o->mutation = s.mutation, o->elite = s.elitism != 0;
    o->mutation_prob = s.mutation_prob, o->crossover_prob = s.crossover_prob;
    o->local.maxiters = s.max_iterations, o->local.maxevaluations = s.max_evaluations;
    o->local.arg_tol = s.variables_tol, o->local.fun_tol = s.objective_tol;
    // Added in the order of settings.vars, on which evaluate() and the copy of the result below
    // both rely.
    for (const chrono::CHoptVar &v : s.vars) o->AddOptVar(v);
    // Published before the optimization starts, because MyUpdaCycle() reads the phase and the
    // counters through this pointer.
    r->optimizer = o;
    // An empty list: the optimizer has no variable and says so.
    o->Optimize();
    {
        std::lock_guard<std::mutex> g(run->lock);
        run->best = o->opt_fx;
        run->message = o->err_message ? o->err_message : "";
        // The variables of the run now hold the optimizer's final point, from which finish()
        // writes the script variables.
        for (int i = 0; i < o->GetNumOfVars(); i++) run->settings.vars[(size_t)i] = *o->GetVar(i);
    }
    ask(r, M_FINISH);
    // Cleared before the delete, so that the record never points to a freed optimizer.
    r->optimizer = nullptr;
    delete o;
    // The order matters: once `running` is 0, destroy() may free the run and the record, and
    // another Apply may set oself. Nothing of the record may be used after that, and clearing
    // oself later could erase the next run.
    oself = nullptr;
    running = 0;
}

// ---- what the main thread does for the run ----

void evaluate(Record *r)
{
    // Sets each variable, then evaluates the objective: with variables a and b and the point (1.5,
    // -2), the scripts get a=1.5 and b=-2 before the expression is computed. The lock is not held
    // while scripts run, and the names are read without it because the task is asleep in ask().
    Run *run = r->run;
    std::vector<double> x;
    {
        std::lock_guard<std::mutex> g(run->lock);
        x = run->x;
    }
    for (size_t i = 0; i < x.size() && i < run->settings.vars.size(); i++)
        set_variable(run->settings.vars[i].GetVarName(), x[i]);
    double v = NAN;
    chrono::ChJavascriptEngine *e = engine();
    // A failed evaluation is set to NaN explicitly, whatever the engine may have left in v.
    if (!e || !e->chjs_Eval(run->settings.objective.c_str(), &v)) v = NAN;
    {
        std::lock_guard<std::mutex> g(run->lock);
        run->value = v;
    }
    // Sent on failure too; without it the task would wait until the tool is deleted.
    answer(run);
}

void show_progress(Record *r)
{
    char status[sizeof r->run->status];
    double best = 0;
    int generation = 0;
    {
        // Copies everything at once, so that the text, the value and the generation come from the
        // same update, and the gadgets are changed without the lock.
        std::lock_guard<std::mutex> g(r->run->lock);
        memcpy(status, r->run->status, sizeof status);
        best = r->run->best, generation = r->run->generation;
    }
    // Generation 0 means that none has been reported yet, so the indicator is not moved.
    if (r->progress && generation) NqSendMsgA3(r->progress, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(generation));
    if (strcmp(status, " ") != 0) chwin::SetFloat(r->fx, best);
    ChStatusMsg(status);
}

void finish(Record *r)
{
    Run *run = r->run;
    double best = 0;
    std::string message;
    {
        std::lock_guard<std::mutex> g(run->lock);
        best = run->best, message = run->message;
    }
    chwin::SetFloat(r->fx, best);
    NqSetAttrs(r->stop, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    // The best point stays in the script variables.
    for (const chrono::CHoptVar &v : run->settings.vars) set_variable(v.GetVarName(), v.GetValue());
    if (VarEntry *e = selected(r)) {
        double v = 0;
        if (get_variable(e->name, &v)) e->value = v;
        chwin::SetFloat(r->value, e->value);
    }
    if (!run->settings.post.empty()) chrono::ChExecuteScriptFile(run->settings.post);
    if (r->progress) {
        NqSendMsgA(r->progress, NqPROGREM_END, NULL);
        NqSetAttrs(r->progress, NqPROGREA_InfoString, message.c_str(), NqTAG_END);
        NqSendMsgA3(r->progress, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(0));
    }
    // Answered last: until then the task cannot clear `running`, so an Apply made while the
    // post-script runs is still refused.
    answer(run);
}

// Apply: refused while a run goes on anywhere in the plug-in; `running` is set here, before the
// task starts, so that a second Apply is refused and no live task is deleted.
void *apply(NqCLASS *cl, NqOBJ *obj, NqOBJ *layer)
{
    int idle = 0;
    // Test and set are one step, so only one caller can move it from 0 to 1. From here on, every
    // exit that starts no task has to put it back to 0.
    if (!running.compare_exchange_strong(idle, 1)) {
        NqErrPos("CHRwoptimizerTool", __LINE__);
        Nq_Error("An optimizer is already running... no simultaneous optimizations are allowed!");
        return NqIntToWord(1);
    }
    if (!layer) {
        running = 0;
        return NqIntToWord(0);
    }
    Record *r = rec(cl, obj);
    if (!r->self_held) {
        NqSendMsgA3(obj, NqRM_REF, NULL, NULL, NULL);
        r->self_held = true;
    }
    r->progress = NULL;
    NqGetAttrs(layer, NqOLAYA_ProgressIndicator, &r->progress, NqTAG_END);
    // The previous task object can go: its code cleared `running` as its last act, or this Apply
    // would have been refused.
    if (r->task) NqObjectDelete(r->task), r->task = NULL;
    if (!r->run) r->run = new Run();
    r->run->deleting = 0;
    // Can be replaced without the lock, as no task is using the run at this point.
    r->run->settings = read_settings(r);
    // Otherwise the first update could move the indicator to the last generation of the previous
    // run.
    r->run->generation = 0;
    NqSetAttrs(r->stop, NqGA_Disabled, NqIntToWord(0), NqTAG_END);
    if (r->progress) {
        NqSetAttrs(r->progress, NqPROGREA_InfoString, "Optimizing...", NqTAG_END);
        // The indicator's range is the number of generations, which is also the unit
        // show_progress() reports in.
        NqSendMsgA3(r->progress, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(r->run->settings.generations));
    }
    // Must be set before the task is created, since the task compares it with its own record and
    // gives up if they differ.
    oself = r;
    r->task = (NqOBJ *)NqObjectCreate(NqCLID_TASK, NqTA_Code, (void *)asyncoptimize, NqTA_Param, r, NqTA_Priority,
                                      NqIntToWord(NqTPRI_NORMAL), NqTAG_END);
    if (!r->task) {
        // With no task to end the run, its state is undone here, or no later Apply would be
        // accepted.
        oself = nullptr;
        running = 0;
        NqSetAttrs(r->stop, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    }
    return NqIntToWord(1);
}

void *check(NqCLASS *, NqOBJ *, NqOBJ *) { return NqIntToWord(1); }

bool own(NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **answer_out)
{
    Record *r = rec(cl, obj);
    // Left to the caller before the record is touched.
    if (method == NqRM_CREATE) return false;
    if (!r->vars.head) NqNewList(&r->vars); // every later method passes here first
    if (!r->self) r->self = obj;
    switch (method) {
    case ChOPTM_SELECTVAR: show_entry(r, selected(r)); break;
    case ChOPTM_EDITVAR: edit_entry(r); break;
    case ChOPTM_EDITVALUE: edit_value(r); break;
    case ChOPTM_PRESCRIPT: import_prescript(r); break;
    case ChOPTM_ADDVAR: add_var(r); break;
    case ChOPTM_DELETEVAR: delete_var(r); break;
    case M_EVALUATE:
        // A request means something only once an Apply has created the run; without one the method
        // is reported as not handled.
        if (!r->run) return false;
        evaluate(r);
        break;
    case M_PROGRESS:
        if (!r->run) return false;
        show_progress(r);
        break;
    case M_SCRIPT:
        if (!r->run) return false;
        chrono::ChExecuteScriptFile(r->run->settings.pre);
        // Answered whether or not the script ran, because the task is waiting.
        answer(r->run);
        break;
    case M_FINISH:
        if (!r->run) return false;
        finish(r);
        break;
    default: return false;
    }
    *answer_out = NqIntToWord(1);
    return true;
}

// DELETE: a run of this tool is stopped and waited for; the list goes.
void destroy(NqCLASS *cl, NqOBJ *obj)
{
    Record *r = rec(cl, obj);
    if (r->task) {
        // A task object may remain from a finished run, and the run going on may belong to another
        // tool; only a live run of this record is waited for.
        if (oself.load() == r && running) {
            r->stop_flag = 1;
            {
                std::lock_guard<std::mutex> g(r->run->lock);
                // Set under the lock, so that no message to this tool can be queued afterwards,
                // and followed by a notify that wakes a task waiting in ask(). The main thread
                // cannot answer requests while it waits here, so they have to come back
                // unanswered.
                r->run->deleting = 1;
                r->run->answered_cv.notify_all();
            }
            while (running) NqSleepMs(100);
        }
        NqObjectDelete(r->task);
        r->task = NULL;
    }
    free_vars(r);
    if (r->menu) NqObjectDelete(r->menu), r->menu = NULL;
    // Possible only now that the task has ended, since it uses the run's lock and settings until
    // then. If there never was an Apply this is null, and the delete does nothing.
    delete r->run;
    r->run = NULL;
    if (r->self_held) {
        r->self_held = false;
        NqSendMsgA3(obj, NqRM_UNREF, NULL, NULL, NULL); // the deletion still holds it
    }
}

// The entries are positional: the callbacks must stay in the order in which chcons::Tool declares
// them.
chcons::Tool tool = {ChCLID_WOPTIMIZERTOOL,
                     "Optimization",
                     "Optimizer",
                     (int)sizeof(Record),
                     "ico-optim.bmp",
                     controls,
                     check,
                     apply,
                     own,
                     destroy};

} // namespace

extern "C" int ChrRegisterWoptimizerToolClass(NqAPP *app)
{
    // Stored before the class is registered, so it is there before any tool can start a run.
    tool_app = app;
    return chcons::Register(app, &tool);
}

// Nonzero from an accepted Apply until the task's end, which includes the pre-script and the
// post-script.
int ChOptimizerRunning(void) { return running.load(); }
