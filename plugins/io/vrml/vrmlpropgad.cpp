// The property pages of the ten VRML-only classes (2159 to 2168, below the property-gadget root
// 167), on the page scheme: the plain fields are table rows; the level list of the LOD page, the
// choice list of the Switch page and the target list of the three sensor pages are the pages'
// own lay-out, refresh and methods. Every write goes through the write guard; a write into one
// object (a level's distance, the switch's choice) is one undo step of the layer.
#include "plugins/io/vrml/vrmlpropgad.h"

#include <string.h>

#include <deque>
#include <string>
#include <vector>

#include "nqgad/nqlistview.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlayerstep.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqselectiter.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// The numbers are indices into the texts table below, which must keep the same order. A new entry
// needs its text at the same place: a text left out at the end compiles without an error and
// leaves an empty entry.
enum Entry {
    E_DESCRIPTION,
    E_URL,
    E_PARAMETERS,
    E_ANCHOR_DESCRIPTION_TIP,
    E_ANCHOR_URL_TIP,
    E_ANCHOR_PARAMETERS_TIP,
    E_AXIS,
    E_AXIS_TIP,
    E_COLLIDE,
    E_COLLIDE_TIP,
    E_INLINE_URL_TIP,
    E_ENABLED,
    E_PROXIMITY_ENABLED_TIP,
    E_CENTER,
    E_PROXIMITY_CENTER_TIP,
    E_SIZE,
    E_PROXIMITY_SIZE_TIP,
    E_TOUCH_ENABLED_TIP,
    E_VISIBILITY_ENABLED_TIP,
    E_VISIBILITY_CENTER_TIP,
    E_VISIBILITY_SIZE_TIP,
    E_SOUND,
    E_AUDIOCLIP,
    E_LOCATION,
    E_LOCATION_TIP,
    E_DIRECTION,
    E_DIRECTION_TIP,
    E_INTENSITY,
    E_INTENSITY_TIP,
    E_MAXBACK,
    E_MINBACK,
    E_MAXFRONT,
    E_MINFRONT,
    E_ELLIPSOID_TIP,
    E_SPATIALIZE,
    E_SPATIALIZE_TIP,
    E_AUDIO_DESCRIPTION_TIP,
    E_SOUND_URL_TIP,
    E_PITCH,
    E_PITCH_TIP,
    E_LOOP,
    E_LOOP_TIP,
    E_STARTTIME,
    E_STARTTIME_TIP,
    E_STOPTIME,
    E_STOPTIME_TIP,
    E_LOD_CENTER_TIP,
    E_GENERATION,
    E_ALGORITHM,
    E_ALGORITHM_TIP,
    E_PARTITIONING,
    E_SHORTEST_EDGE,
    E_RATIO,
    E_RATIO_TIP,
    E_LEVELS,
    E_LEVELS_TIP,
    E_GENERATE,
    E_LODS,
    E_ACTIVE_OBJECT,
    E_TARGET,
    E_COUNT
};

// The casts only satisfy the field types of NqLOCALE; the strings are literals and must not be
// written to.
#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
// The key comes first, then the built-in text. Both rows and boxes refer to an entry by its
// number, never by its key.
NqLOCALE texts[E_COUNT] = {
    T("Description", "Description:"),
    T("Url", "Url:"),
    T("Parameters", "Parameters:"),
    T("AnchorDescriptionTip", "Description for the anchor"),
    T("AnchorUrlTip", "URL for the anchor"),
    T("AnchorParametersTip", "Parameters for the URL"),
    T("Axis", "Axis of rotation:"),
    T("AxisTip", "Define the axis of rotation"),
    T("Collide", "Collide"),
    T("CollideTip", "If checked the collisions are enabled"),
    T("InlineUrlTip", "URL for the inline"),
    T("Enabled", "Enabled"),
    T("ProximityEnabledTip", "If checked the Proximity sensor is enabled"),
    T("Center", "Center:"),
    T("ProximityCenterTip", "Define the center of the Proximity sensor"),
    T("Size", "Size:"),
    T("ProximitySizeTip", "Define the size of the Proximity sensor"),
    T("TouchEnabledTip", "If checked the Touch sensor is enabled"),
    T("VisibilityEnabledTip", "If checked the visibility sensor is enabled"),
    T("VisibilityCenterTip", "Define the center of the visibility sensor"),
    T("VisibilitySizeTip", "Define the size of the visibility sensor"),
    T("Sound", "Sound"),
    T("Audioclip", "Audioclip"),
    T("Location", "Location:"),
    T("LocationTip", "Location of the sound"),
    T("Direction", "Direction:"),
    T("DirectionTip", "Direction of the sound ellipsoid"),
    T("Intensity", "Intensity:"),
    T("IntensityTip", "Adjusts the loudness of the sound"),
    T("MaxBack", "Max Back:"),
    T("MinBack", "Min Back:"),
    T("MaxFront", "Max Front:"),
    T("MinFront", "Min Front:"),
    T("EllipsoidTip", "Defines the sound ellipsoid"),
    T("Spatialize", "Spatialize"),
    T("SpatializeTip", "Enable spatialization calculations for this sound"),
    T("AudioDescriptionTip", "Description of the audio source"),
    T("SoundUrlTip", "URL for the sound"),
    T("Pitch", "Pitch:"),
    T("PitchTip", "Multiplier for the rate at which the sampled sound is played."),
    T("Loop", "Loop"),
    T("LoopTip", "Loops the sound"),
    T("StartTime", "Start Time:"),
    T("StartTimeTip", "Start time of the audioclip"),
    T("StopTime", "Stop Time:"),
    T("StopTimeTip", "Stop time of the audioclip"),
    T("LODCenterTip", "Centre of the LOD-node for distance calculations"),
    T("Generation", "LOD Generation"),
    T("Algorithm", "Algorithm:"),
    T("AlgorithmTip", "Select algorithm for polygon decimation"),
    T("Partitioning", "Partitioning Tree"),
    T("ShortestEdge", "Remove Shortest Edge"),
    T("Ratio", "Ratio:"),
    T("RatioTip", "Set the ratio for polygon decimation"),
    T("Levels", "Number of levels:"),
    T("LevelsTip", "Set the amount of generated LOD levels"),
    T("Generate", "Generate LODs"),
    T("LODs", "LODs"),
    T("ActiveObject", "Active object"),
    T("Target", "Target:"),
};
#undef T

