// The point light gadget "p3lsp": point or ambient light, position, size and quality of the
// selected point lights.
#include "primgad/p3lsp.h"

#include "p3lskind.h"

namespace {

using namespace p3page;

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
const int type_entries[] = {E_POINTLIGHT, E_AMBIENTLIGHT};
const int type_tip_entries[] = {E_POINTLIGHTTIP, E_AMBIENTLIGHTTIP};
char *type_slots[3], *type_tip_slots[3];
const Choices type_labels = {type_entries, type_tip_entries, 2, type_slots, type_tip_slots};

enum { F_TYPE, F_CENTER, F_SIZE, F_QUALITY };
enum { TYPE };
constexpr Box boxes[] = {frame_box(E_TYPEFRAME, F_TYPE)};

// An ambient light has no soft shadows; soft shadows also need a ray-traced shadow and an
// emitting size. Only point lights are asked.
bool soft_shadows(const Page &, const Data *, NqOBJ *list)
{
    return !p3ls::any_selected(list, NqCLID_LIGHTPOINT, [](NqOBJ *o) {
        return p3ls::int_of(o, NqLSA_CastShadow) == 2 || p3ls::int_of(o, NqLSPA_Type) != NqLSPTYPE_RADIAL ||
               p3ls::float_of(o, NqLSPA_Size) < p3ls::MIN_SIZE;
    });
}

constexpr Field fields[] = {
    shown_by_hook(with_tip(
        choosing(field(Kind::RADIO, -1, TYPE, TYPE, 0, 0, NqLSPA_Type, NqLPGM_SETTYPE, Route::HANDLER), &type_labels),
        E_TYPETIP)),
    vector_field(E_POSITION, TYPE, TYPE, NqLSPA_Center, NqLPGM_SETCENTER),
    with_tip(float_field(E_SIZE, TYPE, TYPE, FILLX, NqUNIU_DISTANCE, NqLSPA_Size, NqLPGM_SETSIZE), E_SIZETIP),
    enabled_when(p3ls::quality_slider(E_QUALITY, E_QUALITYTIP, TYPE, NqLSPA_Quality, NqLPGM_SETQUALITY, 1000),
                 soft_shadows)};

// The type is written by its handler; the shadow mode decides whether the quality is enabled.
constexpr NqINT watched[] = {NqLSPA_Type, NqLSA_CastShadow};

// The size follows the type only where all selected lights have the same one.
void show_type(const Page &, Data *d, NqOBJ *list)
{
    NqOBJ *type = d->widgets[F_TYPE];
    if (!type || NqOWuSetIntGad(list, type, NqLSPA_Type, NqMXGA_Active)) return;
    p3ls::set_disabled(d->widgets[F_SIZE], p3ls::int_of(type, NqMXGA_Active) != NqLSPTYPE_RADIAL);
}

// A chosen type enables the size and the quality of a point light and disables them for an
// ambient one at once.
void *set_type(const Page &, NqCLASS *, NqOBJ *, Data *d, const Field &f, void *p1, void *p3)
{
    const NqINT position = (NqINT)NqWordToInt(p3);
    chosen_write(d->model, p1, [&] {
        if (d->model) NqOWuSetInt(d->model, f.attribute, position);
    });
    p3ls::set_disabled(d->widgets[F_SIZE], position != NqLSPTYPE_RADIAL);
    p3ls::set_disabled(d->widgets[F_QUALITY], position != NqLSPTYPE_RADIAL);
    return NqIntToWord(TRUE);
}

// The window class first, then the light-source page.
int register_super(NqAPP *app) { return NqRegisterWindowClass(app) && p3ls::register_super(app); }

const Page page = p3ls::light_page(CLASS_ID, CLASS_NAME, NqCLID_LIGHTPOINT, HELP, locale, E_COUNT, &lsp_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .refreshing_first(show_type)
                      .handled_by(set_type)
                      .registering_super(register_super);

} // namespace

int NqRegisterLightPointGadgetClass(NqAPP *app) { return page_register(page, app); }
