// The tool bars of the earth (3029, "nqearthtb") and of the geoid (3032, "nqgeoidtb"), field
// bars of the bar scheme (primgad/s3bar.h) on the primitive tool gadget: each field shows the
// selection's common value and writes its change into every selected object through the host's
// gadget-event write (a click writes nothing, a drag is one undo step).
#include <stddef.h>

#include <vector>

#include "nqgad/nqvalgad.h"
#include "plugins/objects/earth/nqearth.h"
#include "plugins/objects/earth/nqearthgad.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"

namespace {

// ---- the earth's bar ----

enum {
    // Each name is followed directly by its tip, because earth_field passes a field's text and
    // takes text + 1 as the tip. The rows of earth_texts stand in this same order, so a new field
    // needs a pair here and the matching pair at the same place there.
    T_ACTIVE,
    T_ACTIVETIP,
    T_QUALITY,
    T_QUALITYTIP,
    T_LATITUDE,
    T_LATITUDETIP,
    T_LONGITUDE,
    T_LONGITUDETIP,
    T_SERVER,
    T_SERVERTIP,
    T_ELEVSERVER,
    T_ELEVSERVERTIP,
    T_ELEVATION,
    T_ELEVATIONTIP,
    T_SPEED,
    T_SPEEDTIP,
    T_COUNT
};
NqLOCALE earth_texts[T_COUNT] = {
    {(char *)"Active", (char *)"Active", 0},
    {(char *)"ActiveTip", (char *)"Enable/Disable tile creation", 0},
    {(char *)"Quality", (char *)"Quality", 0},
    {(char *)"QualityTip", (char *)"Controls how many tiles are created over the visible earth surface", 0},
    {(char *)"Latitude", (char *)"Latitude", 0},
    {(char *)"LatitudeTip", (char *)"Current latitude", 0},
    {(char *)"Longitude", (char *)"Longitude", 0},
    {(char *)"LongitudeTip", (char *)"Current longitude", 0},
    {(char *)"Server", (char *)"Server", 0},
    {(char *)"ServerTip", (char *)"Map server to be used", 0},
    {(char *)"ElevServer", (char *)"Elevation", 0},
    {(char *)"ElevServerTip", (char *)"Elevation data server to be used", 0},
    {(char *)"Elevaton", (char *)"Elevation", 0},
    {(char *)"ElevationTip", (char *)"Enable elevation", 0},
    {(char *)"CreationSpeed", (char *)"Creation Interval", 0},
    {(char *)"CreationSpeedTip", (char *)"Time between subsequent creations in current time system units", 0},
};

const char HELP[] = "models/geometrics/primitives/EarthObject";

// The bar's widgets stand in four groups: on/off and quality, the place under the camera, the
// map service, the elevation service and its switch.
enum { GR_SWITCHES, GR_PLACE, GR_MAP, GR_ELEVATION, GR_COUNT };

// The instance record of the bar. The scheme reaches the widgets through offsets taken with
// offsetof, so a member can move freely within the record as long as it keeps its name. GeoidBar
// starts with the same four pointers, and both records go through s3bar::record_layout.
struct EarthBar {
    NqOBJ *window, *packer, *layer, *prims;
    NqOBJ *active, *quality, *latitude, *longitude, *server, *elevserver, *elevation;
    NqINT undo_active;
    // One slot per GR_ value. earth_scheme hands over the array's offset together with GR_COUNT,
    // so the array and the count have to stay the same size.
    NqOBJ *groups[GR_COUNT];
};

NqCLASSREG earthtb_reg;

// Builds one field from what differs between the fields and adds what follows from its kind: a
// CYCLE gets the service labels and their span, a FLOAT gets scale_canvas, while CHECK and INT
// stay as bar_field made them.
s3bar::BarField earth_field(size_t offset, fieldref::Kind kind, int text, int method, NqINT attribute)
{
    s3bar::BarField f = s3bar::bar_field(offset, kind, text, text + 1, method, attribute, NqUNIU_ANGLE);
    if (kind == fieldref::Kind::CYCLE) {
        f.labels = (char *const *)NqEarthServiceLabels;
        f.span = {true, 0, 3}; // the services the labels name
    }
    if (kind == fieldref::Kind::FLOAT) f.scale_canvas = true;
    return f;
}

// Field i without its group.
s3bar::BarField earth_field_at(int i)
{
    using K = fieldref::Kind;
    // The case number is the field's index in the bar. It has to agree with group_of in
    // earth_field_of and with the field count in earth_scheme. The default serves index 6 and also
    // whatever lies outside the range.
    switch (i) {
    case 0: return earth_field(offsetof(EarthBar, active), K::CHECK, T_ACTIVE, NqEARTHTGM_ACTIVE, NqEARTHA_Active);
    case 1: {
        s3bar::BarField f =
            earth_field(offsetof(EarthBar, quality), K::INT, T_QUALITY, NqEARTHTGM_QUALITY, NqEARTHA_Quality);
        // The levels and the span are added here because earth_field gives an INT field nothing
        // beyond the common part.
        f.levels = 4;
        f.span = {true, 0, 4}; // the slider's levels, a part of the record's bound
        return f;
    }
    case 2:
        return earth_field(offsetof(EarthBar, latitude), K::FLOAT, T_LATITUDE, NqEARTHTGM_LATITUDE, NqEARTHA_Latitude);
    case 3:
        return earth_field(offsetof(EarthBar, longitude), K::FLOAT, T_LONGITUDE, NqEARTHTGM_LONGITUDE,
                           NqEARTHA_Longitude);
    case 4: return earth_field(offsetof(EarthBar, server), K::CYCLE, T_SERVER, NqEARTHTGM_SERVER, NqEARTHA_MapServer);
    case 5:
        return earth_field(offsetof(EarthBar, elevserver), K::CYCLE, T_ELEVSERVER, NqEARTHTGM_ELEVSERVER,
                           NqEARTHA_ElevServer);
    default:
        return earth_field(offsetof(EarthBar, elevation), K::CHECK, T_ELEVATION, NqEARTHTGM_ELEVATION,
                           NqEARTHA_Elevation);
    }
}

s3bar::BarField earth_field_of(const s3bar::FieldBar &, int i)
{
    // Parallel to the cases of earth_field_at: 0 and 1 are the switches, 2 and 3 the place, 4 the
    // map server, 5 and 6 the elevation server and its check. A field inserted there shifts this
    // table as well.
    static const int group_of[] = {GR_SWITCHES, GR_SWITCHES, GR_PLACE, GR_PLACE, GR_MAP, GR_ELEVATION, GR_ELEVATION};
    s3bar::BarField f = earth_field_at(i);
    // An index outside 0 to 6 is read as 6, the same choice the default case of earth_field_at
    // makes. Index 9, for example, gives the elevation check in GR_ELEVATION, so field and group
    // still belong together and the table is not read past its end.
    f.group = group_of[i < 0 || i > 6 ? 6 : i];
    return f;
}

// The changes that refresh the earth's bar (its thread count does not).
const NqINT earth_needs[] = {0,
                             NqEARTHA_Active,
                             NqEARTHA_Elevation,
                             NqEARTHA_MapServer,
                             NqEARTHA_ElevServer,
                             NqEARTHA_Quality,
                             NqEARTHA_Latitude,
                             NqEARTHA_Longitude};

// Called once for the registration and once for the dispatcher's own static copy. It depends on
// nothing but constants and addresses, so the two descriptions agree.
s3bar::FieldBar earth_scheme()
{
    // The initialisers are positional and must follow the member order of FieldBar. The 7 is the
    // number of fields that earth_field_at can tell apart.
    s3bar::FieldBar bar = {&earthtb_reg,
                           HELP,
                           7,
                           earth_field_of,
                           nullptr,
                           s3bar::record_layout<EarthBar>(),
                           earth_needs,
                           (int)(sizeof earth_needs / sizeof earth_needs[0]),
                           (ptrdiff_t)offsetof(EarthBar, undo_active),
                           nullptr,
                           -1,
                           nullptr,
                           false};
    bar.model = NqCLID_EARTH;
    // The groups are given as an offset and a count. geoid_scheme leaves both as its initialiser
    // left them, since its bar has a single field.
    bar.groups = (ptrdiff_t)offsetof(EarthBar, groups);
    bar.group_count = GR_COUNT;
    return bar;
}

// The earth's bar is the scheme's, but for NqWGA_Model: a GET of it answers the bar's primitive
// layer (the model the bar writes to); the rest of that GET goes on as ever.
void *earthtb_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Built on the first call and then shared by all bars of the class; it describes the layout
    // and holds no state of a single bar.
    static const s3bar::FieldBar bar = earth_scheme();
    // The order of the tests matters: p3 is taken for a tag list only once the method is known to
    // be a GET, and a call on the class itself, where cl and obj are the same, has no EarthBar
    // record to read from.
    NqTAG *model = method == NqRM_GET && (NqOBJ *)cl != obj ? NqTagFind(NqWGA_Model, (NqTAG *)p3) : nullptr;
    if (!model) return s3bar::field_bar_dispatch(bar, cl, obj, method, p1, p2, p3);
    // A Model tag without a place to store the answer is skipped here but still counts as
    // answered.
    if (model->value) *(NqOBJ **)model->value = ((EarthBar *)NqCL_IADDR(cl, obj))->prims;
    // The remaining tags are copied without the Model tag. Only the tags are copied: their values
    // still point to the caller's storage, so what the scheme writes arrives there.
    std::vector<NqTAG> rest;
    NqTAG *state = (NqTAG *)p3, *t;
    while ((t = NqTagNext(&state)) != NULL)
        if (t->ident != NqWGA_Model) rest.push_back(*t);
    // With nothing else asked, the found tag itself is the non-null answer and the scheme is not
    // called.
    if (rest.empty()) return model;
    // The walk stops at the end of the list without delivering the end tag, so the copy needs its
    // own before it is passed on.
    rest.push_back({NqTAG_END, NULL});
    void *answer = s3bar::field_bar_dispatch(bar, cl, obj, method, p1, p2, rest.data());
    // If the scheme answers null for the rest, the Model tag has still been served, and the caller
    // gets a non-null answer.
    return answer ? answer : model;
}

