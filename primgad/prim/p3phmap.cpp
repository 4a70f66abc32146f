// The photon-map gadget "p3phmap": photon count, Sampling slider, Brightness and Radius fields
// and the Sharpen Shadows box of the selected photon maps. One drag is one undo step; the end
// of a Sampling change runs the radius estimation, whose result is a step of its own once the
// background work has written it.
#include "primgad/p3phmap.h"

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqphotonmap.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqtextgad.h"
#include "p3objgad.h"
#include "primgad/s3record.h"

#ifndef NqPRIMM_DELPOINTBYINDEX
#define NqPRIMM_DELPOINTBYINDEX 140183 /* a primitive's deletion of one point */
#endif

namespace {

constexpr NqCLID CLASS_ID = NqCLID_PHOTONMAPGADGET;
constexpr const char *CLASS_NAME = "p3phmap";
constexpr const char *HELP = "models/geometrics/lights/PhotonMap";

enum Entry {
    E_COUNT_LABEL,
    E_RADIUS,
    E_RADIUSTIP,
    E_SAMPLING,
    E_SAMPLINGTIP,
    E_BRIGHTNESS,
    E_BRIGHTNESSTIP,
    E_SHARPEN,
    E_SHARPENTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"PhotonCount", (char *)"Photon Count", 0},
    {(char *)"Radius", (char *)"Radius", 0},
    {(char *)"RadiusTip", (char *)"Limit radius for photon sampling", 0},
    {(char *)"Sampling", (char *)"Sampling", 0},
    {(char *)"SamplingTip", (char *)"Number of nearest photons for estimating lighting of a point", 0},
    {(char *)"Brightness", (char *)"Brightness", 0},
    {(char *)"BrightnessTip", (char *)"Scales brightness of photon map illumination", 0},
    {(char *)"SharpenShadows", (char *)"Sharpen Shadows", 0},
    {(char *)"SharpenShadowsTip", (char *)"Filter which reduces shadow inaccuracy at low density photon areas", 0},
};

NqCLASSREG phmap_reg;
NqAPP *phmap_app = nullptr;

struct nqidata {
    NqOBJ *gad_count;
    NqOBJ *lightintensity;
    NqOBJ *size;
    NqOBJ *quality; // slider
    NqOBJ *sharpen;
    NqOBJ *model;
    NqOBJ *window;
    NqUBYTE undo_active;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

const char *text(int entry) { return NqClassRegText(&phmap_reg, entry); }

void *phmap_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            pass_on(t);
            for (NqOBJ *w : {d->size, d->lightintensity})
                if (w) NqSetAttrs(w, NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *w : {d->gad_count, d->size, d->quality, d->lightintensity, d->sharpen})
                p3::reparent(w, d->window);
            pass_on(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            pass_on(t);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

bool insert(NqOBJ *packer, NqOBJ *slave, bool fillx)
{
    return fillx ? NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                             NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX), NqTAG_END) != nullptr
                 : NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                             NqTAG_END) != nullptr;
}

// The widgets in the main manager and the inner packer; false when a part cannot be made. An
// inner packer that did not reach the main manager is deleted here.
bool create_widgets(NqOBJ *o, nqidata *d, NqOBJ *gman)
{
    d->gad_count =
        (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, d->window, NqGTA_Columns, NqIntToWord(10), NqGTA_Border,
                                NqIntToWord(1), NqGA_Text, text(E_COUNT_LABEL), NqWGA_HelpURL, HELP, NqTAG_END);
    if (!d->gad_count) return false;
    if (!insert(gman, d->gad_count, false)) {
        NqObjectDelete(d->gad_count);
        d->gad_count = nullptr;
        return false;
    }
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqTAG_END);
    if (!inner) return false;
    NqTAG slider[] = {{NqGSLA_Min, NqIntToWord(0)},
                      {NqGSLA_Max, NqIntToWord(1000)},
                      {NqGA_ReportActive, NqIntToWord(1)},
                      {NqTAG_END, nullptr}};
    NqTAG absolute[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqTAG_END, nullptr}};
    NqTAG distance[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    struct {
        NqOBJ **field;
        p3::ObjWidget def;
    } table[] = {
        {&d->quality,
         {NqCLID_SLIDER, text(E_SAMPLING), text(E_SAMPLINGTIP), HELP, NqPHOTONMAPGM_SAMPLING, true, slider}},
        {&d->lightintensity,
         {NqCLID_FLOATGADGET, text(E_BRIGHTNESS), text(E_BRIGHTNESSTIP), HELP, NqPHOTONMAPGM_SETINTENSITY, true,
          absolute}},
        {&d->size, {NqCLID_FLOATGADGET, text(E_RADIUS), text(E_RADIUSTIP), HELP, NqPHOTONMAPGM_MAXRAD, true, distance}},
        {&d->sharpen,
         {NqCLID_CHECKBOX, text(E_SHARPEN), text(E_SHARPENTIP), HELP, NqPHOTONMAPGM_SHARPEN, false, nullptr}},
    };
    for (auto &row : table) {
        *row.field = p3::add_obj_widget(o, d->window, inner, row.def);
        if (!*row.field) {
            NqObjectDelete(inner);
            return false;
        }
    }
    if (!insert(gman, inner, true)) {
        NqObjectDelete(inner);
        return false;
    }
    return true;
}

