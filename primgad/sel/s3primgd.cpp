// The base tool bar (609, "s3primgd"): the standard buttons and separators, the process-wide
// tool-binding table, and the button and macro-recording functions every tool bar uses.
//
// No button edits the scene itself: a press of a selection button sends the macro recorder the
// events lock, extension method, release on "NqCurrentPrims", and the recorder runs them. The
// two visibility toggles write their attribute straight into the selected objects.
#include "selgad/s3primgd.h"

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3util.h"

namespace {

// Indexes into texts below, and into the registered catalogue through NqClassRegText. The order
// here and the order of that table must stay the same; T_COUNT is both the table's size and the
// count handed to the registration.
enum {
    T_DESCRIPTION,
    T_DELETE,
    T_DELETE_TIP,
    T_RESET,
    T_RESET_TIP,
    T_INVERT,
    T_INVERT_TIP,
    T_WFINVISIBLE,
    T_WFINVISIBLE_TIP,
    T_RTINVISIBLE,
    T_RTINVISIBLE_TIP,
    T_COUNT
};

// Entry i is the text of enumerator i: T_RESET is 3, so the fourth entry is the Reset label. The
// array size lets the compiler refuse an entry too many, but not a missing or swapped one.
NqLOCALE texts[T_COUNT] = {
    {(char *)"ClassDescription", (char *)"Primitive Control Gadget", 0},
    {(char *)"DeleteSelected", (char *)"Delete", 0},
    {(char *)"DeleteSelectionTip", (char *)"Delete selected points", 0},
    {(char *)"ResetHandles", (char *)"Reset", 0},
    {(char *)"ResetHandlesTip", (char *)"Reset object handles to default", 0},
    {(char *)"InvertSelection", (char *)"Invert", 0},
    {(char *)"InvertSelectionTip",
     (char *)"Invert point selection: make selected points unselected and unselected points selected", 0},
    {(char *)"WFInvisible", (char *)"WF-Inv", 0},
    {(char *)"WFInvisibleTip", (char *)"Make the object invisible in Real Time rendering", 0},
    {(char *)"RTInvisible", (char *)"RT-Inv", 0},
    {(char *)"RTInvisibleTip", (char *)"Make the object invisible in Ray Tracing", 0},
};

// Filled by NqRegisterPrimToolGadgetClass and emptied when the class is freed. Its cl serves both
// as the sign that the class is registered and as the receiver of send_query.
NqCLASSREG primtool_reg;
// Null until the registration succeeds and again after the class is freed; NqRecordLayerEMth and
// NqRecordPrimlayerEMth then record nothing.
NqAPP *library_app = nullptr; // the application the recording functions send to

// 24 x 24 pictures, one character a pixel: a frame with a mark for each button (the marks are
// written 22 wide and centred in the 24-wide rows).
#define S3_ICON_ROWS(mark) S3_ICON_FRAME("." mark ".")
// Gives the header strings and 24 rows: the top border, 3 blank rows, the mark row 14 times, 5
// blank rows and the bottom border. The number of repeats must keep that sum, as the header
// announces 24 rows.
#define S3_ICON_FRAME(mark)                                                                                            \
    "24 24 2 1", ". c None", "# c #000000", "########################", "#......................#",                    \
        "#......................#", "#......................#", mark, mark, mark, mark, mark, mark, mark, mark, mark,  \
        mark, mark, mark, mark, mark, "#......................#", "#......................#",                          \
        "#......................#", "#......................#", "#......................#", "########################"

const char *reset_xpm[] = {S3_ICON_ROWS("#....##########......#")};
const char *rtinvisible_xpm[] = {S3_ICON_ROWS("#...##....##....##...#")};
const char *visible_xpm[] = {S3_ICON_ROWS("#.....############...#")};
const char *delpoint_xpm[] = {S3_ICON_ROWS("#...##............##.#")};
const char *invpoint_xpm[] = {S3_ICON_ROWS("#.##..##..##..##..##.#")};

using s3util::IconData;

const IconData reset_icon = {"nqselgad/resethandles", reset_xpm};
const IconData rtinvisible_icon = {"nqselgad/rtinvisible", rtinvisible_xpm};
const IconData visible_icon = {"nqselgad/visible", visible_xpm};
const IconData delpoint_icon = {"nqselgad/delpoint", delpoint_xpm};
const IconData invpoint_icon = {"nqselgad/invpoint", invpoint_xpm};

// The tool-binding table. Labels and names are copied: they often come from catalogues that are
// closed when their class is freed. A class being freed takes its bindings with it.
struct Binding {
    // The class id, target and query values as installed. The query object is a bare pointer here,
    // without a reference, which is why a freed class has to be taken out by drop_bindings_of.
    NqTOOLBINDING entry;
    // An empty label stands for one that was not given; an empty extmethod is handed to an
    // enumeration's target as NULL.
    std::string label, extmethod;
};
std::vector<Binding> &bindings()
{
    // Built on the first call, so the table is ready whenever the first tool is installed. A later
    // push_back may move the entries: hold no reference or iterator to them across an
    // installation.
    static std::vector<Binding> table;
    return table;
}

// Drops, in one pass that keeps the order of the others, the bindings whose query object is
// the class `cls` being freed.
void drop_bindings_of(NqOBJ *cls)
{
    std::vector<Binding> &table = bindings();
    // remove_if only moves the kept entries to the front, and erase then cuts off the rest. With
    // query objects A, B, A and cls A, the one entry left is B's.
    table.erase(std::remove_if(table.begin(), table.end(), [cls](const Binding &b) { return b.entry.queryobj == cls; }),
                table.end());
}

// cl has to be this base class, as the dispatcher receives it, and not the object's own subclass:
// the address is that of the class's part of the instance.
NqPRIMTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqPRIMTOOLDATA *)NqCL_IADDR(cl, obj); }

