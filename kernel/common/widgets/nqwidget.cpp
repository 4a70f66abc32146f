// The widget class (41, "nqwidget"): geometry, the widget tree, the model
// attribute a widget edits, mappings, drag and drop, path names and the
// class-wide colour scheme. Drawing and events belong to the subclasses; the
// base forwards geometry, parent and visibility changes to the widget's
// extension, the toolkit-side companion object.
#include "oops/nqwidget.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "nqheld.h"
#include "nqlistwalk.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgmanag.h"
#include "oops/nqidle.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Filled by the registration and used by wdata to find a widget's data, so wdata works only while
// the class is registered.
NqCLASSREG widget_reg;

// ---- class-wide state (main thread only) ----
NqBOOL draw_drop_frame = 0;
NqINT drag_threshold = 20;
NqINT drag_time_threshold = 0;
// Chooses where a colour is read from: colour_table when set, the host's function when not.
// Writing a colour or setting the brightness does not switch it on.
NqBOOL define_color_scheme = 0;

// Ties a colour tag to its default and to the host function that supplies the colour while no
// scheme is defined.
struct ColourEntry {
    NqINT tag;
    double red, green, blue; // the default
    void (*host)(struct nqfloatcolor *);
};

// Shared by colour_entries and colour_table, which run in parallel: colour_index finds a position
// in the first and it is used in the second.
constexpr int kColourCount = 10;
const ColourEntry colour_entries[kColourCount] = {
    {NqWGCA_BackgroundColorRGB, 0.6, 0.6, 0.6, NqGetBackgroundColor},
    {NqWGCA_ForegroundColorRGB, 0, 0, 0, NqGetForegroundColor},
    {NqWGCA_TopshadowColorRGB, 0.8, 0.8, 0.8, NqGetTopshadowColor},
    {NqWGCA_BottomshadowColorRGB, 0.4, 0.4, 0.4, NqGetBottomshadowColor},
    {NqWGCA_DownColorRGB, 0, 0, 1, NqGetDownColor},
    {NqWGCA_DownForegroundColorRGB, 1, 1, 1, NqGetDownForegroundColor},
    {NqWGCA_InputBackgroundColorRGB, 1, 1, 1, NqGetInputBackgroundColor},
    {NqWGCA_ActiveTitleBackgroundColorRGB, 0.4, 0.4, 0.4, NqGetActiveTitleBackgroundColor},
    {NqWGCA_InactiveTitleBackgroundColorRGB, 0.3, 0.3, 0.3, NqGetInactiveTitleBackgroundColor},
    {NqWGCA_TitleTextColorRGB, 0.8, 0.8, 0.8, NqGetTitleTextColor},
};
NqFLOATCOLOR colour_table[kColourCount]; // zero until reset or set

// A handler applies to dragged objects of kind clid. It is sent method with the dragged object,
// the local point and the drop target, and a zero answer vetoes the drop.
struct DropHandler {
    NqCLID clid;
    NqOBJ *handler;
    NqINT method;
};
// One list for all widgets, filled by register_drop_handler and emptied when the class is freed.
std::vector<DropHandler> drop_handlers;

#define NQ_DESCR(name, tag, type) NqTagDescr((name), (tag), (type))
// Describes the class attributes but holds no accessors: set_class_attrs and get_class_attrs
// handle each tag by hand, so a new attribute needs a row here and a case in both.
NqTAGNAME widget_class_attrs[] = {
    NQ_DESCR("DrawDropFrame", NqWGCA_DrawDropFrame, NqTID_BOOLEAN),
    NQ_DESCR("DragThreshold", NqWGCA_DragThreshold, NqTID_INTEGER),
    NQ_DESCR("DragTimeThreshold", NqWGCA_DragTimeThreshold, NqTID_INTEGER),
    NQ_DESCR("DefineColorScheme", NqWGCA_DefineColorScheme, NqTID_BOOLEAN),
    NQ_DESCR("BackgroundColor", NqWGCA_BackgroundColorRGB, NqTID_COLOR_RGB),
    NQ_DESCR("ForegroundColor", NqWGCA_ForegroundColorRGB, NqTID_COLOR_RGB),
    NQ_DESCR("TopShadowColor", NqWGCA_TopshadowColorRGB, NqTID_COLOR_RGB),
    NQ_DESCR("BottomShadowColor", NqWGCA_BottomshadowColorRGB, NqTID_COLOR_RGB),
    NQ_DESCR("DownColor", NqWGCA_DownColorRGB, NqTID_COLOR_RGB),
    NQ_DESCR("DownForegroundColor", NqWGCA_DownForegroundColorRGB, NqTID_COLOR_RGB),
    NQ_DESCR("InputBackgroundColor", NqWGCA_InputBackgroundColorRGB, NqTID_COLOR_RGB),
    NQ_DESCR("ActiveTitleBackgroundColor", NqWGCA_ActiveTitleBackgroundColorRGB, NqTID_COLOR_RGB),
    NQ_DESCR("InactiveTitleBackgroundColor", NqWGCA_InactiveTitleBackgroundColorRGB, NqTID_COLOR_RGB),
    NQ_DESCR("TitleTextColor", NqWGCA_TitleTextColorRGB, NqTID_COLOR_RGB),
    NqTAGNAME{},
};
#undef NQ_DESCR

// Finds the widget part of an instance from the registered class. The object must be a widget,
// which is why the walks that may meet other objects check the kind first.
NqWIDGET *wdata(NqOBJ *obj) { return (NqWIDGET *)NqCL_IADDR(widget_reg.cl, obj); }

// The widgets whose manager link (NqWGA_Manager) names each manager, kept with
// the links, so that a manager of any class, one that keeps no list of its
// slaves too, leaves no link behind in the slaves that outlive it. Main thread
// only, like the links.
std::unordered_map<NqOBJ *, std::unordered_set<NqOBJ *>> slaves_by_manager;

// Changes the link and the reverse index together. Code that writes w->manager directly has to
// keep the index right itself, as unlink_slaves_of does by erasing the whole entry.
void set_manager_link(NqOBJ *obj, NqWIDGET *w, NqOBJ *manager)
{
    if (manager == w->manager) return;
    auto it = w->manager ? slaves_by_manager.find(w->manager) : slaves_by_manager.end();
    if (it != slaves_by_manager.end()) {
        it->second.erase(obj);
        // An entry goes with its last slave, so the map holds just those managers that some widget
        // still names.
        if (it->second.empty()) slaves_by_manager.erase(it);
    }
    w->manager = manager;
    if (manager) slaves_by_manager[manager].insert(obj);
}

// `manager` is being deleted: the widgets that still name it forget it.
void unlink_slaves_of(NqOBJ *manager)
{
    auto it = slaves_by_manager.find(manager);
    if (it == slaves_by_manager.end()) return;
    // The set is taken out and its entry erased first; the slaves' fields can then be cleared
    // directly, with no index left to update. The pointers are still good because a widget removes
    // its own link when it is deleted.
    const std::unordered_set<NqOBJ *> slaves = std::move(it->second);
    slaves_by_manager.erase(it);
    for (NqOBJ *slave : slaves) wdata(slave)->manager = NULL;
}

// Sends the superclass a list of this one tag. Passing t itself would hand over the rest of the
// caller's list too.
void *send_to_root(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *t)
{
    NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, method, NULL, NULL, one);
}

