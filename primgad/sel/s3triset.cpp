// The triangle-set tool bar (610, "s3triset"): seven buttons and the selection-resolution
// cycle over the base tool bar, the extension methods they record, and the queries that tell
// the bar and the host's tool menus which operations apply to the selection.
//
// No button edits the scene itself: a click records lock, extension method and release on
// "NqCurrentPrims" with the application's macro recorder, which runs them; the extension
// methods ask the primitive layer to perform a triangle-set method on every selected object.
#include "selgad/s3triset.h"

#include <stddef.h>
#include <stdio.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqiatriset.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqtriset.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

#include "nqgad/nqvalgad.h"
#include "primgad/s3bar.h"
#include "s3util.h"

// Layer methods the resolution change sends.
#ifndef NqPLAYM_EDITOBJECTS
#define NqPLAYM_EDITOBJECTS 73005
#endif
#ifndef NqPLAYM_TOGGLEEDITOBJECTS
// Defined only when the headers included above have not already defined the macro, so a header's
// own value takes precedence.
#define NqPLAYM_TOGGLEEDITOBJECTS 73019
#endif
#ifndef NqOLAYM_SETONSELECTEDA
#define NqOLAYM_SETONSELECTEDA 75032 /* p1 attribute, p2 flags, p3 value */
#endif

