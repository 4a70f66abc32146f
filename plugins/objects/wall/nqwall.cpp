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
ExtraTags map_tags, wire_tags, geometry_tags;
}

using namespace nqwall;

namespace {

NqLOCALE wall_texts[] = {{(char *)"Building", (char *)"Building", 0}};
const int RECORD_VERSION = 7;
const int MATERIAL_NAME_SIZE = 255;

NqCLASSREG wall_reg;
nqwall::ClassIcon class_icon;
std::atomic<int> instance_counter{0}; // numbers the default names

// The class defaults (class attributes).
struct Defaults {
    NqFLOAT height = 2.5, thickness = 0.2, subthickness = 0.1, textsize = 9.0, arrowsize = 9.0, measureoffset = 0.5,
            baseheight = 0.5, baseoffset = 0.1, uvdensity = 1.0;
    int geomtype = NqWG_SDS;
} defaults;

nqwall::WireBinding wire; // the wire class that binds itself

NqTAGNAME wall_class_attrs[] = {
    NqTagDescr("DefaultHeight", NqWALLCA_DefaultHeight, NqTID_FLOAT),
    NqTagDescr("DefaultThickness", NqWALLCA_DefaultThickness, NqTID_FLOAT),
    NqTagDescr("DefaultSubThickness", NqWALLCA_DefaultSubThickness, NqTID_FLOAT),
    NqTagDescr("DefaultTextSize", NqWALLCA_DefaultTextSize, NqTID_FLOAT),
    NqTagDescr("DefaultArrowSize", NqWALLCA_DefaultArrowSize, NqTID_FLOAT),
    NqTagDescr("DefaultMeasureOffset", NqWALLCA_DefaultMeasureOffset, NqTID_FLOAT),
    NqTagDescr("DefaultBaseHeight", NqWALLCA_DefaultBaseHeight, NqTID_FLOAT),
    NqTagDescr("DefaultBaseOffset", NqWALLCA_DefaultBaseOffset, NqTID_FLOAT),
    NqTagDescr("DefaultUVDensity", NqWALLCA_DefaultUVDensity, NqTID_FLOAT),
    NqTagDescr("DefaultGeomType", NqWALLCA_DefaultGeomType, NqTID_INTEGER),
    NqTAGNAME{},
};

NqFLOAT *class_float(NqINT tag)
{
    switch (tag) {
    case NqWALLCA_DefaultHeight: return &defaults.height;
    case NqWALLCA_DefaultThickness: return &defaults.thickness;
    case NqWALLCA_DefaultSubThickness: return &defaults.subthickness;
    case NqWALLCA_DefaultTextSize: return &defaults.textsize;
    case NqWALLCA_DefaultArrowSize: return &defaults.arrowsize;
    case NqWALLCA_DefaultMeasureOffset: return &defaults.measureoffset;
    case NqWALLCA_DefaultBaseHeight: return &defaults.baseheight;
    case NqWALLCA_DefaultBaseOffset: return &defaults.baseoffset;
    case NqWALLCA_DefaultUVDensity: return &defaults.uvdensity;
    default: return NULL;
    }
}

int *class_int(NqINT tag)
{
    switch (tag) {
    case NqWALLCA_DefaultGeomType: return &defaults.geomtype;
    default: return wire.class_int(tag);
    }
}

const NqTAGNAME wall_attrs[] = {
    NqTagDescr("Build", NqBBASA_Build, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Height", NqWALLA_Height, NqTID_FLOAT),
    nqwall::points_descr(NqTN_INSTANCE(WallData, points)),
    NqTagDescr("AutoTexture", NqWALLA_AutoTexture, NqTID_BOOLEAN),
    NqTagDescr("UniformDivision", NqWALLA_UniformDivision, NqTID_BOOLEAN),
    NqTagDescr("GeomType", NqWALLA_GeomType, NqTID_INTEGER),
    NqTagDescr("Floor", NqWALLA_Floor, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Ceiling", NqWALLA_Ceiling, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Measures", NqWALLA_Measures, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("MeasureOffset", NqWALLA_MeasureOffset, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(WallData, MeasureOffset)),
    NqTagDescr("MeasureTextSize", NqWALLA_MeasureTextSize, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(WallData, MeasureTextSize)),
    NqTagDescr("MeasureArrowSize", NqWALLA_MeasureArrowSize, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(WallData, MeasureArrowSize)),
    NqTagDescr("Base", NqWALLA_Base, NqTID_INTEGER, NqTNF_ANIMATEABLE),
    NqTagDescr("BaseHeight", NqWALLA_BaseHeight, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(WallData, BaseHeight)),
    NqTagDescr("BaseOffset", NqWALLA_BaseOffset, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(WallData, BaseOffset)),
    NqTAGNAME{},
};

const char *const icon_xpm[] = {
    "16 16 4 1",        "  c black",        ". c none",         "X c white",        "o c gray76",
    "................", "....   ...   ...", "...XXX ..XXX ...", "..XoooX XoooX ..", ". XoooooXoooooX .",
    " XoooooooooooooX", " XoXXooooooXXoX ", " XoXXooooooXXoX ", " XoooooooooooooX", " XoooXXXXoooooX ",
    " XoooX  XoooooX ", " XoooX  XoooooX ", " XoooX  XoooooX ", "                ", "................",
    "................", "................",
};
const void *const icon_data[] = {"nqwall2/clwall", icon_xpm};

WallData *idata(NqCLASS *cl, NqOBJ *obj) { return (WallData *)NqCL_IADDR(cl, obj); }

// The wall's byte fields by tag, with the animation type of the animated ones (-1: not animated).
NqUBYTE *byte_field(WallData *d, NqINT tag, int *anim_type)
{
    *anim_type = NqTID_BOOLEAN;
    switch (tag) {
    case NqBBASA_Build: return &d->Build;
    case NqWALLA_Floor: return &d->Floor;
    case NqWALLA_Ceiling: return &d->Ceiling;
    case NqWALLA_Base: *anim_type = NqTID_INTEGER; return &d->Base; // holds 0 to 2
    default: break;
    }
    *anim_type = -1;
    switch (tag) {
    case NqWALLA_AutoTexture: return &d->AutoTexture;
    case NqWALLA_Measures: return &d->Measures;
    case NqWALLA_GeomType: return &d->GeomType;
    case NqWALLA_UniformDivision: return &d->UniformDivision;
    default: return NULL;
    }
}

// The float fields, with whether a negative value is stored as 0.
NqFLOAT *float_field(WallData *d, NqINT tag, bool *clamp)
{
    *clamp = true;
    switch (tag) {
    case NqWALLA_MeasureOffset: return &d->MeasureOffset;
    case NqWALLA_MeasureTextSize: return &d->MeasureTextSize;
    case NqWALLA_MeasureArrowSize: return &d->MeasureArrowSize;
    case NqWALLA_BaseHeight: return &d->BaseHeight;
    case NqWALLA_BaseOffset: *clamp = false; return &d->BaseOffset;
    default: return NULL;
    }
}

void *wall_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    WallData *d = idata(cl, obj);
    void *result = NULL;
    bool geometry = false;
    NqTAG *state = tags, *t;
    // Each change is announced once its own writes are done: a dependent may delete the object
    // then, and nothing more is sent to it.
    NqHeld held(obj);
    while (tags && (t = NqTagNext(&state)) != NULL && !held.deleted()) {
        int anim_type;
        bool clamp;
        if (NqUBYTE *byte = byte_field(d, t->ident, &anim_type)) {
            if (anim_type >= 0) prepare(obj, t->ident, anim_type);
            *byte = (NqUBYTE)NqWordToInt(t->value);
            if (anim_type >= 0) record(obj, t->ident);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (NqFLOAT *field = float_field(d, t->ident, &clamp)) {
            if (!t->value || NqRefuseValue("Building", attr_name(wall_attrs, t->ident), *(NqFLOAT *)t->value)) continue;
            prepare(obj, t->ident, NqTID_FLOAT);
            const NqFLOAT v = *(NqFLOAT *)t->value;
            *field = clamp && v < 0 ? 0 : v;
            record(obj, t->ident);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (t->ident == NqWALLA_Height) {
            if (!t->value || NqRefuseValue("Building", "Height", *(NqFLOAT *)t->value)) continue;
            prepare(obj, NqPRIMA_Points, -1);
            set_axis_length(obj, d->points, *(NqFLOAT *)t->value);
            record(obj, NqPRIMA_Points);
            request_rebuild(obj);
            geometry = true;
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (t->ident == NqPRIMA_Points) {
            if (!t->value || NqRefuseValues("Building", "Points", (const NqFLOAT *)t->value, 6)) continue;
            prepare(obj, NqPRIMA_Points, -1);
            memcpy(d->points, t->value, sizeof d->points);
            record(obj, NqPRIMA_Points);
            request_rebuild(obj);
            geometry = true;
        } else if (t->ident == NqTTA_Enabled) {
            if (!creating) nqwall::super_unhandled(cl, obj, NqRM_SET, t);
            d->forceroofupdate = 1;
            if (NqWordToInt(t->value)) request_rebuild(obj);
        } else if (!creating && nqwall::super_unhandled(cl, obj, NqRM_SET, t)) {
            result = t;
        }
    }
    if (geometry && !held.deleted()) axis_points_changed(obj);
    return result;
}

void *wall_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    WallData *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) continue;
        int anim_type;
        bool clamp;
        if (NqUBYTE *byte = byte_field(d, t->ident, &anim_type)) {
            *(NqINT *)t->value = *byte;
        } else if (NqFLOAT *field = float_field(d, t->ident, &clamp)) {
            *(NqFLOAT *)t->value = *field;
        } else if (t->ident == NqWALLA_Height) {
            NqVECTOR axis = abs_axis(obj, d->points);
            *(NqFLOAT *)t->value = VLen(&axis);
        } else if (t->ident == NqWALLA_WallCurves) {
            NqOBJ *curves = find_target(obj, NqWTC_WALLCURVES, 0), *first = NULL;
            if (curves) NqGetAttrs(curves, NqLEVA_Sub, &first, NqTAG_END);
            *(NqOBJ **)t->value = first;
        } else if (t->ident == NqRA_Icon) {
            *(NqOBJ **)t->value = class_icon.get(icon_data);
        } else if (!axis_attr(d->points, d->selected, t->ident, t->value) &&
                   nqwall::super_unhandled(cl, obj, NqRM_GET, t)) {
            result = t;
        }
    }
    return result;
}

// ---- the record ----

void *wall_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqwall: NqRM_WRITE without a file object");
    WallData *d = idata(cl, obj);
    const bool build = d->Build != 0; // the superclass's write cannot change it, but its marks must go
    if (build) mark_not_saved(obj, NqBBC_AUTOGENERATED, 1);
    void *up = NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags);
    if (build) mark_not_saved(obj, NqBBC_AUTOGENERATED, 0);
    if (!up) return NULL;
    if (!NqVectorWrite(&d->points[0], file) || !NqVectorWrite(&d->points[1], file) || !write_byte(file, d->Build) ||
        !write_byte(file, d->AutoTexture) || !write_byte(file, d->Floor) || !write_byte(file, d->Ceiling) ||
        !write_byte(file, d->Measures) || !write_float(file, &d->MeasureOffset) ||
        !write_float(file, &d->MeasureTextSize) || !write_float(file, &d->MeasureArrowSize) ||
        !write_float(file, &d->BaseHeight) || !write_float(file, &d->BaseOffset) || !write_byte(file, d->Base) ||
        !write_byte(file, d->GeomType) || !write_byte(file, d->UniformDivision))
        return NULL;
    return (void *)1;
}

