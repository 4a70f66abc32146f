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
#include <vector>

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

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c #b03020",      "................",
    ".......  .......", "......XXXX......", ".....XXXXXX.....", "....XXXXXXXX....", "...XXXXXXXXXX...",
    "..XXXXXXXXXXXX..", ".XXXXXXXXXXXXXX.", "                ", "..            ..", "..            ..",
    "..            ..", "..            ..", "..            ..", "................", "................",
};
const void *const icon_data[] = {"nqwall2/clroof", icon_xpm};

RoofData *idata(NqCLASS *cl, NqOBJ *obj) { return (RoofData *)NqCL_IADDR(cl, obj); }

// The end type and the edge types have three shapes (any other would leave the ridge ends or a
// layer's inner edge without a rule): a class default set to another one gives new roofs the
// shape they have by default.
NqUBYTE shape(int class_default, NqUBYTE fallback)
{
    return class_default >= 0 && class_default <= 2 ? (NqUBYTE)class_default : fallback;
}

// A shape: one of the three; another is refused.
NqAttr shape_row(const char *name, NqINT tag, NqAttrPlace place)
{
    return NqField(name, tag, NqTID_INTEGER, place).range(0, 2).refused();
}

// A shape no rebuild knows, given by a SET or a creation (a script, a macro), becomes the class
// default before the table takes it.
bool known_shape(NqTAG &t)
{
    const intptr_t v = NqWordToInt(t.value);
    if (v >= 0 && v <= 2) return true;
    if (t.ident == NqROOFA_EndType) t.value = NqIntToWord(shape(defaults.endtype, NqROOFEND_BEVEL));
    if (t.ident == NqROOFA_Base1EdgeType)
        t.value = NqIntToWord(shape(defaults.base1edgetype, NqROOFBASEEDGE_PERPENDICULAR));
    if (t.ident == NqROOFA_Base2EdgeType)
        t.value = NqIntToWord(shape(defaults.base2edgetype, NqROOFBASEEDGE_PERPENDICULAR));
    return true;
}

// Every change but that of IgnoreChildChanges (the wall's, while it rebuilds the roof's edge)
// rebuilds; the switches of what is built and the sizes are animated.
TagRule roof_rule(NqINT tag)
{
    switch (tag) {
    case NqBBASA_Build:
    case NqROOFA_Base1:
    case NqROOFA_Base2: return {NqTID_BOOLEAN, true};
    case NqROOFA_Offset:
    case NqROOFA_Base1Offset:
    case NqROOFA_Base2Offset:
    case NqROOFA_MeasureOffset:
    case NqROOFA_EaveElevation:
    case NqROOFA_Base1Thickness:
    case NqROOFA_Base2Thickness:
    case NqROOFA_MeasureTextSize:
    case NqROOFA_MeasureArrowSize: return {NqTID_FLOAT, true};
    case NqROOFA_Height:
    case NqPRIMA_Points: return {AXIS, true};
    case NqROOFA_IgnoreChildChanges: return {NOT_ANIMATED, false};
    default: return {NOT_ANIMATED, true};
    }
}

void roof_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why) { axis_changed(obj, taken, why, roof_rule); }