namespace {

// Indexes into texts, with T_COUNT as its size. A new entry has to go in at the same position in
// both: T_ANGLE is 21, the entry "AngleSmooth" there. An entry put in only one of them shifts
// every later label.
enum {
    T_ADDFACE,
    T_ADDFACE_TIP,
    T_DELETE,
    T_DELETE_TIP,
    T_SMOOTH,
    T_SMOOTH_TIP,
    T_FLATTEN,
    T_FLATTEN_TIP,
    T_MERGE,
    T_MERGE_TIP,
    T_RESOLUTION,
    T_RESOLUTION_TIP,
    T_POINT,
    T_EDGE,
    T_FACE,
    T_OBJECT,
    T_METHOD_ADDFACE,
    T_METHOD_DELETE,
    T_METHOD_SMOOTH,
    T_METHOD_FLATTEN,
    T_METHOD_MERGE,
    T_ANGLE,
    T_ANGLE_TIP,
    T_FLIP,
    T_FLIP_TIP,
    T_METHOD_FLIP,
    T_COUNT
};

// The order follows the T_ enumerators, since a text is picked by its index and not by its first
// string. The _TIP entries are the tool tips, and the T_METHOD_ entries label the operations
// installed as tools at registration.
NqLOCALE texts[T_COUNT] = {
    {(char *)"AddFace", (char *)"Add Face", 0},
    {(char *)"AddFaceTip", (char *)"Add face to selected three points", 0},
    {(char *)"Delete", (char *)"Delete", 0},
    {(char *)"DeleteTip", (char *)"Delete selected points or faces", 0},
    {(char *)"Smooth", (char *)"Smooth", 0},
    {(char *)"SmoothTip", (char *)"Smooth normals of selected points or faces", 0},
    {(char *)"Flatten", (char *)"Flat", 0},
    {(char *)"FlattenTip", (char *)"Flatten normals of selected faces", 0},
    {(char *)"Merge", (char *)"Merge", 0},
    {(char *)"MergeTip", (char *)"Merge selected vertices", 0},
    {(char *)"Resolution", (char *)"Select", 0},
    {(char *)"ResolutionTip", (char *)"Selection Resolution", 0},
    {(char *)"Point", (char *)"Point", 0},
    {(char *)"Edge", (char *)"Edge", 0},
    {(char *)"Face", (char *)"Face", 0},
    {(char *)"Object", (char *)"Object", 0},
    {(char *)"MethodAddFace", (char *)"Add Face", 0},
    {(char *)"MethodDeletePointsOrFaces", (char *)"Delete Points or Faces", 0},
    {(char *)"MethodSmoothNormals", (char *)"Smooth Normals", 0},
    {(char *)"MethodFlattenNormals", (char *)"Flatten Normals", 0},
    {(char *)"MethodMergeVertices", (char *)"Merge Vertices", 0},
    {(char *)"AngleSmooth", (char *)"Auto Smooth", 0},
    {(char *)"AngleSmoothTip",
     (char *)"Automatic smoothing by a threshold angle. Smooth normals of selected points or faces, or the whole "
             "object",
     0},
    {(char *)"Flip", (char *)"Flip", 0},
    {(char *)"FlipTip",
     (char *)"Flip Surface Normals. Flips all normals in object mode and selected areas in edit mode", 0},
    {(char *)"MethodFlipNormals", (char *)"Flip Normals", 0},
};

// The labels of the resolution cycle: entry numbers until registration puts in the texts.
char *resolution_labels[5];

// 24 x 24 pictures, one character a pixel: a triangle with a mark for each button.
#define TRIS_ICON_ROWS(mark)                                                                                           \
    "24 24 3 1", ". c None", "# c #000000", "o c #3070c0", "........................", "...........#............",     \
        "..........#.#...........", ".........#...#..........", "........#.....#.........", mark, mark, mark, mark,    \
        mark, mark, mark, mark, mark, mark, mark, mark, "...#...............#....", "..#.................#...",        \
        ".#...................#..", "#######################.", "........................",                            \
        "........................", "........................"

// The mark is a single row that the macro repeats twelve times between the top and the base of the
// triangle, giving 5 + 12 + 4 + 3 = 24 rows. It must be exactly 24 characters long and use only
// the three characters declared in the header, or the picture no longer matches its "24 24 3 1"
// line.
const char *trisaddface_xpm[] = {TRIS_ICON_ROWS(".......#..ooo..#........")};
const char *trisdele_xpm[] = {TRIS_ICON_ROWS(".......#.o...o.#........")};
const char *trissmooth_xpm[] = {TRIS_ICON_ROWS(".......#.ooooo.#........")};
const char *trisflatten_xpm[] = {TRIS_ICON_ROWS(".......#ooooooo#........")};
const char *trisangle_xpm[] = {TRIS_ICON_ROWS(".......#o.....o#........")};
const char *trisflip_xpm[] = {TRIS_ICON_ROWS(".......#...o...#........")};
const char *trismerge_xpm[] = {TRIS_ICON_ROWS(".......#..o.o..#........")};

using s3bar::Icon;

// Each pairs an icon name with its built-in picture. The rows below take the addresses of these
// objects, so they have to stay at namespace scope.
const Icon trisaddface_bits = {"nqselgad/trisaddface", trisaddface_xpm};
const Icon trisdele_bits = {"nqselgad/trisdele", trisdele_xpm};
const Icon trissmooth_bits = {"nqselgad/trissmooth", trissmooth_xpm};
const Icon trisflatten_bits = {"nqselgad/trisflatten", trisflatten_xpm};
const Icon trisangle_bits = {"nqselgad/trisangle", trisangle_xpm};
const Icon trisflip_bits = {"nqselgad/trisflip", trisflip_xpm};
const Icon trismerge_bits = {"nqselgad/trismerge", trismerge_xpm};

// The cycle's labels.
const NqTAG resolution_tags[] = {{NqMXILTGA_Labels, (void *)resolution_labels}, {NqTAG_END, NULL}};

// Declared ahead because the resolution row stores its address, while the body stands with the bar
// code further down.
int show_resolution(NqOBJ *list, NqOBJ *cycle);

// The buttons: plain buttons with icon objects, each run on its release on the prim layer (one
// undo step), enabled by its query (which answers no unless one triangle set is being edited);
// Auto Smooth starts its interactor, Flip applies always. Then the resolution cycle, whose
// choice runs on its release with the value chosen. None is dragged; the bar shows what a run
// left.
#define AT(field) offsetof(NqTRISETTOOLDATA, field)
const s3bar::Layout layout = s3bar::record_layout<NqTRISETTOOLDATA>();
// The names given to on_prims are matched by string with the extension methods added in
// NqRegisterTrisetToolGadgetClass, so renaming one here means renaming it there too. The compiler
// does not notice a mismatch. Each kept_at names the field of NqTRISETTOOLDATA that belongs to the
// row's gadget.
const s3bar::Row rows[] = {
    s3bar::icon_button(NqTRISTGM_ADDFACE, T_ADDFACE, T_ADDFACE_TIP)
        .showing(&trisaddface_bits)
        .help_at("tools/triset/AddFace")
        .on_prims("NqTrisetAddFace")
        .asking(NqTRISTGCM_QUERYADDFACE)
        .refreshing()
        .kept_at(AT(gad_addface)),
    s3bar::icon_button(NqTRISTGM_DELETE, T_DELETE, T_DELETE_TIP)
        .showing(&trisdele_bits)
        .help_at("tools/triset/TrisetDelete")
        .on_prims("NqTrisetDeletePointsOrFaces")
        .asking(NqTRISTGCM_QUERYDELETE)
        .refreshing()
        .kept_at(AT(gad_delete)),
    s3bar::icon_button(NqTRISTGM_SMOOTH, T_SMOOTH, T_SMOOTH_TIP)
        .showing(&trissmooth_bits)
        .help_at("tools/triset/Smooth")
        .on_prims("NqTrisetSmooth")
        .asking(NqTRISTGCM_QUERYSMOOTH)
        .refreshing()
        .kept_at(AT(gad_smooth)),
    s3bar::icon_button(NqTRISTGM_FLATTEN, T_FLATTEN, T_FLATTEN_TIP)
        .showing(&trisflatten_bits)
        .help_at("tools/triset/Flat")
        .on_prims("NqTrisetFlatten")
        .asking(NqTRISTGCM_QUERYFLATTEN)
        .refreshing()
        .kept_at(AT(gad_flatten)),
    s3bar::icon_button(NqTRISTGM_ANGLE, T_ANGLE, T_ANGLE_TIP)
        .showing(&trisangle_bits)
        .help_at("tools/triset/AutoSmooth")
        .starting(NqCLID_IATRISASMOOTH)
        .refreshing()
        .kept_at(AT(gad_angle)),
    s3bar::icon_button(NqTRISTGM_FLIP, T_FLIP, T_FLIP_TIP)
        .showing(&trisflip_bits)
        .help_at("tools/triset/Flip")
        .on_prims("NqTrisetFlip")
        .refreshing()
        .kept_at(AT(gad_flip)),
    s3bar::icon_button(NqTRISTGM_MERGE, T_MERGE, T_MERGE_TIP)
        .showing(&trismerge_bits)
        .help_at("tools/triset/Merge")
        .on_prims("NqTrisetMerge")
        .asking(NqTRISTGCM_QUERYMERGE)
        .refreshing()
        .kept_at(AT(gad_merge)),
    s3bar::widget_row(NqTRISTGM_RESOLUTIONCHANGE, NqCLID_CYCLE, T_RESOLUTION, T_RESOLUTION_TIP)
        .made_with(resolution_tags)
        .help_at("tools/triset/Select")
        .anchored_by_orientation()
        .on_prims("NqTrisetResolutionChange")
        .message_param()
        .shown_with(show_resolution)
        .refreshing()
        .kept_at(AT(gad_resolution)),
};
#undef AT

// ---- the recorded operations ----

void *perform(NqOBJ *layer, int method)
{
    // Only the method id travels; both parameters are NULL. The answer of the message is dropped
    // and the layer returned, so a caller cannot tell from the result whether any object changed.
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(method), NULL, NULL);
    return layer;
}

