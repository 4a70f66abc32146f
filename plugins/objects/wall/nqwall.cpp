// The wall object (2561, "Building"): a level that owns a building. It keeps the building's
// axis and switches, answers for its two axis handles, saves its fields after the level's
// record without the generated content, and decides which changes of its descendants call for
// a rebuild. The rebuild itself runs on NqTTM_EXECUTE (nqwallupdate.cpp).
#include "plugins/objects/wall/nqwall.h"

#include <math.h>
#include <string.h>

#include <atomic>
#include <initializer_list>

#include "nqaxisobj.h"
#include "nqwallbuild.h"
#include "nqbuildclass.h"
#include "nqwallclass.h"
#include "oops/nqhold.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqmem.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {
// These three sets sit in the named namespace, not the anonymous one below, so they have external
// linkage. building_class passes their addresses on to the shared building code.
ExtraTags map_tags, wire_tags, geometry_tags;
}

using namespace nqwall;

namespace {

NqLOCALE wall_texts[] = {{(char *)"Building", (char *)"Building", 0}};
// Goes both to read_record and to the class tags made at registration, so the two have to keep
// using this one constant.
const int RECORD_VERSION = 7;
// The material name messages carry a buffer but no length, so this is the size suffixed_name is
// given. A caller's buffer has to be large enough to match it.
const int MATERIAL_NAME_SIZE = 255;

NqCLASSREG wall_reg;
nqwall::ClassIcon class_icon;
std::atomic<int> instance_counter{0}; // numbers the default names

// The class defaults (class attributes).
struct Defaults {
    // wall_class_attrs publishes these by address, so a write to a class attribute changes what
    // later buildings start with, while existing ones keep the values wall_init copied. Thickness,
    // subthickness and uvdensity are published but not copied there.
    NqFLOAT height = 2.5, thickness = 0.2, subthickness = 0.1, textsize = 9.0, arrowsize = 9.0, measureoffset = 0.5,
            baseheight = 0.5, baseoffset = 0.1, uvdensity = 1.0;
    int geomtype = NqWG_SDS;
} defaults;

nqwall::WireBinding wire; // the wire class that binds itself

// The first string is the XPM header: 16 columns, 16 rows, 4 colours, 1 character per pixel. Four
// colour strings and sixteen rows have to follow it, so a change to the picture's size or palette
// means changing the header too.
const char *const icon_xpm[] = {
    "16 16 4 1",        "  c black",        ". c none",         "X c white",        "o c gray76",
    "................", "....   ...   ...", "...XXX ..XXX ...", "..XoooX XoooX ..", ". XoooooXoooooX .",
    " XoooooooooooooX", " XoXXooooooXXoX ", " XoXXooooooXXoX ", " XoooooooooooooX", " XoooXXXXoooooX ",
    " XoooX  XoooooX ", " XoooX  XoooooX ", " XoooX  XoooooX ", "                ", "................",
    "................", "................",
};
const void *const icon_data[] = {"nqwall2/clwall", icon_xpm};

// Valid only when obj is an instance. Messages to the class arrive with obj equal to cl, and then
// there is no record to point at.
WallData *idata(NqCLASS *cl, NqOBJ *obj) { return (WallData *)NqCL_IADDR(cl, obj); }

int wall_curves_get(NqCLASS *, NqOBJ *obj, void *v)
{
    // The curves hang below a holder child, and the answer is the first object in that holder.
    // Without a holder, or with an empty one, first stays NULL and the caller still gets a defined
    // value.
    NqOBJ *curves = find_target(obj, NqWTC_WALLCURVES, 0), *first = NULL;
    if (curves) NqGetAttrs(curves, NqLEVA_Sub, &first, NqTAG_END);
    *(NqOBJ **)v = first;
    return 1;
}

// The public table in its order; the record after the level's is the two points, the switches
// and the sizes as their places say, the same for every version. A size below 0 is stored as
// 0, the base's offset as it is given.
const std::vector<NqTAGNAME> wall_attrs = axis_table<WallData>(
    {
        NqField("Build", NqBBASA_Build, NqTID_BOOLEAN, NqIN(WallData, Build)).animated().saved(2),
        height_row<WallData>(NqWALLA_Height),
        points_row<WallData>().saved(1),
        NqField("AutoTexture", NqWALLA_AutoTexture, NqTID_BOOLEAN, NqIN(WallData, AutoTexture)).saved(3),
        NqField("UniformDivision", NqWALLA_UniformDivision, NqTID_BOOLEAN, NqIN(WallData, UniformDivision)).saved(14),
        NqField("GeomType", NqWALLA_GeomType, NqTID_INTEGER, NqIN(WallData, GeomType)).saved(13),
        NqField("Floor", NqWALLA_Floor, NqTID_BOOLEAN, NqIN(WallData, Floor)).animated().saved(4),
        NqField("Ceiling", NqWALLA_Ceiling, NqTID_BOOLEAN, NqIN(WallData, Ceiling)).animated().saved(5),
        NqField("Measures", NqWALLA_Measures, NqTID_INTEGER, NqIN(WallData, Measures))
            .range(NqMEASURESIDE_NONE, NqMEASURESIDE_BOTH)
            .animated()
            .saved(6),
        NqField("MeasureOffset", NqWALLA_MeasureOffset, NqTID_FLOAT, NqIN(WallData, MeasureOffset))
            .animated()
            .floor(0)
            .saved(7),
        NqField("MeasureTextSize", NqWALLA_MeasureTextSize, NqTID_FLOAT, NqIN(WallData, MeasureTextSize))
            .animated()
            .floor(0)
            .saved(8),
        NqField("MeasureArrowSize", NqWALLA_MeasureArrowSize, NqTID_FLOAT, NqIN(WallData, MeasureArrowSize))
            .animated()
            .floor(0)
            .saved(9),
        NqField("Base", NqWALLA_Base, NqTID_INTEGER, NqIN(WallData, Base)).animated().saved(12),
        NqField("BaseHeight", NqWALLA_BaseHeight, NqTID_FLOAT, NqIN(WallData, BaseHeight))
            .animated()
            .floor(0)
            .saved(10),
        NqField("BaseOffset", NqWALLA_BaseOffset, NqTID_FLOAT, NqIN(WallData, BaseOffset)).animated().saved(11),
        NqAccess("WallCurves", NqWALLA_WallCurves, NqTID_OBJECT, wall_curves_get, nullptr).hidden(),
        NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get<&class_icon, icon_data>, nullptr).hidden(),
    },
    true);

