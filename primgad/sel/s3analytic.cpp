// The tool bars of the analytic primitives (2666-2678): field bars of the bar scheme, thirteen
// tables. A bar is the base tool bar's buttons followed by an optional edit-mode gadget, one
// value field per bound dimension of the primitive and, on the rectangle bar, the "Infinite"
// check box. A field's change writes its attribute to every selected object of the primitive
// layer through the write guard, one drag being one undo step in the bar's undo_active; a
// refresh shows the selection's common values. Unit and bound of a field come from the
// primitive's attribute record.
#include "selgad/s3analytic.h"

#include <stddef.h>

#include <vector>

#include "nqgad/nqeditmode.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "primgad/p3page.h"
#include "primgad/s3bar.h"

namespace {

using s3bar::BarField;
using K = p3page::Kind;

// Negative, so that it cannot be confused with a combination of flags such as NqPAPF_FILLX |
// NqPAPF_FILLY. The cube is the one member that uses it, and fields_of() copies it into the fields
// unchanged.
constexpr NqINT NO_PACK_FLAGS = -1;

// The position of a row counts as well as its contents: row i of a member keeps its widget in
// gad_fields[i], so the order here is both the order on the bar and the order of the slots. The
// longest lists have five rows, and gad_fields needs a slot for each.
struct FieldRow {
    int text; // catalogue entry of the label
    int method;
    NqINT attribute;
    bool angle; // the "AngleTip" tool tip (its unit is the record's, as every field's)
};

// The table in member() fills this struct by position, so a field added or moved here has to be
// added or moved in all thirteen entries. Text numbers are indices into texts, which is why "none"
// is -1 and not 0, while a method number uses 0 for "none".
struct Member {
    const char *name;
    NqCLID clid;
    NqCLID model; // the primitive class whose record describes the fields
    NqLOCALE *texts;
    int textcount;
    int emode_method; // 0: no edit-mode gadget
    bool reset;       // the base shows its reset-handles button
    // Handed on as the bar's own_edit_mode. It does not depend on emode_method: the polyhedron and
    // the polymid set it without having an edit-mode gadget, and the sphere alone leaves it false.
    bool own_show_edit;
    NqINT pack_flags; // of the value fields, NO_PACK_FLAGS: none
    const char *help;
    std::vector<FieldRow> fields;
    int infinite_text;          // the rectangle's check box label, -1: no check box
    int tip_text;               // the hyperboloid's angle tool tip, -1: none
    std::vector<NqINT> watched; // attributes of the primitive a change of which needs a refresh
};

// A catalogue entry whose default text is its key, or `text`.
NqLOCALE entry(const char *key, const char *text = nullptr) { return {(char *)key, (char *)(text ? text : key), 0}; }

// The catalogues are addressed by index from FieldRow::text, infinite_text and tip_text. An entry
// inserted in the middle shifts the labels after it, so the rows that use the catalogue must be
// renumbered with it.
NqLOCALE cube_texts[] = {entry("Width"), entry("Height"), entry("Depth"), entry("Rounding")};
NqLOCALE sphere_texts[] = {entry("R1"), entry("R2"), entry("R3")};
NqLOCALE ellipse_texts[] = {entry("R1"), entry("R2")};
// Here key and default text differ: the catalogue is searched for "Length", and "Depth" is the
// text to show when nothing else is found. The cones do the same.
NqLOCALE cylinder_texts[] = {entry("R1"), entry("R2"), entry("Length", "Depth")};
NqLOCALE rect_texts[] = {entry("Width"), entry("Height"), entry("Infinite")};
NqLOCALE pyramid_texts[] = {entry("Width"), entry("Height"), entry("Depth")};
NqLOCALE polyhedron_texts[] = {entry("Depth")};
NqLOCALE polymid_texts[] = {entry("Depth")};
NqLOCALE cutpyr_texts[] = {entry("Width1"), entry("Height1"), entry("Width2"), entry("Height2"), entry("Depth")};
NqLOCALE cone_texts[] = {entry("R1"), entry("R2"), entry("Length", "Depth")};
NqLOCALE cutcone_texts[] = {entry("R1"), entry("R2"), entry("R3"), entry("R4"), entry("Length", "Depth")};
// Six texts serve five fields. The last one, index 5, is the tool tip that tip_text names, and the
// two angle rows share it.
NqLOCALE hyperbol_texts[] = {entry("R1"),     entry("R2"),     entry("Angle1"),
                             entry("Angle2"), entry("Length"), entry("AngleTip", "Asymptotic limit angle")};
NqLOCALE ellseg_texts[] = {entry("LenA"), entry("LenB"), entry("LenC"), entry("Depth")};

// These values index the table in member(), the regs array and the built schemes alike. The
// compiler does not check the order, so a new bar must take the same place here and in the table,
// before COUNT.
enum Index {
    CUBE,
    SPHERE,
    ELLIPSE,
    CYLINDER,
    RECT,
    PYRAMID,
    POLYHEDRON,
    POLYMID,
    CUTPYR,
    CONE,
    CUTCONE,
    HYPERBOL,
    ELLSEG,
    COUNT
};

// One registration per bar, zero at start. A class pointer in it is the sign that the bar is
// registered, and field_bar() hands out the address of the element, so the array must stay where
// it is.
NqCLASSREG regs[COUNT];

// Attributes first..last of a primitive.
std::vector<NqINT> range(NqINT first, NqINT last)
{
    std::vector<NqINT> out;
    // Both ends are included, and the attribute numbers between them are taken to be consecutive.
    // If first is greater than last the result is empty.
    for (NqINT a = first; a <= last; a++) out.push_back(a);
    return out;
}

std::vector<NqINT> join(std::vector<NqINT> a, const std::vector<NqINT> &b)
{
    // The first list comes in by value, so the caller's list is not changed. Duplicates are kept.
    // For the ellipsoid segment two nested calls give the points first, then the length, then the
    // three axis lengths.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Expands to two initialisers at once, the pointer and the count, for the neighbouring members
// texts and textcount. The argument must be an array, since sizeof on a pointer would give a wrong
// count.
#define S3_TEXTS(t) t, (int)(sizeof t / sizeof t[0])

const Member &member(int m)
{
    // Built on the first call and kept from then on, so the references given out stay valid. The
    // rows stand in the order of Index, and m is used as a subscript without a check, so it must
    // be from 0 to COUNT - 1.
    static const Member members[COUNT] = {
        {"s3cube",
         NqCLID_CUBETOOLGADGET,
         NqCLID_CUBE,
         S3_TEXTS(cube_texts),
         NqCUBETGM_EDITMODE,
         true,
         true,
         NO_PACK_FLAGS,
         "models/geometrics/primitives/cubeobject",
         {{0, NqCUBETGM_WIDTH, NqCUBEA_Width, false},
          {1, NqCUBETGM_HEIGHT, NqCUBEA_Height, false},
          {2, NqCUBETGM_DEPTH, NqCUBEA_Depth, false},
          {3, NqCUBETGM_ROUNDING, NqCUBEA_Rounding, false}},
         -1,
         -1,
         join(range(NqCUBEA_P0, NqCUBEA_Depth), {NqCUBEA_Rounding})},
        {"s3sphere",
         NqCLID_SPHERETOOLGADGET,
         NqCLID_SPHERE,
         S3_TEXTS(sphere_texts),
         0,
         true,
         false,
         NqPAPF_FILLX,
         "models/geometrics/primitives/ellipsoidobject",
         {{0, NqSPHERETGM_R1, NqSPHA_LengthA, false},
          {1, NqSPHERETGM_R2, NqSPHA_LengthB, false},
          {2, NqSPHERETGM_R3, NqSPHA_LengthC, false}},
         -1,
         -1,
         join(range(NqSPHA_Center, NqSPHA_C), range(NqSPHA_LengthA, NqSPHA_LengthC))},
        {"s3ellips",
         NqCLID_ELLIPSETOOLGADGET,
         NqCLID_ELLIPSE,
         S3_TEXTS(ellipse_texts),
         NqELLIPSETGM_EDITMODE,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/ellipseobject",
         {{0, NqELLIPSETGM_R1, NqELLIPSEA_ALen, false}, {1, NqELLIPSETGM_R2, NqELLIPSEA_BLen, false}},
         -1,
         -1,
         join(range(NqELLIPSEA_Center, NqELLIPSEA_B), range(NqELLIPSEA_ALen, NqELLIPSEA_BLen))},
        {"s3cylinder",
         NqCLID_CYLINDERTOOLGADGET,
         NqCLID_CYLINDER,
         S3_TEXTS(cylinder_texts),
         NqCYLTGM_EDITMODE,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/cylinderobject",
         {{0, NqCYLTGM_R1, NqCYLA_ALen, false},
          {1, NqCYLTGM_R2, NqCYLA_BLen, false},
          {2, NqCYLTGM_HEIGHT, NqCYLA_Len, false}},
         -1,
         -1,
         join(range(NqCYLA_Center, NqCYLA_M2), range(NqCYLA_Len, NqCYLA_BLen))},
        {"s3rect",
         NqCLID_RECTANGLETOOLGADGET,
         NqCLID_RECT,
         S3_TEXTS(rect_texts),
         NqRECTGM_EDITMODE,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/rectangleobject",
         {{0, NqRECTGM_WIDTH, NqRECTA_Width, false}, {1, NqRECTGM_HEIGHT, NqRECTA_Height, false}},
         2,
         -1,
         range(NqRECTA_P0, NqRECTA_Infinite)},
        {"s3pyram",
         NqCLID_PYRAMIDTOOLGADGET,
         NqCLID_PYRAMID,
         S3_TEXTS(pyramid_texts),
         NqPYRTGM_EDITMODE,
         true,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/pyramidobject",
         {{0, NqPYRTGM_WIDTH, NqPYRAA_Width, false},
          {1, NqPYRTGM_HEIGHT, NqPYRAA_Height, false},
          {2, NqPYRTGM_DEPTH, NqPYRAA_Depth, false}},
         -1,
         -1,
         range(NqPYRAA_P0, NqPYRAA_Depth)},
        {"s3polyhedron",
         NqCLID_POLYHEDRONTOOLGADGET,
         NqCLID_POLYHEDRON,
         S3_TEXTS(polyhedron_texts),
         0,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/polyhedronobject",
         {{0, NqPOLYHEDTGM_DEPTH, NqPOLYHEDRONA_ExtrusionDepth, false}},
         -1,
         -1,
         {NqPOLYHEDRONA_Extrusion, NqPOLYHEDRONA_ExtrusionDepth}},
        {"s3polymid",
         NqCLID_POLYMIDTOOLGADGET,
         NqCLID_POLYMID,
         S3_TEXTS(polymid_texts),
         0,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/polymidobject",
         {{0, NqPOLYMIDTGM_DEPTH, NqPOLYMIDA_Depth, false}},
         -1,
         -1,
         {NqPOLYMIDA_Apex, NqPOLYMIDA_Depth}},
        {"s3cutpyr",
         NqCLID_CUTPYRAMIDTOOLGADGET,
         NqCLID_CUTPYRAMID,
         S3_TEXTS(cutpyr_texts),
         NqCUTPYRTGM_EDITMODE,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/cutpyramidobject",
         {{0, NqCUTPYRTGM_WIDTH1, NqCUTPA_Width1, false},
          {1, NqCUTPYRTGM_HEIGHT1, NqCUTPA_Height1, false},
          {2, NqCUTPYRTGM_WIDTH2, NqCUTPA_Width2, false},
          {3, NqCUTPYRTGM_HEIGHT2, NqCUTPA_Height2, false},
          {4, NqCUTPYRTGM_DEPTH, NqCUTPA_Depth, false}},
         -1,
         -1,
         join(range(NqCUTPA_P0, NqCUTPA_P3), range(NqCUTPA_Width1, NqCUTPA_Depth))},
        {"s3cone",
         NqCLID_CONETOOLGADGET,
         NqCLID_CONE,
         S3_TEXTS(cone_texts),
         NqCONETGM_EDITMODE,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/coneobject",
         {{0, NqCONETGM_R1, NqCONEA_Radius, false},
          {1, NqCONETGM_R2, NqCONEA_Radius2, false},
          {2, NqCONETGM_HEIGHT, NqCONEA_Len, false}},
         -1,
         -1,
         join(range(NqCONEA_Center, NqCONEA_M), range(NqCONEA_Radius, NqCONEA_Radius2))},
        {"s3cutcone",
         NqCLID_CUTCONETOOLGADGET,
         NqCLID_CUTCONE,
         S3_TEXTS(cutcone_texts),
         NqCUCOTGM_EDITMODE,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/cutcone",
         {{0, NqCUCOTGM_R1, NqCUTCONEA_Radius, false},
          {1, NqCUCOTGM_R2, NqCUTCONEA_Radius2, false},
          {2, NqCUCOTGM_R3, NqCUTCONEA_Radius3, false},
          {3, NqCUCOTGM_R4, NqCUTCONEA_Radius4, false},
          {4, NqCUCOTGM_HEIGHT, NqCUTCONEA_Len, false}},
         -1,
         -1,
         join(range(NqCUTCONEA_Center, NqCUTCONEA_M2), range(NqCUTCONEA_Len, NqCUTCONEA_Radius4))},
        {"s3hyperbol",
         NqCLID_HYPERBOLTOOLGADGET,
         NqCLID_HYPERBOLOID,
         S3_TEXTS(hyperbol_texts),
         NqHYPTGM_EDITMODE,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/hyperboloidobject",
         {{0, NqHYPTGM_R1, NqHYPA_Radius, false},
          {1, NqHYPTGM_R2, NqHYPA_Radius2, false},
          {2, NqHYPTGM_ANGLE1, NqHYPA_Angle1, true},
          {3, NqHYPTGM_ANGLE2, NqHYPA_Angle2, true},
          {4, NqHYPTGM_HEIGHT, NqHYPA_Len, false}},
         -1,
         5,
         join(range(NqHYPA_Center, NqHYPA_M2), range(NqHYPA_Radius, NqHYPA_Angle2))},
        {"s3ellseg",
         NqCLID_ELLSEGTOOLGADGET,
         NqCLID_ELLIPSOIDSEGMENT,
         S3_TEXTS(ellseg_texts),
         NqELSETGM_EDITMODE,
         false,
         true,
         NqPAPF_FILLX | NqPAPF_FILLY,
         "models/geometrics/primitives/ellipsoidobject",
         {{0, NqELSETGM_R1, NqELLSEGA_LengthA, false},
          {1, NqELSETGM_R2, NqELLSEGA_LengthB, false},
          {2, NqELSETGM_R3, NqELLSEGA_LengthC, false},
          {3, NqELSETGM_LEN, NqELLSEGA_Len, false}},
         -1,
         -1,
         join(join(range(NqELLSEGA_Center, NqELLSEGA_M2), {NqELLSEGA_Len}),
              range(NqELLSEGA_LengthA, NqELLSEGA_LengthC))},
    };
    return members[m];
}

#undef S3_TEXTS

// The edit-mode gadget: made, shown and written by the bar (its value is a choice of the
// selection's edit resolution).
NqOBJ *make_edit_mode(const s3bar::FieldBar &bar, const BarField &, NqOBJ *window)
{
    // Besides making the gadget, this function marks its field: write() recognises the edit-mode
    // field by comparing f.make with this address. A second field made by it would be written as
    // an edit mode too.
    return (NqOBJ *)NqObjectCreate(NqCLID_EDITMODEGADGET, NqWGA_Parent, window, NqWGA_HelpURL, bar.help, NqTAG_END);
}

int show_edit_mode(const BarField &, NqOBJ *widget, NqOBJ *list) { return NqOWuSetEditModeGad(list, widget); }

// The fields of member `m` in the order of the bar.
std::vector<BarField> fields_of(int m)
{
    const Member &mb = member(m);
    std::vector<BarField> out;
    // The order of the pushes is the order on the bar: edit mode, value fields, check box. The
    // sphere, the polyhedron and the polymid have method 0 and begin with their value fields.
    if (mb.emode_method) {
        BarField f = s3bar::bar_field(offsetof(NqANALYTICTOOLDATA, gad_emode), K::CYCLE, -1, -1, mb.emode_method,
                                      NqPRIMA_EditResolution);
        f.make = make_edit_mode;
        f.show = show_edit_mode;
        out.push_back(f);
    }
    for (size_t i = 0; i < mb.fields.size(); i++) {
        const FieldRow &r = mb.fields[i];
        // The slot is worked out from the row number. For the cube's depth, i is 2, so the offset
        // is that of gad_fields plus two pointers, which is gad_fields[2].
        BarField f = s3bar::bar_field(offsetof(NqANALYTICTOOLDATA, gad_fields) + i * sizeof(NqOBJ *), K::FLOAT, r.text,
                                      r.angle ? mb.tip_text : -1, r.method, r.attribute);
        f.slider = true;
        f.scale_canvas = true;
        f.pack_flags = mb.pack_flags;
        out.push_back(f);
    }
    // The test is >= 0 because 0 would be a valid text index. The rectangle passes 2, its
    // "Infinite" entry, and the other twelve pass -1.
    if (mb.infinite_text >= 0)
        out.push_back(s3bar::bar_field(offsetof(NqANALYTICTOOLDATA, gad_infinite), K::CHECK, mb.infinite_text, -1,
                                       NqRECTGM_INFINITE, NqRECTA_Infinite));
    return out;
}

// The tags that refresh member `m`: the transformation and the points, the edit mode and the
// selections where the bar shows the edit mode, the primitive's own dimensions.
std::vector<NqINT> needs_of(int m)
{
    const Member &mb = member(m);
    std::vector<NqINT> out = {0, NqRM_TRANSFORM, NqPRIMA_Matrix, NqPRIMA_Points};
    // Changes of the edit mode and of the face and point selections are listed just for members
    // with the gadget, so the other bars are not refreshed for something they do not show.
    if (mb.emode_method) out.insert(out.end(), {NqPRIMM_SETEDIT, NqPRIMA_FaceSelection, NqPRIMA_PointSelection});
    out.insert(out.end(), mb.watched.begin(), mb.watched.end());
    return out;
}

// What the scheme reads of member `m`, built once.
struct Scheme {
    // After the build neither vector may change: field_bar() passes the data pointer of needs and
    // the address of the whole Scheme to the bar, and a reallocation would leave those pointing at
    // freed memory.
    std::vector<BarField> fields;
    std::vector<NqINT> needs;
};
const Scheme &scheme(int m)
{
    // The first call builds the schemes of all thirteen members, whichever one is asked for. The
    // vector is not resized later, so the address of an element can be kept.
    static const std::vector<Scheme> schemes = [] {
        std::vector<Scheme> out;
        for (int i = 0; i < COUNT; i++) out.push_back({fields_of(i), needs_of(i)});
        return out;
    }();
    return schemes[(size_t)m];
}

// The table pointer is untyped in the bar and is the Scheme that field_bar() stored there. The
// index is not checked and must be below the field count given to the same bar.
BarField field_of(const s3bar::FieldBar &bar, int i) { return ((const Scheme *)bar.table)->fields[(size_t)i]; }

// The edit mode is a choice written with the guard (a press or a loss of focus writes nothing);
// its call answers what the write answered. Every other field is written as the scheme writes.
struct EditMode {
    NqOBJ *prims;
    NqINT mode;
};
int write_edit_mode(void *context)
{
    const EditMode &c = *(const EditMode *)context;
    // Without a prim layer nothing is written and the answer is 0. The guard passes this result on
    // as the answer of the write.
    return c.prims ? NqOWuSetEditResolution(c.prims, c.mode) : 0;
}
void *write(const s3bar::FieldBar &, NqOBJ *obj, void *rec, const BarField &f, void *event, void *value)
{
    NqANALYTICTOOLDATA *d = (NqANALYTICTOOLDATA *)rec;
    // Value fields and the check box go through the common field writer and answer the bar object,
    // whatever the write did. Both paths share the record's undo_active, so the bar keeps a single
    // undo state.
    if (f.make != make_edit_mode) {
        s3bar::write_bar_field(f, d->prims, NqWordToInt(event), value, &d->undo_active);
        return obj;
    }
    // The context is a local variable, so it is good only while the guard's call below is running.
    EditMode c = {d->prims, NqWordToInt(value)};
    return NqIntToWord(
        NqWriteGuardEvent(&d->undo_active, d->prims, NqWordToInt(event), NqWGK_CHOICE, value, write_edit_mode, &c));
}

s3bar::FieldBar field_bar(int m)
{
    const Member &mb = member(m);
    const Scheme &sc = scheme(m);
    // The bar receives pointers into regs, the member table and the scheme rather than copies made
    // here. All three have static lifetime, which is what makes it possible to return the bar by
    // value.
    s3bar::FieldBar bar = s3bar::toggled_field_bar<NqANALYTICTOOLDATA>(
        &regs[m], mb.help, (int)sc.fields.size(), field_of, &sc, sc.needs.data(), (int)sc.needs.size());
    bar.reset_button = mb.reset;
    bar.own_edit_mode = mb.own_show_edit;
    bar.write = write;
    bar.model = mb.model;
    return bar;
}

int register_member(NqAPP *app, int m)
{
    // A second call for the same bar changes nothing and reports success. After a failure the
    // registration holds no class from this function's early exits, so the call can be repeated.
    if (regs[m].cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    const Member &mb = member(m);
    // Every bar with an edit-mode gadget needs its class before its first creation.
    if (mb.emode_method && !NqRegisterEditModeGadgetClass(app)) return 0;
    // One record type serves the thirteen classes: its size is the same for each, and a bar simply
    // leaves the slots it has no field for unused. The base class must be registered first, as the
    // definition names it as its superclass.
    const NqCLASSDEF def = {
        NqCLID_PRIMTOOLGADGET, mb.clid, nullptr, (int)sizeof(NqANALYTICTOOLDATA), mb.name, "nqselgad", mb.texts,
        mb.textcount,          NULL,    NULL};
    return s3bar::register_field_bar(app, def, &regs[m], field_bar(m));
}

} // namespace

// These entry points differ just in the index they pass. Each answers 0 when a class it needs
// could not be registered, and 1 when its own bar was registered before.
int NqRegisterCubeToolGadgetClass(NqAPP *app) { return register_member(app, CUBE); }
int NqRegisterSphereToolGadgetClass(NqAPP *app) { return register_member(app, SPHERE); }
int NqRegisterEllipseToolGadgetClass(NqAPP *app) { return register_member(app, ELLIPSE); }
int NqRegisterCylinderToolGadgetClass(NqAPP *app) { return register_member(app, CYLINDER); }
int NqRegisterRectangleToolGadgetClass(NqAPP *app) { return register_member(app, RECT); }
int NqRegisterPyramidToolGadgetClass(NqAPP *app) { return register_member(app, PYRAMID); }
int NqRegisterPolyhedronToolGadgetClass(NqAPP *app) { return register_member(app, POLYHEDRON); }
int NqRegisterPolymidToolGadgetClass(NqAPP *app) { return register_member(app, POLYMID); }
int NqRegisterCutPyramidToolGadgetClass(NqAPP *app) { return register_member(app, CUTPYR); }
int NqRegisterConeToolGadgetClass(NqAPP *app) { return register_member(app, CONE); }
int NqRegisterCutConeToolGadgetClass(NqAPP *app) { return register_member(app, CUTCONE); }
int NqRegisterHyperbolToolGadgetClass(NqAPP *app) { return register_member(app, HYPERBOL); }
int NqRegisterEllSegToolGadgetClass(NqAPP *app) { return register_member(app, ELLSEG); }
