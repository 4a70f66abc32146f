// The UV-set property gadget "p3sdsuvset": a page of the page scheme (primgad/p3page.h) whose
// five frames open and close for the whole class. The point-wise attributes are the shared
// point-wise frame (p3pointwise.h); the point, edge and face values are shown and written by the
// page's own hooks; the faces and wrap frames are filled when first opened.
#include "sdsgad/p3sdsuvset.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqmxsuper.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "nqshade/nqmapsource.h"
#include "nqshade/nquserimage.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqmx.h"
#include "oops/nqvaltype.h"
#include "p3pointwise.h"
#include "p3sdssel.h"
#include "p3sdsuvset.h"
#include "p3subdivdata.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"
#include "primgad/s3record.h"

namespace {

using namespace p3page;
using p3sds::Common;
using p3sds::show_state;

// Defines a property page for UV sets as tables of texts, boxes, folds and fields, plus the hooks
// for what the tables cannot express. refresh reads the selection and shows its common values,
// handle and methods turn widget events into layer edits, and faces_opened and wrap_opened make
// the widgets of two frames on first opening. Those widgets are null until then, so the code that
// shows them tests for it. refresh_locked serves refreshes that the page starts itself, and takes
// the model's lock and the select list's lock first. Registration sets uvset_app, through which
// edits are recorded.
#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
constexpr int ENTRIES = 50;
// The rest of the page names these texts by position, so inserting one shifts all later numbers.
// The resolution texts take 0 to 7, the selectors 8 to 11, the sections 12 to 16, "Faces" 17,
// "Wrap" 18, the properties 19 to 28, the sharpness texts 29 to 42 and the face and wrap texts 43
// to 49.
NqLOCALE locale[ENTRIES] = {
    P3SDS_RESOLUTION_TEXTS, P3SDS_SELECT_TEXTS,
    P3SDS_SECTION_TEXTS,    T("Faces", "Faces"),
    T("Wrap", "Wrap"),      P3SDS_PROPERTY_TEXTS,
    P3SDS_SHARPNESS_TEXTS,  T("SelectedFace", "Selected Face"),
    T("FaceId", "Face Id"), T("FaceIdTip", "Unique face identifier"),
    T("Wrap U", "Wrap U"),  T("Wrap UTip", "Interpolate U to nearest modulo 0...1"),
    T("Wrap V", "Wrap V"),  T("Wrap VTip", "Interpolate V to nearest modulo 0...1"),
};
#undef T

constexpr const char *HELP = "models/geometrics/primitives/uvsetmap";

NqCLASSREG uvset_reg;
NqAPP *uvset_app = nullptr; // whose macro recorder records the edits

// Catalogue positions of "Point", "Edge" and "Face"; the tips below follow the same order. The
// slot arrays have one element more than there are entries.
const int resolution_entries[] = {0, 1, 2};
const int resolution_tips[] = {8, 9, 10};
char *resolution_slots[4], *resolution_tip_slots[4];
const Choices resolutions = {resolution_entries, resolution_tips, 3, resolution_slots, resolution_tip_slots};
// The order carries meaning: the sharpness number read from a surface is used directly as the
// active entry, and the chosen entry is written back unchanged. Entry 0 is "Rounded", 1
// "SemiSharp" and 2 "Sharp".
const int vertex_entries[] = {37, 38, 39};
char *vertex_slots[4];
const Choices vertex_sharpness = {vertex_entries, nullptr, 3, vertex_slots, nullptr};
// The same entries as for vertices with "Free" added as number 3, hence five slots instead of
// four.
const int edge_entries[] = {37, 38, 39, 40};
char *edge_slots[5];
const Choices edge_sharpness = {edge_entries, nullptr, 4, edge_slots, nullptr};

// The selection-resolution icons: 24 x 24, depth 8 (the pixels are the page's own drawing).
struct ResolutionIcons {
    NqUBYTE pixels[3][24 * 24];
    // Holds pointers into this struct's own pixels, so a copy of the struct would still point at
    // the original's images.
    void *list[4];
    ResolutionIcons()
    {
        memset(pixels, 0, sizeof pixels);
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++) {
                // Both tests hold for 0 to 2, 10 to 12 and 20 to 22, which draws a grid of 3 by 3
                // squares, each three pixels wide.
                pixels[0][y * 24 + x] = (x % 10 < 3 && y % 10 < 3) ? 3 : 0; // three small squares
                // Fills rows 9 to 14 over the full width, six rows in the middle of the 24.
                pixels[1][y * 24 + x] = (y >= 9 && y < 15) ? 2 : 0;         // a band
                // Fills the lower left half, diagonal included: one pixel in row 0 and all 24 in
                // row 23.
                pixels[2][y * 24 + x] = (x <= y) ? 3 : 0;                   // a triangle
            }
        for (int i = 0; i < 3; i++) list[i] = pixels[i];
        // A null pointer ends the icon list after the three images.
        list[3] = nullptr;
    }
};
// The tags of the resolution field point into this object, so it has to live as long as the page.
ResolutionIcons icons;

