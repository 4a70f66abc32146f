// The deformers' interactor base (2850, "nqwarpbia", on the host's rectangle interactor): the
// user drags out the box of a new deformer, or, with nothing dragged, the box is fitted to the
// oriented box of the first selected object. Subclasses make the deformer (NqIARM_CREATECUBE);
// the accept hands it to the caller, holding one reference.
#include <string.h>

#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/warp/nqwarpb.h"

#include <memory>
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqwarpclass.h"
#include "primgad/p3priwir.h"

namespace {

// Turns a box, dragged or fitted, into a new object for its subclasses. accepted() takes a dragged
// object out of the interactive layer, or computes four corners from a bounding box and sends
// NqIARM_CREATECUBE back to obj, which a subclass answers. deformer_ia_dispatch, the subclasses'
// shared dispatcher, handles the accept first: it reads the layer and the construction plane,
// calls the base for the object, and passes it to insert(), which binds and inserts it and gives
// up its reference. These steps call out to other objects, so the interactor is held and checked
// for deletion between them.
NqCLASSREG iabase_reg;

// The deformers' interactors keep no attributes of their own: every tag is the rectangle
// interactor's.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS iabase_class = {no_attrs, nullptr, "DeformerInteractorBase", nullptr, nullptr, nullptr};
const NqATTRCLASS deformer_ia_class = {no_attrs, nullptr, "DeformerInteractor", nullptr, nullptr, nullptr};

// The first object of the layer's selection (not held), the list locked shared meanwhile.
NqOBJ *first_selected(NqOBJ *layer)
{
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return NULL;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *entries = NULL;
    NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
    NqOBJ *found = NULL;
    // The walk stops at the node whose next is NULL, so that node is never read as an NqSELECTED.
    // Entries with a NULL object are skipped, so the answer is the first real object.
    for (NqNODE *n = entries ? entries->head : NULL; n && n->next && !found; n = n->next)
        found = ((NqSELECTED *)n)->object;
    // The list lock ends here while the pointer lives on: both callers keep the layer itself
    // locked around this call and their use of the result.
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return found;
}

void *set_on_cube(NqTAG *tags)
{
    NqOBJ *layer = (NqOBJ *)NqTagVal(tags, NqIAA_InteractiveLayer, NULL);
    if (!layer) return NULL;
    // The rectangle's corner tags are renamed to the deformer's, P0 to P0 and so on, and sent to
    // what is selected in the interactive layer. A corner absent from the tags goes on as NULL.
    return NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqWARPBASEA_P0, NqTagVal(tags, NqIARA_P0, NULL), NqWARPBASEA_P1,
                     NqTagVal(tags, NqIARA_P1, NULL), NqWARPBASEA_P2, NqTagVal(tags, NqIARA_P2, NULL), NqWARPBASEA_P3,
                     NqTagVal(tags, NqIARA_P3, NULL), NqTAG_END);
}

// The deformer of the drag, taken out of the interactive layer; or one on the oriented box of
// the first selected object of the scene layer; NULL without either. It holds one reference.
NqOBJ *accepted(NqOBJ *obj)
{
    NqOBJ *layer = NULL, *interactive = NULL;
    NqCOORDSYS cs;
    memset(&cs, 0, sizeof cs);
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_InteractiveLayer, &interactive, NqIAA_CoordSys, &cs, NqTAG_END);
    if (interactive) {
        NqSendMsgA(interactive, NqOLAYM_LOCKSHARED, NULL);
        NqOBJ *dragged = first_selected(interactive);
        if (dragged) {
            // Taken before NqOLAYM_DELETEOBJECT, so the object outlives its removal from the
            // layer; this is the reference the caller receives.
            NqSendMsgA(dragged, NqRM_REF, NULL);
            // deformer_ia_dispatch creates the object with a hidden visibility of 0.6; a dragged
            // one is handed over with 0.
            NqFLOAT visible = 0.0;
            NqSetAttrs(dragged, NqPRIMA_HiddenVisibility, &visible, NqTAG_END);
            NqSendMsgA3(interactive, NqOLAYM_DELETEOBJECT, NULL, NULL, dragged);
        }
        NqSendMsgA(interactive, NqOLAYM_RELEASE, NULL);
        // A dragged object wins: the box fit below runs only when the interactive layer has none
        // selected.
        if (dragged) return dragged;
    }
    if (!layer) return NULL;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *selected = first_selected(layer);
    // On success the box replaces the interactor's plane in cs. An empty selection or an object
    // without a box ends here, and this path must release the layer lock too.
    if (!selected || !NqSendMsgA3(selected, NqPRIMM_GETORIENTEDBB, NULL, NULL, &cs)) {
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
        return NULL;
    }
    // The corners are the origin and the origin plus each edge. Origin (1,0,0) with edges (2,0,0),
    // (0,3,0) and (0,0,4) gives (1,0,0), (3,0,0), (1,3,0) and (1,0,4).
    NqVECTOR p[4] = {cs.origin,
                     {cs.origin.r + cs.hor.r, cs.origin.s + cs.hor.s, cs.origin.t + cs.hor.t},
                     {cs.origin.r + cs.vert.r, cs.origin.s + cs.vert.s, cs.origin.t + cs.vert.t},
                     {cs.origin.r + cs.norm.r, cs.origin.s + cs.norm.s, cs.origin.t + cs.norm.t}};
    // The corners are converted as points, after the edges were added, so the parent's
    // transformation applies to whole positions and not to bare edge vectors. Without a parent
    // they stay as they are.
    NqOBJ *parent = NULL;
    NqGetAttrs(selected, NqPRIMA_Parent, &parent, NqTAG_END);
    if (parent)
        for (NqVECTOR &v : p) NqSendMsgA3(parent, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
    // From here on selected is no longer used, so the layer is unlocked before the subclass runs
    // its own code.
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    // Sent to obj, not to the superclass, so that the subclass's dispatcher answers. The corners
    // are locals, and their addresses are good only during this call.
    NqOBJ *made = (NqOBJ *)NqSendMsg(obj, NqIARM_CREATECUBE, NqIARA_P0, &p[0], NqIARA_P1, &p[1], NqIARA_P2, &p[2],
                                     NqIARA_P3, &p[3], NqTAG_END);
    // With this, both ways out of accepted() return an object carrying one reference for the
    // caller.
    if (made) NqSendMsgA(made, NqRM_REF, NULL);
    return made;
}

