/*
 * The host's rename list view (1228, "nqrenamelv"): a list view (34) whose rows' names the user
 * may edit in place. NqRLVM_EDITNAME starts editing the selected row; when the user ends the
 * edit (headless: NqRLVM_RENAME sent to the view with the new name), the view reports it to the
 * objects its changes are mapped to, as the event NqRLVM_RENAME with the name as the value. The
 * view renames nothing itself: the owner of the list decides. An edit ends unreported once its
 * row is no longer the selected one (another row picked, another list shown).
 */
#ifndef NQ_NQGAD_NQRENAMELV_H
#define NQ_NQGAD_NQRENAMELV_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RENAMELISTVIEW 1228u

#define NqRLVM_RENAME 1228000   /* p3 const char *: the edit ends with this name (reported, 0 when none ran) */
#define NqRLVM_EDITNAME 1228001 /* starts editing the selected row's name; 0 without a selection */

#define NqRLVA_Editing 1228500 /* GET: the node whose name is being edited, NULL for none */

/* Nonzero when the class exists after the call. */
int NqRegisterRenameListViewClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
