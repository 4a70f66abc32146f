// The file-instance page "p3fileinst": below the cube page's corners and sizes, the "File" frame
// (name, Geometrics, Load Geometry, Materials, Effects, Render As Instance) and the "Animation"
// frame (the animation type, the current and base index, repeat, ping-pong, reverse, the frame
// count, the format type, digits and string, and the current file shown). The fields are table
// rows of the page scheme; the hand code is the integer fields' write (a relative step moves each
// file instance from its own value), the animation type's range detection and the enabled states.
#include "plugins/objects/fileinst/p3fileinst.h"

#include <stdint.h>
#include <string.h>

#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqmx.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "primgad/p3cube.h"
#include "primgad/p3page.h"
#include "primgad/s3record.h"

namespace {

using namespace p3page;

enum Entry {
    E_DESCRIPTION,
    E_FILE,
    E_FILETIP,
    E_BROWSE,
    E_BROWSETIP,
    E_GEOMETRICS,
    E_GEOMETRICSTIP,
    E_MATERIALS,
    E_MATERIALSTIP,
    E_EFFECTS,
    E_EFFECTSTIP,
    E_FRAMETEXT,
    E_LOADGEOMETRY,
    E_LOADGEOMETRYTIP,
    E_RENDERASINSTANCE,
    E_RENDERASINSTANCETIP,
    E_ANIM,
    E_BASEINDEX,
    E_TILE,
    E_FLIP,
    E_REVERSE,
    E_NUMFRAMES,
    E_FORMATTYPE,
    E_FORMATDIGITS,
    E_FORMATSTRING,
    E_FRAME,
    E_CURRENTINDEX,
    E_CURRENTTIP,
    E_BASEINDEXTIP,
    E_DEFAULTFRMT,
    E_CUSTOMFRMT,
    E_ANIMNONE,
    E_ANIMAUTOMATIC,
    E_ANIMKEYFRAME,
    E_ANIMATIONTYPE,
    E_ANIMATIONTYPETIP,
    E_CURRENTNAME,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"File Instance Gadget", 0},
    {(char *)"File", (char *)"File", 0},
    {(char *)"FileTip", (char *)"File name", 0},
    {(char *)"Browse", (char *)"Browse...", 0},
    {(char *)"BrowseTip", (char *)"Browse Nordquil 3D File", 0},
    {(char *)"Geometrics", (char *)"Geometrics", 0},
    {(char *)"GeometricsTip", (char *)"Render geometrics objects from the file", 0},
    {(char *)"Materials", (char *)"Materials", 0},
    {(char *)"MaterialsTip", (char *)"Render material objects from the file", 0},
    {(char *)"Effects", (char *)"Effects", 0},
    {(char *)"EffectsTip", (char *)"Render particle effects from the file", 0},
    {(char *)"FrameText", (char *)"File", 0},
    {(char *)"LoadGeometry", (char *)"Load Geometry", 0},
    {(char *)"LoadGeometryTip", (char *)"Keeps geometry in memory for real time rendering", 0},
    {(char *)"RenderAsInstance", (char *)"Render As Instance", 0},
    {(char *)"RenderAsInstanceTip", (char *)"Uses render time instancing whenever possible", 0},
    {(char *)"Anim", (char *)"Animation", 0},
    {(char *)"BaseIndexLabel", (char *)"Base Index", 0},
    {(char *)"TileLabel", (char *)"Repeat", 0},
    {(char *)"FlipLabel", (char *)"Ping Pong", 0},
    {(char *)"ReverseLabel", (char *)"Reverse", 0},
    {(char *)"NumberOfFrames", (char *)"Frames", 0},
    {(char *)"FormatType", (char *)"Format Type", 0},
    {(char *)"FormatDigits", (char *)"Digits", 0},
    {(char *)"FormatString", (char *)"Format String", 0},
    {(char *)"Frame", (char *)"Current Image", 0},
    {(char *)"CurrentIndex", (char *)"Current Index", 0},
    {(char *)"CurrentTip", (char *)"Current texture index. Change this in record mode to key frame index changes.", 0},
    {(char *)"BaseIndexTip", (char *)"The index of the first image in the animated texture sequence (usually 0 or 1)",
     0},
    {(char *)"DefaultFrmt", (char *)"Default", 0},
    {(char *)"CustomFrmt", (char *)"Custom", 0},
    {(char *)"AnimNone", (char *)"None", 0},
    {(char *)"AnimAnimationFile", (char *)"Automatic", 0},
    {(char *)"AnimSeparateFiles", (char *)"Key Frame", 0},
    {(char *)"AnimationType", (char *)"Animation", 0},
    {(char *)"AnimationTypeTip", (char *)"Animation type", 0},
    {(char *)"CurrentName", (char *)"Current file", 0},
};

