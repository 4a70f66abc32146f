// The roof object (2596, "Roof"): a level that turns the outline curves of its boundary level
// and the ridge lines of its roof-line level into a roof skin, two base layers and measures in
// four generated levels. It keeps the roof's axis and parameters, answers for its two axis
// handles, saves its fields after the level's record without the generated content, and
// rebuilds when an outline or ridge curve changes. The rebuild runs on NqTTM_EXECUTE
// (nqroofupdate.cpp).
#include "plugins/objects/wall/nqroof.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

#include <atomic>

#include "nqaxisobj.h"
#include "nqroofbuild.h"
#include "nqbuildclass.h"
#include "nqwallclass.h"
#include "oops/nqhold.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {
ExtraTags roof_map_tags, roof_wire_tags, roof_geometry_tags;
}

using namespace nqwall;

namespace {

NqLOCALE roof_texts[] = {{(char *)"Roof", (char *)"Roof", 0}};
const int RECORD_VERSION = 6;
const int MATERIAL_NAME_SIZE = 255;

NqCLASSREG roof_reg;
nqwall::ClassIcon class_icon;
std::atomic<int> instance_counter{0}; // numbers the default names

// The class defaults (class attributes).
struct Defaults {
    NqFLOAT height = 2.0, eaveelevation = -0.1, offset = 0.5, base1thickness = 0.03, base1offset = 0.03,
            base2thickness = 0.2, base2offset = 0.05, uvdensity = 1.0, textsize = 9.0, arrowsize = 9.0,
            measureoffset = 1.0;
    int base1edgetype = NqROOFBASEEDGE_PERPENDICULAR, base1filltype = NqROOFBASEFILL_PARALLEL, base1topfill = 0,
        base2edgetype = NqROOFBASEEDGE_PERPENDICULAR, base2filltype = NqROOFBASEFILL_PARALLEL, base2topfill = 0,
        endtype = NqROOFEND_BEVEL;
} defaults;

nqwall::WireBinding wire; // the wire class that binds itself

NqTAGNAME roof_class_attrs[] = {
    NqTagDescr("DefaultHeight", NqROOFCA_DefaultHeight, NqTID_FLOAT),
    NqTagDescr("DefaultEaveElevation", NqROOFCA_DefaultEaveElevation, NqTID_FLOAT),
    NqTagDescr("DefaultOffset", NqROOFCA_DefaultOffset, NqTID_FLOAT),
    NqTagDescr("DefaultBase1Thickness", NqROOFCA_DefaultBase1Thickness, NqTID_FLOAT),
    NqTagDescr("DefaultBase1Offset", NqROOFCA_DefaultBase1Offset, NqTID_FLOAT),
    NqTagDescr("DefaultBase1EdgeType", NqROOFCA_DefaultBase1EdgeType, NqTID_INTEGER),
    NqTagDescr("DefaultBase1FillType", NqROOFCA_DefaultBase1FillType, NqTID_INTEGER),
    NqTagDescr("DefaultBase1TopFill", NqROOFCA_DefaultBase1TopFill, NqTID_INTEGER),
    NqTagDescr("DefaultBase2Thickness", NqROOFCA_DefaultBase2Thickness, NqTID_FLOAT),
    NqTagDescr("DefaultBase2Offset", NqROOFCA_DefaultBase2Offset, NqTID_FLOAT),
    NqTagDescr("DefaultBase2EdgeType", NqROOFCA_DefaultBase2EdgeType, NqTID_INTEGER),
    NqTagDescr("DefaultBase2FillType", NqROOFCA_DefaultBase2FillType, NqTID_INTEGER),
    NqTagDescr("DefaultBase2TopFill", NqROOFCA_DefaultBase2TopFill, NqTID_INTEGER),
    NqTagDescr("DefaultUVDensity", NqROOFCA_DefaultUVDensity, NqTID_FLOAT),
    NqTagDescr("DefaultEndType", NqROOFCA_DefaultEndType, NqTID_INTEGER),
    NqTagDescr("DefaultTextSize", NqROOFCA_DefaultTextSize, NqTID_FLOAT),
    NqTagDescr("DefaultArrowSize", NqROOFCA_DefaultArrowSize, NqTID_FLOAT),
    NqTagDescr("DefaultMeasureOffset", NqROOFCA_DefaultMeasureOffset, NqTID_FLOAT),
    NqTAGNAME{},
};

NqFLOAT *class_float(NqINT tag)
{
    switch (tag) {
    case NqROOFCA_DefaultHeight: return &defaults.height;
    case NqROOFCA_DefaultEaveElevation: return &defaults.eaveelevation;
    case NqROOFCA_DefaultOffset: return &defaults.offset;
    case NqROOFCA_DefaultBase1Thickness: return &defaults.base1thickness;
    case NqROOFCA_DefaultBase1Offset: return &defaults.base1offset;
    case NqROOFCA_DefaultBase2Thickness: return &defaults.base2thickness;
    case NqROOFCA_DefaultBase2Offset: return &defaults.base2offset;
    case NqROOFCA_DefaultUVDensity: return &defaults.uvdensity;
    case NqROOFCA_DefaultTextSize: return &defaults.textsize;
    case NqROOFCA_DefaultArrowSize: return &defaults.arrowsize;
    case NqROOFCA_DefaultMeasureOffset: return &defaults.measureoffset;
    default: return NULL;
    }
}

int *class_int(NqINT tag)
{
    switch (tag) {
    case NqROOFCA_DefaultBase1EdgeType: return &defaults.base1edgetype;
    case NqROOFCA_DefaultBase1FillType: return &defaults.base1filltype;
    case NqROOFCA_DefaultBase1TopFill: return &defaults.base1topfill;
    case NqROOFCA_DefaultBase2EdgeType: return &defaults.base2edgetype;
    case NqROOFCA_DefaultBase2FillType: return &defaults.base2filltype;
    case NqROOFCA_DefaultBase2TopFill: return &defaults.base2topfill;
    case NqROOFCA_DefaultEndType: return &defaults.endtype;
    default: return wire.class_int(tag);
    }
}

const NqTAGNAME roof_attrs[] = {
    NqTagDescr("Build", NqBBASA_Build, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("AutoTexture", NqROOFA_AutoTexture, NqTID_BOOLEAN),
    NqTagDescr("Base1", NqROOFA_Base1, NqTID_BOOLEAN),
    NqTagDescr("Base1EdgeType", NqROOFA_Base1EdgeType, NqTID_INTEGER),
    NqTagDescr("Base1FillType", NqROOFA_Base1FillType, NqTID_INTEGER),
    NqTagDescr("Base1TopFill", NqROOFA_Base1TopFill, NqTID_INTEGER),
    NqTagDescr("Base1Thickness", NqROOFA_Base1Thickness, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoofData, Base1Thickness)),
    NqTagDescr("Base1Offset", NqROOFA_Base1Offset, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoofData, Base1Offset)),
    NqTagDescr("Base2", NqROOFA_Base2, NqTID_BOOLEAN),
    NqTagDescr("Base2EdgeType", NqROOFA_Base2EdgeType, NqTID_INTEGER),
    NqTagDescr("Base2FillType", NqROOFA_Base2FillType, NqTID_INTEGER),
    NqTagDescr("Base2TopFill", NqROOFA_Base2TopFill, NqTID_INTEGER),
    NqTagDescr("Base2Thickness", NqROOFA_Base2Thickness, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoofData, Base2Thickness)),
    NqTagDescr("Base2Offset", NqROOFA_Base2Offset, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoofData, Base2Offset)),
    NqTagDescr("EndType", NqROOFA_EndType, NqTID_INTEGER),
    NqTagDescr("Height", NqROOFA_Height, NqTID_FLOAT, NqTNF_ANIMATEABLE),
    NqTagDescr("EaveElevation", NqROOFA_EaveElevation, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoofData, EaveElevation)),
    NqTagDescr("Offset", NqROOFA_Offset, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(RoofData, Offset)),
    nqwall::points_descr(NqTN_INSTANCE(RoofData, points)),
    NqTagDescr("Measures", NqROOFA_Measures, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("MeasureOffset", NqROOFA_MeasureOffset, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoofData, MeasureOffset)),
    NqTagDescr("MeasureTextSize", NqROOFA_MeasureTextSize, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoofData, MeasureTextSize)),
    NqTagDescr("MeasureArrowSize", NqROOFA_MeasureArrowSize, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoofData, MeasureArrowSize)),
    NqTAGNAME{},
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c #b03020",      "................",
    ".......  .......", "......XXXX......", ".....XXXXXX.....", "....XXXXXXXX....", "...XXXXXXXXXX...",
    "..XXXXXXXXXXXX..", ".XXXXXXXXXXXXXX.", "                ", "..            ..", "..            ..",
    "..            ..", "..            ..", "..            ..", "................", "................",
};
const void *const icon_data[] = {"nqwall2/clroof", icon_xpm};

