// The VRML option gadgets of the requesters: the import gadget 2148 and the export gadget 2147.
// Each gadget is a table of items (pages, frames, the side-by-side packer and the widgets) made
// in order into a tabbed set of pages; the widgets show the configuration, a user's change is a
// SET of the options model, and the enabling rules are asked at every refresh.
#include "plugins/io/vrml/vrmlgadget.h"

#include <string.h>

#include "nqgad/nqaxiscurve.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqcurve.h"
#include "nqwin/nqframe.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpackedgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "vrmlpriv.h"

namespace vrmlgadget {

namespace {

using C = CVRMLConfiguration;

// Builds and runs the import and export option gadgets from static item tables. An item's position
// in its table is also the position of its widget and frame in GadgetData, which the later steps
// rely on. build creates the widgets and maps their changes to the gadget; gadget_dispatch finds
// the item by method number and calls changed, which writes the model and then refreshes the
// widgets. Values come from the model, while the enabling rules and the curves use the shared
// g_VRMLConfig. destroy undoes the mappings and curve references before the slots are cleared.
enum Kind { PAGE, FRAME, SIDE, CHECK, FLOAT, INT, STRING, CYCLE, COLOR, CURVE };

// Whether a widget is enabled for the configuration (NULL: always).
typedef bool (*Rule)(const C &c);

// One row of a table. Order carries the layout: a widget goes into the most recently opened frame,
// or straight into the page if no frame has been opened there. The defaulted fields let each
// helper below fill in just what its kind needs.
struct Item {
    Kind kind;
    const char *label; // a frame's title
    const char *tip;
    // Must be unique within a table, because dispatch takes the first row that matches.
    int method;   // 0: none
    NqINT tag;    // the model attribute
    Rule enabled; // NULL: always enabled
    const char *const *labels = nullptr;
    int columns = 0;         // a string's width, 0: its own
    NqINT flags = 0;         // a frame's or the side packer's pack flags
    bool in_side = false;    // a frame in the side-by-side packer
    bool horizontal = false; // a frame whose widgets sit side by side
    bool configured = false; // a frame made only while a configuration exists
    int curve = 0;           // the sky (0) or ground (1) curve
};

constexpr Item page() { return {PAGE, nullptr, nullptr, 0, 0, nullptr}; }
// Returns a vertical frame. The default flags let it fill the width but not the height of its
// packer; Panorama passes its own flags to fill both.
constexpr Item frame(const char *title, NqINT flags = NqPAPF_EXPAND | NqPAPF_FILLX)
{
    Item i{FRAME, title, nullptr, 0, 0, nullptr};
    i.flags = flags;
    return i;
}
// Works on a copy, so it can wrap a frame() call inside the table.
constexpr Item side_by_side(Item i)
{
    i.horizontal = true;
    return i;
}
// For the frames that hold a curve. They go into the packer of the preceding side(), so a side()
// must come earlier on the same page.
constexpr Item configured_side(const char *title)
{
    Item i = frame(title);
    i.in_side = true;
    i.configured = true;
    return i;
}
// Opens a horizontal packer that receives just the frames marked in_side; other frames still go
// below it into the page.
constexpr Item side()
{
    Item i{SIDE, nullptr, nullptr, 0, 0, nullptr};
    i.flags = NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY;
    return i;
}
constexpr Item value(Kind k, const char *label, const char *tip, int method, NqINT tag, Rule rule = nullptr)
{
    return {k, label, tip, method, tag, rule};
}
// The labels must end with a null entry. The widget's active position is the stored value itself,
// so the order of the labels is part of the data.
constexpr Item cycle(const char *label, const char *tip, int method, NqINT tag, const char *const *labels,
                     Rule rule = nullptr)
{
    Item i = value(CYCLE, label, tip, method, tag, rule);
    i.labels = labels;
    return i;
}
constexpr Item url(const char *label, const char *tip, int method, NqINT tag, Rule rule)
{
    Item i = value(STRING, label, tip, method, tag, rule);
    i.columns = 50;
    return i;
}
// Has no method or tag: the widget works directly on a curve object as its model, so its edits do
// not pass through changed.
constexpr Item curve(int which, Rule rule)
{
    Item i{CURVE, nullptr, nullptr, 0, 0, rule};
    i.curve = which;
    return i;
}

bool appearance(const C &c) { return c.ImportAppearance != 0; }
// Needs both switches. Turning appearances off therefore disables the row without altering the
// stored material switch.
bool appearance_material(const C &c) { return c.ImportAppearance && c.ImportMaterial; }
bool no_animations(const C &c) { return !c.ExportAnimations; }
bool uvs(const C &c) { return c.ExportUVs != 0; }
bool face_uvs(const C &c) { return c.ExportFaceUVs != 0; }
bool fog(const C &c) { return c.ExportFog != 0; }
bool background(const C &c) { return c.ExportBackground != 0; }

const Item import_items[] = {
    page(),
    frame("General"),
    value(FLOAT, "Scale:", "The whole model will be scaled with this value", 2148003, NqVRMLMA_ImportScale),
    value(CHECK, "Center model", "Places the imported model in the origo", 2148001, NqVRMLMA_ImportCenter),
    value(CHECK, "Center handles", "Centers object handles to their local origo", 2148002, NqVRMLMA_ImportHandles),
    value(CHECK, "Import appearances", "Imports VRML materials and textures", 2148004, NqVRMLMA_ImportAppearance),
    value(CHECK, "Import appearance as VOV-material", "A material is created for each appearance node.", 2148006,
          NqVRMLMA_ImportMaterial, appearance),
    value(CHECK, "Use existing materials",
          "If the named material is found in the material library, it is used instead of creating a new material.",
          2148007, NqVRMLMA_ImportUseExistingMaterials, appearance_material),
    value(CHECK, "Smooth SDS Normals", "All SDS object's normals are smoothed automatically", 2148005,
          NqVRMLMA_ImportSmooth),
};

// The position is what gets stored, so Walk is 0 and Examine is 2. Inserting an entry in the
// middle would change the meaning of stored values.
const char *const navigation_types[] = {"Walk", "Any", "Examine", "Fly", "None", nullptr};
const char *const fog_types[] = {"Linear", "Exponential", nullptr};

// Each page() here belongs to the label at the same position in export_tabs, so pages and labels
// must be added, removed and moved together. The rows with a URL, a curve or a background switch
// depend on the Background checkbox, which sits above the frames directly on its page.
const Item export_items[] = {
    page(),
    frame("General"),
    value(CHECK, "Export Appearance", "Exports objects color attributes as VRML Appearance node", 2147001,
          NqVRMLMA_ExportAppearance),
    value(CHECK, "Export Normals", "Exports normal vectors for IndexedFaceSets", 2147002, NqVRMLMA_ExportNormals),
    value(CHECK, "Export Texture Coordinates", "Exports texture coordinates for IndexedFaceSets", 2147003,
          NqVRMLMA_ExportUVs),
    value(CHECK, "Get SDS UVs from per face materials",
          "The subdivision surface's texture coordinates are generated from the per face materials.", 2147004,
          NqVRMLMA_ExportFaceUVs, uvs),
    value(CHECK, "Separate per face materials",
          "The subdivision surfaces are separated to multiple IFS object for each per face material they have.",
          2147005, NqVRMLMA_ExportSeparate, face_uvs),
    value(CHECK, "Export only visible objects", "Ignore objects that are set RT or WF invisible", 2147006,
          NqVRMLMA_ExportVisible),
    value(CHECK, "Export Vertex Colors", "Exports SDS vertex colors", 2147007, NqVRMLMA_ExportColors),
    // Animations need DEF names for their routes: while they are on the names are.
    value(CHECK, "Export Names", "Exports object names as VRML DEFs", 2147008, NqVRMLMA_ExportNames, no_animations),
    value(CHECK, "Export Animations", "Exports transformation animations (move, scale and rotate)", 2147009,
          NqVRMLMA_ExportAnimations),
    page(),
    frame("Conversion"),
    value(CHECK, "Convert all objects to IndexedFaceSets", "All primitives are converted to IFS", 2147010,
          NqVRMLMA_ExportConvertAll),
    side_by_side(frame("Accuracy")),
    value(INT, "U:", "Amount of tessalation in U direction", 2147011, NqVRMLMA_ExportU),
    value(INT, "V:", "Amount of tessalation in V direction", 2147012, NqVRMLMA_ExportV),
    page(),
    frame("Navigation"),
    value(FLOAT, "Collision Distance", "Distance between the viewer and collision geometries", 2147015,
          NqVRMLMA_ExportAvatar1),
    value(FLOAT, "Above Ground", "Height above the ground which the viewer stays", 2147016, NqVRMLMA_ExportAvatar2),
    value(FLOAT, "Climb Level", "Height of the largest object the viewer can move over", 2147017,
          NqVRMLMA_ExportAvatar3),
    value(CHECK, "Enable Headlight", "A light is attached to the viewer", 2147021, NqVRMLMA_ExportHeadlight),
    value(FLOAT, "Speed", "Rate, which the viewer travels thru the scene", 2147020, NqVRMLMA_ExportSpeed),
    cycle("Type", "The type of navigation", 2147019, NqVRMLMA_ExportType, navigation_types),
    value(FLOAT, "Visibility Limit", "How far the objects will be drawn (0.0 for infinitely)", 2147018,
          NqVRMLMA_ExportLimit),
    page(),
    frame("World Info"),
    value(STRING, "Title:", "Title for the world", 2147013, NqVRMLMA_ExportTitle),
    value(STRING, "Info:", "Information about the world", 2147014, NqVRMLMA_ExportInfo),
    page(),
    frame("Fog"),
    value(CHECK, "Enable Fog", "Creates a Fog Node in VRML", 2147022, NqVRMLMA_ExportFog),
    value(COLOR, "Color", "Color of the fog", 2147023, NqVRMLMA_ExportFogColor, fog),
    cycle("Type", "Type of the fog", 2147024, NqVRMLMA_ExportFogType, fog_types, fog),
    value(FLOAT, "Range", "Range of the fog", 2147025, NqVRMLMA_ExportFogRange, fog),
    page(),
    value(CHECK, "Enable Background", "Creates a Background Node in VRML", 2147026, NqVRMLMA_ExportBackground),
    side(),
    configured_side("Sky color"),
    value(CHECK, "Enable Sky", "Creates Sky values in the Background Node", 2147029, NqVRMLMA_ExportSky, background),
    value(INT, "Sky values:", "Number of sky values", 2147027, NqVRMLMA_ExportSkyValues, background),
    curve(0, background),
    configured_side("Ground color"),
    value(CHECK, "Enable Ground", "Creates Ground values in the Background Node", 2147030, NqVRMLMA_ExportGround,
          background),
    value(INT, "Ground values:", "Number of ground values", 2147028, NqVRMLMA_ExportGroundValues, background),
    curve(1, background),
    frame("Panorama", NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY),
    url("Left:", "URL for left image", 2147033, NqVRMLMA_ExportPanoramaLeft, background),
    url("Right:", "URL for right image", 2147034, NqVRMLMA_ExportPanoramaRight, background),
    url("Top:", "URL for top image", 2147031, NqVRMLMA_ExportPanoramaTop, background),
    url("Bottom:", "URL for bottom image", 2147032, NqVRMLMA_ExportPanoramaBottom, background),
    url("Front:", "URL for front image", 2147035, NqVRMLMA_ExportPanoramaFront, background),
    url("Back:", "URL for back image", 2147036, NqVRMLMA_ExportPanoramaBack, background),
};

const char *const import_tabs[] = {"VRML97", nullptr};
const char *const export_tabs[] = {"VRML97", "Conversion", "Navigation", "World Info", "Fog", "Background", nullptr};

// Hides the pages other than the chosen one and fits the window again. The page list is the
// null-ended array that build stores as the tabbed widget's user data; until that is set, just the
// window is fitted. With index 2 of six pages, pages 0, 1, 3, 4 and 5 are hidden.
int show_page(NqOBJ *window, NqOBJ *tabbed, NqINT index)
{
    NqOBJ **pages = NULL;
    if (tabbed) NqGetAttrs(tabbed, NqWGA_UserData, &pages, NqTAG_END);
    for (int p = 0; pages && pages[p]; p++) NqSetAttrs(pages[p], NqGMA_Stealth, NqIntToWord(p != index), NqTAG_END);
    if (window) NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NULL);
    return 1;
}
int tab_hook(NqOBJ *window, NqOBJ *tabbed, void *, NqINT index) { return show_page(window, tabbed, index); }

// Holds what differs between the two gadgets; the functions below take it as a parameter and are
// otherwise shared.
struct Def {
    NqCLID clid;
    const char *name;
    const Item *items;
    int count;
    const char *const *tabs;
    int tab_method;
    NqCLASSREG *reg;
};

NqCLASSREG import_reg, export_reg;
const Def import_def = {NqCLID_VRMLIMPORTGADGET,
                        "VRMLImportGadget",
                        import_items,
                        (int)(sizeof import_items / sizeof *import_items),
                        import_tabs,
                        NqVRMLIGM_TAB,
                        &import_reg};
const Def export_def = {NqCLID_VRMLEXPORTGADGET,
                        "VRMLExportGadget",
                        export_items,
                        (int)(sizeof export_items / sizeof *export_items),
                        export_tabs,
                        NqVRMLEGM_TAB,
                        &export_reg};
// The widget and frame slots are indexed by item position, so a longer table would write past
// their end. The import table is far shorter.
static_assert(sizeof export_items / sizeof *export_items <= kMaxItems, "the record holds every item");

// Any class other than the import gadget gets the export table, so callers must pass one of the
// two class ids.
const Def *def_of(NqCLID clid) { return clid == NqCLID_VRMLIMPORTGADGET ? &import_def : &export_def; }

GadgetData *g_data(NqCLASS *cl, NqOBJ *obj) { return (GadgetData *)NqCL_IADDR(cl, obj); }

// The kinds that show a single model attribute. Pages, frames and packers hold no value, and a
// curve draws its own model.
bool is_value(Kind k) { return k != PAGE && k != FRAME && k != SIDE && k != CURVE; }

// Every widget a new window takes along; Disabled and Conflict go to the tabbed widget; AlignX
// and AlignY read 0.
struct Frame {
    using Data = GadgetData;
    template <class F>
    static void widgets(Data *d, F f)
    {
        if (d->tabbed) f(d->tabbed);
        for (int i = 0; i < kMaxItems; i++) {
            // A frame slot may also hold the packer made for a SIDE row, which is not a frame
            // widget and is left out by this test.
            if (d->frames[i] && NqObjectIsOfKind(d->frames[i], NqCLID_FRAME)) f(d->frames[i]);
            if (d->widgets[i]) f(d->widgets[i]);
        }
    }
    template <class F>
    static void flagged(Data *d, F f)
    {
        if (d->tabbed) f(d->tabbed);
    }
    static constexpr bool kAlignReadsZero = true;
};

const NqATTRCLASS gadget_class = {
    nqpacked::Rows<Frame>::table, nullptr, "VRML options gadget", nullptr, nullptr, nullptr};

// Makes the widget's changes arrive at the gadget as a call of the given method. destroy must
// unmap with the same gadget and method.
void map_to(NqOBJ *widget, NqOBJ *gadget, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}
void unmap(NqOBJ *widget, NqOBJ *gadget, int method)
{
    NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}
// Accepts a null packer and answers false, so build can treat a packer that was not created and a
// refused insertion alike.
bool insert(NqOBJ *packer, NqOBJ *slave, NqINT flags, NqINT anchor)
{
    return packer && NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags),
                               NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
}
// The orientation comes from the caller, so this also makes the horizontal packers. Without a
// frame the tag is turned into one that is ignored, which gives a packer to be nested in another.
NqOBJ *vertical_packer(NqOBJ *frame, int orientation)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, frame ? NqGMA_Frame : NqTAG_IGNORE, frame, NqPA_Orientation,
                                   NqIntToWord(orientation), NqTAG_END);
}

