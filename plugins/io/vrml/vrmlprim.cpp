// The ten VRML-only object classes: their tables and records, the one dispatcher, their
// registration, the shared class icon, and the level generation of the level of detail.
#include "plugins/io/vrml/vrmlprim.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/nqvector.h"
#include "nqgad/nqprpgad.h"
#include "nqia/nqselect.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "plugins/io/vrml/vrmlobject.h"
#include "plugins/io/vrml/vrmlpropgad.h"
#include "plugins/io/vrml/vrmlreduce.h"

namespace {

// The private row that keeps the LOD's level count in its record (the public attribute is a
// double).
constexpr NqINT kLevelCount = 2153505;

// The records here are the instance data of the classes. The table rows reach the fields by offset
// through NqIN, and the default records fill them by position, so a changed field order has to be
// followed in the defaults.
struct AnchorData {
    char *Parameter, *Url, *Description;
};
struct BillboardData {
    NqVECTOR AxisOfRotation;
};
struct CollisionData {
    NqINT Collide;
};
struct InlineData {
    char *Url;
};
// Levels is a whole number here, while the public attribute is a float that levels_get and
// levels_set convert.
struct LODData {
    NqVECTOR Center;
    NqFLOAT Ratio;
    NqINT Algorithm;
    NqINT Levels;
};
// Shared by the proximity and the visibility sensor, so one default record serves both tables.
struct AreaSensorData {
    NqINT Enabled;
    NqVECTOR Center, Size;
    char *Target;
};
struct TouchSensorData {
    NqINT Enabled;
    char *Target;
};
struct SoundData {
    char *Url, *Description;
    NqINT Loop, StartTime, StopTime;
    NqFLOAT Pitch;
    NqVECTOR Direction, Location;
    NqFLOAT Priority, Intensity, MaxBack, MinBack, MaxFront, MinFront;
    NqINT Spatialize;
};
struct SwitchData {
    NqINT WhichChoice;
};

// Texts are kept whole up to what a record reads back.
NqAttr text(const char *name, NqINT tag, NqAttrPlace place)
{
    return NqField(name, tag, NqTID_STRING, place).max_length(NqTEXT_MAXREAD);
}

// One icon for all the classes of this file: icon_get fetches it on a read, and PrimDispatch
// releases it when a class frees its cache or is freed itself.
NqHeldIcon<16> class_icon;
// 16 x 16, nine colours, one character a pixel.
const char *const icon_xpm[] = {
    "16 16 9 1",        "  c None",         ". c #000000",      "+ c #1F3F7F",      "@ c #3F6FBF",
    "# c #7F9FDF",      "$ c #BFCFEF",      "% c #FFFFFF",      "& c #7F3F1F",      "* c #DF9F3F",
    "                ", "   ..........   ", "  .@@@@@@@@@@.  ", " .@##########@. ", " .@#$$$$$$$$#@. ",
    " .@#$%%%%%%$#@. ", " .@#$%++++%$#@. ", " .@#$%+&&+%$#@. ", " .@#$%+**+%$#@. ", " .@#$%++++%$#@. ",
    " .@#$%%%%%%$#@. ", " .@#$$$$$$$$#@. ", " .@##########@. ", "  .@@@@@@@@@@.  ", "   ..........   ",
    "                ",
};
const void *const icon_data[] = {"nqvrml/clvrml", icon_xpm};

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}
NqAttr icon_row() { return NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(); }

// ---- the tables ----

const NqTAGNAME anchor_rows[] = {
    text("Parameter", NqANCHORA_Parameter, NqIN(AnchorData, Parameter)).saved(1),
    text("Url", NqANCHORA_Url, NqIN(AnchorData, Url)).saved(2),
    text("Description", NqANCHORA_Description, NqIN(AnchorData, Description)).saved(3),
    icon_row(),
    NqTAGNAME{},
};
// By position: Parameter, Url, Description. Null stands for a text that was not set.
const AnchorData anchor_defaults = {nullptr, nullptr, nullptr};
const NqATTRCLASS anchor_class = {anchor_rows, &anchor_defaults, "VRML Anchor", nullptr, nullptr, nullptr};