// Does nothing for a widget without an extension, so callers need not check for one.
void forward_to_extension(NqWIDGET *w, NqINT tag, void *value)
{
    if (w->extension) NqSetAttrs(w->extension, tag, value, NqTAG_END);
}

// Takes a tag word as a truth value: any nonzero word sets the bit, zero clears it, and the other
// bits stay.
void set_flag(NqWIDGET *w, NqINT bit, void *value)
{
    if (value)
        w->flags |= bit;
    else
        w->flags &= ~bit;
}

// The field of the drag-and-drop record that a tag names, and whether it holds an int.
void *dd_field(NqWIDGETDRAGDROP *dd, NqINT tag, bool *is_int)
{
    *is_int = true;
    switch (tag) {
    case NqWGA_DragSourceObj: *is_int = false; return &dd->dragsource_obj;
    case NqWGA_DragSourceMth: return &dd->dragsource_mth;
    case NqWGA_DragSourceData: *is_int = false; return &dd->dragsource_data;
    case NqWGA_DropTargetObj: *is_int = false; return &dd->droptarget_obj;
    case NqWGA_CanDropMth: return &dd->candrop_mth;
    case NqWGA_DropMth: return &dd->drop_mth;
    case NqWGA_DropTargetData: *is_int = false; return &dd->droptarget_data;
    case NqWGA_DragSourceCancelMth: return &dd->dragsource_cancelmth;
    case NqWGA_DragSourceEndMth: return &dd->dragsource_endmth;
    // The default also catches tags that have nothing to do with drag and drop, so callers must
    // pass only the ten tags of this record.
    default: return &dd->dropbysibling_mth; // NqWGA_DropBySiblingMth
    }
}

// The record is allocated at the first set of any of its tags, so widgets that take no part in
// drag and drop carry only a null pointer.
void set_dragdrop(NqWIDGET *w, NqINT tag, void *value)
{
    if (!w->dd) w->dd = (NqWIDGETDRAGDROP *)NqAllocMem(sizeof(NqWIDGETDRAGDROP), NqMEMF_CLEAR);
    if (!w->dd) return; // this tag is skipped; a later one tries again
    // Method numbers are stored as NqINT and objects and data as pointers; writing with the wrong
    // width would damage the neighbouring field or lose half a pointer.
    bool is_int;
    void *field = dd_field(w->dd, tag, &is_int);
    if (is_int)
        *(NqINT *)field = (NqINT)(intptr_t)value;
    else
        *(void **)field = value;
}

void get_dragdrop(NqWIDGET *w, NqINT tag, void *dest)
{
    NqWIDGETDRAGDROP none = {}; // without a record every field reads 0
    bool is_int;
    void *field = dd_field(w->dd ? w->dd : &none, tag, &is_int);
    if (is_int)
        *(NqINT *)dest = *(NqINT *)field;
    else
        *(void **)dest = *(void **)field;
}

// ---------------------------------------------------------------------------
// The tree

// True when `candidate` is `obj` or one of its descendants. The tree has no
// loop (a move that would make one is refused), so the walk up ends.
bool is_in_subtree(NqOBJ *obj, NqOBJ *candidate)
{
    // Stops at the first object that is not a widget, as wdata cannot read a parent from it. A
    // NULL candidate gives false, so detaching is never refused as a loop.
    for (NqOBJ *p = candidate; p && NqObjectIsOfKind(p, NqCLID_WIDGET); p = wdata(p)->parent)
        if (p == obj) return true;
    return false;
}

// Moves the widget to a new parent. The old parent drops its reference before
// the new one takes its own; while moving between two parents the widget is
// held for the move, so that a widget referenced by its old parent alone
// survives until the new parent has it.
void change_parent(NqOBJ *obj, NqWIDGET *w, NqOBJ *new_parent)
{
    // Setting the same parent again must not go on: the widget would leave the list and be added
    // at its end, changing the order of the children.
    if (new_parent == w->parent) return;
    if (is_in_subtree(obj, new_parent)) {
        NqError("A widget cannot become a child of itself or of its own children");
        return;
    }
    NqOBJ *old_parent = w->parent;
    // The field is changed before either parent is told, so code that runs in their handling
    // already sees the new parent.
    w->parent = new_parent;
    forward_to_extension(w, NqWGA_Parent, new_parent);
    const bool moving = old_parent && new_parent;
    if (moving) NqSendMsgA(obj, NqRM_REF, NULL);
    // The old parent's reference may be the last. With no new parent nothing holds the widget
    // here, so obj and w are not touched after this message.
    if (old_parent) NqSendMsgA3(old_parent, NqWGM_REMCHILDREN, NULL, NULL, obj);
    if (new_parent) NqSendMsgA3(new_parent, NqWGM_ADDCHILDREN, NULL, NULL, obj);
    if (moving) NqSendMsgA(obj, NqRM_UNREF, NULL);
}

// A child's object pointer is also its list node, which is what lets the head be cast to an
// object.
NqOBJ *first_child(NqWIDGET *w) { return NqListIsEmpty(&w->children) ? NULL : (NqOBJ *)w->children.head; }

// Climbs by wdata, so it needs every parent on the way to be a widget. A widget without a parent
// is its own root.
NqOBJ *tree_root(NqOBJ *obj)
{
    while (wdata(obj)->parent) obj = wdata(obj)->parent;
    return obj;
}

// Takes a child out of the children's list; a walk over the list goes on after it.
void unlink_child(NqOBJ *child)
{
    // Must come before the removal, while the node's links still lead to the child that follows
    // it.
    nqwidgets::ListWalk::node_leaving((NqNODE *)child);
    NqSendMsgA(child, NqRM_REMOVE, NULL);
}

// Sends a message with the same parameters to every child in list order. A
// child may, in its handling, take any child (itself included) out of the list
// or delete this widget: the walk goes on with the children still listed, and
// answers false once the widget is gone. Each child is held while it is sent
// to, so that one that leaves or deletes itself there outlives its handling.
bool for_each_child(NqOBJ *obj, NqWIDGET *w, int method, void *p1, void *p2, void *p3)
{
    // The walk is bound to obj as well as to the list: widget_delete reports obj as gone, and the
    // loop then ends without reading the freed list.
    nqwidgets::ListWalk walk(obj, &w->children);
    while (NqNODE *n = walk.next()) {
        // Lives for one turn of the loop, so the child is let go before the next one is fetched.
        nqwidgets::Held child((NqOBJ *)n);
        NqSendMsgA3(n, method, p1, p2, p3);
    }
    return !walk.owner_gone();
}

// ---------------------------------------------------------------------------
// Names

const char *widget_name(NqOBJ *obj)
{
    char *name = NULL;
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    // An object without a name goes by the name of its class, and by "noname" when that is missing
    // too. Several unnamed children of one class therefore share a name in paths.
    if (!name) {
        NqCLASS *cl = NqClassFind(NqCL_ID(obj));
        name = cl ? cl->object.name : (char *)"noname";
        if (!name) name = (char *)"noname";
    }
    if (!*name) NqFAIL("", "object has no name");
    return name;
}