// The frames' class-wide open states.
NqINT points_open = 1, rendering_open = 1, edges_open = 1, faces_open = 0, wrap_open = 1;

NqTAGNAME class_attr_names[] = {
    NqTagDescr("SelectedPointsOpen", NqSDSUVSETGDCA_SelectedPointsFrameOpen, NqTID_BOOLEAN),
    NqTagDescr("SelectedEdgesOpen", NqSDSUVSETGDCA_SelectedEdgesFrameOpen, NqTID_BOOLEAN),
    NqTagDescr("RenderingOpen", NqSDSUVSETGDCA_RenderingFrameOpen, NqTID_BOOLEAN),
    NqTagDescr("FacesOpen", NqSDSUVSETGDCA_FacesFrameOpen, NqTID_BOOLEAN),
    NqTagDescr("WrapOpen", NqSDSUVSETGDCA_WrapFrameOpen, NqTID_BOOLEAN),
    NqTAGNAME{},
};
NqTAG class_tags[] = {{NqRCA_Description, (void *)"SDS UV Set Property Gadget"},
                      {NqRCA_ClassAttrs, class_attr_names},
                      {NqTAG_END, nullptr}};

// The point-wise frame of this page: its own methods, the surface's point-wise methods.
const p3::PointwiseScheme POINTWISE = p3sds::surface_pointwise(NqSDSUVSETGDM_ADDTAGPROP);

// Indexes the boxes, the folds and the frames and packers of the page data, so the order must
// match the boxes and folds tables below.
enum { POINTS, EDGES, RENDERING, FACES, WRAP };
// Indexes d->widgets and must follow the order of the fields table entry by entry. F_COUNT is the
// number of fields and also serves as a position after the last one.
enum { F_POINTCOUNT, F_SELECTED, F_POSITION, F_WEIGHT, F_VERTEX, F_RESOLUTION, F_EDGE, F_ROUNDING, F_INTERP, F_COUNT };

constexpr Box framed(int title, int before)
{
    Box b = frame_box(title, before);
    b.flags = NqPAPF_FILLX | NqPAPF_FILLY;
    return b;
}
// The first number is the title's catalogue position, the second the first field of the frame.
// Faces and Wrap have no fields in the table, so they stand at F_COUNT and get their widgets from
// the opening hooks.
constexpr Box boxes[] = {framed(12, F_POINTCOUNT), framed(14, F_EDGE), framed(16, F_INTERP), framed(17, F_COUNT),
                         framed(18, F_COUNT)};

// Declared ahead because the folds table needs their addresses.
bool faces_opened(const Page &p, NqOBJ *gadget, Data *d);
bool wrap_opened(const Page &p, NqOBJ *gadget, Data *d);

// Ties each frame to its class attribute, its change method and the variable with its open state.
// The last two rows also name the hook that fills the frame.
constexpr Fold folds[] = {
    {POINTS, POINTS, NqSDSUVSETGDCA_SelectedPointsFrameOpen, NqSDSUVSETGDM_SELECTEDPOINTSFRAMECHANGED, &points_open},
    {EDGES, EDGES, NqSDSUVSETGDCA_SelectedEdgesFrameOpen, NqSDSUVSETGDM_SELECTEDEDGESFRAMECHANGED, &edges_open},
    {RENDERING, RENDERING, NqSDSUVSETGDCA_RenderingFrameOpen, NqSDSUVSETGDM_RENDERINGFRAMECHANGED, &rendering_open},
    {FACES, FACES, NqSDSUVSETGDCA_FacesFrameOpen, NqSDSUVSETGDM_FACESFRAMECHANGED, &faces_open, false, faces_opened},
    {WRAP, WRAP, NqSDSUVSETGDCA_WrapFrameOpen, NqSDSUVSETGDM_WRAPFRAMECHANGED, &wrap_open, false, wrap_opened}};

// Shared by the point count field and by the face count widget that faces_opened makes.
NqTAG count_tags[] = {
    {NqGTA_Columns, (void *)5}, {NqOGA_UseModuleWidth, (void *)1}, {NqGTA_Border, (void *)1}, {NqTAG_END, nullptr}};
