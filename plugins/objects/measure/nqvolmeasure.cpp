// The volume and area measure (2719, "nqvolmeasure"): a level that measures its children.
// A change of a switch, of its matrix or of a child asks the host for a rebuild; the rebuild
// (NqTTM_EXECUTE) sums the volume and area of the children, or, fused, has the host measure
// the whole group as one body. Renderings show the result as a label at the measure's origin.
#include "plugins/objects/measure/nqmsrvol.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqraytr/nqrender.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrbounds.h"
#include "plugins/objects/measure/nqmsrtable.h"

#include "nqmsrclass.h"
#include "nqmsrrender.h"

namespace {

NqLOCALE volmeasure_texts[] = {
    {(char *)"3DMeasure", (char *)"3D Measure", 0},
    {(char *)"Volume", (char *)"Volume", 0},
    {(char *)"Area", (char *)"Area", 0},
};
enum { TEXT_NAME, TEXT_VOLUME, TEXT_AREA, TEXT_COUNT };

NqCLASSREG volmeasure_reg;
nqmsr::ClassIcon class_icon; // made on the first icon request, held by one reference
nqmsr::WireBinding wire;
int created = 0; // creation attempts, numbering the default names

const int RECORD_VERSION = 2;
const int ANIMTYPE_RADIUS = 2;

const char *const icon_xpm[] = {
    "16 16 4 1",        "  c none",         ". c white",        "X c #868686",      "o c gray76",
    "   XXXXXXXXXX   ", "  X        XX   ", " X        X X   ", "..........  X   ", ".        .  X   ",
    ".   o o o.  X   ", ".  o o o .X X   ", ". o o o o. XX   ", ".o o o o .X X   ", ".oooooooo. XX   ",
    ". o o o  .X X   ", ".oooooooo. XX   ", ". o o o  .X X   ", ".oooooooo. X    ", ". o o o  .X     ",
    "..........      ",
};
const void *const icon_data[] = {"nqmeasure2/clvolmeasure", icon_xpm};

nqvolmeasuredata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqvolmeasuredata *)NqCL_IADDR(cl, obj); }

void ask_rebuild(NqOBJ *obj) { NqSendMsgA3(obj, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1)); }

int render_geometry_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (idata(cl, obj)->flags & NqVOLMEASF_SHOWONVIEW) ? 1 : 0;
    return 1;
}

// The measure switches as the record keeps them: one byte, read only (the switches have their
// own tags).
const NqINT MEASURE_FLAGS = NqCLID_VOLUMEMEASURE * 1000 + 510;

// The public table is the results, the measure switches, the accuracy (kept inside its bounds,
// so that one measure cannot hang a rebuild) and the two sizes; the record after the level's
// is the switches, the text size, the volume, (version 1) the area, the accuracy and (version
// 2) the render switches and the radius.
const NqTAGNAME volmeasure_attrs[] = {
    NqField("Volume", NqVOLMEASA_Volume, NqTID_FLOAT, NqIN(nqvolmeasuredata, volume)).readonly().saved(3),
    NqField("Area", NqVOLMEASA_Area, NqTID_FLOAT, NqIN(nqvolmeasuredata, area)).readonly().saved(4, 1),
    nqmsr::switch_row<&nqvolmeasuredata::flags, NqVOLMEASF_MEASUREVOLUME, NqVOLMEASF_MEASUREVOLUME>(
        "MeasureVolume", NqVOLMEASA_MeasureVolume)
        .animated(),
    nqmsr::switch_row<&nqvolmeasuredata::flags, NqVOLMEASF_MEASUREAREA, NqVOLMEASF_MEASUREAREA>("MeasureArea",
                                                                                                NqVOLMEASA_MeasureArea)
        .animated(),
    nqmsr::switch_row<&nqvolmeasuredata::flags, NqVOLMEASF_FUSED, NqVOLMEASF_FUSED>("Fused", NqVOLMEASA_Fused)
        .animated(),
    nqmsr::switch_row<&nqvolmeasuredata::flags, NqVOLMEASF_SHOWONVIEW>("ShowOnView", NqVOLMEASA_ShowOnView).animated(),
    NqField("Resolution", NqVOLMEASA_Resolution, NqTID_INTEGER, NqIN(nqvolmeasuredata, resolution))
        .animated()
        .range(NqVOLMEAS_MIN_RESOLUTION, NqVOLMEAS_MAX_RESOLUTION)
        .saved(5),
    NqField("TextSize", NqMSRBASEA_TextSize, NqTID_FLOAT, NqIN(nqvolmeasuredata, textsize)).animated().saved(2),
    NqField("Thickness", NqMSRBASEA_Radius, NqTID_FLOAT, NqIN(nqvolmeasuredata, radius)).animated().saved(7, 2),
    NqField("MeasureFlags", MEASURE_FLAGS, NqTID_INTEGER, NqIN(nqvolmeasuredata, flags)).readonly().hidden().saved(1),
    NqField("Flags", NqMSRBASEA_Flags, NqTID_INTEGER, NqIN(nqvolmeasuredata, renderflags)).hidden().saved(6, 2),
    nqmsr::render_switch<&nqvolmeasuredata::renderflags>(0),
    nqmsr::render_switch<&nqvolmeasuredata::renderflags>(1),
    nqmsr::render_switch<&nqvolmeasuredata::renderflags>(2),
    nqmsr::render_switch<&nqvolmeasuredata::renderflags>(3),
    NqAccess("HasRenderGeometry", NqLEVA_HasRenderGeometry, NqTID_BOOLEAN, render_geometry_get, nullptr).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, nqmsr::icon_get<&class_icon, icon_data>, nullptr).hidden(),
    NqTAGNAME{},
};

