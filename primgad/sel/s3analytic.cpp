// The tool bars of the analytic primitives (2666-2678): one scheme, thirteen rows. A bar is the
// base tool bar's buttons followed by an optional edit-mode gadget, one value field per bound
// dimension of the primitive and, on the rectangle bar, the "Infinite" check box. A field's
// change writes its attribute to every selected object of the primitive layer through the
// host's event write, which keeps one undo bracket per drag in the bar's undo_active; a refresh
// shows the selection's common values.
#include "selgad/s3analytic.h"

#include <stddef.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqeditmode.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "primgad/s3bar.h"
#include "s3util.h"

namespace {

// The object message that announces a transformation of the selected objects.
constexpr NqINT TRANSFORMED = NqRM_TRANSFORM;
constexpr NqINT NO_PACK_FLAGS = -1;

struct FieldRow {
    int text; // catalogue entry of the label
    int method;
    NqINT attribute;
    bool angle; // angle unit and the "AngleTip" tool tip
};

struct Member {
    const char *name;
    NqCLID clid;
    NqLOCALE *texts;
    int textcount;
    int emode_method; // 0: no edit-mode gadget
    bool reset;       // the base shows its reset-handles button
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

NqLOCALE cube_texts[] = {entry("Width"), entry("Height"), entry("Depth"), entry("Rounding")};
NqLOCALE sphere_texts[] = {entry("R1"), entry("R2"), entry("R3")};
NqLOCALE ellipse_texts[] = {entry("R1"), entry("R2")};
NqLOCALE cylinder_texts[] = {entry("R1"), entry("R2"), entry("Length", "Depth")};
NqLOCALE rect_texts[] = {entry("Width"), entry("Height"), entry("Infinite")};
NqLOCALE pyramid_texts[] = {entry("Width"), entry("Height"), entry("Depth")};
NqLOCALE polyhedron_texts[] = {entry("Depth")};
NqLOCALE polymid_texts[] = {entry("Depth")};
NqLOCALE cutpyr_texts[] = {entry("Width1"), entry("Height1"), entry("Width2"), entry("Height2"), entry("Depth")};
NqLOCALE cone_texts[] = {entry("R1"), entry("R2"), entry("Length", "Depth")};
NqLOCALE cutcone_texts[] = {entry("R1"), entry("R2"), entry("R3"), entry("R4"), entry("Length", "Depth")};
NqLOCALE hyperbol_texts[] = {entry("R1"),     entry("R2"),     entry("Angle1"),
                             entry("Angle2"), entry("Length"), entry("AngleTip", "Asymptotic limit angle")};
NqLOCALE ellseg_texts[] = {entry("LenA"), entry("LenB"), entry("LenC"), entry("Depth")};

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

NqCLASSREG regs[COUNT];

// Attributes first..last of a primitive.
std::vector<NqINT> range(NqINT first, NqINT last)
{
    std::vector<NqINT> out;
    for (NqINT a = first; a <= last; a++) out.push_back(a);
    return out;
}

std::vector<NqINT> join(std::vector<NqINT> a, const std::vector<NqINT> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

#define S3_TEXTS(t) t, (int)(sizeof t / sizeof t[0])

const Member &member(int m)
{
    static const Member members[COUNT] = {
        {"s3cube",
         NqCLID_CUBETOOLGADGET,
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

NqANALYTICTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqANALYTICTOOLDATA *)NqCL_IADDR(cl, obj); }

const char *text(int m, int n) { return NqClassRegText(&regs[m], n); }

// Where the record keeps what the bar scheme reads, and the places of the widgets (a copy
// forgets them, a new parent goes to them).
const s3bar::Layout layout = {offsetof(NqANALYTICTOOLDATA, window), offsetof(NqANALYTICTOOLDATA, packer),
                              offsetof(NqANALYTICTOOLDATA, layer), offsetof(NqANALYTICTOOLDATA, prims),
                              offsetof(NqANALYTICTOOLDATA, undo_active)};

const std::vector<size_t> &widget_slots()
{
    static const std::vector<size_t> slots = [] {
        std::vector<size_t> out = {offsetof(NqANALYTICTOOLDATA, gad_emode), offsetof(NqANALYTICTOOLDATA, gad_infinite)};
        for (size_t i = 0; i < NqANALYTICTOOL_MAXFIELDS; i++)
            out.push_back(offsetof(NqANALYTICTOOLDATA, gad_fields) + i * sizeof(NqOBJ *));
        return out;
    }();
    return slots;
}

// Every widget of the bar that exists: edit-mode gadget, value fields, check box.
std::vector<NqOBJ *> widgets_of(const NqANALYTICTOOLDATA *d)
{
    std::vector<NqOBJ *> out;
    if (d->gad_emode) out.push_back(d->gad_emode);
    for (NqOBJ *f : d->gad_fields)
        if (f) out.push_back(f);
    if (d->gad_infinite) out.push_back(d->gad_infinite);
    return out;
}

// The widgets that exist with the methods they are mapped to.
std::vector<std::pair<NqOBJ *, int>> mapped_widgets(const Member &m, const NqANALYTICTOOLDATA *d)
{
    std::vector<std::pair<NqOBJ *, int>> out;
    if (d->gad_emode) out.push_back({d->gad_emode, m.emode_method});
    for (size_t i = 0; i < m.fields.size(); i++)
        if (d->gad_fields[i]) out.push_back({d->gad_fields[i], m.fields[i].method});
    if (d->gad_infinite) out.push_back({d->gad_infinite, NqRECTGM_INFINITE});
    return out;
}

// Maps `widget` to `method` of `bar` and packs it into the bar's packer (flags NO_PACK_FLAGS:
// with no pack parameters).
void map_and_pack(NqOBJ *bar, NqANALYTICTOOLDATA *d, NqOBJ *widget, int method, NqINT flags)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, bar, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    if (!d->packer) return;
    if (flags == NO_PACK_FLAGS)
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, widget, NqTAG_END);
    else
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_PackFlags, NqIntToWord(flags), NqTAG_END);
}

// Hands the scene layer's unit converter to every value field.
void hand_unit_converter(NqANALYTICTOOLDATA *d)
{
    if (!d->layer) return;
    NqOBJ *converter = NULL;
    NqGetAttrs(d->layer, NqLAYA_UnitConverter, &converter, NqTAG_END);
    for (NqOBJ *f : d->gad_fields)
        if (f) s3util::set_one(f, NqFLGA_UnitConverter, converter);
}

void destroy(int m, NqOBJ *obj, NqANALYTICTOOLDATA *d)
{
    s3util::close_drag_step(d->prims, d->undo_active);
    for (const auto &w : mapped_widgets(member(m), d)) {
        if (NqCL_ID(w.first) == NqCLID_FLOATGADGET) s3util::set_one(w.first, NqFLGA_UnitConverter, NULL);
        s3util::unmap(obj, w.first, w.second);
    }
}

// A creation that fails deletes the widgets made so far, the base's widgets and the bar.
void *fail_creation(int m, NqOBJ *obj, NqANALYTICTOOLDATA *d)
{
    destroy(m, obj, d);
    for (NqOBJ *w : widgets_of(d)) NqObjectDelete(w);
    d->gad_emode = d->gad_infinite = NULL;
    for (NqOBJ *&f : d->gad_fields) f = NULL;
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void *create(int m, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const Member &mb = member(m);
    NqTAG up[] = {{NqPTGA_ShowResetHandles, NqIntToWord(mb.reset)},
                  {NqPTGA_ShowRTInvisible, NqIntToWord(1)},
                  {NqPTGA_ShowWfInvisible, NqIntToWord(1)},
                  {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, up, s3bar::bar_class(mb.own_show_edit));
    if (!o) return NULL;
    NqANALYTICTOOLDATA *d = data_of(cl, o);
    if (NqTAG *t = NqTagFind(NqWGA_Parent, tags)) d->window = (NqOBJ *)t->value;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);

    if (mb.emode_method) {
        d->gad_emode =
            (NqOBJ *)NqObjectCreate(NqCLID_EDITMODEGADGET, NqWGA_Parent, d->window, NqWGA_HelpURL, mb.help, NqTAG_END);
        if (!d->gad_emode) return fail_creation(m, o, d);
        map_and_pack(o, d, d->gad_emode, mb.emode_method, NO_PACK_FLAGS);
    }
    for (size_t i = 0; i < mb.fields.size(); i++) {
        const FieldRow &f = mb.fields[i];
        NqOBJ *field;
        if (f.angle)
            field =
                (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text, text(m, f.text),
                                        NqWGA_HelpURL, mb.help, NqFLGA_UseScaleCanvas, NqIntToWord(1), NqGA_ToolTip,
                                        text(m, mb.tip_text), NqFLGA_UnitType, NqIntToWord(NqUNIU_ANGLE), NqTAG_END);
        else
            field = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text, text(m, f.text),
                                            NqWGA_HelpURL, mb.help, NqFLGA_UseScaleCanvas, NqIntToWord(1), NqTAG_END);
        if (!field) return fail_creation(m, o, d);
        d->gad_fields[i] = field;
        map_and_pack(o, d, field, f.method, mb.pack_flags);
    }
    if (mb.infinite_text >= 0) {
        d->gad_infinite = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->window, NqGA_Text,
                                                  text(m, mb.infinite_text), NqTAG_END);
        if (!d->gad_infinite) return fail_creation(m, o, d);
        map_and_pack(o, d, d->gad_infinite, NqRECTGM_INFINITE, NO_PACK_FLAGS);
    }
    // The widgets keep their own disabled and conflict states: the refresh decides them.
    s3bar::follow_set(d, layout, widgets_of(d), {}, tags, true, NULL);
    if (NqTagFind(NqPTGA_Layer, tags)) hand_unit_converter(d);
    return o;
}