NqTAG resolution_tags[] = {{NqMXSPA_GadgetClass, (void *)(intptr_t)NqCLID_MXBUTTON},
                           {NqMXILTGA_Icons, icons.list},
                           {NqMXILTGA_IconWidth, (void *)24},
                           {NqMXILTGA_IconHeight, (void *)24},
                           {NqMXILTGA_IconDepth, (void *)8},
                           {NqTAG_END, nullptr}};
// The tag below holds this variable's address and not its value, so it cannot be a local.
NqFLOAT rounding_max = 0.025;
NqTAG rounding_tags[] = {{NqFLGA_Max, &rounding_max}, {NqTAG_END, nullptr}};

// A field shown by the page's refresh and written by its handler.
constexpr Field own(Field f) { return shown_by_hook(routed(f, Route::HANDLER)); }

// In the order of the F_ enum, with numbers that are catalogue positions. Fields wrapped in own
// carry no attribute: refresh shows them and handle writes them. The point count, the selection
// resolution and the boundary field name an attribute instead, and handle has no case for them.
constexpr Field fields[F_COUNT] = {
    with_tags(count_field(4, POINTS, POINTS, NqSUBDIVA_PointCount), count_tags),
    own(int_field(5, POINTS, POINTS, 0, NqSDSUVSETGDM_SELECTPOINT)),
    own(vector_field(6, POINTS, POINTS, 0, NqSDSUVSETGDM_SETPOINT, NqUNIU_ABSOLUTE)),
    own(with_tip(float_field(29, POINTS, POINTS, FILLX, NqUNIU_ABSOLUTE, 0, NqSDSUVSETGDM_WEIGHT), 30)),
    own(with_tip(choosing(cycle_field(33, POINTS, POINTS, 0, NqSDSUVSETGDM_VERTEXSHARPNESS), &vertex_sharpness), 34)),
    with_tip(with_tags(as_widget(choosing(cycle_field(7, POINTS, POINTS, NqSUBDIVA_SelectResolution,
                                                      NqSDSUVSETGDM_SELECTRESOLUTION),
                                          &resolutions),
                                 NqCLID_MXSUPERGADGET, NqMXGA_Active),
                       resolution_tags),
             11),
    own(with_tip(choosing(cycle_field(35, EDGES, EDGES, 0, NqSDSUVSETGDM_EDGESHARPNESS), &edge_sharpness), 36)),
    own(with_tip(
        with_tags(float_field(41, EDGES, EDGES, FILLX, NqUNIU_ABSOLUTE, 0, NqSDSUVSETGDM_ROUNDING), rounding_tags),
        42)),
    with_tip(check_field(31, RENDERING, RENDERING, NqSUBDIVA_InterpolateBoundary, NqSDSUVSETGDM_INTERPBOUND), 32),
};

// The page's own record: the point-wise frame, the picked point and the widgets the faces and
// wrap frames get when first opened.
struct Own {
    p3::PointwiseTable<100> pw;
    // Filled together with setfrom by each refresh; layout starts it at -1.
    int setpoint;
    NqVECTOR4 setfrom;
    // Null until the Faces frame is first opened. faces_pack doubles as the mark that this has
    // happened, as wrap_pack does for the Wrap frame.
    NqOBJ *faces_pack, *gad_facecount, *gad_selectedface, *gad_faceid;
    NqOBJ *wrap_pack, *gad_wrap_u, *gad_wrap_v;
};
Own *own_rec(Data *d) { return own_of<Own>(d); }

// Put together anew for each use, because the model, the widgets and the superclass's channels can
// change between calls. The undo flag is passed by address, so the point-wise frame shares it with
// the page's own fields.
p3::PointwiseHost pointwise_host(NqOBJ *gadget, Data *d)
{
    NqOBJ *channels = nullptr;
    NqInherit(NqClassFind(NqCLID_SDSUVSETPROPERTYGADGET), gadget, NqRM_GET, NqPRPGADA_Channels, &channels, NqTAG_END);
    return p3::PointwiseHost{gadget,  d->model,       d->frames[POINTS], channels, d->widgets[F_SELECTED],
                             nullptr, &d->undo_active};
}

// ---- the selection ----

std::vector<NqOBJ *> selected_objects(NqOBJ *list)
{
    std::vector<NqOBJ *> out;
    NqLIST *nodes = nullptr;
    // Takes its own shared lock, although refresh_locked may already hold one, so shared locks on
    // the list have to nest. The returned pointers outlive this lock, and refresh locks again
    // before it reads through them.
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object) out.push_back(o);
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    return out;
}

NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// ---- the refreshes: the common value of the selection, or the conflict ----

void show_weight(Data *d, const std::vector<NqOBJ *> &sel)
{
    const Common<NqFLOAT> c = p3sds::common_weight(sel);
    NqFLOAT value = c.value;
    // common_weight leaves its disabled mark at 1, so it is worked out here. No selected vertex
    // means nothing read and no conflict, which disables the field; a failed first read is a
    // conflict and leaves it enabled without a value.
    show_state(d->widgets[F_WEIGHT], NqFLGA_Float, c.read ? &value : nullptr, c.conflict, !c.read && !c.conflict);
}

void show_vertex_sharpness(Data *d, const std::vector<NqOBJ *> &sel)
{
    const Common<NqINT> c = p3sds::common_vertex_sharpness(sel);
    // The sharpness number itself is the active entry, which is why the order of vertex_entries
    // matters.
    show_state(d->widgets[F_VERTEX], NqMXGA_Active, NqIntToWord(c.value), c.conflict, c.disabled);
}

void show_edge_sharpness(Data *d, const std::vector<NqOBJ *> &sel)
{
    const Common<NqINT> c = p3sds::common_edge_sharpness(sel);
    show_state(d->widgets[F_EDGE], NqMXGA_Active, NqIntToWord(c.value), c.conflict, c.disabled);
}

void show_rounding(Data *d, const std::vector<NqOBJ *> &sel)
{
    const Common<NqFLOAT> c = p3sds::common_rounding(sel);
    NqFLOAT value = c.value;
    // The value is passed by address, so it needs a local variable; with nothing read, null is
    // passed instead of a misleading 0.
    show_state(d->widgets[F_ROUNDING], NqFLGA_Float, c.read ? &value : nullptr, c.conflict, c.disabled);
}

// The faces of `o`, with its face selection (NULL when it has none).
struct Faces {
    NqSUBDIVFACE *faces = nullptr;
    NqUBYTE *selected = nullptr;
    NqINT count = 0;
};
Faces faces_of(NqOBJ *o)
{
    Faces f;
    NqGetAttrs(o, NqSUBDIVA_Faces, &f.faces, NqSUBDIVA_FaceCount, &f.count, NqSUBDIVA_SelectedFaces, &f.selected,
               NqTAG_END);
    // A missing face array or a negative count becomes 0, so loops over count visit nothing and
    // need no test of their own.
    if (!f.faces || f.count < 0) f.count = 0;
    return f;
}

// Shows a face number only if each object has exactly one selected face. The number comes from the
// first object and is not compared with the others: face 5 on one surface and face 7 on the next
// show 5 without a conflict.
void show_selected_face(Own *o, const std::vector<NqOBJ *> &sel)
{
    if (!o->gad_selectedface) return;
    NqINT value = 0;
    int conflict = 0, disabled = 0;
    bool found = false;
    for (NqOBJ *obj : sel) {
        // An object in another resolution disables the field and ends the walk, because its face
        // selection is not the one in use.
        if (int_of(obj, NqSUBDIVA_SelectResolution) != NqSUBDIVRES_FACE) {
            disabled = conflict = 1;
            break;
        }
        Faces f = faces_of(obj);
        int selected = 0;
        for (NqINT i = 0; f.selected && i < f.count; i++)
            if (f.selected[i]) {
                if (!found) value = i, found = true;
                selected++;
            }
        // None selected is as much a conflict as several, since the field can show just one
        // number.
        if (selected != 1) {
            conflict = 1;
            break;
        }
    }
    show_state(o->gad_selectedface, NqGIA_Number, NqIntToWord(value), conflict, disabled);
}

// Shows the id shared by all selected faces of all objects, and unlike show_selected_face accepts
// any number of them. Ids 4, 4 and 4 show 4; ids 4 and 9 show 4 with a conflict.
void show_face_id(Own *o, const std::vector<NqOBJ *> &sel)
{
    if (!o->gad_faceid) return;
    NqINT value = 0;
    int conflict = 0, disabled = 0;
    bool first = true;
    for (NqOBJ *obj : sel) {
        if (int_of(obj, NqSUBDIVA_SelectResolution) != NqSUBDIVRES_FACE) {
            disabled = conflict = 1;
            break;
        }
        Faces f = faces_of(obj);
        for (NqINT i = 0; f.selected && i < f.count; i++) {
            if (!f.selected[i]) continue;
            if (!first && f.faces[i].face_id != value) {
                conflict = 1;
                // Leaves both loops at once; a break would go on with the next object and could
                // change the value shown.
                goto done;
            }
            value = f.faces[i].face_id;
            first = false;
        }
    }
done:
    if (first) conflict = 1; // no selected face: shown conflicting, with 0
    show_state(o->gad_faceid, NqGIA_Number, NqIntToWord(value), conflict, disabled);
}