// ---- the sky and ground curves ----

const double kCurveEnds[2] = {3.14, 1.57};

// The stored lists of a curve and its type.
std::vector<NqVECTOR> *stored_lists(C &c, int which) { return which == 0 ? c.SkyPoints : c.GroundPoints; }
// Returns a reference so that make_curve can store the new curve through it.
NqOBJ *&kept_curve(C &c, int which) { return which == 0 ? c.SkyCurve : c.GroundCurve; }

// The curve of three seeded from the stored lists, now the configuration's and the gadget's.
NqOBJ *make_curve(C &c, int which)
{
    // The x range ends at 3.14 for the sky and 1.57 for the ground, matching the ranges in radians
    // of skyAngle and groundAngle in VRML's Background node.
    const double min = 0, max_x = kCurveEnds[which], max_y = 1.0;
    NqOBJ *curve =
        (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, NqIntToWord(3), NqCURVA_MinX, &min, NqCURVA_MaxX, &max_x,
                                NqCURVA_MinY, &min, NqCURVA_MaxY, &max_y, NqCURVA_Type,
                                NqIntToWord(which == 0 ? c.ExportSkyCurveType : c.ExportGroundCurveType), NqTAG_END);
    // Creation comes before the release below, so a failure here leaves the configuration with the
    // curve it had.
    if (!curve) return nullptr;
    // The curve the configuration kept before leaves it with its points kept as lists.
    c.ReleaseCurve(which == 0);
    // Read after ReleaseCurve, so that points from the curve just released are included.
    const std::vector<NqVECTOR> *lists = stored_lists(c, which);
    const std::vector<NqVECTOR> &longest = lists[seeding_list(lists)];
    // With fewer than two stored points, the curve keeps the points it was created with.
    if (longest.size() > 1) {
        NqSendMsgA3(curve, NqCURVM_DELETEALLPOINTS, NULL, NULL, NULL);
        for (size_t i = 0; i < longest.size(); i++) {
            NqVECTOR x = {0, 0, 0}, y = {0, 0, 0};
            // One added point carries a position for each of the three curves: component r belongs
            // to curve 0, s to curve 1 and t to curve 2. With lists of 3, 2 and 0 points, step 2
            // takes point 2 of the first list, repeats point 1 of the second, and puts the third
            // at 0 under the x of the first list's point 2.
            double *xs[3] = {&x.r, &x.s, &x.t}, *ys[3] = {&y.r, &y.s, &y.t};
            for (int k = 0; k < 3; k++) {
                const std::vector<NqVECTOR> &l = lists[k];
                // A shorter list repeats its last point; an empty one lies at 0 under the longest.
                const NqVECTOR p = l.empty() ? NqVECTOR{longest[i].r, 0, 0} : l[i < l.size() ? i : l.size() - 1];
                *xs[k] = p.r;
                *ys[k] = p.s;
            }
            NqSendMsgA3(curve, NqCURVM_ADDPOINT, NqIntToWord(NqTID_VECTOR), &x, &y);
        }
    }
    // The configuration and the gadget each hold a reference of their own, so either can let go
    // first without taking the curve from the other.
    kept_curve(c, which) = curve;
    NqSendMsgA3(curve, NqRM_REF, NULL, NULL, NULL); // the configuration's
    NqSendMsgA3(curve, NqRM_REF, NULL, NULL, NULL); // the gadget's
    return curve;
}