RoofData *idata(NqCLASS *cl, NqOBJ *obj) { return (RoofData *)NqCL_IADDR(cl, obj); }

// The end type and the edge types have three shapes; any other byte (an old file, a script)
// would leave the ridge ends or a layer's inner edge without a rule, so it becomes the class
// default.
NqUBYTE shape_or_default(NqINT tag, NqUBYTE value)
{
    if (value <= 2) return value;
    int fallback;
    switch (tag) {
    case NqROOFA_EndType: fallback = defaults.endtype; break;
    case NqROOFA_Base1EdgeType: fallback = defaults.base1edgetype; break;
    case NqROOFA_Base2EdgeType: fallback = defaults.base2edgetype; break;
    default: return value;
    }
    // A class default set out of range falls back to the shape new roofs have.
    if (fallback < 0 || fallback > 2)
        fallback = tag == NqROOFA_EndType ? (int)NqROOFEND_BEVEL : (int)NqROOFBASEEDGE_PERPENDICULAR;
    return (NqUBYTE)fallback;
}

// The roof's byte fields by tag; *animated tells the boolean ones that are animated.
NqUBYTE *byte_field(RoofData *d, NqINT tag, bool *animated)
{
    *animated = true;
    switch (tag) {
    case NqBBASA_Build: return &d->Build;
    case NqROOFA_Base1: return &d->Base1;
    case NqROOFA_Base2: return &d->Base2;
    default: break;
    }
    *animated = false;
    switch (tag) {
    case NqROOFA_EndType: return &d->EndType;
    case NqROOFA_AutoTexture: return &d->AutoTexture;
    case NqROOFA_Base1EdgeType: return &d->Base1EdgeType;
    case NqROOFA_Base1FillType: return &d->Base1FillType;
    case NqROOFA_Base1TopFill: return &d->Base1TopFill;
    case NqROOFA_Base2EdgeType: return &d->Base2EdgeType;
    case NqROOFA_Base2FillType: return &d->Base2FillType;
    case NqROOFA_Base2TopFill: return &d->Base2TopFill;
    case NqROOFA_Measures: return &d->Measures;
    default: return NULL;
    }
}

