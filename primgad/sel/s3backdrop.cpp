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
#include "primgad/s3bar.h"
#include "s3util.h"

namespace {

enum { T_DISTANCE, T_ILLUMINATION, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Distance", (char *)"Distance", 0},
    {(char *)"Illumination", (char *)"Illumination", 0},
};

const char HELP_URL[] = "models/geometrics/primitives/backdropobject";

// The changes that need a refresh of the bar.
const NqINT watched[] = {
    0, NqCBACKDROPA_Distance, (NqINT)NqPRIMA_Illumination, NqPRIMA_Points, NqPRIMA_Matrix, NqRM_TRANSFORM};

using s3util::write_event;

// A bar closed in the middle of a drag closes the drag's undo step.
void release(NqOBJ *, void *rec)
{
    NqBACKDROPTOOLDATA *d = (NqBACKDROPTOOLDATA *)rec;
    s3util::close_drag_step(d->prims, d->undo_active);
}

// The colour field is realized with the bar.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    if (method != NqWGM_REALIZE || (NqOBJ *)cl == obj) return false;
    NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqBACKDROPTOOLDATA *d = (NqBACKDROPTOOLDATA *)NqCL_IADDR(cl, obj);
    if (d->gad_illum) NqSendMsgA3(d->gad_illum, NqWGM_REALIZE, NULL, NULL, NULL);
    *answer = NqIntToWord(1);
    return true;
}

const NqTAG distance_tags[] = {{NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {}};
const NqTAG illumination_tags[] = {{NqCOLGDA_AlphaEnabled, NqIntToWord(0)}, {}};

#define AT(f) offsetof(NqBACKDROPTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};

// The fields take the layer's unit converter; the disabled and conflict states are the base's
// alone.
const s3bar::Row rows[] = {
    s3bar::widget_row(NqBDTGM_DISTANCE, NqCLID_FLOATGADGET, T_DISTANCE)
        .help_at(HELP_URL)
        .made_with(distance_tags)
        .converting(NqFLGA_UnitConverter)
        .packed_with(NqPAPF_FILLX | NqPAPF_FILLY)
        .shown_with(s3util::show_float<NqCBACKDROPA_Distance>)
        .handled_by(write_event<NqBACKDROPTOOLDATA, NqCBACKDROPA_Distance, NqMCTP_FLOAT>)
        .own_state()
        .kept_at(AT(gad_dist)),
    s3bar::widget_row(NqBDTGM_ILLUMINATION, NqCLID_COLORGADGET, T_ILLUMINATION)
        .help_at(HELP_URL)
        .made_with(illumination_tags)
        .converting(NqCOLGDA_UnitConverter)
        .shown_with(s3util::show_color3<(NqINT)NqPRIMA_Illumination>)
        .handled_by(write_event<NqBACKDROPTOOLDATA, (NqINT)NqPRIMA_Illumination, NqMCTP_COLOR3>)
        .own_state()
        .kept_at(AT(gad_illum)),
};
#undef AT

s3bar::Bar backdrop_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqBACKDROPTOOLDATA>("s3backdrop", NqCLID_BACKDROPTOOLGADGET, 0, rows, texts,
                                                         &layout, watched, s3bar::count_of(watched));
    b.own = own;
    b.release = release;
    return b;
}();

} // namespace

int NqRegisterBackdropToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &backdrop_bar); }