// The standard buttons that exist with the method each is mapped to, in the order
// delete, reset, invert, RT, WF.
struct Mapped {
    NqOBJ *button;
    int method;
};
// Collected anew on each call, so a delete or invert button made later on request is included and
// a cleared slot is skipped. Whoever deletes one of these buttons must clear its slot, or the next
// call hands out a dead pointer.
std::vector<Mapped> mapped_buttons(NqPRIMTOOLDATA *d)
{
    std::vector<Mapped> out;
    // The method beside each button must be the one its changes were mapped to when it was made,
    // because destroy() passes this pair to unmap.
    const Mapped all[] = {{d->gad_delete, NqPTGM_DELETESELECTED},
                          {d->gad_resethandles, NqPTGM_RESETHANDLES},
                          {d->gad_invert, NqPTGM_INVERTSELECTED},
                          {d->gad_rtinvisible, NqPTGM_RTINVISIBLE},
                          {d->gad_wfinvisible, NqPTGM_INVISIBLE}};
    for (const Mapped &m : all)
        if (m.button) out.push_back(m);
    return out;
}

using s3util::set_one;

void give_drag_source_and_help(NqOBJ *bar, NqOBJ *button, int method, const char *help)
{
    char url[128];
    // Longer names would be cut at 127 characters; the ones create() passes, such as RTInvisible,
    // give 31.
    snprintf(url, sizeof url, "tools/miscellaneous/%s", help);
    // A drag sends NqPTGM_DRAG to the bar with the button's own method as the data, so that one
    // drag handler can tell the buttons apart. The base class itself answers NULL to it.
    NqSetAttrs(button, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, bar, NqWGA_DragSourceData,
               NqIntToWord(method), NqWGA_HelpURL, url, NqTAG_END);
}

using s3util::unmap;

// The three events of an operation on the selected primitives, executed by the recorder.
void run_on_prims(NqOBJ *prims, const char *extmethod)
{
    s3record::run_on_prims(library_app, prims, extmethod, NqIntToWord(0));
}

// ---- class methods ----

void *install_tool(NqCLID objclid, const char *label, NqTAG *tags)
{
    // Tested before anything is built: a full table stays as it is, the error is reported and the
    // caller gets NULL instead of 1.
    if (bindings().size() >= NqPTG_MAXBINDINGS) {
        NqErrPos("s3primgd", __LINE__);
        Nq_Error("Too many tools");
        return NULL;
    }
    // Starts from zeros, so that a tag missing below leaves its value 0 or null.
    Binding b = {};
    b.entry.objclid = objclid;
    b.label = label ? label : "";
    NqTAG *t;
    // The value is tested as well as the tag, since a std::string must not be assigned from a null
    // pointer.
    if ((t = NqTagFind(NqPTGA_ExtensionMethod, tags)) != NULL && t->value) b.extmethod = (const char *)t->value;
    if ((t = NqTagFind(NqPTGA_ExtensionTarget, tags)) != NULL) b.entry.target = NqWordToInt(t->value);
    if ((t = NqTagFind(NqPTGA_QueryObject, tags)) != NULL) b.entry.queryobj = (NqOBJ *)t->value;
    if ((t = NqTagFind(NqPTGA_QueryMethod, tags)) != NULL) b.entry.querymethod = NqWordToInt(t->value);
    if ((t = NqTagFind(NqPTGA_QueryId, tags)) != NULL) b.entry.queryid = NqWordToInt(t->value);
    // Appended without a search for an equal entry: installing the same tool twice lists it twice.
    bindings().push_back(std::move(b));
    return NqIntToWord(1);
}

// The bindings grouped by object class: the classes in the order of their first tool, each
// class's tools in installation order. A target may install tools while it is told of them.
void *enumerate_tools(NqTAG *tags)
{
    NqTAG *t;
    NqOBJ *target = (t = NqTagFind(NqRA_TargetObject, tags)) != NULL ? (NqOBJ *)t->value : NULL;
    int method = (t = NqTagFind(NqRA_TargetMethod, tags)) != NULL ? NqWordToInt(t->value) : 0;
    // With nobody to tell, there is nothing to do, and that counts as success.
    if (!target || !method) return NqIntToWord(1);
    // One mark for each binding already reported. For the classes A, B, A the first round reports
    // entries 0 and 2, the second entry 1, and the third finds entry 2 marked and skips it.
    std::vector<bool> marked(bindings().size(), false);
    // The size is read again in each round because the target may install tools. One added for a
    // class whose group is already done is still unmarked, so it is reported when i reaches it,
    // after the groups before it.
    for (size_t i = 0; i < bindings().size(); i++) {
        if (marked[i]) continue;
        // Kept by value: a reference into the table would dangle once the table grows inside the
        // loop below.
        NqCLID objclid = bindings()[i].entry.objclid;
        for (size_t j = i; j < bindings().size(); j++) {
            // Brings the marks up to the table's present size before marked[j] is written. A tool
            // added during the last message is still seen by this loop, so marked[i] in the outer
            // loop stays within range too.
            if (marked.size() < bindings().size()) marked.resize(bindings().size(), false);
            if (bindings()[j].entry.objclid != objclid) continue;
            // Copies: the table may grow (and move) while the target handles the tool.
            Binding b = bindings()[j];
            // The label and method name point into the local copy b, so they are valid for the
            // target only during this call.
            void *answer = NqSendMsg3(target, method, NqIntToWord(b.entry.objclid), (void *)b.label.c_str(),
                                      NqPTGA_ExtensionMethod, b.extmethod.empty() ? NULL : b.extmethod.c_str(),
                                      NqPTGA_ExtensionTarget, NqIntToWord(b.entry.target), NqPTGA_QueryObject,
                                      b.entry.queryobj, NqPTGA_QueryMethod, NqIntToWord(b.entry.querymethod),
                                      NqPTGA_QueryId, NqIntToWord(b.entry.queryid), NqTAG_END);
            // A target stops the enumeration by answering NULL, and the caller receives that NULL
            // in turn.
            if (!answer) return NULL;
            marked[j] = true;
        }
    }
    return NqIntToWord(1);
}