// ---- build ----

NqOBJ *make_widget(const Item &it, GadgetData *d)
{
    NqOBJ *w = d->window;
    switch (it.kind) {
    case CHECK:
        return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, w, NqGA_Text, it.label, NqGA_ToolTip, it.tip,
                                       NqTAG_END);
    case FLOAT:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, w, NqGA_Text, it.label, NqGA_ToolTip, it.tip,
                                       NqTAG_END);
    case INT:
        return (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, w, NqGA_Text, it.label, NqGA_ToolTip, it.tip,
                                       NqTAG_END);
    case STRING:
        // A width of 0 turns the tag into an ignored one, so the widget keeps its default width.
        return (NqOBJ *)NqObjectCreate(NqCLID_STRING, NqWGA_Parent, w, NqGA_Text, it.label, NqGA_ToolTip, it.tip,
                                       it.columns ? NqGSA_Columns : NqTAG_IGNORE, NqIntToWord(it.columns), NqTAG_END);
    case CYCLE:
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, w, NqGA_Text, it.label, NqGA_ToolTip, it.tip,
                                       NqMXILTGA_Labels, it.labels, NqTAG_END);
    case COLOR:
        // The model's colour has three components, so the widget offers no alpha.
        return (NqOBJ *)NqObjectCreate(NqCLID_COLORGADGET, NqWGA_Parent, w, NqGA_Text, it.label, NqGA_ToolTip, it.tip,
                                       NqCOLGDA_AlphaEnabled, NqIntToWord(0), NqTAG_END);
    case CURVE:
        // The curve must already be in its slot; build calls make_curve just before this.
        return (NqOBJ *)NqObjectCreate(NqCLID_AXISCURVEGADGET, NqWGA_Parent, w, NqWGA_Model, d->curves[it.curve],
                                       NqAXCURA_Linked, NqIntToWord(0), NqTAG_END);
    // build deals with pages, frames and side packers itself, so they do not reach this point.
    default: return nullptr;
    }
}

