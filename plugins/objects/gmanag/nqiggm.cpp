// The manager tool bar 2620 ("nqiggm"): the edit mode, the width, height and depth fields and the
// rotate, fit and set-minimum buttons of the selected geometry managers. Fields and buttons are
// rows of the bar scheme; a button's click records its messages on "NqCurrentPrims" between the
// layer's lock and release, so that a replay does the same.
#include <stddef.h>

#include "nqgad/nqeditmode.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqiggm.h"
#include "primgad/s3bar.h"
#include "primgad/s3record.h"
#include "selgad/s3level.h"
#include "selgad/s3primgd.h"
#include "nqiggmbar.h"
#include "nqiggmicons.h"

namespace {

enum { T_WIDTH, T_HEIGHT, T_DEPTH, T_ROTATEX, T_ROTATEY, T_ROTATEZ, T_FIT, T_FITTIP, T_SETMIN, T_SETMINTIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Width", (char *)"Width", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"RotateX", (char *)"RotateX", 0},
    {(char *)"RotateY", (char *)"RotateY", 0},
    {(char *)"RotateZ", (char *)"RotateZ", 0},
    {(char *)"Fit", (char *)"Fit", 0},
    {(char *)"FitTip", (char *)"Fit to the native size", 0},
    {(char *)"SetMin", (char *)"SetMin", 0},
    {(char *)"SetMinTip", (char *)"Make the current size the minimum size", 0},
};

const char *const HELP = "tools/gmanag/PackerTool2";

const NqTAG no_slider[] = {{NqFLGA_NoSlider, NqIntToWord(1)}, {NqTAG_END, 0}};
const s3bar::Field width = {NqCLID_FLOATGADGET, NqGMA_Width, no_slider};
const s3bar::Field height = {NqCLID_FLOATGADGET, NqGMA_Height, no_slider};
const s3bar::Field depth = {NqCLID_FLOATGADGET, NqGMA_Depth, no_slider};

// PERFORMONSELECTED of `method` with the parameters given (tag, value, type triples), recorded
// on "NqCurrentPrims".
void *exec_perform(NqOBJ *macros, NqOBJ *prims, NqINT method, NqINT tag2, void *value2, NqINT type2, NqINT tag3 = 0,
                   void *value3 = nullptr, NqINT type3 = 0, NqINT tag4 = 0, void *value4 = nullptr, NqINT type4 = 0)
{
    return NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, prims, NqMCT_ExecMth,
                     NqIntToWord(NqOLAYM_PERFORMONSELECTED), NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod),
                     NqMCT_ExecParam, NqIntToWord(method), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag,
                     NqIntToWord(tag2), NqMCT_ExecParam, value2, NqMCT_ExecType, NqIntToWord(type2),
                     tag3 ? NqMCT_ExecTag : NqTAG_IGNORE, NqIntToWord(tag3), tag3 ? NqMCT_ExecParam : NqTAG_IGNORE,
                     value3, tag3 ? NqMCT_ExecType : NqTAG_IGNORE, NqIntToWord(type3),
                     tag4 ? NqMCT_ExecTag : NqTAG_IGNORE, NqIntToWord(tag4), tag4 ? NqMCT_ExecParam : NqTAG_IGNORE,
                     value4, tag4 ? NqMCT_ExecType : NqTAG_IGNORE, NqIntToWord(type4), NqTAG_END);
}

// Every selected manager turns its client space a quarter turn about `axis` (no centre).
void rotate(NqAPP *app, NqOBJ *prims, NqVECTOR axis)
{
    NqFLOAT angle = 1.5707963267948966;
    s3record::bracket_on_prims(app, prims, [&](NqOBJ *macros) {
        exec_perform(macros, prims, NqGMM_ROTCLIENTSPACE, NqOLAYA_PMsg, NqIntToWord(0), NqMCTP_INT, NqOLAYA_PMsg2,
                     &axis, NqMCTP_VECTOR, NqOLAYA_PMsg3, &angle, NqMCTP_FLOAT);
    });
}

// The minimum size becomes zero (the vector goes where the method reads it, p3) and each
// manager fits to its contents.
void fit(NqAPP *app, NqOBJ *prims)
{
    NqVECTOR zero = {0, 0, 0};
    s3record::bracket_on_prims(app, prims, [&](NqOBJ *macros) {
        exec_perform(macros, prims, NqGMM_SETMINSIZE, NqOLAYA_PMsg3, &zero, NqMCTP_VECTOR);
        exec_perform(macros, prims, NqGMM_FIT, NqOLAYA_PMsg, NqIntToWord(0), NqMCTP_INT);
    });
}

void set_minimum(NqAPP *app, NqOBJ *prims)
{
    s3record::bracket_on_prims(app, prims, [&](NqOBJ *macros) {
        exec_perform(macros, prims, NqGMM_UPDATEMINSIZE, NqOLAYA_PMsg, NqIntToWord(0), NqMCTP_INT);
    });
}

NqAPP *app_of_bar();

// A button acts on its release, and only while the bar has its prim layer.
template <int Method>
void *button_up(NqOBJ *obj, void *rec, void *p1, void *)
{
    NqOBJ *prims = ((NqIAGMGADGETDATA *)rec)->prims;
    if (NqWordToInt(p1) != NqOGM_GADGETUP || !prims) return obj;
    NqAPP *app = app_of_bar();
    switch (Method) {
    case NqIAGMGM_ROTATEX: rotate(app, prims, NqVECTOR{1, 0, 0}); break;
    case NqIAGMGM_ROTATEY: rotate(app, prims, NqVECTOR{0, 1, 0}); break;
    case NqIAGMGM_ROTATEZ: rotate(app, prims, NqVECTOR{0, 0, 1}); break;
    case NqIAGMGM_FIT: fit(app, prims); break;
    case NqIAGMGM_SETMIN: set_minimum(app, prims); break;
    default: break;
    }
    return obj;
}

