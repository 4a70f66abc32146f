// The Vulkan view's settings page "nqvulkangad" (3062, a canvas gadget 1927) of the
// view-properties window: the view model's shading mode, display lists, handle visibility,
// material updates and canvas flags, and the settings model's switches, fog and line width.
// Every edit goes through the one write guard and is one recorded action on "NqCurrentView" or
// "NqCurrentCanvas"; a refresh sets the widgets and writes nothing.
#include "plugins/canvas/vulkan/nqvulkan.h"

#include <string.h>

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqcanvasgad.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"

namespace {

// Builds a page of widgets from the specs table and ties it to two models: the view model and the
// settings model found as its extension. Models drive the widgets through refresh(), which runs
// when the page is shown, gets a new model or receives an update. Widgets drive the models through
// mapped methods, which gad_dispatch() looks up in the edits table and edit() turns into a
// recorded set message. GadData holds the state both directions share, and follow() is where the
// page changes models. The class must be registered before a page is made, because the texts and
// cycle labels come from the registration.
enum {
    S_DISPLAYLISTS = 0,
    // Entries up to S_UPDATETEXTURES come in pairs, label first and tool tip next: 2 is the label
    // "Two sided" and 3 its tip.
    S_TWOSIDED = 2,
    S_TRUECOLOR = 4,
    S_DOUBLEBUFFER = 6,
    S_FLATSHADED = 8,
    S_CULLFACE = 10,
    S_TRANSPARENCY = 12,
    S_ANTIALIASED = 14,
    S_FOG = 16,
    S_FOGSTART = 18,
    S_FOGEND = 20,
    S_FOGCOLOR = 22,
    S_SMOOTHEDGES = 24,
    S_LINEWIDTH = 26,
    S_UPDATETEXTURES = 28,
    // From here on there are no tips: 30 is the label of the cycle, and S_WIRE starts its four
    // choices, 31 to 34, which makes S_COUNT 35.
    S_SHADINGMODE = 30,
    S_WIRE = 31,
    S_COUNT = 35
};

// The order must match the S_ numbers, since text() looks entries up by position.
NqLOCALE texts[S_COUNT] = {
    {(char *)"DisplayLists", (char *)"Display lists", 0},
    {(char *)"DisplayListsTip", (char *)"Use display lists", 0},
    {(char *)"TwoSided", (char *)"Two sided", 0},
    {(char *)"TwoSidedTip", (char *)"Two sided materials", 0},
    {(char *)"TrueColor", (char *)"True Color", 0},
    {(char *)"TrueColorTip", (char *)"True Color", 0},
    {(char *)"DoubleBuffer", (char *)"Double Buffer", 0},
    {(char *)"DoubleBufferTip", (char *)"Use double buffered drawing", 0},
    {(char *)"FlatShaded", (char *)"Flat shaded", 0},
    {(char *)"FlatShadedTip", (char *)"Draw flat shaded surface", 0},
    {(char *)"CullFace", (char *)"Cull face", 0},
    {(char *)"CullFaceTip", (char *)"Check to get cull face hidden surface elimination, clear to get Z-buffer", 0},
    {(char *)"Transparency", (char *)"Transparency", 0},
    {(char *)"TransparencyTip", (char *)"Forced visibility of handles is shaded mode on/off", 0},
    {(char *)"AntiAliasedLines", (char *)"Anti-aliased lines", 0},
    {(char *)"AntiAliasedLinesTip", (char *)"Draw anti-aliased lines", 0},
    {(char *)"Fog", (char *)"Fog", 0},
    {(char *)"FogTip", (char *)"Depth cue on/off", 0},
    {(char *)"FogStart", (char *)"Fog start", 0},
    {(char *)"FogStartTip", (char *)"Distance from camera where fog starts", 0},
    {(char *)"FogEnd", (char *)"End", 0},
    {(char *)"FogEndTip", (char *)"Distance after which everything is totally fogged", 0},
    {(char *)"FogColor", (char *)"Fog color", 0},
    {(char *)"FogColorTip", (char *)"Fog color", 0},
    {(char *)"SmoothEdges", (char *)"Edges", 0},
    {(char *)"SmoothEdgesTip", (char *)"Smooth edges", 0},
    {(char *)"LineWidth", (char *)"Line width", 0},
    {(char *)"LineWidthTip", (char *)"Thickness of lines", 0},
    {(char *)"UpdateTextures", (char *)"Update textures", 0},
    {(char *)"UpdateTexturesTip", (char *)"If set, changed textures and materials are recomputed automatically", 0},
    {(char *)"ShadingMode", (char *)"Shading", 0},
    {(char *)"Wire", (char *)"Wire", 0},
    {(char *)"Shaded", (char *)"Shaded", 0},
    {(char *)"WireOnShaded", (char *)"Wire+shaded", 0},
    {(char *)"HiddenLine", (char *)"Hidden line", 0},
};

// Four choices and a closing NULL, filled at registration. The array is static because
// make_widget() passes its address to the cycle gadget.
char *shadingmode_labels[5];

// Instance data of one page. create() clears it with memset, so its members must stay plain data
// for which all zero bits is a valid start.
struct GadData {
    NqOBJ *parent, *packer, *settings, *viewmodel;
    // While this is 0 refresh() leaves the widgets alone; visible_before() catches up with a full
    // refresh when the page is shown.
    NqINT shown;
    NqVULKANGADWIDGETS w;
    // Bit 1 lets the true colour box be made and bit 2 the double buffer box.
    NqINT features;
    // The row for the fog start and fog end fields, packed inside the main packer and made when
    // the first of them comes up.
    NqOBJ *hpacker;
};

NqCLASSREG gad_reg;

// Valid for instances only; a class message has no GadData behind its object.
GadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (GadData *)NqCL_IADDR(cl, obj); }
const char *text(int n) { return NqClassRegText(&gad_reg, n); }