// The float fields, with whether a negative value is stored as 0.
NqFLOAT *float_field(RoofData *d, NqINT tag, bool *clamp)
{
    *clamp = false;
    switch (tag) {
    case NqROOFA_Offset: return &d->Offset;
    case NqROOFA_Base1Offset: return &d->Base1Offset;
    case NqROOFA_Base2Offset: return &d->Base2Offset;
    case NqROOFA_MeasureOffset: return &d->MeasureOffset;
    case NqROOFA_EaveElevation: return &d->EaveElevation;
    default: break;
    }
    *clamp = true;
    switch (tag) {
    case NqROOFA_Base1Thickness: return &d->Base1Thickness;
    case NqROOFA_Base2Thickness: return &d->Base2Thickness;
    case NqROOFA_MeasureTextSize: return &d->MeasureTextSize;
    case NqROOFA_MeasureArrowSize: return &d->MeasureArrowSize;
    default: return NULL;
    }
}

void *roof_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    RoofData *d = idata(cl, obj);
    void *result = NULL;
    bool geometry = false;
    NqTAG *state = tags, *t;
    // Each change is announced once its own writes are done: a dependent may delete the object
    // then, and nothing more is sent to it.
    NqHeld held(obj);
    while (tags && (t = NqTagNext(&state)) != NULL && !held.deleted()) {
        bool animated, clamp;
        if (NqUBYTE *byte = byte_field(d, t->ident, &animated)) {
            if (animated) prepare(obj, t->ident, NqTID_BOOLEAN);
            *byte = shape_or_default(t->ident, (NqUBYTE)NqWordToInt(t->value));
            if (animated) record(obj, t->ident);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (NqFLOAT *field = float_field(d, t->ident, &clamp)) {
            if (!t->value || NqRefuseValue("Roof", attr_name(roof_attrs, t->ident), *(NqFLOAT *)t->value)) continue;
            prepare(obj, t->ident, NqTID_FLOAT);
            const NqFLOAT v = *(NqFLOAT *)t->value;
            *field = clamp && v < 0 ? 0 : v;
            record(obj, t->ident);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (t->ident == NqROOFA_IgnoreChildChanges) {
            d->IgnoreChildChanges = (NqUBYTE)NqWordToInt(t->value);
        } else if (t->ident == NqROOFA_Height) {
            if (!t->value || NqRefuseValue("Roof", "Height", *(NqFLOAT *)t->value)) continue;
            prepare(obj, NqPRIMA_Points, -1);
            set_axis_length(obj, d->points, *(NqFLOAT *)t->value);
            record(obj, NqPRIMA_Points);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
            geometry = true;
        } else if (t->ident == NqPRIMA_Points) {
            if (!t->value || NqRefuseValues("Roof", "Points", (const NqFLOAT *)t->value, 6)) continue;
            prepare(obj, NqPRIMA_Points, -1);
            memcpy(d->points, t->value, sizeof d->points);
            record(obj, NqPRIMA_Points);
            request_rebuild(obj);
            geometry = true;
        } else if (t->ident == NqTTA_Enabled) {
            if (!creating) nqwall::super_unhandled(cl, obj, NqRM_SET, t);
            if (NqWordToInt(t->value)) request_rebuild(obj);
        } else if (!creating && nqwall::super_unhandled(cl, obj, NqRM_SET, t)) {
            result = t;
        }
    }
    if (geometry && !held.deleted()) axis_points_changed(obj);
    return result;
}

void *roof_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    RoofData *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) continue;
        bool animated, clamp;
        if (NqUBYTE *byte = byte_field(d, t->ident, &animated)) {
            *(NqINT *)t->value = *byte;
        } else if (NqFLOAT *field = float_field(d, t->ident, &clamp)) {
            *(NqFLOAT *)t->value = *field;
        } else if (t->ident == NqROOFA_IgnoreChildChanges) {
            *(NqINT *)t->value = d->IgnoreChildChanges;
        } else if (t->ident == NqROOFA_Height) {
            NqVECTOR axis = abs_axis(obj, d->points);
            *(NqFLOAT *)t->value = VLen(&axis);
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

// One field of the record, in file order, with the class version that added it.
#define ROOF_FIELD(kind, field, since)                                                                                 \
    {                                                                                                                  \
        RecordField::kind, offsetof(RoofData, field), since, #field                                                    \
    }
const RecordField record_fields[] = {
    ROOF_FIELD(VECTOR, points[0], 0),
    ROOF_FIELD(VECTOR, points[1], 0),
    ROOF_FIELD(FLOAT, Base2Thickness, 0),
    ROOF_FIELD(FLOAT, Base2Offset, 3),
    ROOF_FIELD(BYTE, Base2, 3),
    ROOF_FIELD(BYTE, Base2EdgeType, 3),
    ROOF_FIELD(BYTE, Build, 0),
    ROOF_FIELD(BYTE, AutoTexture, 0),
    ROOF_FIELD(BYTE, EndType, 0),
    ROOF_FIELD(FLOAT, Base1Thickness, 0),
    ROOF_FIELD(FLOAT, Base1Offset, 0),
    ROOF_FIELD(BYTE, Base1, 0),
    ROOF_FIELD(BYTE, Base1EdgeType, 3),
    ROOF_FIELD(FLOAT, Offset, 1),
    ROOF_FIELD(BYTE, Measures, 2),
    ROOF_FIELD(FLOAT, MeasureOffset, 2),
    ROOF_FIELD(FLOAT, MeasureTextSize, 2),
    ROOF_FIELD(FLOAT, MeasureArrowSize, 2),
    ROOF_FIELD(BYTE, Base1FillType, 4),
    ROOF_FIELD(BYTE, Base2FillType, 4),
    ROOF_FIELD(BYTE, Base1TopFill, 4),
    ROOF_FIELD(BYTE, Base2TopFill, 4),
    ROOF_FIELD(FLOAT, EaveElevation, 5),
};
#undef ROOF_FIELD

void *roof_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    RoofData *d = idata(cl, obj);
    return write_table_record(cl, obj, p1, p2, tags, d, record_fields, d->Build != 0, NqRTC_AUTOGENERATED, "nqroof");
}

