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
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrbounds.h"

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

const NqTAGNAME volmeasure_attrs[] = {
    NqTagDescr("Volume", NqVOLMEASA_Volume, NqTID_FLOAT, 0, NqTN_INSTANCE(nqvolmeasuredata, volume)),
    NqTagDescr("Area", NqVOLMEASA_Area, NqTID_FLOAT, 0, NqTN_INSTANCE(nqvolmeasuredata, area)),
    NqTagDescr("MeasureVolume", NqVOLMEASA_MeasureVolume, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("MeasureArea", NqVOLMEASA_MeasureArea, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Fused", NqVOLMEASA_Fused, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("ShowOnView", NqVOLMEASA_ShowOnView, NqTID_BOOLEAN, NqTNF_ANIMATEABLE),
    NqTagDescr("Resolution", NqVOLMEASA_Resolution, NqTID_INTEGER, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(nqvolmeasuredata, resolution)),
    NqTagDescr("TextSize", NqMSRBASEA_TextSize, NqTID_FLOAT, NqTNF_ANIMATEABLE,
               NqTN_INSTANCE(nqvolmeasuredata, textsize)),
    NqTagDescr("Thickness", NqMSRBASEA_Radius, NqTID_FLOAT, NqTNF_ANIMATEABLE, NqTN_INSTANCE(nqvolmeasuredata, radius)),
    NqTAGNAME{},
};

const char *const icon_xpm[] = {
    "16 16 4 1",        "  c none",         ". c white",        "X c #868686",      "o c gray76",
    "   XXXXXXXXXX   ", "  X        XX   ", " X        X X   ", "..........  X   ", ".        .  X   ",
    ".   o o o.  X   ", ".  o o o .X X   ", ". o o o o. XX   ", ".o o o o .X X   ", ".oooooooo. XX   ",
    ". o o o  .X X   ", ".oooooooo. XX   ", ". o o o  .X X   ", ".oooooooo. X    ", ". o o o  .X     ",
    "..........      ",
};
const void *const icon_data[] = {"nqmeasure2/clvolmeasure", icon_xpm};

nqvolmeasuredata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqvolmeasuredata *)NqCL_IADDR(cl, obj); }

// The measure switch a tag sets, 0 for other tags.
int measure_bit(NqINT tag)
{
    switch (tag) {
    case NqVOLMEASA_ShowOnView: return NqVOLMEASF_SHOWONVIEW;
    case NqVOLMEASA_MeasureVolume: return NqVOLMEASF_MEASUREVOLUME;
    case NqVOLMEASA_MeasureArea: return NqVOLMEASF_MEASUREAREA;
    case NqVOLMEASA_Fused: return NqVOLMEASF_FUSED;
    default: return 0;
    }
}

// The render switch a tag sets, 0 for other tags.
int render_bit(NqINT tag)
{
    switch (tag) {
    case NqMSRBASEA_RenderRaytrace: return NqMEF_RENDERRAYTRACE;
    case NqMSRBASEA_RenderScanline: return NqMEF_RENDERSCANLINE;
    case NqMSRBASEA_RenderPostProc: return NqMEF_RENDERPOSTPR;
    case NqMSRBASEA_Pseudo3D: return NqMEF_PSEUDO3D;
    default: return 0;
    }
}

void set_bit(NqUBYTE *flags, int bit, bool on)
{
    if (on)
        *flags |= (NqUBYTE)bit;
    else
        *flags &= (NqUBYTE)~bit;
}

void prepare(NqOBJ *obj, NqINT tag) { NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTAG_END); }
void animated(NqOBJ *obj, NqINT tag) { NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag)); }
void announce(NqOBJ *obj, NqTAG *t) { NqSendMsg(obj, NqMM_CHANGED, t->ident, t->value, NqTAG_END); }
void ask_rebuild(NqOBJ *obj) { NqSendMsgA3(obj, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1)); }

// The accuracy kept inside its bound, from a SET (the bar and the page set it so) or a record.
NqINT clamp_resolution(NqINT v) { return NqClampCount(v, NqVOLMEAS_MIN_RESOLUTION, NqVOLMEAS_MAX_RESOLUTION); }