void *emth_add_face(NqOBJ *layer, void *, void *, void *) { return perform(layer, NqTRISM_ADDFACE); }
// Unlike the other operations, which send NqTRISM_ methods, this one sends a method of the
// primitive class. The resolution is not passed along; query_delete is where the selection is
// judged by resolution.
void *emth_delete(NqOBJ *layer, void *, void *, void *) { return perform(layer, NqPRIMM_DELSELECTEDPOINTS); }
void *emth_smooth(NqOBJ *layer, void *, void *, void *) { return perform(layer, NqTRISM_SMOOTH); }
void *emth_flatten(NqOBJ *layer, void *, void *, void *) { return perform(layer, NqTRISM_FLATTEN); }
void *emth_merge(NqOBJ *layer, void *, void *, void *) { return perform(layer, NqTRISM_MERGE); }
void *emth_flip(NqOBJ *layer, void *, void *, void *) { return perform(layer, NqTRISM_FLIPNORMALS); }

// Added to the general layer class and not to the primitive layer class, because it starts an
// interactor. The button starts the same interactor class through its row; this method is what the
// installed tool runs.
void *emth_auto_smooth(NqOBJ *layer, void *, void *, void *)
{
    // The class id goes in the third parameter; the first two are unused. The layer is returned
    // whether or not an interactor was made.
    NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(NqCLID_IATRISASMOOTH));
    return layer;
}

