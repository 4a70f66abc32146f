// The particle tools' gadgets, on the constructor plug-ins' gadget scheme (selgad/s3cgad.h):
// - the pages of the particle properties for systems built with "fill" (2866, "nqpafillg") and
//   "entropizer" (3067, "nqpatoeg"), below the property-gadget root and bound to no object class
//   (the particle page shows them for their constructor); both embed one panel (3068) of the
//   life time randomness and the colour switch of the selected systems;
// - the interactors' control-bar gadget (2873, "nqpabiag") embedding the panel (3070) of the
//   four interactor settings, and its subclasses for the emitter (2858), filler (2868) and
//   entropizer (3066), which add nothing.
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpaemit.h"
#include "nqwin/nqwindow.h"
#include "plugins/tools/partic/nqpartic.h"
#include "selgad/s3cgad.h"

namespace {

using s3cgad::Kind;

// ---- the pages ----

enum { T_LIFETIMERND, T_LIFETIMERNDTIP, T_COLORIZE, T_COLORIZETIP, T_PAGE_TEXTS };
// Rows stand in the order of the enum above, because the widgets name their texts by index; a new
// text needs its enumerator and its row at the same place.
NqLOCALE page_panel_texts[T_PAGE_TEXTS] = {
    {(char *)"LifeTimeRnd", (char *)"Life time randomness", 0},
    {(char *)"LifeTimeRndTip", (char *)"Random deviation for life time", 0},
    {(char *)"Colorize", (char *)"Colorize", 0},
    {(char *)"ColorizeTip", (char *)"Set particle color from the volume color", 0},
};
const NqINT UNIT_ABSOLUTE = 4;
const char PAGE_HELP[] = "models/geometrics/primitives/ParticleObjects";

// Each row ties a label and a tip to a gadget method, a panel attribute and, last, the particle
// attribute behind it.
const s3cgad::Widget page_widgets[] = {
    s3cgad::widget(Kind::FLOAT, T_LIFETIMERND, T_LIFETIMERNDTIP, NqPAFILLGM_LIFETIMERND, NqPAPGPA_LifeTimeRnd,
                   NqPAA_LifeTimeRnd)
        .unit_unrecorded(UNIT_ABSOLUTE),
    s3cgad::widget(Kind::CHECK, T_COLORIZE, T_COLORIZETIP, NqPAFILLGM_FILLCOLOR, NqPAPGPA_EmitColor, NqPAA_EmitColor),
};

// Both pages point at this one panel, so a change here shows in the fill and the entropizer page
// alike. The widget count is taken from the array's size and follows added rows by itself.
s3cgad::Panel page_panel = {NqCLID_PAPAGEPANEL,
                            "nqpapagepanel",
                            "nqpartic",
                            NULL,
                            PAGE_HELP,
                            page_panel_texts,
                            T_PAGE_TEXTS,
                            page_widgets,
                            (int)(sizeof page_widgets / sizeof page_widgets[0]),
                            1,
                            NqPAPGPA_UnitConverter,
                            0,
                            {},
                            {}};

// The colour array of a system changes what the colour switch shows.
const NqINT page_watched[] = {NqPRIMA_PointwiseColor};

// The window class is registered only after the time gadget class succeeded; a failure of either
// gives 0.
int register_page_supers(NqAPP *app) { return NqRegisterTimeGadgetClass(app) && NqRegisterWindowClass(app); }

// Builds the record of one page. The pages differ only in class id, name and method number; help,
// panel, watched attributes and superclass are shared.
s3cgad::Page page_of(NqCLID clid, const char *name, int method)
{
    // The fields are given by position, so their order must follow s3cgad::Page. The 1 after
    // page_watched goes with that array's single entry and has to grow with it.
    return {clid,
            name,
            0,
            PAGE_HELP,
            "nqpartic",
            NULL,
            0,
            -1,
            &page_panel,
            method,
            page_watched,
            1,
            {},
            {},
            {},
            NqCLID_PROPERTIESGADGETS,
            register_page_supers};
}

s3cgad::Page fill_page = page_of(NqCLID_PARTICLEFILLGADGET, "nqpafillg", 2866010);
s3cgad::Page toe_page = page_of(NqCLID_PARTICLETOEGADGET, "nqpatoeg", 3067010);

// ---- the control-bar gadgets ----

enum {
    T_MAXCNT,
    T_MAXCNTTIP,
    T_RATE,
    T_RATETIP,
    T_PWCOLOR,
    T_PWCOLORTIP,
    T_TYPE,
    T_TYPETIP,
    T_PARTICLE1D,
    T_PARTICLE2D,
    T_PARTICLE3D,
    // Stands last, so it equals the number of texts, 11 here, and sizes the table below. A row
    // left out there would still compile and leave an empty entry at the end.
    T_CONTROL_TEXTS
};
NqLOCALE control_texts[T_CONTROL_TEXTS] = {
    {(char *)"MaxCnt", (char *)"Maximum", 0},
    {(char *)"MaxCntTip", (char *)"Maximum number of particles in this object", 0},
    {(char *)"Rate", (char *)"Creation rate", 0},
    {(char *)"RateTip", (char *)"Creation rate of particles", 0},
    {(char *)"PwColor", (char *)"Colorize", 0},
    {(char *)"PwColorTip", (char *)"Evaluate particle color from the surface color", 0},
    {(char *)"Type", (char *)"Type", 0},
    {(char *)"TypeTip", (char *)"The class of the particle to be created", 0},
    {(char *)"Particle1D", (char *)"1D particles", 0},
    {(char *)"Particle2D", (char *)"2D particles", 0},
    {(char *)"Particle3D", (char *)"3D particles", 0},
};
// Text indices 8, 9 and 10, one for each particle class; the length given to labelled() below must
// match this array.
const int type_labels[] = {T_PARTICLE1D, T_PARTICLE2D, T_PARTICLE3D};
const char CONTROL_HELP[] = "tools/particles/particles";

// The counts in the first column, the colour switch and the particle class in the second.
const s3cgad::Widget control_widgets[] = {
    s3cgad::widget(Kind::INTVALUE, T_MAXCNT, T_MAXCNTTIP, NqIAPABASEGADM_SETMAXCOUNT, NqPACTLPA_MaxCount, 0)
        .sets(NqIAPABASEA_MaxCount),
    s3cgad::widget(Kind::INTVALUE, T_RATE, T_RATETIP, NqIAPABASEGADM_SETRATE, NqPACTLPA_CreationRate, 0)
        .sets(NqIAPABASEA_CreationRate),
    s3cgad::widget(Kind::CHECK, T_PWCOLOR, T_PWCOLORTIP, NqIAPABASEGADM_SETPWCOLOR, NqPACTLPA_PwColor, 0)
        .sets(NqIAPABASEA_PwColor)
        .in_group(1),
    s3cgad::widget(Kind::CYCLE, T_TYPE, T_TYPETIP, NqIAPABASEGADM_SETTYPE, NqPACTLPA_Type, 0)
        .sets(NqIAPABASEA_Type)
        .in_group(1)
        .labelled(type_labels, 3),
};

s3cgad::Panel control_panel = {NqCLID_PACONTROLPANEL,
                               "nqpabiagpanel",
                               "nqpartic",
                               NULL,
                               CONTROL_HELP,
                               control_texts,
                               T_CONTROL_TEXTS,
                               control_widgets,
                               (int)(sizeof control_widgets / sizeof control_widgets[0]),
                               2,
                               0,
                               0,
                               {},
                               {}};

// The settings shown are the particle interactors' base's, as its record describes them.
s3cgad::Control make_base_control()
{
    s3cgad::Control c = {NqCLID_IAPABASEGADGET, "nqpabiag", "nqpartic", CONTROL_HELP,
                         &control_panel,        2873010,    false,      {}};
    c.interactor = NqCLID_IAPABASE;
    return c;
}

// One record serves the base class and the three tool classes: register_tool_control has it
// registered first and then copies its sheet.
s3cgad::Control base_control = make_base_control();

// A control gadget of one tool: the base's, under a class of its own, with the base's Sheet
// enlisted for it.
struct ToolControl {
    // reg.cl is both the mark that the class is registered and the key by which the dispatcher
    // finds its row.
    NqCLASSREG reg;
    NqCLASSDEF def;
    // An empty table means that nothing is enlisted. The address of this member goes to enlist and
    // later to delist, so a row must stay where it is in between.
    fieldref::Sheet sheet;
};

NqLOCALE emit_texts[] = {{(char *)"MaxCnt", (char *)"Maximum", 0}};
NqLOCALE fill_texts[] = {{(char *)"MaxCnt", (char *)"Maximum", 0}};
NqLOCALE toe_texts[] = {{(char *)"MaxCnt", (char *)"Maximum", 0}};

// Declared ahead because the rows of tool_controls name the dispatcher while the dispatcher itself
// walks tool_controls.
void *tool_control_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// reg and sheet start empty in each row; register_tool_control fills them and the class's release
// empties the sheet again. The 1 after each text table is its number of entries.
ToolControl tool_controls[] = {
    {{},
     {NqCLID_IAPABASEGADGET, NqCLID_IAPAEMITGADGET, tool_control_dispatch, 0, "nqpaemitig", "nqpartic", emit_texts, 1,
      NULL, NULL},
     {}},
    {{},
     {NqCLID_IAPABASEGADGET, NqCLID_IAPAFILLGADGET, tool_control_dispatch, 0, "nqpafillig", "nqpartic", fill_texts, 1,
      NULL, NULL},
     {}},
    {{},
     {NqCLID_IAPABASEGADGET, NqCLID_IAPATOEGADGET, tool_control_dispatch, 0, "nqpatoeig", "nqpartic", toe_texts, 1,
      NULL, NULL},
     {}},
};

// Serves all three tool classes: attribute calls are answered through s3cgad::plain_class, the
// release of a class cleans up its row, and everything else goes to the superclass.
void *tool_control_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // NqRCM_FREECLASS is held back from the attribute handler, since an answer from there would
    // return before the row is cleaned up.
    if (method != NqRCM_FREECLASS && NqAttrHandle(cl, obj, method, p1, p2, p3, &s3cgad::plain_class, &answer))
        return answer;
    // A class message arrives with the class itself as the object, so this comparison keeps
    // instances out of the cleanup.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS)
        for (ToolControl &t : tool_controls)
            if (t.reg.cl == cl) {
                // Delisting comes before the reset, because the reset clears the table that tells
                // whether the sheet was enlisted.
                if (t.sheet.table) fieldref::delist(&t.sheet);
                t.sheet = fieldref::Sheet{};
                NqClassRegFree(&t.reg);
            }
    // Also reached after the cleanup above, so the superclass sees the release of the class too.
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Registers the tool class with the given id and gives 1 on success or when it is already
// registered; an id without a row in tool_controls gives 0.
int register_tool_control(NqAPP *app, NqCLID clid)
{
    for (ToolControl &t : tool_controls)
        if (t.def.clid == clid) {
            if (t.reg.cl) return 1;
            // The base gadget class goes first because the tool's definition names it as
            // superclass; if it fails, the tool class is not attempted.
            if (!s3cgad::register_control(app, &base_control) || NqClassRegister(app, &t.def, &t.reg) != 1) return 0;
            if (base_control.sheet.table) {
                // The base's sheet is copied whole and only the owner is changed, so the tool
                // class lists the same fields under its own id.
                t.sheet = base_control.sheet;
                t.sheet.owner = t.def.clid;
                // A failed enlisting does not fail the registration. The sheet is emptied so that
                // the release of the class will not delist what was never enlisted.
                if (!fieldref::enlist(&t.sheet)) t.sheet = fieldref::Sheet{};
            }
            return 1;
        }
    return 0;
}

} // namespace

int NqRegisterParticleFillGadgetClass(NqAPP *app) { return s3cgad::register_page(app, &fill_page); }
int NqRegisterParticleToeGadgetClass(NqAPP *app) { return s3cgad::register_page(app, &toe_page); }

// The general interactor gadget class has to be registered before the control gadget is tried.
int NqRegisterIaPaBaseGadgetClass(NqAPP *app)
{
    return NqRegisterInteractorGadgetClass(app) && s3cgad::register_control(app, &base_control);
}
int NqRegisterIaPaEmitGadgetClass(NqAPP *app) { return register_tool_control(app, NqCLID_IAPAEMITGADGET); }
int NqRegisterIaPaFillGadgetClass(NqAPP *app) { return register_tool_control(app, NqCLID_IAPAFILLGADGET); }
int NqRegisterIaPaToeGadgetClass(NqAPP *app) { return register_tool_control(app, NqCLID_IAPATOEGADGET); }
