// The room object (2642, "Room"): a level inside a building whose floor and ceiling plates,
// wall coverings, mouldings and measures are generated into target levels from the outline
// curves the wall writes into its level "roomboundary". It keeps the room's two points and its
// switches and sizes, answers for its two handles, saves its fields after the level's record
// without the generated content, and rebuilds when an outline curve or a moulding sample
// changes. The rebuild runs on NqTTM_EXECUTE (nqroomupdate.cpp).
#include "plugins/objects/wall/nqroom.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

#include <atomic>

#include "nqaxisobj.h"
#include "nqroombuild.h"
#include "nqbuildclass.h"
#include "nqwallclass.h"
#include "oops/nqhold.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {
ExtraTags room_map_tags, room_wire_tags, room_geometry_tags, room_bool_tags;
}

using namespace nqwall;

namespace {

NqLOCALE room_texts[] = {{(char *)"room", (char *)"room", 0}};
const int RECORD_VERSION = 7;
const int MATERIAL_NAME_SIZE = 255;

NqCLASSREG room_reg;
nqwall::ClassIcon class_icon;
std::atomic<int> instance_counter{0}; // numbers the default names

// The class defaults (class attributes).
struct Defaults {
    NqFLOAT textsize = 9.0, arrowsize = 9.0, measureoffset = 1.0, uvdensity = 1.0, fitdensity = 2.0,
            roofpenetration = 0.05, gap = 0.01;
} defaults;

nqwall::WireBinding wire; // the wire class that binds itself

// A door in a frame.
const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c #8a6a40",      "................",
    "..            ..", "..            ..", "..  XXXXXXXX  ..", "..  XXXXXXXX  ..", "..  XXXXXXXX  ..",
    "..  XXXXXXXX  ..", "..  XXXXXX X  ..", "..  XXXXXXXX  ..", "..  XXXXXXXX  ..", "..  XXXXXXXX  ..",
    "..  XXXXXXXX  ..", "..  XXXXXXXX  ..", "................", "................", "................",
};
const void *const icon_data[] = {"nqwall2/clroom", icon_xpm};

RoomData *idata(NqCLASS *cl, NqOBJ *obj) { return (RoomData *)NqCL_IADDR(cl, obj); }

// Every change but those of IgnoreChildChanges and CutDist (the wall's, while it rewrites the
// outline) rebuilds; the switches, the segment range and the sizes are animated. The switches
// are stored as 0 or 1.
TagRule room_rule(NqINT tag)
{
    switch (tag) {
    case NqBBASA_Build:
    case NqROOMA_Wall:
    case NqROOMA_Floor:
    case NqROOMA_Ceiling:
    case NqROOMA_WallRange: return {NqTID_BOOLEAN, true};
    case NqROOMA_RangeFrom:
    case NqROOMA_RangeTo: return {NqTID_INTEGER, true};
    case NqROOMA_MeasureOffset:
    case NqROOMA_RoofPenetration:
    case NqROOMA_WallOffset:
    case NqROOMA_FloorOffset:
    case NqROOMA_CeilingOffset:
    case NqROOMA_MeasureTextSize:
    case NqROOMA_MeasureArrowSize:
    case NqROOMA_FitDensity:
    case NqROOMA_Start:
    case NqROOMA_End: return {NqTID_FLOAT, true};
    case NqROOMA_Height:
    case NqPRIMA_Points: return {AXIS, true};
    case NqROOMA_IgnoreChildChanges:
    case NqROOMA_CutDist: return {NOT_ANIMATED, false};
    default: return {NOT_ANIMATED, true};
    }
}

void room_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    RoomData *d = idata(cl, obj);
    for (NqUBYTE *b : {&d->Build, &d->Measures, &d->Ceiling, &d->Floor, &d->IgnoreChildChanges, &d->Wall, &d->WallRange,
                       &d->ExpandUp})
        *b = *b != 0;
    axis_changed(obj, taken, why, room_rule);
}