// The public table in its order; the record after the level's is the fields as their places
// say, each from the version that added it. A thickness or a measure size below 0 is stored as
// 0; a shape no rebuild knows is refused (one a record gives leaves the roof's own).
const std::vector<NqTAGNAME> roof_attrs = axis_table<RoofData>(
    {
        NqField("Build", NqBBASA_Build, NqTID_BOOLEAN, NqIN(RoofData, Build)).animated().saved(6),
        NqField("AutoTexture", NqROOFA_AutoTexture, NqTID_BOOLEAN, NqIN(RoofData, AutoTexture)).saved(7),
        NqField("Base1", NqROOFA_Base1, NqTID_BOOLEAN, NqIN(RoofData, Base1)).saved(11),
        shape_row("Base1EdgeType", NqROOFA_Base1EdgeType, NqIN(RoofData, Base1EdgeType)).saved(12, 3),
        NqField("Base1FillType", NqROOFA_Base1FillType, NqTID_INTEGER, NqIN(RoofData, Base1FillType)).saved(18, 4),
        NqField("Base1TopFill", NqROOFA_Base1TopFill, NqTID_INTEGER, NqIN(RoofData, Base1TopFill)).saved(20, 4),
        NqField("Base1Thickness", NqROOFA_Base1Thickness, NqTID_FLOAT, NqIN(RoofData, Base1Thickness))
            .animated()
            .floor(0)
            .saved(9),
        NqField("Base1Offset", NqROOFA_Base1Offset, NqTID_FLOAT, NqIN(RoofData, Base1Offset)).animated().saved(10),
        NqField("Base2", NqROOFA_Base2, NqTID_BOOLEAN, NqIN(RoofData, Base2)).saved(4, 3),
        shape_row("Base2EdgeType", NqROOFA_Base2EdgeType, NqIN(RoofData, Base2EdgeType)).saved(5, 3),
        NqField("Base2FillType", NqROOFA_Base2FillType, NqTID_INTEGER, NqIN(RoofData, Base2FillType)).saved(19, 4),
        NqField("Base2TopFill", NqROOFA_Base2TopFill, NqTID_INTEGER, NqIN(RoofData, Base2TopFill)).saved(21, 4),
        NqField("Base2Thickness", NqROOFA_Base2Thickness, NqTID_FLOAT, NqIN(RoofData, Base2Thickness))
            .animated()
            .floor(0)
            .saved(2),
        NqField("Base2Offset", NqROOFA_Base2Offset, NqTID_FLOAT, NqIN(RoofData, Base2Offset)).animated().saved(3, 3),
        shape_row("EndType", NqROOFA_EndType, NqIN(RoofData, EndType)).saved(8),
        height_row<RoofData>(NqROOFA_Height).animated(),
        NqField("EaveElevation", NqROOFA_EaveElevation, NqTID_FLOAT, NqIN(RoofData, EaveElevation))
            .animated()
            .saved(22, 5),
        NqField("Offset", NqROOFA_Offset, NqTID_FLOAT, NqIN(RoofData, Offset)).animated().saved(13, 1),
        points_row<RoofData>().saved(1),
        NqField("Measures", NqROOFA_Measures, NqTID_BOOLEAN, NqIN(RoofData, Measures)).animated().saved(14, 2),
        NqField("MeasureOffset", NqROOFA_MeasureOffset, NqTID_FLOAT, NqIN(RoofData, MeasureOffset))
            .animated()
            .saved(15, 2),
        NqField("MeasureTextSize", NqROOFA_MeasureTextSize, NqTID_FLOAT, NqIN(RoofData, MeasureTextSize))
            .animated()
            .floor(0)
            .saved(16, 2),
        NqField("MeasureArrowSize", NqROOFA_MeasureArrowSize, NqTID_FLOAT, NqIN(RoofData, MeasureArrowSize))
            .animated()
            .floor(0)
            .saved(17, 2),
        NqField("IgnoreChildChanges", NqROOFA_IgnoreChildChanges, NqTID_INTEGER, NqIN(RoofData, IgnoreChildChanges))
            .hidden(),
        NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get<&class_icon, icon_data>, nullptr).hidden(),
    },
    true);

// The class defaults new roofs take, published as the class's attributes, and the wire
// class's binding.
const NqTAGNAME roof_class_attrs[] = {
    NqClassVar("DefaultHeight", NqROOFCA_DefaultHeight, NqTID_FLOAT, &defaults.height),
    NqClassVar("DefaultEaveElevation", NqROOFCA_DefaultEaveElevation, NqTID_FLOAT, &defaults.eaveelevation),
    NqClassVar("DefaultOffset", NqROOFCA_DefaultOffset, NqTID_FLOAT, &defaults.offset),
    NqClassVar("DefaultBase1Thickness", NqROOFCA_DefaultBase1Thickness, NqTID_FLOAT, &defaults.base1thickness),
    NqClassVar("DefaultBase1Offset", NqROOFCA_DefaultBase1Offset, NqTID_FLOAT, &defaults.base1offset),
    NqClassVar("DefaultBase1EdgeType", NqROOFCA_DefaultBase1EdgeType, NqTID_INTEGER, &defaults.base1edgetype),
    NqClassVar("DefaultBase1FillType", NqROOFCA_DefaultBase1FillType, NqTID_INTEGER, &defaults.base1filltype),
    NqClassVar("DefaultBase1TopFill", NqROOFCA_DefaultBase1TopFill, NqTID_INTEGER, &defaults.base1topfill),
    NqClassVar("DefaultBase2Thickness", NqROOFCA_DefaultBase2Thickness, NqTID_FLOAT, &defaults.base2thickness),
    NqClassVar("DefaultBase2Offset", NqROOFCA_DefaultBase2Offset, NqTID_FLOAT, &defaults.base2offset),
    NqClassVar("DefaultBase2EdgeType", NqROOFCA_DefaultBase2EdgeType, NqTID_INTEGER, &defaults.base2edgetype),
    NqClassVar("DefaultBase2FillType", NqROOFCA_DefaultBase2FillType, NqTID_INTEGER, &defaults.base2filltype),
    NqClassVar("DefaultBase2TopFill", NqROOFCA_DefaultBase2TopFill, NqTID_INTEGER, &defaults.base2topfill),
    NqClassVar("DefaultUVDensity", NqROOFCA_DefaultUVDensity, NqTID_FLOAT, &defaults.uvdensity),
    NqClassVar("DefaultEndType", NqROOFCA_DefaultEndType, NqTID_INTEGER, &defaults.endtype),
    NqClassVar("DefaultTextSize", NqROOFCA_DefaultTextSize, NqTID_FLOAT, &defaults.textsize),
    NqClassVar("DefaultArrowSize", NqROOFCA_DefaultArrowSize, NqTID_FLOAT, &defaults.arrowsize),
    NqClassVar("DefaultMeasureOffset", NqROOFCA_DefaultMeasureOffset, NqTID_FLOAT, &defaults.measureoffset),
    wire.row(0),
    wire.row(1),
    NqTAGNAME{},
};

