// The soften-selection tool (2737, "nqsoftsel", a row of selgad/s3ctool.h) and the primitive
// layer's extension method "nqprimm_softenselection" it runs: every selected point's weight
// becomes the mean of its own and its neighbours' weights, then every selected edge or face
// takes the mean of its vertices' new weights. One run is one undo step.
#include <stdio.h>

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
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/selpainter/nqselpainter.h"
#include "selgad/s3ctool.h"

namespace {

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

struct Softener {
    NqBOOL softened;
    NqOBJ *connectobj;
    void *connectdata;
    int currentindex;
    int connected;
    int count;
    int *sel;
    int average;
    NqINT IndexAttr;
};

int weight_of(NqOBJ *obj, NqINT index, NqINT type)
{
    return (int)NqWordToInt(NqSendMsgA3(obj, NqPRIMM_HANDLESELECTED, NqIntToWord(index), NULL, NqIntToWord(type)));
}

int sum_connected(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    s->sel[s->currentindex] += weight_of(obj, index, type);
    s->connected++;
    return 1;
}

int softenpoint(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    if (type != NqH_POINT || index < 0 || index >= s->count) return 1;
    const int w = weight_of(obj, index, type);
    s->sel[index] = w;
    if (!w) return 1;
    s->connected = 1;
    s->currentindex = index;
    // The one tag list of every point's enumeration: only the point changes.
    NqTAG tags[] = {{NqRA_Hook, (void *)&sum_connected},
                    {NqRA_HookData, s},
                    {NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT)},
                    {NqPRIMA_Connected, NqIntToWord(index)},
                    {NqPRIMA_ConnectData, s->connectdata},
                    {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqPRIMM_ENUMHANDLES, NULL, NULL, tags);
    s->sel[index] /= s->connected;
    if (!s->sel[index]) s->sel[index] = 1; // a selected point stays selected
    return 1;
}

int sum_vertex(void *data, NqOBJ *, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    if (type != NqH_POINT || index < 0 || index >= s->count) return 1;
    s->average += s->sel[index];
    s->connected++;
    return 1;
}

int averagefromvertices(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    const int prev = weight_of(obj, index, type);
    if (!prev) return 1;
    s->connected = 0;
    s->average = 0;
    NqSendMsg(obj, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)&sum_vertex, NqRA_HookData, s, NqPRIMA_PointSpace,
              NqIntToWord(NqSPACE_OBJECT), s->IndexAttr, NqIntToWord(index), NqTAG_END);
    if (s->connected > 0) s->average /= s->connected;
    if (s->average == prev) return 1;
    if (s->average)
        NqSendMsgA3(obj, NqPRIMM_SELECTHANDLE, NqIntToWord(index), NqIntToWord(s->average), NqIntToWord(type));
    else
        NqSendMsgA3(obj, NqPRIMM_UNSELECTHANDLE, NqIntToWord(index), NULL, NqIntToWord(type));
    s->softened = 1;
    return 1;
}

int set_new_selection(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    Softener *s = (Softener *)data;
    if (type != NqH_POINT || index < 0 || index >= s->count) return 1;
    if (s->sel[index])
        NqSendMsgA3(obj, NqPRIMM_SELECTHANDLE, NqIntToWord(index), NqIntToWord(s->sel[index]), NqIntToWord(type));
    else
        NqSendMsgA3(obj, NqPRIMM_UNSELECTHANDLE, NqIntToWord(index), NULL, NqIntToWord(type));
    s->softened = 1;
    return 1;
}

int soften_selection(NqOBJ *prim, Softener *s)
{
    if (!NqSendMsgA3(prim, NqPRIMM_EDITING, NULL, NULL, NULL)) return 1;
    NqINT edges = 0, faces = 0;
    NqGetAttrs(prim, NqPRIMA_EdgeSelection, &edges, NqPRIMA_FaceSelection, &faces, NqTAG_END);
    s->connectdata = NqSendMsgA3(prim, NqPRIMM_BEGINFINDCONNECTED, NULL, NULL, NULL);
    if (s->connectdata) {
        s->connectobj = prim;
        NqSendMsgA(prim, NqRM_REF, NULL);
    }
    s->softened = 0;
    NqINT count = 0;
    NqGetAttrs(prim, NqPRIMA_PointCount, &count, NqTAG_END);
    s->count = count > 0 ? count : 0;
    s->sel = (int *)NqAllocMem((size_t)(s->count ? s->count : 1) * sizeof(int), NqMEMF_CLEAR);
    int result = s->sel ? 1 : 0;
    if (s->sel) {
        NqSendMsg(prim, NqPRIMM_ENUMSELECTHANDLESRECURSIVE, NqRA_Hook, (void *)&softenpoint, NqRA_HookData, s,
                  NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
        NqINT pass = 0;
        if (edges) {
            s->IndexAttr = NqPRIMA_EdgeIndex;
            pass = NqPRIMM_ENUMEDGESRECURSIVE;
        } else if (faces) {
            s->IndexAttr = NqPRIMA_FaceIndex;
            pass = NqPRIMM_ENUMFACESRECURSIVE;
        }
        if (pass)
            NqSendMsg(prim, pass, NqRA_Hook, (void *)&averagefromvertices, NqRA_HookData, s, NqPRIMA_PointSpace,
                      NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
        NqSendMsg(prim, NqPRIMM_ENUMSELECTHANDLESRECURSIVE, NqRA_Hook, (void *)&set_new_selection, NqRA_HookData, s,
                  NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
    }
    if (s->connectobj) {
        NqSendMsgA3(s->connectobj, NqPRIMM_ENDFINDCONNECTED, NULL, NULL, s->connectdata);
        NqSendMsgA(s->connectobj, NqRM_UNREF, NULL);
    }
    s->connectobj = nullptr;
    s->connectdata = nullptr;
    if (s->sel) NqFreeMem(s->sel, (size_t)(s->count ? s->count : 1) * sizeof(int));
    s->sel = nullptr;
    if (s->softened) NqSendMsgA3(prim, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMM_SELECTHANDLE));
    return result;
}

void *nqsoftenselection(NqOBJ *layer, void *, void *, void *)
{
    Softener soft = {};
    NqOBJ *list = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    if (list) {
        // The objects are held while they are softened: an object's pass may take another away.
        std::vector<NqOBJ *> objects;
        NqLIST *entries = nullptr;
        NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
        for (NqNODE *n = entries ? entries->head : nullptr; n && n->next; n = n->next)
            if (NqOBJ *o = ((NqSELECTED *)n)->object) objects.push_back(o);
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_REF, NULL);
        for (NqOBJ *o : objects)
            if (!NqObjectIsDeleted(o)) soften_selection(o, &soft);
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