// TRUE when count is not 0 and some selected object is being edited and answers `count_method`
// with more than 0.
void *query_points(int count, NqLIST *list, int count_method)
{
    // The count comes from the sender and is not compared with the list; 0 answers no without a
    // walk.
    if (!count || !list) return NULL;
    // The node without a successor marks the end of the list and is not an entry, so the walk
    // stops before it is cast to NqSELECTED.
    for (NqNODE *n = list->head; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        // An object that is not being edited is passed over, even if it would report selected
        // points.
        if (!o || !NqSendMsgA(o, NqPRIMM_EDITING, NULL)) continue;
        // One fitting object is enough, so the rest of the selection is not asked.
        if (NqWordToInt(NqSendMsgA(o, count_method, NULL)) > 0) return NqIntToWord(1);
    }
    return NULL;
}

// What the parameters mean depends on the method: p1 is a class id for the installation and the
// activity test but a selection count for the queries, and p3 is a tag list, a node list or an
// object. The dispatcher also comes here when one of these methods is sent to an instance.
void *class_method(int method, void *p1, void *p2, void *p3)
{
    (void)p2;
    switch (method) {
    case NqPTGCM_INSTALLTOOLCLASS: return install_tool((NqCLID)NqWordToInt(p1), (const char *)p2, (NqTAG *)p3);
    case NqPTGCM_ENUMOBJECTSANDTOOLS: return enumerate_tools((NqTAG *)p3);
    case NqPTGCM_QUERYDELETE: return query_points(NqWordToInt(p1), (NqLIST *)p3, NqPRIMM_DELETABLESELECTCOUNT);
    case NqPTGCM_QUERYINVERT: return query_points(NqWordToInt(p1), (NqLIST *)p3, NqPRIMM_SELECTCOUNT);
    // Resetting needs a selection but no edited object and no selected points: a count of 2
    // answers 1, a count of 0 answers 0.
    case NqPTGCM_QUERYRESETHANDLES: return NqIntToWord(NqWordToInt(p1) != 0);
    // Here p3 is passed on as an object, not as the bare node list the queries take, and the
    // answer is reduced to 0 or 1.
    case NqPTGCM_ISACTIVE: return NqIntToWord(NqOWuAllAreOfTrueKind((NqOBJ *)p3, (NqCLID)NqWordToInt(p1)) != 0);
    default: return NULL;
    }
}

void *send_query(int method, int count, NqLIST *list)
{
    // Sent as a message to the class object, so the bar's own buttons use the same queries that
    // tool bindings name. The answer is read as a truth value: NULL means the button is to be
    // disabled.
    return NqSendMsgA3((NqOBJ *)primtool_reg.cl, method, NqIntToWord(count), NULL, list);
}

// ---- instance methods ----

// ---- the attributes ----

// The packer's place and size are the bar's: read from it and given to it.
template <NqINT TAG>
int packer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Without a packer v keeps what the caller put there, while the attribute still counts as
    // handled.
    NqOBJ *packer = data_of(cl, obj)->packer;
    if (packer) NqGetAttrs(packer, TAG, v, NqTAG_END);
    return 1;
}
template <NqINT TAG>
int packer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // A value set while there is no packer is dropped, not kept for later; init() therefore has to
    // make the packer before the creation's tags are handled.
    NqOBJ *packer = data_of(cl, obj)->packer;
    if (packer) set_one(packer, TAG, NqIntToWord(*(const NqINT *)v));
    return 1;
}

// The disabled and conflict state go to the standard buttons; the bar keeps none (it reads 0,
// as a plain gadget's does).
template <NqINT TAG>
int buttons_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Reaches only the buttons that exist at this moment and stores nothing, which is why create()
    // has to repeat these two attributes once its buttons are made.
    for (const Mapped &m : mapped_buttons(data_of(cl, obj))) set_one(m.button, TAG, NqIntToWord(*(const NqINT *)v));
    return 1;
}
int zero_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 0;
    return 1;
}

// The bar has no label: a text given is dropped, none is answered.
int no_text(NqCLASS *, NqOBJ *, void *) { return 1; }

