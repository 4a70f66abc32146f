// The light-source gadget "p3lights": the page every light source shows in the properties
// window. Three frames: "General" (intensity, volumetric, diffuse only), "Falloff" (radius and
// mode) and "Shadow casting" (the shadow mode with the map resolution and the static map, or,
// while a selected light cannot use shadow maps, a radio of the two modes without maps).
#include "primgad/p3lights.h"

#include <cstring>

#include "nqobj/nqlight.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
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
p3::Labels<4> falloff_labels = {{E_FALLOFFNONE, E_FALLOFFLOCAL, E_FALLOFFDISTANCE, E_FALLOFFDISTANCESQUARED}, {}};
p3::Labels<4> falloff_tips = {{E_TIPFALLOFFNONE, E_TIPFALLOFFLOCAL, E_TIPFALLOFFDISTANCE, E_TIPFALLOFFDISTANCESQUARED},
                              {}};
p3::Labels<3> shadow_labels = {{E_NOSHADOW, E_RTSHADOW, E_MAPSHADOW}, {}};
p3::Labels<3> shadow_tips = {{E_NOSHADOWTIP, E_RTSHADOWTIP, E_MAPSHADOWTIP}, {}};
p3::Labels<2> shadow2_labels = {{E_NOSHADOW, E_RTSHADOW}, {}};
p3::Labels<2> shadow2_tips = {{E_NOSHADOWTIP, E_RTSHADOWTIP}, {}};

constexpr int MAPPED_SHADOWS = 2; // the shadow radio's position of mapped shadows

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *light; // the geometry manager the three frames' packers go into
    NqOBJ *lightintensity;
    NqOBJ *falloffrad;
    NqOBJ *lightfalloff;
    NqOBJ *castshadow;
    NqOBJ *castshadow2;
    NqOBJ *volumetric;
    NqOBJ *diffuse;
    NqOBJ *falloff_frame, *falloff_packer;
    NqOBJ *shadow_frame;
    NqOBJ *shadow_packer;
    NqOBJ *shadow_packer2;
    NqOBJ *staticmap;
    NqBYTE undo_active;
    NqOBJ *mapresol;
    NqOBJ *gen_frame, *gen_packer;
    NqBYTE maps; // the three-mode shadow radio is shown
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// The widgets and the methods their changes are mapped to, in the order they are unmapped.
struct Mapping {
    NqOBJ *nqidata::*field;
    int method;
    bool has_converter;
};
const Mapping mappings[] = {
    {&nqidata::lightintensity, NqLSGM_SETINTENSITY, true},
    {&nqidata::castshadow, NqLSGM_SETCASTSHADOW, false},
    {&nqidata::castshadow2, NqLSGM_SETCASTSHADOW, false},
    {&nqidata::volumetric, NqLSGM_VOLUMETRIC, false},
    {&nqidata::diffuse, NqLSGM_DIFFUSE, false},
    {&nqidata::staticmap, NqLSGM_STATICMAP, false},
    {&nqidata::lightfalloff, NqLSGM_SETFALLOFF, false},
    {&nqidata::falloffrad, NqLSGM_SETFALLOFFRAD, true},
    {&nqidata::mapresol, NqLSGM_SETRESOL, false},
};

void set_converter(nqidata *d, void *converter)
{
    for (const Mapping &m : mappings)
        if (m.has_converter && d->*m.field) NqSetAttrs(d->*m.field, NqFLGA_UnitConverter, converter, NqTAG_END);
}

void unmap_all(nqidata *d, NqOBJ *gadget)
{
    for (const Mapping &m : mappings) {
        NqOBJ *w = d->*m.field;
        if (!w) continue;
        if (m.has_converter) NqSetAttrs(w, NqFLGA_UnitConverter, NULL, NqTAG_END);
        p3::unmap_widget(w, gadget, m.method);
    }
}

