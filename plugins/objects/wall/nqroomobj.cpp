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
// These four objects are defined outside the unnamed namespace, so other source files can link to
// them. building_class below hands pointers to the same objects to the shared class code.
ExtraTags room_map_tags, room_wire_tags, room_geometry_tags, room_bool_tags;
}

using namespace nqwall;

namespace {

NqLOCALE room_texts[] = {{(char *)"room", (char *)"room", 0}};
// Used both as the registered class version and as the newest record room_read accepts. A field
// added to record_fields needs this number raised and the new number as its "since" value, as the
// three offsets have 7.
const int RECORD_VERSION = 7;
// The limit handed to the string calls in material_name, whose local buffer is one byte larger to
// leave space for the terminating zero.
const int MATERIAL_NAME_SIZE = 255;

// Shared by registration and lookup: room_data reads the class pointer from it, so that function
// has no valid class to work with before NqRegisterRoomClass has run.
NqCLASSREG room_reg;
nqwall::ClassIcon class_icon;
// Atomic, so rooms created on several threads at once still draw different numbers.
std::atomic<int> instance_counter{0}; // numbers the default names

// The class defaults (class attributes).
struct Defaults {
    // room_defaults copies these values into a room at its creation, so a later change reaches new
    // rooms only. The exception is uvdensity, which has no field in the room and is read through
    // room_uv_density whenever texture coordinates are projected. The one gap value seeds the
    // wall, floor and ceiling offsets alike.
    NqFLOAT textsize = 9.0, arrowsize = 9.0, measureoffset = 1.0, uvdensity = 1.0, fitdensity = 2.0,
            roofpenetration = 0.05, gap = 0.01;
} defaults;

nqwall::WireBinding wire; // the wire class that binds itself

NqTAGNAME room_class_attrs[] = {
    NqTagDescr("DefaultTextSize", NqROOMCA_DefaultTextSize, NqTID_FLOAT),
    NqTagDescr("DefaultArrowSize", NqROOMCA_DefaultArrowSize, NqTID_FLOAT),
    NqTagDescr("DefaultMeasureOffset", NqROOMCA_DefaultMeasureOffset, NqTID_FLOAT),
    NqTagDescr("DefaultUVDensity", NqROOMCA_DefaultUVDensity, NqTID_FLOAT),
    NqTagDescr("DefaultFitDensity", NqROOMCA_DefaultFitDensity, NqTID_FLOAT),
    NqTagDescr("DefaultRoofPenetration", NqROOMCA_DefaultRoofPenetration, NqTID_FLOAT),
    NqTagDescr("DefaultGap", NqROOMCA_DefaultGap, NqTID_FLOAT),
    NqTAGNAME{},
};

// Maps a class attribute to the address of its field in defaults, so a single lookup can serve
// both reading and writing. NULL means that the tag is not one of the float defaults.
NqFLOAT *class_float(NqINT tag)
{
    switch (tag) {
    case NqROOMCA_DefaultTextSize: return &defaults.textsize;
    case NqROOMCA_DefaultArrowSize: return &defaults.arrowsize;
    case NqROOMCA_DefaultMeasureOffset: return &defaults.measureoffset;
    case NqROOMCA_DefaultUVDensity: return &defaults.uvdensity;
    case NqROOMCA_DefaultFitDensity: return &defaults.fitdensity;
    case NqROOMCA_DefaultRoofPenetration: return &defaults.roofpenetration;
    case NqROOMCA_DefaultGap: return &defaults.gap;
    default: return NULL;
    }
}

int *class_int(NqINT tag) { return wire.class_int(tag); }

// room_dispatch offers this table to NqPubAttrHandle before it tries anything else, and room_set
// looks up the name of a refused float in it. Height, CutDist and IgnoreChildChanges are handled
// by room_set and room_get although they are not listed here. The empty last entry ends the table.
const NqTAGNAME room_attrs[] = {
    NqTagDescr("Build", NqBBASA_Build, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("AutoTexture", NqROOMA_AutoTexture, NqTID_BOOLEAN),
    NqTagDescr("ExpandUp", NqROOMA_ExpandUp, NqTID_BOOLEAN),
    NqTagDescr("FitDensity", NqROOMA_FitDensity, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(RoomData, FitDensity)),
    NqTagDescr("RoofPenetration", NqROOMA_RoofPenetration, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoomData, RoofPenetration)),
    NqTagDescr("CeilingOffset", NqROOMA_CeilingOffset, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoomData, CeilingOffset)),
    NqTagDescr("WallOffset", NqROOMA_WallOffset, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(RoomData, WallOffset)),
    NqTagDescr("FloorOffset", NqROOMA_FloorOffset, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoomData, FloorOffset)),
    NqTagDescr("Start", NqROOMA_Start, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(RoomData, Start)),
    NqTagDescr("End", NqROOMA_End, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(RoomData, End)),
    nqwall::points_descr(NqTN_INSTANCE(RoomData, points)),
    NqTagDescr("Wall", NqROOMA_Wall, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Ceiling", NqROOMA_Ceiling, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Floor", NqROOMA_Floor, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Measures", NqROOMA_Measures, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("MeasureOffset", NqROOMA_MeasureOffset, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoomData, MeasureOffset)),
    NqTagDescr("MeasureTextSize", NqROOMA_MeasureTextSize, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoomData, MeasureTextSize)),
    NqTagDescr("MeasureArrowSize", NqROOMA_MeasureArrowSize, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(RoomData, MeasureArrowSize)),
    NqTagDescr("WallRange", NqROOMA_WallRange, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("RangeFrom", NqROOMA_RangeFrom, NqTID_INTEGER, NqTNF_ANIMATEABLE),
    NqTagDescr("RangeTo", NqROOMA_RangeTo, NqTID_INTEGER, NqTNF_ANIMATEABLE),
    NqTAGNAME{},
};