// Ties a tag directly to an object field of the instance, so a value set through it is what
// update() and the dispatcher later read, for example in d->prims.
#define NQ_LAYER(name, tag, field) NqField(name, tag, NqTID_OBJECT, NqIN(NqPRIMTOOLDATA, field))
// Makes the pair of access functions for one tag; the value is read and written as an NqINT, for
// the boolean Visible as well.
#define NQ_PACKED(name, tag, type) NqAccess(name, tag, type, packer_get<tag>, packer_set<tag>)
// The empty last entry ends the table. The parent window and the orientation are not listed, as
// follow() deals with them. Packer can only be read, because the bar makes its packer itself and
// holds a reference to it.
const NqTAGNAME primtool_attrs[] = {
    NQ_LAYER("PrimLayer", NqPTGA_PrimLayer, prims),
    NQ_LAYER("Layer", NqPTGA_Layer, layer),
    NQ_LAYER("MaterialLayer", NqPTGA_MaterialLayer, materiallayer),
    NQ_LAYER("UnitConverter", NqPTGA_UnitConverter, unitconverter),
    NQ_LAYER("Animator", NqPTGA_Animator, animator),
    NqField("Packer", NqPTGA_Packer, NqTID_OBJECT, NqIN(NqPRIMTOOLDATA, packer)).readonly(),
    NqConstant("ShowEdit", NqPTGA_ShowEdit, 1),
    NQ_PACKED("Left", NqWGA_Left, NqTID_INTEGER),
    NQ_PACKED("Top", NqWGA_Top, NqTID_INTEGER),
    NQ_PACKED("Width", NqWGA_Width, NqTID_INTEGER),
    NQ_PACKED("Height", NqWGA_Height, NqTID_INTEGER),
    NQ_PACKED("RecommendedMinWidth", NqWGA_RecommendedMinWidth, NqTID_INTEGER),
    NQ_PACKED("RecommendedMinHeight", NqWGA_RecommendedMinHeight, NqTID_INTEGER),
    NQ_PACKED("Visible", NqWGA_Visible, NqTID_BOOLEAN),
    NqAccess("Disabled", NqGA_Disabled, NqTID_BOOLEAN, zero_get, buttons_set<NqGA_Disabled>),
    NqAccess("Conflict", NqGA_Conflict, NqTID_BOOLEAN, zero_get, buttons_set<NqGA_Conflict>),
    NqAccess("Text", NqGA_Text, NqTID_STRING, no_text, no_text),
    NqTAGNAME{},
};
#undef NQ_PACKED
#undef NQ_LAYER

// The packer is made before the table takes the creation's tags, so that its place and size
// reach it.
void init(NqCLASS *cl, NqOBJ *obj)
{
    // Runs for a new bar and again, called by copy(), for a copied one. A packer that could not be
    // made is not reported from here; create() checks for it.
    NqPRIMTOOLDATA *d = data_of(cl, obj);
    d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_HORIZONTAL), NqTAG_END);
    // The bar's own reference, given back in destroy() or, after a failed creation, in
    // fail_creation().
    if (d->packer) NqSendMsgA(d->packer, NqRM_REF, NULL);
}

// Creation, copying and the dispatcher's attribute handling are all given this one description, so
// a change to the table takes effect in the three of them.
const NqATTRCLASS primtool_class = {primtool_attrs, nullptr, "ToolBar", init, nullptr, nullptr};

// What a SET of the parent window and the orientation does besides: the widget keeps both (the
// table passes them on), the bar's buttons and separators follow a new parent (made with their
// parent, they need not in creation) and the packer the orientation.
void follow(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    NqPRIMTOOLDATA *d = data_of(cl, obj);
    // state is the iterator's position; NqTagNext moves it on, so tags itself keeps pointing to
    // the start of the list.
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // Comparing with the stored window avoids giving the children a parent they already have.
        if (t->ident == NqWGA_Parent && (NqOBJ *)t->value != d->window) {
            d->window = (NqOBJ *)t->value;
            if (creation) continue;
            // Only the standard buttons and the separators below are moved here; other widgets of
            // a subclass are not known to this class.
            for (const Mapped &m : mapped_buttons(d)) set_one(m.button, NqWGA_Parent, d->window);
            for (int i = 0; i < d->sepcount; i++) set_one(d->gad_separators[i], NqWGA_Parent, d->window);
        } else if (t->ident == NqWGA_Orientation && NqWordToInt(t->value) != d->orientation) {
            // The value is stored whatever it is, but the packer is told only of the two
            // orientations it is compared with here.
            d->orientation = NqWordToInt(t->value);
            if ((d->orientation == NqPAOF_VERTICAL || d->orientation == NqPAOF_HORIZONTAL) && d->packer)
                set_one(d->packer, NqPA_Orientation, NqIntToWord(d->orientation));
        }
    }
}

// A copy has none of the original's buttons and separators.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // From here on cl, c and d belong to the copy, while obj remains the original and is only
    // read.
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &primtool_class);
    if (!c) return NULL;
    NqPRIMTOOLDATA *d = data_of(cl, c);
    // Pointers carried over would let the copy disable, move or unmap widgets that belong to the
    // original.
    d->gad_delete = d->gad_resethandles = d->gad_invert = d->gad_rtinvisible = d->gad_wfinvisible = NULL;
    for (NqOBJ *&s : d->gad_separators) s = NULL;
    // Also what keeps the cleared separator slots from being visited, since the loops over them
    // run up to this count.
    d->sepcount = 0;
    // Its own packer, empty, in the original's place and size.
    init(cl, c);
    NqOBJ *from = data_of(cl, obj)->packer;
    for (NqINT tag : {NqWGA_Left, NqWGA_Top, NqWGA_Width, NqWGA_Height, NqWGA_Visible}) {
        NqINT value = 0;
        // An attribute the original's packer does not answer is left as the new packer has it,
        // rather than being set to the 0 above.
        if (!from || !d->packer || !NqGetAttrs(from, tag, &value, NqTAG_END)) continue;
        set_one(d->packer, tag, NqIntToWord(value));
    }
    return c;
}