// The class defaults new buildings take, published as the class's attributes, and the wire
// class's binding.
const NqTAGNAME wall_class_attrs[] = {
    NqClassVar("DefaultHeight", NqWALLCA_DefaultHeight, NqTID_FLOAT, &defaults.height),
    NqClassVar("DefaultThickness", NqWALLCA_DefaultThickness, NqTID_FLOAT, &defaults.thickness),
    NqClassVar("DefaultSubThickness", NqWALLCA_DefaultSubThickness, NqTID_FLOAT, &defaults.subthickness),
    NqClassVar("DefaultTextSize", NqWALLCA_DefaultTextSize, NqTID_FLOAT, &defaults.textsize),
    NqClassVar("DefaultArrowSize", NqWALLCA_DefaultArrowSize, NqTID_FLOAT, &defaults.arrowsize),
    NqClassVar("DefaultMeasureOffset", NqWALLCA_DefaultMeasureOffset, NqTID_FLOAT, &defaults.measureoffset),
    NqClassVar("DefaultBaseHeight", NqWALLCA_DefaultBaseHeight, NqTID_FLOAT, &defaults.baseheight),
    NqClassVar("DefaultBaseOffset", NqWALLCA_DefaultBaseOffset, NqTID_FLOAT, &defaults.baseoffset),
    NqClassVar("DefaultUVDensity", NqWALLCA_DefaultUVDensity, NqTID_FLOAT, &defaults.uvdensity),
    NqClassVar("DefaultGeomType", NqWALLCA_DefaultGeomType, NqTID_INTEGER, &defaults.geomtype),
    wire.row(0),
    wire.row(1),
    NqTAGNAME{},
};

// Computed once at start-up, so it holds just the fixed switches. The sizes are left at zero here
// and come from wall_init, which reads the class defaults as they are at that moment.
const WallData wall_defaults = [] {
    WallData d = {};
    d.Build = 1;
    d.AutoTexture = 1;
    return d;
}();

// A new building takes the class defaults.
void wall_init(NqCLASS *cl, NqOBJ *obj)
{
    WallData *d = idata(cl, obj);
    d->GeomType = (NqUBYTE)defaults.geomtype;
    d->MeasureArrowSize = defaults.arrowsize;
    d->BaseHeight = defaults.baseheight;
    d->BaseOffset = defaults.baseoffset;
    d->MeasureTextSize = defaults.textsize;
    d->MeasureOffset = defaults.measureoffset;
    // The height has no field of its own: it is the distance between the two axis points. With the
    // first point at its zero from wall_defaults, the built-in default gives an axis 2.5 long
    // along s.
    d->points[1].s = defaults.height;
}