const NqTAG columns35[] = {{NqGSA_Columns, (void *)35}, {NqTAG_END, NULL}};
// Has to be a lasting object, because the tag list below stores its address and not its value.
const NqFLOAT no_less = 0;
// The level count is a float attribute but means a whole number, so its field shows no decimals.
const NqTAG whole_levels[] = {{NqFLGA_NumDecimals, (void *)0}, {NqFLGA_Min, (void *)&no_less}, {NqTAG_END, NULL}};

// The methods of a page's fields and rows: its class id * 1000 + n.
constexpr int method(NqCLID page, int n) { return (int)(page * 1000 + n); }
// Row 2 of the LOD page reports as 2163 * 1000 + 100 + 2 = 2163102. The numbers of the fixed
// fields stay below 50, clear of both the target list and the rows.
constexpr int kRows = 100;  // the first row's method (n), one per row after it
constexpr int kTarget = 50; // the target list's method (n)

constexpr Field text(int label, int tip, NqINT attribute, int m)
{
    return with_tags(with_tip(text_field(label, WINDOW, PAGE, attribute, m), tip), columns35);
}
// The unit is a distance unless the caller says otherwise. Pure directions, such as the
// billboard's axis, pass -1.
constexpr Field vec(int label, int tip, NqINT attribute, int m, NqINT unit = NqUNIU_DISTANCE)
{
    return with_tip(vector_field(label, WINDOW, PAGE, attribute, m, unit), tip);
}
constexpr Field check(int label, int tip, NqINT attribute, int m)
{
    return with_tip(check_field(label, WINDOW, PAGE, attribute, m), tip);
}
constexpr Field real(int label, int tip, NqINT attribute, int m, NqINT unit = -1)
{
    return with_tip(float_field(label, WINDOW, PAGE, 0, unit, attribute, m), tip);
}
constexpr Field whole(int label, int tip, NqINT attribute, int m)
{
    return with_tip(int_field(label, WINDOW, PAGE, attribute, m), tip);
}
// Takes the box by value and returns the changed copy, so it can be used inside the constant box
// tables.
constexpr Box inside(Box b, int container, NqINT flags)
{
    b.container = container;
    b.flags = flags;
    return b;
}

// ---- the selection ----

NqINT selected_count(NqOBJ *list)
{
    // Stays 0 when the list does not answer, which the refreshes treat like any other selection
    // that is not exactly one object.
    NqINT n = 0;
    NqGetAttrs(list, NqSLIA_Count, &n, NqTAG_END);
    return n;
}
// The selected objects (the first alone with `first_only`), each handed to `with` under the
// selection's lock as a selection iterator walks them.
template <typename F>
void walk_selected(NqOBJ *list, bool first_only, F with)
{
    // The lock covers the whole life of the iterator and is released also when no iterator could
    // be made. A return inside the callback leaves only the callback, so it cannot skip the
    // release.
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    if (NqOBJ *it = (NqOBJ *)NqObjectCreate(NqCLID_SELECTLISTITERATOR, NqITERA_Container, list, NqTAG_END)) {
        // The next object is asked for after the callback has run on the current one. A callback
        // that could change the scene should therefore only collect, as lod_generate does.
        for (NqOBJ *o = (NqOBJ *)NqSendMsgA3(it, NqITERM_CURRENT, NULL, NULL, NULL); o;
             o = first_only ? nullptr : (NqOBJ *)NqSendMsgA3(it, NqITERM_NEXT, NULL, NULL, NULL))
            with(o);
        NqObjectDelete(it);
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
}
template <typename F>
void with_first_selected(NqOBJ *list, F with)
{
    walk_selected(list, true, with);
}
NqOBJ *child_at(NqOBJ *level, intptr_t k)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)k);
}
// Returns a string of its own, so the name stays usable when the object is renamed or deleted. An
// object without a name gives an empty string.
std::string name_of(NqOBJ *obj)
{
    const char *n = nullptr;
    NqGetAttrs(obj, NqRA_Name, &n, NqTAG_END);
    return n ? n : "";
}
void show_widget(NqOBJ *w, bool shown) { NqSetAttrs(w, NqWGA_Visible, NqIntToWord(shown ? 1 : 0), NqTAG_END); }
// Makes the widget report its changes to the gadget as method m. To undo it, unmap needs the same
// widget, gadget and method.
void map_to(NqOBJ *widget, NqOBJ *gadget, int m)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(m), NqTAG_END);
}
void unmap(NqOBJ *widget, NqOBJ *gadget, int m)
{
    NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(m), NqTAG_END);
}
// False when the packer or the widget is null or the packer refuses, so callers can pass the
// result of a creation without testing it first.
bool insert(NqOBJ *packer, NqOBJ *w, NqINT anchor)
{
    return packer && w && NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
}

// ---- rows of a list the page grows: a widget per column, the object of the row ----

