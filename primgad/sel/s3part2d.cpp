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
#include "s3partaxis.h"
#include "s3util.h"

namespace {

enum { T_LENGTH, T_LENGTH_TIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Length", (char *)"Length", 0},
    {(char *)"LenghtTip", (char *)"Distance between the start and end points of the selected particle", 0},
};

NqCLASSREG part2d_reg;

NqPART2DTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqPART2DTOOLDATA *)NqCL_IADDR(cl, obj); }

char *text(int n) { return NqClassRegText(&part2d_reg, n); }

using s3util::set_one;

#define AT(f) offsetof(NqPART2DTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
const std::vector<size_t> widgets = {AT(gad_len)};
#undef AT

// A layer given hands its unit converter to the Length field.
void take_layer(NqPART2DTOOLDATA *d, NqTAG *tags)
{
    NqTAG *layer = NqTagFind(NqPTGA_Layer, tags);
    if (layer && layer->value && d->gad_len) {
        NqOBJ *converter = NULL;
        NqGetAttrs((NqOBJ *)layer->value, NqLAYA_UnitConverter, &converter, NqTAG_END);
        set_one(d->gad_len, NqFLGA_UnitConverter, converter);
    }
}

void send_on_prims(NqOBJ *macros, NqPART2DTOOLDATA *d, int method)
{
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->prims, NqMCT_ExecMth,
              NqIntToWord(method), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
}

// Closes the undo step of a drag that has not ended, through the recorder as it was opened.
void close_step(NqPART2DTOOLDATA *d)
{
    NqOBJ *macros = NqAppMacros(part2d_reg.app);
    if (d->undo_active && d->prims && macros) {
        send_on_prims(macros, d, NqOLAYM_LOCKEXCLUSIVE);
        send_on_prims(macros, d, NqOLAYM_ENDATOMARYUNDO);
        send_on_prims(macros, d, NqOLAYM_RELEASE);
    }
    d->undo_active = 0;
}

void destroy(NqOBJ *obj, NqPART2DTOOLDATA *d)
{
    close_step(d);
    if (d->gad_len) {
        set_one(d->gad_len, NqFLGA_UnitConverter, NULL);
        s3util::unmap(obj, d->gad_len, Nq2DPATGM_LEN);
    }
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
}

void *fail_creation(NqOBJ *obj, NqPART2DTOOLDATA *d)
{
    destroy(obj, d);
    if (d->gad_len) NqObjectDelete(d->gad_len);
    d->gad_len = NULL;
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqPART2DTOOLDATA *d = data_of(cl, o);
    if (NqTAG *t = NqTagFind(NqWGA_Parent, tags)) d->window = (NqOBJ *)t->value;
    NqINT orientation = 1;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!d->packer) return fail_creation(o, d);
    NqSendMsgA(d->packer, NqRM_REF, NULL);
    const NqINT anchor = orientation == 1 ? 7 : 9;
    d->gad_len = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_LENGTH),
                                         NqGA_ToolTip, text(T_LENGTH_TIP), NqWGA_HelpURL,
                                         "models/geometrics/primitives/ParticleObjects", NqTAG_END);
    if (!d->gad_len) return fail_creation(o, d);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_len, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
    NqSendMsg(d->gad_len, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(Nq2DPATGM_LEN),
              NqTAG_END);
    s3bar::follow_set(d, layout, {d->gad_len}, {d->gad_len}, tags, true, NULL);
    take_layer(d, tags);
    return o;
}

// The Length field shows the reference length (an object in object mode gives its stored
// length, else the first particle taken) and a conflict when a taken particle differs from it.
void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    NqPART2DTOOLDATA *d = data_of(cl, obj);
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list || !d->gad_len) return obj;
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
    return obj;
}

bool needs_update(NqINT tag)
{
    constexpr NqINT TRANSFORMED = 18; // the change code of a transformation
    switch (tag) {
    case 0:
    case NqPRIMA_Points:
    case NqPRIMA_Matrix:
    case NqPRIMA_PointCount:
    case NqPAA_Count:
    case TRANSFORMED:
    case NqPRIMM_TRANSFORM:
    case NqPA2DA_Axes: return true;
    default: return false;
    }
}

// A change of the Length field, recorded: the press opens the drag's undo step, the release or
// loss of focus closes it. The recorder keeps the length alone, so a relative change is sent as
// the length the field shows after it; one of no change (the press, the end of a drag) sets
// nothing.
void *length_changed(NqOBJ *obj, NqPART2DTOOLDATA *d, NqINT event, const NqFLOATGVAL *value)
{
    NqOBJ *macros = NqAppMacros(part2d_reg.app);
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

} // namespace

void *NqPa2DSetLength(NqOBJ *layer, void *p1, void *, void *p3)
{
    if (!layer || !p3) return layer;
    NqFLOAT length = *(const NqFLOAT *)p3;
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPA2DM_SETLEN), NqOLAYA_PMsg, p1,
              NqOLAYA_PMsg2, &length, NqTAG_END);
    return layer;
}

static void *part2d_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, widgets, &answer)) {
        if (method == NqRM_SET) take_layer(data_of(cl, obj), (NqTAG *)p3);
        return answer;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&part2d_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqPART2DTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    case NqPTGM_NEEDSUPDATE: return NqIntToWord(needs_update(NqWordToInt(p3)));
    case Nq2DPATGM_LEN: return length_changed(obj, d, NqWordToInt(p1), (const NqFLOATGVAL *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegister2DParticleEditToolGadgetClass(NqAPP *app)
{
    if (part2d_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqClassFind(NqCLID_PRIMTOOLGADGET)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_2DPARTICLEEDITTOOLGADGET,
                                   part2d_dispatch,
                                   (int)sizeof(NqPART2DTOOLDATA),
                                   "s3part2d",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (NqClassRegister(app, &def, &part2d_reg) != 1) return 0;
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPa2DSetLength", NqPa2DSetLength);
    return 1;
}