const nqvolmeasuredata volmeasure_defaults = {0,
                                              0,
                                              15.0,
                                              1.0,
                                              100,
                                              NqVOLMEASF_SHOWONVIEW | NqVOLMEASF_MEASUREVOLUME | NqVOLMEASF_FUSED,
                                              NqMEF_RENDERRAYTRACE | NqMEF_PSEUDO3D};

// The sizes and the measure switches are animated; what is measured and how asks for a rebuild.
// A record saved while a rebuild ran must not leave the measure deaf to later changes.
void volmeasure_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) {
        idata(cl, obj)->flags &= (NqUBYTE)~NqVOLMEASF_BUSY;
        return;
    }
    NqHeld held(obj);
    bool measured = false;
    for (NqTAG *t = taken; t->ident != NqTAG_END && !held.deleted(); t++) {
        switch (t->ident) {
        case NqMSRBASEA_Radius: nqmsr::animated_change(obj, t->ident, ANIMTYPE_RADIUS); break;
        case NqMSRBASEA_TextSize:
        case NqVOLMEASA_ShowOnView: nqmsr::animated_change(obj, t->ident, -1); break;
        case NqVOLMEASA_Resolution:
        case NqVOLMEASA_MeasureVolume:
        case NqVOLMEASA_MeasureArea:
        case NqVOLMEASA_Fused:
            nqmsr::animated_change(obj, t->ident, -1);
            measured = true;
            break;
        default: break;
        }
    }
    if (measured && !held.deleted()) ask_rebuild(obj);
}

const NqATTRCLASS volmeasure_class = {volmeasure_attrs, &volmeasure_defaults, "3D Measure",
                                      nullptr,          volmeasure_changed,   wire.rows};

// The record after the level's. A table that does not name the class gives version 0: the
// first layout.
void *volmeasure_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, true, "nqvolmeasure");
    if (!file) return NULL;
    int version = 0;
    const bool named = nqmsr::version_in_table(tags, NqCLID_VOLUMEMEASURE, &version);
    if (named && version > RECORD_VERSION)
        NqFAIL(NULL, "nqvolmeasure: record version %d is newer than %d", version, RECORD_VERSION);
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    nqmsr::RecordReader record(cl, obj, file, version, &volmeasure_class);
    return record.saved_rows() && record.keep() ? (void *)1 : NULL;
}

// The busy mark belongs to a running rebuild, not to the measure's settings: it is not saved.
void *volmeasure_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, false, "nqvolmeasure");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqvolmeasuredata *d = idata(cl, obj);
    const NqUBYTE flags = d->flags;
    d->flags &= (NqUBYTE)~NqVOLMEASF_BUSY;
    const int written = NqAttrWriteFields(cl, obj, file, &volmeasure_class);
    d->flags = flags;
    return written ? (void *)1 : NULL;
}

// ---- rebuild ----

// The children of a level as they are now.
std::vector<NqOBJ *> children_of(NqOBJ *level)
{
    std::vector<NqOBJ *> kids;
    for (int i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) break;
        kids.push_back(c);
    }
    return kids;
}

bool still_child(NqOBJ *level, NqOBJ *child)
{
    for (NqOBJ *c : children_of(level))
        if (c == child) return true;
    return false;
}

