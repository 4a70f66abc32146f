/*
 * The host's menus (13, "nqmenu"): a menu made from an NqNewMenu description
 * for a window or gadget (NqMENUA_Window). The description is copied at
 * creation (texts included), so the caller may free it at once. When the user
 * picks an item, the menu sends the item's method to its window with the
 * item's message value as p3; headless, NqMENUM_PICK is that pick.
 */
#ifndef NQ_NQWIN_NQMENU_H
#define NQ_NQWIN_NQMENU_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MENU 13u

/* One entry of a menu description; an array ends with an entry of type NqNM_END. */
typedef struct nqnewmenu {
    NqUBYTE type;  /* NqNM_ */
    char *text;    /* NqNM_BAR: a separator; NqNM_MORE: the address of the next array */
    char *key;     /* shortcut */
    NqUWORD flags; /* NqMF_CHECKIT ... */
    NqINT mutex;
    void *callback;
    NqINT mth;   /* method sent to the menu's window when the item is picked */
    void *msg;   /* its p3 */
    NqOBJ *icon; /* not referenced */
    NqINT id;
} NqNewMenu;
typedef NqNewMenu NqNEWMENU;

#define NqNM_END 0
#define NqNM_MENU 1
#define NqNM_ITEM 2
#define NqNM_SUB 3
#define NqNM_MORE 4
#define NqNM_BAR ((char *)-1)

/* Item flags */
#define NqMENUF_CHECKED 1
#define NqMENUF_GHOSTED 2

/* nonzero when the class exists after the call */
int NqRegisterMenuClass(NqAPP *app);

/* Replaces the text of each entry of `menu` up to its NqNM_END (separators and NqNM_MORE
   links left as they are) by the text of `table`'s entry whose number the text holds (a
   pointer-sized integer); another negative number becomes "". The array is localised in place, once. */
void NqLocaleMenu(NqNewMenu *menu, NqLOCALE *table);

/* Methods */
/* p1 id (0 names no item), p3 non-zero: every item with that id checked (ghosted), zero: not;
   answers nonzero when some item has the id. */
#define NqMENUM_CHECKBYID 13009
#define NqMENUM_GHOSTBYID 13010
#define NqMENUM_PICK                                                                                                   \
    13020 /* p3 index of the item among the items and sub-items: the pick;
                                   answers the method's answer (NULL for a ghosted item) */

/* Attributes */
#define NqMENUA_Window 13502
#define NqMENUA_NewMenu 13503 /* NqNewMenu *: the description (create) */
#define NqMENUA_Accelerated 13508
#define NqMENUA_PopupMenu 13509
#define NqMENUA_ItemCount 13520 /* get: items and sub-items */
#define NqMENUA_Items 13521     /* get: const NqNewMenu *, the copied entries (ended by NqNM_END) */

NQ_EXTERN_C_END

#endif