// Every change rebuilds; the switches of what is built and the sizes are animated.
TagRule wall_rule(NqINT tag)
{
    // The first value says how a tag is animated, the second that it asks for a rebuild.
    // AutoTexture, for example, matches no case and falls to the default: it rebuilds but isn't
    // animated.
    switch (tag) {
    case NqBBASA_Build:
    case NqWALLA_Floor:
    case NqWALLA_Ceiling: return {NqTID_BOOLEAN, true};
    case NqWALLA_Base: return {NqTID_INTEGER, true}; // holds 0 to 2
    case NqWALLA_MeasureOffset:
    case NqWALLA_MeasureTextSize:
    case NqWALLA_MeasureArrowSize:
    case NqWALLA_BaseHeight:
    case NqWALLA_BaseOffset: return {NqTID_FLOAT, true};
    // Both tags describe the same two axis points, so they share one kind of animation.
    case NqWALLA_Height:
    case NqPRIMA_Points: return {AXIS, true};
    default: return {NOT_ANIMATED, true};
    }
}

void wall_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why) { axis_changed(obj, taken, why, wall_rule); }

// One description serves attribute access, creation, copying, reading and writing, so a field
// added to wall_attrs reaches all of them through this object.
const NqATTRCLASS wall_class = {wall_attrs.data(), &wall_defaults, "Building",
                                wall_init,         wall_changed,   wall_class_attrs};

// ---- geometry methods ----

// The material names: the wall's name, or it with a suffix; the roof's parts are named by the
// roof when the wall has one.
void *material_name(NqOBJ *obj, int method, char *buffer)
{
    if (!buffer) return NULL;
    struct Part {
        int method, roof_method;
        const char *suffix;
    };
    // Each row holds the wall's method, the question to put to a roof (0 when the wall names the
    // part itself) and the suffix used otherwise. For a wall named "House", the floor method gives
    // "House_floor".
    static const Part parts[] = {
        {NqWALLM_WALLMATERIALNAME, 0, ""},
        {NqWALLM_FLOORMATERIALNAME, 0, "_floor"},
        {NqWALLM_CEILINGMATERIALNAME, 0, "_ceiling"},
        {NqWALLM_BASEMATERIALNAME, 0, "_base"},
        {NqWALLM_ROOFMATERIALNAME, NqROOFM_ROOFMATERIALNAME, "_roof"},
        {NqWALLM_ROOFBASE1MATERIALNAME, NqROOFM_BASE1MATERIALNAME, "_roofbase1"},
        {NqWALLM_ROOFBASE2MATERIALNAME, NqROOFM_BASE2MATERIALNAME, "_roofbase2"},
    };
    for (const Part &part : parts) {
        if (part.method != method) continue;
        // The roof's answer is returned as it comes. The suffix is a fallback for a wall without a
        // roof among its direct children, not for a roof that answers NULL.
        if (part.roof_method)
            if (NqOBJ *roof = find_target(obj, NqWTC_ROOF, 0))
                return NqSendMsgA3(roof, part.roof_method, NULL, NULL, buffer);
        char *name = NULL;
        NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
        return suffixed_name(buffer, name, part.suffix, MATERIAL_NAME_SIZE);
    }
    // Reached for a method that isn't in the table. The cases in wall_dispatch and the rows above
    // therefore have to list the same methods.
    return NULL;
}

bool changes_room_placement(NqTAG *changes)
{
    // A change announced without a tag list counts as no move of the room, so it causes no
    // rebuild.
    if (!changes) return false;
    for (NqINT tag : {(NqINT)NqPRIMA_MatrixTranslate, (NqINT)NqROOMA_WallOffset, (NqINT)NqROOMA_FloorOffset,
                      (NqINT)NqROOMA_CeilingOffset})
        if (NqTagFind(tag, changes)) return true;
    return false;
}

// The wall height follows a roof the user moved: it reaches the roof's position.
void follow_roof(NqOBJ *obj, WallData *d, NqOBJ *roof)
{
    // Projects the roof's position onto the wall's axis, in absolute space, and takes the distance
    // from the base as the new height. With the base at 0 and the top 2.5 above it, a roof 3 up
    // and 4 to the side gives a height of 3: the sideways part drops out of the product.
    NqVECTOR position = {0, 0, 0}, base = d->points[0], top = d->points[1], u;
    NqGetAttrs(roof, NqPRIMA_Position, &position, NqTAG_END);
    convert(obj, NqPRIMM_POINTTOABSSPACE, &base);
    convert(obj, NqPRIMM_POINTTOABSSPACE, &top);
    VSub(&u, &base, &top);
    // VNorm returns the old length and leaves u as a unit vector, which the product below needs to
    // yield a distance.
    const NqFLOAT len = VNorm(&u);
    NqVECTOR rel;
    VSub(&rel, &base, &position);
    NqFLOAT h = PMul(&rel, &u);
    // A roof level with the base or below it would give a zero or negative height and collapse the
    // axis, so the height stops at 0.002.
    if (h < 0.002) h = 0.002;
    // The tolerance keeps rounding from setting the height again. A roof at 2.5005 over a wall of
    // 2.5 changes nothing, one at 2.6 does.
    if (fabs(len - h) > 0.001) {
        NqSetAttrs(obj, NqWALLA_Height, &h, NqTAG_END);
        d->flags |= NqF_DONTUPDATEROOF;
    }
}