void *lights_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            set_converter(d, t->value);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            p3::reparent(d->gen_frame, d->window);
            p3::reparent(d->falloff_frame, d->window);
            p3::reparent(d->shadow_frame, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            // During creation the superclass has seen the tags in its own CREATE.
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

// ---- creation ----

// Makes the page's frames, packers and widgets, keeping each one made so that a creation that
// fails part-way can take them all away again.
class Builder {
  public:
    Builder(NqOBJ *gadget, nqidata *d) : gadget_(gadget), d_(d) {}

    bool failed() const { return failed_; }

    NqOBJ *frame(int title, int tip)
    {
        return keep(NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d_->window, NqGA_Text, text(title), NqGA_ToolTip,
                                   tip >= 0 ? text(tip) : nullptr, NqWGA_HelpURL, HELP, NqTAG_END));
    }

    // A packer laying out `frame` (or nothing), hidden while `stealth`.
    NqOBJ *packer(NqINT orientation, NqOBJ *frame, bool stealth = false)
    {
        if (failed_) return nullptr;
        return keep(NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation),
                                   frame ? (NqINT)NqGMA_Frame : (NqINT)NqTAG_IGNORE, frame, NqGMA_Stealth,
                                   NqIntToWord(stealth), NqTAG_END));
    }

    // A widget in `parent` with its text and tool tip (entry -1: none) and further tags.
    NqOBJ *widget(NqCLID clid, NqOBJ *parent, int label, int tip, const char *help, NqTAG *extra = nullptr)
    {
        if (failed_) return nullptr;
        NqTAG none[1] = {{NqTAG_END, nullptr}};
        return keep(NqObjectCreate(clid, NqWGA_Parent, parent, NqGA_Text, label >= 0 ? text(label) : nullptr,
                                   NqGA_ToolTip, tip >= 0 ? text(tip) : nullptr, NqWGA_HelpURL, help, NqTAG_MORE,
                                   extra ? extra : none));
    }

    // Inserts `slave` into `container`; flags < 0: without packing parameters.
    void insert(NqOBJ *container, NqOBJ *slave, NqINT flags)
    {
        if (failed_) return;
        void *done = flags < 0 ? NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqTAG_END)
                               : NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor,
                                           NqIntToWord(NqPAAF_ALIGN), NqPA_PackFlags, NqIntToWord(flags), NqTAG_END);
        if (!done) failed_ = true;
    }

    void map(NqOBJ *widget, int method)
    {
        if (failed_) return;
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget_, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    }

    // Deletes everything made, the last made first: the widgets leave their packers and
    // frames before those go, and a packer lets go of its frame before the frame goes.
    void undo()
    {
        for (int i = count_ - 1; i >= 0; i--) NqObjectDelete(made_[i]);
        count_ = 0;
    }

  private:
    static char *text(int entry) { return NqClassRegText(&lights_reg, entry); }

    NqOBJ *keep(void *made)
    {
        if (!made) {
            failed_ = true;
            return nullptr;
        }
        made_[count_++] = (NqOBJ *)made;
        return (NqOBJ *)made;
    }

    NqOBJ *gadget_;
    nqidata *d_;
    bool failed_ = false;
    NqOBJ *made_[24] = {};
    int count_ = 0;
};