const NqTAGNAME billboard_rows[] = {
    NqField("AxisOfRotation", NqBILLBOARDA_AxisOfRotation, NqTID_VECTOR, NqIN(BillboardData, AxisOfRotation)).saved(1),
    icon_row(),
    NqTAGNAME{},
};
const BillboardData billboard_defaults = {{0, 0, 0}};
const NqATTRCLASS billboard_class = {billboard_rows, &billboard_defaults, "VRML Billboard", nullptr, nullptr, nullptr};

const NqTAGNAME collision_rows[] = {
    NqField("Collide", NqCOLLISIONA_Collide, NqTID_BOOLEAN, NqIN(CollisionData, Collide)).saved(1),
    icon_row(),
    NqTAGNAME{},
};
const CollisionData collision_defaults = {1};
const NqATTRCLASS collision_class = {collision_rows, &collision_defaults, "VRML Collision", nullptr, nullptr, nullptr};

const NqTAGNAME inline_rows[] = {
    text("Url", NqINLINEA_Url, NqIN(InlineData, Url)).saved(1),
    icon_row(),
    NqTAGNAME{},
};
const InlineData inline_defaults = {nullptr};
const NqATTRCLASS inline_class = {inline_rows, &inline_defaults, "VRML Inline", nullptr, nullptr, nullptr};

// The LOD record inside an object. The class must be the LOD class itself, because its address
// decides where the record begins.
LODData *lod_data(NqCLASS *cl, NqOBJ *obj) { return (LODData *)NqCL_IADDR(cl, obj); }
int levels_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = lod_data(cl, obj)->Levels;
    return 1;
}
// The row's range has clamped the value already (a LOD asked for levels makes at least one);
// the count is the nearest whole number.
int levels_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const double x = *(const NqFLOAT *)v;
    // Both bounds are tested before the cast, so a huge value never reaches the conversion to an
    // integer. 0.3 gives 1, 2.4 gives 2, and 2.5 gives 3.
    lod_data(cl, obj)->Levels = x <= 1 ? 1 : x >= NqLOD_MAXLEVELS ? NqLOD_MAXLEVELS : (NqINT)(x + 0.5);
    return 1;
}
// Answers without storing anything, so the caller's variable keeps what it held. Generate is a
// command and has no value to read.
int generate_get(NqCLASS *, NqOBJ *, void *) { return 1; }
// The written value is ignored: each write that arrives here runs a whole generation.
int generate_set(NqCLASS *, NqOBJ *obj, void *)
{
    CreateLODs(obj);
    return 1;
}

// A record of version 1 holds the centre only: the rest keeps its defaults.
const NqTAGNAME lod_rows[] = {
    NqField("Center", NqLODA_Center, NqTID_VECTOR, NqIN(LODData, Center)).saved(1),
    NqField("Ratio", NqLODA_Ratio, NqTID_FLOAT, NqIN(LODData, Ratio)).range(0, 1).saved(2, 2),
    NqField("Algorithm", NqLODA_Algorithm, NqTID_INTEGER, NqIN(LODData, Algorithm)).range(0, 1).saved(3, 2),
    NqField("LevelCount", kLevelCount, NqTID_INTEGER, NqIN(LODData, Levels))
        .range(0, NqLOD_MAXLEVELS)
        .hidden()
        .saved(4, 2),
    NqAccess("Levels", NqLODA_Levels, NqTID_FLOAT, levels_get, levels_set).range(1, NqLOD_MAXLEVELS),
    NqAccess("Generate", NqLODA_Generate, NqTID_INTEGER, generate_get, generate_set),
    icon_row(),
    NqTAGNAME{},
};
// Centre, ratio, algorithm, level count. CreateLODs starts its own variables from the same 0.5, 0
// and 5, so a change here belongs there too.
const LODData lod_defaults = {{0, 0, 0}, 0.5, 0, 5};
const NqATTRCLASS lod_class = {lod_rows, &lod_defaults, "VRML LOD", nullptr, nullptr, nullptr};

const NqTAGNAME proximity_rows[] = {
    NqField("Enabled", NqPROXSENSA_Enabled, NqTID_BOOLEAN, NqIN(AreaSensorData, Enabled)).saved(1),
    NqField("Center", NqPROXSENSA_Center, NqTID_VECTOR, NqIN(AreaSensorData, Center)).saved(2),
    NqField("Size", NqPROXSENSA_Size, NqTID_VECTOR, NqIN(AreaSensorData, Size)).saved(3),
    text("Target", NqSENSORA_Target, NqIN(AreaSensorData, Target)).saved(4),
    icon_row(),
    NqTAGNAME{},
};
const AreaSensorData area_sensor_defaults = {1, {0, 0, 0}, {0, 0, 0}, nullptr};
const NqATTRCLASS proximity_class = {proximity_rows, &area_sensor_defaults, "VRML Proximity Sensor", nullptr, nullptr,
                                     nullptr};