void *add_separator(NqPRIMTOOLDATA *d, NqOBJ *packer, NqOBJ *window, NqINT orientation)
{
    // The slots are a fixed array, so the limit is tested before the gadget is made; at the limit
    // the answer is NULL and nothing has changed.
    if (d->sepcount >= NqPTG_MAXSEPARATORS) return NULL;
    NqOBJ *sep = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, window, NqWGA_Orientation,
                                         NqIntToWord(orientation), NqTAG_END);
    if (!sep) return NULL;
    // Recorded so that a new parent, the realizing and the deletion reach the separator. It is
    // stored only after it was made, so the slots below sepcount hold no null.
    d->gad_separators[d->sepcount++] = sep;
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, sep, NqPA_PackFlags, NqIntToWord(6), NqTAG_END);
    return sep;
}

// The delete-selected or invert-selection button on a subclass's request.
void *make_selection_button(NqOBJ *obj, NqPRIMTOOLDATA *d, bool del, char *label, char *tooltip)
{
    const IconData *icon_data = del ? &delpoint_icon : &invpoint_icon;
    NqOBJ *icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, icon_data, NqICONA_Width, NqIntToWord(24),
                                          NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
    if (!icon) return NULL;
    // This reference keeps the icon alive while the button is being made. It is dropped right
    // after that, before the button is tested, so success and failure need no separate release.
    NqSendMsgA(icon, NqRM_REF, NULL);
    char url[128];
    snprintf(url, sizeof url, "tools/miscellaneous/%s", del ? "Delete" : "InvertSelection");
    // A subclass may pass its own label and tip; NULL for either one takes this class's catalogue
    // text.
    if (!label) label = NqClassRegText(&primtool_reg, del ? T_DELETE : T_INVERT);
    if (!tooltip) tooltip = NqClassRegText(&primtool_reg, del ? T_DELETE_TIP : T_INVERT_TIP);
    NqOBJ *button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, d->window, NqGA_Icon, icon, NqGA_Text, label,
                                            NqGA_ToolTip, tooltip, NqWGA_HelpURL, url, NqTAG_END);
    NqSendMsgA(icon, NqRM_UNREF, NULL);
    if (!button) return NULL;
    // The same method as mapped_buttons() lists for the slot filled next. From then on the button
    // takes part in updates, new parents and the unmapping.
    int method = del ? NqPTGM_DELETESELECTED : NqPTGM_INVERTSELECTED;
    (del ? d->gad_delete : d->gad_invert) = button;
    // The button's changes now arrive at the bar as this method, with the event in p1 and the
    // value in p3, as the dispatcher reads them.
    NqSendMsg(button, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, button, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    return button;
}