struct Rows {
    NqOBJ *gadget = nullptr;
    // Both always have the same length. Rows are never removed while the page lives, so there may
    // be more widgets than objects: the surplus is hidden and waits for a longer list.
    std::vector<NqOBJ *> left, right; // the widgets of each row
    std::vector<NqOBJ *> objects;     // the row's object, valid until the next refresh
    NqOBJ *remembered = nullptr;      // the LOD or Switch shown
    int mapped_base = 0;              // the method of row 0
    bool right_mapped = false;        // which column's widgets report (else the left's)
    // Empties the list on the screen but keeps the widgets for the next refresh. With the objects
    // and the remembered parent cleared, a late report from a row finds nothing to write to.
    void hide()
    {
        for (size_t k = 0; k < left.size(); k++) show_widget(left[k], false), show_widget(right[k], false);
        objects.clear();
        remembered = nullptr;
    }
    // Only one column of each row was mapped, so the same flag has to pick the column here.
    void unmap_all()
    {
        for (size_t k = 0; k < left.size(); k++) unmap(right_mapped ? right[k] : left[k], gadget, mapped_base + (int)k);
    }
    // The row of a method, or -1.
    int row_of(int m) const
    {
        // With a base of 2163100, method 2163102 is row 2. Hidden rows count as well, so the
        // caller must still compare the row with the number of objects.
        const int k = m - mapped_base;
        return k >= 0 && k < (int)left.size() ? k : -1;
    }
};
// The block the page scheme keeps for each gadget, sized by keeping_own. It holds just a pointer,
// because the rows contain vectors that need real construction and deletion.
struct Own {
    Rows *rows;
};
Rows *rows_of(Data *d) { return own_of<Own>(d)->rows; }

// Creates the empty row store of a page; the widgets follow at the first refresh that needs them.
// The page owns the store until drop_rows.
bool make_rows(NqOBJ *obj, Data *d, int base, bool right_mapped)
{
    Rows *r = new Rows();
    r->gadget = obj;
    r->mapped_base = base;
    r->right_mapped = right_mapped;
    own_of<Own>(d)->rows = r;
    return true;
}

// Row k of two widgets inserted into their columns and mapped; false (neither kept) when either
// cannot be made or inserted.
bool add_row(Rows *r, NqOBJ *left, NqOBJ *left_column, NqINT left_anchor, NqOBJ *right, NqOBJ *right_column,
             NqINT right_anchor)
{
    // If the left widget cannot be inserted, the right one is not tried. Both are deleted in
    // either case, which keeps the two columns the same length.
    if (!insert(left_column, left, left_anchor) || !insert(right_column, right, right_anchor)) {
        if (left) NqObjectDelete(left);
        if (right) NqObjectDelete(right);
        return false;
    }
    r->left.push_back(left);
    r->right.push_back(right);
    // The size is taken after the push, so the first row gets base + 0 and the next base + 1.
    map_to(r->right_mapped ? right : left, r->gadget, r->mapped_base + (int)r->left.size() - 1);
    return true;
}
void show_row(Rows *r, size_t k)
{
    show_widget(r->left[k], true);
    show_widget(r->right[k], true);
}
// A child's name in a row.
NqOBJ *name_text(NqOBJ *parent, const std::string &name)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, parent, NqGTA_Text, name.c_str(), NqGTA_Border,
                                   NqIntToWord(0), NqTAG_END);
}

// Cuts the reports before the store they refer to is deleted, and clears the pointer so that later
// messages find no rows. The widgets themselves are not deleted here.
void drop_rows(Data *d)
{
    Rows *r = rows_of(d);
    if (!r) return;
    r->unmap_all();
    delete r;
    own_of<Own>(d)->rows = nullptr;
}

// A message of a page with a row list: its deletion drops the rows (and goes on); a row's report
// is answered, and `write` runs for row k while the page has a model and the row an object.
template <typename Write>
bool row_message(NqCLASS *cl, NqOBJ *obj, int m, void **result, Write write)
{
    // The store may be null here, before the lay-out or after the deletion; then no method matches
    // a row.
    Data *d = data_of(cl, obj);
    Rows *r = rows_of(d);
    if (m == NqRM_DELETE) {
        drop_rows(d);
        return false;
    }
    const int k = r ? r->row_of(m) : -1;
    if (k < 0) return false;
    *result = obj;
    // A report that fails one of these tests still counts as answered, but changes nothing. The
    // last test catches a row that is hidden or has lost its object.
    if (d->model && r->remembered && k < (int)r->objects.size()) write(d, r, k);
    return true;
}

// ---- the simple pages ----

NqCLASSREG anchor_reg, billboard_reg, collision_reg, inline_reg;
// Each id names the page's class and also prefixes its method numbers. They must equal the page
// ids in the class table of vrmlprim.cpp, which asks for a page by this number.
constexpr NqCLID ANCHOR = 2159, BILLBOARD = 2160, COLLISION = 2161, INLINE = 2162, LOD = 2163, PROXIMITY = 2164,
                 TOUCH = 2165, VISIBILITY = 2166, SOUND = 2167, SWITCH = 2168;

// The method numbers must differ within a page, as they tell which field is reporting.
constexpr Field anchor_fields[] = {
    text(E_DESCRIPTION, E_ANCHOR_DESCRIPTION_TIP, NqANCHORA_Description, method(ANCHOR, 1)),
    text(E_URL, E_ANCHOR_URL_TIP, NqANCHORA_Url, method(ANCHOR, 2)),
    text(E_PARAMETERS, E_ANCHOR_PARAMETERS_TIP, NqANCHORA_Parameter, method(ANCHOR, 3)),
};
constexpr Field billboard_fields[] = {
    vec(E_AXIS, E_AXIS_TIP, NqBILLBOARDA_AxisOfRotation, method(BILLBOARD, 1), -1),
};
constexpr Field collision_fields[] = {
    check(E_COLLIDE, E_COLLIDE_TIP, NqCOLLISIONA_Collide, method(COLLISION, 1)),
};
constexpr Field inline_fields[] = {
    text(E_URL, E_INLINE_URL_TIP, NqINLINEA_Url, method(INLINE, 1)),
};