// p3 the resolution: point, edge or face puts the selection in edit mode at that resolution;
// object toggles the edit mode.
void *emth_resolution_change(NqOBJ *layer, void *, void *, void *p3)
{
    // Relies on point, edge and face being numbered up to NqTRISRES_FACE and object above it.
    if (NqWordToInt(p3) <= NqTRISRES_FACE) {
        // Edit mode is asked for first and the resolution set second, on every selected object.
        // Without edit mode show_resolution would go on showing "Object", whatever resolution had
        // been stored.
        NqSendMsgA3(layer, NqPLAYM_EDITOBJECTS, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqTRISA_SelectResolution), NqIntToWord(1), p3);
    } else {
        // No resolution is stored on this path, so the objects keep the one they had for the next
        // time they are edited.
        NqSendMsgA3(layer, NqPLAYM_TOGGLEEDITOBJECTS, NULL, NULL, NULL);
    }
    return layer;
}

// ---- queries ----

// What the queries read of the one selected triangle set (the pointers may be NULL).
struct Selection {
    // Counts start at zero and pointers at NULL, so whatever is not filled in reads as nothing
    // selected.
    NqINT resolution = 0, points = 0, faces = 0;
    const NqTRISETFACE *face = nullptr;
    const unsigned char *vertices = nullptr, *edges = nullptr, *facesel = nullptr;
};

// The one selected object when it is being edited.
bool read_selection(int count, NqLIST *list, Selection *s)
{
    // In this kind of list the last node is an end marker whose next is NULL. A head without a
    // next is therefore that marker, and the list is empty even if the count says 1.
    if (count != 1 || !list || !list->head || !list->head->next) return false;
    NqOBJ *o = ((NqSELECTED *)list->head)->object;
    // An object that is selected but not in edit mode gives no answer, so every query says no for
    // it.
    if (!o || !NqSendMsgA(o, NqPRIMM_EDITING, NULL)) return false;
    NqGetAttrs(o, NqTRISA_SelectResolution, &s->resolution, NqTRISA_PointCount, &s->points, NqTRISA_FaceCount,
               &s->faces, NqTRISA_Faces, &s->face, NqTRISA_SelectedVertices, &s->vertices, NqTRISA_SelectedEdges,
               &s->edges, NqTRISA_SelectedFaces, &s->facesel, NqTAG_END);
    // Negative counts become zero here because the queries use them as loop limits and as the size
    // of a vector.
    if (s->points < 0) s->points = 0;
    // Without a face array the count is forced to zero, so the loops over the faces can index
    // s.face without testing it again.
    if (s->faces < 0 || !s->face) s->faces = 0;
    return true;
}

// True at the first non-zero byte. A NULL array counts as nothing selected, so callers need not
// test the pointer.
bool any_set(const unsigned char *bytes, long n)
{
    for (long i = 0; bytes && i < n; i++)
        if (bytes[i]) return true;
    return false;
}

