// The manager tool bar 2620 ("nqiggm"): the edit mode, the width, height and depth fields and the
// rotate, fit and set-minimum buttons of the selected geometry managers. Fields and buttons are
// rows of the bar scheme; a button's click records its messages on "NqCurrentPrims" between the
// layer's lock and release, so that a replay does the same.
#include <stddef.h>

#include <algorithm>
#include <vector>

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
#include "selgad/s3cgad.h"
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

#define AT(f) offsetof(NqIAGMGADGETDATA, f)

// The buttons record messages of their own (button_up); they are not dragged.
const s3bar::Row rows[] = {
    s3bar::field_row(NqIAGMGM_WIDTH, T_WIDTH, -1, &width).help_at(HELP).kept_at(AT(gad_width)),
    s3bar::field_row(NqIAGMGM_HEIGHT, T_HEIGHT, -1, &height).help_at(HELP).kept_at(AT(gad_height)),
    s3bar::field_row(NqIAGMGM_DEPTH, T_DEPTH, -1, &depth).help_at(HELP).kept_at(AT(gad_depth)),
    s3bar::button(NqIAGMGM_ROTATEX, T_ROTATEX).showing(&nqiggmicons::rotatex).help_at(HELP).kept_at(AT(gad_rotatex)),
    s3bar::button(NqIAGMGM_ROTATEY, T_ROTATEY).showing(&nqiggmicons::rotatey).help_at(HELP).kept_at(AT(gad_rotatey)),
    s3bar::button(NqIAGMGM_ROTATEZ, T_ROTATEZ).showing(&nqiggmicons::rotatez).help_at(HELP).kept_at(AT(gad_rotatez)),
    s3bar::button(NqIAGMGM_FIT, T_FIT, T_FITTIP).showing(&nqiggmicons::gmfit).help_at(HELP).kept_at(AT(gad_fit)),
    s3bar::button(NqIAGMGM_SETMIN, T_SETMIN, T_SETMINTIP)
        .showing(&nqiggmicons::gmsetmin)
        .help_at(HELP)
        .kept_at(AT(gad_setmin)),
};

const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims), AT(undo_active)};
#undef AT

// The fields show the managers' sizes as the manager base's record has them.
s3bar::Bar bar = {"nqiggm", NqCLID_IAGMGADGET, NqCLID_GM, rows,       8,  texts,  T_COUNT,
                  -1,       nullptr,           0,         "nqgmanag", {}, &layout};

NqIAGMGADGETDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqIAGMGADGETDATA *)NqCL_IADDR(cl, obj); }

// Every widget of the bar: the edit mode and the rows'.
std::vector<NqOBJ *> widgets(NqIAGMGADGETDATA *d)
{
    std::vector<NqOBJ *> out;
    if (d->gad_emode) out.push_back(d->gad_emode);
    for (NqOBJ *w : s3bar::widgets_of(&bar, d)) out.push_back(w);
    return out;
}

// What the bar keeps itself: it shows no label and brings its own edit mode.
const NqTAGNAME bar_attrs[] = {
    nqiggm::no_label(),
    NqConstant("ShowEdit", NqPTGA_ShowEdit, 0).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS bar_class = {bar_attrs, nullptr, "ManagerBar", nullptr, nullptr, nullptr};

// What the bar follows of what the base took: the prim layer it edits, the window its widgets
// stand in, and the state the value widgets take (the edit mode, fit and set-minimum keep theirs).
void follow(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqIAGMGADGETDATA *d = data_of(cl, obj);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPTGA_PrimLayer: d->prims = (NqOBJ *)t->value; break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *w : widgets(d)) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            for (NqOBJ *w : {d->gad_width, d->gad_height, d->gad_depth, d->gad_rotatex, d->gad_rotatey, d->gad_rotatez})
                if (w) NqSetAttrs(w, t->ident, t->value, NqTAG_END);
            break;
        default: break;
        }
    }
}