// Adds the volume and area of one body, as the switches ask. A body that is a child of
// `parent` and leaves it while it is measured is not asked again.
void measure_body(nqvolmeasuredata *d, NqOBJ *parent, NqOBJ *body)
{
    if (d->flags & NqVOLMEASF_MEASUREVOLUME) {
        NqFLOAT v = 0;
        NqSendMsgA3(body, NqPRIMM_COMPUTEVOLUME, NqIntToWord(d->resolution), NULL, &v);
        d->volume += v;
    }
    if (parent && !still_child(parent, body)) return;
    if (d->flags & NqVOLMEASF_MEASUREAREA) {
        NqFLOAT a = 0;
        NqSendMsgA3(body, NqPRIMM_COMPUTEAREA, NqIntToWord(d->resolution), NULL, &a);
        d->area += a;
    }
}

// Adds what `o` (a child of `parent`, or the measure itself) holds, depth first: a level
// combined by intersection or as a solid is one body; the children of any other level are
// measured one by one, and the level's own geometry (measured on a copy without its
// children) adds to them.
void sub_render(nqvolmeasuredata *d, NqOBJ *parent, NqOBJ *o)
{
    if (!NqObjectIsOfKind(o, NqCLID_LEVEL)) {
        measure_body(d, parent, o);
        return;
    }
    NqINT boolean = NqBOOL_OR;
    NqGetAttrs(o, NqLEVA_Boolean, &boolean, NqTAG_END);
    if (boolean == NqBOOL_AND || boolean == NqBOOL_BRT) {
        measure_body(d, parent, o);
        return;
    }
    // A child measured may leave the level (or delete itself): the walk goes over the children
    // as they were and skips those no longer there.
    for (NqOBJ *child : children_of(o))
        if (still_child(o, child)) sub_render(d, o, child);
    if (parent && !still_child(parent, o)) return;
    NqINT geometry = 0, count = 0;
    NqGetAttrs(o, NqPRIMA_HasGeometry, &geometry, NqLEVA_SubCount, &count, NqTAG_END);
    if (!geometry) return;
    if (!count) {
        measure_body(d, parent, o);
        return;
    }
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(o, NqPRIMM_COPYWITHOUTCHILDREN, NULL, NULL, NULL);
    if (!copy) return;
    measure_body(d, NULL, copy);
    NqObjectDelete(copy);
}

void *rebuild(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqTTM_EXECUTE, p1, p2, p3);
    nqvolmeasuredata *d = idata(cl, obj);
    d->volume = d->area = 0;
    d->flags |= NqVOLMEASF_BUSY;
    if (d->flags & NqVOLMEASF_FUSED) {
        if (d->flags & NqVOLMEASF_MEASUREVOLUME)
            NqSendMsgA3(obj, NqPRIMM_COMPUTEVOLUME, NqIntToWord(d->resolution), NULL, &d->volume);
        if (d->flags & NqVOLMEASF_MEASUREAREA)
            NqSendMsgA3(obj, NqPRIMM_COMPUTEAREA, NqIntToWord(d->resolution), NqIntToWord(1), &d->area);
    } else {
        sub_render(d, NULL, obj);
    }
    d->flags &= (NqUBYTE)~NqVOLMEASF_BUSY;
    // The announcement comes last: a dependent told of it may delete the measure.
    NqHeld held(obj);
    NqSendMsg(obj, NqMM_CHANGED, NqTTM_EXECUTE, NULL, NqTAG_END);
    return (void *)1;
}

// ---- label ----

// Appends " word " and the value (as the converter writes a value of `unit`, or "%g").
void append_value(char *text, size_t size, const char *word, NqOBJ *converter, int unit, NqFLOAT value)
{
    size_t used = strlen(text);
    snprintf(text + used, size - used, " %s ", word);
    used = strlen(text);
    if (converter && size - used >= NqUNITCONV_MAXTEXT)
        NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, NqIntToWord(unit), &value, text + used);
    else
        snprintf(text + used, size - used, "%g", value);
    text[size - 1] = 0;
}

