/*
 * The host's tree view (281): shows a tree of list nodes that its owner keeps (not copied: the
 * owner keeps them alive while the view shows them, and gives the list again after changing
 * it). Each node's name is its text; the node's children are an NqLIST at the byte offset
 * NqTVA_ChildOffset inside the node, and the node's 32-bit state word lies at
 * NqTVA_StateOffset. Rows are the nodes depth-first, every level shown, at most
 * NqTV_MAXROWS of them, and at most NqTV_MAXDEPTH levels deep.
 *
 * A user's pick (NqOGM_GADGETUP whose event carries a row) makes that row's node the picked
 * node; a pick outside every row picks nothing. Either way the pick is reported as the widget
 * base reports changes. Giving the node list again keeps the picked row.
 */
#ifndef NQ_NQGAD_NQTREEVIEW_H
#define NQ_NQGAD_NQTREEVIEW_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TREEVIEW 281u

#define NqTVA_ChildOffset 281500 /* NqINT: byte offset of a node's child list (SET, GET) */
#define NqTVA_PickedNode 281501  /* GET: the picked node, NULL for none */
#define NqTVA_Nodes 281502       /* NqLIST *: the root nodes (SET, GET) */
#define NqTVA_StateOffset 281503 /* NqINT: byte offset of a node's state word (SET, GET) */
#define NqTVA_Option9 281509     /* NqINT: kept (SET, GET) */
#define NqTVA_Option14 281514    /* NqINT: kept (SET, GET) */
#define NqTVA_RowCount 281520    /* GET: the rows shown */

#define NqTV_MAXROWS 100000
#define NqTV_MAXDEPTH 256

/* Nonzero when the class exists after the call. */
int NqRegisterTreeViewClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
