// The room wire (2646, "nqwiroom"): the wall wire's twin for rooms, with a class colour of its
// own, that also draws a small room symbol of fixed screen size at the room's floor point.
#include "nqwallwireclass.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwallwire.h"

using namespace nqwall;

namespace {

const NqFLOATCOLOR SYMBOL_COLOR = {0.0, 0.5, 1.0, 1.0};

// The room symbol as one polyline of six pixel offsets from the floor point: a square of 10
// pixels whose side at y = -5 is open between x = -2 and x = 2.
const NqINT SYMBOL[] = {6, -2, -5, -5, -5, -5, 5, 5, 5, 5, -5, 2, -5, 0};

void *render_icons(NqCLASS *cl, NqOBJ *wire, NqOBJ *dc)
{
    NqOBJ *room = wire_object(cl, wire);
    NqVECTOR *points = room ? object_points(room) : NULL;
    if (!points) return NqIntToWord(1);
    NqFLOATCOLOR color = SYMBOL_COLOR;
    NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, &color);
    NqSendMsgA3(dc, NqWFDCM_DRAWFIXEDELEMENT, &points[0], NULL, (void *)SYMBOL);
    return NqIntToWord(1);
}

} // namespace

static void *wiroom_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

static BuildingWire wiroom = {NqCLID_WIROOM, NqWIROOMM_WIREFOROBJECT, "nqwiroom", "Room Wire", {}, NqWIRECOLOR_START};

static void *wiroom_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqWIREM_RENDERICONS) return render_icons(cl, obj, (NqOBJ *)p2);
    return building_wire_dispatch(wiroom, cl, obj, method, p1, p2, p3);
}

int NqRegisterWiRoomClass(NqAPP *app)
{
    if (building_wire_registered(wiroom)) return 1;
    // The room class registers itself with the plug-in's object classes.
    if (!NqClassFind(NqCLID_ROOM)) return 0;
    const NqCLID objects[] = {NqCLID_ROOM};
    return register_building_wire(wiroom, app, wiroom_dispatch, objects, 1);
}
