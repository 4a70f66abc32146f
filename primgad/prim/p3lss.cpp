// The spot light gadget "p3lss": position, aim point, cone angles, volumetric material, size and
// quality of the selected spot lights.
#include "primgad/p3lss.h"

#include <string>

#include "nqshade/nqmaterial.h"
#include "nqshade/nqmatlib.h"
#include "p3lskind.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_SPOTLIGHTSOURCEGADGET;
constexpr const char *CLASS_NAME = "p3lss";
constexpr const char *HELP = "models/geometrics/lights/SpotLight";

enum Entry {
    E_INNER,
    E_OUTER,
    E_INNERTIP,
    E_OUTERTIP,
    E_MATERIAL,
    E_MATERIALTIP,
    E_TYPETIP,
    E_TYPEFRAME,
    E_SIZE,
    E_SIZETIP,
    E_QUALITY,
    E_QUALITYTIP,
    E_POSITION,
    E_AIMPOINT,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"InnerAngle", (char *)"Angle 1", 0},
    {(char *)"OuterAngle", (char *)"Angle 2", 0},
    {(char *)"InnerAngleTip", (char *)"Intensity falls to zero between these angles", 0},
    {(char *)"OuterAngleTip", (char *)"Intensity falls to zero between these angles", 0},
    {(char *)"Material", (char *)"Material", 0},
    {(char *)"MaterialTip", (char *)"Material defining volumetric properties", 0},
    {(char *)"TypeTip", (char *)"Spotlight specific properties", 0},
    {(char *)"TypeFrame", (char *)"Spot light properties", 0},
    {(char *)"Size", (char *)"Size", 0},
    {(char *)"SizeTip", (char *)"Light emitting radius of the light source", 0},
    {(char *)"Quality", (char *)"Quality", 0},
    {(char *)"QualityTip", (char *)"If greater than zero, light source creates smooth ray traced shadows", 0},
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"Aimpoint", (char *)"Aimpoint", 0},
};

NqCLASSREG lss_reg;

struct nqidata {
    p3ls::Common c;
    NqOBJ *innerangle, *outerangle;
    NqOBJ *material; // list-layer cycle
    NqOBJ *type_frame, *type_packer;
    NqOBJ *center, *aim;
    NqOBJ *size;
    NqOBJ *quality; // slider
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

const char *text(int entry) { return entry < 0 ? nullptr : NqClassRegText(&lss_reg, entry); }

p3ls::SetParts parts_of(nqidata *d)
{
    return {d->type_frame, {d->innerangle, d->outerangle, d->size}, {d->center, d->aim}, d->material};
}

void *spot_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    return p3ls::set_tags(cl, obj, tags, creating, parts_of(idata(cl, obj)));
}