// A pick of the edit mode is reported by its release.
void *edit_mode_picked(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    NqOBJ *prims = ((NqIAGMGADGETDATA *)rec)->prims;
    if (prims && NqWordToInt(p1) == NqOGM_GADGETUP) NqOWuSetEditResolution(prims, NqWordToInt(p3));
    return obj;
}

int show_edit_mode(NqOBJ *list, NqOBJ *widget) { return NqOWuSetEditModeGad(list, widget); }

#define AT(f) offsetof(NqIAGMGADGETDATA, f)

// The edit mode, the fit and the set-minimum buttons keep their own disabled and conflict
// state; the buttons record messages of their own and are not dragged.
const s3bar::Row rows[] = {
    s3bar::widget_row(NqIAGMGM_EDITMODE, NqCLID_EDITMODEGADGET)
        .help_at(HELP)
        .shown_with(show_edit_mode)
        .handled_by(edit_mode_picked)
        .own_state()
        .kept_at(AT(gad_emode)),
    s3bar::field_row(NqIAGMGM_WIDTH, T_WIDTH, -1, &width).help_at(HELP).kept_at(AT(gad_width)),
    s3bar::field_row(NqIAGMGM_HEIGHT, T_HEIGHT, -1, &height).help_at(HELP).kept_at(AT(gad_height)),
    s3bar::field_row(NqIAGMGM_DEPTH, T_DEPTH, -1, &depth).help_at(HELP).kept_at(AT(gad_depth)),
    s3bar::button(NqIAGMGM_ROTATEX, T_ROTATEX)
        .showing(&nqiggmicons::rotatex)
        .help_at(HELP)
        .handled_by(button_up<NqIAGMGM_ROTATEX>)
        .kept_at(AT(gad_rotatex)),
    s3bar::button(NqIAGMGM_ROTATEY, T_ROTATEY)
        .showing(&nqiggmicons::rotatey)
        .help_at(HELP)
        .handled_by(button_up<NqIAGMGM_ROTATEY>)
        .kept_at(AT(gad_rotatey)),
    s3bar::button(NqIAGMGM_ROTATEZ, T_ROTATEZ)
        .showing(&nqiggmicons::rotatez)
        .help_at(HELP)
        .handled_by(button_up<NqIAGMGM_ROTATEZ>)
        .kept_at(AT(gad_rotatez)),
    s3bar::button(NqIAGMGM_FIT, T_FIT, T_FITTIP)
        .showing(&nqiggmicons::gmfit)
        .help_at(HELP)
        .handled_by(button_up<NqIAGMGM_FIT>)
        .own_state()
        .kept_at(AT(gad_fit)),
    s3bar::button(NqIAGMGM_SETMIN, T_SETMIN, T_SETMINTIP)
        .showing(&nqiggmicons::gmsetmin)
        .help_at(HELP)
        .handled_by(button_up<NqIAGMGM_SETMIN>)
        .own_state()
        .kept_at(AT(gad_setmin)),
};

const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims), AT(undo_active)};
#undef AT

// The changed tags that refresh the bar: the sizes, a fit (announced by the managers after
// one), the selections and the edit mode.
const NqINT watched[] = {NqGMA_Width,           NqGMA_Height,   NqGMA_Depth, NqGMM_FIT, NqPRIMA_PointSelection,
                         NqPRIMA_FaceSelection, NqPRIMM_SETEDIT};

// What the bar keeps itself: it shows no label.
const NqTAGNAME bar_attrs[] = {nqiggm::no_label(), NqTAGNAME{}};

int register_super(NqAPP *app) { return NqRegisterLevelToolGadgetClass(app); }

// A copy is a bar of its own.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **answer);

// The fields show the managers' sizes as the manager base's record has them.
s3bar::Bar bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqIAGMGADGETDATA>("nqiggm", NqCLID_IAGMGADGET, NqCLID_GM, rows, texts, &layout,
                                                       watched, s3bar::count_of(watched));
    b.library = "nqgmanag";
    b.register_super = register_super;
    b.own_edit_mode = true;
    b.attrs = bar_attrs;
    b.own = own;
    return b;
}();

NqAPP *app_of_bar() { return bar.reg.app; }

bool own(NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **answer)
{
    return nqiggm::own_messages(&bar, cl, obj, method, answer);
}

} // namespace

namespace {
int no_label_get(NqCLASS *, NqOBJ *, void *v)
{
    *(const char **)v = nullptr;
    return 1;
}
int no_label_set(NqCLASS *, NqOBJ *, void *) { return 1; }
} // namespace

NqAttr nqiggm::no_label() { return NqAccess("Text", NqGA_Text, NqTID_STRING, no_label_get, no_label_set).hidden(); }

bool nqiggm::own_messages(s3bar::Bar *bar, NqCLASS *cl, NqOBJ *obj, int method, void **answer)
{
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        char *rec = (char *)NqCL_IADDR(cl, obj);
        NqOBJ *window = *(NqOBJ **)(rec + bar->layout->window), *prims = *(NqOBJ **)(rec + bar->layout->prims);
        *answer = NqObjectCreate(((NqOBJECT *)obj)->clid, NqWGA_Parent, window, NqPTGA_PrimLayer, prims, NqTAG_END);
        return true;
    }
    return false;
}

int NqRegisterIaGmGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &bar); }
