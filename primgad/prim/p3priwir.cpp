// The primitive wire gadget "p3priwir": the handles, drawing switches, tessellation levels,
// texture quality and forced visibility of primitives in the view windows.
#include "primgad/p3priwir.h"

#include <cstddef>

#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_PRIMWIREGADGET;
constexpr const char *CLASS_NAME = "p3priwir";
constexpr const char *HELP = "models/geometrics/geometrics/wire";
constexpr int ENTRIES = 43;

NqLOCALE locale[ENTRIES] = {
    {(char *)"HideBoundingBox", (char *)"Hide Bounding Box Handle", 0},
    {(char *)"HideBoundingBoxTip",
     (char *)"Don't render the bounding box handle of the selected object in view windows", 0},
    {(char *)"HideRotateHandle", (char *)"Hide Rotate Handle", 0},
    {(char *)"HideRotateHandleTip", (char *)"Don't render the rotate handle in view windows", 0},
    {(char *)"HideCoordSysHandle", (char *)"Hide Coordinates Handle", 0},
    {(char *)"HideCoordSysHandleTip", (char *)"Don't render the coordinates handle in view windows", 0},
    {(char *)"HideGeometry", (char *)"Hide Geometry", 0},
    {(char *)"HideGeometryTip", (char *)"Don't render the geometry of the object in view windows", 0},
    {(char *)"CurveQuality", (char *)"Curve quality", 0},
    {(char *)"CurveQualityTip", (char *)"Set the quality of realtime wire frame rendering of curves", 0},
    {(char *)"MeshQuality", (char *)"Wire density", 0},
    {(char *)"MeshQualityTip", (char *)"Set the density of curves on surfaces", 0},
    {(char *)"ShadedQuality", (char *)"Shaded quality", 0},
    {(char *)"ShadedQualityTip", (char *)"Set the quality of realtime shaded rendering", 0},
    {(char *)"TextureQuality", (char *)"Texture quality", 0},
    {(char *)"TextureQualityTip", (char *)"Set the resolution of textures generated for realtime shaded rendering", 0},
    {(char *)"HiddenVisibility", (char *)"Forced visibility", 0},
    {(char *)"HiddenVisibilityTip",
     (char *)"Defines how much object is visible through objects in front of it in shaded rendering", 0},
    {(char *)"NoShading", (char *)"No Shading", 0},
    {(char *)"NoShadingTip",
     (char *)"When set this object will render as wire frame in even if shading was possible in realtime view", 0},
    {(char *)"None", (char *)"None", 0},
    {(char *)"UVTexture", (char *)"UV Texture", 0},
    {(char *)"HideEditModeRotateHandle", (char *)"Hide Rotate Handle in Edit Mode", 0},
    {(char *)"HideEditModeRotateHandleTip",
     (char *)"Don't render the rotate handle in view windows when the object is in edit mode", 0},
    {(char *)"HideEditModeCoordSysHandle", (char *)"Hide Coordinates Handle in Edit Mode", 0},
    {(char *)"HideEditModeCoordSysHandleTip",
     (char *)"Don't render the coordinates handle in view windows when the object is in edit mode", 0},
    {(char *)"UseVertexColors", (char *)"Vertex Colors", 0},
    {(char *)"UseVertexColorsTip",
     (char *)"If set, colors are interpolated at vertex resolution without use of texture maps", 0},
    {(char *)"RenderAsBBox", (char *)"Draw Bounding Box Only", 0},
    {(char *)"RenderAsBBoxTip", (char *)"Actual geometry is not drawn, only the bounding box", 0},
    {(char *)"DrawOnlySelected", (char *)"Draw when Selected", 0},
    {(char *)"DrawOnlySelectedTip",
     (char *)"Geometry is drawn only when the object is selected directly (not by its parent)", 0},
    {(char *)"Visibility", (char *)"Visibility", 0},
    {(char *)"VisibilityTip", (char *)"Selective visibility by shaded/unshaded drawing", 0},
    {(char *)"DrawBoth", (char *)"DrawBoth", 0},
    {(char *)"DrawShaded", (char *)"Draw Only Shaded", 0},
    {(char *)"DrawUnshaded", (char *)"Draw Only Unshaded", 0},
    {(char *)"EvalMaterialWithNormal", (char *)"Evaluate with Normal", 0},
    {(char *)"EvalMaterialWithNormalTip",
     (char *)"Material maps are converted to textures with surface normal computation", 0},
    {(char *)"ShowName", (char *)"Show Name", 0},
    {(char *)"ShowNameTip", (char *)"If set, the name of the object is drawn on view windows", 0},
    {(char *)"DrawProfile", (char *)"Draw Only Profile", 0},
    {(char *)"DrawProfileTip", (char *)"Only sharp and outer edges of wireframes are drawn", 0},
};