// The labels of the two cycles, in the order of their attribute's values.
constexpr int formattype_entries[] = {E_DEFAULTFRMT, E_CUSTOMFRMT};
char *formattype_slots[3];
const Choices formattype_labels = {formattype_entries, nullptr, 2, formattype_slots, nullptr};
constexpr int type_entries[] = {E_ANIMNONE, E_ANIMAUTOMATIC, E_ANIMKEYFRAME};
char *type_slots[4];
const Choices type_labels = {type_entries, nullptr, 3, type_slots, nullptr};

// The file requester of every page starts in one folder and lists one pattern.
char directory[1] = "";
char pattern[] = "*.nqd";
// The browse field's prompt is filled in from the catalogue at registration.
NqTAG browse_tags[] = {{NqBRGA_BrowsePrompt, nullptr},
                       {NqFLA_Directory, directory},
                       {NqFLA_Pattern, pattern},
                       {NqFLA_Action, NqIntToWord(NqFLACTION_OPEN)},
                       {NqTAG_END, nullptr}};
const NqTAG border_tags[] = {{NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};

enum { FILEFRAME, ANIMFRAME };

enum {
    F_NAME,
    F_PRIMS,
    F_LOADGEOM,
    F_MATS,
    F_EFFS,
    F_RENDER,
    F_ANIMTYPE,
    F_INDEX,
    F_BASEINDEX,
    F_TILE,
    F_FLIP,
    F_REVERSE,
    F_NUMFRAMES,
    F_FORMATTYPE,
    F_DIGITS,
    F_FORMAT,
    F_CURRNAME,
    F_COUNT
};

constexpr NqINT FRAME_FLAGS = NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY;
constexpr int MIN_DIGITS = 1, MAX_DIGITS = 5; // the digit slider's range

constexpr Box framed(int title, int before)
{
    Box b = frame_box(title, before);
    b.flags = FRAME_FLAGS;
    return b;
}
constexpr Box boxes[] = {framed(E_FRAMETEXT, F_NAME), framed(E_ANIM, F_ANIMTYPE)};

constexpr Field check(int text, int tip, int box, NqINT attribute, int method)
{
    Field f = check_field(text, box, box, attribute, method);
    return tip >= 0 ? with_tip(f, tip) : f;
}
// An integer field of an NqINTGVAL record, written by the page's own write.
constexpr Field record(int text, int tip, NqINT attribute, int method, NqINT lo, NqINT hi)
{
    Field f = routed(as_widget(int_field(text, ANIMFRAME, ANIMFRAME, attribute, method), NqCLID_INTGADGET, NqINTGA_Int),
                     Route::HANDLER);
    if (hi > lo) f = counted(f, lo, hi);
    return tip >= 0 ? with_tip(f, tip) : f;
}

constexpr Field fields[F_COUNT] = {
    routed(
        with_tip(with_tags(as_widget(text_field(E_FILE, FILEFRAME, FILEFRAME, NqFINSTA_FileName, NqFINSTPGM_FILENAME),
                                     NqCLID_BROWSEGADGET, NqFLA_File),
                           browse_tags),
                 E_FILETIP),
        Route::HANDLER),
    check(E_GEOMETRICS, E_GEOMETRICSTIP, FILEFRAME, NqFINSTA_Geometrics, NqFINSTPGM_PRIMS),
    check(E_LOADGEOMETRY, E_LOADGEOMETRYTIP, FILEFRAME, NqFINSTA_FullGeometry, NqFINSTPGM_FULLGEOMETRY),
    check(E_MATERIALS, E_MATERIALSTIP, FILEFRAME, NqFINSTA_Materials, NqFINSTPGM_MATS),
    check(E_EFFECTS, E_EFFECTSTIP, FILEFRAME, NqFINSTA_Effects, NqFINSTPGM_EFFS),
    check(E_RENDERASINSTANCE, E_RENDERASINSTANCETIP, FILEFRAME, NqFINSTA_RenderInstance, NqFINSTPGM_RENDERINSTANCE),
    routed(with_tip(choosing(cycle_field(E_ANIMATIONTYPE, ANIMFRAME, ANIMFRAME, NqFINSTA_AnimationType,
                                         NqFINSTPGM_ANIMATIONTYPE),
                             &type_labels),
                    E_ANIMATIONTYPETIP),
           Route::HANDLER),
    record(E_CURRENTINDEX, E_CURRENTTIP, NqFINSTA_Frame, NqFINSTPGM_FRAME, 0, 0),
    record(E_BASEINDEX, E_BASEINDEXTIP, NqFINSTA_BaseIndex, NqFINSTPGM_BASEINDEX, 0, 0),
    check(E_TILE, -1, ANIMFRAME, NqFINSTA_TileAnimation, NqFINSTPGM_TILE),
    check(E_FLIP, -1, ANIMFRAME, NqFINSTA_FlipAnimation, NqFINSTPGM_FLIP),
    check(E_REVERSE, -1, ANIMFRAME, NqFINSTA_ReverseAnimation, NqFINSTPGM_REVERSE),
    record(E_NUMFRAMES, -1, NqFINSTA_NumFrames, NqFINSTPGM_NUMFRAMES, 1, NqFINSTPG_MAXINDEX),
    choosing(cycle_field(E_FORMATTYPE, ANIMFRAME, ANIMFRAME, NqFINSTA_FormatType, NqFINSTPGM_FORMATTYPE),
             &formattype_labels),
    counted(as_widget(int_field(E_FORMATDIGITS, ANIMFRAME, ANIMFRAME, NqFINSTA_FormatDigits, NqFINSTPGM_FORMATDIGITS),
                      NqCLID_SLIDER, NqGSLA_Level),
            MIN_DIGITS, MAX_DIGITS),
    routed(text_field(E_FORMATSTRING, ANIMFRAME, ANIMFRAME, NqFINSTA_Format, NqFINSTPGM_FORMAT), Route::HANDLER),
    routed(with_tags(as_widget(text_field(E_CURRENTNAME, ANIMFRAME, ANIMFRAME, NqFINSTA_CurrentName, 0), NqCLID_TEXT,
                               NqGTA_Text),
                     border_tags),
           Route::NONE),
};

static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");

// The current file alone asks for no refresh: it follows the next listed change.
constexpr TagRange watched[] = {{NqFINSTA_FileName, NqFINSTA_FullGeometry},
                                {NqFINSTA_RenderInstance, NqFINSTA_RenderInstance},
                                {NqFINSTA_AnimationType, NqFINSTA_Format}};

// What the two text fields showed at the last refresh: Enter in a field showing the selection's
// first name (the names differ) must not give that name to every file instance.
struct Shown {
    char text[2][NqFINST_NAMESIZE];
    bool known[2];
};
constexpr int text_fields[2] = {F_NAME, F_FORMAT};
constexpr NqINT text_tags[2] = {NqFLA_File, NqGSA_String};

NqCLASSREG finstpage_reg;
NqAPP *finstpage_app; // whose macro object records the range detection

bool methods(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result);
void forget_app(const Page &);
void *handle(const Page &p, NqCLASS *cl, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3);

const Page page =
    p3page::define(NqCLID_FILEINSTANCEPROPGADGET, NqCLID_CUBEPROPGADGET, "p3fileinst", NqCLID_FILEINSTANCE,
                   "models/geometrics/primitives/FileInstanceObject", locale, E_COUNT, &finstpage_reg)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(watched)
        .creating_super_with(NqPCUBGA_HideCoveredOpts, 1)
        .registering_super(NqRegisterCubepropgadgetClass)
        .from_library("nqfileinst")
        .described_by(E_DESCRIPTION)
        .handled_by(handle)
        .answering(methods)
        .keeping_own((int)sizeof(Shown))
        .realizing(Realize::FRAMES)
        .freed_by(forget_app);

// A freed class's catalogue is closed: its prompt text goes, and so does the application.
void forget_app(const Page &)
{
    browse_tags[0].value = nullptr;
    finstpage_app = nullptr;
}

int field_of(int method)
{
    for (int i = 0; i < F_COUNT; i++)
        if (fields[i].method == method) return i;
    return -1;
}

NqINT active_of(NqOBJ *widget, NqINT tag)
{
    NqINT v = 0;
    if (widget) NqGetAttrs(widget, tag, &v, NqTAG_END);
    return v;
}

void set_enabled(NqOBJ *widget, bool enabled)
{
    if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(enabled ? 0 : 1), NqTAG_END);
}