// Walks the table once, remembering the current page, the packer that takes widgets, the side
// packer and whether a frame is being skipped. On failure it returns at once and leaves what was
// made in its slots; create then deletes the object and destroy releases what it finds there.
bool build(const Def &def, NqOBJ *o, GadgetData *d)
{
    d->tabbed = (NqOBJ *)NqObjectCreate(NqCLID_TABBED, NqWGA_Parent, d->window, NqRA_Hook, (void *)tab_hook,
                                        NqTABA_Active, NqIntToWord(0), NqTABA_Labels, def.tabs, NqTAG_END);
    if (!d->tabbed) return false;
    map_to(d->tabbed, o, def.tab_method);
    d->packer = vertical_packer(d->tabbed, NqPAOF_VERTICAL);
    if (!d->packer) return false;
    NqSendMsgA3(d->packer, NqRM_REF, NULL, NULL, NULL);
    // May be null. The frames that need a configuration are then left out, along with their
    // widgets.
    C *c = g_VRMLConfig;
    // The first PAGE row raises this to 0. A table must start with a page, because frames and side
    // packers are inserted into the current one.
    int page = -1;
    NqOBJ *container = nullptr, *beside = nullptr;
    bool skipping = false;
    for (int i = 0; i < def.count; i++) {
        const Item &it = def.items[i];
        switch (it.kind) {
        case PAGE: {
            // The first page is created visible and the later ones hidden, which matches the tab
            // that is active at the start.
            NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL),
                                               NqGMA_Stealth, NqIntToWord(page >= 0), NqTAG_END);
            if (!p) return false;
            d->pages[++page] = p;
            if (!insert(d->packer, p, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, NqPAAF_ALIGN)) return false;
            // Widgets go straight into the page until a frame is opened; the Enable Background
            // checkbox relies on this.
            container = p, beside = nullptr, skipping = false;
            continue;
        }
        case SIDE:
            beside = vertical_packer(nullptr, NqPAOF_HORIZONTAL);
            if (!beside || !insert(d->pages[page], beside, it.flags, NqPAAF_ALIGN)) return false;
            // Kept in a frame slot although it is a packer, so code that walks the frames must
            // test the kind.
            d->frames[i] = beside;
            continue;
        case FRAME: {
            // Stays in force until the next frame or page, so the rows of a skipped frame are
            // passed over too and their widget slots remain null.
            skipping = it.configured && !c;
            if (skipping) continue;
            NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text, it.label, NqFRA_Style,
                                               NqIntToWord(0), NqTAG_END);
            if (!f) return false;
            d->frames[i] = f;
            NqOBJ *inner = vertical_packer(f, it.horizontal ? NqPAOF_HORIZONTAL : NqPAOF_VERTICAL);
            if (!inner || !insert(it.in_side ? beside : d->pages[page], f, it.flags, NqPAAF_ALIGN)) return false;
            // Widgets are packed inside the frame's inner packer, while the frame itself sits in
            // the page or the side packer.
            container = inner;
            continue;
        }
        case CURVE:
            if (skipping || !c) continue;
            // Stored before the widget is made, so that destroy drops the gadget's reference even
            // if a later step fails.
            d->curves[it.curve] = make_curve(*c, it.curve);
            if (!d->curves[it.curve]) return false;
            break;
        default:
            if (skipping) continue;
            break;
        }
        NqOBJ *w = make_widget(it, d);
        if (!w) return false;
        d->widgets[i] = w;
        // Curves take up free space in both directions, strings just the width; other widgets keep
        // their own size.
        const NqINT flags = it.kind == CURVE    ? NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY
                            : it.kind == STRING ? NqPAPF_FILLX
                                                : 0;
        if (!insert(container, w, flags, NqPAAF_ALIGN)) return false;
        if (it.method) map_to(w, o, it.method);
    }
    // show_page walks the list up to this null, so the array needs one entry more than there are
    // pages.
    d->pages[page + 1] = nullptr;
    // Passes the array inside the gadget's own data, not a copy, so the hook can use it only while
    // the gadget lives.
    NqSetAttrs(d->tabbed, NqWGA_UserData, d->pages, NqTAG_END);
    return true;
}

