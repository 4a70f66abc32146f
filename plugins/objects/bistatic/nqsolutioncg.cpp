// The solution control gadget (3008, "nqsolutioncg", a level tool bar): the render-bases check
// box of the selected solutions, on the bar scheme.
#include "plugins/objects/bistatic/nqsolutioncg.h"

#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "primgad/s3bar.h"
#include "selgad/s3level.h"
#include "plugins/objects/bistatic/nqsolution.h"
#include "nqradaredit.h"

namespace {

// Describes a tool bar with one check box that shows and edits ShowBases of solutions. As with any
// table-driven bar here, make_bar gathers the rows, texts and layout, and showbases_edit commits a
// click to the objects in prims. The solution class is registered before the bar that works on it.
enum { T_SHOWBASES, T_SHOWBASESTIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"ShowBases", (char *)"Render bases", 0},
    {(char *)"ShowBasesTip", (char *)"Render bistatic bases", 0},
};

struct SolutionBarData {
    NqOBJ *window, *packer, *showbases, *layer, *prims;
    NqINT undo_active;
};

// The edit handler needs the bar's application, while the bar needs the rows that name the
// handler, hence this early declaration.
extern s3bar::Bar solution_bar;

void *showbases_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    SolutionBarData *d = (SolutionBarData *)rec;
    // With no target objects the edit is dropped and 0 is returned; otherwise the gadget itself is
    // the answer.
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_int(solution_bar.reg.app, d->prims, NqSOLUTIONA_ShowBases, p1, p3);
    return obj;
}

#define AT(f) offsetof(SolutionBarData, f)
const s3bar::Row rows[] = {
    s3bar::toggle(NqSOLUTIONCGM_SHOWBASES, T_SHOWBASES, T_SHOWBASESTIP)
        .showing_attr(NqSOLUTIONA_ShowBases)
        .shown_in(NqGCBA_Checked)
        .kept_at(AT(showbases))
        .handled_by(showbases_edit),
};

// Gives the scheme the byte offsets of the members it looks after, so that it can work without
// knowing SolutionBarData.
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

const NqINT watched[] = {0, NqSOLUTIONA_ShowBases};

void registered(NqAPP *, s3bar::Bar *)
{
    NqSetClassAttrs(NqCLID_SOLUTIONCONTROLGADGET, NqRCA_Description, "Solution gadget", NqTAG_END);
}

s3bar::Bar make_bar()
{
    s3bar::Bar b = s3bar::record_bar<SolutionBarData>("nqsolutioncg", NqCLID_SOLUTIONCONTROLGADGET, NqCLID_SOLUTION,
                                                      rows, texts, &layout, watched, s3bar::count_of(watched));
    b.library = "nqbistatic";
    b.superclass = NqCLID_LEVELTOOLGADGET;
    b.register_super = NqRegisterLevelToolGadgetClass;
    b.own_edit_mode = true;
    b.after_register = registered;
    return b;
}

// Must stay below rows and layout, which static initialization sets up in the order they are
// written.
s3bar::Bar solution_bar = make_bar();

} // namespace

int NqRegisterSolutionControlGadgetClass(NqAPP *app)
{
    return NqRegisterSolutionClass(app) && s3bar::register_bar(app, &solution_bar);
}