// The enabled states follow the values just shown: the animation type, the format type and
// the repeat switch; without a model every animation field but the type is greyed.
void enable_fields(const Data *d)
{
    NqOBJ *const *w = d->widgets;
    const NqINT anim = active_of(w[F_ANIMTYPE], NqMXGA_Active);
    const NqINT fmt = active_of(w[F_FORMATTYPE], NqMXGA_Active);
    const NqINT repeat = active_of(w[F_TILE], NqGCBA_Checked);
    const bool off = !d->model || anim == NqFINSTANIM_NONE;
    const bool automatic = d->model && anim == NqFINSTANIM_AUTOMATIC;
    const bool keyframe = anim == NqFINSTANIM_KEYFRAME && !off;
    set_enabled(w[F_BASEINDEX], keyframe);
    set_enabled(w[F_INDEX], keyframe);
    set_enabled(w[F_TILE], automatic);
    set_enabled(w[F_REVERSE], automatic);
    set_enabled(w[F_NUMFRAMES], automatic);
    set_enabled(w[F_FLIP], automatic && repeat);
    set_enabled(w[F_FORMATTYPE], !off);
    set_enabled(w[F_DIGITS], !off && fmt == 0);
    set_enabled(w[F_FORMAT], !off && fmt == 1);
    set_enabled(w[F_CURRNAME], !off);
}