// A door in a frame.
const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c #8a6a40",      "................",
    "..            ..", "..            ..", "..  XXXXXXXX  ..", "..  XXXXXXXX  ..", "..  XXXXXXXX  ..",
    "..  XXXXXXXX  ..", "..  XXXXXX X  ..", "..  XXXXXXXX  ..", "..  XXXXXXXX  ..", "..  XXXXXXXX  ..",
    "..  XXXXXXXX  ..", "..  XXXXXXXX  ..", "................", "................", "................",
};
const void *const icon_data[] = {"nqwall2/clroom", icon_xpm};

RoomData *idata(NqCLASS *cl, NqOBJ *obj) { return (RoomData *)NqCL_IADDR(cl, obj); }

// The switches announced to the animation before they change.
NqUBYTE *animated_switch(RoomData *d, NqINT tag)
{
    // Measures, ExpandUp and IgnoreChildChanges are byte switches too, but room_set stores them in
    // branches of their own, without prepare and record. byte_field adds them for reading.
    switch (tag) {
    case NqBBASA_Build: return &d->Build;
    case NqROOMA_Wall: return &d->Wall;
    case NqROOMA_Floor: return &d->Floor;
    case NqROOMA_Ceiling: return &d->Ceiling;
    case NqROOMA_WallRange: return &d->WallRange;
    default: return NULL;
    }
}

// NULL for any other tag, which lets room_set and room_get use the lookup itself as the condition
// of their branch.
NqINT *int_field(RoomData *d, NqINT tag)
{
    switch (tag) {
    case NqROOMA_RangeFrom: return &d->RangeFrom;
    case NqROOMA_RangeTo: return &d->RangeTo;
    default: return NULL;
    }
}

// The animated floats with the range a stored value is kept in.
NqFLOAT *float_field(RoomData *d, NqINT tag, NqFLOAT *lo, NqFLOAT *hi)
{
    *lo = -HUGE_VAL;
    *hi = HUGE_VAL;
    // The limits tighten from one switch to the next: first unbounded, then at least 0, then 0 to
    // 1. The switch a case stands in therefore decides its range, and moving a case changes what
    // values can be stored. Offsets and the roof penetration may be negative.
    switch (tag) {
    case NqROOMA_MeasureOffset: return &d->MeasureOffset;
    case NqROOMA_RoofPenetration: return &d->RoofPenetration;
    case NqROOMA_WallOffset: return &d->WallOffset;
    case NqROOMA_FloorOffset: return &d->FloorOffset;
    case NqROOMA_CeilingOffset: return &d->CeilingOffset;
    default: break;
    }
    *lo = 0;
    // Only the lower limit applies here: a text size of -3 is stored as 0, while 500 is stored
    // unchanged.
    switch (tag) {
    case NqROOMA_MeasureTextSize: return &d->MeasureTextSize;
    case NqROOMA_MeasureArrowSize: return &d->MeasureArrowSize;
    case NqROOMA_FitDensity: return &d->FitDensity;
    default: break;
    }
    *hi = 1;
    // Both are fractions of the room's height, so an End of 1.7 is stored as 1 and a Start of -0.2
    // as 0. Nothing here keeps Start below End. For an unknown tag the function returns NULL with
    // the limits left at 0 and 1, and they then have no meaning.
    switch (tag) {
    case NqROOMA_Start: return &d->Start;
    case NqROOMA_End: return &d->End;
    default: return NULL;
    }
}