void *iabase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // The fixed settings come first, then NqTAG_MORE leads on to the creator's own tags in p3.
        NqTAG tags[] = {{NqIARA_Filled, NqIntToWord(1)},
                        {NqIARA_Type, NqIntToWord(0)},
                        {NqIARA_Extruded, NqIntToWord(1)},
                        {NqIARA_ObjectType, NqIntToWord(NqIAROT_PARALLELMAP)},
                        {NqIARA_InsertToSelected, NqIntToWord(0)},
                        {NqTAG_MORE, p3},
                        {NqTAG_END, NULL}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &iabase_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &iabase_class, &answer)) return answer;
    // A message to the class itself arrives with obj equal to cl. It must not reach the switch
    // below, which treats obj as an interactor.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&iabase_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIARM_CREATECUBE: return NULL; // the subclasses make the deformer
    case NqIARM_SETONCUBE: return set_on_cube((NqTAG *)p3);
    case NqIAM_ACCEPT: {
        // accepted() may lead to the deletion of obj. The hold makes deleted() answerable before
        // each later use of obj; made has its own reference and is returned either way.
        NqHeld held(obj);
        NqOBJ *made = accepted(obj);
        if (held.deleted()) return made;
        NqDoSuperA3(cl, obj, NqIARM_RESTOREIPLANE, NULL, NULL, NULL);
        // The rectangle interactor's own accept inserts its preview: it is passed by.
        NqCLASS *rect = cl->super;
        // NqDoSuperA3 starts at the superclass of the class it is given, so passing rect instead
        // of cl reaches the class above the rectangle interactor.
        if (rect && rect->super && !held.deleted()) NqDoSuperA3(rect, obj, NqIAM_ACCEPT, p1, p2, p3);
        return made;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaWarpBaseClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IARECTANGLE, NqCLID_IAWARPBASE, iabase_dispatch, 0, "nqwarpbia", "nqwarp", NULL, 0, NULL, NULL};
    // Returns early only if the class is recorded here and can also be found by its id; otherwise
    // it is registered again.
    if (iabase_reg.cl && NqClassFind(NqCLID_IAWARPBASE)) return 1;
    iabase_reg.app = app;
    // The superclass has to exist before this class, and a failure there skips the registration.
    return NqRegisterIaRectangleClass(app) && NqClassRegister(app, &def, &iabase_reg);
}