void *update(int m, NqCLASS *cl, NqOBJ *obj, NqANALYTICTOOLDATA *d, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    if (!d->prims) return obj;
    NqOBJ *list = NULL;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    const Member &mb = member(m);
    if (d->gad_emode) NqOWuSetEditModeGad(list, d->gad_emode);
    for (size_t i = 0; i < mb.fields.size(); i++)
        if (d->gad_fields[i]) NqOWuSetFloatGad(list, d->gad_fields[i], mb.fields[i].attribute);
    if (d->gad_infinite) NqOWuSetIntGad(list, d->gad_infinite, NqRECTA_Infinite, NqGCBA_Checked);
    return obj;
}

bool needs_update(const Member &mb, NqINT tag)
{
    for (NqINT t : {(NqINT)0, TRANSFORMED, (NqINT)NqPRIMA_Matrix, (NqINT)NqPRIMA_Points})
        if (tag == t) return true;
    if (mb.emode_method)
        for (NqINT t : {(NqINT)NqPRIMM_SETEDIT, (NqINT)NqPRIMA_FaceSelection, (NqINT)NqPRIMA_PointSelection})
            if (tag == t) return true;
    for (NqINT t : mb.watched)
        if (tag == t) return true;
    return false;
}

// A choice written to the selection of `prims`: the edit mode, or `attribute` set to `value`.
struct Choice {
    NqOBJ *prims;
    NqINT attribute;
    NqINT value;
};
int write_edit_mode(void *context)
{
    const Choice &c = *(const Choice *)context;
    return c.prims ? NqOWuSetEditResolution(c.prims, c.value) : 0;
}
int write_choice(void *context)
{
    const Choice &c = *(const Choice *)context;
    return c.prims ? NqOWuSetInt(c.prims, c.attribute, c.value) : 0;
}