// Shows everything that the field table leaves to the page. The selected point and its position
// come first, then the common values under one shared lock, and last the wrap boxes if their frame
// has been opened.
void refresh(const Page &, Data *d, NqOBJ *list)
{
    Own *o = own_rec(d);
    NqOWuSetSelectedPoints(list, d->widgets[F_SELECTED], d->widgets[F_POSITION], &o->setfrom, &o->setpoint);
    if (o->gad_facecount) NqOWuSetTextIntGad(list, o->gad_facecount, NqSUBDIVA_FaceCount, NqGTA_Text);
    const std::vector<NqOBJ *> sel = selected_objects(list);
    // Held over all the reads below, since the common_ functions expect their caller to hold the
    // list and take no lock themselves.
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    show_weight(d, sel);
    show_vertex_sharpness(d, sel);
    show_edge_sharpness(d, sel);
    show_rounding(d, sel);
    show_selected_face(o, sel);
    show_face_id(o, sel);
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    if (o->gad_wrap_u) NqOWuSetIntGad(list, o->gad_wrap_u, NqSDSUVSETA_WrapU, NqGCBA_Checked);
    if (o->gad_wrap_v) NqOWuSetIntGad(list, o->gad_wrap_v, NqSDSUVSETA_WrapV, NqGCBA_Checked);
}

// The whole refresh of a page of its own accord: under the model's lock and the select
// list's shared lock.
void refresh_locked(const Page &p, NqOBJ *gadget, Data *d)
{
    if (!d->model) return;
    // The select list is fetched under the model's lock, so that it cannot be exchanged between
    // the query and its use.
    NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
    NqOBJ *list = nullptr;
    NqGetAttrs(d->model, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
        refresh(p, d, list);
        // Runs after refresh because pointwise_host hands over the F_SELECTED widget, which
        // refresh has just brought up to date.
        p3::pointwise_update(POINTWISE, own_rec(d)->pw, pointwise_host(gadget, d), list);
        NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    }
    NqSendMsgA3(d->model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
}

// ---- the frames filled when first opened ----

NqOBJ *make_widget(const Page &p, NqOBJ *gadget, Data *d, int frame, NqOBJ *pack, NqCLID clid, int text, int tip,
                   int method, const NqTAG *extra)
{
    // An empty list for NqTAG_MORE, which must lead to a terminated tag list even when the caller
    // has no extra tags.
    NqTAG none[] = {{NqTAG_END, nullptr}};
    NqOBJ *w = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, d->frames[frame], NqGA_Text, NqClassRegText(p.reg, text),
                                       NqGA_ToolTip, tip >= 0 ? NqClassRegText(p.reg, tip) : nullptr, NqWGA_HelpURL,
                                       HELP, NqTAG_MORE, extra ? extra : none);
    if (!w) return nullptr;
    // Until the packer accepts the widget nothing else owns it, so it is deleted here on failure.
    if (!NqSendMsg(pack, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END)) {
        NqObjectDelete(w);
        return nullptr;
    }
    // Method 0 marks a widget that only displays, such as the face count, and leaves it unmapped.
    // Widgets mapped here are unmapped again in methods when the gadget is deleted.
    if (method)
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    // A frame may be opened before or after its window is on screen. In a realized window the new
    // widget has to be realized by hand; otherwise that step is left out here.
    NqINT realized = 0;
    if (d->window) NqGetAttrs(d->window, NqWGA_Realized, &realized, NqTAG_END);
    if (realized) NqSendMsgA3(w, NqWGM_REALIZE, NULL, NULL, NULL);
    return w;
}

// An inner packer of a lazily filled frame, inserted into the frame's own.
NqOBJ *make_pack(Data *d, int frame)
{
    NqOBJ *pack = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqTAG_END);
    if (!pack) return nullptr;
    if (!NqSendMsg(d->packers[frame], NqGMM_INSERT, NqGMA_Slave, pack, NqPA_PackFlags,
                   NqIntToWord(NqPAPF_FILLX | NqPAPF_FILLY), NqTAG_END)) {
        NqObjectDelete(pack);
        return nullptr;
    }
    return pack;
}