// ---- refresh ----

void enable_widget(NqOBJ *widget, bool enabled)
{
    NqINT disabled = 0;
    NqGetAttrs(widget, NqGA_Disabled, &disabled, NqTAG_END);
    // Sets the attribute just when the state changes, so a refresh sends nothing to widgets that
    // are already right. A disabled widget that should be enabled compares as true against false
    // and is set to 0.
    if ((disabled != 0) != !enabled) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(enabled ? 0 : 1), NqTAG_END);
}

// Copies one value from the model to the widget. The item's tag names the model attribute, and the
// kind decides which widget attribute receives it.
void show(const Item &it, NqOBJ *w, NqOBJ *model)
{
    switch (it.kind) {
    case CHECK:
    case INT:
    case CYCLE: {
        NqINT v = 0;
        NqGetAttrs(model, it.tag, &v, NqTAG_END);
        const NqINT shown = it.kind == CHECK ? NqGCBA_Checked : it.kind == INT ? NqGIA_Number : NqMXGA_Active;
        NqSetAttrs(w, shown, NqIntToWord(v), NqTAG_END);
        break;
    }
    case FLOAT: {
        double v = 0;
        NqGetAttrs(model, it.tag, &v, NqTAG_END);
        // A double is passed by its address, both here and when changed writes it to the model.
        NqSetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
        break;
    }
    case STRING: {
        const char *text = nullptr;
        NqGetAttrs(model, it.tag, &text, NqTAG_END);
        // A missing text is shown as an empty one, so the widget gets a valid string.
        NqSetAttrs(w, NqGSA_String, text ? text : "", NqTAG_END);
        break;
    }
    case COLOR: {
        NqVECTOR v = {0, 0, 0};
        NqGetAttrs(model, it.tag, &v, NqTAG_END);
        // The widget is set from three doubles in a row, whereas its change events deliver an
        // NqFLOATCOLOR3.
        double rgb[3] = {v.r, v.s, v.t};
        NqSetAttrs(w, NqCOLGADA_Color, rgb, NqTAG_END);
        break;
    }
    default: break;
    }
}

