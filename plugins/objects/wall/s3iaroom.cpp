// The room interactor 2643 ("s3iaroom", an n-point interactor that takes one click): the cursor
// moves in the selected building's base plane with a position mark under it, and the click
// makes a room there, a child of the building, with its material templates when asked.
#include <stdio.h>

#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqiashared.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqgrid.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwall.h"

namespace {

enum Entry { E_START, E_READY, E_ROOM, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"P0", (char *)"Click in a room", 0},
    {(char *)"Ready", (char *)"Room defined", 0},
    {(char *)"Room", (char *)"Room", 0},
};

NqCLASSREG ia_reg;

// Interactors made since start-up: the number in the default name of the next one.
int created_count = 0;

// The room stands this far above the building's base plane and ends this much lower than the
// building's height above its own floor point.
const NqFLOAT FLOOR_GAP = 0.03, HEIGHT_LOSS = 0.05;

struct IaRoomData {
    NqUBYTE done;         // accepted: the status says the room is defined
    NqUBYTE axis_defined; // the plane comes from a selected building
    NqVECTOR p1;          // the cursor of the last move
    nqwallia::Plane plane;
    nqwallia::Preview pv; // the position mark only
    NqUBYTE walls, ceiling, floor, materials;
    char name[256];
};

IaRoomData *idata(NqCLASS *cl, NqOBJ *obj) { return (IaRoomData *)NqCL_IADDR(cl, obj); }

void *send(NqOBJ *obj, int method, void *p3 = NULL) { return NqSendMsgA3(obj, method, NULL, NULL, p3); }

NqOBJ *target_layer(NqOBJ *ia)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    return layer;
}

// A room needs a name: a SET without one leaves the name it has.
int name_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const char **)v = idata(cl, obj)->name;
    return 1;
}
int name_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *name = *(const char **)v;
    if (!name) return 0;
    IaRoomData *d = idata(cl, obj);
    NqStrCpy(d->name, name, (int)sizeof(d->name));
    return 1;
}

// The new room's name and what it makes; the class publishes no table of them. Once the plane is
// the building's the superclass is told to do no snapping of its own (the building's plane is
// snapped in its own frame, ia_map).
const NqTAGNAME ia_attrs[] = {
    NqAccess("Name", NqIAROOMA_Name, NqTID_STRING, name_get, name_set).hidden(),
    NqField("Floor", NqIAROOMA_Floor, NqTID_BOOLEAN, NqIN(IaRoomData, floor)).hidden(),
    NqField("Ceiling", NqIAROOMA_Ceiling, NqTID_BOOLEAN, NqIN(IaRoomData, ceiling)).hidden(),
    NqField("Walls", NqIAROOMA_Walls, NqTID_BOOLEAN, NqIN(IaRoomData, walls)).hidden(),
    NqField("Materials", NqIAROOMA_Materials, NqTID_BOOLEAN, NqIN(IaRoomData, materials)).hidden(),
    nqwallia::snapping_row<IaRoomData>(false),
    nqwallia::snapping_row<IaRoomData>(true),
    NqTAGNAME{},
};

const IaRoomData ia_defaults = [] {
    IaRoomData d = {};
    d.plane.up = NqVECTOR{0, 1, 0};
    d.walls = d.ceiling = d.floor = d.materials = 1;
    return d;
}();

// A new interactor names the rooms it makes after the room and the number of interactors made.
void ia_init(NqCLASS *cl, NqOBJ *obj)
{
    const char *base = ia_reg.cl ? NqClassRegText(&ia_reg, E_ROOM) : texts[E_ROOM].value;
    snprintf(idata(cl, obj)->name, sizeof(IaRoomData::name), "%s%d", base ? base : "", created_count++);
}

const NqATTRCLASS ia_class = {ia_attrs, &ia_defaults, "Room tool", ia_init, nullptr, nullptr};