// Makes the face widgets on first opening and returns true at once on later calls. A false return
// means that the packer or one of the widgets could not be made.
bool faces_opened(const Page &p, NqOBJ *gadget, Data *d)
{
    Own *o = own_rec(d);
    if (o->faces_pack) return true;
    if (!(o->faces_pack = make_pack(d, FACES))) return false;
    // The numbers are catalogue positions: 3 is "Faces", 43 "Selected Face", 44 "Face Id" and 45
    // its tip. A tip of -1 means none.
    if (!(o->gad_facecount = make_widget(p, gadget, d, FACES, o->faces_pack, NqCLID_TEXT, 3, -1, 0, count_tags)) ||
        !(o->gad_selectedface = make_widget(p, gadget, d, FACES, o->faces_pack, NqCLID_INTEGER, 43, -1,
                                            NqSDSUVSETGDM_SELECTEDFACE, nullptr)) ||
        !(o->gad_faceid =
              make_widget(p, gadget, d, FACES, o->faces_pack, NqCLID_INTEGER, 44, 45, NqSDSUVSETGDM_FACEID, nullptr)))
        return false;
    // Earlier refreshes skipped these widgets while they were null, so without this call they
    // would stay empty until the next change.
    refresh_locked(p, gadget, d);
    return true;
}

// Works like faces_opened, for the two wrap boxes with catalogue texts 46 to 49.
bool wrap_opened(const Page &p, NqOBJ *gadget, Data *d)
{
    Own *o = own_rec(d);
    if (o->wrap_pack) return true;
    if (!(o->wrap_pack = make_pack(d, WRAP))) return false;
    if (!(o->gad_wrap_u =
              make_widget(p, gadget, d, WRAP, o->wrap_pack, NqCLID_CHECKBOX, 46, 47, NqSDSUVSETGDM_WRAP_U, nullptr)) ||
        !(o->gad_wrap_v =
              make_widget(p, gadget, d, WRAP, o->wrap_pack, NqCLID_CHECKBOX, 48, 49, NqSDSUVSETGDM_WRAP_V, nullptr)))
        return false;
    refresh_locked(p, gadget, d);
    return true;
}

// ---- edits ----

NqFLOAT shown_float(NqOBJ *w)
{
    // Stays 0 when the widget is missing or does not answer.
    NqFLOAT v = 0;
    if (w) NqGetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
    return v;
}

