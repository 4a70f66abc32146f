// The special light gadget "p3lse": the shadow quality of the selected special lights.
#include "primgad/p3lse.h"

#include "p3lskind.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_SPECIALLIGHTSOURCEGADGET;
constexpr const char *CLASS_NAME = "p3lse";
constexpr const char *HELP = "models/geometrics/lights/SpecialLight";

enum Entry { E_QUALITY, E_QUALITYTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Quality", (char *)"Quality", 0},
    {(char *)"QualityTip", (char *)"Quality of smooth shadows", 0},
};

NqCLASSREG lse_reg;

struct nqidata {
    p3ls::Common c;
    NqOBJ *quality; // slider
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// The unit converter is passed on like any other tag: the slider has no unit.
void *special_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    return p3ls::set_tags(cl, obj, tags, creating, {idata(cl, obj)->quality, {}, {}, nullptr});
}

void *special_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = p3ls::create_base(cl, obj, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    p3ls::SliderTags quality(100);
    p3ls::Made made; // nothing is made when the slider is not
    d->quality =
        p3::add_widget(o, d->c.window, d->c.light,
                       {NqCLID_SLIDER, NqClassRegText(&lse_reg, E_QUALITY), NqClassRegText(&lse_reg, E_QUALITYTIP),
                        HELP, NqLSEGM_SETQUALITY, quality.tags, NqPAPF_FILLX});
    if (!d->quality) return p3ls::fail(cl, o, d, made);
    special_set(cl, o, (NqTAG *)p3, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *special_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return special_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        p3::close_bracket(d->c.model, d->c.undo_active);
        p3ls::release_widget(d->quality, obj, NqLSEGM_SETQUALITY, p3ls::Unit::NONE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return special_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&lse_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE: return p3ls::needs_update(cl, obj, p1, p2, p3, {NqLSSPEA_Quality});
    case NqPRPGADM_DOUPDATE:
        // a refresh without a select list leaves the slider as it is
        if (p3) NqOWuSetIntGad((NqOBJ *)p3, d->quality, NqLSSPEA_Quality, NqGSLA_Level);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqLSEGM_SETQUALITY: p3ls::drag_int(&d->c, p1, p3, NqLSSPEA_Quality); return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSpecialLightSourceGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LIGHTSOURCEGADGET, CLASS_ID, special_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    return p3ls::register_gadget(app, def, lse_reg, NqCLID_SPECIALLIGHT);
}