const NqTAGNAME touch_rows[] = {
    NqField("Enabled", NqTOUCHSENSA_Enabled, NqTID_BOOLEAN, NqIN(TouchSensorData, Enabled)).saved(1),
    text("Target", NqSENSORA_Target, NqIN(TouchSensorData, Target)).saved(2),
    icon_row(),
    NqTAGNAME{},
};
const TouchSensorData touch_defaults = {1, nullptr};
const NqATTRCLASS touch_class = {touch_rows, &touch_defaults, "VRML Touch Sensor", nullptr, nullptr, nullptr};

const NqTAGNAME visibility_rows[] = {
    NqField("Enabled", NqVISSENSA_Enabled, NqTID_BOOLEAN, NqIN(AreaSensorData, Enabled)).saved(1),
    NqField("Center", NqVISSENSA_Center, NqTID_VECTOR, NqIN(AreaSensorData, Center)).saved(2),
    NqField("Size", NqVISSENSA_Size, NqTID_VECTOR, NqIN(AreaSensorData, Size)).saved(3),
    text("Target", NqSENSORA_Target, NqIN(AreaSensorData, Target)).saved(4),
    icon_row(),
    NqTAGNAME{},
};
const NqATTRCLASS visibility_class = {
    visibility_rows, &area_sensor_defaults, "VRML Visibility Sensor", nullptr, nullptr, nullptr};

const NqTAGNAME sound_rows[] = {
    text("Url", NqSOUNDA_Url, NqIN(SoundData, Url)).saved(1),
    text("Description", NqSOUNDA_Description, NqIN(SoundData, Description)).saved(2),
    NqField("Loop", NqSOUNDA_Loop, NqTID_BOOLEAN, NqIN(SoundData, Loop)).saved(3),
    NqField("StartTime", NqSOUNDA_StartTime, NqTID_INTEGER, NqIN(SoundData, StartTime)).unit("s").saved(4),
    NqField("StopTime", NqSOUNDA_StopTime, NqTID_INTEGER, NqIN(SoundData, StopTime)).unit("s").saved(5),
    NqField("Pitch", NqSOUNDA_Pitch, NqTID_FLOAT, NqIN(SoundData, Pitch)).saved(6),
    NqField("Direction", NqSOUNDA_Direction, NqTID_VECTOR, NqIN(SoundData, Direction)).saved(7),
    NqField("Location", NqSOUNDA_Location, NqTID_VECTOR, NqIN(SoundData, Location)).saved(8),
    NqField("Priority", NqSOUNDA_Priority, NqTID_FLOAT, NqIN(SoundData, Priority)).saved(9),
    NqField("Intensity", NqSOUNDA_Intensity, NqTID_FLOAT, NqIN(SoundData, Intensity)).saved(10),
    NqField("MaxBack", NqSOUNDA_MaxBack, NqTID_FLOAT, NqIN(SoundData, MaxBack)).saved(11),
    NqField("MinBack", NqSOUNDA_MinBack, NqTID_FLOAT, NqIN(SoundData, MinBack)).saved(12),
    NqField("MaxFront", NqSOUNDA_MaxFront, NqTID_FLOAT, NqIN(SoundData, MaxFront)).saved(13),
    NqField("MinFront", NqSOUNDA_MinFront, NqTID_FLOAT, NqIN(SoundData, MinFront)).saved(14),
    NqField("Spatialize", NqSOUNDA_Spatialize, NqTID_BOOLEAN, NqIN(SoundData, Spatialize)).saved(15),
    icon_row(),
    NqTAGNAME{},
};
// By position in the order of SoundData, which differs from the row order in places: Pitch 1,
// direction along the third axis, location at the origin, Priority 0, Intensity 1, both Max
// distances 10, both Min distances 1, Spatialize on.
const SoundData sound_defaults = {nullptr, nullptr, 0,    0,   0,    1.0, {0, 0, 1}, {0, 0, 0},
                                  0.0,     1.0,     10.0, 1.0, 10.0, 1.0, 1};
