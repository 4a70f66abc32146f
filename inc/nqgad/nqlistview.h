/*
 * The host's list view (34): shows the nodes of an NqLIST (kept, not copied: the owner keeps it
 * alive while the view shows it), one row per node with the node's name as text. NqMXGA_Active
 * is the position of the selected row, -1 for none; a user's pick of a row reports
 * NqOGM_GADGETUP with that position.
 *
 * With NqGLVA_ObjectOffset the rows show an icon: the object stored at that byte offset in the
 * node (NULL: no icon).
 *
 * Rows are NQ_LISTVIEW_ROWHEIGHT units high from the top. NqGLVM_HIT (p1 an int * or NULL, p3 a
 * vertical position) answers the row at that position, or -1 below the last row or above the
 * first; *p1 receives the place inside the row from 0 (its top) to 100 (its bottom).
 * The view is a drag source and a drop target through the widget attributes NqWGA_DragSource*
 * and NqWGA_DropTargetObj / CanDropMth / DropMth (drop positions are vertical positions).
 */
#ifndef NQ_NQGAD_NQLISTVIEW_H
#define NQ_NQGAD_NQLISTVIEW_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_LISTVIEW 34u

#define NqGLVA_List 34500           /* NqLIST *: the rows (SET, GET) */
#define NqGLVA_SelectedNode 34502   /* GET: the selected node, NULL for none */
#define NqGLVA_SelectedString 34503 /* GET: the selected node's name, NULL for none */
#define NqGLVA_ObjectOffset 34504   /* byte offset of a row's icon object in its node; -1: none */
#define NqGLVA_Count 34505          /* GET: number of rows */

#define NqGLVM_HIT 34001 /* p1 int * (place inside the row, 0 to 100), p3 vertical position */
#define NQ_LISTVIEW_ROWHEIGHT 20

/* Nonzero when the class exists after the call. */
int NqRegisterListViewClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
