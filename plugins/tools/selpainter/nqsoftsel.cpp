// The soften-selection tool (2737, "nqsoftsel", a row of selgad/s3ctool.h) and the primitive
// layer's extension method "nqprimm_softenselection" it runs: every selected point's weight
// becomes the mean of its own and its neighbours' weights, then every selected edge or face
// takes the mean of its vertices' new weights. One run is one undo step.
#include <stdio.h>

#include <deque>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimhandles.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/selpainter/nqselpainter.h"
#include "selgad/s3ctool.h"

namespace {

// Softening takes three walks over an object and its children: softenpoint reads the live weights
// and keeps each new point weight in Softener alone, averagefromvertices writes edges or faces
// from those kept weights, and set_new_selection writes the points last. Softener is the state the
// hooks share; it holds the objects it meets until soften_selection lets them go.
// nqsoftenselection repeats this for each selected object of the layer, and the tool merely names
// that method as its press step.
const char *const softsel_xpm[] = {
    "24 24 5 1",
    ". c none",
    "X c #B90000",
    "o c #0E0E0E",
    "O c red",
    "+ c #FF2525",
    "........................",
    "........................",
    "..........oooo..........",
    "........oo++++oo........",
    ".......o++OOOO++o.......",
    "......o+OOXXXXOO+o......",
    ".....o+OXXXXXXXXO+o.....",
    ".....o+OXXXXXXXXO+o.....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    "....o+OXXXXXXXXXXO+o....",
    ".....o+OXXXXXXXXO+o.....",
    ".....o+OXXXXXXXXO+o.....",
    "......o+OOXXXXOO+o......",
    ".......o++OOOO++o.......",
    "........oo++++oo........",
    "..........oooo..........",
    "........................",
    "........................",
    "........................",
    "........................",
};

// ---- the softening ----

// The weights of one object's points while it is softened. The passes go down into an object's
// children, whose point numbers start at 0 again: each object keeps its own weights and its own
// search of connected points, and is held until the run ends.
struct ObjectPoints {
    NqOBJ *obj;
    void *connectdata;
    // New weights by point number, 0 until softenpoint fills an entry, so a vertex that was not
    // selected adds 0 to the mean of an edge or face.
    std::vector<int> sel;
    bool softened;
};

struct Softener {
    // A deque, because push_back leaves references to its elements valid: current and the
    // references points_of hands out stay good while further objects are added.
    std::deque<ObjectPoints> objects;
    ObjectPoints *current = nullptr; // the object whose point is being averaged
    int currentindex = 0;
    int connected = 0;
    int average = 0;
    NqINT IndexAttr = 0;