NqCLASSREG priwir_reg;

// Position 0 both, 1 only shaded, 2 only unshaded: the value of NqPRIMA_SelectiveVisibility.
p3::Labels<3> visibility_labels = {{34, 35, 36}, {}};

// Position p is the texture quality p + 1: none, UV, then generated at 8 ... 4096 pixels.
constexpr int TEXTURE_LABELS = 12;
char *texture_labels[TEXTURE_LABELS + 1];

void fill_texture_labels()
{
    static const char *sizes[] = {"8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096"};
    texture_labels[0] = NqClassRegText(&priwir_reg, 20);
    texture_labels[1] = NqClassRegText(&priwir_reg, 21);
    for (int i = 0; i < 10; i++) texture_labels[2 + i] = (char *)sizes[i];
    texture_labels[TEXTURE_LABELS] = nullptr;
}

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer;
    NqOBJ *gad_bbox, *gad_rotate, *gad_cs, *gad_geom, *gad_curveq, *gad_meshq, *gad_shadedq, *gad_textureq,
        *gad_visibility, *gad_noshading, *gad_evalmatwithnormal, *gad_vertexcolor, *gad_showname, *gad_drawprofile,
        *gad_asbbox, *gad_drawonlysel, *gad_hidvis, *gad_edit_rotate, *gad_edit_cs;
    NqBYTE undo_active; // an undo group opened by a slider or float-field drag is open
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

enum Kind { CHECK, SLIDER, CYCLE_VISIBILITY, CYCLE_TEXTURE, FLOAT };

struct Row {
    NqOBJ *nqidata::*field;
    Kind kind;
    int label; // the tooltip is the entry after it
    int method;
    NqINT attribute;
    NqINT max; // sliders
};

// Creation and packing order.
constexpr Row rows[] = {
    {&nqidata::gad_bbox, CHECK, 0, NqPRIMWIREPROPGM_HIDEBBOX, NqPRIMA_HideBoundingBox, 0},
    {&nqidata::gad_rotate, CHECK, 2, NqPRIMWIREPROPGM_HIDEROTATEHANDLE, NqPRIMA_HideRotateHandle, 0},
    {&nqidata::gad_cs, CHECK, 4, NqPRIMWIREPROPGM_HIDECSHANDLE, NqPRIMA_HideCoordSys, 0},
    {&nqidata::gad_edit_rotate, CHECK, 22, NqPRIMWIREPROPGM_HIDEEDITMODEROTATEHANDLE, NqPRIMA_HideEditModeRotateHandle,
     0},
    {&nqidata::gad_edit_cs, CHECK, 24, NqPRIMWIREPROPGM_HIDEEDITMODECSHANDLE, NqPRIMA_HideEditModeCoordSys, 0},
    {&nqidata::gad_geom, CHECK, 6, NqPRIMWIREPROPGM_HIDEGEOMETRY, NqPRIMA_HideGeometry, 0},
    {&nqidata::gad_noshading, CHECK, 18, NqPRIMWIREPROPGM_NOSHADING, NqPRIMA_NoShading, 0},
    {&nqidata::gad_vertexcolor, CHECK, 26, NqPRIMWIREPROPGM_VERTEXCOLOR, NqPRIMA_UseVertexColors, 0},
    {&nqidata::gad_asbbox, CHECK, 28, NqPRIMWIREPROPGM_RENDERASBBOX, NqPRIMA_RenderAsBoundingBox, 0},
    {&nqidata::gad_drawonlysel, CHECK, 30, NqPRIMWIREPROPGM_DRAWONLYSEL, NqPRIMA_DrawOnlySelected, 0},
    {&nqidata::gad_evalmatwithnormal, CHECK, 37, NqPRIMWIREPROPGM_EVALMATERIALWITHNORMAL,
     NqPRIMA_EvalMaterialWithNormal, 0},
    {&nqidata::gad_showname, CHECK, 39, NqPRIMWIREPROPGM_SHOWNAME, NqPRIMA_ShowName, 0},
    {&nqidata::gad_drawprofile, CHECK, 41, NqPRIMWIREPROPGM_DRAWPROFILE, NqPRIMA_DrawOnlyProfile, 0},
    {&nqidata::gad_visibility, CYCLE_VISIBILITY, 32, NqPRIMWIREPROPGM_VISIBILITY, NqPRIMA_SelectiveVisibility, 0},
    {&nqidata::gad_curveq, SLIDER, 8, NqPRIMWIREPROPGM_CURVEQ, NqPRIMA_WireQuality, 20},
    {&nqidata::gad_meshq, SLIDER, 10, NqPRIMWIREPROPGM_MESHQ, NqPRIMA_WireQuality2, 5},
    {&nqidata::gad_shadedq, SLIDER, 12, NqPRIMWIREPROPGM_SHADEDQ, NqPRIMA_ShadedQuality, 20},
    {&nqidata::gad_textureq, CYCLE_TEXTURE, 14, NqPRIMWIREPROPGM_TEXTUREQ, NqPRIMA_TextureQuality, 0},
    {&nqidata::gad_hidvis, FLOAT, 16, NqPRIMWIREPROPGM_HIDDENVISIBILITY, NqPRIMA_HiddenVisibility, 0},
};