// The part that all pages share: the same base class, text table and library. Fields, boxes and
// handlers are added to the result by the calls that follow it.
constexpr Page simple(NqCLID clid, const char *name, NqCLID model, const char *help, NqCLASSREG *reg)
{
    return define(clid, NqCLID_PROPERTIESGADGETS, name, model, help, texts, E_COUNT, reg).from_library("nqvrml");
}

const Page anchor_page =
    simple(ANCHOR, "PropertiesAnchor", NqCLID_PRIMANCHOR, "vrml/anchor", &anchor_reg).with_fields(anchor_fields);
const Page billboard_page =
    simple(BILLBOARD, "PropertiesBillboard", NqCLID_PRIMBILLBOARD, "vrml/billboard", &billboard_reg)
        .with_fields(billboard_fields);
const Page collision_page =
    simple(COLLISION, "PropertiesCollision", NqCLID_PRIMCOLLISION, "vrml/collision", &collision_reg)
        .with_fields(collision_fields);
const Page inline_page =
    simple(INLINE, "PropertiesInline", NqCLID_PRIMINLINE, "vrml/inline", &inline_reg).with_fields(inline_fields);

// ---- the sensors' target list ----

// The entries of the target list: the names of the animated objects and sounds, newest walked
// first.
struct Targets : Rows {
    // The view is given the address of this list, so a Targets object must stay where it was
    // created.
    NqLIST list;
    // Owns the entries. The list only links them, so clear walks this vector to free them.
    std::vector<NqNODE *> nodes;
    NqOBJ *view = nullptr;
    Targets() { NqNewList(&list); }
    ~Targets() { clear(); }
    // The view must have let go of the list before this runs, since the names and nodes it shows
    // are freed here.
    void clear()
    {
        NqNewList(&list);
        for (NqNODE *n : nodes) {
            NqStrFree(n->name);
            delete n;
        }
        nodes.clear();
    }
    // Keeps its own copy of the name, which clear frees. Objects walked as A, B, C end up in the
    // list as C, B, A.
    void add_head(const std::string &name)
    {
        NqNODE *n = new NqNODE{};
        n->name = NqStrDup(name.c_str());
        nodes.push_back(n);
        NqAddHead(&list, n);
    }
};
// Valid on the sensor pages only, whose lay-out stores a Targets in the pointer; the LOD and
// Switch pages store plain Rows there. Null stays null.
Targets *targets_of(Data *d) { return static_cast<Targets *>(rows_of(d)); }

// A sound, or an object whose translation, scale or rotation is animated.
bool CheckValidTarget(NqOBJ *obj)
{
    if (NqObjectIsOfKind(obj, NqCLID_PRIMSOUND)) return true;
    // One animated track of the three is enough.
    for (NqINT track : {NqPRIMA_MatrixTranslate, NqPRIMA_MatrixScale, NqPRIMA_MatrixRotate})
        if (NqSendMsgA3(obj, NqTTM_GETANIMATIONCURVE, NqIntToWord(track), NULL, NqIntToWord(-1))) return true;
    return false;
}

// Adds the object if it can be a target, then goes down into its children if it is a level. A
// level that is no valid target itself is still searched.
void GetAllObjects(Targets *t, NqOBJ *obj)
{
    if (CheckValidTarget(obj)) {
        const std::string name = name_of(obj);
        if (name.empty()) return; // nothing below an unnamed target is offered
        t->add_head(name);
    }
    if (!NqSendMsgA3(obj, NqRM_ISOFKIND, NULL, NULL, NqIntToWord(NqCLID_LEVEL))) return;
    for (intptr_t k = 0; NqOBJ *child = child_at(obj, k); k++) GetAllObjects(t, child);
}

// Climbs from the sensor to the topmost parent and collects from there, so the list offers targets
// from the whole tree and not just from the sensor's own level.
void FillListBox(Targets *t, NqOBJ *obj)
{
    NqOBJ *top = obj;
    // The last object that was not null is the top. A sensor without a parent is its own top.
    for (NqOBJ *up = obj; up;) {
        top = up;
        NqOBJ *parent = nullptr;
        NqGetAttrs(up, NqPRIMA_Parent, &parent, NqTAG_END);
        up = parent;
    }
    // The view lets go of the entries before they are made again.
    NqSetAttrs(t->view, NqGLVA_List, NULL, NqTAG_END);
    t->clear();
    GetAllObjects(t, top);
    // Handing over the list again makes the view take up the new entries; only its address is the
    // same as before.
    NqSetAttrs(t->view, NqGLVA_List, &t->list, NqTAG_END);
}

// Builds the target list below the table's fields. The store is put into the page's data before
// the view is made, so the deletion branch of sensor_methods can find and free it.
bool sensor_layout(const Page &p, NqOBJ *obj, Data *d)
{
    Targets *t = new Targets();
    t->gadget = obj;
    t->mapped_base = method(p.clid, kTarget);
    own_of<Own>(d)->rows = t;
    // The registered texts come first; the built-in one serves when the registration has none.
    const char *label = p.reg->texts ? p.reg->texts[E_TARGET].value : texts[E_TARGET].value;
    t->view = (NqOBJ *)NqObjectCreate(NqCLID_LISTVIEW, NqWGA_Parent, d->window, NqGA_Text, label, NqGLVA_List, &t->list,
                                      NqGLVA_ObjectOffset, NqIntToWord(-1), NqWGA_Width, NqIntToWord(300), NqTAG_END);
    if (!insert(d->manager, t->view, NqPAAF_ALIGN)) return false;
    map_to(t->view, obj, t->mapped_base);
    return true;
}