// One widget: its slot, class, text entry, event, whether it has a tool tip and the help path.
struct Spec {
    // A pointer to member, so one loop can fill or read any slot as d->w.*s.slot.
    NqOBJ *NqVULKANGADWIDGETS::*slot;
    NqCLID clid;
    int entry;
    int method;
    // A set tip requires the tip text to stand right after the label, as make_widget() reads entry
    // + 1.
    bool tip, help, in_row;
};
// The table order is the packing order. Fog start and fog end share one row, which takes its place
// where the first of them stands.
const Spec specs[] = {
    {&NqVULKANGADWIDGETS::shadingmode, NqCLID_CYCLE, S_SHADINGMODE, NqVKGADM_SHADINGMODE, false, true, false},
    {&NqVULKANGADWIDGETS::displaylists, NqCLID_CHECKBOX, S_DISPLAYLISTS, NqVKGADM_DISPLAYLISTS, true, true, false},
    {&NqVULKANGADWIDGETS::twosided, NqCLID_CHECKBOX, S_TWOSIDED, NqVKGADM_TWOSIDED, true, true, false},
    {&NqVULKANGADWIDGETS::truecolor, NqCLID_CHECKBOX, S_TRUECOLOR, NqVKGADM_TRUECOLOR, true, false, false},
    {&NqVULKANGADWIDGETS::doublebuffer, NqCLID_CHECKBOX, S_DOUBLEBUFFER, NqVKGADM_DOUBLEBUFFER, true, true, false},
    {&NqVULKANGADWIDGETS::flatshaded, NqCLID_CHECKBOX, S_FLATSHADED, NqVKGADM_FLATSHADED, true, true, false},
    {&NqVULKANGADWIDGETS::updatetextures, NqCLID_CHECKBOX, S_UPDATETEXTURES, NqVKGADM_UPDATETEXTURES, true, true,
     false},
    {&NqVULKANGADWIDGETS::transparency, NqCLID_CHECKBOX, S_TRANSPARENCY, NqVKGADM_TRANSPARENCY, true, true, false},
    {&NqVULKANGADWIDGETS::antialiasedlines, NqCLID_CHECKBOX, S_ANTIALIASED, NqVKGADM_ANTIALIASEDLINES, true, true,
     false},
    {&NqVULKANGADWIDGETS::fog, NqCLID_CHECKBOX, S_FOG, NqVKGADM_FOG, true, true, false},
    {&NqVULKANGADWIDGETS::fogstart, NqCLID_FLOATGADGET, S_FOGSTART, NqVKGADM_FOGSTART, true, true, true},
    {&NqVULKANGADWIDGETS::fogend, NqCLID_FLOATGADGET, S_FOGEND, NqVKGADM_FOGEND, true, true, true},
    {&NqVULKANGADWIDGETS::fogcolor, NqCLID_COLORGADGET, S_FOGCOLOR, NqVKGADM_FOGCOLOR, true, true, false},
    {&NqVULKANGADWIDGETS::linewidth, NqCLID_FLOATGADGET, S_LINEWIDTH, NqVKGADM_LINEWIDTH, true, true, false},
};