// Builds the path from the root down: the parent writes its part first and this widget adds "/"
// and its own name. The root adds to what is already in the buffer, so the caller must pass it
// holding an empty string.
void make_name(NqOBJ *obj, NqWIDGET *w, int size, char *buffer, int *fitted)
{
    *fitted = 0;
    if (size <= 0) return; // no room, not even for the terminating zero
    if (w->parent) NqSendMsgA3(w->parent, NqWGM_MAKENAME, NqIntToWord(size), NULL, buffer);
    // The test leaves room for the slash and the terminating zero. With "/abc" in the buffer and
    // the name "wxyz", 4 + 4 + 1 = 9 fits a size of 10 but not one of 9.
    const char *name = widget_name(obj);
    *fitted = strlen(buffer) + strlen(name) + 1 < (size_t)size;
    if (*fitted) {
        strcat(buffer, "/");
        strcat(buffer, name);
    }
}

// The path's first part must be the name of start itself; the rest is then looked for in each
// child. For "a/b" start must be "a", and its children are asked for "b".
NqOBJ *find_in(NqOBJ *start, const char *path)
{
    const char *name = widget_name(start);
    size_t len = strlen(name);
    if (strncmp(path, name, len) != 0) return NULL;
    if (path[len] == '\0') return start;
    // The name matched only as a prefix: "ab" against "abc/d" stops here, as the next character is
    // neither the end nor a slash.
    if (path[len] != '/') return NULL;
    const char *rest = path + len + 1;
    NqWIDGET *w = wdata(start);
    // The list ends at a node whose next is NULL, which is no child. Going on after a miss matters
    // when siblings share a name: the second may hold the rest of the path.
    for (NqNODE *n = w->children.head; n->next; n = n->next) {
        NqOBJ *hit = find_in((NqOBJ *)n, rest);
        if (hit) return hit;
    }
    return NULL;
}

// Chooses where the search starts and drops the prefix; the remaining path begins with the name of
// that start. In a widget "box" both "box/ok" and "./box/ok" find its child "ok".
NqOBJ *find_by_name(NqOBJ *obj, NqWIDGET *w, const char *path)
{
    if (!path) return NULL;
    NqOBJ *start = obj;
    if (path[0] == '/') {
        start = tree_root(obj);
        path++;
    } else if (strncmp(path, "../", 3) == 0) {
        // Goes up one level only, and the parent's own name has to follow: "../form/ok" for a
        // parent named "form".
        start = w->parent;
        path += 3;
        if (!start) return NULL;
    } else if (strncmp(path, "./", 2) == 0) {
        path += 2;
    }
    return find_in(start, path);
}

// Depth first, a widget before its children and the children in list order, so of several widgets
// with the same name the first in that order is found.
NqOBJ *find_anywhere_in(NqOBJ *obj, const char *name)
{
    if (strcmp(widget_name(obj), name) == 0) return obj;
    NqWIDGET *w = wdata(obj);
    for (NqNODE *n = w->children.head; n->next; n = n->next) {
        NqOBJ *hit = find_anywhere_in((NqOBJ *)n, name);
        if (hit) return hit;
    }
    return NULL;
}

NqOBJ *find_anywhere(NqOBJ *obj, const char *path)
{
    if (!path) return NULL;
    // Only the part after the last slash counts: "/form/box/ok" looks for "ok" in the whole tree,
    // whatever its parents are called.
    const char *slash = strrchr(path, '/');
    return find_anywhere_in(tree_root(obj), slash ? slash + 1 : path);
}

// ---------------------------------------------------------------------------
// Mappings

struct MapFields {
    NqOBJ *to = NULL;
    int fromtag = 0, totag = 0, tomth = 0;
};

// A field whose tag is missing stays zero, which map_matches takes as "do not care". If a tag is
// given twice, the last one counts.
MapFields read_map_fields(NqTAG *tags)
{
    MapFields s;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_MapToObj: s.to = t->value; break;
        case NqWGA_MapFromTag: s.fromtag = NqWordToInt(t->value); break;
        case NqWGA_MapToTag: s.totag = NqWordToInt(t->value); break;
        case NqWGA_MapToMethod: s.tomth = NqWordToInt(t->value); break;
        }
    }
    return s;
}

void *map_changes(NqOBJ *obj, NqWIDGET *w, NqTAG *tags)
{
    NqMAP *m = (NqMAP *)NqAllocMem(sizeof(NqMAP), NqMEMF_CLEAR);
    if (!m) return NULL;
    MapFields s = read_map_fields(tags);
    m->to = s.to;
    m->fromtag = s.fromtag;
    m->totag = s.totag;
    m->tomth = s.tomth;
    // Added at the end, so mappings are served in the order they were made. Equal ones are not
    // merged: a mapping made twice is served twice.
    NqAddTail(&w->mappings, &m->n);
    return obj;
}

// Compares only the fields that were given. With just a totag the other three match anything, and
// with no fields at all every mapping matches.
bool map_matches(const NqMAP *m, const MapFields &s)
{
    return (!s.to || m->to == s.to) && (!s.fromtag || m->fromtag == s.fromtag) && (!s.totag || m->totag == s.totag) &&
           (!s.tomth || m->tomth == s.tomth);
}

// Removes the first mapping that matches and no more, so a mapping made twice has to be removed
// twice. Finding none still answers obj.
void *unmap_changes(NqOBJ *obj, NqWIDGET *w, NqTAG *tags)
{
    MapFields s = read_map_fields(tags);
    for (NqNODE *n = w->mappings.head; n->next; n = n->next) {
        NqMAP *m = (NqMAP *)n;
        if (map_matches(m, s)) {
            // A receiver may remove mappings while do_map is serving them; the walk has to move
            // off this node before it is unlinked and freed.
            nqwidgets::ListWalk::node_leaving(n);
            NqRemove(n);
            NqFreeMem(m, sizeof(NqMAP));
            break;
        }
    }
    return obj;
}

// Uses the first way that applies: the indexed attribute, the plain attribute, then the method.
// Index 0 is a real index, which is why a new widget starts with -1.
void write_model(NqWIDGET *w, int code, void *value)
{
    if (!w->model || (!w->model_tag && !w->model_method)) return;
    if (w->model_tag && w->model_index >= 0)
        NqSetIndexedAttr(w->model, w->model_tag, w->model_index, value);
    else if (w->model_tag)
        NqSetAttrs(w->model, w->model_tag, value, NqTAG_END);
    else
        NqSendMsgA3(w->model, w->model_method, NqIntToWord(code), NULL, value);
}

// For a value, fromtag replaces what was sent with the widget's own attribute, and the result goes
// to totag, to the method, or to both. For an event the tags are ignored and the method gets the
// event itself.
void serve_mapping(NqOBJ *obj, const NqMAP *m, int code, int type, void *value)
{
    if (!m->to) return;
    void *v = value;
    if (type == NqWGMAPTYPE_VALUE) {
        if (m->fromtag) {
            // Cleared first, so an attribute that nobody answers, or one narrower than a pointer,
            // leaves no stray bits in v.
            v = NULL;
            NqGetAttrs(obj, m->fromtag, &v, NqTAG_END);
        }
        if (m->totag) NqSetAttrs(m->to, m->totag, v, NqTAG_END);
    }
    if (m->tomth) NqSendMsgA3(m->to, m->tomth, NqIntToWord(code), obj, v);
}

