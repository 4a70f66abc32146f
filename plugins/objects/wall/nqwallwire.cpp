// The wall wire (2563, "nqwiwall") and what it shares with the room wire: a boolean wire that
// draws nothing of a building, roof or room itself (their generated children are drawn by their
// own wires) but the object's edit handle, the line from its first point to its second, and
// keeps a class-wide colour that applies once the user defines it.
#include "plugins/objects/wall/nqwallwire.h"

#include "nqwallwireclass.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

namespace {

// The colour of the edit handle line, the same in both classes.
const NqFLOATCOLOR HANDLE_COLOR = {0.3, 1.0, 0.7, 1.0};
const NqFLOATCOLOR3 START_COLOR = {1.0, 1.0, 1.0};

NqTAGNAME class_tags[] = {
    NqTagDescr("Color", NqWIRECA_Color, NqTID_COLOR_RGB),
    NqTagDescr("DefineColor", NqWIRECA_DefineColor, NqTID_BOOLEAN),
    NqTAGNAME{},
};

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG tags[] = {{NqWIBOOLA_NoOwnWire, NqIntToWord(1)}, {NqTAG_MORE, p3}};
    return NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
}

// SETCLATTR and GETCLATTR of the two colour attributes here, every other tag one at a time to
// the superclass. The colour is read from the superclass while the class defines none, and then
// counts as refused. The answer is the last refused tag, or NULL.
void *class_attrs(BuildingWire &w, NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    const bool set = method == NqRM_SETCLATTR;
    void *refused = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWIRECA_DefineColor) {
            if (set)
                w.color_set = NqWordToInt(t->value);
            else if (t->value)
                *(NqINT *)t->value = w.color_set;
            continue;
        }
        if (t->ident == NqWIRECA_Color && (set || w.color_set)) {
            if (!t->value) continue;
            if (set)
                w.color = *(const NqFLOATCOLOR3 *)t->value;
            else
                *(NqFLOATCOLOR3 *)t->value = w.color;
            continue;
        }
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        void *answer = NqDoSuperA3(cl, obj, method, NULL, NULL, one);
        if (answer || t->ident == NqWIRECA_Color) refused = t;
    }
    return refused;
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
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, p3);
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return class_attrs(w, cl, obj, method, (NqTAG *)p3);
    case NqWIREM_RENDER: return NqIntToWord(1);
    case NqWIREM_RENDEREDITHANDLES: return render_edit_handles(cl, obj, p1, p2, (NqOBJ *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&w.reg);
            w.color = START_COLOR;
            w.color_set = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (method == w.wire_method && (NqOBJ *)cl == obj) return NqObjectCreate(w.clid, NqWIREA_Object, p3, NqTAG_END);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

bool building_wire_registered(const BuildingWire &w) { return w.reg.cl && NqClassFind(w.clid) == w.reg.cl; }

int register_building_wire(BuildingWire &w, NqAPP *app, NqDISPATCHER dispatcher, const NqCLID *objects, int count)
{
    if (building_wire_registered(w)) return 1;
    if (!NqRegisterWiBooleanClass(app)) return 0;
    NqTAG tags[] = {{NqRCA_ClassAttrs, class_tags}, {NqRCA_Description, (void *)w.description}, {NqTAG_END, NULL}};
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

static BuildingWire wiwall = {NqCLID_WIWALL, NqWIWALLM_WIREFOROBJECT, "nqwiwall", "Wall Wire", {}, {1, 1, 1}, 0};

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