// Whether the change of `child` (a descendant) calls for a rebuild.
bool child_change_rebuilds(NqOBJ *obj, WallData *d, NqTAG *changes, NqOBJ *child)
{
    // The tests run from the most specific to the most general and their order decides the answer,
    // so a new case has to be placed with care.
    NqOBJ *parent = NULL;
    if (child) NqGetAttrs(child, NqPRIMA_Parent, &parent, NqTAG_END);
    // Changes are ignored while NqF_UPDATING is set, as it is during NqRM_READ. A NULL child also
    // ends here, because parent then stays NULL.
    if ((d->flags & NqF_UPDATING) || !parent) return false;
    const NqINT tid = target_of(child);
    // Comes before the room test below, so a hole calls for a rebuild even when its parent is a
    // room.
    if (tid == NqBBC_HOLE) return true;
    // Generated parts are the product of a rebuild. Reacting to them would make one rebuild ask
    // for the next.
    if (tid == NqBBC_AUTOGENERATED) return false;
    const NqINT parent_tid = target_of(parent);
    if (NqObjectIsOfKind(parent, NqCLID_ROOM)) return false;
    // A room matters to the building by its placement: a new floor offset rebuilds, a new name
    // does not.
    if (NqObjectIsOfKind(child, NqCLID_ROOM)) return changes_room_placement(changes);
    if (NqObjectIsOfKind(child, NqCLID_SUBWALL) || NqObjectIsOfKind(child, NqCLID_NURBS)) return true;
    // Runs before the answer is decided, so the height follows the roof even when false is
    // returned below. That loses nothing, since setting the height asks for a rebuild through
    // wall_rule.
    if (NqObjectIsOfKind(child, NqCLID_ROOF)) follow_roof(obj, d, child);
    if (NqObjectIsOfKind(child, NqCLID_ROOF) || NqObjectIsOfKind(parent, NqCLID_ROOF)) {
        // Walls that grow up to the roof follow its change; the roof itself is left as it is.
        if (!NqHasExpandingWalls(NULL, obj)) return false;
        d->flags |= NqF_DONTUPDATEROOF;
        return true;
    }
    // What is left counts only directly below a building or in the wall curves holder. An object
    // nested in some other level gives false.
    return NqObjectIsOfKind(parent, NqCLID_WALL) || parent_tid == NqWTC_WALLCURVES;
}

const nqwall::BuildingClass building_class = {&wall_reg,  &class_icon,    &wire, &map_tags,
                                              &wire_tags, &geometry_tags, NULL};