void *do_map(NqOBJ *obj, NqWIDGET *w, int code, int type, void *value)
{
    // The model is written before any mapping is served, so a receiver that reads the model finds
    // the new value. Events do not reach the model.
    if (type == NqWGMAPTYPE_VALUE) write_model(w, code, value);
    // A receiver may remove any mapping, its own included, or delete the
    // widget: the walk serves the mappings still there and ends with the widget.
    nqwidgets::ListWalk walk(obj, &w->mappings);
    while (NqNODE *n = walk.next()) {
        // Copied, because the receiver may remove this mapping and so free it between the
        // attribute and the method.
        const NqMAP m = *(NqMAP *)n;
        serve_mapping(obj, &m, code, type, value);
    }
    return obj;
}

// ---------------------------------------------------------------------------
// Drag and drop

void *send_if(NqOBJ *to, int method, void *p1, void *p2, void *p3)
{
    // A missing object or method number counts as "no", which is how an unset drag-and-drop field
    // reads.
    if (!to || !method) return NULL;
    return NqSendMsgA3(to, method, p1, p2, p3);
}

// A drop target need not be a widget; for one that is not, or for NULL, there is no parent to ask.
NqOBJ *widget_parent_of(NqOBJ *obj)
{
    NqOBJ *p = NULL;
    if (obj && NqObjectIsOfKind(obj, NqCLID_WIDGET)) p = wdata(obj)->parent;
    return p;
}

// Asks the registered handlers that apply to the dragged object; false at the first veto.
bool handlers_agree(NqOBJ *dragged, Nq2DPOINT *local, NqOBJ *target)
{
    // Without a dragged object there is no kind to compare, so the handlers are not asked.
    if (!dragged) return true;
    const std::vector<DropHandler> handlers = drop_handlers; // a handler may register others
    for (const DropHandler &h : handlers) {
        if (!NqObjectIsOfKind(dragged, h.clid)) continue;
        if (!NqSendMsgA3(h.handler, h.method, dragged, local, target)) return false;
    }
    return true;
}

// Works on a copy: can_drop passes the untouched screen point on to the parents, which convert it
// for themselves. A missing point starts as (0, 0) and is still converted.
void to_local(NqOBJ *obj, void *screen, Nq2DPOINT *local)
{
    if (screen)
        *local = *(Nq2DPOINT *)screen;
    else
        local->x = local->y = 0;
    NqSendMsgA3(obj, NqWGM_SCREENTOWINDOW, NULL, NULL, local);
}

// Asks this widget's drop target, then the target's parent widget, then this widget's own parent,
// until one gives a nonzero answer. A refusal or a veto here does not end the search, as the
// parents get the same message.
void *can_drop(NqOBJ *obj, NqWIDGET *w, int method, void *p1, void *p2, void *p3)
{
    const bool dropping = method == NqWGM_DRAGDROP;
    // A drop needs something dropped; a mere question whether one could drop goes on without it.
    if (dropping && !p1) return NULL;
    void *r = NULL;
    NqOBJ *target = w->dd ? w->dd->droptarget_obj : NULL;
    if (target) {
        Nq2DPOINT local;
        to_local(obj, p2, &local);
        if (dropping) {
            // The handlers may veto the drop before the target sees it.
            if (handlers_agree((NqOBJ *)p1, &local, target))
                r = send_if(target, w->dd->drop_mth, p1, &local, w->dd->droptarget_data);
        } else {
            // When only asking, the target comes first, so handlers are bothered only with drops
            // it would take; a veto then cancels its answer.
            r = send_if(target, w->dd->candrop_mth, p1, &local, w->dd->droptarget_data);
            if (r && !handlers_agree((NqOBJ *)p1, &local, target)) r = NULL;
        }
        if (!r) {
            NqOBJ *target_parent = widget_parent_of(target);
            if (target_parent) r = NqSendMsgA3(target_parent, method, p1, p2, p3);
        }
    }
    // This step makes the message climb: each parent runs the same search for itself, and a widget
    // without a parent ends it with NULL.
    if (!r && w->parent) r = NqSendMsgA3(w->parent, method, p1, p2, p3);
    return r;
}

// The drag source's answer is what the caller gets, but the mappings are served whether it agreed
// or not. With no source object neither happens.
void *drag_start(NqOBJ *obj, NqWIDGET *w, void *event)
{
    if (!w->dd || !w->dd->dragsource_obj) return NULL;
    void *r = send_if(w->dd->dragsource_obj, w->dd->dragsource_mth, obj, event, w->dd->dragsource_data);
    // Sent as a message and not called as do_map, so a subclass that answers NqWGM_DOMAP itself
    // takes part.
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(NqWGM_DRAGSTART), NqIntToWord(NqWGMAPTYPE_EVENT), event);
    return r;
}

void *drag_finish(NqOBJ *obj, NqWIDGET *w, int method, void *p1, void *p3)
{
    if (!w->dd || !w->dd->dragsource_obj) return NULL;
    // Ending and cancelling differ only in the source's method and in the code the mappings
    // receive. The source's answer is dropped.
    int mth = method == NqWGM_DRAGEND ? w->dd->dragsource_endmth : w->dd->dragsource_cancelmth;
    send_if(w->dd->dragsource_obj, mth, p1, p3, w->dd->dragsource_data);
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(method), NqIntToWord(NqWGMAPTYPE_EVENT), p3);
    return NULL;
}

void *register_drop_handler(void *p1, void *p2, void *p3)
{
    // Checked before adding, so the list never holds more than the limit. The same handler
    // registered twice is asked twice.
    if (drop_handlers.size() >= NqWG_MAXDROPHANDLERS) NqFAIL(NULL, "too many handlers");
    drop_handlers.push_back({(NqCLID)(uintptr_t)p1, (NqOBJ *)p2, NqWordToInt(p3)});
    return NqIntToWord(1);
}

// ---------------------------------------------------------------------------
// Coordinates

void window_to_screen(NqOBJ *, NqWIDGET *w, Nq2DPOINT *p)
{
    // Each level adds its own position and the parent goes on from there. With the widget at (10,
    // 5) in a parent at (100, 50) below the root, (1, 2) becomes (11, 7), then (111, 57). A widget
    // without a parent changes nothing.
    if (!w->parent || !p) return;
    p->x = (Nq1DPOINT)(p->x + w->left);
    p->y = (Nq1DPOINT)(p->y + w->top);
    NqSendMsgA3(w->parent, NqWGM_WINDOWTOSCREEN, NULL, NULL, p);
}

void screen_to_window(NqOBJ *, NqWIDGET *w, Nq2DPOINT *p)
{
    if (!w->parent || !p) return;
    // The parent converts first, the reverse of the way up: the point arrives in the parent's
    // coordinates, from which this widget's position can be taken. (111, 57) becomes (11, 7), then
    // (1, 2).
    NqSendMsgA3(w->parent, NqWGM_SCREENTOWINDOW, NULL, NULL, p);
    p->x = (Nq1DPOINT)(p->x - w->left);
    p->y = (Nq1DPOINT)(p->y - w->top);
}

// A widget counts as visible only if its own flag and those of all its parents are set; one hidden
// parent hides everything below it.
int is_visible(NqWIDGET *w)
{
    for (;;) {
        if (!(w->flags & NqF_VISIBLE)) return 0;
        if (!w->parent) return 1;
        w = wdata(w->parent);
    }
}

// ---------------------------------------------------------------------------
// Colour scheme

