// The layer extension methods of the building tool bars: starting the hole, sub-wall, room and
// roof-line interactors on the current layer, and building roofs on the selected buildings with
// their roof materials.
#include <vector>

#include "core/nqvector.h"
#include "nqiashared.h"
#include "nqwallbuild.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqshade/nqmaterial.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqiahole.h"
#include "plugins/objects/wall/nqiaroofline.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqiawall.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallbar.h"

namespace {

NqOBJ *start_interactor(NqOBJ *layer, NqCLID interactor)
{
    return (NqOBJ *)NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(interactor));
}

// The selected buildings, in selection order (taken before any of them is changed, so the
// loop does not walk a list that its own edits may change).
std::vector<NqOBJ *> selected_buildings(NqOBJ *list)
{
    std::vector<NqOBJ *> found;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (o && NqObjectIsOfKind(o, NqCLID_WALL)) found.push_back(o);
    }
    return found;
}

// The building's three roof materials (roof, roof base 1, roof base 2), each made only when the
// one before it was, inserted into the material layer. A name is asked of the building itself.
void add_roof_materials(NqOBJ *materials, NqOBJ *building)
{
    const int names[] = {NqWALLM_ROOFMATERIALNAME, NqWALLM_ROOFBASE1MATERIALNAME, NqWALLM_ROOFBASE2MATERIALNAME};
    NqOBJ *made[3] = {NULL, NULL, NULL};
    for (int i = 0; i < 3; i++) {
        char name[256] = "";
        NqSendMsgA3(building, names[i], NULL, NULL, name);
        made[i] = NqRoofMaterial(name);
        if (!made[i]) break;
    }
    nqwallia::insert_materials(materials, made, 3);
}

// A roof on the building: its axis starts at the building's top point and rises by `height`
// along the building's own up direction. NULL when no roof could be made or put in.
NqOBJ *build_roof(NqOBJ *prims, NqOBJ *building, NqFLOAT height)
{
    NqVECTOR *points = NULL;
    NqGetAttrs(building, NqPRIMA_Points, &points, NqTAG_END);
    if (!points) return NULL;
    NqVECTOR axis[2], up;
    axis[0] = points[1];
    VSub(&up, &points[0], &points[1]);
    NqSendMsgA3(building, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &axis[0]);
    NqSendMsgA3(building, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &up);
    TNorm(&up);
    VAdd(&axis[1], &axis[0], VFMul(&up, height));

    NqOBJ *roof = (NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqTAG_END);
    if (!roof) return NULL;
    if (!NqSendMsgA3(prims, NqPLAYM_INSERTTO, building, NULL, roof)) {
        NqObjectDelete(roof);
        return NULL;
    }
    NqSetAttrs(roof, NqBBASA_TargetID, NqIntToWord(NqWTC_ROOF), NqTAG_END);
    for (NqVECTOR &p : axis) NqSendMsgA3(roof, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    NqSetAttrs(roof, NqPRIMA_Points, axis, NqTAG_END);
    NqSendMsgA3(roof, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    NqSendMsgA3(building, NqWALLM_FORCEROOFUPDATE, NULL, NULL, NULL);
    NqSendMsgA3(building, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1));
    return roof;
}

} // namespace

void *NqMakeHole(NqOBJ *layer, void *, void *, void *)
{
    start_interactor(layer, NqCLID_IAHOLE);
    return layer;
}

void *NqSubWall(NqOBJ *layer, void *, void *, void *)
{
    if (NqOBJ *ia = start_interactor(layer, NqCLID_IAWALL))
        NqSetAttrs(ia, NqIAWALLA_Type, NqIntToWord(NqIAWALLTYPE_POLYLINE), NqIAWALLA_CreateSubWall, NqIntToWord(1),
                   NqIAWALLA_SnapStart, NqIntToWord(1), NqIAWALLA_SnapEnd, NqIntToWord(1), NqTAG_END);
    return layer;
}

void *NqRoom(NqOBJ *layer, void *, void *, void *)
{
    start_interactor(layer, NqCLID_IAROOM);
    return layer;
}

void *NqRoofLine(NqOBJ *layer, void *, void *, void *)
{
    start_interactor(layer, NqCLID_IAROOFLINE);
    return layer;
}

// One undo step of the primitive layer and one of the material layer, both under their
// exclusive locks and the select list's. A layer without a material layer gets its roofs
// without materials.
void *NqRoof(NqOBJ *layer, void *, void *, void *)
{
    NqFLOAT height = 0;
    NqGetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultHeight, &height, NqTAG_END);
    NqOBJ *prims = NULL, *materials = NULL, *list = NULL;
    NqGetAttrs(layer, NqLAYA_Prims, &prims, NqLAYA_Materials, &materials, NqTAG_END);
    if (prims) NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return NqIntToWord(1);

    nqwallia::UndoStep prim_step(prims);
    nqwallia::UndoStep material_step(materials); // nothing without a material layer
    NqSendMsgA3(list, NqSLIM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqOBJ *last = NULL;
    for (NqOBJ *building : selected_buildings(list)) {
        // A building keeps the roof it has: a second roof would stack on it.
        if (nqwall::find_target(building, NqWTC_ROOF, 0)) continue;
        last = build_roof(prims, building, height);
        if (last && materials) add_roof_materials(materials, building);
    }
    if (last) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, last);
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    return NqIntToWord(1);
}

NqOBJ *NqRoofMaterial(const char *name) { return NqNewMaterial(name); }