// Selects handle `index` of kind `kind` (vertex 0, face 2) alone on every selected object.
void select_handle(NqOBJ *model, NqINT index, NqINT kind)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // Clears the whole selection of this kind first; otherwise the new handle would be added to
    // the old ones instead of standing alone.
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_UNSELECTALLHANDLES), NqOLAYA_PMsg,
              NqIntToWord(kind), NqTAG_END);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SELECTHANDLE), NqOLAYA_PMsg,
              NqIntToWord(index), NqOLAYA_PMsg2, NqIntToWord(kind), NqTAG_END);
    // Sent after both steps and still under the lock, so listeners are told of the finished
    // selection and not of the empty one in between.
    NqSendMsg(model, NqMM_CHANGED, NqOLAYM_SELECTOBJ, 0, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Carries out the edits of the fields routed to the page. It returns the gadget when the method
// was handled and NULL when there is no model or the method is not its own.
void *handle(const Page &p, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    NqOBJ *model = d->model;
    const NqINT event = NqWordToInt(p1);
    if (!model) {
        // Without a layer nothing is edited; the position shows no value.
        if (f.method == NqSDSUVSETGDM_SETPOINT && d->widgets[F_POSITION])
            NqSetAttrs(d->widgets[F_POSITION], NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return NULL;
    }
    switch (f.method) {
    case NqSDSUVSETGDM_SELECTPOINT:
        guarded_write(model, event, d->undo_active, NqWGK_LEVEL, p3,
                      [&] { select_handle(model, NqWordToInt(p3), NqSUBDIVRES_POINT); });
        break;
    case NqSDSUVSETGDM_SETPOINT:
        guarded_write(model, event, d->undo_active, NqWGK_VECTOR, p3, [&] {
            // The changed component becomes a bit: 0, 1 and 2 give the masks 1, 2 and 4, while -1
            // or 3 gives 0. The event's vector itself travels on as the second argument.
            const NqVECTGVAL *v = (const NqVECTGVAL *)p3;
            // A component outside 0 ... 2 moves no component alone: all three.
            const NqINT mask = v->ordnum < 0 || v->ordnum > 2 ? 0 : 1 << v->ordnum;
            NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
            NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETSELECTEDPOINTS),
                      NqOLAYA_PMsg, NqIntToWord(mask), NqOLAYA_PMsg2, p3, NqTAG_END);
            NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
        });
        break;
    case NqSDSUVSETGDM_WEIGHT:
        guarded_write(model, event, d->undo_active, NqWGK_FLOAT, p3, [&] {
            // The value is read back from the widget rather than from the event, and the recorded
            // call gets its address, so it must stay in scope until record_perform returns.
            NqFLOAT value = shown_float(d->widgets[F_WEIGHT]);
            // Writes attribute 0, the same one common_weight reads, at the point number that the
            // selected field shows, on the selected objects.
            p3sds::record_perform(
                uvset_app, model, NqSUBDIVM_SETPOINTWISEVALUE,
                {{NqOLAYA_PMsg, NqIntToWord(int_of(d->widgets[F_SELECTED], NqGIA_Number)), NqMCTP_INT},
                 {NqOLAYA_PMsg2, NqIntToWord(0), NqMCTP_INT},
                 {NqOLAYA_PMsg3, &value, NqMCTP_FLOAT}});
        });
        break;
    case NqSDSUVSETGDM_ROUNDING:
        guarded_write(model, event, d->undo_active, NqWGK_FLOAT, p3, [&] {
            NqFLOAT value = shown_float(d->widgets[F_ROUNDING]);
            p3sds::record_perform(uvset_app, model, NqSUBDIVM_SETSELECTEDEDGEROUNDING,
                                  {{NqOLAYA_PMsg, &value, NqMCTP_FLOAT}});
        });
        break;
    case NqSDSUVSETGDM_VERTEXSHARPNESS:
    case NqSDSUVSETGDM_EDGESHARPNESS:
        // A choice has no intermediate steps, so it needs no undo flag. p3 is the entry number,
        // which is also the sharpness value.
        chosen_write(model, p1, [&] {
            p3sds::record_perform(uvset_app, model,
                                  f.method == NqSDSUVSETGDM_VERTEXSHARPNESS ? NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS
                                                                            : NqSUBDIVM_SETSELECTEDEDGESHARPNESS,
                                  {{NqOLAYA_PMsg, p3, NqMCTP_INT}});
        });
        break;
    default: return NULL;
    }
    // Reached after every handled event, also when the guard wrote nothing, so that the fields
    // show the surfaces' values again and not what was typed.
    refresh_locked(p, obj, d);
    return obj;
}

// Answers the methods that are not in the field table. True means answered with the result set;
// false lets the page scheme go on with the method.
bool methods(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    Own *o = own_rec(d);
    NqOBJ *model = d->model;
    // The point-wise frame is asked first, and the page's own switch sees just what that frame
    // leaves.
    if (p3::pointwise_page_methods(POINTWISE, o->pw, pointwise_host(obj, d), method, p1, p2, p3, result, false))
        return true;
    switch (method) {
    case NqRM_DELETE:
        // Undoes the mappings of make_widget, so the pairs must match the methods given there.
        // Widgets whose frame was not opened are null and skipped.
        for (auto w :
             {std::make_pair(o->gad_selectedface, NqSDSUVSETGDM_SELECTEDFACE),
              std::make_pair(o->gad_faceid, NqSDSUVSETGDM_FACEID), std::make_pair(o->gad_wrap_u, NqSDSUVSETGDM_WRAP_U),
              std::make_pair(o->gad_wrap_v, NqSDSUVSETGDM_WRAP_V)})
            if (w.first)
                NqSendMsg(w.first, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(w.second),
                          NqTAG_END);
        // Deletion still has to go on in the page scheme, so the method is reported as not
        // answered.
        return false;
    case NqSDSUVSETGDM_SELECTEDFACE:
        if (model) chosen_write(model, p1, [&] { select_handle(model, NqWordToInt(p3), NqSUBDIVRES_FACE); });
        *result = obj;
        return true;
    case NqSDSUVSETGDM_FACEID:
        if (model) {
            // A fresh flag for each event, so this field keeps no undo state between calls and
            // leaves the page's undo_active alone.
            NqINT none = 0;
            guarded_write(model, NqWordToInt(p1), none, NqWGK_LEVEL, p3,
                          [&] { s3record::run_on_prims(uvset_app, model, "NqSetSelectedFaceId", p3); });
            refresh_locked(p, obj, d);
        }
        *result = obj;
        return true;
    case NqSDSUVSETGDM_WRAP_U:
    case NqSDSUVSETGDM_WRAP_V:
        if (model)
            chosen_write(model, p1, [&] {
                // Any nonzero value becomes 1, so the attribute holds 0 or 1.
                NqOWuSetInt(model, method == NqSDSUVSETGDM_WRAP_U ? NqSDSUVSETA_WrapU : NqSDSUVSETA_WrapV,
                            NqWordToInt(p3) ? 1 : 0);
            });
        *result = obj;
        return true;
    default: break;
    }
    return false;
}