const RoofData roof_defaults = [] {
    RoofData d = {};
    d.Build = d.AutoTexture = d.Base1 = d.Base2 = 1;
    return d;
}();

// A new roof takes the class defaults.
void roof_init(NqCLASS *cl, NqOBJ *obj)
{
    RoofData *d = idata(cl, obj);
    d->EndType = shape(defaults.endtype, NqROOFEND_BEVEL);
    d->Base1EdgeType = shape(defaults.base1edgetype, NqROOFBASEEDGE_PERPENDICULAR);
    d->Base1FillType = (NqUBYTE)defaults.base1filltype;
    d->Base1TopFill = (NqUBYTE)defaults.base1topfill;
    d->Base2EdgeType = shape(defaults.base2edgetype, NqROOFBASEEDGE_PERPENDICULAR);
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
}

const NqATTRCLASS roof_class = {roof_attrs.data(), &roof_defaults, "Roof", roof_init, roof_changed, roof_class_attrs};

// A record without the loader's version table, or newer than this class, is refused.
void *roof_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const int version = read_record(cl, obj, p1, p2, tags, &roof_class, RECORD_VERSION);
    if (version < 0) return NULL;
    RoofData *d = idata(cl, obj);
    if (version == 5) d->EaveElevation = -d->EaveElevation; // version 5 stored it the other way up
    return (void *)1;
}

// ---- geometry methods ----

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

const nqwall::BuildingClass building_class = {&roof_reg,       &class_icon,         &wire, &roof_map_tags,
                                              &roof_wire_tags, &roof_geometry_tags, NULL};

void *roof_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        TagCopy shapes((NqTAG *)p3, known_shape);
        NqTAG *tags = shapes.list((NqTAG *)p3);
        NqOBJ *o = create_building(building_class, cl, obj, p1, p2, tags, instance_counter, &roof_class);
        if (o) enabled_in(o, tags, NULL);
        return o;
    }
    case NqRM_SET: {
        TagCopy shapes((NqTAG *)p3, known_shape);
        NqTAG *tags = shapes.list((NqTAG *)p3);
        enabled_in(obj, tags, NULL);
        NqAttrHandle(cl, obj, method, p1, p2, tags, &roof_class, &answer);
        return shapes.answer(answer);
    }
    case NqRM_READ: return roof_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE:
        return write_record(cl, obj, p1, p2, (NqTAG *)p3, &roof_class, idata(cl, obj)->Build != 0, NqRTC_AUTOGENERATED);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &roof_class, &answer)) return answer;
    if (nqwall::class_method(building_class, cl, obj, method, p1, p3, &answer)) return answer;
    if ((NqOBJ *)cl != obj && axis_handle_method(obj, idata(cl, obj)->selected, method, p1, p2, &answer)) return answer;
    switch (method) {
    case NqRM_TRANSFORM:
        return edit_transform(cl, obj, method, (NqPRIMTRANSFORM *)p3, idata(cl, obj)->points, idata(cl, obj)->selected);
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
    static ClassTags tags("Roof", RECORD_VERSION, roof_class_attrs);
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_ROOF, roof_dispatch, (int)sizeof(RoofData),
                                   "nqroof",     "nqwall",    roof_texts,    1,
                                   tags.tags,    NULL};
    return nqwall::register_class(app, def, building_class, [] {
        instance_counter = 0;
        defaults = Defaults{};
    });
}