// The vector from the floor point to the top point, converted as a difference and not as a
// position. room_get answers its length as Height, and set_height keeps its direction.
NqVECTOR abs_height(NqOBJ *obj, const RoomData *d)
{
    NqVECTOR h;
    VSub(&h, (NqVECTOR *)&d->points[1], (NqVECTOR *)&d->points[0]);
    convert(obj, NqPRIMM_POINTTOABSSPACEL, &h);
    return h;
}

// Moves the top point so that the height vector is h long in absolute space, in its direction.
void set_height(NqOBJ *obj, RoomData *d, NqFLOAT h)
{
    // The length h is meant in absolute space while the points are stored in object space, so the
    // vector is converted out, resized and converted back. Point 0 stays where it is and only
    // point 1 moves.
    NqVECTOR v = abs_height(obj, d);
    VNorm(&v);
    // Zero and negative heights become 1e-8. This keeps a tiny distance between the points, so
    // that the next call still finds a direction to normalise.
    VFMul(&v, h > 1e-8 ? h : 1e-8);
    convert(obj, NqPRIMM_POINTTOOBJSPACEL, &v);
    VAdd(&d->points[1], &d->points[0], &v);
}

// Serves both creation and later changes. While creating, nothing is announced and no tag goes to
// the super class, because create_numbered has already been given the same list. Otherwise the
// answer is the last tag for which super_unhandled returned true, or NULL if there was none.
void *room_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    RoomData *d = idata(cl, obj);
    void *result = NULL;
    bool geometry = false;
    NqTAG *state = tags, *t;
    // Each change is announced once its own writes are done: a dependent may delete the object
    // then, and nothing more is sent to it.
    NqHeld held(obj);
    // The deletion test runs before each tag is handled, because the announcement of the previous
    // one may have ended the object. The record that d points to must not be touched after that.
    while (tags && (t = NqTagNext(&state)) != NULL && !held.deleted()) {
        NqFLOAT lo, hi;
        if (NqUBYTE *sw = animated_switch(d, t->ident)) {
            // The order matters in this and the next two branches: prepare runs while the field
            // still holds the old value, record once it holds the new one, then the rebuild is
            // requested. The announcement comes last, since the object may be gone afterwards.
            prepare(obj, t->ident, NqTID_BOOLEAN);
            *sw = NqWordToInt(t->value) != 0;
            record(obj, t->ident);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (NqINT *word = int_field(d, t->ident)) {
            prepare(obj, t->ident, NqTID_INTEGER);
            *word = (NqINT)NqWordToInt(t->value);
            record(obj, t->ident);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (NqFLOAT *field = float_field(d, t->ident, &lo, &hi)) {
            // Floats arrive by address. A null address or a refused number skips this tag only:
            // the field keeps its value, no rebuild is requested and the loop goes on with the
            // next tag.
            if (!t->value || NqRefuseValue("Room", nqwall::attr_name(room_attrs, t->ident), *(NqFLOAT *)t->value))
                continue;
            prepare(obj, t->ident, NqTID_FLOAT);
            *field = fmin(fmax(*(NqFLOAT *)t->value, lo), hi);
            record(obj, t->ident);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (t->ident == NqROOMA_Measures) {
            d->Measures = NqWordToInt(t->value) != 0;
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (t->ident == NqROOMA_ExpandUp) {
            d->ExpandUp = NqWordToInt(t->value) != 0;
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
        } else if (t->ident == NqROOMA_IgnoreChildChanges) {
            // Read by child_change_rebuilds when a child reports a change. Setting it neither
            // requests a rebuild nor announces anything.
            d->IgnoreChildChanges = NqWordToInt(t->value) != 0;
        } else if (t->ident == NqROOMA_CutDist) {
            // The distance is kept at 0.01 or more, so 0 is stored as 0.01. No rebuild is
            // requested here; the wall step uses the new distance the next time it runs.
            if (t->value && !NqRefuseValue("Room", "CutDist", *(NqFLOAT *)t->value))
                d->CutDist = fmax(*(NqFLOAT *)t->value, 0.01);
        } else if (t->ident == NqROOMA_Height) {
            if (!t->value || NqRefuseValue("Room", "Height", *(NqFLOAT *)t->value)) continue;
            // Height has no field of its own, as it is the distance between the two points.
            // Setting it moves point 1, so the animation is told about Points, while the
            // announcement names Height.
            prepare(obj, NqPRIMA_Points, -1);
            set_height(obj, d, *(NqFLOAT *)t->value);
            record(obj, NqPRIMA_Points);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
            geometry = true;
        } else if (t->ident == NqPRIMA_Points) {
            // The value is six floats, three for each point. They are checked together before the
            // copy, so one refused number leaves both points as they were.
            if (!t->value || NqRefuseValues("Room", "Points", (const NqFLOAT *)t->value, 6)) continue;
            prepare(obj, NqPRIMA_Points, -1);
            memcpy(d->points, t->value, sizeof d->points);
            record(obj, NqPRIMA_Points);
            request_rebuild(obj);
            if (!creating) nqwall::announce(obj, t->ident, t->value);
            geometry = true;
        } else if (t->ident == NqTTA_Enabled) {
            // The super class gets the new state before a rebuild is requested. Switching the
            // object off requests none.
            if (!creating) nqwall::super_unhandled(cl, obj, NqRM_SET, t);
            if (NqWordToInt(t->value)) request_rebuild(obj);
        } else if (!creating && nqwall::super_unhandled(cl, obj, NqRM_SET, t)) {
            result = t;
        }
    }
    // Done once after the loop, however many Points and Height tags the list held, and skipped if
    // a dependent deleted the room in the meantime.
    if (geometry && !held.deleted()) axis_points_changed(obj);
    return result;
}

// The floor point becomes the origin and the unit vector towards the top point becomes the norm
// axis. The points do not fix the turn around that axis, so VGetPerpVect chooses the other two.
void default_space(const RoomData *d, NqCOORDSYS *cs)
{
    cs->origin = d->points[0];
    VSub(&cs->norm, (NqVECTOR *)&d->points[1], (NqVECTOR *)&d->points[0]);
    VNorm(&cs->norm);
    VGetPerpVect(&cs->norm, &cs->hor, &cs->vert);
}

// Answers the host attributes a room has as an object with two points (false for others). Its
// object space points from the floor point up to the top point, and whether it becomes the
// current level is the level's own answer.
bool point_attr(RoomData *d, NqINT tag, void *dest)
{
    switch (tag) {
    case NqPRIMA_DefaultObjectSpace: default_space(d, (NqCOORDSYS *)dest); return true;
    // Answering false makes room_get pass the tag on to the super class; the explicit case keeps
    // it from reaching axis_attr.
    case NqLEVA_AutoCurrent: return false;
    default: return axis_attr(d->points, d->selected, tag, dest);
    }
}

// The byte fields GET answers as 32-bit ints.
NqUBYTE *byte_field(RoomData *d, NqINT tag)
{
    if (NqUBYTE *sw = animated_switch(d, tag)) return sw;
    switch (tag) {
    case NqROOMA_Measures: return &d->Measures;
    case NqROOMA_ExpandUp: return &d->ExpandUp;
    case NqROOMA_IgnoreChildChanges: return &d->IgnoreChildChanges;
    default: return NULL;
    }
}

// Each tag carries the address of the caller's variable, whose type must fit the attribute: NqINT
// for switches and range numbers, NqFLOAT for sizes, since the value is written at that width. The
// lookups are the ones room_set uses, except that byte_field covers more switches.
void *room_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    RoomData *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // A tag without a destination is skipped and does not count as unhandled.
        if (!t->value) continue;
        NqFLOAT lo, hi;
        if (NqUBYTE *byte = byte_field(d, t->ident)) {
            *(NqINT *)t->value = *byte;
        } else if (NqINT *word = int_field(d, t->ident)) {
            *(NqINT *)t->value = *word;
        } else if (NqFLOAT *field = float_field(d, t->ident, &lo, &hi)) {
            *(NqFLOAT *)t->value = *field;
        } else if (t->ident == NqROOMA_CutDist) {
            *(NqFLOAT *)t->value = d->CutDist;
        } else if (t->ident == NqROOMA_Height) {
            // Computed from the points on each request, so it cannot drift from them. After Height
            // was set to -2 it reads as about 1e-8, not -2.
            NqVECTOR h = abs_height(obj, d);
            *(NqFLOAT *)t->value = VLen(&h);
        } else if (t->ident == NqRA_Icon) {
            *(NqOBJ **)t->value = class_icon.get(icon_data);
        } else if (!point_attr(d, t->ident, t->value) && nqwall::super_unhandled(cl, obj, NqRM_GET, t)) {
            // A later unhandled tag replaces an earlier one, so the caller learns of the last one
            // only.
            result = t;
        }
    }
    return result;
}

// ---- the record ----

// One field of the record, in file order, with the class version that added it.
#define ROOM_FIELD(kind, field, since)                                                                                 \
    {                                                                                                                  \
        RecordField::kind, offsetof(RoomData, field), since                                                            \
    }
// The order is the file format, and room_write and room_read share this table. Moving or removing
// an entry would shift what is read from existing files, so new fields belong at the end with a
// higher version. By the third column a version 5 record ends after End, and a version 6 record
// after ExpandUp. CutDist and IgnoreChildChanges are not listed and so are not part of this
// record.
const RecordField record_fields[] = {
    ROOM_FIELD(VECTOR, points[0], 0),
    ROOM_FIELD(VECTOR, points[1], 0),
    ROOM_FIELD(BYTE, Build, 0),
    ROOM_FIELD(BYTE, Wall, 0),
    ROOM_FIELD(BYTE, Ceiling, 0),
    ROOM_FIELD(BYTE, Floor, 0),
    ROOM_FIELD(BYTE, Measures, 0),
    ROOM_FIELD(BYTE, WallRange, 0),
    ROOM_FIELD(LONG, RangeFrom, 0),
    ROOM_FIELD(LONG, RangeTo, 0),
    ROOM_FIELD(FLOAT, MeasureOffset, 0),
    ROOM_FIELD(FLOAT, MeasureTextSize, 0),
    ROOM_FIELD(FLOAT, MeasureArrowSize, 0),
    ROOM_FIELD(FLOAT, Start, 0),
    ROOM_FIELD(FLOAT, End, 0),
    ROOM_FIELD(FLOAT, FitDensity, 6),
    ROOM_FIELD(FLOAT, RoofPenetration, 6),
    ROOM_FIELD(BYTE, ExpandUp, 6),
    ROOM_FIELD(FLOAT, CeilingOffset, 7),
    ROOM_FIELD(FLOAT, WallOffset, 7),
    ROOM_FIELD(FLOAT, FloorOffset, 7),
};
#undef ROOM_FIELD

void *room_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    RoomData *d = idata(cl, obj);
    return write_table_record(cl, obj, p1, p2, tags, d, record_fields, d->Build != 0, NqROC_AUTOGENERATED, "nqroom");
}