// A record without the loader's version table, or newer than this class, is refused.
void *roof_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    RoofData *d = idata(cl, obj);
    const int version =
        read_table_record(cl, obj, p1, p2, tags, d, record_fields, NqCLID_ROOF, RECORD_VERSION, "nqroof");
    if (version < 0) return NULL;
    if (version == 5) d->EaveElevation = -d->EaveElevation; // version 5 stored it the other way up
    d->EndType = shape_or_default(NqROOFA_EndType, d->EndType);
    d->Base1EdgeType = shape_or_default(NqROOFA_Base1EdgeType, d->Base1EdgeType);
    d->Base2EdgeType = shape_or_default(NqROOFA_Base2EdgeType, d->Base2EdgeType);
    return (void *)1;
}

// ---- geometry methods ----

void *roof_transform(NqCLASS *cl, NqOBJ *obj, int method, NqPRIMTRANSFORM *tr)
{
    RoofData *d = idata(cl, obj);
    if (!axis_transform(cl, obj, method, tr, d->points, d->selected)) return NULL;
    request_rebuild(obj);
    NqSendMsg(obj, NqMM_CHANGED, NqRM_TRANSFORM, NULL, NqTAG_END);
    return (void *)1;
}

// The material names: the parent's name (the building's) followed by the part's suffix.
void *material_name(NqOBJ *obj, const char *suffix, char *buffer)
{
    if (!buffer) return NULL;
    NqOBJ *parent = NULL;
    char *name = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    if (parent) NqGetAttrs(parent, NqRA_Name, &name, NqTAG_END);
    return nqwall::suffixed_name(buffer, name, suffix, MATERIAL_NAME_SIZE);
}

