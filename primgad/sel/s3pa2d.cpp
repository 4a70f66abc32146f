// The 2D particle edit tool bar (2829, "s3part2d"): after the base's RT and WF toggles, the
// Length field.
//
// Every change of the field is sent through the macro recorder as the lock, the extension
// method "NqPa2DSetLength" and the release on "NqCurrentPrims", so it is recorded; the field's
// press and release open and close the drag's undo step in the same way.
#include "selgad/s3pa2d.h"

#include <math.h>

#include "core/nqvector.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqparticles.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3partaxis.h"
#include "s3util.h"

namespace {

enum { T_LENGTH, T_LENGTH_TIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Length", (char *)"Length", 0},
    {(char *)"LenghtTip", (char *)"Distance between the start and end points of the selected particle", 0},
};

// The application the bar's class was registered in.
NqAPP *bar_app();

void send_on_prims(NqOBJ *macros, NqPART2DTOOLDATA *d, int method)
{
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->prims, NqMCT_ExecMth,
              NqIntToWord(method), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
}

// Closes the undo step of a drag that has not ended, through the recorder as it was opened.
void close_step(NqOBJ *, void *rec)
{
    NqPART2DTOOLDATA *d = (NqPART2DTOOLDATA *)rec;
    NqOBJ *macros = NqAppMacros(bar_app());
    if (d->undo_active && d->prims && macros) {
        send_on_prims(macros, d, NqOLAYM_LOCKEXCLUSIVE);
        send_on_prims(macros, d, NqOLAYM_ENDATOMARYUNDO);
        send_on_prims(macros, d, NqOLAYM_RELEASE);
    }
    d->undo_active = 0;
}

// The Length field shows the reference length (an object in object mode gives its stored
// length, else the first particle taken) and a conflict when a taken particle differs from it.
void refresh(NqOBJ *, void *rec, NqOBJ *list)
{
    NqPART2DTOOLDATA *d = (NqPART2DTOOLDATA *)rec;
    if (!d->gad_len) return;
    NqFLOAT reference = 0;
    bool have = false;
    NqINT conflict = 0;
    NqOBJ *current = NULL;
    s3partaxis::for_each_taken(list, NqCLID_PARTICLE2D, 2, [&](NqOBJ *o, NqINT, const NqVECTOR *particle) {
        if (o != current) {
            current = o;
            if (!have && !NqSendMsgA(o, NqPRIMM_EDITING, NULL)) {
                NqGetAttrs(o, NqPA2DA_Length, &reference, NqTAG_END);
                have = true;
            }
        }
        NqVECTOR axis = s3partaxis::to_abs(o, particle[1]);
        const NqFLOAT l = VLen(&axis);
        if (!have) {
            reference = l;
            have = true;
        } else if (fabs(reference - l) > 1e-10) {
            conflict = 1;
            return false;
        }
        return true;
    });
    NqSetAttrs(d->gad_len, NqFLGA_Float, &reference, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
}

constexpr NqINT TRANSFORMED = 18; // the change code of a transformation
const NqINT watched[] = {0,           NqPRIMA_Points, NqPRIMA_Matrix,    NqPRIMA_PointCount,
                         NqPAA_Count, TRANSFORMED,    NqPRIMM_TRANSFORM, NqPA2DA_Axes};

// A change of the Length field, recorded: the press opens the drag's undo step, the release or
// loss of focus closes it. The recorder keeps the length alone, so a relative change is sent as
// the length the field shows after it; one of no change (the press, the end of a drag) sets
// nothing.
void *length_changed(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    NqPART2DTOOLDATA *d = (NqPART2DTOOLDATA *)rec;
    const NqINT event = NqWordToInt(p1);
    const NqFLOATGVAL *value = (const NqFLOATGVAL *)p3;
    NqOBJ *macros = NqAppMacros(bar_app());
    if (!d->prims || !macros) return obj;
    send_on_prims(macros, d, NqOLAYM_LOCKEXCLUSIVE);
    if (event == NqOGM_GADGETDOWN && !d->undo_active) {
        send_on_prims(macros, d, NqOLAYM_BEGINATOMARYUNDO);
        d->undo_active = 1;
    }
    NqFLOAT length = value ? value->f : 0;
    const bool change = value && !(value->relative && value->f == 0);
    if (change && value->relative) NqGetAttrs(d->gad_len, NqFLGA_Float, &length, NqTAG_END);
    if (change) {
        void *editing = NqSendMsgA(d->prims, NqPLAYM_EDITING, NULL);
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->prims, NqMCT_ExecEMth,
                  "NqPa2DSetLength", NqMCT_ExecParam, NqIntToWord(editing != NULL), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, &length, NqMCT_ExecType, NqIntToWord(NqMCTP_FLOAT),
                  NqTAG_END);
    }
    if ((event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) && d->undo_active) {
        send_on_prims(macros, d, NqOLAYM_ENDATOMARYUNDO);
        d->undo_active = 0;
    }
    send_on_prims(macros, d, NqOLAYM_RELEASE);
    return obj;
}

#define AT(f) offsetof(NqPART2DTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};

// The Length field takes the layer's unit converter; its changes are recorded.
const s3bar::Row rows[] = {
    s3bar::widget_row(Nq2DPATGM_LEN, NqCLID_FLOATGADGET, T_LENGTH, T_LENGTH_TIP)
        .help_at("models/geometrics/primitives/ParticleObjects")
        .converting(NqFLGA_UnitConverter)
        .anchored_by_orientation()
        .handled_by(length_changed)
        .kept_at(AT(gad_len)),
};
#undef AT

void installed(NqAPP *, s3bar::Bar *);

s3bar::Bar part2d_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqPART2DTOOLDATA>("s3part2d", NqCLID_2DPARTICLEEDITTOOLGADGET, 0, rows, texts,
                                                       &layout, watched, s3bar::count_of(watched));
    b.watched_only = true;
    b.refresh = refresh;
    b.release = close_step;
    b.after_register = installed;
    return b;
}();

NqAPP *bar_app() { return part2d_bar.reg.app; }

} // namespace

void *NqPa2DSetLength(NqOBJ *layer, void *p1, void *, void *p3)
{
    if (!layer || !p3) return layer;
    NqFLOAT length = *(const NqFLOAT *)p3;
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPA2DM_SETLEN), NqOLAYA_PMsg, p1,
              NqOLAYA_PMsg2, &length, NqTAG_END);
    return layer;
}

namespace {

void installed(NqAPP *, s3bar::Bar *)
{
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPa2DSetLength", NqPa2DSetLength);
}

} // namespace

int NqRegister2DParticleEditToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &part2d_bar); }