// Fills the list from the first selected sensor and marks the entry that equals its target. With
// nothing selected the entries stay and no entry is marked.
void sensor_refresh(const Page &, Data *d, NqOBJ *list)
{
    Targets *t = targets_of(d);
    if (!t || !t->view) return;
    std::string target;
    bool found = false;
    with_first_selected(list, [&](NqOBJ *first) {
        FillListBox(t, first);
        const char *s = nullptr;
        NqGetAttrs(first, NqSENSORA_Target, &s, NqTAG_END);
        // Keeps apart a target that was never set from one that is an empty text; only the former
        // skips the search below.
        found = s != nullptr;
        target = s ? s : "";
    });
    // The list ends in a marker node without a successor, so the walk stops there and does not
    // compare it. For the entries C, B, A and the target B the result is 1; with equal names the
    // first wins, and without a match it stays -1.
    NqINT active = -1, k = 0;
    for (NqNODE *n = t->list.head; found && n && n->next && active < 0; n = n->next, k++)
        if (n->name && target == n->name) active = k;
    NqSetAttrs(t->view, NqMXGA_Active, NqIntToWord(active), NqTAG_END);
}

// Handles what the table of fields does not know of: the end of the page, a change of window, and
// a choice in the target list. Only the choice is reported as answered; the other two go on to the
// page scheme.
bool sensor_methods(const Page &, NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    Targets *t = targets_of(d);
    if (m == NqRM_DELETE) {
        if (t) {
            // The order matters: first the reports stop, then the view lets go of the list, and
            // only then are the entries freed. Otherwise the view would still point to deleted
            // nodes.
            unmap(t->view, obj, t->mapped_base);
            NqSetAttrs(t->view, NqGLVA_List, NULL, NqTAG_END);
            delete t;
            own_of<Own>(d)->rows = nullptr;
        }
        return false;
    }
    // A new window takes the list along (the table's widgets go with the scheme).
    if (m == NqRM_SET && t && t->view)
        if (const NqTAG *parent = NqTagFind(NqWGA_Parent, (NqTAG *)p3))
            NqSetAttrs(t->view, NqWGA_Parent, parent->value, NqTAG_END);
    if (!t || m != t->mapped_base) return false;
    *result = obj;
    // Without a model there is nothing to write to, but the method is the page's own and counts as
    // answered.
    if (!d->model) return true;
    chosen_write(d->model, p1, [&] {
        const char *chosen = nullptr;
        NqGetAttrs(t->view, NqGLVA_SelectedString, &chosen, NqTAG_END);
        // The entry goes with the list, which the write may fill again.
        const std::string name = chosen ? chosen : "";
        // No selected entry means no write, so the sensor keeps its target.
        if (chosen) NqOWuSetString(d->model, NqSENSORA_Target, name.c_str());
    });
    return true;
}

NqCLASSREG proximity_reg, touch_reg, visibility_reg;
constexpr Field proximity_fields[] = {
    check(E_ENABLED, E_PROXIMITY_ENABLED_TIP, NqPROXSENSA_Enabled, method(PROXIMITY, 1)),
    vec(E_CENTER, E_PROXIMITY_CENTER_TIP, NqPROXSENSA_Center, method(PROXIMITY, 2)),
    vec(E_SIZE, E_PROXIMITY_SIZE_TIP, NqPROXSENSA_Size, method(PROXIMITY, 3)),
};
constexpr Field touch_fields[] = {
    check(E_ENABLED, E_TOUCH_ENABLED_TIP, NqTOUCHSENSA_Enabled, method(TOUCH, 1)),
};
constexpr Field visibility_fields[] = {
    check(E_ENABLED, E_VISIBILITY_ENABLED_TIP, NqVISSENSA_Enabled, method(VISIBILITY, 1)),
    vec(E_CENTER, E_VISIBILITY_CENTER_TIP, NqVISSENSA_Center, method(VISIBILITY, 2)),
    vec(E_SIZE, E_VISIBILITY_SIZE_TIP, NqVISSENSA_Size, method(VISIBILITY, 3)),
};
const NqINT sensor_watched[] = {NqSENSORA_Target};

// The page of a sensor: the simple page plus the target list. The three sensors differ only in
// their ids, names and fields, so a change to the list's behaviour here reaches all of them.
constexpr Page sensor(NqCLID clid, const char *name, NqCLID model, const char *help, NqCLASSREG *reg)
{
    return simple(clid, name, model, help, reg)
        .laid_out_by(sensor_layout)
        .refreshing_first(sensor_refresh)
        .answering(sensor_methods)
        .keeping_own((int)sizeof(Own))
        .watching(sensor_watched);
}
const Page proximity_page =
    sensor(PROXIMITY, "PropertiesSensorProximity", NqCLID_PRIMSENSORPROXIMITY, "vrml/proximity", &proximity_reg)
        .with_fields(proximity_fields);
const Page touch_page =
    sensor(TOUCH, "PropertiesSensorTouch", NqCLID_PRIMSENSORTOUCH, "vrml/touch", &touch_reg).with_fields(touch_fields);
const Page visibility_page =
    sensor(VISIBILITY, "PropertiesSensorVisibility", NqCLID_PRIMSENSORVISIBILITY, "vrml/visibility", &visibility_reg)
        .with_fields(visibility_fields);

// ---- the sound ----