NqOBJ *make_widget(const Spec &s, NqOBJ *parent)
{
    const NqINT fogfield = s.method == NqVKGADM_FOGSTART || s.method == NqVKGADM_FOGEND;
    // One argument list serves all widget classes: an option that does not apply gets NqTAG_IGNORE
    // as its tag, and its value is then skipped. Only the cycle gets labels, only the two fog
    // distances lose the slider and use the canvas scale, and only the line width sets a unit
    // type.
    return (NqOBJ *)NqObjectCreate(
        s.clid, NqWGA_Parent, parent, NqGA_Text, text(s.entry), s.tip ? NqGA_ToolTip : NqTAG_IGNORE,
        s.tip ? text(s.entry + 1) : NULL, s.help ? NqWGA_HelpURL : NqTAG_IGNORE, "windows/viewprop",
        s.clid == NqCLID_CYCLE ? NqMXILTGA_Labels : NqTAG_IGNORE, shadingmode_labels,
        fogfield ? NqFLGA_NoSlider : NqTAG_IGNORE, NqIntToWord(1), fogfield ? NqFLGA_UseScaleCanvas : NqTAG_IGNORE,
        NqIntToWord(1), s.method == NqVKGADM_LINEWIDTH ? NqFLGA_UnitType : NqTAG_IGNORE, NqIntToWord(4), NqTAG_END);
}

void insert(NqOBJ *manager, NqOBJ *slave)
{
    NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(9), NqTAG_END);
}

// Slots without a widget are skipped. The callback is a plain function pointer, so lambdas passed
// here cannot capture; whatever they need comes through d and gadget.
void each_widget(GadData *d, void (*f)(GadData *, const Spec &, NqOBJ *, NqOBJ *), NqOBJ *gadget)
{
    for (const Spec &s : specs)
        if (NqOBJ *w = d->w.*s.slot) f(d, s, w, gadget);
}

// On failure it returns false and leaves what was made so far in d; the caller must then run
// delete_widgets().
bool make_widgets(GadData *d, NqOBJ *gadget)
{
    d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!d->packer) return false;
    // The page's own reference on the packer, given back in delete_widgets().
    NqSendMsgA(d->packer, NqRM_REF, NULL);
    for (const Spec &s : specs) {
        // A box the canvas has no feature for is not made and its slot stays NULL: features 2
        // gives double buffer without true colour. Code that uses the slots therefore tests them
        // first.
        if (s.slot == &NqVULKANGADWIDGETS::truecolor && !(d->features & 1)) continue;
        if (s.slot == &NqVULKANGADWIDGETS::doublebuffer && !(d->features & 2)) continue;
        if (s.in_row && !d->hpacker) {
            if (!(d->hpacker = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(1), NqTAG_END)))
                return false;
            insert(d->packer, d->hpacker);
        }
        NqOBJ *w = make_widget(s, d->parent);
        if (!w) return false;
        d->w.*s.slot = w;
        insert(s.in_row ? d->hpacker : d->packer, w);
        // Changes of the widget now arrive at the page as s.method, which gad_dispatch() finds in
        // the edits table. delete_widgets() must unmap with the same pair of object and method.
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(s.method), NqTAG_END);
    }
    return true;
}

// A NULL converter clears the old one. The colour gadget takes it under a tag of its own, so it
// stands outside the loop.
void set_converter(GadData *d, NqOBJ *converter)
{
    for (NqOBJ *f : {d->w.fogstart, d->w.fogend, d->w.linewidth})
        if (f) NqSetAttrs(f, NqFLGA_UnitConverter, converter, NqTAG_END);
    if (d->w.fogcolor) NqSetAttrs(d->w.fogcolor, NqCOLGDA_UnitConverter, converter, NqTAG_END);
}

