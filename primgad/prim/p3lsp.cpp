// The point light gadget "p3lsp": point or ambient light, position, size and quality of the
// selected point lights.
#include "primgad/p3lsp.h"

#include "p3lskind.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_LIGHTPOINTGADGET;
constexpr const char *CLASS_NAME = "p3lsp";
constexpr const char *HELP = "models/geometrics/lights/PointLight";

enum Entry {
    E_POINTLIGHT,
    E_AMBIENTLIGHT,
    E_DIFFUSEAMBIENT, // a type the radio does not offer
    E_POINTLIGHTTIP,
    E_AMBIENTLIGHTTIP,
    E_DIFFUSEAMBIENTTIP,
    E_SIZE,
    E_SIZETIP,
    E_QUALITY,
    E_QUALITYTIP,
    E_TYPETIP,
    E_TYPEFRAME,
    E_POSITION,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"PointLight", (char *)"Point light", 0},
    {(char *)"AmbientLight", (char *)"Ambient light", 0},
    {(char *)"DiffuseAmbient", (char *)"Diffuse ambient light", 0},
    {(char *)"PointLightTip", (char *)"Normal point light", 0},
    {(char *)"AmbientLightTip",
     (char *)"General ambient light adds light everywhere and interplays with all illumination shaders", 0},
    {(char *)"DiffuseAmbientTip", (char *)"This light source type creates only ambient diffuse illumination", 0},
    {(char *)"Size", (char *)"Size", 0},
    {(char *)"SizeTip", (char *)"Light emitting radius of the light source", 0},
    {(char *)"Quality", (char *)"Quality", 0},
    {(char *)"QualityTip", (char *)"If greater than zero, light source creates smooth ray traced shadows", 0},
    {(char *)"TypeTip", (char *)"Point light specific properties", 0},
    {(char *)"TypeFrame", (char *)"Point light properties", 0},
    {(char *)"Position", (char *)"Position", 0},
};

NqCLASSREG lsp_reg;

// The radio's labels and tool tips, in the order of NqLSPTYPE_RADIAL and NqLSPTYPE_AMBIENT.
p3::Labels<2> type_labels = {{E_POINTLIGHT, E_AMBIENTLIGHT}, {}};
p3::Labels<2> type_tips = {{E_POINTLIGHTTIP, E_AMBIENTLIGHTTIP}, {}};

struct nqidata {
    p3ls::Common c;
    NqOBJ *type; // radio
    NqOBJ *center;
    NqOBJ *size;
    NqOBJ *quality; // slider
    NqOBJ *type_frame, *type_packer;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

const char *text(int entry) { return NqClassRegText(&lsp_reg, entry); }

void *point_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    return p3ls::set_tags(cl, obj, tags, creating, {d->type_frame, {d->size}, {d->center}, nullptr});
}