const Row *row_of(int method)
{
    for (const Row &r : rows)
        if (r.method == method) return &r;
    return nullptr;
}

void *prim_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (const Row &r : rows) p3::reparent(d->*r.field, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_UnitConverter:
            if (d->gad_hidvis) NqSetAttrs(d->gad_hidvis, NqFLGA_UnitConverter, t->value, NqTAG_END);
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

NqOBJ *add_row(NqOBJ *gadget, nqidata *d, const Row &r)
{
    NqTAG extra[5] = {
        {NqTAG_END, nullptr}, {NqTAG_END, nullptr}, {NqTAG_END, nullptr}, {NqTAG_END, nullptr}, {NqTAG_END, nullptr}};
    NqCLID clid = NqCLID_CHECKBOX;
    switch (r.kind) {
    case CHECK: break;
    case SLIDER:
        clid = NqCLID_SLIDER;
        extra[0] = {NqGSLA_Level, NqIntToWord(1)};
        extra[1] = {NqGSLA_Min, NqIntToWord(1)};
        extra[2] = {NqGSLA_Max, NqIntToWord(r.max)};
        extra[3] = {NqGA_ReportActive, NqIntToWord(1)};
        break;
    case CYCLE_VISIBILITY:
        clid = NqCLID_CYCLE;
        extra[0] = {NqMXILTGA_Labels, visibility_labels.slots};
        break;
    case CYCLE_TEXTURE:
        clid = NqCLID_CYCLE;
        extra[0] = {NqMXILTGA_Labels, texture_labels};
        break;
    case FLOAT:
        clid = NqCLID_FLOATGADGET;
        extra[0] = {NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)};
        break;
    }
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(
        clid, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(&priwir_reg, r.label), NqGA_ToolTip,
        NqClassRegText(&priwir_reg, r.label + 1), NqWGA_HelpURL, HELP, NqTAG_MORE, extra);
    if (!widget) return nullptr;
    // Sliders and the float field stretch to the panel's width.
    if (!p3::insert_aligned(d->packer, widget, r.kind == SLIDER || r.kind == FLOAT ? NqPAPF_FILLX : 0)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(r.method), NqTAG_END);
    return widget;
}

void *prim_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    for (const Row &r : rows) {
        d->*r.field = add_row(o, d, r);
        if (!(d->*r.field)) {
            p3::fail_creation(o);
            return NULL;
        }
    }
    prim_set(cl, o, tags, true); // also hands the unit converter to the float field
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *prim_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    if (d->gad_hidvis) NqSetAttrs(d->gad_hidvis, NqFLGA_UnitConverter, NULL, NqTAG_END);
    for (const Row &r : rows) p3::unmap_widget(d->*r.field, obj, r.method);
    p3::close_bracket(d->model, d->undo_active);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// Shows the common value v of a slider or cycle; a conflict only sets the mark, so the widget