// The three frames, their packers and widgets, packed and mapped; false when a part could not
// be made or packed.
bool build_page(Builder &b, nqidata *d)
{
    NqTAG absolute[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqTAG_END, nullptr}};
    NqTAG distance[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG falloffs[] = {
        {NqMXILTGA_Labels, falloff_labels.slots}, {NqMXILTGA_ToolTips, falloff_tips.slots}, {NqTAG_END, nullptr}};
    NqTAG shadows[] = {
        {NqMXILTGA_Labels, shadow_labels.slots}, {NqMXILTGA_ToolTips, shadow_tips.slots}, {NqTAG_END, nullptr}};
    NqTAG shadows2[] = {
        {NqMXILTGA_Labels, shadow2_labels.slots}, {NqMXILTGA_ToolTips, shadow2_tips.slots}, {NqTAG_END, nullptr}};
    const NqINT ALIGN_ONLY = 0, FILLX = NqPAPF_FILLX, NO_PARAMETERS = -1;

    d->gen_frame = b.frame(E_GENERALFRAME, -1);
    d->gen_packer = b.packer(NqPAOF_VERTICAL, d->gen_frame);
    d->lightintensity = b.widget(NqCLID_FLOATGADGET, d->gen_frame, E_INTENSITY, E_TIPINTENSITY, HELP, absolute);
    b.insert(d->gen_packer, d->lightintensity, FILLX);
    b.map(d->lightintensity, NqLSGM_SETINTENSITY);
    d->volumetric = b.widget(NqCLID_CHECKBOX, d->gen_frame, E_VOLUMETRIC, E_VOLUMETRICTIP, HELP);
    b.insert(d->gen_packer, d->volumetric, ALIGN_ONLY);
    b.map(d->volumetric, NqLSGM_VOLUMETRIC);
    d->diffuse = b.widget(NqCLID_CHECKBOX, d->gen_frame, E_DIFFUSE, E_DIFFUSETIP, HELP);
    b.insert(d->gen_packer, d->diffuse, ALIGN_ONLY);
    b.map(d->diffuse, NqLSGM_DIFFUSE);
    b.insert(d->light, d->gen_packer, FILLX);

    d->falloff_frame = b.frame(E_FALLOFFFRAME, -1);
    d->falloff_packer = b.packer(NqPAOF_VERTICAL, d->falloff_frame);
    d->falloffrad = b.widget(NqCLID_FLOATGADGET, d->falloff_frame, E_FALLOFFRADIUS, E_FALLOFFRADIUSTIP, HELP, distance);
    b.insert(d->falloff_packer, d->falloffrad, FILLX);
    b.map(d->falloffrad, NqLSGM_SETFALLOFFRAD);
    d->lightfalloff = b.widget(NqCLID_RADIO, d->falloff_frame, E_FALLOFF, -1, HELP, falloffs);
    b.insert(d->falloff_packer, d->lightfalloff, ALIGN_ONLY);
    b.map(d->lightfalloff, NqLSGM_SETFALLOFF);
    b.insert(d->light, d->falloff_packer, FILLX);

    d->shadow_frame = b.frame(E_CASTSHADOW, E_CASTSHADOWTIP);
    NqOBJ *frame_packer = b.packer(NqPAOF_VERTICAL, d->shadow_frame);
    d->shadow_packer = b.packer(NqPAOF_VERTICAL, nullptr);
    b.insert(frame_packer, d->shadow_packer, ALIGN_ONLY);
    d->castshadow = b.widget(NqCLID_RADIO, d->shadow_frame, -1, -1, HELP, shadows);
    b.insert(d->shadow_packer, d->castshadow, ALIGN_ONLY);
    b.map(d->castshadow, NqLSGM_SETCASTSHADOW);
    NqOBJ *row = b.packer(NqPAOF_HORIZONTAL, nullptr);
    b.insert(d->shadow_packer, row, ALIGN_ONLY);
    d->mapresol = b.widget(NqCLID_INTEGER, d->shadow_frame, E_MAPRESOLUTION, E_MAPRESOLUTIONTIP, HELP);
    b.insert(row, d->mapresol, NO_PARAMETERS);
    b.map(d->mapresol, NqLSGM_SETRESOL);
    d->staticmap = b.widget(NqCLID_CHECKBOX, d->shadow_frame, E_STATICMAP, E_STATICMAPTIP, HELP);
    b.insert(row, d->staticmap, NO_PARAMETERS);
    b.map(d->staticmap, NqLSGM_STATICMAP);
    d->shadow_packer2 = b.packer(NqPAOF_VERTICAL, nullptr, true);
    b.insert(frame_packer, d->shadow_packer2, FILLX);
    d->castshadow2 = b.widget(NqCLID_RADIO, d->shadow_frame, -1, -1, nullptr, shadows2);
    b.insert(d->shadow_packer2, d->castshadow2, ALIGN_ONLY);
    b.map(d->castshadow2, NqLSGM_SETCASTSHADOW);
    // A packer hides the slaves it holds when it turns stealth, not those inserted later.
    if (!b.failed()) NqSetAttrs(d->shadow_packer2, NqGMA_Stealth, NqIntToWord(TRUE), NqTAG_END);
    b.insert(d->light, frame_packer, FILLX);
    return !b.failed();
}

void *lights_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->light, NqTAG_END);
    Builder b(o, d);
    if (!build_page(b, d)) {
        // Nothing of the page is left: its parts are deleted and forgotten. The superclass's
        // widgets leave the window, held by the page manager alone, which goes with the gadget;
        // the gadget is held meanwhile, as leaving the window also lets go of the gadget.
        b.undo();
        NqOBJ *window = d->window, *model = d->model, *light = d->light;
        std::memset(d, 0, sizeof *d);
        d->window = window;
        d->model = model;
        d->light = light;
        NqSendMsgA(o, NqRM_REF, NULL);
        NqInherit(cl, o, NqRM_SET, NqWGA_Parent, NULL, NqTAG_END);
        NqObjectDelete(o);
        return NULL;
    }
    lights_set(cl, o, tags, true);
    d->maps = TRUE;
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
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

void lights_doupdate(nqidata *d, NqOBJ *list)
{
    const bool maps = shadow_maps_possible(list);
    if (maps != (d->maps != 0)) {
        NqSetAttrs(d->shadow_packer, NqGMA_Stealth, NqIntToWord(!maps), NqTAG_END);
        NqSetAttrs(d->shadow_packer2, NqGMA_Stealth, NqIntToWord(maps), NqTAG_END);
        NqSendMsgA3(d->shadow_frame, NqWGM_FIT, NULL, NULL, NULL);
        d->maps = maps ? 1 : 0;
    }
    NqOWuSetFloatGad(list, d->lightintensity, NqLSA_Intensity);
    NqOWuSetFloatGad(list, d->falloffrad, NqLSA_FalloffRadius);
    NqOWuSetIntGad(list, d->lightfalloff, NqLSA_Falloff, NqMXGA_Active);
    NqOWuSetIntGad(list, d->volumetric, NqLSA_VolumeLighting, NqGCBA_Checked);
    NqOWuSetIntGad(list, d->diffuse, NqLSA_DiffuseOnly, NqGCBA_Checked);
    if (maps) {
        // Resolution and Static matter for mapped shadows only; while the lights disagree on
        // the shadow mode they stay as they were.
        if (d->castshadow && !NqOWuSetIntGad(list, d->castshadow, NqLSA_CastShadow, NqMXGA_Active)) {
            NqINT mode = 0;
            NqGetAttrs(d->castshadow, NqMXGA_Active, &mode, NqTAG_END);
            set_disabled(d->mapresol, mode != MAPPED_SHADOWS);
            set_disabled(d->staticmap, mode != MAPPED_SHADOWS);
        }
        NqOWuSetIntGad(list, d->mapresol, NqLSA_MapResolution, NqGIA_Number);
        NqOWuSetIntGad(list, d->staticmap, NqLSA_StaticMap, NqGCBA_Checked);
    } else {
        NqOWuSetIntGad(list, d->castshadow2, NqLSA_CastShadow, NqMXGA_Active);
    }
    // Distant lights have no falloff.
    const bool all_distant = NqOWuAllAreOfKind(list, NqCLID_DISTANTLIGHT) != 0;
    set_disabled(d->lightfalloff, all_distant);
    set_disabled(d->falloffrad, all_distant);
}

