// The light-source gadget "p3lights": the page every light source shows in the properties
// window. Three frames: "General" (intensity, volumetric, diffuse only), "Falloff" (radius and
// mode) and "Shadow casting" (the shadow mode with the map resolution and the static map, or,
// while a selected light cannot use shadow maps, a radio of the two modes without maps).
#include "primgad/p3lights.h"

#include "nqobj/nqlight.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
#include "primgad/p3page.h"
#include "primgad/p3level.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_LIGHTSOURCEGADGET;
constexpr const char *CLASS_NAME = "p3lights";
constexpr const char *HELP = "models/geometrics/lights/LightSources";

enum Entry {
    E_FALLOFFNONE,
    E_FALLOFFLOCAL,
    E_FALLOFFDISTANCE,
    E_FALLOFFDISTANCESQUARED,
    E_INTENSITY,
    E_FALLOFF,
    E_FALLOFFRADIUS,
    E_FALLOFFRADIUSTIP,
    E_TIPINTENSITY,
    E_TIPFALLOFFNONE,
    E_TIPFALLOFFLOCAL,
    E_TIPFALLOFFDISTANCE,
    E_TIPFALLOFFDISTANCESQUARED,
    E_CASTSHADOW,
    E_CASTSHADOWTIP,
    E_VOLUMETRIC,
    E_VOLUMETRICTIP,
    E_FALLOFFFRAME,
    E_MAPRESOLUTION,
    E_MAPRESOLUTIONTIP,
    E_NOSHADOW,
    E_NOSHADOWTIP,
    E_RTSHADOW,
    E_RTSHADOWTIP,
    E_MAPSHADOW,
    E_MAPSHADOWTIP,
    E_DIFFUSE,
    E_DIFFUSETIP,
    E_GENERALFRAME,
    E_STATICMAP,
    E_STATICMAPTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"FalloffNone", (char *)"None", 0},
    {(char *)"FalloffLocal", (char *)"Local", 0},
    {(char *)"FalloffDistance", (char *)"Distance", 0},
    {(char *)"FalloffDistanceSquared", (char *)"Distance squared", 0},
    {(char *)"Intensity", (char *)"Intensity", 0},
    {(char *)"Falloff", (char *)"Falloff", 0},
    {(char *)"FalloffRadius", (char *)"Radius", 0},
    {(char *)"FalloffRadiusTip", (char *)"Defines how quickly light intensity is reduced by distance", 0},
    {(char *)"TipIntensity", (char *)"Set value from 0.0 through infinity to control brightness of the light source",
     0},
    {(char *)"TipFalloffNone", (char *)"The intensity of the light is constant through space", 0},
    {(char *)"TipFalloffLocal", (char *)"The intensity falls off inside given radius", 0},
    {(char *)"TipFalloffDistance",
     (char *)"The intensity falls off inversely proportional to the distance and is halved at given radius", 0},
    {(char *)"TipFalloffDistanceSquared",
     (char *)"The intensity falls off inversely proportional to the square of the distance and is halved at given "
             "radius",
     0},
    {(char *)"CastShadow", (char *)"Shadow casting", 0},
    {(char *)"CastShadowTip", (char *)"Shadow properties", 0},
    {(char *)"Volumetric", (char *)"Volumetric", 0},
    {(char *)"VolumetricTip", (char *)"If set, this light source illuminates volume interiors", 0},
    {(char *)"FalloffFrame", (char *)"Falloff", 0},
    {(char *)"ShadowMapResolution", (char *)"Resolution", 0},
    {(char *)"ShadowMapResolutionTip", (char *)"Defines shadow map accuracy. Zero value turns shadow mapping off.", 0},
    {(char *)"NoShadow", (char *)"No shadows", 0},
    {(char *)"NoShadowTip", (char *)"If set, this light source does not cast shadows", 0},
    {(char *)"RTShadow", (char *)"Ray traced shadows", 0},
    {(char *)"RTShadowTip", (char *)"Shadows are computed using ray tracing", 0},
    {(char *)"MapShadow", (char *)"Mapped shadows", 0},
    {(char *)"MapShadowTip", (char *)"Shadows are computed using smooth shadow maps", 0},
    {(char *)"Diffuse", (char *)"Diffuse Only", 0},
    {(char *)"DiffuseTip",
     (char *)"If set, this light source causes only default diffuse shading (no specularity etc.)", 0},
    {(char *)"GeneralFrame", (char *)"General", 0},
    {(char *)"StaticShadowMap", (char *)"Static", 0},
    {(char *)"StaticShadowMapTip", (char *)"If set, existing shadow map file is used whenever available", 0},
};

NqCLASSREG lights_reg;