void *phmap_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqOBJ *gman = nullptr;
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &gman, NqTAG_END);
    if (!gman || !create_widgets(o, d, gman)) {
        p3::fail_creation(o);
        return NULL;
    }
    phmap_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void phmap_delete(NqOBJ *obj, nqidata *d)
{
    p3::close_bracket(d->model, d->undo_active);
    for (NqOBJ *w : {d->size, d->lightintensity})
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, nullptr, NqTAG_END);
    p3::unmap_widget(d->quality, obj, NqPHOTONMAPGM_SAMPLING);
    p3::unmap_widget(d->lightintensity, obj, NqPHOTONMAPGM_SETINTENSITY);
    p3::unmap_widget(d->size, obj, NqPHOTONMAPGM_MAXRAD);
    p3::unmap_widget(d->sharpen, obj, NqPHOTONMAPGM_SHARPEN);
}

// Records (and so runs) the radius estimation on the prim layer between its lock and release.
void estimate_radius(NqOBJ *model)
{
    s3record::run_on_prims(phmap_app, model, "NqEstimateRadiusPhotonMap", NqIntToWord(0));
}

// The Sampling slider: a click changes nothing, each move writes its level, a release without a
// press is a level typed in. Every release runs the radius estimation, once the drag's undo step
// is closed.
void sampling_changed(nqidata *d, NqINT event, NqINT level)
{
    if (!d->model) return;
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, NqIntToWord(level),
                      [&] { NqOWuSetInt(d->model, NqPHOA_Sampling, level); });
    if (event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) estimate_radius(d->model);
}

void *phmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return phmap_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: phmap_delete(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return phmap_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&phmap_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE: {
        static const NqINT watched[] = {0,
                                        NqPRIMA_PointCount,
                                        NqPHOA_Photons,
                                        NqPHOA_Sampling,
                                        NqPRIMM_DELPOINTBYINDEX,
                                        NqPRIMM_DELSELECTEDPOINTS,
                                        NqLSA_Intensity,
                                        NqPHOA_MaxDist,
                                        NqPHOM_ADDPHOTONS,
                                        NqPHOA_SharpenShadows};
        for (NqINT tag : watched)
            if (tag == NqWordToInt(p3)) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRPGADM_DOUPDATE:
        if (NqOBJ *list = (NqOBJ *)p3) { // a refresh without a select list leaves the widgets as they are
            NqOWuSetTextIntGad(list, d->gad_count, NqPRIMA_PointCount, NqGTA_Text);
            NqOWuSetFloatGad(list, d->size, NqPHOA_MaxDist);
            NqOWuSetFloatGad(list, d->lightintensity, NqLSA_Intensity);
            NqOWuSetIntGad(list, d->quality, NqPHOA_Sampling, NqGSLA_Level);
            NqOWuSetIntGad(list, d->sharpen, NqPHOA_SharpenShadows, NqGCBA_Checked);
            bool prefiltered = false;
            NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
            NqLIST *nodes = nullptr;
            NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
            for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next && !prefiltered; n = n->next) {
                NqOBJ *o = ((NqSELECTED *)n)->object;
                NqINT flag = 0;
                if (o) NqGetAttrs(o, NqPHOA_PreFiltered, &flag, NqTAG_END);
                prefiltered = flag != 0;
            }
            NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
            if (d->sharpen) NqSetAttrs(d->sharpen, NqGA_Disabled, NqIntToWord(prefiltered), NqTAG_END);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPHOTONMAPGM_SAMPLING: sampling_changed(d, NqWordToInt(p1), NqWordToInt(p3)); return NqIntToWord(TRUE);
    case NqPHOTONMAPGM_MAXRAD:
    case NqPHOTONMAPGM_SETINTENSITY: {
        const NqINT attribute = method == NqPHOTONMAPGM_MAXRAD ? NqPHOA_MaxDist : NqLSA_Intensity;
        p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
            if (d->model && p3) NqOWuSetFloat(d->model, attribute, (const NqFLOATGVAL *)p3);
        });
        return NqIntToWord(TRUE);
    }
    case NqPHOTONMAPGM_SHARPEN:
        p3::chosen_write(d->model, p1, [&] {
            if (d->model) NqOWuSetInt(d->model, NqPHOA_SharpenShadows, NqWordToInt(p3));
        });
        return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterPhotonMapGadgetClass(NqAPP *app)
{
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app) || !NqRegisterPhotonMapModelClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, phmap_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    const bool fresh = phmap_reg.cl == nullptr;
    if (!NqClassRegister(app, &def, &phmap_reg)) return FALSE;
    phmap_app = app;
    if (fresh) p3::install(CLASS_ID, NqCLID_PHOTONMAPMODEL, NqPRPGADT_SPECIFIC);
    return TRUE;
}