    ObjectPoints &points_of(NqOBJ *obj)
    {
        if (current && current->obj == obj) return *current;
        for (ObjectPoints &p : objects)
            if (p.obj == obj) return p;
        // The first meeting with an object takes a reference, which the last loop of
        // soften_selection drops, and sizes sel by the point count of that moment.
        NqSendMsgA(obj, NqRM_REF, NULL);
        NqINT count = 0;
        NqGetAttrs(obj, NqPRIMA_PointCount, &count, NqTAG_END);
        objects.push_back({obj, NqSendMsgA3(obj, NqPRIMM_BEGINFINDCONNECTED, NULL, NULL, NULL),
                           std::vector<int>(count > 0 ? (size_t)count : 0, 0), false});
        return objects.back();
    }
};

int weight_of(NqOBJ *obj, NqINT index, NqINT type)
{
    return (int)NqWordToInt(NqSendMsgA3(obj, NqPRIMM_HANDLESELECTED, NqIntToWord(index), NULL, NqIntToWord(type)));
}

bool a_point_of(const ObjectPoints &p, NqINT index, NqINT type)
{
    return type == NqH_POINT && index >= 0 && (size_t)index < p.sel.size();
}

int sum_connected(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    // Adds to the entry softenpoint seeded with the point's own weight. The neighbour's weight is
    // read from the object, not from sel, so a neighbour already averaged still counts with its
    // old weight.
    s->current->sel[s->currentindex] += weight_of(obj, index, type);
    s->connected++;
    return 1;
}

int softenpoint(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    ObjectPoints &p = s->points_of(obj);
    if (!a_point_of(p, index, type)) return 1;
    const int w = weight_of(obj, index, type);
    p.sel[index] = w;
    if (!w) return 1;
    s->current = &p;
    // Starting at 1 counts the point itself and keeps the division below from meeting 0. Weight
    // 100 with neighbours 50, 0 and 0 gives 150 / 4 = 37, the remainder being dropped.
    s->connected = 1;
    s->currentindex = index;
    // The one tag list of every point's enumeration: only the point changes.
    NqTAG tags[] = {{NqRA_Hook, (void *)&sum_connected},
                    {NqRA_HookData, s},
                    {NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT)},
                    {NqPRIMA_Connected, NqIntToWord(index)},
                    {NqPRIMA_ConnectData, p.connectdata},
                    {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqPRIMM_ENUMHANDLES, NULL, NULL, tags);
    p.sel[index] /= s->connected;
    // Weight 1 with four unselected neighbours gives 1 / 5 = 0, which set_new_selection would take
    // as unselect.
    if (!p.sel[index]) p.sel[index] = 1; // a selected point stays selected
    return 1;
}

int sum_vertex(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    const ObjectPoints &p = s->points_of(obj);
    if (!a_point_of(p, index, type)) return 1;
    s->average += p.sel[index];
    s->connected++;
    return 1;
}

int averagefromvertices(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    const int prev = weight_of(obj, index, type);
    // An edge or face of weight 0 is left alone even if its vertices are selected, so softening
    // does not spread the selection.
    if (!prev) return 1;
    s->connected = 0;
    s->average = 0;
    NqSendMsg(obj, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)&sum_vertex, NqRA_HookData, s, NqPRIMA_PointSpace,
              NqIntToWord(NqSPACE_OBJECT), s->IndexAttr, NqIntToWord(index), NqTAG_END);
    // Vertices of 100 and 51 give 151 / 2 = 75. With no vertex counted the average stays 0, and
    // the edge or face is unselected below.
    if (s->connected > 0) s->average /= s->connected;
    if (s->average == prev) return 1;
    if (s->average)
        NqSendMsgA3(obj, NqPRIMM_SELECTHANDLE, NqIntToWord(index), NqIntToWord(s->average), NqIntToWord(type));
    else
        NqSendMsgA3(obj, NqPRIMM_UNSELECTHANDLE, NqIntToWord(index), NULL, NqIntToWord(type));
    s->points_of(obj).softened = true;
    return 1;
}

int set_new_selection(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    ObjectPoints &p = s->points_of(obj);
    if (!a_point_of(p, index, type)) return 1;
    // softenpoint never leaves 0 for a selected point, so a 0 here marks a point that the first
    // pass did not find selected.
    if (p.sel[index])
        NqSendMsgA3(obj, NqPRIMM_SELECTHANDLE, NqIntToWord(index), NqIntToWord(p.sel[index]), NqIntToWord(type));
    else
        NqSendMsgA3(obj, NqPRIMM_UNSELECTHANDLE, NqIntToWord(index), NULL, NqIntToWord(type));
    p.softened = true;
    return 1;
}