// Works on a half-built page as well as a full one. The widgets are unmapped while their slots are
// still known, then the packer is released and the slots are cleared, so a second call finds
// nothing to do.
void delete_widgets(GadData *d, NqOBJ *gadget)
{
    set_converter(d, NULL);
    each_widget(
        d,
        [](GadData *, const Spec &s, NqOBJ *w, NqOBJ *g) {
            NqSendMsg(w, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, g, NqWGA_MapToMethod, NqIntToWord(s.method), NqTAG_END);
        },
        gadget);
    // The packer owns the widgets; a widget made but not yet packed goes by itself.
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = d->hpacker = NULL;
    d->w = NqVULKANGADWIDGETS{};
}

// Gives 0 for a missing object, and also when the query leaves v untouched.
NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = 0;
    if (o) NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}
NqFLOAT float_of(NqOBJ *o, NqINT tag)
{
    NqFLOAT v = 0;
    if (o) NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

void check(NqOBJ *w, bool on)
{
    if (w) NqSetAttrs(w, NqGCBA_Checked, NqIntToWord(on ? 1 : 0), NqTAG_END);
}
void disable(NqOBJ *w, bool off)
{
    if (w) NqSetAttrs(w, NqGA_Disabled, NqIntToWord(off ? 1 : 0), NqTAG_END);
}
void show_float(NqOBJ *w, NqFLOAT v)
{
    // A float is passed by address, not as a word like the integers in check() and disable().
    if (w) NqSetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
}

// Copies model values into widgets. Tag 0 means every attribute; another tag updates only what
// depends on it, so NqVKMODA_Fog sets the fog box and enables or disables the three fog fields,
// but not their values. The answer is NULL for a hidden page and 1 otherwise, even without a view
// model.
void *refresh(GadData *d, NqINT tag)
{
    if (!d->shown) return NULL;
    if (!d->viewmodel) return NqIntToWord(1);
    const bool all = tag == 0;
    auto is = [&](NqINT t) { return all || tag == t; };
    NqOBJ *m = d->settings, *v = d->viewmodel;
    // The view model may have no settings extension; then only the view's own widgets are updated.
    if (m) {
        if (is(NqVKMODA_TwoSided)) check(d->w.twosided, int_of(m, NqVKMODA_TwoSided));
        if (is(NqVKMODA_FlatShaded)) check(d->w.flatshaded, int_of(m, NqVKMODA_FlatShaded));
        if (is(NqVKMODA_CullFace)) check(d->w.cullface, int_of(m, NqVKMODA_CullFace));
        if (is(NqVKMODA_AntiAliasedLines)) check(d->w.antialiasedlines, int_of(m, NqVKMODA_AntiAliasedLines));
        if (is(NqVKMODA_SmoothEdges)) check(d->w.smoothedges, int_of(m, NqVKMODA_SmoothEdges));
        if (is(NqVKMODA_LineWidth)) show_float(d->w.linewidth, float_of(m, NqVKMODA_LineWidth));
        if (is(NqVKMODA_Fog)) {
            const bool fog = int_of(m, NqVKMODA_Fog) != 0;
            check(d->w.fog, fog);
            // The fog fields can be edited only while fog is on.
            for (NqOBJ *w : {d->w.fogend, d->w.fogstart, d->w.fogcolor}) disable(w, !fog);
        }
        if (is(NqVKMODA_FogEnd)) show_float(d->w.fogend, float_of(m, NqVKMODA_FogEnd));
        if (is(NqVKMODA_FogStart)) show_float(d->w.fogstart, float_of(m, NqVKMODA_FogStart));
        if (is(NqVKMODA_FogColor) && d->w.fogcolor) {
            NqFLOATCOLOR c = {0, 0, 0, 1};
            NqGetAttrs(m, NqVKMODA_FogColor, &c, NqTAG_END);
            // The gadget takes three components, so alpha is dropped here; edit() fetches it from
            // the model again before writing.
            NqFLOATCOLOR3 c3 = {c.red, c.green, c.blue};
            NqSetAttrs(d->w.fogcolor, NqCOLGADA_Color, &c3, NqTAG_END);
        }
    }
    if (is(NqVMODA_UseDisplayLists)) check(d->w.displaylists, int_of(v, NqVMODA_UseDisplayLists));
    // Either tag rereads the mode, since it also decides which surface options can be edited: wire
    // mode disables them.
    if (is(NqVMODA_ShadingMode) || is(NqVMODA_Shaded)) {
        const NqINT mode = int_of(v, NqVMODA_ShadingMode);
        if (d->w.shadingmode) NqSetAttrs(d->w.shadingmode, NqMXGA_Active, NqIntToWord(mode), NqTAG_END);
        for (NqOBJ *w : {d->w.flatshaded, d->w.updatetextures, d->w.transparency, d->w.cullface, d->w.twosided})
            disable(w, mode == NqVMS_WIRE);
    }
    if (is(NqVMODA_HiddenVisibility)) check(d->w.transparency, int_of(v, NqVMODA_HiddenVisibility));
    // The box says the opposite of the attribute: NoMaterialUpdates 1 shows as unchecked. edit()
    // turns it back.
    if (is(NqVMODA_NoMaterialUpdates)) check(d->w.updatetextures, !int_of(v, NqVMODA_NoMaterialUpdates));
    if (is(NqVMODA_CanvasFlags)) {
        const NqINT flags = int_of(v, NqVMODA_CanvasFlags);
        // Two bits of one word: flags 12 checks both boxes, flags 4 only double buffer. edit()
        // must use the same bits.
        check(d->w.truecolor, flags & 8);
        check(d->w.doublebuffer, flags & 4);
    }
    return NqIntToWord(1);
}

// Moves the page from its present models to those of viewmodel, or to none when that is NULL. The
// page is a dependent of both the view model and the settings model, so each needs its own add and
// remove.
void follow(GadData *d, NqOBJ *gadget, NqOBJ *viewmodel)
{
    NqOBJ *old_view = d->viewmodel, *old_settings = d->settings;
    // The fields change before the old models are told, so a message about them that arrives
    // meanwhile no longer matches the page's models.
    d->viewmodel = viewmodel;
    d->settings = NULL;
    if (old_view) NqSendMsgA3(old_view, NqMM_REMOVEDEPENDENT, NULL, NULL, gadget);
    if (old_settings) NqSendMsgA3(old_settings, NqMM_REMOVEDEPENDENT, NULL, NULL, gadget);
    if (viewmodel) {
        NqSendMsgA3(viewmodel, NqMM_ADDDEPENDENT, NULL, NULL, gadget);
        d->settings =
            (NqOBJ *)NqSendMsgA3(viewmodel, NqVMODM_FINDEXTENSION, NULL, NULL, NqIntToWord(NqCLID_VULKANMODEL));
        if (d->settings) NqSendMsgA3(d->settings, NqMM_ADDDEPENDENT, NULL, NULL, gadget);
    }
    refresh(d, 0);
}

// ---- attributes ----
int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    GadData *d = gdata(cl, obj);
    // Kept because NqRM_COPY makes the copy under the same parent. The widgets were created
    // directly under the old parent, so each is moved as well.
    d->parent = (NqOBJ *)given->value;
    each_widget(
        d, [](GadData *g, const Spec &, NqOBJ *w, NqOBJ *) { NqSetAttrs(w, NqWGA_Parent, g->parent, NqTAG_END); }, obj);
    return 1;
}
int model_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    follow(gdata(cl, obj), obj, (NqOBJ *)given->value);
    return 1;
}
int converter_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    set_converter(gdata(cl, obj), (NqOBJ *)given->value);
    return 1;
}
int visible_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    GadData *d = gdata(cl, obj);
    if (d->packer) NqSetAttrs(d->packer, NqWGA_Visible, given->value, NqTAG_END);
    // Must be set before the refresh, which returns at once while shown is 0.
    d->shown = given->value ? 1 : 0;
    if (d->shown) refresh(d, 0);
    return 1;
}