namespace nqwarp {

namespace {

// The objects of the layer's select list in list order, under a lock of the list (exclusive:
// the selection is then cleared too). Empty without a list.
std::vector<NqOBJ *> take_selection(NqOBJ *layer, bool exclusive)
{
    std::vector<NqOBJ *> out;
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return out;
    NqSendMsgA(list, exclusive ? NqSLIM_LOCKEXCLUSIVE : NqSLIM_LOCKSHARED, NULL);
    NqLIST *entries = NULL;
    NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
    for (NqNODE *n = entries ? entries->head : NULL; n && n->next; n = n->next)
        if (((NqSELECTED *)n)->object) out.push_back(((NqSELECTED *)n)->object);
    // Cleared only after the objects were copied out, since the walk reads the very list that
    // clearing changes. The returned pointers are not held.
    if (exclusive) NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return out;
}

void insert(const DeformerIa &kind, NqOBJ *layer, NqCOORDSYS &cs, NqOBJ *deformer)
{
    // insert() uses up the caller's reference on every path; without a layer nothing else takes
    // the deformer over.
    if (!layer) {
        NqSendMsgA(deformer, NqRM_UNREF, NULL);
        return;
    }
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    // Asked before take_selection(), which may clear the selection this answer depends on.
    NqOBJ *parent = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    std::vector<NqOBJ *> selected = take_selection(layer, kind.exclusive_list);
    NqOBJ *control = NULL;
    // With A, B and C selected, A and B are bound and C becomes the control. With A alone, A is
    // the control and nothing is bound.
    if (kind.last_is_control && !selected.empty()) {
        control = selected.back();
        selected.pop_back();
    }
    // Binding calls out to the targets: what is bound later is held meanwhile.
    std::vector<std::unique_ptr<NqHeld>> held;
    // held[i] belongs to selected[i], and the control's hold comes last, even when control is
    // NULL, so held.back() is valid for an empty selection too.
    for (NqOBJ *o : selected) held.emplace_back(new NqHeld(o));
    held.emplace_back(new NqHeld(control));
    for (size_t i = 0; i < selected.size(); i++)
        if (!held[i]->deleted()) NqSendMsgA3(deformer, NqCONSTRUCTORM_BIND, NqIntToWord(1), NULL, selected[i]);
    NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, deformer);
    NqSendMsgA3(deformer, NqPRIMM_NORMALIZESPACE, NULL, NULL, &cs);
    // The deformer now sits under parent, so moving parent below the deformer would close a loop
    // in the hierarchy.
    if (control && control != parent && !held.back()->deleted()) {
        // Keeps the control alive between its removal from the layer and its insertion below the
        // deformer.
        NqSendMsgA(control, NqRM_REF, NULL);
        NqSendMsgA3(layer, NqOLAYM_REMOVE, NULL, NULL, control);
        NqSetAttrs(control, NqPRIMA_WfInvisible, NqIntToWord(1), NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
        NqSendMsgA3(layer, NqPLAYM_INSERTTO, deformer, NULL, control);
        NqSendMsgA(control, NqRM_UNREF, NULL);
    }
    NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, deformer);
    NqSetAttrs(deformer, NqPRIMA_HideRotateHandle, NqIntToWord(0), NqPRIMA_HideCoordSys, NqIntToWord(0), NqTAG_END);
    NqSendMsgA(deformer, NqRM_UNREF, NULL); // the layer holds it now
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
}

} // namespace

void *deformer_ia_dispatch(const DeformerIa &kind, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // Without a catalogue text the first tag becomes NqTAG_IGNORE, which leaves the name unset
        // instead of passing NULL as a name.
        const char *name = kind.reg->textcount > 0 ? NqClassRegText(kind.reg, 0) : NULL;
        NqTAG tags[] = {{name ? (NqINT)NqRA_Name : (NqINT)NqTAG_IGNORE, (void *)name}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &deformer_ia_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &deformer_ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(kind.reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIARM_CREATECUBE: {
        NqTAG *tags = (NqTAG *)p3;
        NqFLOAT hidden = 0.6;
        // No reference is added here, because accepted() takes one on the result. hidden is passed
        // by address and has to last only for this call.
        return NqObjectCreate(kind.deformer, NqCONSTRUCTORA_Enabled, NqIntToWord(1), NqWARPBASEA_P0,
                              NqTagVal(tags, NqIARA_P0, NULL), NqWARPBASEA_P1, NqTagVal(tags, NqIARA_P1, NULL),
                              NqWARPBASEA_P2, NqTagVal(tags, NqIARA_P2, NULL), NqWARPBASEA_P3,
                              NqTagVal(tags, NqIARA_P3, NULL), NqPRIMA_HiddenVisibility, &hidden, NqTAG_END);
    }
    case NqIAM_ACCEPT: {
        NqHeld held(obj);
        // The layer and the construction plane as they are before the base restores the plane.
        NqOBJ *layer = NULL;
        NqCOORDSYS cs;
        memset(&cs, 0, sizeof cs);
        NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_CoordSys, &cs, NqTAG_END);
        // The base's accept runs accepted(), which may send NqIARM_CREATECUBE back into this
        // dispatcher before it returns.
        NqOBJ *made = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!made) return NULL;
        // With the interactor gone nothing is inserted, so the reference received from the base is
        // dropped here.
        if (held.deleted()) {
            NqSendMsgA(made, NqRM_UNREF, NULL);
            return NULL;
        }
        // insert() gives up the reference, so this hold tells whether the deformer survived. The
        // returned pointer carries no reference of its own, and it is NULL when, say, there was no
        // layer to keep the object.
        NqHeld deformer(made);
        insert(kind, layer, cs, made);
        return deformer.deleted() ? NULL : made;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace nqwarp