// Whether corner `c` of face `f` is a selected point; an index out of range is no point.
bool corner_selected(const Selection &s, NqINT f, int c)
{
    // The caller must have checked s.vertices and kept f below s.faces; only the point index read
    // from the face is tested here. With 8 points an index of 8 or -1 yields false before the
    // flags are touched.
    const int32_t v = s.face[f].vertexind[c];
    return v >= 0 && v < s.points && s.vertices[v];
}

// Adding a face needs exactly three selected points, in point resolution.
bool query_add_face(const Selection &s)
{
    if (s.resolution != NqTRISRES_POINT || !s.points || !s.vertices) return false;
    int selected = 0;
    // Stops at the fourth selected point: flags 1,1,0,1,1 reach 4 at the last one and give no,
    // while 1,1,0,1 end at 3 and give yes.
    for (NqINT i = 0; i < s.points; i++)
        if (s.vertices[i] && ++selected > 3) return false;
    return selected == 3;
}

// Each resolution has its own flag array, and only the one in force counts. Points still flagged
// while faces are being selected do not enable Delete.
bool query_delete(const Selection &s)
{
    switch (s.resolution) {
    case NqTRISRES_POINT: return any_set(s.vertices, s.points);
    // Edge flags are read as three bytes for each face, so 4 faces mean 12 bytes.
    case NqTRISRES_EDGE: return any_set(s.edges, 3L * s.faces);
    case NqTRISRES_FACE: return any_set(s.facesel, s.faces);
    default: return false;
    }
}

// Says yes for two or more selected points, provided no face has two of them among its corners.
bool query_merge(const Selection &s)
{
    if (s.resolution != NqTRISRES_POINT || !s.points || !s.vertices) return false;
    // The three booleans add up to the number of selected corners. With face (0,1,2), selecting
    // points 0 and 1 gives 2 and the answer is no; selecting 0 and 5 gives 1, and the search moves
    // on to the next face.
    for (NqINT f = 0; f < s.faces; f++)
        if (corner_selected(s, f, 0) + corner_selected(s, f, 1) + corner_selected(s, f, 2) >= 2) return false;
    int selected = 0;
    // Counting ends at two, since more points do not change the answer.
    for (NqINT i = 0; i < s.points && selected < 2; i++) selected += s.vertices[i] != 0;
    return selected >= 2;
}

// One pass over the faces counts the corners on each point; then the selected points are read.
bool query_smooth(const Selection &s)
{
    // Tested before the vector is sized and before the flags are read; the resolution plays no
    // part in this query.
    if (!s.points || !s.vertices) return false;
    // Holds how many corners use each point, stopped at 2 because only "shared or not" matters;
    // this also keeps the byte from wrapping. Faces (0,1,2) and (2,1,3) give 1,2,2,1, so selecting
    // point 1 or 2 answers yes and selecting only 0 or 3 answers no.
    std::vector<unsigned char> uses((size_t)s.points, 0);
    for (NqINT f = 0; f < s.faces; f++)
        for (int32_t v : s.face[f].vertexind)
            if (v >= 0 && v < s.points && uses[v] < 2) uses[v]++;
    for (NqINT i = 0; i < s.points; i++)
        if (s.vertices[i] && uses[i] >= 2) return true;
    return false;
}

// In point resolution a selected point counts only if it is a corner of some face, so a loose
// point alone does not enable the button. Edge and face resolution need just one flag set.
bool query_flatten(const Selection &s)
{
    switch (s.resolution) {
    case NqTRISRES_POINT:
        // Has to come before the loop, because corner_selected reads the flags without testing the
        // pointer.
        if (!s.vertices) return false;
        for (NqINT f = 0; f < s.faces; f++)
            for (int c = 0; c < 3; c++)
                if (corner_selected(s, f, c)) return true;
        return false;
    case NqTRISRES_EDGE: return any_set(s.edges, 3L * s.faces);
    case NqTRISRES_FACE: return any_set(s.facesel, s.faces);
    default: return false;
    }
}