// Geometry lives in the packer; text, disabled and conflict are not the page's.
int rest_set(NqCLASS *cl, NqOBJ *obj, NqTAG *t, int)
{
    GadData *d = gdata(cl, obj);
    // The page keeps no position or size of its own: setting one moves the packer, and rest_get()
    // reads it back from there.
    if (t->ident >= NqWGA_Left && t->ident <= NqWGA_Height) {
        if (d->packer) NqSetAttrs(d->packer, t->ident, t->value, NqTAG_END);
        return NqREST_TAKEN;
    }
    if (t->ident == NqGA_Text || t->ident == NqGA_Disabled || t->ident == NqGA_Conflict) return NqREST_SAME;
    return NqREST_PASS;
}
int rest_get(NqCLASS *cl, NqOBJ *obj, NqTAG *t, int)
{
    GadData *d = gdata(cl, obj);
    const NqINT tag = t->ident;
    // The range has a gap: 41506 is asked of the packer, while 41507 and 41508 are passed on.
    const bool geometry = (tag >= NqWGA_Left && tag <= 41506) || (tag >= 41509 && tag <= NqWGA_Visible);
    if (!geometry || !d->packer) return NqREST_PASS;
    // For a query t->value is the address for the answer, so the packer writes straight to the
    // caller's variable.
    NqGetAttrs(d->packer, tag, t->value, NqTAG_END);
    return NqREST_TAKEN;
}