// Does nothing without a configuration or a model, but still answers 1. It runs after creation, on
// a tab change and after a user's change, because one switch can enable or disable other rows.
void *refresh(const Def &def, GadgetData *d)
{
    C *c = g_VRMLConfig;
    if (!c || !d->model) return NqIntToWord(1);
    // The routes of the animations name their objects: a stored state without the names has them.
    if (c->ExportAnimations && !c->ExportNames) c->ExportNames = 1;
    for (int i = 0; i < def.count; i++) {
        const Item &it = def.items[i];
        NqOBJ *w = d->widgets[i];
        // Rows that were left out during build, and those without a widget, have an empty slot.
        if (!w) continue;
        if (is_value(it.kind)) show(it, w, d->model);
        // The rule reads the configuration, not the model. A row without a rule keeps whatever
        // state it has.
        if (it.enabled) enable_widget(w, it.enabled(*c));
    }
    return NqIntToWord(1);
}

// ---- a user's change ----

// Whether the model holds another value than `v` (a flag counted as 0 or 1).
bool differs(NqOBJ *model, const Item &it, NqINT v)
{
    NqINT now = 0;
    NqGetAttrs(model, it.tag, &now, NqTAG_END);
    // A checkbox value is reduced to 0 or 1 first, so 5 from the widget equals a stored 1. Numbers
    // and cycle positions are compared as they are.
    return now != (it.kind == CHECK ? (v ? 1 : 0) : v);
}