NqCLASSREG sound_reg;
// The names are positions in sound_boxes and must follow its order.
enum { SOUND_COLUMN, SOUND_FRAME, AUDIOCLIP_FRAME };
// The second number of a frame is the place in the field table before which it is made. The Sound
// frame starts at field 0 and the Audioclip frame at field 8, its first field, so a field added to
// the Sound part moves the 8.
constexpr Box sound_boxes[] = {
    packer_box(NqPAOF_VERTICAL, PAGE, COLUMN, 0),
    inside(frame_box(E_SOUND, 0), SOUND_COLUMN, COLUMN),
    inside(frame_box(E_AUDIOCLIP, 8), SOUND_COLUMN, COLUMN),
};
// The ellipsoid's four distances share one tip and carry the distance unit. The direction passes
// -1 because only its orientation matters.
constexpr Field sound_fields[] = {
    in_box(vec(E_LOCATION, E_LOCATION_TIP, NqSOUNDA_Location, method(SOUND, 1)), SOUND_FRAME, true),
    in_box(vec(E_DIRECTION, E_DIRECTION_TIP, NqSOUNDA_Direction, method(SOUND, 2), -1), SOUND_FRAME, true),
    in_box(real(E_INTENSITY, E_INTENSITY_TIP, NqSOUNDA_Intensity, method(SOUND, 3)), SOUND_FRAME, true),
    in_box(real(E_MAXBACK, E_ELLIPSOID_TIP, NqSOUNDA_MaxBack, method(SOUND, 4), NqUNIU_DISTANCE), SOUND_FRAME, true),
    in_box(real(E_MINBACK, E_ELLIPSOID_TIP, NqSOUNDA_MinBack, method(SOUND, 5), NqUNIU_DISTANCE), SOUND_FRAME, true),
    in_box(real(E_MAXFRONT, E_ELLIPSOID_TIP, NqSOUNDA_MaxFront, method(SOUND, 6), NqUNIU_DISTANCE), SOUND_FRAME, true),
    in_box(real(E_MINFRONT, E_ELLIPSOID_TIP, NqSOUNDA_MinFront, method(SOUND, 7), NqUNIU_DISTANCE), SOUND_FRAME, true),
    in_box(check(E_SPATIALIZE, E_SPATIALIZE_TIP, NqSOUNDA_Spatialize, method(SOUND, 8)), SOUND_FRAME, true),
    in_box(text(E_DESCRIPTION, E_AUDIO_DESCRIPTION_TIP, NqSOUNDA_Description, method(SOUND, 9)), AUDIOCLIP_FRAME, true,
           FILLX),
    in_box(text(E_URL, E_SOUND_URL_TIP, NqSOUNDA_Url, method(SOUND, 10)), AUDIOCLIP_FRAME, true, FILLX),
    in_box(real(E_PITCH, E_PITCH_TIP, NqSOUNDA_Pitch, method(SOUND, 11)), AUDIOCLIP_FRAME, true),
    in_box(check(E_LOOP, E_LOOP_TIP, NqSOUNDA_Loop, method(SOUND, 12)), AUDIOCLIP_FRAME, true),
    in_box(whole(E_STARTTIME, E_STARTTIME_TIP, NqSOUNDA_StartTime, method(SOUND, 13)), AUDIOCLIP_FRAME, true),
    in_box(whole(E_STOPTIME, E_STOPTIME_TIP, NqSOUNDA_StopTime, method(SOUND, 14)), AUDIOCLIP_FRAME, true),
};
const Page sound_page = simple(SOUND, "PropertiesSound", NqCLID_PRIMSOUND, "vrml/sound", &sound_reg)
                            .with_boxes(sound_boxes)
                            .with_fields(sound_fields);

// ---- the level of detail ----

NqCLASSREG lod_reg;
// Positions in lod_boxes. The refresh also uses them as indices into the page's frames and
// packers, so both have to change together.
enum { LOD_COLUMN, LOD_GENERATION, LOD_LODS, LOD_ROWS, LOD_NAMES, LOD_DISTANCES };
// Positions in lod_fields, used to place the boxes among the fields. F_LOD_COUNT lies after the
// last field.
enum { F_CENTER, F_ALGORITHM, F_RATIO, F_LEVELS, F_GENERATE, F_LOD_COUNT };
// Two entries, which fits the range 0 to 1 of the Algorithm attribute in the LOD's table.
constexpr int algorithm_entries[] = {E_PARTITIONING, E_SHORTEST_EDGE};
char *algorithm_slots[3];
const Choices algorithm_labels = {algorithm_entries, nullptr, 2, algorithm_slots, nullptr};

// A column holds the Generation frame and the LODs frame. Inside the latter a horizontal packer
// sets two columns side by side, one for the names and one for the distances, so that row k lines
// up in both.
constexpr Box lod_boxes[] = {
    packer_box(NqPAOF_VERTICAL, PAGE, COLUMN, F_CENTER),
    inside(frame_box(E_GENERATION, F_ALGORITHM), LOD_COLUMN, COLUMN),
    inside(frame_box(E_LODS, F_LOD_COUNT), LOD_COLUMN, COLUMN),
    packer_box(NqPAOF_HORIZONTAL, LOD_LODS, COLUMN, F_LOD_COUNT),
    packer_box(NqPAOF_VERTICAL, LOD_ROWS, COLUMN, F_LOD_COUNT),
    packer_box(NqPAOF_VERTICAL, LOD_ROWS, COLUMN, F_LOD_COUNT),
};
// Generate is a button without an attribute. Its route leads to lod_generate, while the other
// fields write their attribute by themselves.
constexpr Field lod_fields[] = {
    in_box(vec(E_CENTER, E_LOD_CENTER_TIP, NqLODA_Center, method(LOD, 1)), LOD_COLUMN, false),
    in_box(choosing(with_tip(cycle_field(E_ALGORITHM, WINDOW, PAGE, NqLODA_Algorithm, method(LOD, 2)), E_ALGORITHM_TIP),
                    &algorithm_labels),
           LOD_GENERATION, true),
    in_box(real(E_RATIO, E_RATIO_TIP, NqLODA_Ratio, method(LOD, 3)), LOD_GENERATION, true),
    in_box(with_tags(real(E_LEVELS, E_LEVELS_TIP, NqLODA_Levels, method(LOD, 4)), whole_levels), LOD_GENERATION, true),
    in_box(field(Kind::BUTTON, E_GENERATE, WINDOW, PAGE, 0, 0, 0, method(LOD, 5), Route::HANDLER), LOD_GENERATION,
           true),
};
// Stops the build when a field is added without its name in the enum, because the LODs frame would
// then be placed before the last field.
static_assert(sizeof lod_fields / sizeof *lod_fields == F_LOD_COUNT, "the boxes after the fields");