// Keeps what the text fields show now.
void remember_texts(Data *d)
{
    Shown *s = own_of<Shown>(d);
    for (int k = 0; k < 2; k++) {
        const char *text = nullptr;
        NqOBJ *w = d->widgets[text_fields[k]];
        if (w) NqGetAttrs(w, text_tags[k], &text, NqTAG_END);
        s->known[k] = text && strlen(text) < sizeof s->text[k];
        if (s->known[k]) strcpy(s->text[k], text);
    }
}

// A text field: an entered text is written to every selected file instance unless it is the
// text the field shows from the selection (the user entered nothing new).
void write_text(Data *d, const Field &f, void *p1, void *p3)
{
    NqOBJ *model = d->model;
    if (!model) return;
    const int k = &f == &fields[F_NAME] ? 0 : 1;
    const Shown *s = own_of<Shown>(d);
    const char *text = (const char *)p3;
    chosen_write(model, p1, [&] {
        if (s->known[k] && strcmp(s->text[k], text ? text : "") == 0) return;
        NqOWuSetString(model, f.attribute, text ? text : "");
    });
}

// The least value of an integer field: its widget's own, else the floor of the attribute's record.
NqINT least_of(const Field &f)
{
    if (f.span.given) return (NqINT)f.span.lo;
    const fieldref::Facts facts = fieldref::facts_of(NqCLID_FILEINSTANCE, f.attribute);
    return facts.low ? (NqINT)facts.lo : INT32_MIN;
}