// What a failed creation made is deleted again, the object included.
void *fail_creation(NqOBJ *obj, NqPRIMTOOLDATA *d)
{
    // Must come before the slots are cleared, because mapped_buttons() finds the buttons through
    // them.
    for (const Mapped &m : mapped_buttons(d)) NqObjectDelete(m.button);
    for (int i = 0; i < d->sepcount; i++) NqObjectDelete(d->gad_separators[i]);
    // Cleared before the object goes: its deletion runs destroy(), which would otherwise unmap
    // buttons already deleted.
    d->gad_delete = d->gad_resethandles = d->gad_invert = d->gad_rtinvisible = d->gad_wfinvisible = nullptr;
    d->sepcount = 0;
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    // Null keeps destroy() from giving back the same reference a second time.
    d->packer = nullptr;
    // d points into this object and must not be used after this line.
    NqObjectDelete(obj);
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // This already runs init() and hands the tags to the attribute table, so the packer should
    // exist when the call returns, but no button does yet.
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &primtool_class);
    if (!o) return NULL;
    NqPRIMTOOLDATA *d = data_of(cl, o);
    // Each standard button is shown unless its tag turns it off.
    d->show_resethandles = d->show_rtinvisible = d->show_wfinvisible = 1;
    d->sepcount = 0;
    NqTAG *t;
    // Taken here and not left to follow(), since the buttons made below need their parent at once.
    if ((t = NqTagFind(NqWGA_Parent, tags)) != NULL) d->window = (NqOBJ *)t->value;
    if ((t = NqTagFind(NqPTGA_ShowResetHandles, tags)) != NULL) d->show_resethandles = NqWordToInt(t->value) != 0;
    if ((t = NqTagFind(NqPTGA_ShowRTInvisible, tags)) != NULL) d->show_rtinvisible = NqWordToInt(t->value) != 0;
    if ((t = NqTagFind(NqPTGA_ShowWfInvisible, tags)) != NULL) d->show_wfinvisible = NqWordToInt(t->value) != 0;

    if (!d->packer) return fail_creation(o, d);

    // One row for each standard button. slot is the address of the instance field the new button
    // goes into, so the loop can serve the three alike.
    struct Standard {
        NqBOOL show;
        NqOBJ **slot;
        const IconData *icon;
        int label, tip, method;
        const char *help;
        bool toggle;
    };
    // The order here is the order in which the buttons are packed. Delete and invert are missing
    // because they are made only on request, by make_selection_button().
    const Standard standard[] = {
        {d->show_resethandles, &d->gad_resethandles, &reset_icon, T_RESET, T_RESET_TIP, NqPTGM_RESETHANDLES, "Reset",
         false},
        {d->show_rtinvisible, &d->gad_rtinvisible, &rtinvisible_icon, T_RTINVISIBLE, T_RTINVISIBLE_TIP,
         NqPTGM_RTINVISIBLE, "RTInvisible", true},
        {d->show_wfinvisible, &d->gad_wfinvisible, &visible_icon, T_WFINVISIBLE, T_WFINVISIBLE_TIP, NqPTGM_INVISIBLE,
         "WFInvisible", true},
    };
    // Stays false when the three buttons are turned off; the separator, which would then stand
    // alone, is left out.
    bool any = false;
    for (const Standard &s : standard) {
        if (!s.show) continue;
        *s.slot =
            NqNewPrimgadButton(o, d->window, d->packer, (void *)s.icon, 24, 24, 8,
                               NqClassRegText(&primtool_reg, s.label), NqClassRegText(&primtool_reg, s.tip), s.method);
        // A bar is made with its wanted buttons or not at all: one failure removes the buttons
        // already made and the object.
        if (!*s.slot) return fail_creation(o, d);
        give_drag_source_and_help(o, *s.slot, s.method, s.help);
        // A toggle reports its new state with the release, and the dispatcher writes that state to
        // the selected objects.
        if (s.toggle) set_one(*s.slot, NqGA_Toggle, NqIntToWord(1));
        any = true;
    }
    if (any) {
        NqINT orientation = 0;
        // Asked of the object, because d->orientation is not brought up to date until follow()
        // runs below.
        NqGetAttrs(o, NqWGA_Orientation, &orientation, NqTAG_END);
        // Sent as a message and not called directly, so a subclass can handle it. The answer is
        // not looked at: a bar without its separator is still usable.
        NqSendMsgA3(o, NqPTGM_ADDSEPARATOR, d->packer, d->window, NqIntToWord(orientation));
    }
    follow(cl, o, tags, true);
    // The disabled and conflict state the table took before the buttons were made.
    NqTAG *state = tags;
    // The tags are gone through in their order, so if one appears twice the later value stands.
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT value = NqWordToInt(t->value);
        if (t->ident == NqGA_Disabled) buttons_set<NqGA_Disabled>(cl, o, &value);
        if (t->ident == NqGA_Conflict) buttons_set<NqGA_Conflict>(cl, o, &value);
    }
    return o;
}

void *update(NqOBJ *obj, NqPRIMTOOLDATA *d)
{
    NqOBJ *list = NULL;
    // Without a prim layer, or without its selection list, the buttons keep the state they have.
    if (!d->prims) return obj;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return obj;
    // Held until the last read below: nodes is the list's own, not a copy, and the queries walk
    // it.
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    const struct {
        NqOBJ *button;
        int query;
    } queried[] = {{d->gad_delete, NqPTGCM_QUERYDELETE},
                   {d->gad_resethandles, NqPTGCM_QUERYRESETHANDLES},
                   {d->gad_invert, NqPTGCM_QUERYINVERT}};
    // Disabled is the opposite of the query's answer. With two selected objects, neither being
    // edited, delete and invert are disabled, while reset, which needs only the count, is enabled.
    for (const auto &q : queried)
        if (q.button) set_one(q.button, NqGA_Disabled, NqIntToWord(!send_query(q.query, count, nodes)));
    // The toggles show what the selected objects hold and are not queried, so this function does
    // not disable them.
    if (d->gad_wfinvisible) NqOWuSetIntGad(list, d->gad_wfinvisible, NqPRIMA_WfInvisible, NqGA_Selected);
    if (d->gad_rtinvisible) NqOWuSetIntGad(list, d->gad_rtinvisible, NqPRIMA_RtInvisible, NqGA_Selected);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return obj;
}

bool needs_update(NqINT tag)
{
    // The two visibility attributes are here because the toggles display them. The tag 0 names no
    // particular attribute and leads to an update as well.
    return tag == 0 || tag == NqTTM_ENDANIM || tag == NqPRIMM_SETFLAG || tag == NqPRIMM_CLEARFLAG ||
           tag == NqPRIMA_WfInvisible || tag == NqPRIMA_RtInvisible;
}

void destroy(NqOBJ *obj, NqPRIMTOOLDATA *d)
{
    // The buttons are not deleted here; they only stop reporting to the bar, so no change is sent
    // to an object that is gone.
    for (const Mapped &m : mapped_buttons(d)) unmap(obj, m.button, m.method);
    // Gives back the reference taken in init(). The dispatcher calls this before the superclass
    // deletes the object, while the instance data can still be read.
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = nullptr;
}

// ---- the prim-layer extension methods ----

void *prim_delete_points(NqOBJ *layer, void *, void *, void *)
{
    // Like the two methods after it, this takes no lock of its own: it is recorded between an
    // event that locks the layer and one that releases it.
    NqSendMsgA3(layer, NqPLAYM_DELETECONDITIONAL, NULL, NULL, NULL);
    return layer;
}

void *prim_invert_points(NqOBJ *layer, void *, void *, void *)
{
    // The layer sends the inversion on to its selected objects, with no parameters.
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqPRIMM_INVERTHANDLES), NULL, NULL);
    return layer;
}

