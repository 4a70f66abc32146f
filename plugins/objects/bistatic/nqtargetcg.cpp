// The target control gadget (3002, "nqtargetcg", a level tool bar): Reset, tracking and the
// radar cross section of the selected targets, on the bar scheme; it refreshes after every
// change, whatever the tag.
#include "plugins/objects/bistatic/nqtargetcg.h"

#include <stddef.h>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqbutton.h"
#include "primgad/s3bar.h"
#include "primgad/s3record.h"
#include "selgad/s3level.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/bistatic/nqtarget.h"
#include "nqradaredit.h"

namespace {

// Positions in texts, which must list its entries in the same order.
enum { T_TRACKING, T_TRACKINGTIP, T_RCS, T_RCSTIP, T_RESET, T_RESETTIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"EnableTracking", (char *)"Tracking", 0},
    {(char *)"EnableTrackingTip", (char *)"Enable tracking", 0},
    {(char *)"RCS", (char *)"RCS", 0},
    {(char *)"RCSTip", (char *)"Radar cross section", 0},
    {(char *)"Reset", (char *)"Reset", 0},
    {(char *)"ResetTip", (char *)"Set the initial state", 0},
};

// The state of one bar, reached only by offset from layout and rows; the handlers get it as an
// untyped pointer and cast it back.
struct TargetBarData {
    NqOBJ *window, *packer, *tracking, *rcs, *reset, *layer, *prims;
    NqINT undo_active;
};

const NqTAG rcs_options[] = {
    {NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {NqTAG_END, NULL}};
const s3bar::Field rcs_field = {NqCLID_FLOATGADGET, NqTARGETA_RCS, rcs_options};

// Declared ahead to break a circle: the handlers need the bar's application, the rows need the
// handlers, and the bar is built from the rows.
extern s3bar::Bar target_bar;

void *tracking_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    TargetBarData *d = (TargetBarData *)rec;
    // Without a primitive layer there is nothing to commit to, so the edit answers 0; the other
    // two handlers keep the same rule.
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_int(target_bar.reg.app, d->prims, NqTARGETA_Tracking, p1, p3);
    return obj;
}

// The radar cross section commits at the release alone.
void *rcs_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    TargetBarData *d = (TargetBarData *)rec;
    if (!d->prims) return NqIntToWord(0);
    // The final false goes with that rule. The gadget itself is handed over along with the
    // message's p1 and p3.
    nqradaredit::commit_float(target_bar.reg.app, d->prims, NqTARGETA_RCS, d->rcs, p1, p3, false);
    return obj;
}

// Every selected target starts its track anew, one recorded action.
void *reset_pressed(NqOBJ *obj, void *rec, void *p1, void *)
{
    TargetBarData *d = (TargetBarData *)rec;
    if (!d->prims) return NqIntToWord(0);
    // Other button events are answered but do nothing, so one click gives one reset.
    if (NqWordToInt(p1) != NqOGM_GADGETUP) return obj;
    // A local copy for the lambda to capture, which then depends on the layer pointer alone and
    // not on the bar's record.
    NqOBJ *prims = d->prims;
    s3record::bracket_on_prims(target_bar.reg.app, prims, [prims](NqOBJ *macros) {
        // The message arguments follow in groups of tag, parameter and type. The two groups here
        // say which method to perform, NqTARGETM_RESET, and that its message is 0; a further
        // argument needs all three parts.
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, prims, NqMCT_ExecMth,
                  NqIntToWord(NqOLAYM_PERFORMONSELECTED), NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam,
                  NqIntToWord(NqTARGETM_RESET), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag,
                  NqIntToWord(NqOLAYA_PMsg), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT),
                  NqTAG_END);
    });
    return obj;
}

#define AT(f) offsetof(TargetBarData, f)
// Each row joins a gadget method, its texts, the member that keeps the widget and the handler for
// edits. Tracking also names the attribute it reads and the one it is shown in.
const s3bar::Row rows[] = {
    s3bar::widget_row(NqTARGETCGM_RESET, NqCLID_BUTTON, T_RESET, T_RESETTIP)
        .kept_at(AT(reset))
        .anchored_at(NqPAAF_ALIGN)
        .handled_by(reset_pressed),
    s3bar::toggle(NqTARGETCGM_TRACKING, T_TRACKING, T_TRACKINGTIP)
        .showing_attr(NqTARGETA_Tracking)
        .shown_in(NqGCBA_Checked)
        .kept_at(AT(tracking))
        .handled_by(tracking_edit),
    s3bar::field_row(NqTARGETCGM_RCS, T_RCS, T_RCSTIP, &rcs_field).kept_at(AT(rcs)).handled_by(rcs_edit),
};

// Filled by position: window, packer, layer, prims, undo_active. Four of the five are members of
// the same type, so a swapped pair would compile without complaint.
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

// The bar refreshes after every change of the selected targets.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **answer)
{
    // Only the update question put to an object is answered here. For a message to the class
    // itself, where obj is the class, or for another method, it returns false and leaves the
    // answer untouched.
    if (method != NqPTGM_NEEDSUPDATE || (NqOBJ *)cl == obj) return false;
    *answer = NqIntToWord(TRUE);
    return true;
}

void registered(NqAPP *, s3bar::Bar *)
{
    NqSetClassAttrs(NqCLID_TARGETCONTROLGADGET, NqRCA_Description, "Target gadget", NqTAG_END);
}

const NqINT watched[] = {0};

s3bar::Bar make_bar()
{
    s3bar::Bar b = s3bar::record_bar<TargetBarData>("nqtargetcg", NqCLID_TARGETCONTROLGADGET, NqCLID_TARGET, rows,
                                                    texts, &layout, watched, s3bar::count_of(watched));
    b.library = "nqbistatic";
    b.superclass = NqCLID_LEVELTOOLGADGET;
    b.register_super = NqRegisterLevelToolGadgetClass;
    b.own_edit_mode = true;
    b.own = own;
    b.after_register = registered;
    return b;
}

// Must stay below rows, texts and layout, which make_bar() reads while static objects are being
// initialised.
s3bar::Bar target_bar = make_bar();

} // namespace

int NqRegisterTargetControlGadgetClass(NqAPP *app)
{
    // The target class is registered first; if that fails the bar is not tried and the result is
    // 0.
    return NqRegisterTargetClass(app) && s3bar::register_bar(app, &target_bar);
}