// The radios' positions are the attribute values: falloff 0 none ... 3 distance squared; shadow
// 0 none, 1 ray traced, 2 mapped. The two-mode radio offers the first two shadow modes only.
using namespace p3page;

const int falloff_entries[] = {E_FALLOFFNONE, E_FALLOFFLOCAL, E_FALLOFFDISTANCE, E_FALLOFFDISTANCESQUARED};
const int falloff_tip_entries[] = {E_TIPFALLOFFNONE, E_TIPFALLOFFLOCAL, E_TIPFALLOFFDISTANCE,
                                   E_TIPFALLOFFDISTANCESQUARED};
char *falloff_slots[5], *falloff_tip_slots[5];
const Choices falloff_labels = {falloff_entries, falloff_tip_entries, 4, falloff_slots, falloff_tip_slots};
const int shadow_entries[] = {E_NOSHADOW, E_RTSHADOW, E_MAPSHADOW};
const int shadow_tip_entries[] = {E_NOSHADOWTIP, E_RTSHADOWTIP, E_MAPSHADOWTIP};
char *shadow_slots[4], *shadow_tip_slots[4];
const Choices shadow_labels = {shadow_entries, shadow_tip_entries, 3, shadow_slots, shadow_tip_slots};
char *shadow2_slots[3], *shadow2_tip_slots[3];
const Choices shadow2_labels = {shadow_entries, shadow_tip_entries, 2, shadow2_slots, shadow2_tip_slots};

constexpr int MAPPED_SHADOWS = 2; // the shadow radio's position of mapped shadows

enum {
    F_INTENSITY,
    F_VOLUMETRIC,
    F_DIFFUSE,
    F_FALLOFFRAD,
    F_FALLOFF,
    F_CASTSHADOW,
    F_MAPRESOL,
    F_STATICMAP,
    F_CASTSHADOW2
};

// The frames reach the page's packer once their fields are in. While a selected light cannot
// use shadow maps, the shadow frame shows the radio of the two modes without maps in place of
// the three modes, the resolution and the static map.
enum { GENERAL, FALLOFF, SHADOW, MAPS, ROW, NOMAPS };
constexpr Box boxes[] = {late(frame_box(E_GENERALFRAME, F_INTENSITY)),
                         late(frame_box(E_FALLOFFFRAME, F_FALLOFFRAD)),
                         late(tipped(frame_box(E_CASTSHADOW, F_CASTSHADOW), E_CASTSHADOWTIP)),
                         packer_box(NqPAOF_VERTICAL, SHADOW, 0, F_CASTSHADOW),
                         packer_box(NqPAOF_HORIZONTAL, MAPS, 0, F_MAPRESOL),
                         packer_box(NqPAOF_VERTICAL, SHADOW, NqPAPF_FILLX, F_CASTSHADOW2)};

// Distant lights have no falloff.
bool not_all_distant(const Page &, const Data *, NqOBJ *list)
{
    return NqOWuAllAreOfKind(list, NqCLID_DISTANTLIGHT) == 0;
}

// A radio of the shadow modes or the falloffs (text -1: unlabelled).
constexpr Field radio(int text, int parent, int container, NqINT attribute, int method, const Choices *labels)
{
    return choosing(field(Kind::RADIO, text, parent, container, 0, 0, attribute, method, Route::INT), labels);
}

// The resolution and the static map are inserted without packing parameters.
constexpr Field unpacked(Field f)
{
    f.flags = -1;
    return f;
}

constexpr Field fields[] = {
    with_tip(float_field(E_INTENSITY, GENERAL, GENERAL, FILLX, NqUNIU_ABSOLUTE, NqLSA_Intensity, NqLSGM_SETINTENSITY),
             E_TIPINTENSITY),
    with_tip(check_field(E_VOLUMETRIC, GENERAL, GENERAL, NqLSA_VolumeLighting, NqLSGM_VOLUMETRIC), E_VOLUMETRICTIP),
    with_tip(check_field(E_DIFFUSE, GENERAL, GENERAL, NqLSA_DiffuseOnly, NqLSGM_DIFFUSE), E_DIFFUSETIP),
    enabled_when(with_tip(float_field(E_FALLOFFRADIUS, FALLOFF, FALLOFF, FILLX, NqUNIU_DISTANCE, NqLSA_FalloffRadius,
                                      NqLSGM_SETFALLOFFRAD),
                          E_FALLOFFRADIUSTIP),
                 not_all_distant),
    enabled_when(radio(E_FALLOFF, FALLOFF, FALLOFF, NqLSA_Falloff, NqLSGM_SETFALLOFF, &falloff_labels),
                 not_all_distant),
    shown_by_hook(radio(-1, SHADOW, MAPS, NqLSA_CastShadow, NqLSGM_SETCASTSHADOW, &shadow_labels)),
    unpacked(shown_by_hook(
        with_tip(int_field(E_MAPRESOLUTION, SHADOW, ROW, NqLSA_MapResolution, NqLSGM_SETRESOL), E_MAPRESOLUTIONTIP))),
    unpacked(shown_by_hook(
        with_tip(check_field(E_STATICMAP, SHADOW, ROW, NqLSA_StaticMap, NqLSGM_STATICMAP), E_STATICMAPTIP))),
    no_help(shown_by_hook(radio(-1, SHADOW, NOMAPS, NqLSA_CastShadow, NqLSGM_SETCASTSHADOW, &shadow2_labels)))};

