// The wall wire (2563, "nqwiwall") and what it shares with the room wire: a boolean wire that
// draws nothing of a building, roof or room itself (their generated children are drawn by their
// own wires) but the object's edit handle, the line from its first point to its second, and
// keeps a class-wide colour that applies once the user defines it.
#include "plugins/objects/wall/nqwallwire.h"

#include "nqwallwireclass.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

namespace {

// The colour of the edit handle line, the same in both classes.
const NqFLOATCOLOR HANDLE_COLOR = {0.3, 1.0, 0.7, 1.0};

// The registered classes, found by their class.
BuildingWire *wires[2];

NqWIRECOLOR *color_of(NqCLASS *cl)
{
    for (BuildingWire *w : wires)
        if (w && w->reg.cl == cl) return &w->color;
    return NULL;
}

const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of>("Building wire"); }

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG tags[] = {{NqWIBOOLA_NoOwnWire, NqIntToWord(1)}, {NqTAG_MORE, p3}};
    return NqAttrCreate(cl, obj, p1, p2, tags, wire_class());
}

// The handle line between the object's first two points in the handle colour, then the
// superclass's handles. A draw context that refuses the line ends the drawing with 0.
void *render_edit_handles(NqCLASS *cl, NqOBJ *wire, void *p1, void *p2, NqOBJ *dc)
{
    if (NqOBJ *object = wire_object(cl, wire)) {
        NqFLOATCOLOR color = HANDLE_COLOR;
        NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, &color);
        if (NqVECTOR *points = object_points(object))
            if (!NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(2), NULL, points)) return NULL;
    }
    return NqDoSuperA3(cl, wire, NqWIREM_RENDEREDITHANDLES, p1, p2, dc);
}

} // namespace

NqOBJ *wire_object(NqCLASS *cl, NqOBJ *wire)
{
    NqOBJ *object = NULL;
    NqTAG tags[] = {{NqWIREA_Object, &object}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, wire, NqRM_GET, NULL, NULL, tags);
    return object;
}

NqVECTOR *object_points(NqOBJ *object)
{
    NqVECTOR *points = NULL;
    NqGetAttrs(object, NqPRIMA_Points, &points, NqTAG_END);
    return points;
}

void *building_wire_dispatch(BuildingWire &w, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, p3);
    case NqWIREM_RENDER: return NqIntToWord(1);
    case NqWIREM_RENDEREDITHANDLES: return render_edit_handles(cl, obj, p1, p2, (NqOBJ *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&w.reg);
            w.color = NqWIRECOLOR_START;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
        if (method == w.wire_method && (NqOBJ *)cl == obj) return NqObjectCreate(w.clid, NqWIREA_Object, p3, NqTAG_END);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

bool building_wire_registered(const BuildingWire &w) { return w.reg.cl && NqClassFind(w.clid) == w.reg.cl; }

int register_building_wire(BuildingWire &w, NqAPP *app, NqDISPATCHER dispatcher, const NqCLID *objects, int count)
{
    if (building_wire_registered(w)) return 1;
    if (!NqRegisterWiBooleanClass(app)) return 0;
    wires[w.clid == NqCLID_WIROOM] = &w;
    NqTAG tags[] = {{NqRCA_ClassAttrs, (void *)wire_class()->class_table},
                    {NqRCA_Description, (void *)w.description},
                    {NqTAG_END, NULL}};
    const NqCLASSDEF def = {NqCLID_WIBOOLEAN, w.clid, dispatcher, 0, w.name, "nqwall", NULL, 0, tags, NULL};
    if (!NqClassRegister(app, &def, &w.reg)) return 0;
    for (int i = 0; i < count; i++)
        NqSetClassAttrs(objects[i], NqPRIMCA_WireForObjClass, NqIntToWord(w.clid), NqPRIMCA_WireForObjMth,
                        NqIntToWord(w.wire_method), NqTAG_END);
    return 1;
}

} // namespace nqwall

using namespace nqwall;

static void *wiwall_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

static BuildingWire wiwall = {NqCLID_WIWALL, NqWIWALLM_WIREFOROBJECT, "nqwiwall", "Wall Wire", {}, NqWIRECOLOR_START};

static void *wiwall_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return building_wire_dispatch(wiwall, cl, obj, method, p1, p2, p3);
}

int NqRegisterWiWallClass(NqAPP *app)
{
    if (building_wire_registered(wiwall)) return 1;
    if (!NqRegisterWallClass(app) || !NqRegisterRoofClass(app)) return 0;
    // The room class registers itself with the plug-in's object classes; rooms are bound here
    // when it is there (the room wire binds them again after this).
    const NqCLID objects[] = {NqCLID_WALL, NqCLID_ROOF, NqCLID_ROOM};
    const int count = NqClassFind(NqCLID_ROOM) ? 3 : 2;
    return register_building_wire(wiwall, app, wiwall_dispatch, objects, count);
}