void *render_label(NqCLASS *cl, NqOBJ *obj, NqTAG *render_tags, NqTAG *surface_tags)
{
    NqFLOAT textsize = 0, radius = 0;
    NqINT flags = 0;
    NqGetAttrs(obj, NqMSRBASEA_TextSize, &textsize, NqMSRBASEA_Radius, &radius, NqMSRBASEA_Flags, &flags, NqTAG_END);
    if (!(flags & nqmsr::RENDER_SWITCHES)) return (void *)1;
    NqOBJ *rt = (NqOBJ *)NqTagVal(render_tags, NqPRIMA_RenderEngine, NULL);
    if (!rt) NqFAIL(NULL, "nqvolmeasure: rendering without a render engine");
    const NqFLOAT ts = textsize * 0.001, r = radius * 0.001;
    NqOBJ *converter = (NqOBJ *)NqTagVal(render_tags, NqPRIMA_UnitConverter, NULL);
    const NqFLOAT(*view)[4] = (const NqFLOAT(*)[4])NqTagVal(render_tags, NqPRIMA_Matrix, NULL);
    NqMATRIX M, V, Vinv;
    NqMxIdentity(M);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    const NqVECTOR origin = {0, 0, 0};
    NqVECTOR C0;
    NqMxTransform(&C0, M, &origin);

    const nqvolmeasuredata *d = idata(cl, obj);
    char text[256] = "";
    if (d->flags & NqVOLMEASF_MEASUREVOLUME)
        append_value(text, sizeof text, NqClassRegText(&volmeasure_reg, TEXT_VOLUME), converter, NqUNIT_VOLUME,
                     d->volume);
    if (d->flags & NqVOLMEASF_MEASUREAREA)
        append_value(text, sizeof text, NqClassRegText(&volmeasure_reg, TEXT_AREA), converter, NqUNIT_AREA, d->area);

    nqrendercurvedata cd;
    memset(&cd, 0, sizeof cd);
    cd.rt = rt;
    cd.tags = surface_tags;
    cd.flags = flags;
    cd.radius = r;
    const bool in_view = nqmsr::label_in_view(view, flags, V, Vinv);
    const NqCOORDSYS *space = (const NqCOORDSYS *)NqTagVal(render_tags, NqPRIMA_ObjectSpace, NULL);
    nqmsr::place_label(&cd, in_view, V, Vinv, M, space, C0, ts);
    if (in_view) cd.radius = nqmsr::view_length(V, Vinv, C0, r);
    nqmsr::draw_text(text, &cd);
    return (void *)1;
}

void *volmeasure_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
        return nqmsr::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&volmeasure_reg, TEXT_NAME), created++,
                                      &volmeasure_class);
    case NqRM_READ: return volmeasure_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return volmeasure_write(cl, obj, p1, p2, (NqTAG *)p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &volmeasure_class, &answer)) return answer;
    if (nqmsr::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &wire, &volmeasure_reg, &answer))
        return answer;
    switch (method) {
    case NqRM_ASSIGN:
        if (p3) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqTTM_EXECUTE: return rebuild(cl, obj, p1, p2, p3);
    case NqPRIMM_MATRIXCHANGED:
    case NqPRIMM_CHILDCHANGED:
        if (!(idata(cl, obj)->flags & NqVOLMEASF_BUSY)) ask_rebuild(obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqMM_CHANGED:
        // A child taken out is announced only as the measure's own count of children: the
        // child has left and tells it nothing.
        if (p3 && NqTagFind(NqLEVA_SubCount, (NqTAG *)p3) && !(idata(cl, obj)->flags & NqVOLMEASF_BUSY))
            ask_rebuild(obj);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES:
        if (!(idata(cl, obj)->flags & NqVOLMEASF_SHOWONVIEW)) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_BEGINRENDERSURFACES: return render_label(cl, obj, (NqTAG *)p1, (NqTAG *)p3);
    case NqPRIMM_ENDRENDERSURFACES: return (void *)1;
    case NqPRIMM_WIREFOROBJECT: return wire.wire_for(obj, p1, p2);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterVolumeMeasureClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   NqCLID_VOLUMEMEASURE,
                                   volmeasure_dispatch,
                                   (int)sizeof(nqvolmeasuredata),
                                   "nqvolmeasure",
                                   "nqmeasure",
                                   volmeasure_texts,
                                   TEXT_COUNT,
                                   tags,
                                   NULL};
    // The host registers its level class itself (its registration is not among the functions a
    // plug-in calls): without it there is nothing to derive from.
    if (!NqClassFind(NqCLID_LEVEL) || !NqRegisterMeasureBaseClass(app) || !NqClassRegister(app, &def, &volmeasure_reg))
        return 0;
    NqSetClassAttrs(NqCLID_VOLUMEMEASURE, NqRCA_Description, NqClassRegText(&volmeasure_reg, TEXT_NAME), NqTAG_END);
    return 1;
}