// Handles one event from the widget of row i. The write guard first decides whether the event
// carries a change, and the model is set just when its value differs, so an event that repeats the
// stored value sets nothing. A rejected event returns before the refresh.
void *changed(const Def &def, NqOBJ *obj, GadgetData *d, int i, NqINT event, void *value)
{
    const Item &it = def.items[i];
    NqOBJ *w = d->widgets[i], *model = d->model;
    if (!w || !model) return obj;
    NqHeld held(obj); // the model's dependents may be told to go
    switch (it.kind) {
    case CHECK:
    case CYCLE:
    case INT: {
        if (!NqWriteGuardCarriesChange(it.kind == INT ? NqWGK_LEVEL : NqWGK_CHOICE, event, value)) return obj;
        const NqINT v = NqWordToInt(value);
        if (differs(model, it, v)) NqSetAttrs(model, it.tag, NqIntToWord(v), NqTAG_END);
        break;
    }
    case FLOAT: {
        if (!NqWriteGuardCarriesChange(NqWGK_FLOAT, event, value)) return obj;
        double v = 0, now = 0;
        // The number is read from the widget itself; the event's value serves only the guard.
        NqGetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
        NqGetAttrs(model, it.tag, &now, NqTAG_END);
        if (v != now) NqSetAttrs(model, it.tag, &v, NqTAG_END);
        break;
    }
    case STRING: {
        const char *text = (const char *)value, *now = nullptr;
        // The null test comes first, because the text is compared with strcmp further down.
        if (!text || !NqWriteGuardCarriesChange(NqWGK_CHOICE, event, value)) return obj;
        NqGetAttrs(model, it.tag, &now, NqTAG_END);
        if (!now || strcmp(now, text)) NqSetAttrs(model, it.tag, text, NqTAG_END);
        break;
    }
    case COLOR: {
        const NqFLOATCOLOR3 *rgb = (const NqFLOATCOLOR3 *)value;
        if (!rgb || !NqWriteGuardCarriesChange(NqWGK_COLOR, event, value)) return obj;
        NqVECTOR v = {rgb->red, rgb->green, rgb->blue}, now = {0, 0, 0};
        NqGetAttrs(model, it.tag, &now, NqTAG_END);
        if (v.r != now.r || v.s != now.s || v.t != now.t) NqSetAttrs(model, it.tag, &v, NqTAG_END);
        break;
    }
    default: return obj;
    }
    // Setting the model may have led to the gadget's deletion. Its data must not be touched in
    // that case, so the refresh is left out.
    if (!held.deleted()) refresh(def, d);
    return obj;
}

// ---- life ----

void *create(const Def &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *window = (NqOBJ *)NqTagVal((NqTAG *)p3, NqWGA_Parent, NULL);
    // The widgets are all created with this window as parent, so no gadget can exist without it.
    if (!window) {
        NqErrPos("nqvrml", __LINE__);
        Nq_Error("No window for gadget");
        return NULL;
    }
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gadget_class);
    if (!o) return NULL;
    GadgetData *d = g_data(cl, o);
    d->window = window;
    if (!build(def, o, d)) {
        // Goes through the normal deletion, so destroy releases the part that was built.
        NqObjectDelete(o);
        return NULL;
    }
    nqpacked::started<Frame>(cl, o, d);
    // Shows page 0 and fits the window. It must follow build, which hands the page list to the
    // tabbed widget.
    tab_hook(window, d->tabbed, NULL, 0);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

