// The primitive wire gadget "p3priwir": the handles, drawing switches, tessellation levels,
// texture quality and forced visibility of primitives in the view windows.
#include "primgad/p3priwir.h"

#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_PRIMWIREGADGET;
constexpr const char *CLASS_NAME = "p3priwir";
constexpr const char *HELP = "models/geometrics/geometrics/wire";
// The number of rows in locale[], which the rest of the code addresses by plain number.
constexpr int ENTRIES = 43;

// Fields name these rows by position, and check() and slider() take the row after a label as its
// tool tip, so inserting a row in the middle would shift the texts of the fields after it. Rows
// 20, 21 and 34 to 36 are labels of cycle positions and have no tip.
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

using namespace p3page;

// Position 0 both, 1 only shaded, 2 only unshaded: the value of NqPRIMA_SelectiveVisibility.
const int visibility_entries[] = {34, 35, 36};
// One slot more than the three labels, for the closing NULL.
char *visibility_slots[4];
const Choices visibility_labels = {visibility_entries, nullptr, 3, visibility_slots, nullptr};

// Position p is the texture quality p + 1: none, UV, then generated at 8 ... 4096 pixels.
constexpr int TEXTURE_LABELS = 12;
// Filled by fill_texture_labels() once the class is registered; until then it is all NULL, which
// reads as an empty list.
char *texture_labels[TEXTURE_LABELS + 1];
// The tag holds the address of the array and not its texts, so it can be set up here before the
// labels exist.
const NqTAG texture_tags[] = {{NqMXILTGA_Labels, texture_labels}, {NqTAG_END, nullptr}};

// Builds the label list of the texture cycle: two words from the catalogue at positions 0 and 1,
// the ten sizes at 2 to 11 and the closing NULL at 12. Position 5 is therefore "64", stored as
// quality 6.
void fill_texture_labels()
{
    static const char *sizes[] = {"8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096"};
    texture_labels[0] = NqClassRegText(&priwir_reg, 20);
    texture_labels[1] = NqClassRegText(&priwir_reg, 21);
    // The sizes are string literals cast to the list's element type, so nothing may write to or
    // free them.
    for (int i = 0; i < 10; i++) texture_labels[2 + i] = (char *)sizes[i];
    texture_labels[TEXTURE_LABELS] = nullptr;
}

// A slider starts at level 1.
const NqTAG slider_tags[] = {{NqGSLA_Level, NqIntToWord(1)}, {NqTAG_END, nullptr}};

// A switch labelled by entry `label`, its tool tip the entry after it.
constexpr Field check(int label, NqINT attribute, int method)
{
    // For example, check(22, ...) takes its label from row 22 and its tip from row 23.
    return with_tip(check_field(label, WINDOW, PAGE, attribute, method), label + 1);
}

// A slider of 1 ... max, stretched to the panel's width; its writes and refresh are the page's.
constexpr Field slider(int label, NqINT attribute, int method, NqINT max)
{
    // The integer field is made as a slider whose level carries the value. Routing it to the
    // handler sends its edits to the default case of handle(), which serves a further slider
    // unchanged; refresh(), however, names its widgets one by one and needs a line for each new
    // slider.
    return shown_by_hook(routed(
        with_tip(stretched(with_tags(
                     counted(as_widget(int_field(label, WINDOW, PAGE, attribute, method), NqCLID_SLIDER, NqGSLA_Level),
                             1, max),
                     slider_tags)),
                 label + 1),
        Route::HANDLER));
}

// Positions in fields[] and in the page's widgets. The order must match the array exactly:
// refresh() finds its widgets by these names and handle() tells the fields apart by them, so a
// field added to one must be added at the same place in the other.
enum {
    F_BBOX,
    F_ROTATE,
    F_CS,
    F_EDIT_ROTATE,
    F_EDIT_CS,
    F_GEOM,
    F_NOSHADING,
    F_VERTEXCOLOR,
    F_ASBBOX,
    F_DRAWONLYSEL,
    F_EVALMATWITHNORMAL,
    F_SHOWNAME,
    F_DRAWPROFILE,
    F_VISIBILITY,
    F_CURVEQ,
    F_MESHQ,
    F_SHADEDQ,
    F_TEXTUREQ,
    F_HIDVIS
};

// "Evaluate with Normal" means nothing while the selection uses vertex colours.
bool without_vertex_colors(const Page &, const Data *, NqOBJ *list)
{
    // The conflict answer is required by the call but not used: only the value returned decides,
    // and the fallback 0 leaves the switch enabled.
    NqINT conflict = 0;
    return NqOWuGetIntVal(list, NqPRIMA_UseVertexColors, &conflict, 0) == 0;
}

