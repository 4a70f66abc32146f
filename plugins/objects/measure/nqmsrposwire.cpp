// The position mark wire (2595, "nqwiposmark"): draws the mark as a small cross at its point or
// as a leader line from its point to its origin, writes the point's absolute coordinates at the
// origin, and lets the mark be picked in a view by its point.
#include "plugins/objects/measure/nqmsrposwire.h"

#include <string>

#include "core/nqmatrix.h"
#include "nqmsrwire.h"
#include "plugins/objects/measure/nqmsrpos.h"

using namespace msrwire;

namespace {

// Four diagonal strokes from 4 to 1 pixel around the point: an x with an open centre.
const NqINT CROSS[] = {2, 4, 4, 1, 1, 2, -4, -4, -1, -1, 2, -4, 4, -1, 1, 2, 4, -4, 1, -1, 0};

const NqVECTOR ORIGIN = {0, 0, 0};

} // namespace

static void *wiposmark_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

static WireClass wiposmark = {
    NqCLID_WIPOSITIONMARK,
    NqCLID_POSITIONMARK,
    NqWIPOSMAM_WIREFOROBJECT,
    "nqwiposmark",
    "Position Mark Wire",
    mark_settings(),
    {},
    NqWIRECOLOR_START,
};

// The mark's point (object space); false when the object has none.
static bool mark_point(NqOBJ *object, NqVECTOR *point)
{
    NqVECTOR *points = NULL;
    if (object) NqGetAttrs(object, NqPRIMA_Points, &points, NqTAG_END);
    if (!points) return false;
    *point = points[0];
    return true;
}

static std::string coordinates_text(NqOBJ *converter, NqVECTOR point)
{
    char text[UNIT_TEXT_SIZE] = "";
    if (converter)
        NqSendMsgA3(converter, NqUNITCONVM_VECTORTOSTRING, NqIntToWord(NqUNIT_LENGTH), &point, text);
    else
        snprintf(text, sizeof text, " %g %g %g", point.r, point.s, point.t);
    text[UNIT_TEXT_SIZE - 1] = 0;
    return converter ? std::string(" ") + text : std::string(text);
}

static void *render_geometry(NqCLASS *cl, NqOBJ *wire, void *p1, NqOBJ *dc, NqTAG *tags)
{
    NqOBJ *object = drawn_object(cl, wire);
    if (!object || !dc) return NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags); // nothing of its own
    NqOBJ *converter = unit_converter(tags);
    NqVECTOR point;
    NqINT style = NqPOSMSTYLE_DOT, showname = 0;
    NqFLOAT textsize = 0;
    const bool has_point = mark_point(object, &point);
    NqGetAttrs(object, NqPOSMA_Style, &style, NqMSRBASEA_TextSize, &textsize, NqPRIMA_ShowName, &showname, NqTAG_END);
    if (!NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags)) return NULL;
    if (!has_point) return NqIntToWord(1);

    NqVECTOR origin = ORIGIN;
    if (style == NqPOSMSTYLE_DOT) {
        if (!NqSendMsgA3(dc, NqWFDCM_DRAWFIXEDELEMENT, &point, NULL, (void *)CROSS)) return NULL;
    } else if (style == NqPOSMSTYLE_LINE) {
        NqVECTOR line[2] = {point, ORIGIN};
        NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(2), NULL, line);
        draw_string(dc, &point, &origin, ">", &textsize, 0, 0, NULL);
    }
    if (!showname) {
        NqVECTOR absolute = point;
        NqSendMsgA3(object, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &absolute);
        const std::string text = coordinates_text(converter, absolute);
        NqFLOAT no_offset = 0;
        NqVECTOR end = ORIGIN;
        draw_string(dc, &origin, &end, text.c_str(), &textsize, 0, -1, &no_offset);
    }
    return NqIntToWord(1);
}

// The mark's point in the space hits are tested in: through the matrix the wire base gives.
static bool hit_space_point(NqCLASS *cl, NqOBJ *wire, NqTAG *tags, NqVECTOR *point)
{
    if (!mark_point(drawn_object(cl, wire), point)) return false;
    NqMATRIX m;
    if (NqDoSuperA3(cl, wire, NqWIREM_MATRIXFORWIREHIT, m, NULL, tags)) NqMxFTransform(point, m);
    return true;
}

static bool is_updated(NqOBJ *wire) { return NqSendMsgA3(wire, NqWIREM_ISUPDATED, NULL, NULL, NULL) != NULL; }

// A hit on the point is a hit on curve 0 at parameter (0, 0); -1 for none.
static void *hit_curve(NqCLASS *cl, NqOBJ *wire, NqVECTOR *hitpoint, NqOBJ *vcam, NqTAG *tags)
{
    const void *NO_HIT = NqIntToWord(-1);
    if (!is_updated(wire)) return (void *)NO_HIT;
    NqFLOAT *hitparam = NULL;
    NqWORD *hitbox = NULL;
    if (tags)
        NqTagGetS(tags, NqWIREA_HitParam, &hitparam, (int)sizeof hitparam, NqWIREA_HitBox, &hitbox, (int)sizeof hitbox,
                  NqTAG_END);
    NqVECTOR point;
    if (!hit_space_point(cl, wire, tags, &point)) return (void *)NO_HIT;
    NqHITDATA hd = {vcam, hitbox, hitpoint, 0, 0};
    if (!NqDoSuperA3(cl, wire, NqWIREM_HITPOINT, &point, NULL, &hd)) return (void *)NO_HIT;
    if (hitparam) hitparam[0] = hitparam[1] = 0;
    return NqIntToWord(0);
}

static void *enum_hit_points(NqCLASS *cl, NqOBJ *wire, NqTAG *tags)
{
    if (!is_updated(wire) || !tags) return NULL;
    NqWIREHITPOINTHOOK hook = NULL;
    void *data = NULL;
    NqTagGetS(tags, NqRA_Hook, &hook, (int)sizeof hook, NqRA_HookData, &data, (int)sizeof data, NqTAG_END);
    NqVECTOR point;
    if (!hook || !hit_space_point(cl, wire, tags, &point)) return NULL;
    return hook(data, &point) ? NqIntToWord(1) : NULL;
}

static void *wiposmark_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    bool handled;
    void *answer = dispatch_common<wiposmark>(cl, obj, method, p1, p2, p3, &handled);
    if (handled) return answer;
    switch (method) {
    case NqWIREM_RENDERGEOMETRY: return render_geometry(cl, obj, p1, (NqOBJ *)p2, (NqTAG *)p3);
    case NqWIREM_HITCURVEU: return hit_curve(cl, obj, (NqVECTOR *)p1, (NqOBJ *)p2, (NqTAG *)p3);
    case NqWIREM_ENUMHITPOINTS: return enum_hit_points(cl, obj, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) free_class(wiposmark);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterWiPositionMarkClass(NqAPP *app)
{
    return register_class<wiposmark>(app, wiposmark_dispatch, NqRegisterPositionMarkClass);
}