void reset_colours()
{
    for (int i = 0; i < kColourCount; i++) {
        colour_table[i].red = colour_entries[i].red;
        colour_table[i].green = colour_entries[i].green;
        colour_table[i].blue = colour_entries[i].blue;
    }
}

// The inner max lifts negative values to 0, the outer min cuts those above 1.
double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

void set_brightness(int percent)
{
    // Starts from the defaults so that calls do not add up: 50 twice gives a background of 0.3,
    // not 0.15. Colours set by tag are lost here.
    reset_colours();
    const double f = percent / 100.0;
    // At 150 percent the top shadow's 0.8 becomes 1.2 and is cut to 1, so bright colours run
    // together at high values.
    for (NqFLOATCOLOR &c : colour_table) {
        c.red = clamp01(c.red * f);
        c.green = clamp01(c.green * f);
        c.blue = clamp01(c.blue * f);
    }
}

// Gives the position shared by colour_entries and colour_table, or -1 for a tag that is no colour.
int colour_index(NqINT tag)
{
    for (int i = 0; i < kColourCount; i++)
        if (colour_entries[i].tag == tag) return i;
    return -1;
}

void *set_class_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        int ci = colour_index(t->ident);
        if (ci >= 0) {
            // The colour is copied out of the caller's record, which need not stay. A null value
            // leaves the entry as it was.
            if (t->value) colour_table[ci] = *(NqFLOATCOLOR *)t->value;
            continue;
        }
        switch (t->ident) {
        case NqWGCA_DrawDropFrame: draw_drop_frame = NqWordToInt(t->value); break;
        case NqWGCA_DragThreshold: drag_threshold = NqWordToInt(t->value); break;
        case NqWGCA_DragTimeThreshold: drag_time_threshold = NqWordToInt(t->value); break;
        case NqWGCA_DefineColorScheme: define_color_scheme = NqWordToInt(t->value); break;
        default: {
            // Tags unknown here go to the superclass one at a time. The answer is the last nonzero
            // one it gave; tags handled here add nothing to it.
            void *r = send_to_root(cl, obj, NqRM_SETCLATTR, t);
            if (r) result = r;
        }
        }
    }
    return result;
}

void *get_class_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        int ci = colour_index(t->ident);
        if (ci >= 0) {
            if (!t->value) continue;
            // Decided at each read, so turning the scheme on or off changes what is read at once,
            // while colour_table keeps its values.
            if (define_color_scheme)
                *(NqFLOATCOLOR *)t->value = colour_table[ci];
            else
                colour_entries[ci].host((struct nqfloatcolor *)t->value);
            continue;
        }
        switch (t->ident) {
        case NqWGCA_DrawDropFrame: *(NqINT *)t->value = draw_drop_frame; break;
        case NqWGCA_DragThreshold: *(NqINT *)t->value = drag_threshold; break;
        case NqWGCA_DragTimeThreshold: *(NqINT *)t->value = drag_time_threshold; break;
        case NqWGCA_DefineColorScheme: *(NqINT *)t->value = define_color_scheme; break;
        default: {
            void *r = send_to_root(cl, obj, NqRM_GETCLATTR, t);
            if (r) result = r;
        }
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Attributes

// False when a child deleted the widget on the way.
bool set_orientation(NqOBJ *obj, NqWIDGET *w, void *value)
{
    // An unchanged value stops here, which also keeps the message from going down through a
    // subtree that already has it.
    if (NqWordToInt(value) == w->orientation) return true;
    NqTAG orientation[] = {{NqWGA_Orientation, value}, {NqTAG_END, NULL}};
    // The children get the new value before the widget's own field is written. After a false
    // answer w is gone and must not be written.
    if (!for_each_child(obj, w, NqRM_SET, NULL, NULL, orientation)) return false;
    w->orientation = NqWordToInt(value);
    return true;
}

// The widget keeps the position as given, while its extension gets it less the offset: Left 30
// with an OffsetX of 5 sends 25. The offset is asked of the object, so a subclass can supply its
// own in place of the base's 0.
void set_left_top(NqOBJ *obj, NqWIDGET *w, NqINT tag, void *value)
{
    if (tag == NqWGA_Left)
        w->left = NqWordToInt(value);
    else
        w->top = NqWordToInt(value);
    if (!w->extension) return;
    int offset = 0;
    NqGetAttrs(obj, tag == NqWGA_Left ? NqWGA_OffsetX : NqWGA_OffsetY, &offset, NqTAG_END);
    forward_to_extension(w, tag, NqIntToWord(NqWordToInt(value) - offset));
}

// Raises the size where it is below the minimum and never lowers it. Both directions are checked,
// whichever minimum was just set.
void raise_to_minimum(NqWIDGET *w)
{
    if (w->width < w->min_width) w->width = w->min_width;
    if (w->height < w->min_height) w->height = w->min_height;
}

// Font, message port and help page are inherited from the parent chain.
void get_from_parent(NqWIDGET *w, NqINT tag, void *dest)
{
    *(void **)dest = NULL;
    // The parent answers in the same way, so the question climbs until a class answers for itself;
    // if none does, dest keeps the NULL written above.
    if (w->parent) NqGetAttrs(w->parent, tag, dest, NqTAG_END);
}

// ---- the rows kept by hand: each a value with its side effects ----

NqWIDGET *wd(NqCLASS *cl, NqOBJ *obj) { return (NqWIDGET *)NqCL_IADDR(cl, obj); }
// The table's accessors get a pointer to the value and not the tag's word; this and word_of read
// it as an integer or as a pointer.
NqINT int_of(const void *v) { return *(const NqINT *)v; }
void *word_of(const void *v) { return *(void *const *)v; }

template <NqINT BIT>
int flag_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (wd(cl, obj)->flags & BIT) ? 1 : 0;
    return 1;
}
template <NqINT BIT>
int flag_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The integer is made a word again, because set_flag tests a tag word for zero.
    set_flag(wd(cl, obj), BIT, NqIntToWord(int_of(v)));
    return 1;
}
template <NqINT TAG>
int dragdrop_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    get_dragdrop(wd(cl, obj), TAG, v);
    return 1;
}
template <NqINT TAG>
int dragdrop_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    bool is_int;
    NqWIDGETDRAGDROP none = {};
    // Run on an empty local record only to learn whether the tag holds an integer; the widget
    // itself may have no record yet.
    dd_field(&none, TAG, &is_int);
    set_dragdrop(wd(cl, obj), TAG, is_int ? NqIntToWord(int_of(v)) : word_of(v));
    return 1;
}
// Asked of the parent.
template <NqINT TAG>
int parent_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    get_from_parent(wd(cl, obj), TAG, v);
    return 1;
}
// Accepted and ignored: subclasses that use them answer them themselves.
int ignored(NqCLASS *, NqOBJ *, void *) { return 1; }
// The base's answer for alignment and offsets; set_left_top reads the offsets and so subtracts
// nothing unless a subclass answers otherwise.
int zero_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 0;
    return 1;
}