// Works in stages: life-cycle messages first, then the shared attribute, class and handle code,
// then the wall's own methods. What nobody takes goes to the level class.
void *wall_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = create_building(building_class, cl, obj, p1, p2, (NqTAG *)p3, instance_counter, &wall_class);
        // Uses the record of the new object o, not of obj, which on creation isn't the building
        // yet.
        if (o) enabled_in(o, (NqTAG *)p3, &idata(cl, o)->forceroofupdate);
        return o;
    }
    // Only picks the switch out of the tags. The break lets the same message go on to
    // NqAttrHandle, which does the actual setting.
    case NqRM_SET: enabled_in(obj, (NqTAG *)p3, &idata(cl, obj)->forceroofupdate); break;
    case NqRM_COPY: return copy_own_engine<WallData>(cl, obj, p1, p2, NULL, &wall_class);
    case NqRM_READ: {
        // The children come with the record as they were saved: what their arrival announces is no
        // change of the user's (the wall's points are not read yet, a roof would move them).
        WallData *d = idata(cl, obj);
        // child_change_rebuilds returns false while this flag is up. It is cleared before the
        // version is checked, so a failed read doesn't leave the building deaf to later changes.
        d->flags |= NqF_UPDATING;
        const int version = read_record(cl, obj, p1, p2, (NqTAG *)p3, &wall_class, RECORD_VERSION, false);
        d->flags &= (NqUBYTE)~NqF_UPDATING;
        if (version < 0) return NULL;
        // The generated parts are not in the record: the building makes them anew.
        request_rebuild(obj);
        return (void *)1;
    }
    case NqRM_WRITE:
        return write_record(cl, obj, p1, p2, (NqTAG *)p3, &wall_class, idata(cl, obj)->Build != 0, NqBBC_AUTOGENERATED);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &wall_class, &answer)) return answer;
    if (nqwall::class_method(building_class, cl, obj, method, p1, p3, &answer)) return answer;
    // The first test keeps messages to the class away from idata, which needs an instance.
    if ((NqOBJ *)cl != obj && axis_handle_method(obj, idata(cl, obj)->selected, method, p1, p2, &answer)) return answer;
    switch (method) {
    // The building's own data goes first, because its record lies inside the object that the
    // superclass then deletes.
    case NqRM_DELETE: drop_own_engine<WallData>(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_TRANSFORM:
        return edit_transform(cl, obj, method, (NqPRIMTRANSFORM *)p3, idata(cl, obj)->points, idata(cl, obj)->selected);
    case NqRM_ASSIGN:
        assign_own_engine<WallData>(cl, obj, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The level's own answer is dropped: it runs first, and the result of NqUpdateTargets is what
    // the caller gets.
    case NqTTM_EXECUTE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return NqUpdateTargets(cl, obj);
    case NqPRIMM_CHILDCHANGED:
        // The request comes on top of the level's handling, which gets the message whatever the
        // answer was.
        if (child_change_rebuilds(obj, idata(cl, obj), (NqTAG *)p2, (NqOBJ *)p3)) request_rebuild(obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_WIREFOROBJECT: return wire.wire_for(obj, p1, p2);
    case NqWALLM_WALLMATERIALNAME:
    case NqWALLM_FLOORMATERIALNAME:
    case NqWALLM_CEILINGMATERIALNAME:
    case NqWALLM_BASEMATERIALNAME:
    case NqWALLM_ROOFMATERIALNAME:
    case NqWALLM_ROOFBASE1MATERIALNAME:
    case NqWALLM_ROOFBASE2MATERIALNAME: return material_name(obj, method, (char *)p3);
    // Only sets the mark. No rebuild is requested here, so the caller has to bring one about.
    case NqWALLM_FORCEROOFUPDATE: idata(cl, obj)->forceroofupdate = 1; return obj;
    case NqWALLM_BOUNDARYCURVE: return NqBoundaryCurve(cl, obj, (const NqFLOAT *)p1, (int *)p3);
    default: {
        WallData *d = idata(cl, obj);
        if (axis_method(cl, obj, method, p1, p2, p3, d->points, d->selected, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    }
}

} // namespace

namespace nqwall {

// Needs the class to be registered and wall to be a building. Neither is checked.
WallData *wall_data(NqOBJ *wall) { return idata(wall_reg.cl, wall); }

NqINT target_of(NqOBJ *obj)
{
    // 0 stands for both a NULL object and one that supplies no target id, so it can't serve as a
    // real id.
    NqINT tid = 0;
    if (obj) NqGetAttrs(obj, NqBBASA_TargetID, &tid, NqTAG_END);
    return tid;
}

NqOBJ *find_target(NqOBJ *parent, NqINT tid, int ordnum)
{
    NqOBJ *child;
    // Walks the direct children until the message returns NULL. The count goes down only on a
    // match, because && skips it otherwise: with children roof, curves, curves and ordnum 1, the
    // first curves lowers it to 0 and the second is returned.
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(parent, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (target_of(child) == tid && ordnum-- == 0) return child;
    return NULL;
}

void refreshgeomflags(NqOBJ *obj)
{
    // The box is marked invalid before the size change is announced, so whoever reacts to the
    // announcement doesn't find the old box still marked valid.
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA3(obj, NqPRIMM_SIZECHANGED, NULL, NULL, NULL);
    NqSendMsgA3(obj, NqPRIMM_COGCHANGED, NULL, NULL, NULL);
}

} // namespace nqwall

int NqRegisterWallClass(NqAPP *app)
{
    // Static, like def below, so that the tag table def points to outlives this call.
    static ClassTags tags("Building", RECORD_VERSION, wall_class_attrs);
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_WALL, wall_dispatch, (int)sizeof(WallData),
                                   "nqwall",     "nqwall",    wall_texts,    1,
                                   tags.tags,    NULL};
    // The callback puts the name counter and the class defaults back to their built-in values, so
    // run-time changes to them don't carry over.
    return nqwall::register_class(app, def, building_class, [] {
        instance_counter = 0;
        defaults = Defaults{};
    });
}