// SET, and at creation the creation tags (without change notes, and without handing the
// other tags to the superclass, which has seen them all).
void *volmeasure_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqvolmeasuredata *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqMSRBASEA_TextSize:
            if (t->value && NqRefuseValue("nqvolmeasure", "TextSize", *(const NqFLOAT *)t->value)) break;
            prepare(obj, t->ident);
            if (t->value) d->textsize = *(const NqFLOAT *)t->value;
            if (!creating) announce(obj, t);
            animated(obj, t->ident);
            break;
        case NqMSRBASEA_Radius:
            if (t->value && NqRefuseValue("nqvolmeasure", "Thickness", *(const NqFLOAT *)t->value)) break;
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(t->ident), NqTTA_AniTagType,
                      NqIntToWord(ANIMTYPE_RADIUS), NqTAG_END);
            if (t->value) d->radius = *(const NqFLOAT *)t->value;
            animated(obj, t->ident);
            break;
        case NqMSRBASEA_RenderRaytrace:
        case NqMSRBASEA_RenderScanline:
        case NqMSRBASEA_RenderPostProc:
        case NqMSRBASEA_Pseudo3D:
            set_bit(&d->renderflags, render_bit(t->ident), t->value != NULL);
            if (!creating) announce(obj, t);
            break;
        case NqMSRBASEA_Flags:
            d->renderflags = (NqUBYTE)(NqWordToInt(t->value) & 0xff);
            if (!creating) announce(obj, t);
            break;
        case NqVOLMEASA_ShowOnView:
            prepare(obj, t->ident);
            set_bit(&d->flags, NqVOLMEASF_SHOWONVIEW, t->value != NULL);
            if (!creating) announce(obj, t);
            animated(obj, t->ident);
            break;
        case NqVOLMEASA_Resolution:
        case NqVOLMEASA_MeasureVolume:
        case NqVOLMEASA_MeasureArea:
        case NqVOLMEASA_Fused:
            prepare(obj, t->ident);
            if (t->ident == NqVOLMEASA_Resolution)
                d->resolution = clamp_resolution((NqINT)NqWordToInt(t->value));
            else
                set_bit(&d->flags, measure_bit(t->ident), t->value != NULL);
            if (!creating) announce(obj, t);
            animated(obj, t->ident);
            ask_rebuild(obj);
            break;
        case NqVOLMEASA_Volume:
        case NqVOLMEASA_Area: break; // results, not settings
        default:
            if (!creating) {
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
            }
        }
    }
    return result;
}

void *volmeasure_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqvolmeasuredata *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) continue;
        switch (t->ident) {
        case NqVOLMEASA_Volume: *(NqFLOAT *)t->value = d->volume; break;
        case NqVOLMEASA_Area: *(NqFLOAT *)t->value = d->area; break;
        case NqVOLMEASA_ShowOnView: *(NqINT *)t->value = (d->flags & NqVOLMEASF_SHOWONVIEW) ? 1 : 0; break;
        case NqVOLMEASA_Resolution: *(NqINT *)t->value = d->resolution; break;
        case NqVOLMEASA_MeasureVolume:
        case NqVOLMEASA_MeasureArea:
        case NqVOLMEASA_Fused: *(NqINT *)t->value = d->flags & measure_bit(t->ident); break;
        case NqMSRBASEA_TextSize: *(NqFLOAT *)t->value = d->textsize; break;
        case NqMSRBASEA_Radius: *(NqFLOAT *)t->value = d->radius; break;
        case NqMSRBASEA_RenderRaytrace:
        case NqMSRBASEA_RenderScanline:
        case NqMSRBASEA_RenderPostProc:
        case NqMSRBASEA_Pseudo3D: *(NqINT *)t->value = (d->renderflags & render_bit(t->ident)) ? 1 : 0; break;
        case NqMSRBASEA_Flags: *(NqINT *)t->value = d->renderflags; break;
        case NqLEVA_HasRenderGeometry: *(NqINT *)t->value = (d->flags & NqVOLMEASF_SHOWONVIEW) ? 1 : 0; break;
        case NqRA_Icon: *(NqOBJ **)t->value = class_icon.get(icon_data); break;
        default: {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
        }
        }
    }
    return result;
}