// p1 carries the number of selected objects and p3 their list. NULL means no, both when there is
// no single edited object and when the chosen test fails.
void *query(int method, void *p1, void *p3)
{
    Selection s;
    if (!read_selection(NqWordToInt(p1), (NqLIST *)p3, &s)) return NULL;
    bool yes = false;
    switch (method) {
    case NqTRISTGCM_QUERYADDFACE: yes = query_add_face(s); break;
    case NqTRISTGCM_QUERYDELETE: yes = query_delete(s); break;
    case NqTRISTGCM_QUERYMERGE: yes = query_merge(s); break;
    case NqTRISTGCM_QUERYSMOOTH: yes = query_smooth(s); break;
    case NqTRISTGCM_QUERYFLATTEN: yes = query_flatten(s); break;
    default: break;
    }
    return NqIntToWord(yes);
}

// A range test, so the query ids have to stay together between these two. An id inside the range
// without a case in query answers no.
bool is_query(int method) { return method >= NqTRISTGCM_QUERYADDFACE && method <= NqTRISTGCM_QUERYFLATTEN; }

// ---- the bar ----

// The cycle shows the resolution of the edited objects (in conflict when they differ, the last
// one's), "Object" when none is being edited.
int show_resolution(NqOBJ *list, NqOBJ *cycle)
{
    // previous starts at -1 to mean that no object has been read yet, so the first one cannot
    // count as a conflict.
    bool editing = false, conflict = false;
    NqINT resolution = 0, previous = -1;
    // The list stays locked from here until the loop is done, because its nodes are walked
    // directly; there must be no return in between without the release.
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = count >= 1 && nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        // Once one object is found in edit mode the flag stays set and later objects are no longer
        // asked.
        if (!editing) editing = NqSendMsgA(o, NqPRIMM_EDITING, NULL) != NULL;
        NqINT r = 0;
        NqGetAttrs(o, NqTRISA_SelectResolution, &r, NqTAG_END);
        // Compares neighbours only, which is enough: resolutions 0,0,2 differ at the third object,
        // and the flag is never taken back inside the loop.
        if (previous != -1 && r != previous) conflict = true;
        previous = resolution = r;
        if (count == 1) break;
    }
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    // Covers an empty selection too. The conflict is cleared because the stored resolutions do not
    // matter while nothing is edited.
    if (!editing) {
        resolution = NqTRISRES_OBJECT;
        conflict = false;
    }
    // The resolution serves directly as the index of the active label, so the labels must stand in
    // the order of the NqTRISRES_ values: point, edge, face, object.
    NqSetAttrs(cycle, NqGA_Conflict, NqIntToWord(conflict), NqMXGA_Active, NqIntToWord(resolution), NqTAG_END);
    return 1;
}

// The class's queries, asked of the class and of its bars.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *, void *p3, void **answer)
{
    // False leaves *answer untouched and tells the bar code that the method was not handled here.
    if (!is_query(method)) return false;
    *answer = query(method, p1, p3);
    return true;
}

// The same attribute that show_resolution reads and emth_resolution_change sets.
const NqINT watched[] = {NqTRISA_SelectResolution};

// Built during static initialisation from rows, texts, layout and watched. Objects in one source
// file are initialised from top to bottom, so this definition has to stay below them.
s3bar::Bar triset_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqTRISETTOOLDATA>("s3triset", NqCLID_TRISETTOOLGADGET, NqCLID_TRISET, rows, texts,
                                                       &layout, watched, s3bar::count_of(watched));
    b.own = own;
    b.own_edit_mode = true;
    return b;
}();
// A reference into triset_bar and not a copy, so the class pointer and texts seen through either
// name are the same. It must follow the bar's definition.
NqCLASSREG &triset_reg = triset_bar.reg;

} // namespace