// Whether the change of `child` (a descendant; `changed` the tags it announced) calls for a
// rebuild: only an outline or ridge curve does, or the outline or ridge level when a curve
// leaves it (the curve itself has no parent by then); what the rebuild makes never does.
bool child_change_rebuilds(const RoofData *d, NqOBJ *child, NqTAG *changed)
{
    if ((d->flags & NqF_UPDATING) || d->IgnoreChildChanges || !child) return false;
    NqOBJ *parent = NULL;
    NqGetAttrs(child, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!parent) return false;
    const bool curve = NqObjectIsOfKind(child, NqCLID_NURBS);
    if (!curve && !(changed && NqTagFind(NqLEVA_SubCount, changed))) return false;
    const NqINT tid = nqwall::target_of(curve ? parent : child);
    return tid == NqRTC_BOUNDARY || tid == NqRTC_ROOFLINES;
}

const nqwall::BuildingClass building_class = {
    &roof_reg, &class_icon, &wire, &roof_map_tags, &roof_wire_tags, &roof_geometry_tags, NULL, class_int, class_float};

void *roof_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, roof_attrs, &answer)) return answer;
    if (nqwall::class_method(building_class, cl, obj, method, p1, p3, &answer)) return answer;
    if (method != NqRM_CREATE && (NqOBJ *)cl != obj &&
        axis_handle_method(obj, idata(cl, obj)->selected, method, p1, p2, &answer))
        return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = nqwall::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&roof_reg, 0), instance_counter++);
        if (!o) return NULL;
        RoofData *d = idata(cl, o);
        memset(d, 0, sizeof *d);
        d->Build = d->AutoTexture = d->Base1 = d->Base2 = 1;
        d->EndType = shape_or_default(NqROOFA_EndType, (NqUBYTE)defaults.endtype);
        d->Base1EdgeType = shape_or_default(NqROOFA_Base1EdgeType, (NqUBYTE)defaults.base1edgetype);
        d->Base1FillType = (NqUBYTE)defaults.base1filltype;
        d->Base1TopFill = (NqUBYTE)defaults.base1topfill;
        d->Base2EdgeType = shape_or_default(NqROOFA_Base2EdgeType, (NqUBYTE)defaults.base2edgetype);
        d->Base2FillType = (NqUBYTE)defaults.base2filltype;
        d->Base2TopFill = (NqUBYTE)defaults.base2topfill;
        d->Base1Thickness = defaults.base1thickness;
        d->Base1Offset = defaults.base1offset;
        d->Base2Thickness = defaults.base2thickness;
        d->Base2Offset = defaults.base2offset;
        d->EaveElevation = defaults.eaveelevation;
        d->Offset = defaults.offset;
        d->MeasureArrowSize = defaults.arrowsize;
        d->MeasureTextSize = defaults.textsize;
        d->MeasureOffset = defaults.measureoffset;
        d->points[1].s = defaults.height;
        roof_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET: return roof_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return roof_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return roof_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return roof_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_TRANSFORM: return roof_transform(cl, obj, method, (NqPRIMTRANSFORM *)p3);
    case NqRM_ASSIGN:
        if (p3) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_EXECUTE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return nqwall::NqUpdateRoofTargets(cl, obj);
    case NqPRIMM_CHILDCHANGED:
        if (child_change_rebuilds(idata(cl, obj), (NqOBJ *)p3, (NqTAG *)p2)) request_rebuild(obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_WIREFOROBJECT: return wire.wire_for(obj, p1, p2);
    case NqROOFM_ROOFMATERIALNAME: return material_name(obj, "_roof", (char *)p3);
    case NqROOFM_BASE1MATERIALNAME: return material_name(obj, "_roofbase1", (char *)p3);
    case NqROOFM_BASE2MATERIALNAME: return material_name(obj, "_roofbase2", (char *)p3);
    default: {
        RoofData *d = idata(cl, obj);
        if (axis_method(cl, obj, method, p1, p2, p3, d->points, d->selected, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    }
}

} // namespace

namespace nqwall {

RoofData *roof_data(NqOBJ *roof) { return idata(roof_reg.cl, roof); }

} // namespace nqwall

int NqRegisterRoofClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"Roof"},
                           {NqRCA_Version, NqIntToWord(RECORD_VERSION)},
                           {NqRCA_ClassAttrs, roof_class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_ROOF, roof_dispatch, (int)sizeof(RoofData), "nqroof", "nqwall", roof_texts, 1, tags, NULL};
    return nqwall::register_class(app, def, building_class, [] {
        instance_counter = 0;
        defaults = Defaults{};
    });
}