// keeps its previous level or position.
void show_int(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT shown_as, NqINT fallback, NqINT lo = 0, NqINT hi = -1)
{
    if (!widget) return;
    NqINT conflict = 0;
    NqINT v = NqOWuGetIntVal(list, attribute, &conflict, fallback);
    if (conflict) {
        NqSetAttrs(widget, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
        return;
    }
    if (hi >= lo) v = v < lo ? lo : (v > hi ? hi : v);
    NqSetAttrs(widget, NqGA_Conflict, NqIntToWord(0), shown_as, NqIntToWord(v), NqTAG_END);
}

void check(NqOBJ *list, NqOBJ *widget, NqINT attribute)
{
    if (widget) NqOWuSetIntGad(list, widget, attribute, NqGCBA_Checked);
}

void *prim_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) {
        check(list, d->gad_bbox, NqPRIMA_HideBoundingBox);
        check(list, d->gad_rotate, NqPRIMA_HideRotateHandle);
        check(list, d->gad_cs, NqPRIMA_HideCoordSys);
        check(list, d->gad_edit_rotate, NqPRIMA_HideEditModeRotateHandle);
        check(list, d->gad_edit_cs, NqPRIMA_HideEditModeCoordSys);
        check(list, d->gad_geom, NqPRIMA_HideGeometry);
        check(list, d->gad_noshading, NqPRIMA_NoShading);
        // "Evaluate with Normal" means nothing while the selection uses vertex colours.
        NqINT conflict = 0;
        NqINT vertex_colors = NqOWuGetIntVal(list, NqPRIMA_UseVertexColors, &conflict, 0);
        check(list, d->gad_evalmatwithnormal, NqPRIMA_EvalMaterialWithNormal);
        if (d->gad_evalmatwithnormal)
            NqSetAttrs(d->gad_evalmatwithnormal, NqGA_Disabled, NqIntToWord(vertex_colors), NqTAG_END);
        if (d->gad_hidvis) NqOWuSetFloatGad(list, d->gad_hidvis, NqPRIMA_HiddenVisibility);
        check(list, d->gad_vertexcolor, NqPRIMA_UseVertexColors);
        check(list, d->gad_showname, NqPRIMA_ShowName);
        check(list, d->gad_drawprofile, NqPRIMA_DrawOnlyProfile);
        check(list, d->gad_asbbox, NqPRIMA_RenderAsBoundingBox);
        check(list, d->gad_drawonlysel, NqPRIMA_DrawOnlySelected);
        show_int(list, d->gad_curveq, NqPRIMA_WireQuality, NqGSLA_Level, 3);
        show_int(list, d->gad_meshq, NqPRIMA_WireQuality2, NqGSLA_Level, 1);
        show_int(list, d->gad_shadedq, NqPRIMA_ShadedQuality, NqGSLA_Level, 3);
        show_int(list, d->gad_visibility, NqPRIMA_SelectiveVisibility, NqMXGA_Active, 0);
        // The cycle shows quality - 1; out-of-range stored values show the nearest label.
        if (d->gad_textureq) {
            NqINT conflict_t = 0;
            NqINT q = NqOWuGetIntVal(list, NqPRIMA_TextureQuality, &conflict_t, 7);
            if (conflict_t) {
                NqSetAttrs(d->gad_textureq, NqGA_Conflict, NqIntToWord(conflict_t), NqTAG_END);
            } else {
                NqINT pos = q - 1;
                pos = pos < 0 ? 0 : (pos > TEXTURE_LABELS - 1 ? TEXTURE_LABELS - 1 : pos);
                NqSetAttrs(d->gad_textureq, NqGA_Conflict, NqIntToWord(0), NqMXGA_Active, NqIntToWord(pos), NqTAG_END);
            }
        }
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

void *prim_edit(NqCLASS *cl, NqOBJ *obj, const Row &r, void *p1, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqINT event = NqWordToInt(p1);
    switch (r.kind) {
    case CHECK: p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, r.attribute, NqWordToInt(p3)); }); break;
    case CYCLE_VISIBILITY:
        p3::chosen_write(d->model, p1, [&] {
            NqINT v = NqWordToInt(p3);
            if (v < 0 || v > 2) {
                NqError("Undefined value detected");
                v = 2;
            }
            NqOWuSetInt(d->model, r.attribute, v);
        });
        break;
    case CYCLE_TEXTURE:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetIntRecursive(d->model, r.attribute, NqWordToInt(p3) + 1); });
        break;
    case SLIDER: {
        // A slider over differing levels keeps its old level: its press or release chooses
        // none, only a move does.
        NqINT mixed = 0;
        NqGetAttrs(d->*r.field, NqGA_Conflict, &mixed, NqTAG_END);
        bool moved = event != NqOGM_GADGETDOWN && event != NqOGM_GADGETUP && event != NqOGM_INACTIVE;
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, p3, [&] {
            if (moved || !mixed) NqOWuSetIntRecursive(d->model, r.attribute, NqWordToInt(p3));
        });
        break;
    }
    case FLOAT:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, p3, [&] {
            if (p3) NqOWuSetFloat(d->model, r.attribute, (const NqFLOATGVAL *)p3);
        });
        break;
    }
    return obj;
}

void *prim_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return prim_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return prim_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return prim_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            visibility_labels.clear();
            for (char *&s : texture_labels) s = nullptr;
            NqClassRegFree(&priwir_reg);
        }
        return NULL;
    case NqPRPGADM_NEEDSUPDATE: return NqIntToWord(TRUE); // every option of the object may show here
    case NqPRPGADM_DOUPDATE: return prim_doupdate(cl, obj, p1, p2, p3);
    default:
        if (const Row *r = row_of(method)) return prim_edit(cl, obj, *r, p1, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterPrimWireGadgetClass(NqAPP *app)
{
    if (!NqRegisterPropertiesGadgetsClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, prim_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, ENTRIES);
    if (!NqClassRegister(app, &def, &priwir_reg)) return FALSE;
    fill_texture_labels();
    visibility_labels.fill(priwir_reg);
    p3::install(CLASS_ID, NqCLID_PRIMITIVE, NqPRPGADT_WIRE);
    return TRUE;
}