void *spot_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = p3ls::create_base(cl, obj, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    p3ls::Made made;
    if (!made.group(d->c.window, text(E_TYPEFRAME), HELP, &d->type_frame, &d->type_packer))
        return p3ls::fail(cl, o, d, made);

    static const NqFLOAT angle_min = 0.0, angle_max = 3.141592653589793;
    NqTAG distance[] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG float_distance[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG angle[] = {{NqFLGA_Min, (void *)&angle_min},
                     {NqFLGA_Max, (void *)&angle_max},
                     {NqFLGA_UnitType, NqIntToWord(NqUNIU_ANGLE)},
                     {NqTAG_END, nullptr}};
    NqTAG material[] = {{NqLLCA_FilterMethod, NqIntToWord(NqLSGM_FILTERMATERIAL)},
                        {NqLLCA_FilterObject, o},
                        {NqLLCA_AddNoneSelection, NqIntToWord(TRUE)},
                        {NqTAG_END, nullptr}};
    p3ls::SliderTags quality(1000);
    struct {
        NqOBJ **field;
        p3::WidgetDef def;
    } table[] = {
        {&d->center, {NqCLID_VECTORGADGET, text(E_POSITION), nullptr, HELP, NqLSGM_SETCENTER, distance}},
        {&d->aim, {NqCLID_VECTORGADGET, text(E_AIMPOINT), nullptr, HELP, NqLSGM_SETAIM, distance}},
        {&d->innerangle,
         {NqCLID_FLOATGADGET, text(E_INNER), text(E_INNERTIP), HELP, NqLSGM_SETINNER, angle, NqPAPF_FILLX}},
        {&d->outerangle,
         {NqCLID_FLOATGADGET, text(E_OUTER), text(E_OUTERTIP), HELP, NqLSGM_SETOUTER, angle, NqPAPF_FILLX}},
        {&d->material,
         {NqCLID_LISTLAYERCYCLE, text(E_MATERIAL), text(E_MATERIALTIP), HELP, NqLSGM_SETMATERIAL, material}},
        {&d->size,
         {NqCLID_FLOATGADGET, text(E_SIZE), text(E_SIZETIP), HELP, NqLSGM_SETSIZE, float_distance, NqPAPF_FILLX}},
        {&d->quality,
         {NqCLID_SLIDER, text(E_QUALITY), text(E_QUALITYTIP), HELP, NqLSGM_SETQUALITY, quality.tags, NqPAPF_FILLX}},
    };
    for (auto &row : table) {
        *row.field = made.keep(p3::add_widget(o, d->type_frame, d->type_packer, row.def));
        if (!*row.field) return p3ls::fail(cl, o, d, made);
    }
    if (!p3ls::insert(d->c.light, d->type_packer, true)) return p3ls::fail(cl, o, d, made);
    spot_set(cl, o, (NqTAG *)p3, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void spot_delete(NqCLASS *cl, NqOBJ *obj)
{
    nqidata *d = idata(cl, obj);
    using p3ls::Unit;
    p3::close_bracket(d->c.model, d->c.undo_active);
    p3ls::release_widget(d->center, obj, NqLSGM_SETCENTER, Unit::VECTOR);
    p3ls::release_widget(d->aim, obj, NqLSGM_SETAIM, Unit::VECTOR);
    p3ls::release_widget(d->innerangle, obj, NqLSGM_SETINNER, Unit::FLOAT);
    p3ls::release_widget(d->outerangle, obj, NqLSGM_SETOUTER, Unit::FLOAT);
    p3ls::release_widget(d->material, obj, NqLSGM_SETMATERIAL, Unit::NONE);
    // The selector would otherwise ask a deleted gadget to filter its entries.
    if (d->material) NqSetAttrs(d->material, NqLLCA_FilterObject, nullptr, NqTAG_END);
    p3ls::release_widget(d->size, obj, NqLSGM_SETSIZE, Unit::FLOAT);
    p3ls::release_widget(d->quality, obj, NqLSGM_SETQUALITY, Unit::NONE);
}

// Soft shadows need a ray-traced shadow and an emitting size: the quality is disabled while
// some selected spot light has mapped shadows or no size.
void spot_refresh(nqidata *d, NqOBJ *list)
{
    const bool hard = p3ls::any_selected(list, NqCLID_SPOTLIGHT, [](NqOBJ *o) {
        return p3ls::int_of(o, NqLSA_CastShadow) == 2 || p3ls::float_of(o, NqLSSA_Size) < p3ls::MIN_SIZE;
    });
    p3ls::set_disabled(d->quality, hard);
    NqOWuSetVectorGad(list, d->center, NqLSSA_Center);
    NqOWuSetVectorGad(list, d->aim, NqLSSA_Ray);
    NqOWuSetFloatGad(list, d->innerangle, NqLSSA_Angle1);
    NqOWuSetFloatGad(list, d->outerangle, NqLSSA_Angle2);
    NqOWuSetStringGad(list, d->material, NqLSA_Material, NqLLCA_ActiveByLabel);
    NqOWuSetFloatGad(list, d->size, NqLSSA_Size);
    NqOWuSetIntGad(list, d->quality, NqLSSA_Quality, NqGSLA_Level);
}

// Only materials with a volume phase are offered; a material library never is.
void *filter_material(NqOBJ *candidate)
{
    if (!candidate || NqObjectIsOfKind(candidate, NqCLID_MATERIALLIBRARY)) return NqIntToWord(0);
    if (!NqObjectIsOfKind(candidate, NqCLID_VOV)) return NqIntToWord(0);
    void *volume = NqSendMsgA3(candidate, NqVSLM_GETPHASELEVEL, NqIntToWord(1), NULL, NqIntToWord(NqCLID_PHASEVOLUME));
    return NqIntToWord(volume ? 1 : 0);
}

void set_material(nqidata *d, void *event)
{
    // A press or a focus loss chooses nothing.
    if (!d->c.model || !d->material || NqWordToInt(event) != NqOGM_GADGETUP) return;
    const char *label = nullptr;
    NqGetAttrs(d->material, NqLLCA_ActiveByLabel, &label, NqTAG_END);
    // The label lives in the selector, which reads its entries again when the lights change.
    const std::string name = label ? label : "";
    NqOWuSetString(d->c.model, NqLSA_Material, name.c_str());
}

void *spot_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return spot_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: spot_delete(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return spot_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&lss_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        return p3ls::needs_update(cl, obj, p1, p2, p3,
                                  {NqLSSA_Angle1, NqLSSA_Angle2, NqLSSA_A1, NqLSSA_A2, NqLSA_CastShadow, NqLSA_Material,
                                   NqLSSA_Size, NqLSSA_Quality, NqPRIMM_TRANSFORM, NqLSSA_Center, NqLSSA_Ray});
    case NqPRPGADM_DOUPDATE:
        if (p3) spot_refresh(d, (NqOBJ *)p3); // a refresh without a select list leaves the widgets as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqLSGM_SETINNER: p3ls::drag_float(&d->c, p1, p3, NqLSSA_Angle1); return NqIntToWord(TRUE);
    case NqLSGM_SETOUTER: p3ls::drag_float(&d->c, p1, p3, NqLSSA_Angle2); return NqIntToWord(TRUE);
    case NqLSGM_FILTERMATERIAL: return filter_material((NqOBJ *)p3);
    case NqLSGM_SETMATERIAL: set_material(d, p1); return NqIntToWord(TRUE);
    case NqLSGM_SETSIZE: p3ls::drag_float(&d->c, p1, p3, NqLSSA_Size); return NqIntToWord(TRUE);
    case NqLSGM_SETQUALITY: p3ls::drag_int(&d->c, p1, p3, NqLSSA_Quality); return NqIntToWord(TRUE);
    case NqLSGM_SETAIM: p3ls::drag_point(&d->c, p1, p3, NqLSSIND_RAY); return NqIntToWord(TRUE);
    case NqLSGM_SETCENTER: p3ls::drag_point(&d->c, p1, p3, NqLSSIND_CENTER); return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSpotLightSourceGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LIGHTSOURCEGADGET, CLASS_ID, spot_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    return p3ls::register_gadget(app, def, lss_reg, NqCLID_SPOTLIGHT);
}