// Every version of the class has the same record.
void *wall_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqwall: NqRM_READ without a file object");
    if (NqTagFind(NqRA_ClidVersionTagList, tags) && NqVersionForClid(NqCLID_WALL, tags) > RECORD_VERSION)
        NqFAIL(NULL, "nqwall: record version %d is newer than %d", NqVersionForClid(NqCLID_WALL, tags), RECORD_VERSION);
    WallData *d = idata(cl, obj);
    // The children come with the record as they were saved: what their arrival announces is no
    // change of the user's (the wall's points are not read yet, a roof would move them).
    d->flags |= NqF_UPDATING;
    void *read = NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags);
    d->flags &= (NqUBYTE)~NqF_UPDATING;
    if (!read) return NULL;
    // The generated parts are not in the record: the building makes them anew.
    request_rebuild(obj);
    const char *w = "Building";
    if (!read_point(file, &d->points[0], w, "Points") || !read_point(file, &d->points[1], w, "Points") ||
        !read_byte(file, &d->Build) || !read_byte(file, &d->AutoTexture) || !read_byte(file, &d->Floor) ||
        !read_byte(file, &d->Ceiling) || !read_byte(file, &d->Measures) ||
        !read_value(file, &d->MeasureOffset, w, "MeasureOffset") ||
        !read_value(file, &d->MeasureTextSize, w, "MeasureTextSize") ||
        !read_value(file, &d->MeasureArrowSize, w, "MeasureArrowSize") ||
        !read_value(file, &d->BaseHeight, w, "BaseHeight") || !read_value(file, &d->BaseOffset, w, "BaseOffset") ||
        !read_byte(file, &d->Base) || !read_byte(file, &d->GeomType) || !read_byte(file, &d->UniformDivision))
        return NULL;
    return (void *)1;
}