// Creation and packing order.
constexpr Field fields[] = {
    check(0, NqPRIMA_HideBoundingBox, NqPRIMWIREPROPGM_HIDEBBOX),
    check(2, NqPRIMA_HideRotateHandle, NqPRIMWIREPROPGM_HIDEROTATEHANDLE),
    check(4, NqPRIMA_HideCoordSys, NqPRIMWIREPROPGM_HIDECSHANDLE),
    check(22, NqPRIMA_HideEditModeRotateHandle, NqPRIMWIREPROPGM_HIDEEDITMODEROTATEHANDLE),
    check(24, NqPRIMA_HideEditModeCoordSys, NqPRIMWIREPROPGM_HIDEEDITMODECSHANDLE),
    check(6, NqPRIMA_HideGeometry, NqPRIMWIREPROPGM_HIDEGEOMETRY),
    check(18, NqPRIMA_NoShading, NqPRIMWIREPROPGM_NOSHADING),
    check(26, NqPRIMA_UseVertexColors, NqPRIMWIREPROPGM_VERTEXCOLOR),
    check(28, NqPRIMA_RenderAsBoundingBox, NqPRIMWIREPROPGM_RENDERASBBOX),
    check(30, NqPRIMA_DrawOnlySelected, NqPRIMWIREPROPGM_DRAWONLYSEL),
    enabled_when(check(37, NqPRIMA_EvalMaterialWithNormal, NqPRIMWIREPROPGM_EVALMATERIALWITHNORMAL),
                 without_vertex_colors),
    check(39, NqPRIMA_ShowName, NqPRIMWIREPROPGM_SHOWNAME),
    check(41, NqPRIMA_DrawOnlyProfile, NqPRIMWIREPROPGM_DRAWPROFILE),
    shown_by_hook(routed(
        with_tip(choosing(cycle_field(32, WINDOW, PAGE, NqPRIMA_SelectiveVisibility, NqPRIMWIREPROPGM_VISIBILITY),
                          &visibility_labels),
                 33),
        Route::HANDLER)),
    slider(8, NqPRIMA_WireQuality, NqPRIMWIREPROPGM_CURVEQ, 20),
    slider(10, NqPRIMA_WireQuality2, NqPRIMWIREPROPGM_MESHQ, 5),
    slider(12, NqPRIMA_ShadedQuality, NqPRIMWIREPROPGM_SHADEDQ, 20),
    // The labels are not all the catalogue's: a cycle in an integer's place.
    shown_by_hook(routed(
        with_tip(with_tags(as_widget(int_field(14, WINDOW, PAGE, NqPRIMA_TextureQuality, NqPRIMWIREPROPGM_TEXTUREQ),
                                     NqCLID_CYCLE, NqMXGA_Active),
                           texture_tags),
                 15),
        Route::HANDLER)),
    with_tip(float_field(16, WINDOW, PAGE, FILLX, NqUNIU_ABSOLUTE, NqPRIMA_HiddenVisibility,
                         NqPRIMWIREPROPGM_HIDDENVISIBILITY),
             17)};

