// The surveillance control gadget (3018, "nqsurveillancecg", a level tool bar): the selection
// tool bar of surveillance volumes, three buttons that run the primitive layer's extension
// methods through the recorder; and the two of them this plug-in adds to the primitive layer,
// which give every selected volume a new solid in one undo step.
#include <stddef.h>

#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "primgad/s3bar.h"
#include "plugins/objects/bistatic/nqsurveillance.h"
#include "selgad/s3level.h"
#include "selgad/s3primgd.h"

namespace {

// Each value is the position of its entry in texts, so the two lists must keep the same order;
// T_COUNT stays last because it sizes the array.
enum { T_RADAR, T_RADAR_TIP, T_TARGET, T_TARGET_TIP, T_VOLUME, T_VOLUME_TIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Newradar", (char *)"Radar", 0},
    {(char *)"NewradarTip",
     (char *)"Create a radar configuration, consisting of a receiver and two or more transmitters", 0},
    {(char *)"Newpolyhedron", (char *)"Target", 0},
    {(char *)"NewpolyhedronTip", (char *)"Create a target", 0},
    {(char *)"Newcylinder", (char *)"Surveillance", 0},
    {(char *)"NewcylindertTip", (char *)"Create a surveillance volume", 0},
};

const char HELP_URL[] = "models/geometrics/surveillance";

// The state of one bar. The rows below name radar, target and volume by byte offset through
// kept_at, so a renamed or moved member has to be followed there.
struct SurveillanceBarData {
    NqOBJ *window, *packer, *layer, *prims;
    NqOBJ *radar, *target, *volume;
};

// An XPM image: the first string gives width, height, number of colours and characters per pixel,
// then come the colour lines and the pixel rows. Here that is 1 + 5 + 16 = 22 strings with rows of
// 32 characters. An edit that adds a colour must raise the 5 as well, or the first pixel row is
// read as a colour.
const char *radar_xpm[] = {
    "32 16 5 1",
    ". c None",
    "# c #000000",
    "r c #c02020",
    "g c #20a040",
    "b c #2040c0",
    "................................",
    "................................",
    "......#.................#.......",
    ".....#r#...............#g#......",
    "......#.................#.......",
    ".......#...............#........",
    "........#.............#.........",
    ".........#....b.....#...........",
    "..........#..bbb...#............",
    "...........#.bbb..#.............",
    "............#.b.#...............",
    ".............#.#................",
    "..............#.................",
    "................................",
    "................................",
    "................................",
};
const char *polyhedron_xpm[] = {
    "32 16 3 1",
    ". c None",
    "# c #000000",
    "o c #c02020",
    "................................",
    "...............##...............",
    "..............#oo#..............",
    ".............#oooo#.............",
    "............#oooooo#............",
    "...........#oooooooo#...........",
    "..........#oooooooooo#..........",
    ".........#oooooooooooo#.........",
    "..........#oooooooooo#..........",
    "...........#oooooooo#...........",
    "............#oooooo#............",
    ".............#oooo#.............",
    "..............#oo#..............",
    "...............##...............",
    "................................",
    "................................",
};
const char *cylinder_xpm[] = {
    "32 16 5 1",
    ". c None",
    "# c #000000",
    "o c #2040c0",
    "l c #6080e0",
    "d c #102060",
    "................................",
    "..........############..........",
    ".........#llllllllllll#.........",
    "..........############..........",
    "..........#oooooooooo#..........",
    "..........#oooooooooo#..........",
    "..........#oooooooooo#..........",
    "..........#oooooooooo#..........",
    "..........#oooooooooo#..........",
    "..........#oooooooooo#..........",
    "..........#oooooooooo#..........",
    "..........#dddddddddd#..........",
    "...........##########...........",
    "................................",
    "................................",
    "................................",
};
const s3bar::Icon radar_icon = {"nqbistatic1/radar", radar_xpm};
const s3bar::Icon polyhedron_icon = {"nqbistatic1/polyhedron", polyhedron_xpm};
const s3bar::Icon cylinder_icon = {"nqbistatic1/cylinder", cylinder_xpm};

const s3bar::Layout layout = s3bar::record_layout<SurveillanceBarData>();

// Each row ties a button's gadget method to the name of an extension method on the primitive
// layer. The target and volume names are the ones installed() adds; the radar name is not among
// them, so that method has to reach the primitive layer by another way.
const s3bar::Row rows[] = {
    s3bar::button(NqSURVEILLANCEGM_NEWRADAR, T_RADAR, T_RADAR_TIP)
        .showing(&radar_icon)
        .help_at(HELP_URL)
        .on_prims(NqSURVEILLANCE_NEWRADAR)
        .dragged_as(T_RADAR)
        .kept_at(offsetof(SurveillanceBarData, radar)),
    s3bar::button(NqSURVEILLANCEGM_NEWPOLYHEDRON, T_TARGET, T_TARGET_TIP)
        .showing(&polyhedron_icon)
        .help_at(HELP_URL)
        .on_prims(NqSURVEILLANCE_NEWPOLYHEDRON)
        .dragged_as(T_TARGET)
        .kept_at(offsetof(SurveillanceBarData, target)),
    s3bar::button(NqSURVEILLANCEGM_NEWCYLINDER, T_VOLUME, T_VOLUME_TIP)
        .showing(&cylinder_icon)
        .help_at(HELP_URL)
        .on_prims(NqSURVEILLANCE_NEWCYLINDER)
        .dragged_as(T_VOLUME)
        .kept_at(offsetof(SurveillanceBarData, volume)),
};

// The selected surveillance volumes, copied under a shared lock of the select list.
std::vector<NqOBJ *> selected_volumes(NqOBJ *layer)
{
    std::vector<NqOBJ *> out;
    NqOBJ *list = NULL;
    // The list stays NULL when the layer gives none, and the empty vector is returned before any
    // lock is taken, so nothing has to be released on that path.
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return out;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    // The walk ends at a node without a successor, not at a null pointer: the last link of such a
    // list is an end marker that carries no object. Reading an object from it would go past the
    // real entries.
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        // The cast relies on every node of this list being an NqSELECTED. Objects of other kinds
        // may be selected too and are left out here.
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (o && NqObjectIsOfKind(o, NqCLID_SURVEILLANCE)) out.push_back(o);
    }
    // Released before the caller sends anything to the volumes, so their methods run without this
    // lock and cannot disturb the walk. That is why the pointers are copied out.
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return out;
}

