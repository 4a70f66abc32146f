// What the subdivision-surface tool bar (s3subdiv.cpp) asks of its enabling queries
// (s3sdsquery.cpp) and of its refresh (s3sdsrefresh.cpp).
#ifndef NQ_PRIMGAD_SDS_S3SDSQUERY_H
#define NQ_PRIMGAD_SDS_S3SDSQUERY_H

#include "oops/nqoops.h"

namespace s3sds {

// The answer of the enabling query `method` (one of the bar's NqSUBDIVTGCM_QUERY... class
// methods) for `count` selected objects listed in `list` (nodes of NqSELECTED): 1 when the
// operation may run on the selection, 0 when not. `queryid` is the id the tool was installed with
// (0 from the refresh) and does not change the answer. Queries only read the objects. `handled`
// is set false, and 0 answered, for any other method.
int query(int method, NqINT count, NqINT queryid, NqLIST *list, bool *handled);

// The bar's refresh, run on NqRM_UPDATE after the base has refreshed its own buttons: enables or
// disables every button and pop-up menu item through the queries, picks the operation and the tip
// of each multi-operation button and shows the selection resolution and the rounding of the
// selected objects. `cl` is the bar's class (whose instance data the gadget holds); answers the
// gadget.
NqOBJ *refresh(NqCLASS *cl, NqOBJ *gadget);

// Shows the rounding of the selection of `selectlist` in the bar's rounding cycle (labels, value,
// conflict, disabled); answers the conflict flag.
bool set_sharpness_gad(NqCLASS *cl, NqOBJ *gadget, NqOBJ *selectlist);

// True when a change of `changed` (an attribute tag or the edit method of a selected subdivision
// surface) calls for the refresh; for any other value the base answers.
bool needs_update(NqINT changed);

} // namespace s3sds

#endif