// The right column reports: the distances can be edited, the names on the left are only text.
bool lod_layout(const Page &p, NqOBJ *obj, Data *d) { return make_rows(obj, d, method(p.clid, kRows), true); }

// The level list: one row per child of the one selected LOD (none for another selection).
void lod_refresh(const Page &, Data *d, NqOBJ *list)
{
    Rows *r = rows_of(d);
    if (!r) return;
    // Comes before the test of the selection, so a page that has no single LOD to show is left
    // without old rows.
    r->hide();
    if (selected_count(list) != 1) return;
    with_first_selected(list, [&](NqOBJ *lod) {
        // The parent of the shown rows; lod_methods asks it later whether a level is still in its
        // place.
        r->remembered = lod;
        for (intptr_t k = 0; NqOBJ *level = child_at(lod, k); k++) {
            r->objects.push_back(level);
            const std::string name = name_of(level);
            NqFLOAT range = 0;
            // Child 0 is the one shown from the start, so it has no distance to read: its field
            // shows 0 and is made disabled.
            if (k > 0) NqGetAttrs(level, NqLODA_Range, &range, NqTAG_END);
            // A widget pair is made only when the list grows beyond the pairs already there. After
            // a LOD with six children, one with four reuses rows 0 to 3, and hide has already
            // taken rows 4 and 5 off the screen.
            if ((size_t)k == r->left.size()) {
                NqOBJ *distance =
                    (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->frames[LOD_LODS], NqFLGA_Float, &range,
                                            NqGA_Disabled, NqIntToWord(k == 0), NqTAG_END);
                if (!add_row(r, name_text(d->frames[LOD_LODS], name), d->packers[LOD_NAMES], NqPAAF_E, distance,
                             d->packers[LOD_DISTANCES], NqPAAF_ALIGN)) {
                    // Takes back the object pushed above, so that there is never an object without
                    // its widgets.
                    r->objects.pop_back();
                    break;
                }
                // A new row was created with its name and distance, so the update below is for
                // reused rows only.
                continue;
            }
            show_row(r, k);
            NqSetAttrs(r->left[k], NqGTA_Text, name.c_str(), NqTAG_END);
            NqSetAttrs(r->right[k], NqFLGA_Float, &range, NqTAG_END);
        }
    });
}

// Answers the Generate button by running the generation on each selected LOD. Afterwards the
// page's data is touched only if the page still exists, and the rows are hidden because their
// levels have been replaced.
void *lod_generate(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &, void *p1, void *)
{
    if (!d->model) return NqIntToWord(FALSE);
    NqHeld held(obj); // the generation rebuilds what the window shows
    // Generate is a command: it reads as nothing, so it is sent to each selected LOD itself (a
    // write that compares it with what it reads would skip it), all in one undo step.
    // Every LOD is held before the first generates: one generation may take a later one apart.
    chosen_write(d->model, p1, [&] {
        NqOBJ *list = nullptr;
        NqGetAttrs(d->model, NqOLAYA_SelectList, &list, NqTAG_END);
        if (!list) return;
        // Opened before the first write and closed when the callback ends, which makes one undo
        // step of all the LODs.
        NqLayerStep step(d->model);
        std::vector<NqOBJ *> lods;
        // A deque, because it does not move its elements when it grows at the end, as a vector
        // would.
        std::deque<NqHeld> kept;
        // Only collects. The generation runs after the walk, when the iterator is gone and the
        // list is unlocked again.
        walk_selected(list, false, [&](NqOBJ *o) {
            if (!NqObjectIsOfKind(o, NqCLID_PRIMLOD)) return;
            lods.push_back(o);
            kept.emplace_back(o);
        });
        for (size_t i = 0; i < lods.size(); i++)
            if (!kept[i].deleted()) NqSetAttrs(lods[i], NqLODA_Generate, NqIntToWord(0), NqTAG_END);
    });
    if (!held.deleted())
        if (Rows *r = rows_of(d)) r->hide();
    return obj;
}

// Answers an edited distance of one row by writing it into that row's level. The row number comes
// from the method, the new value from p3.
bool lod_methods(const Page &, NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *, void *p3, void **result)
{
    return row_message(cl, obj, m, result, [&](Data *d, Rows *r, int k) {
        NqOBJ *level = r->objects[k];
        guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
            NqLayerStep step(d->model);
            // A level the LOD no longer holds at that place (made again since) takes nothing.
            if (child_at(r->remembered, k) != level) return;
            // A relative value is added to the distance the level has now: with 200 set, a
            // relative 10 gives 210, while an absolute 10 gives 10.
            const NqFLOATGVAL *v = (const NqFLOATGVAL *)p3;
            NqFLOAT range = v->f;
            if (v->relative) {
                NqFLOAT now = 0;
                NqGetAttrs(level, NqLODA_Range, &now, NqTAG_END);
                range += now;
            }
            NqSetAttrs(level, NqLODA_Range, &range, NqTAG_END);
        });
    });
}