// A widget's change; NULL when `method` is none of the bar's widget methods.
void *widget_changed(int m, NqOBJ *obj, NqANALYTICTOOLDATA *d, int method, void *p1, void *p3, bool *handled)
{
    const Member &mb = member(m);
    *handled = true;
    // The edit mode and the Infinite box are choices: only a click writes, never a press or a
    // loss of focus.
    if (mb.emode_method && method == mb.emode_method) {
        Choice c = {d->prims, 0, NqWordToInt(p3)};
        return NqIntToWord(
            NqWriteGuardEvent(&d->undo_active, d->prims, NqWordToInt(p1), NqWGK_CHOICE, p3, write_edit_mode, &c));
    }
    if (mb.infinite_text >= 0 && method == NqRECTGM_INFINITE) {
        Choice c = {d->prims, NqRECTA_Infinite, NqWordToInt(p3)};
        NqWriteGuardEvent(&d->undo_active, d->prims, NqWordToInt(p1), NqWGK_CHOICE, p3, write_choice, &c);
        return obj;
    }
    for (const FieldRow &f : mb.fields)
        if (method == f.method) {
            if (d->prims)
                NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, f.attribute, p3, NqMCTP_FLOAT, NqWordToInt(p1),
                                                   1, &d->undo_active);
            return obj;
        }
    *handled = false;
    return NULL;
}

// The bar whose class is `cl` (COUNT: none of them).
int member_of(NqCLASS *cl)
{
    int m = 0;
    while (m < COUNT && regs[m].cl != cl) m++;
    return m;
}

// The one dispatcher of the thirteen bars: the attributes through the bar scheme, the bar's own
// widgets here.
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const int m = member_of(cl);
    if (m == COUNT) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return create(m, cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRCM_FREECLASS) {
        if ((NqOBJ *)cl == obj) NqClassRegFree(&regs[m]);
        return NULL;
    }
    void *answer = NULL;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widget_slots(), {}, &answer,
                            member(m).own_show_edit)) {
        if (method == NqRM_SET && (NqOBJ *)cl != obj && NqTagFind(NqPTGA_Layer, (NqTAG *)p3))
            hand_unit_converter(data_of(cl, obj));
        return answer;
    }
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqANALYTICTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(m, obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(m, cl, obj, d, p1, p2, p3);
    case NqPTGM_NEEDSUPDATE:
        return needs_update(member(m), NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: {
        bool handled = false;
        void *answer = widget_changed(m, obj, d, method, p1, p3, &handled);
        return handled ? answer : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    }
}

int register_member(NqAPP *app, int m)
{
    if (regs[m].cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    const Member &mb = member(m);
    // Every bar with an edit-mode gadget needs its class before its first creation.
    if (mb.emode_method && !NqRegisterEditModeGadgetClass(app)) return 0;
    const NqCLASSDEF def = {
        NqCLID_PRIMTOOLGADGET, mb.clid, dispatch, (int)sizeof(NqANALYTICTOOLDATA), mb.name, "nqselgad", mb.texts,
        mb.textcount,          NULL,    NULL};
    return NqClassRegister(app, &def, &regs[m]);
}

} // namespace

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
