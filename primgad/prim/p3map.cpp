// The mapping gadget "p3map": what every texture mapping has, edited on all selected mappings.
// Subclasses add the widgets of their mapping kinds below these (see primgad/p3map.h).
#include "primgad/p3map.h"

#include "nqobj/nqmapping.h"
#include "nqshade/nqmapsource.h"
#include "p3util.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

enum Entry {
    E_MATERIAL,
    E_EFFECT,
    E_TRANSLATE,
    E_SCALE,
    E_ROTATE,
    E_SKEW,
    E_FINITEX,
    E_FINITEY,
    E_FINITEZ,
    E_SCOPE,
    E_SCOPETIP,
    E_FADEX,
    E_FADEXTIP,
    E_FADEY,
    E_FADEYTIP,
    E_FADEZ,
    E_FADEZTIP,
    E_PRIORITY,
    E_PRIORITYTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Material", (char *)"Material:", 0},
    {(char *)"Effect", (char *)"Effect:", 0},
    {(char *)"Translate", (char *)"Translate:", 0},
    {(char *)"Scale", (char *)"Scale:", 0},
    {(char *)"Rotate", (char *)"Rotate:", 0},
    {(char *)"Skew", (char *)"Skew:", 0},
    {(char *)"FiniteX", (char *)"Finite X", 0},
    {(char *)"FiniteY", (char *)"Finite Y", 0},
    {(char *)"FiniteZ", (char *)"Finite Z", 0},
    {(char *)"Scope", (char *)"Scope:", 0},
    {(char *)"ScopeTip", (char *)"Defines how strongly mapped material affects target objects. Use values from 0 to 1",
     0},
    {(char *)"FadeX", (char *)"X Fading:", 0},
    {(char *)"FadeXTip", (char *)"Defines the width of smooth scope fading at X edge", 0},
    {(char *)"FadeY", (char *)"Y Fading:", 0},
    {(char *)"FadeYTip", (char *)"Defines the width of smooth scope fading at Y edge", 0},
    {(char *)"FadeZ", (char *)"Z Fading:", 0},
    {(char *)"FadeZTip", (char *)"Defines the width of smooth scope fading at Z edge", 0},
    {(char *)"Priority", (char *)"Priority:", 0},
    {(char *)"PriorityTip",
     (char *)"Controls material mapping evaluation order by overruling hierarchical order. High value selects "
             "early evaluation.",
     0},
};

// The base class of what the selection maps: 0 when nothing selected has one (an empty
// selection, or a single node without an object) and when the selected mappings map
// different kinds.
NqINT selected_source_kind(NqOBJ *list)
{
    NqINT count = 0;
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    if (count < 1 || !nodes) return 0;
    NqINT base = 0, previous = -1;
    for (NqNODE *n = nodes->head; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) {
            if (count == 1) break;
            continue;
        }
        base = 0;
        NqGetAttrs(o, NqMAPA_SourceBaseClid, &base, NqTAG_END);
        if (previous != -1 && previous != base) return 0;
        previous = base;
        if (count == 1) break;
    }
    return base;
}

// Each selector is usable only when the whole selection maps its kind.
bool maps_materials(const Page &, const Data *, NqOBJ *list)
{
    return selected_source_kind(list) == (NqINT)NqCLID_MATERIALBASE;
}
bool maps_effects(const Page &, const Data *, NqOBJ *list)
{
    return selected_source_kind(list) == (NqINT)NqCLID_POSTPARTICLEEFFECTMODEL;
}

// In creation order; the vector and float fields take the unit converter.
constexpr Field FIELDS[] = {
    enabled_when(
        offering_none(routed(material_field(E_MATERIAL, WINDOW, PAGE, NqMAPA_Name, NqPMAPGM_MATERIAL), Route::NAME)),
        maps_materials),
    enabled_when(listing(offering_none(
                             routed(material_field(E_EFFECT, WINDOW, PAGE, NqMAPA_Name, NqPMAPGM_EFFECT), Route::NAME)),
                         NqPRPGADA_PostEffects),
                 maps_effects),
    vector_field(E_TRANSLATE, WINDOW, PAGE, NqMAPA_Translate, NqPMAPGM_TRANSLATE),
    vector_field(E_SCALE, WINDOW, PAGE, NqMAPA_Scale, NqPMAPGM_SCALE, NqUNIU_ABSOLUTE),
    vector_field(E_ROTATE, WINDOW, PAGE, NqMAPA_Rotate, NqPMAPGM_ROTATE, NqUNIU_ANGLE),
    vector_field(E_SKEW, WINDOW, PAGE, NqMAPA_Skew, NqPMAPGM_SKEW, NqUNIU_ANGLE),
    with_tip(float_field(E_SCOPE, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqMAPA_Scope, NqPMAPGM_SETSCOPE), E_SCOPETIP),
    with_tip(float_field(E_FADEX, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqMAPA_FadeX, NqPMAPGM_SETFADEX), E_FADEXTIP),
    with_tip(float_field(E_FADEY, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqMAPA_FadeY, NqPMAPGM_SETFADEY), E_FADEYTIP),
    with_tip(float_field(E_FADEZ, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqMAPA_FadeZ, NqPMAPGM_SETFADEZ), E_FADEZTIP),
    with_tip(int_field(E_PRIORITY, WINDOW, PAGE, NqMAPA_Priority, NqPMAPGM_SETPRIORITY), E_PRIORITYTIP),
    check_field(E_FINITEX, WINDOW, PAGE, NqMAPA_FiniteX, NqPMAPGM_FINITEX),
    check_field(E_FINITEY, WINDOW, PAGE, NqMAPA_FiniteY, NqPMAPGM_FINITEY),
    check_field(E_FINITEZ, WINDOW, PAGE, NqMAPA_FiniteZ, NqPMAPGM_FINITEZ),
};

// The mapping tags its fields show (the two selectors share the name).
constexpr NqINT UPDATE[] = {NqMAPA_Name,    NqMAPA_Translate, NqMAPA_Scale,  NqMAPA_Rotate, NqMAPA_Skew,
                            NqMAPA_Scope,   NqMAPA_FadeX,     NqMAPA_FadeY,  NqMAPA_FadeZ,  NqMAPA_Priority,
                            NqMAPA_FiniteX, NqMAPA_FiniteY,   NqMAPA_FiniteZ};

// The selectors' layers stop here.
constexpr NqINT KEPT[] = {NqPRPGADA_Materials, NqPRPGADA_PostEffects};

NqCLASSREG map_reg;

const Page PAGE_DEF = define(NqCLID_MAPPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3map", NqCLID_MAPPING,
                             "models/geometrics/primitives/MaterialMappingObjects", locale, E_COUNT, &map_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::AFTER)
                          .filtering_with(NqPMAPGM_FILTERMATERIAL)
                          .keeping(KEPT)
                          .blind_to_transform();

} // namespace

// The property-gadget root is looked up, not registered: the host registers it first.
int NqRegisterMappropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