const NqATTRCLASS sound_class = {sound_rows, &sound_defaults, "VRML Sound", nullptr, nullptr, nullptr};

const NqTAGNAME switch_rows[] = {
    NqField("WhichChoice", NqSWITCHA_WhichChoice, NqTID_INTEGER, NqIN(SwitchData, WhichChoice)).floor(-1).saved(1),
    icon_row(),
    NqTAGNAME{},
};
// -1 is also the lowest value the row accepts; any value from 0 up is a child's ordinal, as the
// Switch page uses it.
const SwitchData switch_defaults = {-1};
const NqATTRCLASS switch_class = {switch_rows, &switch_defaults, "VRML Switch", nullptr, nullptr, nullptr};

// What the dispatcher and the registration need to know of one class: its description with the
// attribute table, the size of its record, the id of its property page, and the registration
// itself.
struct Kind {
    CPrim prim;
    size_t size;
    NqCLID gadget;
    NqCLASSREG reg;
};
// The size must be that of the record the table's rows point into, since they address it by
// offset. The LOD has version 2 because three of its rows were added to the record after version
// 1; the others have version 1.
Kind kinds[] = {
    {{NqCLID_PRIMANCHOR, "PrimAnchor", "VRML Anchor", 1, true, &anchor_class}, sizeof(AnchorData), 2159, {}},
    {{NqCLID_PRIMBILLBOARD, "PrimBillboard", "VRML Billboard", 1, true, &billboard_class},
     sizeof(BillboardData),
     2160,
     {}},
    {{NqCLID_PRIMCOLLISION, "PrimCollision", "VRML Collision", 1, true, &collision_class},
     sizeof(CollisionData),
     2161,
     {}},
    {{NqCLID_PRIMINLINE, "PrimInline", "VRML Inline", 1, false, &inline_class}, sizeof(InlineData), 2162, {}},
    {{NqCLID_PRIMLOD, "PrimLOD", "VRML LOD", 2, true, &lod_class}, sizeof(LODData), 2163, {}},
    {{NqCLID_PRIMSENSORPROXIMITY, "PrimSensorProximity", "VRML Proximity Sensor", 1, false, &proximity_class},
     sizeof(AreaSensorData),
     2164,
     {}},
    {{NqCLID_PRIMSENSORTOUCH, "PrimSensorTouch", "VRML Touch Sensor", 1, false, &touch_class},
     sizeof(TouchSensorData),
     2165,
     {}},
    {{NqCLID_PRIMSENSORVISIBILITY, "PrimSensorVisibility", "VRML Visibility Sensor", 1, false, &visibility_class},
     sizeof(AreaSensorData),
     2166,
     {}},
    {{NqCLID_PRIMSOUND, "PrimSound", "VRML Sound", 1, false, &sound_class}, sizeof(SoundData), 2167, {}},
    {{NqCLID_PRIMSWITCH, "PrimSwitch", "VRML Switch", 1, true, &switch_class}, sizeof(SwitchData), 2168, {}},
};

// The entry of a class id, or null for an id not in the table. The pointer leads into the static
// table and stays valid.
Kind *kind_of(NqCLID clid)
{
    for (Kind &k : kinds)
        if (k.prim.GetClid() == clid) return &k;
    return nullptr;
}

// Names a new object with the class's name followed by its counter. snprintf cuts the result to 63
// characters and the closing zero.
void name_new(CPrim &prim, NqOBJ *obj)
{
    char name[64];
    snprintf(name, sizeof name, "%s%d", prim.GetName(), prim.Counted());
    NqSetAttrs(obj, NqRA_Name, name, NqTAG_END);
}