// The public table in its order; the record after the level's is the fields as their places
// say, each from the version that added it. Start and End are fractions of the height; a
// measure size or a fit interval below 0 is stored as 0, a cut distance below 0.01 as 0.01.
const std::vector<NqTAGNAME> room_attrs = axis_table<RoomData>(
    {
        NqField("Build", NqBBASA_Build, NqTID_BOOLEAN, NqIN(RoomData, Build)).animated().saved(2),
        NqListed("AutoTexture", NqROOMA_AutoTexture, NqTID_BOOLEAN),
        NqField("ExpandUp", NqROOMA_ExpandUp, NqTID_BOOLEAN, NqIN(RoomData, ExpandUp)).saved(17, 6),
        NqField("FitDensity", NqROOMA_FitDensity, NqTID_FLOAT, NqIN(RoomData, FitDensity))
            .animated()
            .floor(0)
            .saved(15, 6),
        NqField("RoofPenetration", NqROOMA_RoofPenetration, NqTID_FLOAT, NqIN(RoomData, RoofPenetration))
            .animated()
            .saved(16, 6),
        NqField("CeilingOffset", NqROOMA_CeilingOffset, NqTID_FLOAT, NqIN(RoomData, CeilingOffset))
            .animated()
            .saved(18, 7),
        NqField("WallOffset", NqROOMA_WallOffset, NqTID_FLOAT, NqIN(RoomData, WallOffset)).animated().saved(19, 7),
        NqField("FloorOffset", NqROOMA_FloorOffset, NqTID_FLOAT, NqIN(RoomData, FloorOffset)).animated().saved(20, 7),
        NqField("Start", NqROOMA_Start, NqTID_FLOAT, NqIN(RoomData, Start)).animated().range(0, 1).saved(13),
        NqField("End", NqROOMA_End, NqTID_FLOAT, NqIN(RoomData, End)).animated().range(0, 1).saved(14),
        points_row<RoomData>().saved(1),
        NqField("Wall", NqROOMA_Wall, NqTID_BOOLEAN, NqIN(RoomData, Wall)).animated().saved(3),
        NqField("Ceiling", NqROOMA_Ceiling, NqTID_BOOLEAN, NqIN(RoomData, Ceiling)).animated().saved(4),
        NqField("Floor", NqROOMA_Floor, NqTID_BOOLEAN, NqIN(RoomData, Floor)).animated().saved(5),
        NqField("Measures", NqROOMA_Measures, NqTID_BOOLEAN, NqIN(RoomData, Measures)).animated().saved(6),
        NqField("MeasureOffset", NqROOMA_MeasureOffset, NqTID_FLOAT, NqIN(RoomData, MeasureOffset))
            .animated()
            .saved(10),
        NqField("MeasureTextSize", NqROOMA_MeasureTextSize, NqTID_FLOAT, NqIN(RoomData, MeasureTextSize))
            .animated()
            .floor(0)
            .saved(11),
        NqField("MeasureArrowSize", NqROOMA_MeasureArrowSize, NqTID_FLOAT, NqIN(RoomData, MeasureArrowSize))
            .animated()
            .floor(0)
            .saved(12),
        NqField("WallRange", NqROOMA_WallRange, NqTID_BOOLEAN, NqIN(RoomData, WallRange)).animated().saved(7),
        NqField("RangeFrom", NqROOMA_RangeFrom, NqTID_INTEGER, NqIN(RoomData, RangeFrom)).animated().saved(8),
        NqField("RangeTo", NqROOMA_RangeTo, NqTID_INTEGER, NqIN(RoomData, RangeTo)).animated().saved(9),
        height_row<RoomData>(NqROOMA_Height).hidden(),
        NqField("CutDist", NqROOMA_CutDist, NqTID_FLOAT, NqIN(RoomData, CutDist)).floor(0.01).hidden(),
        NqField("IgnoreChildChanges", NqROOMA_IgnoreChildChanges, NqTID_INTEGER, NqIN(RoomData, IgnoreChildChanges))
            .hidden(),
        NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get<&class_icon, icon_data>, nullptr).hidden(),
    },
    false);

// The class defaults new rooms take, published as the class's attributes, and the wire class's
// binding.
const NqTAGNAME room_class_attrs[] = {
    NqClassVar("DefaultTextSize", NqROOMCA_DefaultTextSize, NqTID_FLOAT, &defaults.textsize),
    NqClassVar("DefaultArrowSize", NqROOMCA_DefaultArrowSize, NqTID_FLOAT, &defaults.arrowsize),
    NqClassVar("DefaultMeasureOffset", NqROOMCA_DefaultMeasureOffset, NqTID_FLOAT, &defaults.measureoffset),
    NqClassVar("DefaultUVDensity", NqROOMCA_DefaultUVDensity, NqTID_FLOAT, &defaults.uvdensity),
    NqClassVar("DefaultFitDensity", NqROOMCA_DefaultFitDensity, NqTID_FLOAT, &defaults.fitdensity),
    NqClassVar("DefaultRoofPenetration", NqROOMCA_DefaultRoofPenetration, NqTID_FLOAT, &defaults.roofpenetration),
    NqClassVar("DefaultGap", NqROOMCA_DefaultGap, NqTID_FLOAT, &defaults.gap),
    wire.row(0),
    wire.row(1),
    NqTAGNAME{},
};

