// The host's menu class (13, "nqmenu"): a copy of a menu description whose
// picked items call their hook or send their method to the menu's window.
#include "nqwin/nqmenu.h"
#include "nqwin/nqmenuhook.h"

#include <vector>

#include "nqwinprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"

using namespace nqwin;

namespace {

struct MenuData {
    NqOBJ *window;
    NqINT popup, accelerated;
    NqNewMenu *entries; // the copy, ended by NqNM_END
    int count;          // entries before the end
};

NqCLASSREG menu_reg;

MenuData *mdata(NqCLASS *cl, NqOBJ *obj) { return (MenuData *)NqCL_IADDR(cl, obj); }

bool owns_text(const NqNewMenu &e) { return e.text && e.text != NqNM_BAR; }
bool is_item(const NqNewMenu &e) { return e.type == NqNM_ITEM || e.type == NqNM_SUB; }

void free_entries(MenuData *m)
{
    if (!m->entries) return;
    for (int i = 0; i < m->count; i++)
        if (owns_text(m->entries[i])) NqStrFree(m->entries[i].text);
    NqFreeMem(m->entries, sizeof(NqNewMenu) * (m->count + 1));
    m->entries = nullptr;
    m->count = 0;
}

// Copies a description, following NqNM_MORE into the arrays it continues in.
bool copy_entries(MenuData *m, const NqNewMenu *desc)
{
    std::vector<NqNewMenu> flat;
    for (const NqNewMenu *e = desc; e && e->type != NqNM_END;) {
        if (e->type == NqNM_MORE) {
            e = (const NqNewMenu *)e->text;
            continue;
        }
        flat.push_back(*e);
        e++;
    }
    m->entries = (NqNewMenu *)NqAllocMem(sizeof(NqNewMenu) * (flat.size() + 1), NqMEMF_CLEAR);
    if (!m->entries) return false;
    m->count = (int)flat.size();
    for (int i = 0; i < m->count; i++) {
        m->entries[i] = flat[i];
        if (owns_text(flat[i])) m->entries[i].text = NqStrDup(flat[i].text);
    }
    return true;
}

NqNewMenu *item_at(MenuData *m, int index)
{
    for (int i = 0; i < m->count; i++)
        if (is_item(m->entries[i]) && index-- == 0) return &m->entries[i];
    return nullptr;
}

int item_count(MenuData *m)
{
    int n = 0;
    for (int i = 0; i < m->count; i++)
        if (is_item(m->entries[i])) n++;
    return n;
}

// Sets or clears `flag` of every entry with `id`; false when none has it. Id 0 is no id (that of
// separators and of items given none), so it names no entry.
bool set_flag_by_id(MenuData *m, int id, NqUWORD flag, bool on)
{
    bool found = false;
    for (int i = 0; id != 0 && i < m->count; i++) {
        if (m->entries[i].id != id) continue;
        found = true;
        if (on)
            m->entries[i].flags |= flag;
        else
            m->entries[i].flags &= ~flag;
    }
    return found;
}

void *pick(NqOBJ *menu, MenuData *m, int index)
{
    NqNewMenu *e = item_at(m, index);
    if (!e || (e->flags & NqMENUF_GHOSTED)) return NULL;
    if (e->flags & NqNMF_CHECKBUTTON) e->flags ^= NqMENUF_CHECKED;
    if (e->callback) {
        NqHeld held(menu); // the hook may close the window that owns the menu
        NqNewMenu entry = *e;
        return NqIntToWord(
            ((NqMENUHOOK)entry.callback)(m->window, &entry, (entry.flags & NqMENUF_CHECKED) != 0, index, entry.msg));
    }
    if (!e->mth || !m->window) return NULL;
    return NqSendMsgA3(m->window, e->mth, NULL, NULL, e->msg);
}

// A new description replaces the menu's copy.
int new_menu_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    MenuData *m = mdata(cl, obj);
    free_entries(m);
    copy_entries(m, *(const NqNewMenu **)v);
    return 1;
}

int item_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = item_count(mdata(cl, obj));
    return 1;
}

int items_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const NqNewMenu **)v = mdata(cl, obj)->entries;
    return 1;
}

// The entries are handed over and out as the array they are.
const NqTAGNAME menu_attrs[] = {
    NqField("Window", NqMENUA_Window, NqTID_OBJECT, NqIN(MenuData, window)),
    NqField("PopupMenu", NqMENUA_PopupMenu, NqTID_INTEGER, NqIN(MenuData, popup)),
    NqField("Accelerated", NqMENUA_Accelerated, NqTID_INTEGER, NqIN(MenuData, accelerated)),
    NqAccess("NewMenu", NqMENUA_NewMenu, NqTID_LIST, nullptr, new_menu_set),
    NqAccess("ItemCount", NqMENUA_ItemCount, NqTID_INTEGER, item_count_get, nullptr),
    NqAccess("Items", NqMENUA_Items, NqTID_LIST, items_get, nullptr),
    NqTAGNAME{},
};
const NqATTRCLASS menu_class = {menu_attrs, nullptr, "Menu", nullptr, nullptr, nullptr};

// A copy has entries of its own.
void *menu_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &menu_class);
    if (!c) return NULL;
    MenuData *m = mdata(cl, c);
    m->entries = nullptr;
    m->count = 0;
    if (mdata(cl, obj)->entries) copy_entries(m, mdata(cl, obj)->entries);
    return c;
}

} // namespace

static void *menu_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return menu_copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &menu_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: free_entries(mdata(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqMENUM_CHECKBYID:
        return set_flag_by_id(mdata(cl, obj), NqWordToInt(p1), NqMENUF_CHECKED, p3 != NULL) ? NqIntToWord(1) : NULL;
    case NqMENUM_GHOSTBYID:
        return set_flag_by_id(mdata(cl, obj), NqWordToInt(p1), NqMENUF_GHOSTED, p3 != NULL) ? NqIntToWord(1) : NULL;
    case NqMENUM_PICK: return pick(obj, mdata(cl, obj), NqWordToInt(p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&menu_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void NqLocaleMenu(NqNewMenu *menu, NqLOCALE *table)
{
    for (NqNewMenu *e = menu; e && table && e->type != NqNM_END; e++) {
        if (e->type == NqNM_MORE || e->text == NqNM_BAR) continue; // a NULL text is entry 0
        intptr_t entry = (intptr_t)e->text;
        e->text = entry >= 0 ? table[entry].value : (char *)"";
    }
}

int NqRegisterMenuClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MENU, menu_dispatch, (int)sizeof(MenuData), "nqmenu", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &menu_reg);
}