// Shows the common value v of a slider or cycle; a conflict only sets the mark, so the widget
// keeps its previous level or position.
void show_int(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT shown_as, NqINT fallback)
{
    // A widget the page does not have is skipped, so the callers need not check.
    if (!widget) return;
    NqINT conflict = 0;
    NqINT v = NqOWuGetIntVal(list, attribute, &conflict, fallback);
    if (conflict) {
        NqSetAttrs(widget, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
        return;
    }
    // The conflict mark is cleared in the same call that sets the value. `shown_as` is the
    // widget's own attribute for it, the level of a slider or the active position of a cycle.
    NqSetAttrs(widget, NqGA_Conflict, NqIntToWord(0), shown_as, NqIntToWord(v), NqTAG_END);
}

// The sliders and cycles: a level or position shown with its fallback, kept over a conflict.
void refresh(const Page &, Data *d, NqOBJ *list)
{
    // The last number is the fallback value. These four show the stored value as it is, so
    // visibility 2 is position 2; the texture cycle below needs a shift and is handled apart.
    show_int(list, d->widgets[F_CURVEQ], NqPRIMA_WireQuality, NqGSLA_Level, 3);
    show_int(list, d->widgets[F_MESHQ], NqPRIMA_WireQuality2, NqGSLA_Level, 1);
    show_int(list, d->widgets[F_SHADEDQ], NqPRIMA_ShadedQuality, NqGSLA_Level, 3);
    show_int(list, d->widgets[F_VISIBILITY], NqPRIMA_SelectiveVisibility, NqMXGA_Active, 0);
    // The cycle shows quality - 1; out-of-range stored values show the nearest label.
    if (NqOBJ *textureq = d->widgets[F_TEXTUREQ]) {
        NqINT conflict = 0;
        // The fallback 7 becomes position 6, the label "128".
        NqINT q = NqOWuGetIntVal(list, NqPRIMA_TextureQuality, &conflict, 7);
        if (conflict) {
            NqSetAttrs(textureq, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
        } else {
            NqINT pos = q - 1;
            // A stored 0 gives -1 and shows position 0, "None"; a stored 15 gives 14 and shows
            // position 11, "4096".
            pos = pos < 0 ? 0 : (pos > TEXTURE_LABELS - 1 ? TEXTURE_LABELS - 1 : pos);
            NqSetAttrs(textureq, NqGA_Conflict, NqIntToWord(0), NqMXGA_Active, NqIntToWord(pos), NqTAG_END);
        }
    }
}

// Writes the edits of the fields routed to the handler: the two cycles have cases of their own,
// and the three sliders share the default.
void *handle(const Page &p, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    NqINT event = NqWordToInt(p1);
    // The field's index is its distance from the start of the page's array, so `f` must be a
    // reference into that array and not a copy.
    switch (&f - p.fields) {
    case F_VISIBILITY:
        chosen_write(d->model, p1, [&] {
            NqINT v = NqWordToInt(p3);
            // A position outside the three labels is reported and then written as 2, only
            // unshaded, so a value of 5 is stored as 2.
            if (v < 0 || v > 2) {
                NqError("Undefined value detected");
                v = 2;
            }
            // Visibility goes through the plain setter, while the texture quality and the sliders
            // use the recursive one.
            NqOWuSetInt(d->model, f.attribute, v);
        });
        break;
    case F_TEXTUREQ:
        // The +1 undoes the shift made in refresh(): picking "64" at position 5 stores quality 6,
        // which is shown at position 5 again.
        chosen_write(d->model, p1, [&] { NqOWuSetIntRecursive(d->model, f.attribute, NqWordToInt(p3) + 1); });
        break;
    default: {
        // A slider over differing levels keeps its old level: its press or release chooses
        // none, only a move does.
        NqINT mixed = 0;
        // The mark read here is the one show_int() left on the slider. It is read before the
        // guarded write, so the decision rests on the state the user saw.
        NqGetAttrs(d->widgets[&f - p.fields], NqGA_Conflict, &mixed, NqTAG_END);
        bool moved = event != NqOGM_GADGETDOWN && event != NqOGM_GADGETUP && event != NqOGM_INACTIVE;
        guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, p3, [&] {
            // With objects at levels 3 and 8 the slider may still stand at an older 5; writing on
            // the press would set both to 5 before the user chose anything. The guard is called
            // for the press and release all the same, and only the write is left out. Over a
            // common level they do write, as the level shown is the real one.
            if (moved || !mixed) NqOWuSetIntRecursive(d->model, f.attribute, NqWordToInt(p3));
        });
        break;
    }
    }
    return obj;
}

// Every option of the object may show here.
bool methods(const Page &, NqCLASS *, NqOBJ *, int method, void *, void *, void *, void **result)
{
    // Other messages answer false with `*result` untouched, so the page handles them itself. Since
    // the answer is TRUE whatever the tag, the page definition below gives no list of watched
    // tags.
    if (method != NqPRPGADM_NEEDSUPDATE) return false;
    *result = NqIntToWord(TRUE);
    return true;
}

constexpr NqCLID models[] = {NqCLID_PRIMITIVE};

// The model class is 0 in define() because binding() names it together with the wire type. The
// hooks depend on the marks in fields[]: handle() serves the fields routed to the handler, and
// refresh() shows those marked as shown by the hook.
const Page page = define(CLASS_ID, NqCLID_PROPERTIESGADGETS, CLASS_NAME, 0, HELP, locale, ENTRIES, &priwir_reg)
                      .with_fields(fields)
                      .binding(models, NqPRPGADT_WIRE)
                      .registering_super(NqRegisterPropertiesGadgetsClass)
                      .converting(Converter::AFTER)
                      .refreshing_first(refresh)
                      .handled_by(handle)
                      .answering(methods);

} // namespace

// Registration must come first, because the label texts are read through priwir_reg; when it
// fails, the label list stays empty and FALSE is returned. The labels have to be in place before
// the first gadget is made, as its texture cycle takes them from texture_tags.
int NqRegisterPrimWireGadgetClass(NqAPP *app)
{
    if (!page_register(page, app)) return FALSE;
    fill_texture_labels(); // the catalogue's texts, now that it is open
    return TRUE;
}