const RoomData room_defaults = [] {
    RoomData d = {};
    d.Build = d.Wall = d.Floor = d.Ceiling = 1;
    d.RangeTo = 1;
    d.End = 1;
    d.CutDist = 0.1;
    d.points[1].s = 2.5;
    return d;
}();

// A new room takes the class defaults.
void room_init(NqCLASS *cl, NqOBJ *obj)
{
    RoomData *d = idata(cl, obj);
    d->MeasureArrowSize = defaults.arrowsize;
    d->MeasureOffset = defaults.measureoffset;
    d->MeasureTextSize = defaults.textsize;
    d->RoofPenetration = defaults.roofpenetration;
    d->FitDensity = defaults.fitdensity;
    d->WallOffset = d->FloorOffset = d->CeilingOffset = defaults.gap;
}

const NqATTRCLASS room_class = {room_attrs.data(), &room_defaults, "Room", room_init, room_changed, room_class_attrs};

// ---- geometry methods ----

// A point on the line from point 0 to point 1 at the parameter *param; a missing parameter or
// result is refused.
void *room_evaluate(NqOBJ *obj, RoomData *d, int space, const NqFLOAT *param, NqVECTOR *result)
{
    if (!param || !result) return NULL;
    VInterpolate(result, &d->points[0], &d->points[1], *param);
    if (space == NqSPACE_ABSOLUTE)
        convert(obj, NqPRIMM_POINTTOABSSPACE, result);
    else if (space == NqSPACE_PARENT)
        convert(obj, NqPRIMM_POINTFROMOBJTOPARENT, result);
    return (void *)1;
}

// The handle methods; UNSELECTALLHANDLES clears both selections and answers the room without
// passing on to the level.
bool handle_method(NqOBJ *obj, RoomData *d, int method, void *p1, void *p2, void **answer)
{
    if (method != NqPRIMM_UNSELECTALLHANDLES) return axis_handle_method(obj, d->selected, method, p1, p2, answer);
    d->selected[0] = d->selected[1] = 0;
    *answer = obj;
    return true;
}

// The level's box grown by both points; an axis on which the room is flat gets a thin extent,
// so that the box never has zero size.
void *room_bounding_box(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqBOUNDINGBOX *box)
{
    axis_bounding_box(cl, obj, p1, p2, box, idata(cl, obj)->points);
    if (!box) return (void *)1;
    const NqFLOAT thin = 0.0001;
    if (box->maxx - box->minx < thin) box->maxx = box->minx + thin;
    if (box->maxy - box->miny < thin) box->maxy = box->miny + thin;
    if (box->maxz - box->minz < thin) box->maxz = box->minz + thin;
    return (void *)1;
}

// The material names: "<parent's name>_<room's name><suffix>", the parent's part empty without
// a parent.
void *material_name(NqOBJ *obj, const char *suffix, char *buffer)
{
    if (!buffer) return NULL;
    NqOBJ *parent = NULL;
    char *parent_name = NULL, *own_name = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqRA_Name, &own_name, NqTAG_END);
    if (parent) NqGetAttrs(parent, NqRA_Name, &parent_name, NqTAG_END);
    char stem[MATERIAL_NAME_SIZE + 1] = "";
    NqStrCpy(stem, parent_name ? parent_name : (char *)"", MATERIAL_NAME_SIZE);
    NqStrCat(stem, (char *)"_", MATERIAL_NAME_SIZE);
    NqStrCat(stem, own_name ? own_name : (char *)"", MATERIAL_NAME_SIZE);
    return nqwall::suffixed_name(buffer, stem, suffix, MATERIAL_NAME_SIZE);
}