// These four attributes have handlers because the widgets or the models must follow them; other
// tags reach rest_set() and rest_get() through the end entry.
const NqTAGNAME gad_attrs[] = {
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT, parent_before),
    NqFollowed("Model", NqWGA_Model, NqTID_OBJECT, model_before),
    NqFollowed("UnitConverter", NqCVGA_UnitConverter, NqTID_OBJECT, converter_before),
    NqFollowed("Visible", NqWGA_Visible, NqTID_BOOLEAN, visible_before),
    NqTableEnd().rest_to(rest_set, rest_get),
};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "VulkanSettingsGadget", nullptr, nullptr, nullptr};

// ---- edits ----
void record(NqOBJ *target, const char *name, NqINT tag, void *param, NqINT type)
{
    // The set message goes through the application's macro object instead of straight to the
    // target, which makes the edit a recorded action. The form of param depends on type: a word
    // for NqMCTP_INT, an address for a float or colour.
    NqSendMsg(NqAppMacros(gad_reg.app), NqMCM_EXECSNDMSG, NqMCT_ObjName, name, NqMCT_ExecOn, target, NqMCT_ExecMth,
              NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(tag), NqMCT_ExecParam, param, NqMCT_ExecType,
              NqIntToWord(type), NqTAG_END);
}

struct Edit {
    int method;
    NqINT tag;
    bool canvas; // on the settings model; else the view model
    int kind;    // what the widget reports
};
// Every method named in specs needs a row here, or its changes would fall through to the
// superclass. True colour and double buffer share one tag and are told apart by method in edit().
const Edit edits[] = {
    {NqVKGADM_TRUECOLOR, NqVMODA_CanvasFlags, false, NqWGK_CHOICE},
    {NqVKGADM_DOUBLEBUFFER, NqVMODA_CanvasFlags, false, NqWGK_CHOICE},
    {NqVKGADM_DISPLAYLISTS, NqVMODA_UseDisplayLists, false, NqWGK_CHOICE},
    {NqVKGADM_SHADINGMODE, NqVMODA_ShadingMode, false, NqWGK_CHOICE},
    {NqVKGADM_TRANSPARENCY, NqVMODA_HiddenVisibility, false, NqWGK_CHOICE},
    {NqVKGADM_UPDATETEXTURES, NqVMODA_NoMaterialUpdates, false, NqWGK_CHOICE},
    {NqVKGADM_TWOSIDED, NqVKMODA_TwoSided, true, NqWGK_CHOICE},
    {NqVKGADM_FLATSHADED, NqVKMODA_FlatShaded, true, NqWGK_CHOICE},
    {NqVKGADM_CULLFACE, NqVKMODA_CullFace, true, NqWGK_CHOICE},
    {NqVKGADM_FOG, NqVKMODA_Fog, true, NqWGK_CHOICE},
    {NqVKGADM_FOGCOLOR, NqVKMODA_FogColor, true, NqWGK_COLOR},
    {NqVKGADM_FOGSTART, NqVKMODA_FogStart, true, NqWGK_FLOAT},
    {NqVKGADM_FOGEND, NqVKMODA_FogEnd, true, NqWGK_FLOAT},
    {NqVKGADM_ANTIALIASEDLINES, NqVKMODA_AntiAliasedLines, true, NqWGK_CHOICE},
    {NqVKGADM_SMOOTHEDGES, NqVKMODA_SmoothEdges, true, NqWGK_CHOICE},
    {NqVKGADM_LINEWIDTH, NqVKMODA_LineWidth, true, NqWGK_FLOAT},
};