// ---- geometry methods ----

void *wall_transform(NqCLASS *cl, NqOBJ *obj, int method, NqPRIMTRANSFORM *tr)
{
    WallData *d = idata(cl, obj);
    if (!axis_transform(cl, obj, method, tr, d->points, d->selected)) return NULL;
    NqSendMsg(obj, NqMM_CHANGED, NqRM_TRANSFORM, NULL, NqTAG_END);
    request_rebuild(obj);
    return (void *)1;
}

// The material names: the wall's name, or it with a suffix; the roof's parts are named by the
// roof when the wall has one.
void *material_name(NqOBJ *obj, int method, char *buffer)
{
    if (!buffer) return NULL;
    struct Part {
        int method, roof_method;
        const char *suffix;
    };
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
        if (part.roof_method)
            if (NqOBJ *roof = find_target(obj, NqWTC_ROOF, 0))
                return NqSendMsgA3(roof, part.roof_method, NULL, NULL, buffer);
        char *name = NULL;
        NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
        return suffixed_name(buffer, name, part.suffix, MATERIAL_NAME_SIZE);
    }
    return NULL;
}

bool changes_room_placement(NqTAG *changes)
{
    if (!changes) return false;
    for (NqINT tag : {(NqINT)NqPRIMA_MatrixTranslate, (NqINT)NqROOMA_WallOffset, (NqINT)NqROOMA_FloorOffset,
                      (NqINT)NqROOMA_CeilingOffset})
        if (NqTagFind(tag, changes)) return true;
    return false;
}