// Whether the change of `child` calls for a rebuild: an outline curve or anything in a moulding
// sample does; what the rebuild or the wall makes itself never does.
bool child_change_rebuilds(const RoomData *d, NqOBJ *child)
{
    if ((d->flags & NqRF_UPDATING) || d->IgnoreChildChanges || !child) return false;
    NqOBJ *parent = NULL;
    NqGetAttrs(child, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!parent) return false;
    const NqINT tid = nqwall::target_of(parent);
    if (tid == NqROC_WALLLINES) return NqObjectIsOfKind(child, NqCLID_NURBS);
    return tid == NqROC_FLOOREDGESAMPLE || tid == NqROC_CEILINGEDGESAMPLE;
}

const nqwall::BuildingClass building_class = {&room_reg,       &class_icon,         &wire,          &room_map_tags,
                                              &room_wire_tags, &room_geometry_tags, &room_bool_tags};

void *room_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = create_building(building_class, cl, obj, p1, p2, (NqTAG *)p3, instance_counter, &room_class);
        if (o) enabled_in(o, (NqTAG *)p3, NULL);
        return o;
    }
    case NqRM_SET: enabled_in(obj, (NqTAG *)p3, NULL); break;
    case NqRM_COPY: return copy_own_engine<RoomData>(cl, obj, p1, p2, p3, &room_class);
    case NqRM_READ:
        return read_record(cl, obj, p1, p2, (NqTAG *)p3, &room_class, RECORD_VERSION) < 0 ? NULL : (void *)1;
    case NqRM_WRITE:
        return write_record(cl, obj, p1, p2, (NqTAG *)p3, &room_class, idata(cl, obj)->Build != 0, NqROC_AUTOGENERATED);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &room_class, &answer)) return answer;
    if (nqwall::class_method(building_class, cl, obj, method, p1, p3, &answer)) return answer;
    if ((NqOBJ *)cl != obj && handle_method(obj, idata(cl, obj), method, p1, p2, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: drop_own_engine<RoomData>(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_TRANSFORM:
        return edit_transform(cl, obj, method, (NqPRIMTRANSFORM *)p3, idata(cl, obj)->points, idata(cl, obj)->selected);
    case NqRM_ASSIGN:
        assign_own_engine<RoomData>(cl, obj, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_RECONSTRUCTOPTIMIZED: {
        void *up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqSendMsgA3(obj, NqPRIMM_INSERT, NULL, NULL, NULL);
        return up;
    }
    case NqTTM_EXECUTE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return nqwall::NqUpdateRoomTargets(cl, obj);
    case NqPRIMM_EVALUATE:
        return room_evaluate(obj, idata(cl, obj), (int)NqWordToInt(p1), (NqFLOAT *)p2, (NqVECTOR *)p3);
    case NqPRIMM_CHILDCHANGED:
        if (child_change_rebuilds(idata(cl, obj), (NqOBJ *)p3)) request_rebuild(obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_ENUMHANDLES: return axis_enum_handles(obj, idata(cl, obj)->points, (NqTAG *)p3);
    case NqPRIMM_SETPOINT: return axis_set_point(obj, idata(cl, obj)->points, (int)NqWordToInt(p1), (NqVECTOR *)p3);
    case NqPRIMM_WIREFOROBJECT: return wire.wire_for(obj, p1, p2);
    case NqPRIMM_COMPUTEBOUNDINGBOX: return room_bounding_box(cl, obj, p1, p2, (NqBOUNDINGBOX *)p3);
    case NqROOMM_WALLMATERIALNAME: return material_name(obj, "_walls", (char *)p3);
    case NqROOMM_CEILINGMATERIALNAME: return material_name(obj, "_ceiling", (char *)p3);
    case NqROOMM_FLOORMATERIALNAME: return material_name(obj, "_floor", (char *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

namespace nqwall {

RoomData *room_data(NqOBJ *room) { return idata(room_reg.cl, room); }

NqFLOAT room_uv_density() { return defaults.uvdensity; }

} // namespace nqwall

int NqRegisterRoomClass(NqAPP *app)
{
    static ClassTags tags("Room", RECORD_VERSION, room_class_attrs);
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_ROOM, room_dispatch, (int)sizeof(RoomData),
                                   "nqroom",     "nqwall",    room_texts,    1,
                                   tags.tags,    NULL};
    return nqwall::register_class(app, def, building_class, [] {
        instance_counter = 0;
        defaults = Defaults{};
    });
}