// An integer field: its press, release and loss of focus carry no change and write nothing; a
// relative move steps each selected file instance from its own value (never below the field's
// least), a typed or absolute value goes to every one. A drag is one undo step.
void write_record(Data *d, const Field &f, void *p1, void *p3)
{
    NqOBJ *model = d->model;
    const NqINTGVAL *rec = (const NqINTGVAL *)p3;
    if (!model) return;
    guarded_write(model, NqWordToInt(p1), d->undo_active, NqWGK_INTRECORD, rec, [&] {
        if (!rec) return;
        const NqINT least = least_of(f);
        if (rec->relative)
            NqOWuStepInt(model, f.attribute, rec->i, least);
        else
            NqOWuSetInt(model, f.attribute, rec->i < least ? least : rec->i);
    });
}

// Sends the layer one message inside its exclusive lock (an undo bracket's end, say).
void locked(NqOBJ *model, int method)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, method, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
}

// Every selected file instance detects its index range: recorded (and so run) as the lock, the
// detection on the selection and the release; without a macro object the same is run directly.
void detect_ranges(NqOBJ *model)
{
    NqOBJ *macros = finstpage_app ? NqAppMacros(finstpage_app) : nullptr;
    if (!macros) {
        NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
        NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqFINSTM_DETECTINDEXRANGE),
                  NqOLAYA_PMsg, NqIntToWord(0), NqTAG_END);
        NqSendMsgA3(model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
        return;
    }
    s3record::bracket_on_prims(finstpage_app, model, [&](NqOBJ *m) {
        NqSendMsg(m, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
                  NqIntToWord(NqOLAYM_PERFORMONSELECTED), NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam,
                  NqIntToWord(NqFINSTM_DETECTINDEXRANGE), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag,
                  NqIntToWord(NqOLAYA_PMsg), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT),
                  NqTAG_END);
    });
}

// The animation type is chosen by the cycle's release; a sequence type also detects every
// selected file instance's range. The choice and the detection are one undo step.
void write_animation_type(Data *d, void *p1, void *p3)
{
    NqOBJ *model = d->model;
    const NqINT type = NqWordToInt(p3);
    // A type the file instance does not know is refused before anything is written: the range
    // detection would otherwise run for a choice no file instance takes.
    if (!model || type < NqFINSTANIM_NONE || type > NqFINSTANIM_KEYFRAME) return;
    chosen_write(model, p1, [&] {
        if (type == NqFINSTANIM_NONE) {
            NqOWuSetInt(model, NqFINSTA_AnimationType, type);
            return;
        }
        locked(model, NqOLAYM_BEGINATOMARYUNDO);
        NqOWuSetInt(model, NqFINSTA_AnimationType, type);
        detect_ranges(model);
        locked(model, NqOLAYM_ENDATOMARYUNDO);
    });
}

// One field's change, by the page's own write or by the table's.
void *write(NqOBJ *obj, int field, void *event, void *value)
{
    NqCLASS *cl = finstpage_reg.cl;
    if (!cl || !obj || field < 0 || !NqObjectIsOfKind(obj, NqCLID_FILEINSTANCEPROPGADGET)) return obj;
    Data *d = data_of(cl, obj);
    const Field &f = fields[field];
    if (field == F_ANIMTYPE)
        write_animation_type(d, event, value);
    else if (field == F_NAME || field == F_FORMAT)
        write_text(d, f, event, value);
    else if (f.route == Route::HANDLER)
        write_record(d, f, event, value);
    else
        write_field(page, obj, d, field, event, value);
    return obj;
}