// The order matters: curves first, then the mappings while the widgets still exist, then the
// shared release in let_go, and the superclass last. Empty slots are skipped, so it also serves a
// gadget whose build stopped halfway.
void *destroy(const Def &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    GadgetData *d = g_data(cl, obj);
    // The curve gadgets let go of the curves before the gadget's references do: a curve the
    // configuration no longer keeps goes with the last of them.
    for (int i = 0; i < def.count; i++)
        if (def.items[i].kind == CURVE && d->widgets[i]) {
            // Keeps the curve alive while its widget gives it up as model.
            NqHeld held(d->curves[def.items[i].curve]);
            NqSetAttrs(d->widgets[i], NqWGA_Model, NULL, NqTAG_END);
        }
    for (NqOBJ *&curve : d->curves) {
        // Drops the reference that make_curve took for the gadget; the configuration's own
        // reference is left alone.
        if (curve) NqSendMsgA3(curve, NqRM_UNREF, NULL, NULL, NULL);
        curve = nullptr;
    }
    if (d->tabbed) unmap(d->tabbed, obj, def.tab_method);
    for (int i = 0; i < def.count; i++)
        if (d->widgets[i] && def.items[i].method) unmap(d->widgets[i], obj, def.items[i].method);
    nqpacked::let_go<Frame>(obj, d);
    d->tabbed = nullptr;
    // Clears the slots before the superclass runs, so a call that comes back during the deletion
    // finds no stale pointers.
    for (NqOBJ *&p : d->pages) p = nullptr;
    for (NqOBJ *&f : d->frames) f = nullptr;
    for (NqOBJ *&w : d->widgets) w = nullptr;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// Serves both classes; the class id selects the table. Creation is handled first, then messages to
// the class itself, then those to an instance. What is not recognised goes to the attribute table
// and finally to the superclass.
void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const Def &def = *def_of(cl->object.clid);
    void *answer;
    if (method == NqRM_CREATE) return create(def, cl, obj, p1, p2, p3);
    // The receiver is the class, which has no gadget data, so this branch must finish before
    // g_data is called.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(def.reg);
        // The export gadget's cache is the configuration.
        if (method == NqRCM_FREECACHE && def.clid == NqCLID_VRMLEXPORTGADGET) DeleteConfig();
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    GadgetData *d = g_data(cl, obj);
    switch (method) {
    case NqRM_COPY: return nqpacked::copy_of<Frame>(cl, obj, d->model);
    case NqRM_DELETE: return destroy(def, cl, obj, p1, p2, p3);
    case NqRM_UPDATE: return refresh(def, d);
    case NqRM_UNREF:
        // When the object in p3 is the gadget's current model, the gadget gives up that model
        // before the superclass handles the message.
        if (p3 && (NqOBJ *)p3 == d->model) NqSetAttrs(obj, NqWGA_Model, NULL, NqTAG_END);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REFRESH: return nqpacked::refresh_packer<Frame>(cl, obj, p1, p2, p3);
    default:
        // A change of tab arrives here through the mapping made in build. Switching the pages is
        // the hook's work; this just brings the widgets up to date.
        if (method == def.tab_method) return refresh(def, d);
        // Finds the row by its method number: 2147011 leads to the U row of the export table. Rows
        // with method 0 are passed over.
        for (int i = 0; i < def.count; i++)
            if (def.items[i].method && def.items[i].method == method)
                return changed(def, obj, d, i, NqWordToInt(p1), p3);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int register_gadget(NqAPP *app, const Def &def)
{
    // An already registered class counts as success, so registration can be repeated.
    if (def.reg->cl) return 1;
    // The instance size given here reserves the GadgetData record that g_data later finds in each
    // object.
    const NqCLASSDEF cd = {
        NqCLID_GADGET, def.clid,  gadget_dispatch, (int)sizeof(GadgetData), def.name, "nqvrml", NULL, 0,
        NULL,          "Nordquil"};
    return NqClassRegister(app, &cd, def.reg);
}

} // namespace

// Gives the index of the longest list. A tie goes to the lower index: sizes 2, 5, 5 give 1, and
// three empty lists give 0.
int seeding_list(const std::vector<NqVECTOR> lists[3])
{
    int best = 0;
    for (int k = 1; k < 3; k++)
        if (lists[k].size() > lists[best].size()) best = k;
    return best;
}

// Answers the first match in table order. "Type" occurs twice in the export table, so asking for
// it gives the navigation type and not the fog type. Null when the label is unknown or its widget
// was not made.
NqOBJ *widget_labelled(const GadgetData *d, NqCLID gadget_class, const char *label)
{
    const Def &def = *def_of(gadget_class);
    for (int i = 0; i < def.count; i++)
        if (d->widgets[i] && def.items[i].label && !strcmp(def.items[i].label, label)) return d->widgets[i];
    return nullptr;
}

// Searches the export table, so it must be given an export gadget's data. Null when the curve was
// left out for want of a configuration.
NqOBJ *curve_gadget(const GadgetData *d, int which)
{
    for (int i = 0; i < export_def.count; i++)
        if (export_items[i].kind == CURVE && export_items[i].curve == which) return d->widgets[i];
    return nullptr;
}

} // namespace vrmlgadget

int ImportTabbedhook(NqOBJ *window, NqOBJ *tabbed, void *, NqINT index)
{
    return vrmlgadget::show_page(window, tabbed, index);
}
int ExportTabbedhook(NqOBJ *window, NqOBJ *tabbed, void *, NqINT index)
{
    return vrmlgadget::show_page(window, tabbed, index);
}

int RegisterVRMLGadgetClasses(NqAPP *app)
{
    using namespace vrmlgadget;
    // The base gadget and tabbed classes must be registered beforehand; otherwise nothing is
    // registered and the answer is 0.
    if (!NqClassFind(NqCLID_GADGET) || !NqClassFind(NqCLID_TABBED)) return 0;
    // If the second registration fails, the first one stays. A later call passes over it and tries
    // the export gadget again.
    return register_gadget(app, import_def) && register_gadget(app, export_def);
}