// A record without the loader's version table, or newer than this class, is refused.
void *room_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    RoomData *d = idata(cl, obj);
    // The reader reports failure as a negative number. It is turned into NULL, and any other
    // result into 1.
    return read_table_record(cl, obj, p1, p2, tags, d, record_fields, NqCLID_ROOM, RECORD_VERSION, "nqroom") < 0
               ? NULL
               : (void *)1;
}

// ---- geometry methods ----

void *room_transform(NqCLASS *cl, NqOBJ *obj, int method, NqPRIMTRANSFORM *tr)
{
    RoomData *d = idata(cl, obj);
    // The shared code gets both the points and the handle selection. If it answers false, the
    // method ends with NULL before any rebuild request or change message.
    if (!axis_transform(cl, obj, method, tr, d->points, d->selected)) return NULL;
    request_rebuild(obj);
    NqSendMsg(obj, NqMM_CHANGED, NqRM_TRANSFORM, NULL, NqTAG_END);
    return (void *)1;
}

// A point on the line from point 0 to point 1 at the parameter *param; a missing parameter or
// result is refused.
void *room_evaluate(NqOBJ *obj, RoomData *d, int space, const NqFLOAT *param, NqVECTOR *result)
{
    if (!param || !result) return NULL;
    // Interpolated in object space first and converted afterwards if another space was asked for.
    // With the default points, a parameter of 0.5 gives a point 1.25 above the floor point. Any
    // space other than absolute or parent leaves the result in object space.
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
    // Every other method passes through here as well, whether it concerns handles or not. A false
    // answer lets room_dispatch go on to its own switch.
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
    // The test for a missing box comes after the shared call, so that call is made even when there
    // is nothing to widen here.
    if (!box) return (void *)1;
    const NqFLOAT thin = 0.0001;
    // Only the upper side moves: a box with minx and maxx both 3 ends up running from 3 to 3.0001.
    // An axis that is already wide enough stays as it is.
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
    // The name pointers start as NULL and are tested when used, so a missing name simply adds
    // nothing. Without a parent, a room called "room1" gives "_room1_walls".
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqRA_Name, &own_name, NqTAG_END);
    if (parent) NqGetAttrs(parent, NqRA_Name, &parent_name, NqTAG_END);
    char stem[MATERIAL_NAME_SIZE + 1] = "";
    NqStrCpy(stem, parent_name ? parent_name : (char *)"", MATERIAL_NAME_SIZE);
    NqStrCat(stem, (char *)"_", MATERIAL_NAME_SIZE);
    NqStrCat(stem, own_name ? own_name : (char *)"", MATERIAL_NAME_SIZE);
    // For a parent "house" and a room "room1" the stem is "house_room1" and the result
    // "house_room1_walls". The caller does not pass the size of its buffer, so it must bring one
    // for names up to MATERIAL_NAME_SIZE.
    return nqwall::suffixed_name(buffer, stem, suffix, MATERIAL_NAME_SIZE);
}

