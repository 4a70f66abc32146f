// The host's primitive layer (73, "nqprimlayer", an object layer): the selected primitives
// whose points the tool bars edit. Deleting selected points is asked of every selected
// primitive that is being edited, inside one atomic-undo bracket. The layer may name the
// scene's root level, on which it keeps a reference.
#include "nqlayer/nqprimlayer.h"
#include "nqlayerprivate.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"

#include <vector>

namespace {

NqCLASSREG primlayer_reg;

struct PrimLayerData {
    NqOBJ *root; // referenced
};

PrimLayerData *pldata(NqCLASS *cl, NqOBJ *obj) { return (PrimLayerData *)NqCL_IADDR(cl, obj); }

void set_root(PrimLayerData *d, NqOBJ *root)
{
    if (root == d->root) return;
    if (root) NqSendMsgA(root, NqRM_REF, NULL);
    if (d->root) NqSendMsgA(d->root, NqRM_UNREF, NULL);
    d->root = root;
}

void *primlayer_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident != NqPLAYA_Root) {
            NqATTRSUPER(t->ident, t->value, 0);
            continue;
        }
        NqOBJ *root = (NqOBJ *)t->value;
        if (root && !NqObjectIsOfKind(root, NqCLID_LEVEL)) {
            NqError("the root of a primitive layer must be a level");
            continue;
        }
        set_root(pldata(cl, obj), root);
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *primlayer_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident != NqPLAYA_Root) {
            NqATTRSUPER(t->ident, t->value, 0);
            continue;
        }
        if (t->value) *(NqOBJ **)t->value = pldata(cl, obj)->root;
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

// Each selected object with every one selected after it. The objects are held while the walk
// lasts, so a method that removes one (or its partner) from the layer leaves the walk sound:
// the pairs of an object that left the selection are skipped.
void *call_selected_in_pairs(NqOBJ *layer, NqINT method)
{
    if (!method) return NULL;
    NqOBJ *list = nqlayer::select_list_of(layer);
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i)) selected.push_back(o);
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_REF, NULL);
    int called = 0;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (size_t i = 0; i < selected.size(); i++)
        for (size_t j = i + 1; j < selected.size(); j++) {
            if (!nqlayer::is_selected(list, selected[i])) break;
            if (!nqlayer::is_selected(list, selected[j])) continue;
            NqSendMsgA3(selected[i], method, NULL, NULL, selected[j]);
            called++;
        }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_UNREF, NULL);
    return NqIntToWord(called);
}

// Keeps the points of `obj` in the layer's open undo step: every per-point array its class
// describes, and the point selection each names.
void journal_points(NqOBJ *layer, NqOBJ *obj)
{
    NqLIST tables;
    NqNewList(&tables);
    NqSendMsgA3(obj, NqRM_MAKETAGLIST, NULL, NULL, &tables);
    for (NqNODE *n = tables.head; n->next; n = n->next)
        for (const NqTAGNAME *d = ((NqTAGLISTNODE *)n)->tagsarray; d && d->name; d++) {
            if (!(d->flags & NqTNF_PERPOINT)) continue;
            NqINT count_tag = 0;
            const int element_size = NqHostAttrArrayOf(obj, d->tag, &count_tag);
            if (!element_size) continue;
            // The selection first: undo restores in reverse, so the points (and their count)
            // are back before the selection bytes are.
            if (d->selection_tag) nqlayer::journal_array(layer, obj, d->selection_tag, count_tag, 1);
            nqlayer::journal_array(layer, obj, d->tag, count_tag, element_size);
        }
    NqSendMsgA3(obj, NqRM_FREETAGLIST, NULL, NULL, &tables);
}

void *delete_conditional(NqOBJ *layer)
{
    NqOBJ *list = nqlayer::select_list_of(layer);
    int asked = 0;
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < NqSelectListCount(list); i++) selected.push_back(NqSelectListGet(list, i));
    for (NqOBJ *o : selected) {
        if (!o || !NqSendMsgA(o, NqPRIMM_EDITING, NULL)) continue;
        journal_points(layer, o);
        NqSendMsgA3(o, NqPLAYM_DELETECONDITIONAL, NULL, NULL, NULL);
        asked++;
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return NqIntToWord(asked);
}

// Clears what the layer shows (an interactive layer's preview): each top object is removed,
// which unselects it and lets go of the layer's reference.
void *delete_root(NqOBJ *layer)
{
    const std::vector<NqOBJ *> top = nqlayer::top_objects(layer);
    for (NqOBJ *o : top) NqSendMsgA3(layer, NqOLAYM_REMOVE, NULL, NULL, o);
    return NqIntToWord((intptr_t)top.size());
}

// Edit mode on for every selected object, or (toggle) switched for each.
void *edit_objects(NqOBJ *layer, bool toggle)
{
    NqOBJ *list = nqlayer::select_list_of(layer);
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < NqSelectListCount(list); i++) selected.push_back(NqSelectListGet(list, i));
    for (NqOBJ *o : selected) {
        const bool on = toggle ? !NqSendMsgA(o, NqPRIMM_EDITING, NULL) : true;
        NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(on));
    }
    return NqIntToWord((intptr_t)selected.size());
}

// Whether a selected object is being edited.
void *editing(NqOBJ *layer)
{
    NqOBJ *list = nqlayer::select_list_of(layer);
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i))
            if (NqSendMsgA(o, NqPRIMM_EDITING, NULL)) return NqIntToWord(1);
    return NULL;
}

} // namespace

static void *primlayer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqOLAYCM_REGISTERPASTEHANDLER)
            return nqlayer::register_paste_handler(NqCLID_PRIMLAYER, p1, p2, p3);
        if (method == NqRCM_FREECLASS) {
            nqlayer::forget_paste_handlers(NqCLID_PRIMLAYER);
            NqClassRegFree(&primlayer_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) {
            pldata(cl, o)->root = nullptr;
            NqTAG *root = NqTagFind(NqPLAYA_Root, (NqTAG *)p3);
            if (root) primlayer_set(cl, o, root);
        }
        return o;
    }
    case NqRM_DELETE: set_root(pldata(cl, obj), nullptr); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return primlayer_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return primlayer_get(cl, obj, (NqTAG *)p3);
    case NqPLAYM_CALLSELECTEDINPAIRS: return call_selected_in_pairs(obj, NqWordToInt(p1));
    case NqPLAYM_DELETECONDITIONAL: return delete_conditional(obj);
    case NqPLAYM_EDITOBJECTS: return edit_objects(obj, false);
    case NqPLAYM_TOGGLEEDITOBJECTS: return edit_objects(obj, true);
    case NqPLAYM_EDITING: return editing(obj);
    case NqPLAYM_DELETEROOT: return delete_root(obj);
    case NqPLAYM_RAWINSERT: return NqSendMsgA3(obj, NqOLAYM_INSERT, NULL, NULL, p3);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterPrimLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OBJECTLAYER,
                                   NqCLID_PRIMLAYER,
                                   primlayer_dispatch,
                                   (int)sizeof(PrimLayerData),
                                   "nqprimlayer",
                                   "nqlayer",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterObjectLayerClass(app) && NqClassRegister(app, &def, &primlayer_reg);
}
