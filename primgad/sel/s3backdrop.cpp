// The camera backdrop tool bar (2679, "s3backdrop"): the base's invisibility toggles, then the
// distance field and the illumination colour of the selected backdrops.
#include "selgad/s3backdrop.h"

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqbackdrop.h"
#include "nqobj/nqlevel.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3util.h"

namespace {

enum { T_DISTANCE, T_ILLUMINATION, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Distance", (char *)"Distance", 0},
    {(char *)"Illumination", (char *)"Illumination", 0},
};

NqCLASSREG backdrop_reg;

const char HELP_URL[] = "models/geometrics/primitives/backdropobject";

// The changes that need a refresh of the bar.
const NqINT watched[] = {
    0, NqCBACKDROPA_Distance, (NqINT)NqPRIMA_Illumination, NqPRIMA_Points, NqPRIMA_Matrix, NqRM_TRANSFORM};

NqBACKDROPTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqBACKDROPTOOLDATA *)NqCL_IADDR(cl, obj); }

char *text(int n) { return NqClassRegText(&backdrop_reg, n); }

// Hands the scene layer's unit converter to the distance and colour fields.
void hand_unit_converter(NqBACKDROPTOOLDATA *d)
{
    if (!d->layer) return;
    NqOBJ *converter = NULL;
    NqGetAttrs(d->layer, NqLAYA_UnitConverter, &converter, NqTAG_END);
    if (d->gad_dist) s3util::set_one(d->gad_dist, NqFLGA_UnitConverter, converter);
    if (d->gad_illum) s3util::set_one(d->gad_illum, NqCOLGDA_UnitConverter, converter);
}

#define AT(f) offsetof(NqBACKDROPTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
const std::vector<size_t> widgets = {AT(gad_dist), AT(gad_illum)};
#undef AT
// The disabled and conflict states are the base's alone.
const std::vector<size_t> stated = {};

// Undoes what the bar did to its widgets and the packer; the widgets stay the window's.
void destroy(NqOBJ *obj, NqBACKDROPTOOLDATA *d)
{
    s3util::close_drag_step(d->prims, d->undo_active);
    if (d->gad_dist) {
        s3util::set_one(d->gad_dist, NqFLGA_UnitConverter, NULL);
        s3util::unmap(obj, d->gad_dist, NqBDTGM_DISTANCE);
    }
    if (d->gad_illum) {
        s3util::set_one(d->gad_illum, NqCOLGDA_UnitConverter, NULL);
        s3util::unmap(obj, d->gad_illum, NqBDTGM_ILLUMINATION);
    }
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
}

// A creation that fails deletes the widgets made so far, the base's widgets and the bar.
void *fail_creation(NqOBJ *obj, NqBACKDROPTOOLDATA *d)
{
    destroy(obj, d);
    for (NqOBJ **w : {&d->gad_dist, &d->gad_illum}) {
        if (*w) NqObjectDelete(*w);
        *w = NULL;
    }
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqBACKDROPTOOLDATA *d = data_of(cl, o);
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (d->packer) NqSendMsgA(d->packer, NqRM_REF, NULL);

    d->gad_dist = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_DISTANCE),
                                          NqWGA_HelpURL, HELP_URL, NqFLGA_UseScaleCanvas, NqIntToWord(1), NqTAG_END);
    if (!d->gad_dist) return fail_creation(o, d);
    NqSendMsg(d->gad_dist, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqBDTGM_DISTANCE),
              NqTAG_END);
    if (d->packer)
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_dist, NqPA_PackFlags,
                  NqIntToWord(NqPAPF_FILLX | NqPAPF_FILLY), NqTAG_END);

    d->gad_illum = (NqOBJ *)NqObjectCreate(NqCLID_COLORGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_ILLUMINATION),
                                           NqWGA_HelpURL, HELP_URL, NqCOLGDA_AlphaEnabled, NqIntToWord(0), NqTAG_END);
    if (!d->gad_illum) return fail_creation(o, d);
    NqSendMsg(d->gad_illum, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqBDTGM_ILLUMINATION),
              NqTAG_END);
    if (d->packer) NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_illum, NqTAG_END);

    s3bar::follow_set(d, layout, {d->gad_dist, d->gad_illum}, {}, tags, true, NULL);
    if (NqTagFind(NqPTGA_Layer, tags)) hand_unit_converter(d);
    return o;
}

void *update(NqCLASS *cl, NqOBJ *obj, NqBACKDROPTOOLDATA *d, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    if (!d->prims) return obj;
    NqOBJ *list = NULL;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    // A NULL list is safe here: the refreshes then leave the widgets as they are.
    NqOWuSetFloatGad(list, d->gad_dist, NqCBACKDROPA_Distance);
    NqOWuSetColor3Gad(list, d->gad_illum, NqPRIMA_Illumination);
    return obj;
}

bool needs_update(NqINT tag)
{
    for (NqINT t : watched)
        if (tag == t) return true;
    return false;
}

// A field's change, written to every selected backdrop.
void *value_changed(NqOBJ *obj, NqBACKDROPTOOLDATA *d, NqINT attribute, int type, void *event, void *value)
{
    if (d->prims)
        NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, attribute, value, type, NqWordToInt(event), 1,
                                           &d->undo_active);
    return obj;
}

} // namespace

static void *backdrop_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, stated, &answer)) {
        if (method == NqRM_SET && NqTagFind(NqPTGA_Layer, (NqTAG *)p3)) hand_unit_converter(data_of(cl, obj));
        return answer;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&backdrop_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqBACKDROPTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, d, p1, p2, p3);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (d->gad_illum) NqSendMsgA3(d->gad_illum, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    case NqPTGM_NEEDSUPDATE:
        return needs_update(NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqBDTGM_DISTANCE: return value_changed(obj, d, NqCBACKDROPA_Distance, NqMCTP_FLOAT, p1, p3);
    case NqBDTGM_ILLUMINATION: return value_changed(obj, d, NqPRIMA_Illumination, NqMCTP_COLOR3, p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterBackdropToolGadgetClass(NqAPP *app)
{
    if (backdrop_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_BACKDROPTOOLGADGET,
                                   backdrop_dispatch,
                                   (int)sizeof(NqBACKDROPTOOLDATA),
                                   "s3backdrop",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    return NqClassRegister(app, &def, &backdrop_reg);
}