// The unit converter reaches the point-wise values, at creation too (their widgets are the
// frame's and move with it; the channels are the superclass's, asked for at each use).
bool own_tags(const Page &, NqCLASS *, NqOBJ *, Data *d, const NqTAG *t, bool creating)
{
    // Returns false in every case, so the tag remains available to the rest of the page.
    p3::pointwise_page_tag(own_rec(d)->pw, t, creating, nullptr, nullptr);
    return false;
}

// The point-wise frame at the end of "Selected Points".
bool layout(const Page &p, NqOBJ *gadget, Data *d)
{
    Own *o = own_rec(d);
    // The table is bound before pointwise_build puts the widgets into it.
    o->pw.bind();
    o->setpoint = -1;
    // The ten property texts in catalogue order; they have to move along when texts are inserted
    // before position 19.
    const int texts[10] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28}; // "Attribute" ... "VectorTip"
    return p3::pointwise_build(POINTWISE, o->pw, gadget, d->frames[POINTS], d->packers[POINTS], false, HELP,
                               p3::pointwise_texts(p.reg, texts));
}

// The surface and UV-set changes that refresh the page, besides the fields' own attributes.
constexpr TagRange shown_ranges[] = {{NqSUBDIVM_ADDFACE, NqSUBDIVM_UNWRAPGEOMETRY},
                                     {NqSUBDIVA_PointCount, NqSUBDIVA_PhongShade},
                                     {NqSDSUVSETA_WrapU, NqSDSUVSETA_WrapV}};
constexpr NqINT shown_tags[] = {NqRM_TRANSFORM, NqRA_Name,         NqOLAYM_INSERT, NqPRIMM_SETSELECTEDPOINTS,
                                NqPRIMA_Points, NqPRIMA_PointCount};

int register_super(NqAPP *app)
{
    // Stops at the first class that cannot be registered and returns 0; the level gadget at the
    // end is this page's superclass.
    return NqRegisterSDSFaceMaterialClass(app) && NqRegisterUserImageClass(app) && NqRegisterMaterialBaseClass(app) &&
           NqRegisterLevelGadgetClass(app);
}

// Joins the tables and hooks above into one page description. keeping_own reserves room for Own in
// the gadget's data, which own_rec then finds, so fields added to Own are covered by the sizeof.
const Page page = define(NqCLID_SDSUVSETPROPERTYGADGET, NqCLID_LEVELGADGET, "p3sdsuvset", NqCLID_SDSUVSET, HELP, locale,
                         ENTRIES, &uvset_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(shown_ranges)
                      .watching(shown_tags)
                      .folding(folds)
                      .handled_by(handle)
                      .refreshing_first(refresh)
                      .laid_out_by(layout)
                      .answering(methods)
                      .taking(own_tags)
                      .keeping_own((int)sizeof(Own))
                      .realizing(Realize::FRAMES)
                      .registering_super(register_super)
                      .registering_with(class_tags)
                      .from_library("nqsdsgad");

} // namespace

// Adds the layer methods that the recorded edits call by name. Each one is looked up first, so the
// pages may register in any order and call this repeatedly. It returns false if the primitive
// layer class is not registered yet or a method could not be added.
bool p3sds::register_layer_extensions(NqAPP *app)
{
    NqCLASS *layers = NqClassFind(NqCLID_PRIMLAYER);
    if (!layers) return false;
    // The point-wise frame records through `app` whichever page added the method.
    if (NqFindName(&layers->extensionmethods, POINTWISE.extension))
        p3::pointwise_keep_app(app);
    else if (!p3::pointwise_register_extension(app, POINTWISE, p3sds::add_pointwise_channel))
        return false;
    return NqFindName(&layers->extensionmethods, "NqSetSelectedFaceId") || sds_frames_register_extensions();
}

int NqRegisterSDSUVSetPropertyGadgetClass(NqAPP *app)
{
    if (!page_register(page, app)) return 0;
    // Set only after the page itself is registered; record_perform and run_on_prims receive this
    // pointer with each edit.
    uvset_app = app;
    // The primitive layer's edits of the point-wise attributes and the face ids, shared with the
    // subdivision page and added once.
    p3sds::register_layer_extensions(app);
    return 1;
}