const NqINT lod_watched[] = {NqLODA_Levels, NqLODA_Range};
const Page lod_page = simple(LOD, "PropertiesLOD", NqCLID_PRIMLOD, "vrml/lod", &lod_reg)
                          .with_boxes(lod_boxes)
                          .with_fields(lod_fields)
                          .handled_by(lod_generate)
                          .laid_out_by(lod_layout)
                          .refreshing_first(lod_refresh)
                          .answering(lod_methods)
                          .keeping_own((int)sizeof(Own))
                          .watching(lod_watched);

// ---- the switch ----

NqCLASSREG switch_reg;
// Positions in switch_boxes, which the refresh uses as indices into the frames and packers.
enum { SWITCH_FRAME, SWITCH_ROWS, SWITCH_CHECKS, SWITCH_NAMES };
// One frame with two columns side by side, check boxes on the left and names on the right. This
// page has no table fields, so each box is placed at 0.
constexpr Box switch_boxes[] = {
    frame_box(E_ACTIVE_OBJECT, 0),
    packer_box(NqPAOF_HORIZONTAL, SWITCH_FRAME, COLUMN, 0),
    packer_box(NqPAOF_VERTICAL, SWITCH_ROWS, COLUMN, 0),
    packer_box(NqPAOF_VERTICAL, SWITCH_ROWS, COLUMN, 0),
};

// The left column reports: here the check boxes are the input and the names are only text.
bool switch_layout(const Page &p, NqOBJ *obj, Data *d) { return make_rows(obj, d, method(p.clid, kRows), false); }

// Shows one row per child of the one selected Switch and ticks the active child. Rows are reused
// in the same way as in lod_refresh.
void switch_refresh(const Page &, Data *d, NqOBJ *list)
{
    Rows *r = rows_of(d);
    if (!r) return;
    r->hide();
    if (selected_count(list) != 1) return;
    NqINT choice = -1;
    with_first_selected(list, [&](NqOBJ *sw) {
        r->remembered = sw;
        NqGetAttrs(sw, NqSWITCHA_WhichChoice, &choice, NqTAG_END); // -1 when it cannot be read
        for (intptr_t k = 0; NqOBJ *child = child_at(sw, k); k++) {
            r->objects.push_back(child);
            const std::string name = name_of(child);
            if ((size_t)k == r->left.size()) {
                NqOBJ *box = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->frames[SWITCH_FRAME], NqTAG_END);
                if (!add_row(r, box, d->packers[SWITCH_CHECKS], NqPAAF_ALIGN, name_text(d->frames[SWITCH_FRAME], name),
                             d->packers[SWITCH_NAMES], NqPAAF_W)) {
                    r->objects.pop_back();
                    break;
                }
            } else {
                show_row(r, k);
                NqSetAttrs(r->right[k], NqGTA_Text, name.c_str(), NqTAG_END);
            }
            // Every box is cleared first, since a reused one may still be ticked from the Switch
            // shown before. The active one is ticked after the loop.
            NqSetAttrs(r->left[k], NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
        }
    });
    // A choice can lie beyond the children: with three children, a choice of 4 ticks nothing.
    // Comparing with the objects and not with the widgets also keeps the tick off hidden rows.
    if (choice >= 0 && choice < (NqINT)r->objects.size())
        NqSetAttrs(r->left[choice], NqGCBA_Checked, NqIntToWord(1), NqTAG_END);
}

// Makes the check boxes act as a group with at most one ticked. With three children, ticking row 1
// clears rows 0 and 2 and writes 1; unticking row 1 writes -1, so that no child is chosen.
bool switch_methods(const Page &, NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *, void *p3, void **result)
{
    return row_message(cl, obj, m, result, [&](Data *d, Rows *r, int k) {
        chosen_write(d->model, p1, [&] {
            NqLayerStep step(d->model);
            NqINT choice = -1;
            if (NqWordToInt(p3)) {
                // Goes over the shown rows only. The box that was just clicked already has its new
                // state and is left out.
                for (size_t i = 0; i < r->objects.size(); i++)
                    if ((int)i != k) NqSetAttrs(r->left[i], NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
                choice = k;
            }
            // Written to the Switch that was remembered at the refresh, which is the parent of the
            // rows on the screen.
            NqSetAttrs(r->remembered, NqSWITCHA_WhichChoice, NqIntToWord(choice), NqTAG_END);
        });
    });
}

const NqINT switch_watched[] = {NqSWITCHA_WhichChoice};
const Page switch_page = simple(SWITCH, "PropertiesSwitch", NqCLID_PRIMSWITCH, "vrml/switch", &switch_reg)
                             .with_boxes(switch_boxes)
                             .laid_out_by(switch_layout)
                             .refreshing_first(switch_refresh)
                             .answering(switch_methods)
                             .keeping_own((int)sizeof(Own))
                             .watching(switch_watched);

// The order has no meaning, as a page is found by its id. A new page has to be entered here, or
// its registration returns 0.
const Page *const pages[] = {&anchor_page,    &billboard_page, &collision_page,  &inline_page, &lod_page,
                             &proximity_page, &touch_page,     &visibility_page, &sound_page,  &switch_page};

} // namespace

// Registers the one page with the given id. Returns 0 when the properties window class is missing,
// the window class cannot be registered, or no page has this id.
int RegisterVRMLPropertiesGadget(NqAPP *app, NqCLID gadget)
{
    if (!NqClassFind(NqCLID_PROPERTIESWINDOW) || !NqRegisterWindowClass(app)) return 0;
    for (const Page *p : pages)
        if (p->clid == gadget) return page_register(*p, app);
    return 0;
}
