// The host's primitive layer (73, "nqprimlayer", an object layer): the selected primitives
// whose points the tool bars edit. Deleting selected points is asked of every selected
// primitive that is being edited, inside one atomic-undo bracket.
#include "nqlayer/nqprimlayer.h"
#include "nqlayerprivate.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqlists.h"

#include <vector>

namespace {

NqCLASSREG primlayer_reg;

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

} // namespace

static void *primlayer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&primlayer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqPLAYM_DELETECONDITIONAL: return delete_conditional(obj);
    case NqPLAYM_EDITOBJECTS: return edit_objects(obj, false);
    case NqPLAYM_TOGGLEEDITOBJECTS: return edit_objects(obj, true);
    case NqPLAYM_DELETEROOT: return delete_root(obj);
    case NqPLAYM_RAWINSERT: return NqSendMsgA3(obj, NqOLAYM_INSERT, NULL, NULL, p3);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterPrimLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OBJECTLAYER, NqCLID_PRIMLAYER, primlayer_dispatch, 0, "nqprimlayer", "nqlayer", NULL, 0, NULL, NULL};
    return NqRegisterObjectLayerClass(app) && NqClassRegister(app, &def, &primlayer_reg);
}