// The working plane for the cursor at `pos`: the selected building's base plane, or the view's
// construction plane with the cursor as its point.
void init_projection(IaRoomData *d, NqOBJ *obj, const NqVECTOR &pos)
{
    NqCOORDSYS q = {};
    NqGetAttrs(obj, NqIAA_CoordSys, &q, NqTAG_END);
    d->plane.orig = pos;
    if (NqOBJ *layer = target_layer(obj)) {
        nqwallia::SharedLock lock(layer);
        NqOBJ *w = lock.first_selected();
        if (w && NqObjectIsOfKind(w, NqCLID_WALL)) {
            nqwallia::plane_of_object(w, 0, &q);
            d->plane.orig = q.origin;
            d->axis_defined = 1;
        }
    }
    d->plane.hor = q.hor;
    d->plane.vert = q.vert;
    d->plane.up = q.norm;
}

// Onto the building's base plane once there is one, snapped to the grid in the building's frame
// unless the uniform modifier is held.
void *ia_map(NqCLASS *cl, NqOBJ *obj, NqOBJ *grid, NqOBJ *camera, NqVCAMMSG *m)
{
    IaRoomData *d = idata(cl, obj);
    NqINT uniform = 0;
    NqGetAttrs(obj, NqIAA_UniformFlag, &uniform, NqTAG_END);
    if (d->axis_defined && m) {
        m->normal = d->plane.up;
        m->base = d->plane.orig;
        m->viewmodelprojection = NqVC_TOCUSTOMPLANE;
    }
    void *answer = NqDoSuperA3(cl, obj, NqIAM_MAP2DTO3D, grid, camera, m);
    if (answer && grid && d->axis_defined && !uniform && m && m->p3d) {
        NqCOORDSYS frame = {d->plane.orig, d->plane.hor, d->plane.vert, d->plane.up};
        NqSendMsgA3(grid, NqGRIDM_SNAPPOINT, &frame, camera, m->p3d);
    }
    return answer;
}

void *ia_move(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    IaRoomData *d = idata(cl, obj);
    NqDoSuperA3(cl, obj, NqIAM_MOVE, NULL, NULL, p3);
    if (p3) d->p1 = *(const NqVECTOR *)p3;
    init_projection(d, obj, d->p1);
    nqwallia::preview_insert(obj, &d->pv, false);
    if (d->pv.ilayer) {
        nqwallia::PreviewLock lock(&d->pv);
        nqwallia::preview_mark(&d->pv, 0, d->p1, d->p1, 0, 0);
        nqwallia::preview_color(&d->pv, 1, 1, 1);
    }
    return NqIntToWord(1);
}

// The room's floor point: above the base plane under `pos`, or under the middle of the
// building's bounding box without a position.
NqVECTOR floor_point(IaRoomData *d, NqOBJ *w, const NqVECTOR *pos)
{
    NqVECTOR at;
    if (pos) {
        at = *pos;
    } else {
        NqBOUNDINGBOX box = {};
        send(w, NqPRIMM_BOUNDINGBOX, &box);
        at = NqVECTOR{(box.minx + box.maxx) / 2, (box.miny + box.maxy) / 2, (box.minz + box.maxz) / 2};
        send(w, NqPRIMM_POINTTOABSSPACE, &at);
    }
    NqVECTOR offset, in_plane, lift, p0;
    VSub(&offset, &d->plane.orig, &at); // at - orig
    VOrt(&in_plane, &offset, &d->plane.up);
    VMul(&lift, &d->plane.up, FLOOR_GAP);
    VAdd(&p0, &d->plane.orig, &lift);
    VFAdd(&p0, &in_plane);
    return p0;
}

// A room in building `w` of layer `layer` (inside the caller's undo step): made, inserted
// under the building, the building rebuilt and the room selected. NULL when it cannot be made.
NqOBJ *make_room(IaRoomData *d, NqOBJ *layer, NqOBJ *w, const NqVECTOR *pos)
{
    NqFLOAT height = 0;
    NqGetAttrs(w, NqWALLA_Height, &height, NqTAG_END);
    NqVECTOR points[2], rise;
    points[0] = floor_point(d, w, pos);
    VAdd(&points[1], &points[0], VMul(&rise, &d->plane.up, height - HEIGHT_LOSS));
    NqOBJ *room = (NqOBJ *)NqObjectCreate(NqCLID_ROOM, NqROOMA_Wall, NqIntToWord(d->walls), NqROOMA_Ceiling,
                                          NqIntToWord(d->ceiling), NqROOMA_Floor, NqIntToWord(d->floor), NqRA_Name,
                                          d->name, NqPRIMA_Points, points, NqTAG_END);
    if (!room) return NULL;
    send(room, NqPRIMM_NORMALIZESPACE);
    if (!NqSendMsgA3(layer, NqPLAYM_INSERTTO, w, NULL, room)) {
        NqObjectDelete(room);
        NqFAIL(NULL, "the room could not be put into the building");
    }
    send(w, NqTTM_RECONSTRUCT, NqIntToWord(1));
    send(layer, NqOLAYM_SELECTOBJ, room);
    return room;
}