// Takes the field as a template argument, so each integer row of the table gets an accessor of its
// own from this one body.
template <int NqWIDGET::*FIELD>
int int_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = wd(cl, obj)->*FIELD;
    return 1;
}
int manager_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = wd(cl, obj)->manager;
    return 1;
}
int parent_get_row(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = wd(cl, obj)->parent;
    return 1;
}
int parent_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Setting the parent does the whole move: the lists, the references and the extension.
    // Detaching can delete the widget, so nothing of it is read afterwards.
    change_parent(obj, wd(cl, obj), (NqOBJ *)word_of(v));
    return 1;
}
template <NqINT TAG>
int left_top_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_left_top(obj, wd(cl, obj), TAG, NqIntToWord(int_of(v)));
    return 1;
}
int width_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqWIDGET *w = wd(cl, obj);
    w->width = int_of(v);
    // The first width given also becomes the minimum while none is set: Width 80 makes MinWidth
    // 80, and a later Width 120 leaves it at 80.
    if (w->min_width == 0) w->min_width = w->width;
    return 1;
}
int height_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqWIDGET *w = wd(cl, obj);
    w->height = int_of(v);
    // The same rule as for the width, applied on its own: the height's minimum may come from the
    // first height while the width's was set by hand.
    if (w->min_height == 0) w->min_height = w->height;
    return 1;
}
int min_width_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqWIDGET *w = wd(cl, obj);
    w->min_width = int_of(v);
    // A width below the new minimum is raised with it: width 50 and MinWidth 80 give 80. Setting
    // the minimum to 0 shrinks nothing, but lets the next Width set it again.
    raise_to_minimum(w);
    return 1;
}
int min_height_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqWIDGET *w = wd(cl, obj);
    w->min_height = int_of(v);
    raise_to_minimum(w);
    return 1;
}
int visible_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqWIDGET *w = wd(cl, obj);
    const bool visible = int_of(v) != 0;
    // The extension hears only of real changes. Both sides are reduced to true or false, so a
    // value of 5 on a visible widget counts as no change.
    if (visible != ((w->flags & NqF_VISIBLE) != 0)) {
        set_flag(w, NqF_VISIBLE, NqIntToWord(visible));
        forward_to_extension(w, NqWGA_Visible, NqIntToWord(visible));
    }
    return 1;
}
int manager_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Records the link only; the manager is sent nothing here and no reference is taken.
    set_manager_link(obj, wd(cl, obj), (NqOBJ *)word_of(v));
    return 1;
}
// 0 when a child deleted the widget on the way.
int orientation_put(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return set_orientation(obj, wd(cl, obj), NqIntToWord(int_of(v)));
}
// Gives the widget's own list and not a copy, so children that come or go while the caller walks
// it change it underfoot.
int children_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqLIST **)v = &wd(cl, obj)->children;
    return 1;
}

// For attributes that are plain storage, read and written in the field with no side effects; a row
// that must do more uses NqAccess.
#define NQ_FIELD(name, tag, type, field) NqField(name, tag, type, NqIN(NqWIDGET, field))
#define NQ_DRAGDROP(name, tag, type) NqAccess(name, tag, type, dragdrop_get<tag>, dragdrop_put<tag>)
// A null accessor means the row lacks that side. Realized, for one, can be read here but is set by
// NqWGM_REALIZE alone. The empty row ends the table.
const NqTAGNAME widget_attrs[] = {
    NqAccess("Parent", NqWGA_Parent, NqTID_OBJECT, parent_get_row, parent_put),
    NqAccess("Left", NqWGA_Left, NqTID_INTEGER, int_get<&NqWIDGET::left>, left_top_put<NqWGA_Left>),
    NqAccess("Top", NqWGA_Top, NqTID_INTEGER, int_get<&NqWIDGET::top>, left_top_put<NqWGA_Top>),
    NqAccess("Width", NqWGA_Width, NqTID_INTEGER, int_get<&NqWIDGET::width>, width_put),
    NqAccess("Height", NqWGA_Height, NqTID_INTEGER, int_get<&NqWIDGET::height>, height_put),
    NqAccess("MinWidth", NqWGA_MinWidth, NqTID_INTEGER, int_get<&NqWIDGET::min_width>, min_width_put),
    NqAccess("MinHeight", NqWGA_MinHeight, NqTID_INTEGER, int_get<&NqWIDGET::min_height>, min_height_put),
    NqAccess("Visible", NqWGA_Visible, NqTID_BOOLEAN, flag_get<NqF_VISIBLE>, visible_put),
    NQ_FIELD("UserData", NqWGA_UserData, NqTID_WORD, user),
    NQ_FIELD("Model", NqWGA_Model, NqTID_OBJECT, model),
    NQ_FIELD("Extension", NqWGA_Extension, NqTID_WORD, extension),
    NqAccess("Manager", NqWGA_Manager, NqTID_OBJECT, manager_get, manager_put),
    NQ_FIELD("ModelTag", NqWGA_ModelTag, NqTID_INTEGER, model_tag),
    NQ_FIELD("ModelMethod", NqWGA_ModelMethod, NqTID_INTEGER, model_method),
    NQ_FIELD("ModelIndex", NqWGA_ModelIndex, NqTID_INTEGER, model_index),
    NQ_FIELD("FitCode", NqWGA_FitCode, NqTID_INTEGER, fitcode),
    NqAccess("Orientation", NqWGA_Orientation, NqTID_INTEGER, int_get<&NqWIDGET::orientation>, orientation_put),
    NqAccess("ExpandX", NqWGA_ExpandX, NqTID_BOOLEAN, flag_get<NqF_EXPANDX>, flag_put<NqF_EXPANDX>),
    NqAccess("ExpandY", NqWGA_ExpandY, NqTID_BOOLEAN, flag_get<NqF_EXPANDY>, flag_put<NqF_EXPANDY>),
    NqAccess("AutoOrientate", NqWGA_AutoOrientate, NqTID_BOOLEAN, flag_get<NqF_AUTOORIENTATE>,
             flag_put<NqF_AUTOORIENTATE>),
    NqAccess("DynamicExpandX", NqWGA_DynamicExpandX, NqTID_BOOLEAN, flag_get<NqF_DYNAMICEXPANDX>,
             flag_put<NqF_DYNAMICEXPANDX>),
    NqAccess("DynamicExpandY", NqWGA_DynamicExpandY, NqTID_BOOLEAN, flag_get<NqF_DYNAMICEXPANDY>,
             flag_put<NqF_DYNAMICEXPANDY>),
    NqAccess("Realized", NqWGA_Realized, NqTID_BOOLEAN, flag_get<NqF_REALIZED>, nullptr),
    NQ_DRAGDROP("DragSourceObj", NqWGA_DragSourceObj, NqTID_OBJECT),
    NQ_DRAGDROP("DragSourceMth", NqWGA_DragSourceMth, NqTID_INTEGER),
    NQ_DRAGDROP("DragSourceData", NqWGA_DragSourceData, NqTID_OBJECT),
    NQ_DRAGDROP("DropTargetObj", NqWGA_DropTargetObj, NqTID_OBJECT),
    NQ_DRAGDROP("CanDropMth", NqWGA_CanDropMth, NqTID_INTEGER),
    NQ_DRAGDROP("DropMth", NqWGA_DropMth, NqTID_INTEGER),
    NQ_DRAGDROP("DropTargetData", NqWGA_DropTargetData, NqTID_OBJECT),
    NQ_DRAGDROP("DragSourceCancelMth", NqWGA_DragSourceCancelMth, NqTID_INTEGER),
    NQ_DRAGDROP("DragSourceEndMth", NqWGA_DragSourceEndMth, NqTID_INTEGER),
    NQ_DRAGDROP("DropBySiblingMth", NqWGA_DropBySiblingMth, NqTID_INTEGER),
    NqAccess("Children", NqWGA_Children, NqTID_LIST, children_get, nullptr),
    NqAccess("Font", NqWGA_Font, NqTID_OBJECT, parent_get<NqWGA_Font>, nullptr),
    NqAccess("MsgPort", NqWGA_MsgPort, NqTID_OBJECT, parent_get<NqWGA_MsgPort>, nullptr),
    NqAccess("HelpURL", NqWGA_HelpURL, NqTID_STRING, parent_get<NqWGA_HelpURL>, ignored),
    NqAccess("AlignX", NqWGA_AlignX, NqTID_INTEGER, zero_get, nullptr),
    NqAccess("AlignY", NqWGA_AlignY, NqTID_INTEGER, zero_get, nullptr),
    NqAccess("OffsetX", NqWGA_OffsetX, NqTID_INTEGER, zero_get, ignored),
    NqAccess("OffsetY", NqWGA_OffsetY, NqTID_INTEGER, zero_get, ignored),
    NqAccess("RecommendedMinWidth", NqWGA_RecommendedMinWidth, NqTID_INTEGER, nullptr, ignored),
    NqAccess("RecommendedMinHeight", NqWGA_RecommendedMinHeight, NqTID_INTEGER, nullptr, ignored),
    NqAccess("AlignXOffset", NqWGA_AlignXOffset, NqTID_INTEGER, nullptr, ignored),
    NqAccess("AlignYOffset", NqWGA_AlignYOffset, NqTID_INTEGER, nullptr, ignored),
    NqTAGNAME{},
};
#undef NQ_FIELD
#undef NQ_DRAGDROP