void *point_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = p3ls::create_base(cl, obj, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    p3ls::Made made;
    if (!made.group(d->c.window, text(E_TYPEFRAME), HELP, &d->type_frame, &d->type_packer))
        return p3ls::fail(cl, o, d, made);

    NqTAG type[] = {{NqMXILTGA_Labels, type_labels.slots}, {NqMXILTGA_ToolTips, type_tips.slots}, {NqTAG_END, nullptr}};
    d->type = made.keep(p3::add_widget(o, d->type_frame, d->type_packer,
                                       {NqCLID_RADIO, nullptr, text(E_TYPETIP), HELP, NqLPGM_SETTYPE, type}));
    if (!d->type) return p3ls::fail(cl, o, d, made);
    if (!p3ls::insert(d->c.light, d->type_packer, true)) return p3ls::fail(cl, o, d, made);

    NqTAG distance[] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG float_distance[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    p3ls::SliderTags quality(1000);
    struct {
        NqOBJ **field;
        p3::WidgetDef def;
    } table[] = {
        {&d->center, {NqCLID_VECTORGADGET, text(E_POSITION), nullptr, HELP, NqLPGM_SETCENTER, distance}},
        {&d->size,
         {NqCLID_FLOATGADGET, text(E_SIZE), text(E_SIZETIP), HELP, NqLPGM_SETSIZE, float_distance, NqPAPF_FILLX}},
        {&d->quality,
         {NqCLID_SLIDER, text(E_QUALITY), text(E_QUALITYTIP), HELP, NqLPGM_SETQUALITY, quality.tags, NqPAPF_FILLX}},
    };
    for (auto &row : table) {
        *row.field = made.keep(p3::add_widget(o, d->type_frame, d->type_packer, row.def));
        if (!*row.field) return p3ls::fail(cl, o, d, made);
    }
    point_set(cl, o, (NqTAG *)p3, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void point_delete(NqCLASS *cl, NqOBJ *obj)
{
    nqidata *d = idata(cl, obj);
    using p3ls::Unit;
    p3::close_bracket(d->c.model, d->c.undo_active);
    p3ls::release_widget(d->type, obj, NqLPGM_SETTYPE, Unit::NONE);
    p3ls::release_widget(d->center, obj, NqLPGM_SETCENTER, Unit::VECTOR);
    p3ls::release_widget(d->size, obj, NqLPGM_SETSIZE, Unit::FLOAT);
    p3ls::release_widget(d->quality, obj, NqLPGM_SETQUALITY, Unit::NONE);
}

// An ambient light has no size and no soft shadows; soft shadows also need a ray-traced
// shadow and an emitting size. The size follows the type only where all selected lights have
// the same one.
void point_refresh(nqidata *d, NqOBJ *list)
{
    const bool hard = p3ls::any_selected(list, NqCLID_LIGHTPOINT, [](NqOBJ *o) {
        return p3ls::int_of(o, NqLSA_CastShadow) == 2 || p3ls::int_of(o, NqLSPA_Type) != NqLSPTYPE_RADIAL ||
               p3ls::float_of(o, NqLSPA_Size) < p3ls::MIN_SIZE;
    });
    p3ls::set_disabled(d->quality, hard);
    if (!NqOWuSetIntGad(list, d->type, NqLSPA_Type, NqMXGA_Active))
        p3ls::set_disabled(d->size, p3ls::int_of(d->type, NqMXGA_Active) != NqLSPTYPE_RADIAL);
    NqOWuSetVectorGad(list, d->center, NqLSPA_Center);
    NqOWuSetFloatGad(list, d->size, NqLSPA_Size);
    NqOWuSetIntGad(list, d->quality, NqLSPA_Quality, NqGSLA_Level);
}

void set_type(nqidata *d, void *event, NqINT position)
{
    p3::chosen_write(d->c.model, event, [&] {
        if (d->c.model) NqOWuSetInt(d->c.model, NqLSPA_Type, position);
    });
    p3ls::set_disabled(d->size, position != NqLSPTYPE_RADIAL);
    p3ls::set_disabled(d->quality, position != NqLSPTYPE_RADIAL);
}

void *point_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return point_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: point_delete(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return point_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            type_labels.clear();
            type_tips.clear();
            NqClassRegFree(&lsp_reg);
        }
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        return p3ls::needs_update(
            cl, obj, p1, p2, p3,
            {NqPRIMM_TRANSFORM, NqLSPA_Size, NqLSA_CastShadow, NqLSPA_Type, NqLSPA_Center, NqLSPA_Quality});
    case NqPRPGADM_DOUPDATE:
        if (p3) point_refresh(d, (NqOBJ *)p3); // a refresh without a select list leaves the widgets as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqLPGM_SETTYPE: set_type(d, p1, (NqINT)NqWordToInt(p3)); return NqIntToWord(TRUE);
    case NqLPGM_SETSIZE: p3ls::drag_float(&d->c, p1, p3, NqLSPA_Size); return NqIntToWord(TRUE);
    case NqLPGM_SETQUALITY: p3ls::drag_int(&d->c, p1, p3, NqLSPA_Quality); return NqIntToWord(TRUE);
    case NqLPGM_SETCENTER: p3ls::drag_vector(&d->c, p1, p3, NqLSPA_Center); return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterLightPointGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LIGHTSOURCEGADGET, CLASS_ID, point_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqRegisterWindowClass(app)) return FALSE;
    if (!p3ls::register_gadget(app, def, lsp_reg, NqCLID_LIGHTPOINT)) return FALSE;
    type_labels.fill(lsp_reg);
    type_tips.fill(lsp_reg);
    return TRUE;
}