// Whether the change of `child` calls for a rebuild: an outline curve or anything in a moulding
// sample does; what the rebuild or the wall makes itself never does.
bool child_change_rebuilds(const RoomData *d, NqOBJ *child)
{
    // The updating flag keeps changes made during a rebuild from requesting the next one, which
    // would otherwise go on without end.
    if ((d->flags & NqRF_UPDATING) || d->IgnoreChildChanges || !child) return false;
    NqOBJ *parent = NULL;
    NqGetAttrs(child, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!parent) return false;
    // The parent's target number decides, so a curve elsewhere under the room does not count as
    // part of the outline.
    const NqINT tid = nqwall::target_of(parent);
    if (tid == NqROC_WALLLINES) return NqObjectIsOfKind(child, NqCLID_NURBS);
    return tid == NqROC_FLOOREDGESAMPLE || tid == NqROC_CEILINGEDGESAMPLE;
}

// Called on a new room before the creation tags are applied. Clearing the whole record first
// matters for freng, which NqRM_DELETE tests against NULL, and for the flags and the handle
// selection.
void room_defaults(RoomData *d)
{
    memset(d, 0, sizeof *d);
    d->Build = d->Wall = d->Floor = d->Ceiling = 1;
    // RangeFrom stays 0 from the clearing above, so the range starts as 0 to 1. It has no effect
    // until WallRange is switched on.
    d->RangeTo = 1;
    d->End = 1;
    d->CutDist = 0.1;
    // Point 0 stays at the origin, which makes a new room 2.5 high in its object space.
    d->points[1].s = 2.5;
    d->MeasureArrowSize = defaults.arrowsize;
    d->MeasureOffset = defaults.measureoffset;
    d->MeasureTextSize = defaults.textsize;
    d->RoofPenetration = defaults.roofpenetration;
    d->FitDensity = defaults.fitdensity;
    d->WallOffset = d->FloorOffset = d->CeilingOffset = defaults.gap;
}