// The wall height follows a roof the user moved: it reaches the roof's position.
void follow_roof(NqOBJ *obj, WallData *d, NqOBJ *roof)
{
    NqVECTOR position = {0, 0, 0}, base = d->points[0], top = d->points[1], u;
    NqGetAttrs(roof, NqPRIMA_Position, &position, NqTAG_END);
    convert(obj, NqPRIMM_POINTTOABSSPACE, &base);
    convert(obj, NqPRIMM_POINTTOABSSPACE, &top);
    VSub(&u, &base, &top);
    const NqFLOAT len = VNorm(&u);
    NqVECTOR rel;
    VSub(&rel, &base, &position);
    NqFLOAT h = PMul(&rel, &u);
    if (h < 0.002) h = 0.002;
    if (fabs(len - h) > 0.001) {
        NqSetAttrs(obj, NqWALLA_Height, &h, NqTAG_END);
        d->flags |= NqF_DONTUPDATEROOF;
    }
}

// Whether the change of `child` (a descendant) calls for a rebuild.
bool child_change_rebuilds(NqOBJ *obj, WallData *d, NqTAG *changes, NqOBJ *child)
{
    NqOBJ *parent = NULL;
    if (child) NqGetAttrs(child, NqPRIMA_Parent, &parent, NqTAG_END);
    if ((d->flags & NqF_UPDATING) || !parent) return false;
    const NqINT tid = target_of(child);
    if (tid == NqBBC_HOLE) return true;
    if (tid == NqBBC_AUTOGENERATED) return false;
    const NqINT parent_tid = target_of(parent);
    if (NqObjectIsOfKind(parent, NqCLID_ROOM)) return false;
    if (NqObjectIsOfKind(child, NqCLID_ROOM)) return changes_room_placement(changes);
    if (NqObjectIsOfKind(child, NqCLID_SUBWALL) || NqObjectIsOfKind(child, NqCLID_NURBS)) return true;
    if (NqObjectIsOfKind(child, NqCLID_ROOF)) follow_roof(obj, d, child);
    if (NqObjectIsOfKind(child, NqCLID_ROOF) || NqObjectIsOfKind(parent, NqCLID_ROOF)) {
        // Walls that grow up to the roof follow its change; the roof itself is left as it is.
        if (!NqHasExpandingWalls(NULL, obj)) return false;
        d->flags |= NqF_DONTUPDATEROOF;
        return true;
    }
    return NqObjectIsOfKind(parent, NqCLID_WALL) || parent_tid == NqWTC_WALLCURVES;
}