// ---- file record ----

bool read_byte(NqOBJ *file, NqUBYTE *b) { return NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, b) != NULL; }
bool read_float(NqOBJ *file, NqFLOAT *f) { return NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, f) != NULL; }
bool read_long(NqOBJ *file, NqINT *v)
{
    NqLONG l = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &l)) return false;
    *v = (NqINT)l;
    return true;
}

// After the level's record: flags, text size, volume, (1) area, resolution, (2) render
// switches and radius. The fields of the record are taken only when all of them were read.
void *volmeasure_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, true, "nqvolmeasure");
    if (!file) return NULL;
    int version = 0;
    const bool named = nqmsr::version_in_table(tags, NqCLID_VOLUMEMEASURE, &version);
    if (named && version > RECORD_VERSION)
        NqFAIL(NULL, "nqvolmeasure: record version %d is newer than %d", version, RECORD_VERSION);
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    // A table that does not name the class gives version 0: the first layout.
    nqvolmeasuredata r = *idata(cl, obj);
    if (!read_byte(file, &r.flags) || !read_float(file, &r.textsize) || !read_float(file, &r.volume)) return NULL;
    if (version >= 1 && !read_float(file, &r.area)) return NULL;
    if (!read_long(file, &r.resolution)) return NULL;
    r.resolution = clamp_resolution(r.resolution);
    if (version >= 2 && (!read_byte(file, &r.renderflags) || !read_float(file, &r.radius))) return NULL;
    // A non-finite size or result in the record leaves the value the measure had.
    const nqvolmeasuredata &had = *idata(cl, obj);
    if (NqRefuseValue("nqvolmeasure", "TextSize", r.textsize)) r.textsize = had.textsize;
    if (NqRefuseValue("nqvolmeasure", "Volume", r.volume)) r.volume = had.volume;
    if (NqRefuseValue("nqvolmeasure", "Area", r.area)) r.area = had.area;
    if (NqRefuseValue("nqvolmeasure", "Thickness", r.radius)) r.radius = had.radius;
    // A record saved while a rebuild ran must not leave the measure deaf to later changes.
    r.flags &= (NqUBYTE)~NqVOLMEASF_BUSY;
    *idata(cl, obj) = r;
    return (void *)1;
}

void *volmeasure_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqmsr::record_file(tags, false, "nqvolmeasure");
    if (!file) return NULL;
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqvolmeasuredata *d = idata(cl, obj);
    // The busy mark belongs to a running rebuild, not to the measure's settings.
    const NqUBYTE flags = (NqUBYTE)(d->flags & ~NqVOLMEASF_BUSY);
    if (!NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(flags)) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->textsize) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->volume) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->area) ||
        !NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord((NqLONG)d->resolution)) ||
        !NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(d->renderflags)) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &d->radius))
        return NULL;
    return (void *)1;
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
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, volmeasure_attrs, &answer)) return answer;
    if (nqmsr::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &wire, &volmeasure_reg, &answer))
        return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = nqmsr::create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&volmeasure_reg, TEXT_NAME), created++);
        if (!o) return NULL;
        nqvolmeasuredata *d = idata(cl, o);
        memset(d, 0, sizeof *d);
        d->textsize = 15.0;
        d->radius = 1.0;
        d->resolution = 100;
        d->flags |= NqVOLMEASF_SHOWONVIEW | NqVOLMEASF_MEASUREVOLUME | NqVOLMEASF_FUSED;
        d->renderflags = NqMEF_RENDERRAYTRACE | NqMEF_PSEUDO3D;
        volmeasure_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return wire.class_attrs(cl, obj, method, (NqTAG *)p3);
    case NqRM_SET: return volmeasure_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return volmeasure_get(cl, obj, (NqTAG *)p3);
    case NqRM_READ: return volmeasure_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return volmeasure_write(cl, obj, p1, p2, (NqTAG *)p3);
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