// Once all tags are applied, the extension gets the new size.
void widget_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    NqWIDGET *w = wd(cl, obj);
    // Looks at the tags that were taken, not at the values, so setting the same size again is sent
    // as well.
    if (!w->extension || (!NqTagFind(NqWGA_Width, taken) && !NqTagFind(NqWGA_Height, taken))) return;
    // Both sizes go in one message even if one was set, so the extension never has to join a new
    // width with an old height.
    NqSetAttrs(w->extension, NqWGA_Width, NqIntToWord(w->width), NqWGA_Height, NqIntToWord(w->height), NqTAG_END);
}

// Both lists must be set up before anything walks them, since an empty list still needs its end
// node.
void widget_init(NqCLASS *cl, NqOBJ *obj)
{
    NqWIDGET *w = wd(cl, obj);
    NqNewList(&w->mappings);
    NqNewList(&w->children);
    w->flags = NqF_VISIBLE | NqF_DYNAMICEXPANDX | NqF_DYNAMICEXPANDY;
    // Zero would mean the model attribute's first element, so "no index" has to be -1.
    w->model_index = -1;
}

const NqATTRCLASS widget_class = {widget_attrs, nullptr, "Widget", widget_init, widget_changed, nullptr};

// A copy is a widget of its own: the original's values and drag-and-drop record, outside the
// tree, without mappings, extension or manager, not realized.
void *widget_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &widget_class);
    if (!c) return NULL;
    NqWIDGET *w = wd(cl, c);
    // Started afresh, as the heads taken over from the original would lead to its mappings and
    // children.
    NqNewList(&w->mappings);
    NqNewList(&w->children);
    // Cleared directly and not through the accessors: the copy was never in the parent's list nor
    // in the manager index, so there is nothing to undo.
    w->parent = NULL;
    w->extension = NULL;
    w->manager = NULL;
    w->flags &= ~NqF_REALIZED;
    const NqWIDGETDRAGDROP *dd = w->dd;
    // Until here the copy points at the original's record, which both would free. It gets one of
    // its own, or none if the allocation fails.
    w->dd = NULL;
    if (dd && (w->dd = (NqWIDGETDRAGDROP *)NqAllocMem(sizeof(NqWIDGETDRAGDROP), NqMEMF_CLEAR)) != NULL) *w->dd = *dd;
    return c;
}

// ---------------------------------------------------------------------------
// Life cycle

void release_children(NqWIDGET *w)
{
    NqOBJ *child;
    while ((child = first_child(w)) != NULL) {
        // Held so that the pointer can still be asked about after the child has lost its parent's
        // reference.
        nqwidgets::Held held(child);
        // The usual way out: the child's change of parent sends NqWGM_REMCHILDREN back to this
        // widget, which unlinks it and drops the reference.
        NqSetAttrs(child, NqWGA_Parent, NULL, NqTAG_END);
        // A child that did not leave the list by itself (its parent field named
        // another widget) is taken out here, so that the loop always ends.
        if (!held.deleted() && first_child(w) == child) {
            unlink_child(child);
            // Gives back the reference taken when the child was added, which its own change of
            // parent did not do.
            NqSendMsgA(child, NqRM_UNREF, NULL);
        }
    }
}

// Takes the widget out of its walks, its parent and its manager before it releases the children,
// mappings and records. The superclass comes last, as obj may be gone after it.
void *widget_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqWIDGET *w = wdata(obj);
    nqwidgets::ListWalk::owner_deleted(obj); // a mapping walk of this widget ends here
    unlink_slaves_of(obj);                   // as a manager: its slaves that outlive it forget it
    // A widget deleted while its parent still lists it leaves no node behind there.
    if (w->parent && NqIsInList(&wdata(w->parent)->children, (NqNODE *)obj)) {
        nqwidgets::ListWalk::node_leaving((NqNODE *)obj);
        NqRemove((NqNODE *)obj);
    }
    // Not done through change_parent, which would have the parent drop a reference to a widget
    // that is already being deleted.
    w->parent = NULL;
    // Nor in the manager that holds it: the manager takes it out and drops its
    // hold, which is balanced here, as the widget goes in any case.
    if (NqOBJ *manager = w->manager) {
        // Cleared before the manager is told, so that the manager clearing the link in its turn
        // finds nothing left to do.
        set_manager_link(obj, w, NULL);
        NqSendMsgA(obj, NqRM_REF, NULL);
        NqSendMsg(manager, NqGMM_REMOVE, NqGMA_Slave, obj, NqTAG_END);
    }
    release_children(w);
    NqNODE *n;
    while ((n = NqRemHead(&w->mappings)) != NULL) NqFreeMem(n, sizeof(NqMAP));
    // The extension is expected to be gone by now; one that remains is reported and not freed
    // here.
    if (w->extension) NqError("Deleted widget has extension object");
    if (w->dd) NqFreeMem(w->dd, sizeof(NqWIDGETDRAGDROP));
    w->dd = NULL;
    // A widget deleted in a call that holds it stays in memory, taken apart,
    // until the call lets go of it (the root sees to that).
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// A model's change: at once on the main thread, else deferred to it.
void *widget_update(NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // NULL tells the caller that the update was put off, 1 that it has been done. Off the main
    // thread nothing of the widget is touched here.
    if (!NqIsMainThread()) {
        NqAppDoMsgA3WhenIdle(widget_reg.app ? widget_reg.app : NqApplicationContext, obj, NqWGM_UPDATEGUI, p1, p2, p3);
        return NULL;
    }
    NqSendMsgA3(obj, NqWGM_UPDATEGUI, p1, p2, p3);
    return NqIntToWord(1);
}