// On the primitive layer, inside the recorded lock: `method` to every selected volume, one step.
void *add_to_selected(NqOBJ *prims, int method)
{
    if (!prims) return NULL;
    // Taken before the first message, because a method run on a volume or a change notice may
    // delete the layer; held.deleted() is how the later steps find out.
    NqHeld held(prims);
    const std::vector<NqOBJ *> volumes = selected_volumes(prims);
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (NqOBJ *v : volumes) {
        // Holds the volume for the length of its own call, since the method may do anything to the
        // object it runs on.
        NqHeld kept(v);
        NqSendMsgA(v, method, NULL);
        // With the layer gone there is nothing left to send the closing undo message to, so the
        // loop leaves at once and reports NULL.
        if (held.deleted()) return NULL;
    }
    // One notice after the loop covers all volumes: three selected volumes give three method calls
    // but a single change message. It is sent inside the undo bracket.
    NqSendMsg(prims, NqMM_CHANGED, NqPRIMA_Points, NULL, NqOLAYM_INSERT, NULL, NqTAG_END);
    // The notice itself can lead to the layer's deletion, hence the second test. On every path
    // where the layer survives, the begin message above is matched by this end.
    if (!held.deleted()) NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    return (void *)1;
}

// The three unused parameters are there to fit the NqEXTENSIONMETHODFUNC signature; the work is
// done by the method each volume has for itself.
void *new_cylinders(NqOBJ *prims, void *, void *, void *)
{
    return add_to_selected(prims, NqSURVEILLANCEM_NEWCYLINDER);
}
void *new_polyhedra(NqOBJ *prims, void *, void *, void *)
{
    return add_to_selected(prims, NqSURVEILLANCEM_NEWPOLYHEDRON);
}

// Runs as the bar's after_register hook. It needs the registered class, because bar->reg supplies
// both the label texts and the class that answers the query methods.
void installed(NqAPP *, s3bar::Bar *bar)
{
    NqSetClassAttrs(NqCLID_SURVEILLANCEGADGET, NqRCA_Description, "Surveillance gadget", NqTAG_END);
    struct Tool {
        int label;
        const char *extmethod;
        NqEXTENSIONMETHODFUNC func;
        int query, queryid;
    };
    const Tool tools[] = {
        {T_TARGET, NqSURVEILLANCE_NEWPOLYHEDRON, new_polyhedra, NqSURVEILLANCEGM_QUERYPOLYHEDRON, 3018501},
        {T_VOLUME, NqSURVEILLANCE_NEWCYLINDER, new_cylinders, NqSURVEILLANCEGM_QUERYCYLINDER, 3018502},
    };
    for (const Tool &tool : tools) {
        // The name must be the same constant the matching row gives to on_prims, as the button
        // finds the function by that name.
        NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)tool.extmethod, tool.func);
        // Offers the same extension method as a tool for surveillance volumes. The label is an
        // index into texts, and the query goes to this gadget's class with the method from the
        // table.
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_SURVEILLANCE),
                        NqClassRegText(&bar->reg, tool.label), NqPTGA_ExtensionMethod, tool.extmethod,
                        NqPTGA_QueryObject, bar->reg.cl, NqPTGA_QueryMethod, NqIntToWord(tool.query), NqPTGA_QueryId,
                        NqIntToWord(tool.queryid), NqTAG_END);
    }
}

const NqINT watched[] = {0};

// Defined after rows, texts and layout on purpose: objects in one source file are initialised in
// order of definition, so the bar is built from finished tables.
s3bar::Bar surveillance_bar = [] {
    s3bar::Bar b =
        s3bar::record_bar<SurveillanceBarData>("nqsurveillancecg", NqCLID_SURVEILLANCEGADGET, NqCLID_SURVEILLANCE, rows,
                                               texts, &layout, watched, s3bar::count_of(watched));
    b.library = "nqbistatic";
    b.superclass = NqCLID_LEVELTOOLGADGET;
    // Goes with superclass above it: the function must register that very class, so change the two
    // together.
    b.register_super = NqRegisterLevelToolGadgetClass;
    b.after_register = installed;
    return b;
}();

} // namespace

int NqRegisterSurveillanceControlGadgetClass(NqAPP *app)
{
    // The volume class comes first, and if it fails the && skips the bar and the result is 0.
    return NqRegisterSurveillanceClass(app) && s3bar::register_bar(app, &surveillance_bar);
}