// Turns one widget event into one recorded set message. The gadget is returned whether or not
// anything was written.
void *edit(GadData *d, NqOBJ *gadget, const Edit &e, int event, void *value)
{
    // This comes first because value may be read as a word, float or colour only when the event
    // carries a change of that kind.
    if (!NqWriteGuardCarriesChange(e.kind, event, value)) return gadget;
    NqOBJ *target = e.canvas ? d->settings : d->viewmodel;
    if (!target) return gadget;
    if (!e.canvas) {
        NqINT v = NqWordToInt(value);
        // Both boxes live in one flags word, so the present word is read and only one bit changed:
        // with flags 4, switching true colour on writes 12; switching double buffer off then
        // writes 8.
        if (e.method == NqVKGADM_TRUECOLOR || e.method == NqVKGADM_DOUBLEBUFFER) {
            const NqINT bit = e.method == NqVKGADM_TRUECOLOR ? 8 : 4;
            const NqINT flags = int_of(d->viewmodel, NqVMODA_CanvasFlags);
            v = v ? (flags | bit) : (flags & ~bit);
        }
        // Checked means textures update, which the model stores as NoMaterialUpdates 0.
        if (e.method == NqVKGADM_UPDATETEXTURES) v = !v;
        record(target, "NqCurrentView", e.tag, NqIntToWord(v), NqMCTP_INT);
        return gadget;
    }
    if (e.kind == NqWGK_FLOAT) {
        NqFLOAT f = ((const NqFLOATGVAL *)value)->f;
        record(target, "NqCurrentCanvas", e.tag, &f, NqMCTP_FLOAT);
    } else if (e.kind == NqWGK_COLOR) {
        const NqFLOATCOLOR3 *c3 = (const NqFLOATCOLOR3 *)value;
        NqFLOATCOLOR c = {c3->red, c3->green, c3->blue, 1.0};
        // Starting from c leaves alpha at 1.0 if the query writes nothing; otherwise the model's
        // alpha survives an edit of the other three components.
        NqFLOATCOLOR kept = c;
        NqGetAttrs(d->settings, NqVKMODA_FogColor, &kept, NqTAG_END);
        c.alpha = kept.alpha;
        record(target, "NqCurrentCanvas", e.tag, &c, NqMCTP_COLOR);
    } else {
        record(target, "NqCurrentCanvas", e.tag, NqIntToWord(NqWordToInt(value) ? 1 : 0), NqMCTP_INT);
    }
    // The view applies the canvas options again.
    if (d->viewmodel) {
        // Reached only after a settings edit, as view edits have returned above. The change was
        // made on the extension, so the view model is told to announce it.
        NqTAG changed[] = {{NqVMODA_CanvasSpecificOptions, 0}, {NqTAG_END, NULL}};
        NqSendMsgA3(d->viewmodel, NqMM_CHANGED, NULL, NULL, changed);
    }
    return gadget;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *parent = NULL;
    // The parent is needed by make_widgets(), which runs before the creation tags are applied
    // below.
    NqTagGetS(tags, NqWGA_Parent, &parent, sizeof parent, NqTAG_END);
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    GadData *d = gdata(cl, o);
    memset(d, 0, sizeof *d);
    d->parent = parent;
    d->features = NqWordToInt(NqSendClassMsgA3(NqCLID_VULKANCANVAS, NqVKCM_GETFEATURES, NULL, NULL, NULL));
    if (!make_widgets(d, o)) {
        // Cleans up here so that the deletion, which runs follow() and delete_widgets() again,
        // finds empty slots and no packer.
        delete_widgets(d, o);
        NqSetAttrs(o, NqWGA_Parent, NULL, NqTAG_END);
        NqObjectDelete(o);
        return NULL;
    }
    // Applied only once the widgets exist, so that the model, converter and visibility handlers
    // have something to act on.
    NqAttrTakeCreation(cl, o, tags, &gad_class);
    // Until here shown is 0 unless a creation tag set it, so the refresh in follow() normally does
    // nothing and this one fills the page.
    d->shown = 1;
    refresh(d, 0);
    return o;
}

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class itself carries the class as its object; such a call must not touch
    // GadData.
    const bool instance = (NqOBJ *)cl != obj;
    if (!instance) {
        if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&gad_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
    } else {
        GadData *d = gdata(cl, obj);
        switch (method) {
        // A copy is a page of its own on the same parent, showing the same view.
        case NqRM_COPY:
            return NqObjectCreate(NqCLID_VULKANGADGET, NqWGA_Parent, d->parent, NqWGA_Model, d->viewmodel, NqTAG_END);
        case NqRM_DELETE:
            // Leaving the models first means they no longer count the page as a dependent when its
            // widgets go.
            follow(d, obj, NULL);
            delete_widgets(d, obj);
            break;
        case NqRM_UPDATE: return refresh(d, NqWordToInt(p3));
        case NqRM_UNREF:
            // The view model is going away: its pointer is cleared first, so follow(), run by
            // setting Model to NULL, sends it nothing more and only detaches from the settings
            // model.
            if (p3 && p3 == d->viewmodel) {
                d->viewmodel = NULL;
                NqSetAttrs(obj, NqWGA_Model, NULL, NqTAG_END);
            }
            // Covers a settings model that goes while the view model stays; the page then shows
            // only the view's own values.
            if (p3 && p3 == d->settings) d->settings = NULL;
            break;
        case NqWGM_REFRESH: return d->packer ? NqSendMsgA3(d->packer, method, p1, p2, p3) : NULL;
        default:
            // Looks for a method mapped by a widget: p1 carries the event and p3 the value. A
            // method not listed goes on to the attribute table and then the superclass.
            for (const Edit &e : edits)
                if (e.method == method) return edit(d, obj, e, NqWordToInt(p1), p3);
            break;
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// Copies out the page's widget pointers and its two models; returns 0 and leaves the result
// untouched for NULL, before registration or for an object of another class. Slots of widgets that
// were not made are NULL. The pointers are valid only as long as the page keeps those objects.
int NqVulkanGadgetWidgets(NqOBJ *gadget, NqVULKANGADWIDGETS *widgets)
{
    if (!gadget || !gad_reg.cl || !NqObjectIsOfKind(gadget, NqCLID_VULKANGADGET)) return 0;
    GadData *d = gdata(gad_reg.cl, gadget);
    *widgets = d->w;
    widgets->settings = d->settings;
    widgets->viewmodel = d->viewmodel;
    return 1;
}

int NqRegisterVulkanGadgetClass(NqAPP *app)
{
    // A repeated call succeeds without registering again, provided the class can still be found.
    if (gad_reg.cl && NqClassFind(NqCLID_VULKANGADGET)) return 1;
    // The superclass and the settings model class must exist before this class is registered.
    if (!NqRegisterCanvasGadgetClass(app) || !NqRegisterVulkanModelClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Group, NULL}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_CANVASGADGET,
                                   NqCLID_VULKANGADGET,
                                   gad_dispatch,
                                   (int)sizeof(GadData),
                                   "nqvulkangad",
                                   "nqvulkan",
                                   texts,
                                   S_COUNT,
                                   tags,
                                   "Nordquil"};
    if (!NqClassRegister(app, &def, &gad_reg)) return 0;
    // Possible only after registration, since the texts are read through gad_reg. The last step, i
    // = 3, takes entry 34, "Hidden line".
    for (int i = 0; i < 4; i++) shadingmode_labels[i] = NqClassRegText(&gad_reg, S_WIRE + i);
    shadingmode_labels[4] = NULL;
    return 1;
}