void *prim_reset_handles(NqOBJ *layer, void *, void *, void *)
{
    // The tag form of the same request: the method to perform and the message it is given, here 0.
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_RESTORENATIVESPACE), NqOLAYA_PMsg,
              NqIntToWord(0), NqTAG_END);
    return layer;
}

} // namespace

void s3util::delete_base_widgets(NqOBJ *bar)
{
    // Looked up by class id, because the bar is normally an instance of a subclass and the fields
    // wanted are in the base's part.
    NqPRIMTOOLDATA *base = (NqPRIMTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_PRIMTOOLGADGET), bar);
    for (NqOBJ **button : {&base->gad_delete, &base->gad_resethandles, &base->gad_invert, &base->gad_rtinvisible,
                           &base->gad_wfinvisible}) {
        if (*button) NqObjectDelete(*button);
        *button = nullptr;
    }
    // The slots keep their old pointers, but with sepcount at 0 nothing reads them again. The
    // packer stays, so the bar can go on filling it.
    for (int i = 0; i < base->sepcount; i++) NqObjectDelete(base->gad_separators[i]);
    base->sepcount = 0;
}

static void *primtool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Creation and the freeing of a class come first, because obj is not yet, or not at all, an
    // instance whose data could be read.
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRCM_FREECLASS) {
        // This class or a tool bar class passing its freeing on: its bindings go with it.
        if ((NqOBJ *)cl != obj) {
            drop_bindings_of(obj);
            return NULL;
        }
        bindings().clear(); // every tool bar is a subclass: no binding outlives the base
        NqClassRegFree(&primtool_reg);
        library_app = nullptr;
        return NULL;
    }
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    // Does not answer the message: the attribute table below still handles the same tags and
    // passes the rest on to the widget.
    if (method == NqRM_SET && (NqOBJ *)cl != obj) follow(cl, obj, (NqTAG *)p3, false);
    void *answer;
    // Takes the messages the table can serve; the others fall through with answer unused.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &primtool_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        // The class methods must keep their numbers within this range. An instance method inside
        // it that is sent to the class object ends in class_method's default and answers NULL.
        if (method >= NqPTGM_MAKEDELETESELECTED && method <= NqPTGM_ADDSEPARATOR)
            return class_method(method, p1, p2, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // From here on obj is known to be an instance, as the class object has returned above.
    NqPRIMTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(obj, d);
    case NqWGM_REFRESH: return d->packer ? NqSendMsgA3(d->packer, NqWGM_REFRESH, NULL, NULL, p3) : NULL;
    case NqWGM_REALIZE:
        // The superclass comes first and the separators after it. The answer is 1 whatever either
        // of them returns.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (int i = 0; i < d->sepcount; i++) NqSendMsgA3(d->gad_separators[i], NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    case NqPTGM_MAKEDELETESELECTED: return make_selection_button(obj, d, true, (char *)p1, (char *)p3);
    case NqPTGM_MAKEINVERTSELECTED: return make_selection_button(obj, d, false, (char *)p1, (char *)p3);
    // Only the release starts the operation, so one click is recorded once; other events are
    // accepted and change nothing.
    case NqPTGM_DELETESELECTED:
    case NqPTGM_INVERTSELECTED:
    case NqPTGM_RESETHANDLES:
        if (NqWordToInt(p1) == NqOGM_GADGETUP && d->prims)
            run_on_prims(d->prims, method == NqPTGM_DELETESELECTED   ? "NqPrimDeletePoints"
                                   : method == NqPTGM_INVERTSELECTED ? "NqPrimInvertPoints"
                                                                     : "NqPrimResetHandles");
        return obj;
    case NqPTGM_RTINVISIBLE:
    case NqPTGM_INVISIBLE:
        // Only the release is a change of the toggle: a press, a scroll or a loss of focus (which
        // reports 0) must not write the selected objects.
        if (NqWordToInt(p1) == NqOGM_GADGETUP && d->prims)
            NqOWuSetInt(d->prims, method == NqPTGM_RTINVISIBLE ? NqPRIMA_RtInvisible : NqPRIMA_WfInvisible,
                        NqWordToInt(p3));
        return obj;
    case NqPTGM_NEEDSUPDATE: return NqIntToWord(needs_update(NqWordToInt(p3)));
    case NqPTGM_DRAG: return NULL;
    case NqPTGM_ADDSEPARATOR: return add_separator(d, (NqOBJ *)p1, (NqOBJ *)p2, NqWordToInt(p3));
    case NqPTGCM_INSTALLTOOLCLASS:
    case NqPTGCM_ENUMOBJECTSANDTOOLS:
    case NqPTGCM_QUERYDELETE:
    case NqPTGCM_QUERYINVERT:
    case NqPTGCM_ISACTIVE:
    case NqPTGCM_QUERYRESETHANDLES: return class_method(method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterPrimToolGadgetClass(NqAPP *app)
{
    // Further calls succeed without registering again, so each tool bar may ask for its base. Both
    // values are cleared when the class is freed, which makes a new registration possible.
    if (library_app && primtool_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_GADGET,
                                   NqCLID_PRIMTOOLGADGET,
                                   primtool_dispatch,
                                   (int)sizeof(NqPRIMTOOLDATA),
                                   "s3primgd",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    // On failure library_app stays null, so a later call tries again.
    if (!NqClassRegister(app, &def, &primtool_reg)) return 0;
    library_app = app;
    NqSetClassAttrs(NqCLID_PRIMTOOLGADGET, NqRCA_Description, NqClassRegText(&primtool_reg, T_DESCRIPTION), NqTAG_END);
    // The names are the link between recording and running: the dispatcher records these exact
    // strings, and a tool bar such as the polygon's uses them too. Renaming one means changing
    // each place that sends it.
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPrimDeletePoints", prim_delete_points);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPrimInvertPoints", prim_invert_points);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPrimResetHandles", prim_reset_handles);
    return 1;
}

NqOBJ *NqNewPrimgadButtonEx(NqOBJ *gadget, NqOBJ *window, NqOBJ *packer, void *icon_data, int width, int height,
                            int depth, char *label, char *tooltip, int method, NqNewMenu *menu)
{
    NqOBJ *icon =
        (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, icon_data, NqICONA_Width, NqIntToWord(width), NqICONA_Height,
                                NqIntToWord(height), NqICONA_Depth, NqIntToWord(depth), NqTAG_END);
    if (!icon) return NULL;
    // Held across the creation of the button, as in make_selection_button().
    NqSendMsgA(icon, NqRM_REF, NULL);
    // The menu is optional in two ways: with none given, or if it cannot be made, the result is a
    // plain button with a popup margin of 0 instead of 12.
    NqOBJ *popup = menu ? (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, gadget, NqMENUA_PopupMenu,
                                                  NqIntToWord(1), NqMENUA_NewMenu, menu, NqTAG_END)
                        : NULL;
    NqOBJ *button =
        (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, window, NqGA_Icon, icon, NqGA_Text, label, NqGA_ToolTip,
                                tooltip, NqOGA_LeftPopupMargin, NqIntToWord(popup ? 12 : 0), NqTAG_END);
    NqSendMsgA(icon, NqRM_UNREF, NULL);
    if (!button) {
        // The popup has not been attached to anything yet, so it has to be deleted here.
        if (popup) NqObjectDelete(popup);
        return NULL;
    }
    if (popup) set_one(button, NqOGA_LeftPopupMenu, popup);
    // The changes go to gadget, which need not be the parent window; its dispatcher must know the
    // method.
    NqSendMsg(button, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    // Without a packer the button waits to be inserted by its caller.
    if (packer) NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, button, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    return button;
}

NqOBJ *NqNewPrimgadButton(NqOBJ *gadget, NqOBJ *window, NqOBJ *packer, void *icon_data, int width, int height,
                          int depth, char *label, char *tooltip, int method)
{
    // The plain form, with no popup menu.
    return NqNewPrimgadButtonEx(gadget, window, packer, icon_data, width, height, depth, label, tooltip, method, NULL);
}

void NqRecordLayerEMth(char *name)
{
    // With no application registered, or one without a macro object, the call does nothing and
    // reports nothing.
    NqOBJ *macros = library_app ? NqAppMacros(library_app) : NULL;
    if (!macros) return;
    // A single event, without the lock and release that the prim-layer version puts around its
    // method.
    NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecEMth, name, NqMCT_ExecParam,
              NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
}

void NqRecordPrimlayerEMth(char *name, void *param)
{
    NqOBJ *macros = library_app ? NqAppMacros(library_app) : NULL;
    if (!macros) return;
    const char *prims = "NqCurrentPrims";
    // The order of the three events matters: exclusive lock, extension method, release. Without
    // the last one the layer would remain locked after a replay.
    NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, prims, NqMCT_ExecType, NqIntToWord(0), NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqMCT_ExecParam, NqIntToWord(0), NqTAG_END);
    // Only this event carries the caller's name and parameter; the two around it are plain methods
    // with the parameter 0.
    NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, prims, NqMCT_ExecType, NqIntToWord(0), NqMCT_ExecEMth, name,
              NqMCT_ExecParam, param, NqTAG_END);
    NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, prims, NqMCT_ExecType, NqIntToWord(0), NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_RELEASE), NqMCT_ExecParam, NqIntToWord(0), NqTAG_END);
}