constexpr NqINT watched[] = {NqLSA_Falloff,       NqLSA_Intensity, NqLSA_VolumeLighting, NqLSA_CastShadow,
                             NqLSA_FalloffRadius, NqLSA_StaticMap, NqLSA_MapResolution,  NqLSA_DiffuseOnly};

// Whether the three-mode shadow radio is shown.
struct Own {
    NqBYTE maps;
};

Own *own_rec(Data *d) { return own_of<Own>(d); }

// The radio without maps starts hidden: a packer hides the slaves it holds when it turns
// stealth, not those inserted later.
bool hide_no_maps(const Page &, NqOBJ *, Data *d)
{
    NqSetAttrs(d->packers[NOMAPS], NqGMA_Stealth, NqIntToWord(TRUE), NqTAG_END);
    own_rec(d)->maps = TRUE;
    return true;
}

// ---- refresh ----

// True unless a selected light source cannot use shadow maps; objects that are not light
// sources do not count. The list is locked only for the walk.
bool shadow_maps_possible(NqOBJ *list)
{
    bool maps = true;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; maps && n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o || !NqObjectIsOfKind(o, NqCLID_LIGHTSOURCE)) continue;
        NqINT supported = FALSE;
        NqGetAttrs(o, NqLSA_ShadowMapSupported, &supported, NqTAG_END);
        maps = supported != 0;
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    return maps;
}

void set_disabled(NqOBJ *widget, bool disabled)
{
    if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

// The shadow frame: the radio the selection can use, and with maps the resolution and the static
// map.
void refresh_shadows(const Page &, Data *d, NqOBJ *list)
{
    Own *o = own_rec(d);
    const bool maps = shadow_maps_possible(list);
    if (maps != (o->maps != 0)) {
        NqSetAttrs(d->packers[MAPS], NqGMA_Stealth, NqIntToWord(!maps), NqTAG_END);
        NqSetAttrs(d->packers[NOMAPS], NqGMA_Stealth, NqIntToWord(maps), NqTAG_END);
        NqSendMsgA3(d->frames[SHADOW], NqWGM_FIT, NULL, NULL, NULL);
        o->maps = maps ? 1 : 0;
    }
    NqOBJ *castshadow = d->widgets[F_CASTSHADOW];
    if (maps) {
        // Resolution and Static matter for mapped shadows only; while the lights disagree on
        // the shadow mode they stay as they were.
        if (castshadow && !NqOWuSetIntGad(list, castshadow, NqLSA_CastShadow, NqMXGA_Active)) {
            NqINT mode = 0;
            NqGetAttrs(castshadow, NqMXGA_Active, &mode, NqTAG_END);
            set_disabled(d->widgets[F_MAPRESOL], mode != MAPPED_SHADOWS);
            set_disabled(d->widgets[F_STATICMAP], mode != MAPPED_SHADOWS);
        }
        NqOWuSetIntGad(list, d->widgets[F_MAPRESOL], NqLSA_MapResolution, NqGIA_Number);
        NqOWuSetIntGad(list, d->widgets[F_STATICMAP], NqLSA_StaticMap, NqGCBA_Checked);
    } else {
        NqOWuSetIntGad(list, d->widgets[F_CASTSHADOW2], NqLSA_CastShadow, NqMXGA_Active);
    }
}

int register_super(NqAPP *app) { return NqRegisterWindowClass(app) && NqRegisterLevelGadgetClass(app); }

constexpr NqCLID distant[] = {NqCLID_DISTANTLIGHT};

const Page page =
    define(CLASS_ID, NqCLID_LEVELGADGET, CLASS_NAME, NqCLID_LIGHTSOURCE, HELP, locale, E_COUNT, &lights_reg)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(watched)
        .binding(distant, NqPRPGADT_SPECIFIC)
        .registering_super(register_super)
        .laid_out_by(hide_no_maps)
        .refreshing_first(refresh_shadows)
        .keeping_own((int)sizeof(Own))
        .taking_back_failed();

} // namespace

int NqRegisterLightSourceGadgetClass(NqAPP *app)
{
    if (lights_reg.cl) return TRUE; // registered and installed before: nothing is sent twice
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    return page_register(page, app);
}