void soften_selection(NqOBJ *prim)
{
    if (!NqSendMsgA3(prim, NqPRIMM_EDITING, NULL, NULL, NULL)) return;
    NqINT edges = 0, faces = 0;
    NqGetAttrs(prim, NqPRIMA_EdgeSelection, &edges, NqPRIMA_FaceSelection, &faces, NqTAG_END);
    Softener s;
    NqSendMsg(prim, NqPRIMM_ENUMSELECTHANDLESRECURSIVE, NqRA_Hook, (void *)&softenpoint, NqRA_HookData, &s,
              NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
    NqINT pass = 0;
    // Edges win when both selections are reported; with neither, pass stays 0 and only points are
    // softened.
    if (edges) {
        s.IndexAttr = NqPRIMA_EdgeIndex;
        pass = NqPRIMM_ENUMEDGESRECURSIVE;
    } else if (faces) {
        s.IndexAttr = NqPRIMA_FaceIndex;
        pass = NqPRIMM_ENUMFACESRECURSIVE;
    }
    if (pass)
        NqSendMsg(prim, pass, NqRA_Hook, (void *)&averagefromvertices, NqRA_HookData, &s, NqPRIMA_PointSpace,
                  NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
    NqSendMsg(prim, NqPRIMM_ENUMSELECTHANDLESRECURSIVE, NqRA_Hook, (void *)&set_new_selection, NqRA_HookData, &s,
              NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
    for (ObjectPoints &p : s.objects) {
        // The search is closed for a deleted object too, as the reference still holds it; only the
        // wire update is skipped. The reference goes last because the messages before it need the
        // object.
        if (p.connectdata) NqSendMsgA3(p.obj, NqPRIMM_ENDFINDCONNECTED, NULL, NULL, p.connectdata);
        if (p.softened && !NqObjectIsDeleted(p.obj))
            NqSendMsgA3(p.obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMM_SELECTHANDLE));
        NqSendMsgA(p.obj, NqRM_UNREF, NULL);
    }
}

void *nqsoftenselection(NqOBJ *layer, void *, void *, void *)
{
    NqOBJ *list = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    if (list) {
        // The objects are held while they are softened: an object's pass may take another away.
        std::vector<NqOBJ *> objects;
        NqLIST *entries = nullptr;
        NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
        // The list ends in a node whose next is null and which is no entry, so the walk stops
        // before it.
        for (NqNODE *n = entries ? entries->head : nullptr; n && n->next; n = n->next)
            if (NqOBJ *o = ((NqSELECTED *)n)->object) objects.push_back(o);
        // All references are taken before the first object is softened; an object deleted
        // meanwhile is skipped by the next loop but still released by the last.
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_REF, NULL);
        for (NqOBJ *o : objects)
            if (!NqObjectIsDeleted(o)) soften_selection(o);
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    NqSendMsg(layer, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
    return NqIntToWord(1);
}

// ---- the tool ----

void add_softening(NqAPP *)
{
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)NqPRIMEM_SOFTENSELECTION, nqsoftenselection);
}

// A button usable while the primitive layer edits and an object is selected; a press softens
// the selection inside the primitive layer's exclusive lock.
const s3ctool::Step soften_step = {0, NqPRIMEM_SOFTENSELECTION, {{0, 0}}, 1};

s3ctool::Follow make_follow()
{
    s3ctool::Follow f;
    f.needs_editing = true;
    f.step = &soften_step;
    return f;
}
const s3ctool::Follow follow = make_follow();

s3ctool::Tool make_tool()
{
    // The tool joins the group that NqLibraryInit installs before registering it. follow is
    // defined above tool because statics of one file are initialised in the order of their
    // definition.
    s3ctool::Tool t =
        s3ctool::follow_tool(NqCLID_SOFTENSELECTIONTOOL, "nqsoftsel", "nqselpainter",
                             {"nqselpainter/softsel", softsel_xpm, 24, 24}, "tools/miscellaneous/SoftenSelection",
                             {"Soften", "Soften", "Soften Handle Selection", "Soften Handle Selection", NULL},
                             NqCLID_MEASURINGGROUP, &follow);
    t.long_key = "SoftenSelection";
    t.registered = add_softening;
    return t;
}
s3ctool::Tool tool = make_tool();

} // namespace

int NqRegisterSoftenSelectionToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