// The entries are matched by position. The four tag lists have the same type, so swapping two of
// them would compile without complaint.
const nqwall::BuildingClass building_class = {&room_reg,       &class_icon,     &wire,
                                              &room_map_tags,  &room_wire_tags, &room_geometry_tags,
                                              &room_bool_tags, class_int,       class_float};

// A method passes through up to four stages: public attributes, the methods shared by the building
// classes, the handles and finally the switch. The first stage that takes it supplies the answer,
// so a case in the switch is reached only if none of the earlier ones claimed the method.
void *room_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, room_attrs, &answer)) return answer;
    if (nqwall::class_method(building_class, cl, obj, method, p1, p3, &answer)) return answer;
    // handle_method needs a room's record. During NqRM_CREATE there is none yet, and a message
    // sent to the class itself arrives with obj equal to cl, so both are kept away from idata.
    if (method != NqRM_CREATE && (NqOBJ *)cl != obj && handle_method(obj, idata(cl, obj), method, p1, p2, &answer))
        return answer;
    switch (method) {
    case NqRM_CREATE: {
        // The counter advances before the outcome is known, so a failed creation uses up a number
        // too.
        NqOBJ *o = nqwall::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&room_reg, 0), instance_counter++);
        if (!o) return NULL;
        // Defaults go in first and the caller's tags on top; the other way round would wipe what
        // the caller asked for.
        room_defaults(idata(cl, o));
        room_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_DELETE: {
        RoomData *d = idata(cl, obj);
        // The ray engine belongs to this room and is deleted before the super class runs, because
        // the record holding its pointer must not be used once the object is gone.
        if (d->freng) NqObjectDelete(d->freng);
        d->freng = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return room_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return room_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return room_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return room_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_TRANSFORM: return room_transform(cl, obj, method, (NqPRIMTRANSFORM *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // The engine stays with the original. If both rooms held the pointer, each would delete
        // the same engine in NqRM_DELETE.
        if (c) idata(cl, c)->freng = NULL;
        return c;
    }
    case NqRM_ASSIGN:
        // The source must be a room too, since its data is read as a RoomData. A missing source or
        // the room itself copies nothing here, but the super class still gets the call.
        if (p3 && p3 != obj) {
            RoomData *d = idata(cl, obj);
            // The structure copy below overwrites every field, so the room's own engine is set
            // aside and put back. Otherwise it would be lost and the source's engine would have
            // two owners.
            NqOBJ *own = d->freng;
            *d = *idata(cl, (NqOBJ *)p3);
            d->freng = own;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_RECONSTRUCTOPTIMIZED: {
        void *up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqSendMsgA3(obj, NqPRIMM_INSERT, NULL, NULL, NULL);
        return up;
    }
    // The super class runs first and its answer is dropped; the caller gets the result of the
    // room's own rebuild.
    case NqTTM_EXECUTE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return nqwall::NqUpdateRoomTargets(cl, obj);
    case NqPRIMM_EVALUATE:
        return room_evaluate(obj, idata(cl, obj), (int)NqWordToInt(p1), (NqFLOAT *)p2, (NqVECTOR *)p3);
    case NqPRIMM_CHILDCHANGED:
        // The message goes on to the super class whether or not a rebuild was requested.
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

// For other source files that have only the object. It does not check the kind, so the argument
// must be a room, and the class must be registered.
RoomData *room_data(NqOBJ *room) { return idata(room_reg.cl, room); }

// Reads the class default directly, so a changed density applies to all rooms from their next
// projection on.
NqFLOAT room_uv_density() { return defaults.uvdensity; }

} // namespace nqwall

int NqRegisterRoomClass(NqAPP *app)
{
    // Static like the definition below, which keeps a pointer to this list, so both outlive the
    // call.
    static NqTAG tags[] = {{NqRCA_Name, (void *)"Room"},
                           {NqRCA_Version, NqIntToWord(RECORD_VERSION)},
                           {NqRCA_ClassAttrs, room_class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_ROOM, room_dispatch, (int)sizeof(RoomData), "nqroom", "nqwall", room_texts, 1, tags, NULL};
    // The function passed here captures nothing, as both things it resets have static storage: the
    // numbering goes back to 0 and the class defaults to their built-in values.
    return nqwall::register_class(app, def, building_class, [] {
        instance_counter = 0;
        defaults = Defaults{};
    });
}