// Before the base's clean-up: a field drag under way ends and the widgets lose their mappings.
void unmap_all(NqOBJ *obj, NqIAGMGADGETDATA *d)
{
    s3bar::unmap_rows(&bar, obj, d);
    if (d->gad_emode)
        NqSendMsg(d->gad_emode, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                  NqIntToWord(NqIAGMGM_EDITMODE), NqTAG_END);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *window = nullptr;
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &window, (NqINT)sizeof(NqOBJ *), NqTAG_END);
    const std::vector<NqOBJ *> before = nqiggm::children_of(window);
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return nullptr;
    auto fail_creation = [&](NqCLASS *, NqOBJ *bar) { return nqiggm::fail_creation(bar, window, before); };
    NqIAGMGADGETDATA *d = data_of(cl, o);
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &d->window, (NqINT)sizeof(NqOBJ *), NqTAG_END);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (!d->packer) return fail_creation(cl, o);
    d->gad_emode =
        (NqOBJ *)NqObjectCreate(NqCLID_EDITMODEGADGET, NqWGA_Parent, d->window, NqWGA_HelpURL, HELP, NqTAG_END);
    if (!d->gad_emode) return fail_creation(cl, o);
    NqSendMsg(d->gad_emode, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqIAGMGM_EDITMODE),
              NqTAG_END);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_emode, NqTAG_END);
    if (!s3bar::create_rows(&bar, o, d)) return fail_creation(cl, o);
    follow(cl, o, (NqTAG *)p3, true);
    return o;
}

// Records on the prim layer, between its lock and release, PERFORMONSELECTED of `method` with
// the parameters `record` adds (tag, value, type triples).
template <typename Record>
void perform_on_selected(NqOBJ *prims, Record record)
{
    s3record::bracket_on_prims(bar.reg.app, prims, record);
}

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
void rotate(NqOBJ *prims, NqVECTOR axis)
{
    NqFLOAT angle = 1.5707963267948966;
    perform_on_selected(prims, [&](NqOBJ *macros) {
        exec_perform(macros, prims, NqGMM_ROTCLIENTSPACE, NqOLAYA_PMsg, NqIntToWord(0), NqMCTP_INT, NqOLAYA_PMsg2,
                     &axis, NqMCTP_VECTOR, NqOLAYA_PMsg3, &angle, NqMCTP_FLOAT);
    });
}

// The minimum size becomes zero (the vector goes where the method reads it, p3) and each
// manager fits to its contents.
void fit(NqOBJ *prims)
{
    NqVECTOR zero = {0, 0, 0};
    perform_on_selected(prims, [&](NqOBJ *macros) {
        exec_perform(macros, prims, NqGMM_SETMINSIZE, NqOLAYA_PMsg3, &zero, NqMCTP_VECTOR);
        exec_perform(macros, prims, NqGMM_FIT, NqOLAYA_PMsg, NqIntToWord(0), NqMCTP_INT);
    });
}

void set_minimum(NqOBJ *prims)
{
    perform_on_selected(prims, [&](NqOBJ *macros) {
        exec_perform(macros, prims, NqGMM_UPDATEMINSIZE, NqOLAYA_PMsg, NqIntToWord(0), NqMCTP_INT);
    });
}

// A button acts on its release, and only while the bar has its prim layer.
void *button_up(NqOBJ *obj, NqIAGMGADGETDATA *d, int method, void *p1)
{
    if (NqWordToInt(p1) != NqOGM_GADGETUP || !d->prims) return obj;
    switch (method) {
    case NqIAGMGM_ROTATEX: rotate(d->prims, NqVECTOR{1, 0, 0}); break;
    case NqIAGMGM_ROTATEY: rotate(d->prims, NqVECTOR{0, 1, 0}); break;
    case NqIAGMGM_ROTATEZ: rotate(d->prims, NqVECTOR{0, 0, 1}); break;
    case NqIAGMGM_FIT: fit(d->prims); break;
    case NqIAGMGM_SETMIN: set_minimum(d->prims); break;
    default: break;
    }
    return obj;
}