void *widget_unref(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqWIDGET *w = wdata(obj);
    if (p3) {
        // When p3 names the model or the user data, the pointer is dropped with it. This comes
        // before the superclass, which may delete the widget on its last reference.
        if (p3 == w->model) w->model = NULL;
        if (p3 == w->user) w->user = NULL;
    }
    return NqDoSuperA3(cl, obj, NqRM_UNREF, p1, p2, p3);
}

// Gets what neither the dispatcher nor the attribute table answered; a message unknown here as
// well goes to the superclass.
void *widget_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqWIDGET *w = wdata(obj);
    switch (method) {
    case NqWGM_REFRESH: for_each_child(obj, w, NqWGM_REFRESH, NULL, NULL, NULL); return obj;
    case NqWGM_MAPCHANGES: return map_changes(obj, w, (NqTAG *)p3);
    case NqWGM_UNMAPCHANGES: return unmap_changes(obj, w, (NqTAG *)p3);
    case NqWGM_DOMAP: return do_map(obj, w, NqWordToInt(p1), NqWordToInt(p2), p3);
    case NqWGM_ADDCHILDREN:
        // Lists the child and takes a reference, but does not set the child's parent field:
        // change_parent does that and sends this message. The answer says whether this widget is
        // realized, so that the sender can realize the child.
        NqSendMsgA3(p3, NqRM_ADDTAIL, NULL, NULL, &w->children);
        NqSendMsgA(p3, NqRM_REF, NULL);
        return NqIntToWord((w->flags & NqF_REALIZED) ? 1 : 0);
    case NqWGM_REMCHILDREN:
        // A child that is not in the list is left alone, so a second removal cannot drop a
        // reference twice.
        if (!p3 || !NqIsInList(&w->children, (NqNODE *)p3)) return NULL;
        unlink_child((NqOBJ *)p3);
        NqSendMsgA(p3, NqRM_UNREF, NULL);
        return NqIntToWord(1);
    case NqWGM_REALIZE:
        if (!for_each_child(obj, w, NqWGM_REALIZE, NULL, NULL, NULL)) return obj; // a child deleted it
        // Set after the children are realized; a child that asks in its handling still finds this
        // widget not realized.
        w->flags |= NqF_REALIZED;
        return obj;
    case NqWGM_WINDOWTOSCREEN: window_to_screen(obj, w, (Nq2DPOINT *)p3); return NqIntToWord(1);
    case NqWGM_SCREENTOWINDOW: screen_to_window(obj, w, (Nq2DPOINT *)p3); return NqIntToWord(1);
    case NqWGM_PASSEVENTUP:
        // The base does nothing with the event itself, so one that no subclass takes ends at the
        // root.
        if (w->parent) NqSendMsgA3(w->parent, NqWGM_PASSEVENTUP, NULL, NULL, p3);
        return NULL;
    case NqWGM_DRAGSTART: return drag_start(obj, w, p3);
    case NqWGM_DRAGDROP:
    case NqWGM_CANDROP: return can_drop(obj, w, method, p1, p2, p3);
    case NqWGM_DRAGEND:
    case NqWGM_DRAGCANCEL: return drag_finish(obj, w, method, p1, p3);
    case NqWGM_DRAGDROPBYSIBLING:
        if (!w->dd || !w->dd->droptarget_obj) return NULL;
        // Goes straight to the target's sibling method: neither the registered handlers nor the
        // parents are asked.
        return send_if(w->dd->droptarget_obj, w->dd->dropbysibling_mth, p1, p3, w->dd->droptarget_data);
    // Goes by the attribute, so a subclass that watches its parent sees this as it would any other
    // change.
    case NqWGM_DETACH: NqSetAttrs(obj, NqWGA_Parent, NULL, NqTAG_END); return obj;
    case NqWGM_MAKENAME: {
        int fitted = 0;
        if (p3) make_name(obj, w, NqWordToInt(p1), (char *)p3, &fitted);
        return NqIntToWord(fitted);
    }
    case NqWGM_FINDBYNAME: return find_by_name(obj, w, (const char *)p3);
    case NqWGM_FINDBYNAMEANYWHERE: return find_anywhere(obj, (const char *)p3);
    case NqWGM_GETEXPANDFLAGS:
        // Bit 0 stands for X and bit 1 for Y, so a widget that expands both ways answers 3.
        return NqIntToWord(((w->flags & NqF_EXPANDX) ? 1 : 0) + ((w->flags & NqF_EXPANDY) ? 2 : 0));
    case NqWGM_ISVISIBLE: return NqIntToWord(is_visible(w));
    case NqWGCM_REGISTERCANDROPTOHANDLER: return register_drop_handler(p1, p2, p3);
    case NqWGM_PALETTECHANGED: for_each_child(obj, w, NqWGM_PALETTECHANGED, NULL, NULL, p3); return obj;
    case NqWGM_CONTEXTSENSITIVEHELP:
        // Climbs until a subclass answers it; if none does, the root's answer is 1.
        if (w->parent) return NqSendMsgA3(w->parent, method, p1, p2, p3);
        return NqIntToWord(1);
    // The end of widget_update's path when no subclass has anything to redraw.
    case NqWGM_UPDATEGUI: return NqIntToWord(1);
    case NqWGCM_RESETCOLORS: reset_colours(); return NULL;
    case NqWGCM_SETBRIGHTNESS: set_brightness(NqWordToInt(p3)); return NULL;
    // Answered here with NULL and not passed on, so a subclass need handle only those it supports.
    case NqWGM_SETCURSOR:
    case NqWGM_FIT:
    case NqWGM_MOVETOFRONT:
    case NqWGM_MOVETOBACK:
    case NqWGM_RMBBEGINSCROLL:
    case NqWGM_RMBSCROLL:
    case NqWGM_RMBENDSCROLL: return NULL;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// Messages with handling of their own come first, then those the attribute table answers, then the
// rest by widget_method. The order matters for copying, which must not reach NqAttrHandle without
// widget_copy's repairs.
static void *widget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_COPY: return widget_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return widget_delete(cl, obj, p1, p2, p3);
    // The colours are the host's unless the class defines its own scheme: kept by hand.
    case NqRM_SETCLATTR: return set_class_attrs(cl, obj, (NqTAG *)p3);
    case NqRM_GETCLATTR: return get_class_attrs(cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE: return widget_update(obj, p1, p2, p3);
    case NqRM_UNREF: return widget_unref(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        // Only the message to the class itself frees this state; one that reaches this dispatcher
        // for another object just goes on to the superclass.
        if ((NqOBJ *)cl == obj) {
            // The class goes with its application: a later application registers afresh.
            drop_handlers.clear();
            // The pointers in both lists belong to the application that is going, and must not be
            // met by widgets of the next one.
            slaves_by_manager.clear();
            NqClassRegFree(&widget_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &widget_class, &answer)) return answer;
        return widget_method(cl, obj, method, p1, p2, p3);
    }
}

// The tags and the definition are static, so they stay in place after this returns, for as long as
// the class may read them.
int NqRegisterWidgetClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_ClassAttrs, widget_class_attrs},
                           {NqRCA_Description, (void *)"Graphical User Interface"},
                           {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_WIDGET, widget_dispatch, (int)sizeof(NqWIDGET),
                                   "nqwidget",  "nqcommon",    nullptr,         0,
                                   tags,        nullptr};
    return NqClassRegister(app, &def, &widget_reg);
}