// The room's wall, ceiling and floor material templates (each NULL when it cannot be made).
void make_templates(NqOBJ *room, NqOBJ *templates[3])
{
    const int methods[3] = {NqROOMM_WALLMATERIALNAME, NqROOMM_CEILINGMATERIALNAME, NqROOMM_FLOORMATERIALNAME};
    for (int i = 0; i < 3; i++) {
        char name[256] = "";
        send(room, methods[i], name);
        templates[i] = NqNewMaterial(name);
    }
}

void *ia_accept(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *pos)
{
    IaRoomData *d = idata(cl, obj);
    if (d->done) return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, (void *)pos); // accepted already
    d->done = 1;
    send(obj, NqIAM_UPDATESTATUS);
    NqOBJ *material_layer = NULL;
    NqGetAttrs(obj, NqIAA_MaterialLayer, &material_layer, NqTAG_END);
    NqOBJ *templates[3] = {NULL, NULL, NULL};
    if (NqOBJ *layer = target_layer(obj)) {
        nqwallia::UndoStep step(layer);
        NqOBJ *w = step.first_selected();
        NqOBJ *room = w && NqObjectIsOfKind(w, NqCLID_WALL) ? make_room(d, layer, w, pos) : NULL;
        if (room && material_layer && d->materials) make_templates(room, templates);
    }
    nqwallia::preview_remove(&d->pv);
    if (templates[0] || templates[1] || templates[2]) nqwallia::insert_materials(material_layer, templates, 3);
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, (void *)pos);
}

NqOBJ *ia_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // Texts of the class exist once it is registered; the built-in one stands in before.
    const char *base = ia_reg.cl ? NqClassRegText(&ia_reg, E_ROOM) : texts[E_ROOM].value;
    NqTAG named[] = {{NqRA_Name, (void *)base}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &ia_class);
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return ia_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return nqwallia::copy<IaRoomData>(cl, obj);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return nqwallia::class_message(&ia_reg, cl, obj, method, p1, p2, p3);
    IaRoomData *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE: nqwallia::preview_remove(&d->pv); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE: return ia_move(cl, obj, p3);
    case NqIAM_ENTER: {
        void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3);
        send(obj, NqIAM_UPDATESTATUS);
        NqINT clicks = 0;
        NqGetAttrs(obj, NqIANPA_PointCount, &clicks, NqTAG_END);
        // The first click completes the interaction; a click after it makes no second room.
        return clicks == 1 && !d->done ? send(obj, NqIAM_ACCEPT, p3) : answer;
    }
    case NqIAM_ACCEPT: return ia_accept(cl, obj, (const NqVECTOR *)p3);
    case NqIAM_CANCEL: nqwallia::preview_remove(&d->pv); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_REINIT:
        // The next click makes another room with the same name and switches.
        nqwallia::preview_remove(&d->pv);
        d->axis_defined = 0;
        d->done = 0;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UPDATESTATUS:
        send(obj, NqIAM_STATUSMSG, NqClassRegText(&ia_reg, d->done ? E_READY : E_START));
        return NqIntToWord(1);
    case NqIAM_MAP2DTO3D: return ia_map(cl, obj, (NqOBJ *)p1, (NqOBJ *)p2, (NqVCAMMSG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaRoomClass(NqAPP *app)
{
    if (ia_reg.cl) return 1;
    if (!NqRegisterIaNpClass(app) || !NqRegisterRoomClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IANP, NqCLID_IAROOM, ia_dispatch, (int)sizeof(IaRoomData),
                                   "s3iaroom",  "nqwall",      texts,       E_COUNT,
                                   NULL,        NULL};
    return NqClassRegister(app, &def, &ia_reg);
}