// Returns 1 when the class is ready and 0 when a class it needs, or the bar itself, cannot be
// registered. The order matters: the needed classes come first, then the bar, and last the labels
// and tools, which use the bar's texts and class pointer.
int NqRegisterTrisetToolGadgetClass(NqAPP *app)
{
    // A repeated call ends here, so the extension methods and tools are not added a second time
    // while the class exists.
    if (triset_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterIaTrisetAutoSmoothClass(app)) return 0;
    if (s3bar::register_bar(app, &triset_bar) != 1) return 0;
    // Entry numbers again each time: a registration after the class was freed localises anew.
    const int entries[] = {T_POINT, T_EDGE, T_FACE, T_OBJECT};
    for (int i = 0; i < 4; i++) resolution_labels[i] = (char *)(intptr_t)entries[i];
    // The array has five places: four labels and the NULL that ends the list. The localising call
    // below is given 4 and so leaves the end mark alone.
    resolution_labels[4] = NULL;
    NqLocaleStringArray(resolution_labels, triset_reg.texts, 4);

    // One operation as it is both added to a layer class and installed as a tool for triangle
    // sets.
    struct Tool {
        const char *name;
        NqEXTENSIONMETHODFUNC function;
        NqCLID on;
        int label;
        int query, queryid; // 0: no query
        // Used only for tools without a query; the install call for tools with one does not pass
        // it.
        NqINT target;
    };
    const Tool tools[] = {
        {"NqTrisetAddFace", emth_add_face, NqCLID_PRIMLAYER, T_METHOD_ADDFACE, NqTRISTGCM_QUERYADDFACE,
         NqTRISTGCA_QueryAddFaceId, NqPTGT_PRIMLAYER},
        {"NqTrisetDeletePointsOrFaces", emth_delete, NqCLID_PRIMLAYER, T_METHOD_DELETE, NqTRISTGCM_QUERYDELETE,
         NqTRISTGCA_QueryDeleteId, NqPTGT_PRIMLAYER},
        {"NqTrisetSmooth", emth_smooth, NqCLID_PRIMLAYER, T_METHOD_SMOOTH, NqTRISTGCM_QUERYSMOOTH,
         NqTRISTGCA_QuerySmoothId, NqPTGT_PRIMLAYER},
        {"NqTrisetFlatten", emth_flatten, NqCLID_PRIMLAYER, T_METHOD_FLATTEN, NqTRISTGCM_QUERYFLATTEN,
         NqTRISTGCA_QueryFlattenId, NqPTGT_PRIMLAYER},
        {"NqTrisetAutoSmooth", emth_auto_smooth, NqCLID_LAYER, T_ANGLE_TIP, 0, 0, NqPTGT_CURRENTLAYER},
        {"NqTrisetMerge", emth_merge, NqCLID_PRIMLAYER, T_METHOD_MERGE, NqTRISTGCM_QUERYMERGE, NqTRISTGCA_QueryMergeId,
         NqPTGT_PRIMLAYER},
        {"NqTrisetFlip", emth_flip, NqCLID_PRIMLAYER, T_METHOD_FLIP, 0, 0, NqPTGT_PRIMLAYER},
    };
    // The methods are added before the tools are installed, since a tool refers to its method by
    // name only. The names are string literals and outlive this local array.
    for (const Tool &tool : tools) NqClassAddExtensionMethod(tool.on, (char *)tool.name, tool.function);
    // Kept out of the table because it is only the cycle's operation: it needs a resolution in p3,
    // which a plain tool entry has no way to give.
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqTrisetResolutionChange", emth_resolution_change);
    for (const Tool &tool : tools) {
        char *label = NqClassRegText(&triset_reg, tool.label);
        // A tool with a query names this class as the object to ask, and the question then arrives
        // in own. Auto Smooth and Flip have none, so they pass their target layer instead and
        // carry no condition from here.
        if (tool.query)
            NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_TRISET), label,
                            NqPTGA_ExtensionMethod, tool.name, NqPTGA_QueryObject, triset_reg.cl, NqPTGA_QueryMethod,
                            NqIntToWord(tool.query), NqPTGA_QueryId, NqIntToWord(tool.queryid), NqTAG_END);
        else
            NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_TRISET), label,
                            NqPTGA_ExtensionMethod, tool.name, NqPTGA_ExtensionTarget, NqIntToWord(tool.target),
                            NqTAG_END);
    }
    return 1;
}
