// The spot light gadget "p3lss": position, aim point, cone angles, volumetric material, size and
// quality of the selected spot lights.
#include "primgad/p3lss.h"

#include "nqshade/nqmaterial.h"
#include "nqshade/nqmatlib.h"
#include "p3lskind.h"

namespace {

using namespace p3page;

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

// The frame reaches the page's packer once its widgets are in.
enum { TYPE };
constexpr Box boxes[] = {late(frame_box(E_TYPEFRAME, 0))};

// Soft shadows need a ray-traced shadow and an emitting size: the quality is disabled while
// some selected spot light has mapped shadows or no size.
bool soft_shadows(const Page &, const Data *, NqOBJ *list)
{
    return !p3ls::any_selected(list, NqCLID_SPOTLIGHT, [](NqOBJ *o) {
        return p3ls::int_of(o, NqLSA_CastShadow) == 2 || p3ls::float_of(o, NqLSSA_Size) < p3ls::MIN_SIZE;
    });
}

// The position and the aim point are the spot's points: their handler moves them through the
// layer. The angles run within the record's half turn.
constexpr Field fields[] = {
    routed(vector_field(E_POSITION, TYPE, TYPE, NqLSSA_Center, NqLSGM_SETCENTER), Route::HANDLER),
    routed(vector_field(E_AIMPOINT, TYPE, TYPE, NqLSSA_Ray, NqLSGM_SETAIM), Route::HANDLER),
    with_tip(float_field(E_INNER, TYPE, TYPE, FILLX, NqUNIU_ANGLE, NqLSSA_Angle1, NqLSGM_SETINNER), E_INNERTIP),
    with_tip(float_field(E_OUTER, TYPE, TYPE, FILLX, NqUNIU_ANGLE, NqLSSA_Angle2, NqLSGM_SETOUTER), E_OUTERTIP),
    offering_none(with_tip(material_field(E_MATERIAL, TYPE, TYPE, NqLSA_Material, NqLSGM_SETMATERIAL), E_MATERIALTIP)),
    with_tip(float_field(E_SIZE, TYPE, TYPE, FILLX, NqUNIU_DISTANCE, NqLSSA_Size, NqLSGM_SETSIZE), E_SIZETIP),
    enabled_when(p3ls::quality_slider(E_QUALITY, E_QUALITYTIP, TYPE, NqLSSA_Quality, NqLSGM_SETQUALITY, 1000),
                 soft_shadows)};

// The points (written by the handler), the cone's end points and the shadow mode the quality
// follows.
constexpr NqINT watched[] = {NqLSSA_Center, NqLSSA_Ray, NqLSSA_A1, NqLSSA_A2, NqLSA_CastShadow};

// One event of a drag of a point: point `point` of every selected spot light moved to the
// record through the layer, under its lock.
void *move_point(const Page &, NqCLASS *, NqOBJ *, Data *d, const Field &f, void *p1, void *p3)
{
    const intptr_t point = f.method == NqLSGM_SETAIM ? NqLSSIND_RAY : NqLSSIND_CENTER;
    guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_VECTOR, p3, [&] {
        if (!d->model || !p3) return;
        NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
        NqSendMsg(d->model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETPOINT), NqOLAYA_PMsg2,
                  p3, NqOLAYA_PMsg, NqIntToWord(point), NqTAG_END);
        NqSendMsgA3(d->model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
    });
    return NqIntToWord(TRUE);
}

// Only materials with a volume phase are offered; a material library never is.
bool filter_material(const Page &, NqCLASS *, NqOBJ *, int method, void *, void *, void *p3, void **result)
{
    if (method != NqLSGM_FILTERMATERIAL) return false;
    NqOBJ *candidate = (NqOBJ *)p3;
    bool volume = candidate && !NqObjectIsOfKind(candidate, NqCLID_MATERIALLIBRARY) &&
                  NqObjectIsOfKind(candidate, NqCLID_VOV) &&
                  NqSendMsgA3(candidate, NqVSLM_GETPHASELEVEL, NqIntToWord(1), NULL, NqIntToWord(NqCLID_PHASEVOLUME));
    *result = NqIntToWord(volume ? 1 : 0);
    return true;
}

const Page page = p3ls::light_page(CLASS_ID, CLASS_NAME, NqCLID_SPOTLIGHT, HELP, locale, E_COUNT, &lss_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .filtering_with(NqLSGM_FILTERMATERIAL)
                      .answering(filter_material)
                      .handled_by(move_point);

} // namespace

int NqRegisterSpotLightSourceGadgetClass(NqAPP *app) { return page_register(page, app); }