// The selection shown: the edit mode, then the fields.
void refresh(NqIAGMGADGETDATA *d)
{
    NqOBJ *list = nullptr;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    if (d->gad_emode) NqOWuSetEditModeGad(list, d->gad_emode);
    s3bar::show_fields(&bar, d);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return nqiggm::copy_bar(obj, data_of(cl, obj)->window, data_of(cl, obj)->prims);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&bar.reg);
        s3bar::delist_sheet(NqCLID_IAGMGADGET);
        return nullptr;
    }
    void *answer;
    if (s3cgad::answer_by_table(
            cl, obj, method, p1, p2, p3, &bar_class, [&](NqTAG *tags) { follow(cl, obj, tags, false); }, &answer))
        return answer;
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqIAGMGADGETDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: unmap_all(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        refresh(d);
        return obj;
    case NqPTGM_NEEDSUPDATE:
        switch (NqWordToInt(p3)) {
        case NqGMA_Width:
        case NqGMA_Height:
        case NqGMA_Depth:
        case NqGMM_FIT: // announced by the managers after a fit
        case NqPRIMA_PointSelection:
        case NqPRIMA_FaceSelection:
        case NqPRIMM_SETEDIT: return NqIntToWord(TRUE);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    case NqIAGMGM_EDITMODE:
        // A pick is reported by its release.
        if (d->prims && NqWordToInt(p1) == NqOGM_GADGETUP) NqOWuSetEditResolution(d->prims, NqWordToInt(p3));
        return obj;
    case NqIAGMGM_ROTATEX:
    case NqIAGMGM_ROTATEY:
    case NqIAGMGM_ROTATEZ:
    case NqIAGMGM_FIT:
    case NqIAGMGM_SETMIN: return button_up(obj, d, method, p1);
    default: break;
    }
    if (const s3bar::Row *row = s3bar::row_of(&bar, method)) return s3bar::press(&bar, obj, d, *row, p1, p3);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

std::vector<NqOBJ *> nqiggm::children_of(NqOBJ *window)
{
    std::vector<NqOBJ *> out;
    NqLIST *children = NULL;
    if (window) NqGetAttrs(window, NqWGA_Children, &children, NqTAG_END);
    for (NqNODE *n = children ? children->head : NULL; n && n->next; n = n->next) out.push_back((NqOBJ *)n);
    return out;
}

void *nqiggm::fail_creation(NqOBJ *bar, NqOBJ *window, const std::vector<NqOBJ *> &before)
{
    NqObjectDelete(bar);
    for (NqOBJ *w : children_of(window))
        if (std::find(before.begin(), before.end(), w) == before.end()) NqObjectDelete(w);
    return nullptr;
}

namespace {
int no_label_get(NqCLASS *, NqOBJ *, void *v)
{
    *(const char **)v = nullptr;
    return 1;
}
int no_label_set(NqCLASS *, NqOBJ *, void *) { return 1; }
} // namespace

NqAttr nqiggm::no_label() { return NqAccess("Text", NqGA_Text, NqTID_STRING, no_label_get, no_label_set).hidden(); }

void *nqiggm::copy_bar(NqOBJ *obj, NqOBJ *window, NqOBJ *prims)
{
    return NqObjectCreate(((NqOBJECT *)obj)->clid, NqWGA_Parent, window, NqPTGA_PrimLayer, prims, NqTAG_END);
}

int NqRegisterIaGmGadgetClass(NqAPP *app)
{
    if (bar.reg.cl) return 1;
    if (!NqRegisterLevelToolGadgetClass(app) || !NqClassFind(NqCLID_PRIMTOOLGADGET)) return 0;
    const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                            NqCLID_IAGMGADGET,
                            dispatch,
                            (int)sizeof(NqIAGMGADGETDATA),
                            bar.name,
                            bar.library,
                            texts,
                            T_COUNT,
                            nullptr,
                            nullptr};
    if (!NqClassRegister(app, &def, &bar.reg)) return 0;
    s3bar::enlist_rows_sheet(&bar);
    return 1;
}