// The one dispatcher of all ten classes: the class id picks the entry, whose table then drives
// creation, copying and the attribute methods. Whatever is not answered here goes to the super
// class.
void *PrimDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Kind *kind = kind_of(cl->object.clid);
    // A class id without an entry has no table to work with, so its message passes on unchanged.
    if (!kind) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    CPrim &prim = kind->prim;
    const NqATTRCLASS *ac = prim.GetTable();
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *made = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, ac);
        // Creation may fail; then there is no object to name and the null goes back to the caller.
        if (made) name_new(prim, made);
        return made;
    }
    case NqRM_COPY: {
        void *copy = NqAttrCopy(cl, obj, p1, p2, p3, ac);
        // Called for its effect on the counter alone. The copy is not given a new name here.
        if (copy) prim.Counted();
        return copy;
    }
    case NqRCM_FREECACHE:
        // The comparison holds only when the message went to the class itself, not to one of its
        // objects.
        if ((NqOBJ *)cl == obj) class_icon.release();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            class_icon.release();
            // The registration lives in the static table, so it is given back here, before the
            // super class handles the message.
            NqClassRegFree(&kind->reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    // The answer is read only when the table handled the method; otherwise it was never set.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Registers one class and, where possible, its property page. Returns 1 also when the class was
// registered before, and 0 when its base class is missing or the registration fails.
int register_kind(NqAPP *app, Kind &k)
{
    const NqCLID super = k.prim.IsLevel() ? NqCLID_LEVEL : NqCLID_PRIMITIVE;
    // The primitive base class is registered on demand, while the level class has to be there
    // already: the next line only looks for it.
    if (!k.prim.IsLevel() && !NqRegisterPrimitiveClass(app)) return 0;
    if (!NqClassFind(super)) return 0;
    // A repeated call skips the registration but still tries the property page below, which helps
    // when the properties window came later than the class.
    if (!k.reg.cl) {
        NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)},
                        {NqRCA_Description, (void *)k.prim.GetName()},
                        {NqRCA_Version, NqIntToWord(k.prim.GetVersion())},
                        {NqTAG_END, NULL}};
        const NqCLASSDEF def = {
            super, k.prim.GetClid(), PrimDispatch, (int)k.size, k.prim.GetClassName(), "nqvrml", nullptr, 0,
            tags,  "Nordquil"};
        if (!NqClassRegister(app, &def, &k.reg)) return 0;
        // The selection class is told of the new object type only if it is registered; a host
        // without it still gets the class.
        if (NqClassFind(NqCLID_SELECT))
            NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(k.prim.GetClid()),
                             (void *)k.prim.GetName(), NULL);
    }
    // Its page, where the host shows properties.
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) RegisterVRMLPropertiesGadget(app, k.gadget);
    // The result of the page registration does not count: an object class works without its page.
    return 1;
}

const char *name_of(NqOBJ *obj)
{
    const char *name = nullptr;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    return name;
}
// The child with the given ordinal. The loops below rely on null as the sign that there are no
// more children.
NqOBJ *child_at(NqOBJ *level, intptr_t i)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
}
bool is_level(NqOBJ *obj) { return NqObjectIsOfKind(obj, NqCLID_LEVEL) > 0; }

} // namespace

// The description of a class for callers outside this file, or null for an id that is not one of
// the ten. It belongs to the static table, so the caller must not delete it.
CPrim *CPrim::CreatePrimitive(NqCLID clid)
{
    Kind *k = kind_of(clid);
    return k ? &k->prim : nullptr;
}

int RegisterVRMLPrimClasses(NqAPP *app)
{
    // One failing class does not stop the others: each is tried, and the result is 0 if at least
    // one failed.
    int ok = 1;
    for (Kind &k : kinds)
        if (!register_kind(app, k)) ok = 0;
    return ok;
}

// Works depth first: the children of a level are reduced before the object itself is looked at. An
// object the reducer does not accept is left as it is, though its children have been visited.
void ReduceObjects(NqOBJ *object, double ratio, int algorithm, int level, CProgressBar *progress)
{
    if (!object) return;
    if (is_level(object)) {
        // A child the reducer cannot take leaves the level: the next one then has its ordinal.
        for (intptr_t i = 0; NqOBJ *child = child_at(object, i);) {
            ReduceObjects(child, ratio, algorithm, level, progress);
            if (child_at(object, i) == child) i++;
        }
    }
    if (!IsReducableObject(object)) return;
    // The share follows from the level number: a ratio of 0.5 gives 0.5 at level 1, 0.25 at level
    // 2 and 0.125 at level 3. The tag carries the address of this local, so it must live until
    // ReduceObject returns.
    double share = pow(ratio, level);
    NqTAG tags[] = {{NqLODA_Ratio, &share}, {NqLODA_Algorithm, NqIntToWord(algorithm)}, {NqTAG_END, NULL}};
    ReduceObject(object, tags, progress);
}