const nqwall::BuildingClass building_class = {&wall_reg,      &class_icon, &wire,     &map_tags,  &wire_tags,
                                              &geometry_tags, NULL,        class_int, class_float};

void *wall_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, wall_attrs, &answer)) return answer;
    if (nqwall::class_method(building_class, cl, obj, method, p1, p3, &answer)) return answer;
    if (method != NqRM_CREATE && (NqOBJ *)cl != obj &&
        axis_handle_method(obj, idata(cl, obj)->selected, method, p1, p2, &answer))
        return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = nqwall::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&wall_reg, 0), instance_counter++);
        if (!o) return NULL;
        WallData *d = idata(cl, o);
        memset(d, 0, sizeof *d);
        d->Build = 1;
        d->AutoTexture = 1;
        d->GeomType = (NqUBYTE)defaults.geomtype;
        d->MeasureArrowSize = defaults.arrowsize;
        d->BaseHeight = defaults.baseheight;
        d->BaseOffset = defaults.baseoffset;
        d->MeasureTextSize = defaults.textsize;
        d->MeasureOffset = defaults.measureoffset;
        d->points[1].s = defaults.height;
        wall_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_DELETE: {
        WallData *d = idata(cl, obj);
        if (d->freng) NqObjectDelete(d->freng);
        d->freng = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return wall_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return wall_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return wall_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return wall_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_TRANSFORM: return wall_transform(cl, obj, method, (NqPRIMTRANSFORM *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, NULL);
        if (c) idata(cl, c)->freng = NULL;
        return c;
    }
    case NqRM_ASSIGN:
        if (p3) {
            WallData *d = idata(cl, obj);
            NqOBJ *own = d->freng;
            *d = *idata(cl, (NqOBJ *)p3);
            d->freng = own;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_EXECUTE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return NqUpdateTargets(cl, obj);
    case NqPRIMM_CHILDCHANGED:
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

WallData *wall_data(NqOBJ *wall) { return idata(wall_reg.cl, wall); }

NqINT target_of(NqOBJ *obj)
{
    NqINT tid = 0;
    if (obj) NqGetAttrs(obj, NqBBASA_TargetID, &tid, NqTAG_END);
    return tid;
}

NqOBJ *find_target(NqOBJ *parent, NqINT tid, int ordnum)
{
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(parent, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (target_of(child) == tid && ordnum-- == 0) return child;
    return NULL;
}

void refreshgeomflags(NqOBJ *obj)
{
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA3(obj, NqPRIMM_SIZECHANGED, NULL, NULL, NULL);
    NqSendMsgA3(obj, NqPRIMM_COGCHANGED, NULL, NULL, NULL);
}

} // namespace nqwall

int NqRegisterWallClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"Building"},
                           {NqRCA_Version, NqIntToWord(RECORD_VERSION)},
                           {NqRCA_ClassAttrs, wall_class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_WALL, wall_dispatch, (int)sizeof(WallData), "nqwall", "nqwall", wall_texts, 1, tags, NULL};
    return nqwall::register_class(app, def, building_class, [] {
        instance_counter = 0;
        defaults = Defaults{};
    });
}