int NqUpdateFlagGad(NqOBJ *select_list, NqOBJ *gad, int tag, int disable)
{
    int conflict = 0;
    // Declared outside the loop and not reset: an empty selection shows 0, and an object that
    // leaves the value untouched counts as equal to the one before it.
    NqINT value = 0;
    NqLIST *nodes = NULL;
    NqSendMsgA(select_list, NqSLIM_LOCKSHARED, NULL);
    NqGetAttrs(select_list, NqSLIA_List, &nodes, NqTAG_END);
    // The first object sets the reference. Comparing with a fixed 0 instead would report a
    // conflict for a selection whose objects all hold 1.
    bool first = true;
    NqINT reference = 0;
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        NqGetAttrs(o, tag, &value, NqTAG_END);
        if (first) {
            reference = value;
            first = false;
        } else if (value != reference) {
            // The walk ends at the first difference, with value already that of the differing
            // object. For 1, 1, 0 the reference is 1, the third object makes the conflict, and the
            // gadget gets conflict 1 and selected 0.
            conflict = 1;
            break;
        }
    }
    // The three states are written together, before the selection list is released; the disabled
    // state is the caller's choice and does not depend on the selection.
    NqSetAttrs(gad, NqGA_Conflict, NqIntToWord(conflict), NqGA_Selected, NqIntToWord(value), NqGA_Disabled,
               NqIntToWord(disable), NqTAG_END);
    NqSendMsgA(select_list, NqSLIM_RELEASE, NULL);
    return conflict;
}