// ---- the geoid's bar ----

enum { G_LEVEL, G_LEVELTIP, G_COUNT };
NqLOCALE geoid_texts[G_COUNT] = {
    {(char *)"Level", (char *)"Level", 0},
    {(char *)"LevelTip", (char *)"Level of something", 0},
};

struct GeoidBar {
    NqOBJ *window, *packer, *layer, *prims;
    NqOBJ *level;
    NqINT undo_active;
};

NqCLASSREG geoidtb_reg;

// The index is ignored because the bar has one field. Unlike quality in the earth's bar, the level
// gets a number of levels but no span.
s3bar::BarField geoid_field_of(const s3bar::FieldBar &, int)
{
    s3bar::BarField f = s3bar::bar_field(offsetof(GeoidBar, level), fieldref::Kind::INT, G_LEVEL, G_LEVELTIP,
                                         NqGEOIDTGM_LEVEL, NqGEOIDA_Level);
    f.levels = 10;
    return f;
}

const NqINT geoid_needs[] = {0, NqGEOIDA_Level};

s3bar::FieldBar geoid_scheme()
{
    s3bar::FieldBar bar = {&geoidtb_reg,
                           "models/geometrics/primitives/GeoidObject",
                           1,
                           geoid_field_of,
                           nullptr,
                           s3bar::record_layout<GeoidBar>(),
                           geoid_needs,
                           (int)(sizeof geoid_needs / sizeof geoid_needs[0]),
                           (ptrdiff_t)offsetof(GeoidBar, undo_active),
                           nullptr,
                           -1,
                           nullptr,
                           false};
    bar.model = NqCLID_GEOID;
    return bar;
}

} // namespace

// The earth class has to be registered before its bar: if the lookup fails, the result is 0 and
// register_field_bar is not called. The definition names earthtb_dispatch because this bar answers
// NqWGA_Model itself.
int NqRegisterEarthToolGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_EARTHTOOLGADGET,
                                   earthtb_dispatch,
                                   (int)sizeof(EarthBar),
                                   "nqearthtb",
                                   "nqearth",
                                   earth_texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    return NqClassFind(NqCLID_EARTH) && s3bar::register_field_bar(app, def, &earthtb_reg, earth_scheme());
}

// Follows the same order as the earth's bar, with the geoid class first. This bar adds no method
// of its own, so its definition names no dispatcher.
int NqRegisterGeoidToolGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_GEOIDTOOLGADGET,
                                   NULL,
                                   (int)sizeof(GeoidBar),
                                   "nqgeoidtb",
                                   "nqearth",
                                   geoid_texts,
                                   G_COUNT,
                                   NULL,
                                   NULL};
    return NqClassFind(NqCLID_GEOID) && s3bar::register_field_bar(app, def, &geoidtb_reg, geoid_scheme());
}
