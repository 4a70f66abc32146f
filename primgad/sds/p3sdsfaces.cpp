// The "Faces" frame of the subdivision-surface property gadget: the selected face and its id, the
// face-material list with its pop-up menu and drag and drop, texture attaching and face UVs; and
// the two extension methods of the primitive layer that its recorded edits replay through.
#include "p3sdsfaces.h"

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "primgad/s3record.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlistlayer.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsdsface.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "p3sdssel.h"
#include "p3subdivdata.h"
#include "p3util.h"

#ifndef NqPRIMM_UPDATEWIRE
// The guarded defines here and below are fallbacks: a value from an included header takes
// precedence, and the number is used when the headers leave the name undefined. A changed fallback
// must still match what the receiving class answers to.
#define NqPRIMM_UPDATEWIRE 140015
#endif
#ifndef NqTTM_MATERIALCHANGED
#define NqTTM_MATERIALCHANGED 70056
#endif
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_UNSELECTALLHANDLES
#define NqPRIMM_UNSELECTALLHANDLES 140039
#endif
#ifndef NqGA_PopupMenu
#define NqGA_PopupMenu 21501
#endif

namespace p3sds {

namespace {

constexpr int FACE_MODE = 2; // the selection resolution "faces"
// Added to an item's index in the menu description to form its menu id. The first material sits at
// index 2, so its id is 1240.
constexpr int MENU_ID_BASE = 1238;

// ---- the selection ----

struct SurfaceFaces {
    // One object's face attributes as read by faces_of. The pointers are borrowed from the object
    // and are not freed here, so a SurfaceFaces is read and dropped within one pass over the
    // selection. `selected` holds one flag per face and may be null, which the loops test before
    // indexing it.
    NqINT resolution = 0, count = 0;
    NqSUBDIVFACE *faces = nullptr;
    NqUBYTE *selected = nullptr;
    const char *current = nullptr;
};

SurfaceFaces faces_of(NqOBJ *o)
{
    SurfaceFaces s;
    NqGetAttrs(o, NqSUBDIVA_SelectResolution, &s.resolution, NqSUBDIVA_FaceCount, &s.count, NqSUBDIVA_Faces, &s.faces,
               NqSUBDIVA_SelectedFaces, &s.selected, NqSUBDIVA_CurrentFaceMaterialName, &s.current, NqTAG_END);
    // A negative count or a missing face array becomes zero faces, so every loop bounded by
    // `count` can index `faces` without its own null test. `selected` gets no such treatment and
    // is tested where it is used.
    if (s.count < 0 || !s.faces) s.count = 0;
    return s;
}

// The list of one face's materials, in the object's own nodes: sds_swap_face_material renames them
// in place. Loops over it run while `n && n->next`, because the list ends in a tail node whose
// `next` is null and which carries no entry.
NqLIST *material_list(NqOBJ *o, int face)
{
    return (NqLIST *)NqSendMsgA3(o, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(face));
}

// Tells the listeners of `o` that its faces changed. It is sent to single objects by the extension
// methods and once to the layer by edit_selection; the tag's value is empty because just the
// attribute's identity matters here.
void announce_faces(NqOBJ *o)
{
    NqTAG changed[] = {{NqSUBDIVA_Faces, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(o, NqMM_CHANGED, NULL, NULL, changed);
}

// Runs `edit` on each selected object of `layer` inside its exclusive lock and the select list's
// shared lock, after an undo copy; the layer hears of a change when some object changed.
template <typename Edit>
void edit_selection(NqOBJ *layer, Edit edit)
{
    // The layer lock is taken before the select list's lock and released after it. Keep this
    // nesting when adding steps, so that the layer stays locked from the undo copy to the final
    // change message.
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqOBJ *sellist = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &sellist, NqTAG_END);
    if (sellist) NqSendMsgA3(sellist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    // The undo copy has to come before the first call of `edit`, since it must hold the state that
    // undo returns to. It is made even when no object turns out to change.
    NqSendMsgA3(layer, NqOLAYM_DOUNDOCOPY, NULL, NULL, NULL);
    bool any = false;
    // `edit` runs on every selected object, even after one has reported a change; `any` just
    // collects the answers.
    for (NqOBJ *o : selected_objects(sellist))
        if (edit(o)) any = true;
    // The select list is released before the layer announces the change, because listeners such as
    // faces_frame_refresh take that list's shared lock themselves.
    if (sellist) NqSendMsgA3(sellist, NqSLIM_RELEASE, NULL, NULL, NULL);
    if (any) announce_faces(layer);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// ---- recorded edits ----

NqOBJ *macros_of(const SdsFrameHost &host) { return host.app ? NqAppMacros(host.app) : NULL; }

// SETONSELECTED of one attribute as a recorded, locked edit.
void record_set(const SdsFrameHost &host, NqINT tag, void *value, NqINT type)
{
    s3record::bracket_on_prims(host.app, host.model, [&](NqOBJ *macros) {
        // The call runs on host.model but is given the object name "NqCurrentPrims" for the macro.
        // `type` has to describe `value`: callers pass NqMCTP_STRING with a character pointer and
        // NqMCTP_INT with a converted integer.
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, host.model, NqMCT_ExecMth,
                  NqIntToWord(NqOLAYM_SETONSELECTED), NqMCT_ExecTag, NqIntToWord(tag), NqMCT_ExecParam, value,
                  NqMCT_ExecType, NqIntToWord(type), NqTAG_END);
    });
}

// ---- refreshes ----

void set_widget(NqOBJ *w, NqINT disabled, NqINT conflict, NqINT tag, void *value)
{
    if (w)
        NqSetAttrs(w, NqGA_Disabled, NqIntToWord(disabled), NqGA_Conflict, NqIntToWord(conflict), tag, value,
                   NqTAG_END);
}

// Shows the index of the selected face. An object that is not in face mode disables the field and
// marks it; an object with no selected face, or with more than one, marks it but leaves it
// enabled.
void refresh_selected_face(FacesFrame &f, const std::vector<NqOBJ *> &objects)
{
    int index = -1, conflict = 0, disabled = 0;
    for (NqOBJ *o : objects) {
        SurfaceFaces s = faces_of(o);
        if (s.resolution != FACE_MODE) {
            disabled = conflict = 1;
            break;
        }
        int count = 0;
        // Counting stops at two, since the test below just needs to know whether exactly one face
        // is selected. A missing `selected` array leaves the count at 0 and so ends in conflict.
        for (int i = 0; s.selected && i < s.count && count < 2; i++)
            if (s.selected[i]) {
                if (index < 0) index = i;
                count++;
            }
        if (count != 1) {
            conflict = 1;
            break;
        }
    }
    // With no selected face found, the field gets 0 as a valid number; the conflict flag, where
    // set, is what tells the user that this is not a real choice.
    if (index < 0) index = 0;
    set_widget(f.gad_selectedface, disabled, conflict, NqGIA_Number, NqIntToWord(index));
}

// Shows the id shared by all selected faces of all selected objects. The first selected face
// supplies the value and any later one with another id sets the conflict: ids 4, 4, 7 show 4 in
// conflict. `first` and not the value marks "nothing found yet", because 0 is a possible id.
void refresh_face_id(FacesFrame &f, const std::vector<NqOBJ *> &objects)
{
    bool first = true;
    int conflict = 0, disabled = 0;
    NqUINT value = 0;
    for (NqOBJ *o : objects) {
        SurfaceFaces s = faces_of(o);
        if (s.resolution != FACE_MODE) {
            disabled = conflict = 1;
            break;
        }
        for (int i = 0; s.selected && i < s.count && !conflict; i++) {
            if (!s.selected[i]) continue;
            const NqUINT id = (NqUINT)s.faces[i].face_id;
            if (first)
                value = id, first = false;
            else if (id != value)
                conflict = 1;
        }
        if (conflict) break;
    }
    // If no face supplied an id, the field shows 0 and is forced into conflict, so that an empty
    // selection cannot be read as id 0.
    if (!first)
        set_widget(f.gad_faceid, disabled, conflict, NqGIA_Number, NqIntToWord((NqINT)value));
    else
        set_widget(f.gad_faceid, disabled, 1, NqGIA_Number, NqIntToWord(0));
}

// A list the gadget never initialised (a creation that failed first) is all zero: nothing to free.
void free_rows(NqLIST *list)
{
    if (!list->head) return;
    while (NqNODE *n = NqRemHead(list)) {
        NqStrFree(n->name);
        // The node pointer is freed with the size of the whole FaceMaterialNode, which requires
        // `n` to stay the first member of that struct. The name goes first because it is a
        // separate NqStrDup copy owned by the row.
        NqFreeMem(n, sizeof(FaceMaterialNode));
    }
}

// A new row for entry `e`; false when it could not be made (nothing is counted then).
bool add_row(NqLIST *rows, const SdsFrameHost &host, const NqFACEMATERIAL *e, const char *current, int position,
             int *active)
{
    // The row is cleared on allocation, so `selected` is 0 unless the name matches below. The name
    // is a copy, which keeps the row valid when the object later renames or drops its entry.
    FaceMaterialNode *row = (FaceMaterialNode *)NqAllocMem(sizeof(FaceMaterialNode), NqMEMF_CLEAR);
    if (!row) return false;
    row->n.name = NqStrDup(e->n.name ? e->n.name : "");
    if (!row->n.name) {
        NqFreeMem(row, sizeof(FaceMaterialNode));
        return false;
    }
    // An entry flagged as an image gets the texture icon, the others the material icon. The row
    // borrows the holder from the host; free_rows does not release it.
    row->icon_holder = (e->flags & NqFACEMATF_IMAGE) ? host.iconholder_texture : host.iconholder_material;
    if (current && e->n.name && strcmp(current, e->n.name) == 0) {
        *active = position;
        row->selected = 1;
    }
    NqAddTail(rows, &row->n);
    return true;
}

// Rebuilds the rows from the selected objects in one of two ways. With all faces shown, the rows
// are the union of the faces' materials, each name once. With selected faces only, the first
// selected face supplies the rows and the object's other selected faces must list the same.
// `active` stays -1 if no row carries the current material's name.
void refresh_material_list(FacesFrame &f, const SdsFrameHost &host, const std::vector<NqOBJ *> &objects)
{
    free_rows(&f.facematerial_list);
    const bool all_faces = !f.selectedfaces_only;
    int conflict = 0, disabled = 0, active = -1;
    for (NqOBJ *o : objects) {
        SurfaceFaces s = faces_of(o);
        if (!all_faces && s.resolution != FACE_MODE) {
            disabled = conflict = 1;
            break;
        }
        // Objects without faces add nothing. The `selected` test is needed here because the face
        // loop below indexes that array directly when just the selected faces count.
        if (!s.count || (!all_faces && !s.selected)) continue;
        int position = 0, unique = 0;
        bool first_face = true;
        std::vector<const char *> first_names;
        for (int i = 0; i < s.count && !conflict; i++) {
            if (!all_faces && !s.selected[i]) continue;
            NqLIST *l = material_list(o, i);
            if (all_faces) {
                // The name is looked up among the rows already made, so faces with wood, steel and
                // steel, glass give the three rows wood, steel, glass. Order is that of first
                // appearance.
                for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next)
                    if (!NqFindName(&f.facematerial_list, n->name) &&
                        add_row(&f.facematerial_list, host, (NqFACEMATERIAL *)n, s.current, unique, &active))
                        unique++;
            } else if (first_face) {
                // The first selected face's names are kept beside the rows as the pattern for the
                // later faces. They point into the object's nodes, which is enough as they are
                // dropped with this object's pass.
                for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next)
                    if (add_row(&f.facematerial_list, host, (NqFACEMATERIAL *)n, s.current, position, &active)) {
                        position++;
                        first_names.push_back(n->name);
                    }
            } else {
                // Every later face lists the same entries in the same order, or the list conflicts.
                size_t k = 0;
                NqNODE *n = l ? l->head : nullptr;
                for (; n && n->next && k < first_names.size(); n = n->next, k++)
                    if (strcmp(n->name, first_names[k]) != 0) break;
                // Both lists must end together. Against wood, steel: the list steel, wood stops at
                // k = 0; wood alone runs out at k = 1; wood, steel, glass reaches k = 2 but still
                // has a node left. All three conflict.
                const bool same = k == first_names.size() && !(n && n->next);
                if (!same) conflict = 1;
            }
            first_face = false;
        }
        if (conflict) break;
    }
    if (f.gad_facemateriallist)
        NqSetAttrs(f.gad_facemateriallist, NqGLVA_List, &f.facematerial_list, NqMXGA_Active, NqIntToWord(active),
                   NqGA_Disabled, NqIntToWord(disabled), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
}

// ---- the pop-up menu ----

void free_menu(FacesFrame &f)
{
    // The order matters: the list view lets go of the menu first, then the gadget's own reference
    // is dropped, and the description the menu was built from is freed last.
    if (f.gad_facemateriallist) NqSetAttrs(f.gad_facemateriallist, NqGA_PopupMenu, NULL, NqTAG_END);
    if (f.facematerials_menu) NqSendMsgA3(f.facematerials_menu, NqRM_UNREF, NULL, NULL, NULL);
    f.facematerials_menu = nullptr;
    if (f.facematerials_newmenu) {
        // Entries 0 and 1 hold constant texts, so freeing starts at 2, where add_material puts its
        // NqStrDup copies. The fallback menu has an item count of 1 and thus frees no text. The
        // end entry is not part of the count either.
        for (int i = 2; i < f.facemenuitemcnt; i++) NqStrFree(f.facematerials_newmenu[i].text);
        NqFreeMem(f.facematerials_newmenu, sizeof(NqNEWMENU) * (size_t)f.facemenucapacity);
    }
    f.facematerials_newmenu = nullptr;
    f.facemenuitemcnt = f.facemenucapacity = 0;
}

NqNewMenu entry(NqUBYTE type, const char *text, NqINT method)
{
    NqNewMenu e = {};
    e.type = type;
    e.text = (char *)text;
    e.mth = method;
    return e;
}

// The list view's selected node, or null. It is a row of f.facematerial_list, which the next
// refresh frees, so callers that go on to edit the model copy its name first.
NqNODE *selected_row(const FacesFrame &f)
{
    NqNODE *node = nullptr;
    if (f.gad_facemateriallist) NqGetAttrs(f.gad_facemateriallist, NqGLVA_SelectedNode, &node, NqTAG_END);
    return node;
}

// Rebuilds the pop-up menu from nothing: "Detach", a bar and one item per material of the material
// layer. Without a selected row there is nothing to detach or swap, so the list view is left
// without a menu. It has to run after the rows are refreshed, since it depends on the selected
// one.
void update_menu(FacesFrame &f, const SdsFrameHost &host)
{
    free_menu(f);
    if (!f.gad_facemateriallist || !selected_row(f)) return;
    static const char DETACH[] = "Detach";
    NqINT n = 0;
    if (host.materials) {
        NqSendMsgA3(host.materials, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
        NqGetAttrs(host.materials, NqOLAYA_NumObjects, &n, NqTAG_END);
        if (n > MAX_MENU_MATERIALS) n = MAX_MENU_MATERIALS; // the menu lists the first ones only
        if (n > 0) {
            // Room for n materials plus "Detach", the bar and the end entry. With n = 5 the
            // capacity is 8: materials take indexes 2 to 6 and the end entry index 7.
            f.facemenucapacity = n + 3;
            f.facematerials_newmenu =
                (NqNEWMENU *)NqAllocMem(sizeof(NqNEWMENU) * (size_t)f.facemenucapacity, NqMEMF_CLEAR);
            if (f.facematerials_newmenu) {
                f.facematerials_newmenu[0] = entry(NqNM_ITEM, DETACH, NqSUBDIVGDM_DETACHFACEMATERIAL);
                f.facematerials_newmenu[1] = entry(NqNM_ITEM, NqNM_BAR, 0);
                f.facemenuitemcnt = 2;
                // The enumeration calls back into this gadget: each material arrives as
                // NqSUBDIVGDM_ADDMATERIAL, which faces_frame_dispatch hands to add_material. That
                // fills the next entry and advances facemenuitemcnt, so the count and the first
                // two entries must be in place before this call.
                NqSendMsg(host.materials, NqLLAYM_OOENUM, NqRA_TargetObject, host.gadget, NqRA_TargetMethod,
                          NqIntToWord(NqSUBDIVGDM_ADDMATERIAL), NqTAG_END);
                // Written after the enumeration, at the index the count has reached. The count is
                // not advanced, so the end entry stays outside the range that swap accepts and
                // free_menu frees.
                f.facematerials_newmenu[f.facemenuitemcnt] = entry(NqNM_END, NULL, 0);
            } else {
                f.facemenucapacity = 0;
            }
        }
        NqSendMsgA3(host.materials, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    // Reached with no description when there is no material layer, when it holds no objects or
    // when the allocation failed. The menu then offers "Detach" alone.
    if (!f.facematerials_newmenu) {
        f.facemenucapacity = 2;
        f.facematerials_newmenu = (NqNEWMENU *)NqAllocMem(sizeof(NqNEWMENU) * 2, NqMEMF_CLEAR);
        if (!f.facematerials_newmenu) {
            f.facemenucapacity = 0;
            return;
        }
        f.facematerials_newmenu[0] = entry(NqNM_ITEM, DETACH, NqSUBDIVGDM_DETACHFACEMATERIAL);
        f.facematerials_newmenu[1] = entry(NqNM_END, NULL, 0);
        f.facemenuitemcnt = 1;
    }
    f.facematerials_menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, host.gadget, NqMENUA_PopupMenu,
                                                   NqIntToWord(1), NqMENUA_NewMenu, f.facematerials_newmenu, NqTAG_END);
    if (!f.facematerials_menu) return;
    // The frame holds its own reference to the menu, which free_menu gives back with NqRM_UNREF.
    // The two calls must stay paired.
    NqSendMsgA3(f.facematerials_menu, NqRM_REF, NULL, NULL, NULL);
    NqSetAttrs(f.gad_facemateriallist, NqGA_PopupMenu, f.facematerials_menu, NqTAG_END);
}

// One material item from the material layer's enumeration; an item beyond the description's
// room (a layer that grew while it was enumerated) is left out.
void *add_material(FacesFrame &f, NqTAG *tags)
{
    NqOBJ *material = (NqOBJ *)NqTagVal(tags, NqRA_SenderObject, NULL);
    const int position = f.facemenuitemcnt;
    // The last slot is kept for the end entry: with capacity 8, position 7 is refused. The answer
    // is 1 here as well, the same as for an item that was added.
    if (!material || !f.facematerials_newmenu || position >= f.facemenucapacity - 1) return NqIntToWord(1);
    const char *name = nullptr;
    NqGetAttrs(material, NqRA_Name, &name, NqTAG_END);
    NqNEWMENU &e = f.facematerials_newmenu[position];
    e = entry(NqNM_ITEM, NULL, NqSUBDIVGDM_SWAPMATERIAL);
    e.text = NqStrDup(name ? name : "");
    // The item's message is its own index in the description. swap uses that index to read the
    // material's name back from `text`, so entries must not be reordered after this.
    e.msg = NqIntToWord(position);
    e.id = position + MENU_ID_BASE;
    f.facemenuitemcnt++;
    return NqIntToWord(1);
}

// ---- drag and drop ----

// The row hit at `position` and the vertical place within it (0 to 100); NULL for none.
NqNODE *hit_row(FacesFrame &f, void *position, int *within)
{
    if (!f.gad_facemateriallist) return nullptr;
    *within = 0;
    // The hit call writes the place within the row through `within` and answers with the row
    // number, negative for none. That number is then used to seek in f.facematerial_list, so the
    // list view must be showing this very list.
    const intptr_t row = NqWordToInt(NqSendMsgA3(f.gad_facemateriallist, NqGLVM_HIT, within, NULL, position));
    if (row < 0) return nullptr;
    NqNODE *node = nullptr;
    if (!NqListSeek(&f.facematerial_list, &node, NqLSEEK_BEGINNING, (int)row)) return nullptr;
    // The tail node of the list has a null `next` and is no row, so a seek that ends there counts
    // as a miss.
    return node && node->next ? node : nullptr;
}

// The name carried by a dragged face material. Objects of another class give null, and both
// can_drop and drop refuse on that.
const char *drag_name(NqOBJ *drag)
{
    const char *name = nullptr;
    if (drag && NqObjectIsOfKind(drag, NqCLID_SDSFACEMATERIAL)) NqGetAttrs(drag, NqRA_Name, &name, NqTAG_END);
    return name;
}

bool named(const NqNODE *n, const char *name)
{
    // The tests of `next` and `prev` exclude the list's end nodes, because can_drop asks about the
    // neighbours of the first and last row without checking that they exist.
    return n && n->next && n->prev && n->name && strcmp(n->name, name) == 0;
}

void *can_drop(FacesFrame &f, const SdsFrameHost &host, NqOBJ *drag, void *position)
{
    const char *name = drag_name(drag);
    int within = 0;
    NqNODE *target = name ? hit_row(f, position, &within) : nullptr;
    // Refuses drops that would change nothing: onto the dragged row itself, above a row that
    // already follows it, or below a row that already precedes it. With rows A, B, C and B
    // dragged, the lower half of A and the upper half of C are refused, the upper half of A and
    // the lower half of C accepted.
    if (!target || named(target, name)) return NULL;
    if (within <= 50) return named(target->prev, name) ? NULL : host.cursor_above;
    return named(target->next, name) ? NULL : host.cursor_below;
}

void *drop(FacesFrame &f, const SdsFrameHost &host, NqOBJ *drag, void *position)
{
    const char *name = drag_name(drag);
    int within = 0;
    NqNODE *target = name && host.model ? hit_row(f, position, &within) : nullptr;
    if (!target) return NqIntToWord(0);
    // Both names are copied before the model is touched: one belongs to the drag object, the other
    // to a row that a refresh would free.
    const std::string moved = name, onto = target->name ? target->name : "";
    NqSendMsgA3(host.model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(host.model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod,
              NqIntToWord(within <= 50 ? NqSUBDIVM_MOVEFACEMATERIALBEFORE : NqSUBDIVM_MOVEFACEMATERIALAFTER),
              NqOLAYA_PMsg, onto.c_str(), NqOLAYA_PMsg2, moved.c_str(), NqTAG_END);
    NqSendMsgA3(host.model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    // An accepted drop uses up the drag object made by `drag`. The early return above leaves it
    // alone, so on an answer of 0 it still belongs to the caller.
    NqObjectDelete(drag);
    return NqIntToWord(1);
}

void *drag(FacesFrame &f)
{
    const char *name = nullptr;
    if (f.gad_facemateriallist) NqGetAttrs(f.gad_facemateriallist, NqGLVA_SelectedString, &name, NqTAG_END);
    if (!name) return NULL;
    return NqObjectCreate(NqCLID_SDSFACEMATERIAL, NqRA_Name, name, NqTAG_END);
}

// ---- handlers ----

NqINT event_of(void *p1) { return (NqINT)NqWordToInt(p1); }

// One event of an integer field through the write guard: `write` runs for an entered number; a
// press opens the gadget's bracket, which its release or loss of focus closes (a click into the
// field, a loss of focus without typing and a refresh write nothing).
template <typename Write>
void entered(const SdsFrameHost &host, void *p1, void *p3, Write write)
{
    NqUBYTE none = 0;
    // The conditional yields the host's own flag where there is one, so that a bracket opened by a
    // press is still known at the release. The local stand-by lasts for this one event.
    p3::guarded_write(host.model, event_of(p1), host.undo_active ? *host.undo_active : none, NqWGK_LEVEL, p3, write);
}

// The face number entered into the field becomes the only selected face.
void select_face(const SdsFrameHost &host, void *p1, void *p3)
{
    if (!host.model) return;
    entered(host, p1, p3, [&] {
        NqSendMsgA3(host.model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        // The old selection is cleared first; the other way round this would also drop the face
        // just chosen. The face number travels in p3 as the handle, with the mode as the second
        // argument.
        NqSendMsg(host.model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_UNSELECTALLHANDLES),
                  NqOLAYA_PMsg, NqIntToWord(FACE_MODE), NqTAG_END);
        NqSendMsg(host.model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SELECTHANDLE),
                  NqOLAYA_PMsg, p3, NqOLAYA_PMsg2, NqIntToWord(FACE_MODE), NqTAG_END);
        NqSendMsg(host.model, NqMM_CHANGED, NqOLAYM_SELECTOBJ, 0, NqTAG_END);
        NqSendMsgA3(host.model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
}

// The id entered into the field goes to every selected face.
void set_face_id(const SdsFrameHost &host, void *p1, void *p3)
{
    entered(host, p1, p3, [&] { s3record::run_on_prims(host.app, host.model, "NqSetSelectedFaceId", p3); });
}

// The check box's click chooses which faces' materials the list shows; a press, a loss of focus
// and a refresh choose nothing.
void choose_selected_only(FacesFrame &f, void *p1, void *p3)
{
    p3::chosen_write(nullptr, p1, [&] { f.selectedfaces_only = NqWordToInt(p3) != 0; });
}

void detach(FacesFrame &f, const SdsFrameHost &host)
{
    NqNODE *row = selected_row(f);
    if (!row || !host.model) return;
    // Copied because the row belongs to the list, which a refresh during the edit may rebuild.
    const std::string name = row->name ? row->name : "";
    NqSendMsgA3(host.model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(host.model, NqOLAYM_PERFORMONSELECTEDA2,
                NqIntToWord(f.selectedfaces_only ? NqSUBDIVM_DETACHMATFROMSELFACES : NqSUBDIVM_DETACHMATFROMALLFACES),
                NULL, (void *)name.c_str());
    NqSendMsgA3(host.model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void swap(FacesFrame &f, const SdsFrameHost &host, void *p3)
{
    NqNODE *row = selected_row(f);
    NqOBJ *macros = macros_of(host);
    const intptr_t item = NqWordToInt(p3);
    // Index 0 is "Detach" and index 1 the bar, so materials start at 2; the upper bound keeps out
    // the end entry. The fallback menu has a count of 1, so no index passes.
    if (!row || !host.model || !macros || !f.facematerials_newmenu || item < 2 || item >= f.facemenuitemcnt) return;
    const std::string from = row->name ? row->name : "", to = f.facematerials_newmenu[item].text;
    s3record::bracket_on_prims(host.app, host.model, [&](NqOBJ *macros) {
        // The three parameters arrive in this order as p1, p2 and p3 of sds_swap_face_material:
        // the selected-only flag, the old name and the new name. Each must be followed by its
        // type.
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, host.model, NqMCT_ExecEMth,
                  "NqSwapFaceMaterial", NqMCT_ExecParam, NqIntToWord(f.selectedfaces_only), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, from.c_str(), NqMCT_ExecType, NqIntToWord(NqMCTP_STRING),
                  NqMCT_ExecParam, to.c_str(), NqMCT_ExecType, NqIntToWord(NqMCTP_STRING), NqTAG_END);
    });
}

// The browse field's file name, copied into a buffer of the size the host's file fields use; a
// name that does not fit is refused, never cut.
void attach_texture(FacesFrame &f, const SdsFrameHost &host)
{
    if (!host.model || !f.gad_facetexture) return;
    const char *file = nullptr;
    NqGetAttrs(f.gad_facetexture, NqFLA_File, &file, NqTAG_END);
    char name[256];
    // The limit is 255 characters, as the buffer also needs the terminating zero; a name of 256 is
    // refused. This test is what makes the strcpy below fit.
    if (!file || !*file || strlen(file) >= sizeof name) return;
    strcpy(name, file);
    NqSendMsgA3(host.model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(host.model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod,
              NqIntToWord(NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES), NqOLAYA_PMsg, NqIntToWord(1), NqOLAYA_PMsg2, name,
              NqTAG_END);
    NqSendMsgA3(host.model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    NqSendMsg(host.model, NqMM_CHANGED, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, 0, NqSUBDIVA_CurrentFaceMaterialName,
              0, NqTAG_END);
}

// The UV of the selected corners of the selected faces in the current face material: the first
// is shown, a component that differs by more than 1e-5 elsewhere is marked in conflict.
void refresh_face_uv(FacesFrame &f, const std::vector<NqOBJ *> &objects)
{
    bool first = true, disabled = false, conflict = false;
    bool marks[3] = {false, false, false};
    NqVECTOR shown = {0, 0, 0};
    for (NqOBJ *o : objects) {
        SurfaceFaces s = faces_of(o);
        if (s.resolution != FACE_MODE) {
            disabled = conflict = true;
            break;
        }
        NqUBYTE *corners = nullptr;
        NqGetAttrs(o, NqSUBDIVA_SelectedFaceVertices, &corners, NqTAG_END);
        if (!s.count || !s.selected || !s.current || !corners) continue;
        size_t first_corner = 0;
        // `corners` is one flat array over the corners of all faces, so the running offset must
        // advance for skipped faces too. It therefore sits in the loop's step, which `continue`
        // still executes. With 4, 3 and 4 corners the third face starts at 7.
        for (int i = 0; i < s.count; first_corner += (size_t)s.faces[i].vcount, i++) {
            if (!s.selected[i]) continue;
            NqFACEMATERIAL *e = (NqFACEMATERIAL *)NqFindName(material_list(o, i), s.current);
            if (!e || !e->uv) continue;
            for (int c = 0; c < s.faces[i].vcount; c++) {
                if (!corners[first_corner + (size_t)c]) continue;
                const NqVECTOR &uv = e->uv[c];
                if (first) {
                    shown = uv;
                    first = false;
                    continue;
                }
                const NqFLOAT a[3] = {uv.r, uv.s, uv.t}, b[3] = {shown.r, shown.s, shown.t};
                // Every later corner is compared with the first one shown, component by component,
                // so a difference in one of them marks that component alone.
                for (int k = 0; k < 3; k++)
                    if (a[k] - b[k] > 1e-5 || b[k] - a[k] > 1e-5) marks[k] = conflict = true;
            }
        }
    }
    if (!f.gad_faceuv) return;
    if (!first)
        NqSetAttrs(f.gad_faceuv, NqGA_Disabled, NqIntToWord(disabled), NqVCGA_ConflictX, NqIntToWord(marks[0]),
                   NqVCGA_ConflictY, NqIntToWord(marks[1]), NqVCGA_ConflictZ, NqIntToWord(marks[2]), NqVCGA_Vector,
                   &shown, NqTAG_END);
    else
        NqSetAttrs(f.gad_faceuv, NqGA_Disabled, NqIntToWord(disabled), NqGA_Conflict, NqIntToWord(1), NqTAG_END);
    (void)conflict; // the marks carry it
}

// An edit of "UV": the press opens an undo bracket that the release (or the loss of focus)
// closes, so that a drag is one undo step; each move writes the masked components.
void edit_face_uv(FacesFrame &f, const SdsFrameHost &host, void *p1, const NqVECTGVAL *v)
{
    if (!host.model) {
        if (f.gad_faceuv) NqSetAttrs(f.gad_faceuv, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
        return;
    }
    NqUBYTE ignored = 0;
    NqUBYTE &undo_active = host.undo_active ? *host.undo_active : ignored;
    p3::guarded_write(host.model, event_of(p1), undo_active, NqWGK_VECTOR, v, [&] {
        if (!v) return;
        // One bit per component: ordnum 0, 1 and 2 give the masks 1, 2 and 4. A negative ordnum
        // gives 0, which also avoids a shift by a negative amount.
        const NqINT mask = v->ordnum < 0 ? 0 : 1 << v->ordnum;
        NqSendMsgA3(host.model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsg(host.model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod,
                  NqIntToWord(NqSUBDIVM_SETSELECTEDFACEMATERIALUV), NqOLAYA_PMsg, NqIntToWord(mask), NqOLAYA_PMsg2, v,
                  NqTAG_END);
        NqSendMsgA3(host.model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
}

} // namespace

void faces_frame_refresh(FacesFrame &f, const SdsFrameHost &host, NqOBJ *sellist)
{
    if (sellist) NqSendMsgA3(sellist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    const std::vector<NqOBJ *> objects = selected_objects(sellist);
    if (f.gad_selectedface) refresh_selected_face(f, objects);
    if (f.gad_faceid) refresh_face_id(f, objects);
    if (f.gad_facemateriallist) refresh_material_list(f, host, objects);
    if (sellist) NqSendMsgA3(sellist, NqSLIM_RELEASE, NULL, NULL, NULL);
    // The select list is released before this call, so its lock is not held while update_menu
    // locks the material layer. The UV refresh afterwards locks the list again and reads the
    // selection anew, since it may have changed in between.
    update_menu(f, host);
    if (f.gad_faceuv) {
        if (sellist) NqSendMsgA3(sellist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        refresh_face_uv(f, selected_objects(sellist));
        if (sellist) NqSendMsgA3(sellist, NqSLIM_RELEASE, NULL, NULL, NULL);
    }
    if (sellist && f.gad_facecount) NqOWuSetTextIntGad(sellist, f.gad_facecount, NqSUBDIVA_FaceCount, NqGTA_Text);
    if (sellist && f.gad_selectfacevertices)
        NqOWuSetIntGad(sellist, f.gad_selectfacevertices, NqSUBDIVA_SelectFaceVertices, NqGCBA_Checked);
    if (sellist && f.gad_vertexuvsinfacemode)
        NqOWuSetIntGad(sellist, f.gad_vertexuvsinfacemode, NqSUBDIVA_VertexUVsInFaceMode, NqGCBA_Checked);
}

bool faces_frame_dispatch(FacesFrame &f, const SdsFrameHost &host, NqINT method, void *p1, void *p2, void *p3,
                          void **result)
{
    // Most methods answer with the gadget itself; those that produce a value replace it. For a
    // method that is not the frame's, the function returns false and leaves `*result` untouched,
    // so the caller can pass it on.
    void *answer = host.gadget;
    switch (method) {
    case NqSUBDIVGDM_SELECTEDFACE: select_face(host, p1, p3); break;
    case NqSUBDIVGDM_FACEID: set_face_id(host, p1, p3); break;
    case NqSUBDIVGDM_SELECTEDFACESONLY: choose_selected_only(f, p1, p3); break;
    case NqSUBDIVGDM_SELECTEDFACEMATERIAL: {
        NqNODE *row = selected_row(f);
        // The material is recorded on the release alone; the list is also set to report presses,
        // which must not add an edit. The name is copied because the recorded change can lead to a
        // refresh that frees the row.
        if (event_of(p1) == NqOGM_GADGETUP && row && host.model) {
            const std::string name = row->name ? row->name : "";
            record_set(host, NqSUBDIVA_CurrentFaceMaterialName, (void *)name.c_str(), NqMCTP_STRING);
        }
        break;
    }
    case NqSUBDIVGDM_DETACHFACEMATERIAL: detach(f, host); break;
    case NqSUBDIVGDM_SWAPMATERIAL: swap(f, host, p3); break;
    case NqSUBDIVGDM_ADDMATERIAL: answer = add_material(f, (NqTAG *)p3); break;
    case NqSUBDIVGDM_DRAGFACEMATERIAL: answer = drag(f); break;
    case NqSUBDIVGDM_CANDROPFACEMATERIAL: answer = can_drop(f, host, (NqOBJ *)p1, p2); break;
    case NqSUBDIVGDM_DROPFACEMATERIAL: answer = drop(f, host, (NqOBJ *)p1, p2); break;
    case NqSUBDIVGDM_FACETEXTURE: {
        const char *name = (const char *)p3;
        // The attach button is usable just while the browse field holds a name; attach_texture
        // then reads the name from the field itself.
        if (f.gad_attach_facetexture)
            NqSetAttrs(f.gad_attach_facetexture, NqGA_Disabled, NqIntToWord(!name || !*name), NqTAG_END);
        break;
    }
    case NqSUBDIVGDM_ATTACHFACETEXTURE: attach_texture(f, host); break;
    case NqSUBDIVGDM_FACEUV: edit_face_uv(f, host, p1, (const NqVECTGVAL *)p3); break;
    case NqSUBDIVGDM_SELECTFACEVERTICES:
    case NqSUBDIVGDM_VERTEXUVSINFACEMODE: {
        NqOBJ *box = method == NqSUBDIVGDM_SELECTFACEVERTICES ? f.gad_selectfacevertices : f.gad_vertexuvsinfacemode;
        if (!host.model) {
            if (box) NqSetAttrs(box, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
            break;
        }
        // Chosen by the release alone: a press or a loss of focus records nothing.
        p3::chosen_write(host.model, p1, [&] {
            NqINT checked = 0;
            if (box) NqGetAttrs(box, NqGCBA_Checked, &checked, NqTAG_END);
            record_set(host,
                       method == NqSUBDIVGDM_SELECTFACEVERTICES ? NqSUBDIVA_SelectFaceVertices
                                                                : NqSUBDIVA_VertexUVsInFaceMode,
                       NqIntToWord(checked), NqMCTP_INT);
        });
        break;
    }
    default: return false;
    }
    *result = answer;
    return true;
}

void sds_frames_free(UVFrame &uv, FacesFrame &faces, const SdsFrameHost &host)
{
    (void)host;
    free_menu(faces);
    free_rows(&faces.facematerial_list);
    // As with the material rows, an all-zero list was not initialised and must not reach
    // NqRemHead. The loop below frees each node at the size of UVChannelNode, so the node must
    // stay that struct's first member.
    if (!uv.uv_channellist.head) return; // never initialised
    while (NqNODE *n = NqRemHead(&uv.uv_channellist)) {
        NqStrFree(n->name);
        NqFreeMem(n, sizeof(UVChannelNode));
    }
}

bool faces_frame_build(FacesFrame &f, const SdsFrameHost &host, NqOBJ *outer)
{
    // A frame that already has its packer is not built again. On failure the widgets made so far
    // stay in their fields and the rest keep their earlier value, which is why the refresh tests
    // each pointer.
    if (f.pack) return true;
    f.pack = sds_packer(outer, NqPAOF_VERTICAL, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY);
    NqOBJ *row = f.pack ? sds_packer(f.pack, NqPAOF_HORIZONTAL, NqPAPF_FILLX) : nullptr;
    if (!row) return false;
    NqOBJ *g = host.gadget, *w = host.window;
    const char *help = P3SUBDIV_HELP;
    NqTAG count[] = {{NqGTA_Columns, NqIntToWord(4)},
                     {NqOGA_UseModuleWidth, NqIntToWord(1)},
                     {NqGTA_Border, NqIntToWord(1)},
                     {NqTAG_END, NULL}};
    NqTAG checked[] = {{NqGCBA_Checked, NqIntToWord(f.selectedfaces_only)}, {NqTAG_END, NULL}};
    // Drag, drop and the drop test all come back to the gadget as methods that
    // faces_frame_dispatch handles. The object offset points the list view at the row's
    // icon_holder, so it follows the struct if its layout changes.
    NqTAG list[] = {{NqWGA_MinHeight, NqIntToWord(60)},
                    {NqWGA_DragSourceObj, g},
                    {NqWGA_DragSourceMth, NqIntToWord(NqSUBDIVGDM_DRAGFACEMATERIAL)},
                    {NqWGA_DropTargetObj, g},
                    {NqWGA_DropMth, NqIntToWord(NqSUBDIVGDM_DROPFACEMATERIAL)},
                    {NqWGA_CanDropMth, NqIntToWord(NqSUBDIVGDM_CANDROPFACEMATERIAL)},
                    {NqGA_ReportGadgetDown, NqIntToWord(1)},
                    {NqGLVA_ObjectOffset, NqIntToWord(offsetof(FaceMaterialNode, icon_holder))},
                    {NqTAG_END, NULL}};
    NqTAG uv[] = {{NqVCGA_UnitConverter, host.unitconverter}, {NqVCGA_UnitType, NqIntToWord(4)}, {NqTAG_END, NULL}};
    struct Part {
        NqOBJ **widget;
        NqOBJ *packer;
        p3::WidgetDef def;
    };
    const Part first[] = {
        {&f.gad_facecount, row, {NqCLID_TEXT, p3subdiv_text(NqSDIVSS_Faces), "", help, 0, count}},
        {&f.gad_selectedface,
         row,
         {NqCLID_INTEGER, p3subdiv_text(NqSDIVSS_SelectedFace), "", help, NqSUBDIVGDM_SELECTEDFACE, nullptr}},
        {&f.gad_faceid,
         row,
         {NqCLID_INTEGER, p3subdiv_text(NqS_FaceId), p3subdiv_text(NqS_FaceIdTip), help, NqSUBDIVGDM_FACEID, nullptr}},
        {&f.gad_selectedfacesonly,
         f.pack,
         {NqCLID_CHECKBOX, p3subdiv_text(NqSDIVSS_SelectedFacesOnly), p3subdiv_text(NqSDIVSS_SelectedFacesOnlyTip),
          help, NqSUBDIVGDM_SELECTEDFACESONLY, checked}},
        {&f.gad_facemateriallist,
         f.pack,
         {NqCLID_LISTVIEW, p3subdiv_text(NqSDIVSS_FaceMaterial), "", help, NqSUBDIVGDM_SELECTEDFACEMATERIAL, list}},
    };
    for (const Part &p : first)
        if (!(*p.widget = p3::add_widget(g, w, p.packer, p.def))) return false;
    NqOBJ *texture_row = sds_packer(f.pack, NqPAOF_HORIZONTAL, NqPAPF_FILLX);
    if (!texture_row) return false;
    const Part rest[] = {
        {&f.gad_facetexture,
         texture_row,
         {NqCLID_BROWSEGADGET, p3subdiv_text(NqS_FaceTexture), p3subdiv_text(NqS_FaceTextureTip), help,
          NqSUBDIVGDM_FACETEXTURE, nullptr}},
        {&f.gad_attach_facetexture,
         texture_row,
         {NqCLID_BUTTON, p3subdiv_text(NqS_AttachFaceTexture), p3subdiv_text(NqS_AttachFaceTextureTip), help,
          NqSUBDIVGDM_ATTACHFACETEXTURE, nullptr}},
        {&f.gad_faceuv,
         f.pack,
         {NqCLID_VECTORGADGET, p3subdiv_text(NqSDIVSS_FaceUV), p3subdiv_text(NqSDIVSS_FaceUVTip), help,
          NqSUBDIVGDM_FACEUV, uv}},
        {&f.gad_selectfacevertices,
         f.pack,
         {NqCLID_CHECKBOX, p3subdiv_text(NqSDIVSS_SelectFaceVertices), p3subdiv_text(NqSDIVSS_SelectFaceVerticesTip),
          help, NqSUBDIVGDM_SELECTFACEVERTICES, nullptr}},
        {&f.gad_vertexuvsinfacemode,
         f.pack,
         {NqCLID_CHECKBOX, p3subdiv_text(NqSDIVSS_VertexUVsInFaceMode), p3subdiv_text(NqSDIVSS_VertexUVsInFaceModeTip),
          help, NqSUBDIVGDM_VERTEXUVSINFACEMODE, nullptr}},
    };
    for (const Part &p : rest)
        if (!(*p.widget = p3::add_widget(g, w, p.packer, p.def))) return false;
    return true;
}

// ---- the extension methods ----

void *sds_set_selected_face_id(NqOBJ *layer, void *, void *, void *p3)
{
    if (!layer) return NqIntToWord(1);
    const NqUINT id = (NqUINT)NqWordToInt(p3);
    edit_selection(layer, [id](NqOBJ *o) {
        SurfaceFaces s = faces_of(o);
        if (!s.count) return false;
        bool changed = false;
        // The largest id is taken over all faces after the new id is written, selected or not.
        // With ids 3, 7, 5 and the second face set to 4, the ids become 3, 4, 5 and the next free
        // id is 6.
        NqUINT largest = 0;
        for (int i = 0; i < s.count; i++) {
            if (s.selected && s.selected[i]) {
                s.faces[i].face_id = (NqINT)id;
                changed = true;
            }
            if ((NqUINT)s.faces[i].face_id > largest) largest = (NqUINT)s.faces[i].face_id;
        }
        NqSetAttrs(o, NqSUBDIVA_NextFaceId, NqIntToWord((NqINT)(largest + 1)), NqTAG_END);
        if (changed) announce_faces(o);
        return changed;
    });
    return NqIntToWord(1);
}

void *sds_swap_face_material(NqOBJ *layer, void *p1, void *p2, void *p3)
{
    // Both names are required; without one the call does nothing and still answers 1. They are
    // copied below so that they stay valid while the loop frees node names.
    if (!layer || !p2 || !p3) return NqIntToWord(1);
    const bool selected_only = NqWordToInt(p1) != 0;
    const std::string from = (const char *)p2, to = (const char *)p3;
    edit_selection(layer, [&](NqOBJ *o) {
        SurfaceFaces s = faces_of(o);
        bool changed = false;
        for (int i = 0; i < s.count; i++) {
            if (selected_only && !(s.selected && s.selected[i])) continue;
            NqLIST *l = material_list(o, i);
            for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next) {
                if (!n->name || from != n->name) continue;
                // The new name is duplicated before the old one is freed, so a failed allocation
                // leaves the entry with its old name and does not count as a change.
                char *copy = NqStrDup(to.c_str());
                if (!copy) continue;
                NqStrFree(n->name);
                n->name = copy;
                changed = true;
            }
        }
        if (changed) {
            announce_faces(o);
            // The wire is updated once per changed object, after all its faces are renamed, and
            // not once per entry.
            NqSendMsgA3(o, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqTTM_MATERIALCHANGED));
        }
        return changed;
    });
    return NqIntToWord(1);
}

bool sds_frames_register_extensions()
{
    // These strings must equal the names used by set_face_id and swap, which call the methods by
    // name. If the first registration fails, the second is not tried and the result is false.
    return NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqSetSelectedFaceId", sds_set_selected_face_id) &&
           NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqSwapFaceMaterial", sds_swap_face_material);
}

} // namespace p3sds