// Rebuilds the children of a LOD: the old generated levels go, the remaining content ends up in
// one level named "LOD Original", and reduced copies of it follow, each with its switching
// distance. Running it again starts from the same original, not from reduced geometry.
void CreateLODs(NqOBJ *lod)
{
    if (!lod) return;
    // Lets the loop below notice when the LOD is deleted during the generation.
    NqHeld held(lod);
    // The levels made before go.
    for (intptr_t i = 0; NqOBJ *child = child_at(lod, i);) {
        const char *name = name_of(child);
        // The ten characters include the space at the end, so "LOD Level 3" matches and "LOD
        // Levels" does not. A child with such a name that is not a level stays.
        if (name && !strncmp(name, "LOD Level ", 10) && is_level(child)) {
            NqSendMsgA3(lod, NqPRIMM_REMOVE, NULL, NULL, child);
            // A child the LOD would not let go is stepped over; otherwise the walk starts again.
            if (child_at(lod, i) == child)
                i++;
            else
                i = 0;
        } else {
            i++;
        }
    }
    NqOBJ *first = child_at(lod, 0);
    // An empty LOD has nothing to reduce.
    if (!first) return;
    NqOBJ *source = nullptr;
    const char *first_name = name_of(first);
    // A single level with exactly this name is the original of an earlier run and is used again;
    // otherwise each run would wrap it in one more level.
    if (!child_at(lod, 1) && is_level(first) && first_name && !strcmp(first_name, "LOD Original")) {
        source = first;
    } else {
        source = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "LOD Original", NqTAG_END);
        if (!source) return;
        // The first child is taken each time, because a removal moves the next one to ordinal 0.
        // The new level receives copies, not the children themselves.
        while (NqOBJ *child = child_at(lod, 0)) {
            NqOBJ *copy = (NqOBJ *)NqSendMsgA3(child, NqRM_COPY, NULL, NULL, NULL);
            NqSendMsgA3(lod, NqLEVM_REMOVE, NULL, NULL, child);
            if (copy) NqSendMsgA3(source, NqLEVM_ADDTAIL, NULL, NULL, copy);
            // A child that would not leave is still at ordinal 0; without this test the loop would
            // never end.
            if (child_at(lod, 0) == child) break;
        }
        NqSendMsgA3(lod, NqPRIMM_INSERT, lod, NULL, source);
    }

    // Measured while the LOD holds the original but no new copies yet.
    NqBOUNDINGBOX box = {0, 0, 0, 0, 0, 0};
    NqSendMsgA3(lod, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box);
    const double dx = box.maxx - box.minx, dy = box.maxy - box.miny, dz = box.maxz - box.minz;
    // Fifty times the diagonal of the box: for a box of 3 by 4 by 0 the diagonal is 5 and the
    // distance 250.
    const double far_away = 50 * sqrt(dx * dx + dy * dy + dz * dz);

    // These values stay in force for an attribute that cannot be read.
    NqFLOAT ratio = 0.5, levels = 5;
    NqINT algorithm = 0;
    NqGetAttrs(lod, NqLODA_Ratio, &ratio, NqLODA_Algorithm, &algorithm, NqLODA_Levels, &levels, NqTAG_END);
    const int count = (int)levels;
    CProgressBar bar(lod, true);
    bar.Begin();
    bar.SetRange(0.0, 1.0, count);
    for (int i = 1; i <= count && !held.deleted(); i++) {
        // Each level is copied from the original and not from the level before. ReduceObjects
        // already raises the ratio to the level number, so a chain of copies would reduce twice.
        NqOBJ *copy = (NqOBJ *)NqSendMsgA3(source, NqRM_COPY, NULL, NULL, NULL);
        if (!copy) break;
        char name[32];
        snprintf(name, sizeof name, "LOD Level %i", i);
        NqSetAttrs(copy, NqRA_Name, name, NqTAG_END);
        ReduceObjects(copy, ratio, algorithm, i, &bar);
        NqSendMsgA3(lod, NqPRIMM_INSERT, lod, NULL, copy);
        // The distance grows with the square of the level number. With 250 and five levels, level
        // 1 gets 50, level 2 gets 200 and level 5 gets 1250.
        NqFLOAT range = (double)i * i * far_away / count;
        NqSetAttrs(copy, NqLODA_Range, &range, NqTAG_END);
        bar.Advance();
    }
    bar.End();
}
