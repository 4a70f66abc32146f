// The gadgets of the simulation-attribute families, on the constructor plug-ins' gadget scheme
// (selgad/s3cgad.h): the simulation mode gadget (2902) they share, the attribute panel of a
// family (its widgets in columns, one attribute, one conflict flag and one change report per
// widget) and the family's control-bar gadget, which shows the interactor's values and conflicts
// and sets the interactor itself.
#include "nqia/nqiagad.h"
#include "plugins/tools/simtool/nqsimtool.h"
#include "selgad/s3cgad.h"
#include "simfamily.h"

namespace nqsim {

namespace {

// ---- the simulation mode gadget: a panel of the constructor gadget scheme holding one cycle ----

enum { M_MODE, M_MODETIP, M_DISABLED, M_BOTH, M_AFFECT, M_CAUSE, M_COUNT };
NqLOCALE mode_texts[M_COUNT] = {
    {(char *)"Mode", (char *)"Mode", 0},         {(char *)"ModeTip", (char *)"Simulation mode", 0},
    {(char *)"Disabled", (char *)"Inactive", 0}, {(char *)"Both", (char *)"Both", 0},
    {(char *)"Affect", (char *)"Affect", 0},     {(char *)"Cause", (char *)"Cause", 0},
};
// The choices in the order of the modes: Inactive, Both, Cause, Affect.
const int mode_labels[] = {M_DISABLED, M_BOTH, M_CAUSE, M_AFFECT};
const s3cgad::Widget mode_widgets[] = {
    s3cgad::widget(s3cgad::Kind::CYCLE, M_MODE, M_MODETIP, NqSIMMODEGM_MODE, NqSIMMODEGA_Mode, 0)
        .labelled(mode_labels, 4),
};
s3cgad::Panel mode_panel = {NqCLID_SIMMODEGADGET,
                            "nqsimmodeg",
                            "nqsimtool",
                            "Simmodeg gadget",
                            "tools/simulation/simulationtools",
                            mode_texts,
                            M_COUNT,
                            mode_widgets,
                            1,
                            1,
                            NqSIMMODEGA_UnitConverter,
                            0,
                            {},
                            {},
                            NqSIMMODEGA_Animator,
                            NqSIMMODEGA_Gmanager};

// ---- a family's attribute panel and control-bar gadget ----

struct Gadgets {
    const Family *family;
    s3cgad::Widget widgets[MAX_QUANTITIES];
    s3cgad::Panel panel;
    s3cgad::Control control;
};

const Family *const families[] = {&collision, &gravity, &magnetism, &fluid};
Gadgets gadgets[4];

// The widgets NqGA_Disabled and NqGA_Conflict reach: the mode and the integer field, or the
// float fields of a family without one, or every widget.
bool takes_state(const Family &f, int k)
{
    if (f.all_disabled || f.q[k].kind == K_MODE) return true;
    bool has_int = false;
    for (int i = 0; i < f.count; i++) has_int = has_int || f.q[i].kind == K_INT;
    return f.q[k].kind == (has_int ? K_INT : K_FLOAT);
}

s3cgad::Kind kind_of(Kind k)
{
    switch (k) {
    case K_MODE: return s3cgad::Kind::PANEL;
    case K_INT: return s3cgad::Kind::INTVALUE;
    case K_FLOAT: return s3cgad::Kind::FLOAT;
    default: return s3cgad::Kind::VECTOR;
    }
}

// The scheme's tables of a family, made from its quantities once.
Gadgets *gadgets_of(const Family &f)
{
    for (int n = 0; n < 4; n++) {
        if (families[n] != &f) continue;
        Gadgets &g = gadgets[n];
        if (g.family) return &g;
        for (int k = 0; k < f.count && k < MAX_QUANTITIES; k++) {
            const Quantity &q = f.q[k];
            s3cgad::Widget &w = g.widgets[k];
            w = s3cgad::widget(kind_of(q.kind), q.label, q.tip, q.gad_method, q.gad, q.prim)
                    .sets(q.ia)
                    .in_group(q.column)
                    .unit_unrecorded(q.unit);
            w.stateless = !takes_state(f, k);
            w.inner = q.kind == K_MODE ? &mode_panel : nullptr;
            w.conflict_attr = q.gad_conflict;
            w.setting_conflict = q.ia_conflict;
            w.bracketed = f.vector_events && q.kind == K_VECTOR;
            w.packflags = q.packflags;
        }
        g.panel = s3cgad::Panel{f.gadget_id,
                                f.gadget_name,
                                "nqsimtool",
                                f.gadget_descr,
                                f.help,
                                f.gadget_texts,
                                f.gadget_textcount,
                                g.widgets,
                                f.count,
                                f.columns,
                                f.gad_unitconverter,
                                0,
                                {},
                                {},
                                f.gad_animator};
        g.control =
            s3cgad::Control{f.iagadget_id, f.iagadget_name, "nqsimtool", f.help, &g.panel, f.iagadget_method, false};
        g.control.direct = true;
        g.control.follows_objects = f.update_on_prims;
        g.control.follows_selection = f.update_on_prims && f.ia_id == NqCLID_COLLIDEIA;
        g.control.shows_buttons = true;
        g.control.interactor = f.ia_id;
        g.family = &f;
        return &g;
    }
    return nullptr;
}

} // namespace

int register_gadget(NqAPP *app, const Family &f)
{
    Gadgets *g = gadgets_of(f);
    return g && s3cgad::register_panel(app, &g->panel);
}

int register_iagadget(NqAPP *app, const Family &f)
{
    Gadgets *g = gadgets_of(f);
    return g && NqRegisterInteractorGadgetClass(app) && s3cgad::register_control(app, &g->control);
}

} // namespace nqsim

int NqRegisterSimulationModeGadgetClass(NqAPP *app) { return s3cgad::register_panel(app, &nqsim::mode_panel); }