void *handle(const Page &, NqCLASS *, NqOBJ *obj, Data *, const Field &f, void *p1, void *p3)
{
    return write(obj, field_of(f.method), p1, p3);
}

void *call_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p3)
{
    switch (method) {
    case NqFINSTPGM_FORMAT: return NqFINSTPGM_FORMAT_MTH(cl, obj, p1, p3);
    case NqFINSTPGM_FORMATDIGITS: return NqFINSTPGM_FORMATDIGITS_MTH(cl, obj, p1, p3);
    case NqFINSTPGM_FORMATTYPE: return NqFINSTPGM_FORMATTYPE_MTH(cl, obj, p1, p3);
    case NqFINSTPGM_NUMFRAMES: return NqFINSTPGM_NUMFRAMES_MTH(cl, obj, p1, p3);
    case NqFINSTPGM_REVERSE: return NqFINSTPGM_REVERSE_MTH(cl, obj, p1, p3);
    case NqFINSTPGM_FLIP: return NqFINSTPGM_FLIP_MTH(cl, obj, p1, p3);
    case NqFINSTPGM_TILE: return NqFINSTPGM_TILE_MTH(cl, obj, p1, p3);
    case NqFINSTPGM_FRAME: return NqFINSTPGM_FRAME_MTH(cl, obj, p1, p3);
    case NqFINSTPGM_BASEINDEX: return NqFINSTPGM_BASEINDEX_MTH(cl, obj, p1, p3);
    default: return NqFINSTPGM_ANIMATIONTYPE_MTH(cl, obj, p1, p3);
    }
}

bool methods(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    if (method >= NqFINSTPGM_FORMAT && method <= NqFINSTPGM_ANIMATIONTYPE) {
        *result = call_method(cl, obj, method, p1, p3);
        return true;
    }
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqPRPGADM_DOUPDATE:
        refresh_page(p, d, (NqOBJ *)p3);
        if (p3) remember_texts(d);
        enable_fields(d);
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    case NqRM_UNREF:
        // A model let go is forgotten (a drag still open on it ends first).
        if (p3 && (NqOBJ *)p3 == d->model) {
            close_bracket(d->model, d->undo_active);
            d->model = nullptr;
        }
        return false;
    default: return false;
    }
}

} // namespace

void *NqFINSTPGM_FORMAT_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value)
{
    return write(obj, F_FORMAT, event, value);
}
void *NqFINSTPGM_FORMATDIGITS_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value)
{
    return write(obj, F_DIGITS, event, value);
}
void *NqFINSTPGM_FORMATTYPE_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value)
{
    return write(obj, F_FORMATTYPE, event, value);
}
void *NqFINSTPGM_NUMFRAMES_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value)
{
    return write(obj, F_NUMFRAMES, event, value);
}
void *NqFINSTPGM_REVERSE_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value)
{
    return write(obj, F_REVERSE, event, value);
}
void *NqFINSTPGM_FLIP_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value) { return write(obj, F_FLIP, event, value); }
void *NqFINSTPGM_TILE_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value) { return write(obj, F_TILE, event, value); }
void *NqFINSTPGM_FRAME_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value)
{
    return write(obj, F_INDEX, event, value);
}
void *NqFINSTPGM_BASEINDEX_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value)
{
    return write(obj, F_BASEINDEX, event, value);
}
void *NqFINSTPGM_ANIMATIONTYPE_MTH(NqCLASS *, NqOBJ *obj, void *event, void *value)
{
    return write(obj, F_ANIMTYPE, event, value);
}

int NqRegisterFileInstancePropGadgetClass(NqAPP *app)
{
    // The file instance it is bound to comes first, the cube page with the page.
    if (!app || !NqRegisterFileInstanceClass(app)) return 0;
    if (!p3page::page_register(page, app)) return 0;
    finstpage_app = app;
    browse_tags[0].value = NqClassRegText(&finstpage_reg, E_BROWSE);
    return 1;
}
