/*
 * Check items and hooks of the host's menus (13, nqwin/nqmenu.h). A pick of an item flagged
 * NqNMF_CHECKBUTTON turns its check mark (NqNMF_CHECKED) over first; an item with a hook (its
 * `callback`, an NqMENUHOOK) then calls the hook in place of sending its method: with the
 * menu's window, the entry, its check state after the pick, the entry's index and its message
 * value. The hook's answer is the pick's answer; the menu is held meanwhile.
 */
#ifndef NQ_NQWIN_NQMENUHOOK_H
#define NQ_NQWIN_NQMENUHOOK_H

#include "nqwin/nqmenu.h"

NQ_EXTERN_C_BEGIN

#define NqNMF_CHECKED NqMENUF_CHECKED
#define NqNMF_CHECKBUTTON 4

typedef int (*NqMENUHOOK)(NqOBJ *window, NqNewMenu *entry, int checked, int index, void *msg);

NQ_EXTERN_C_END

#endif