bool shows_tag(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqLSA_Falloff:
    case NqLSA_Intensity:
    case NqLSA_VolumeLighting:
    case NqLSA_CastShadow:
    case NqLSA_FalloffRadius:
    case NqLSA_StaticMap:
    case NqPRIMM_TRANSFORM:
    case NqLSA_MapResolution:
    case NqLSA_DiffuseOnly: return true;
    default: return false;
    }
}

// ---- the widgets' changes ----

// A float widget's event through the write guard: a drag is one undo step.
void write_float(nqidata *d, NqINT event, NqINT attribute, void *value)
{
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, value, [&] {
        if (d->model) NqOWuSetFloat(d->model, attribute, (NqFLOATGVAL *)value);
    });
}

// A check box or a cycle is chosen by its release; the map resolution is an integer entered
// (a click into the field enters nothing).
void write_int(nqidata *d, NqINT attribute, void *p1, void *value, int kind = NqWGK_CHOICE)
{
    p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, kind, value, [&] {
        if (d->model) NqOWuSetInt(d->model, attribute, NqWordToInt(value));
    });
}

void *lights_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return lights_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: {
        nqidata *d = idata(cl, obj);
        p3::close_bracket(d->model, d->undo_active); // a drag cut short stays one undo step
        unmap_all(d, obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return lights_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            falloff_labels.clear();
            falloff_tips.clear();
            shadow_labels.clear();
            shadow_tips.clear();
            shadow2_labels.clear();
            shadow2_tips.clear();
            NqClassRegFree(&lights_reg);
        }
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (shows_tag(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (p3) lights_doupdate(idata(cl, obj), (NqOBJ *)p3); // without a list the widgets stay as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqLSGM_SETINTENSITY: write_float(idata(cl, obj), NqWordToInt(p1), NqLSA_Intensity, p3); break;
    case NqLSGM_SETFALLOFFRAD: write_float(idata(cl, obj), NqWordToInt(p1), NqLSA_FalloffRadius, p3); break;
    case NqLSGM_SETFALLOFF: write_int(idata(cl, obj), NqLSA_Falloff, p1, p3); break;
    case NqLSGM_SETCASTSHADOW: write_int(idata(cl, obj), NqLSA_CastShadow, p1, p3); break;
    case NqLSGM_VOLUMETRIC: write_int(idata(cl, obj), NqLSA_VolumeLighting, p1, p3); break;
    case NqLSGM_SETRESOL: write_int(idata(cl, obj), NqLSA_MapResolution, p1, p3, NqWGK_LEVEL); break;
    case NqLSGM_DIFFUSE: write_int(idata(cl, obj), NqLSA_DiffuseOnly, p1, p3); break;
    case NqLSGM_STATICMAP: write_int(idata(cl, obj), NqLSA_StaticMap, p1, p3); break;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    return NqIntToWord(TRUE);
}

} // namespace

int NqRegisterLightSourceGadgetClass(NqAPP *app)
{
    if (lights_reg.cl) return TRUE; // registered and installed before: nothing is sent twice
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app) || !NqRegisterLevelGadgetClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LEVELGADGET, CLASS_ID, lights_dispatch, (int)sizeof(nqidata),
                                                   CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &lights_reg)) return FALSE;
    falloff_labels.fill(lights_reg);
    falloff_tips.fill(lights_reg);
    shadow_labels.fill(lights_reg);
    shadow_tips.fill(lights_reg);
    shadow2_labels.fill(lights_reg);
    shadow2_tips.fill(lights_reg);
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_LIGHTSOURCE, NqPRPGADT_SPECIFIC);
    p3::install(CLASS_ID, NqCLID_DISTANTLIGHT, NqPRPGADT_SPECIFIC);
    return TRUE;
}
