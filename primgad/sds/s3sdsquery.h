// What the subdivision-surface tool bar (s3subdiv.cpp) asks of its enabling queries
// (s3sdsquery.cpp) and of its refresh (s3sdsrefresh.cpp).
#ifndef NQ_PRIMGAD_SDS_S3SDSQUERY_H
#define NQ_PRIMGAD_SDS_S3SDSQUERY_H

#include <vector>

#include "nqobj/nqsubdiv.h"
#include "oops/nqoops.h"

namespace s3sds {

// What the bar reads of one selected object, in one GET of its arrays (valid until it changes)
// and one pass over its faces and selection flags: what every enabling condition asks, counted
// only as far as a condition asks (at most three selected vertices or edges, two selected faces,
// two triangles).
struct Surface {
    bool editing = false;
    NqINT resolution = 0;  // 0 point, 1 edge, 2 face
    bool reported = false; // the object answered its resolution (a subdivision surface does)
    NqINT points = 0, faces = 0, edge_count = 0;
    NqINT type = 0, phong = 0;
    const NqSUBDIVFACE *face = NULL;
    const NqUBYTE *sel_vertices = NULL, *sel_edges = NULL, *sel_faces = NULL;
    bool has_vertices = false, has_faces = false; // the selection arrays exist
    bool hidden = false, smooth = false, uv = false;
    NqINT vertices = 0, edges = 0, selected_faces = 0; // selected, up to 3, 3 and 2
    NqINT triangles = 0, selected_triangles = 0;       // up to 2 each
    bool corner_selected = false;                      // a face with a selected corner
    bool side_selected = false;                        // a face with both corners of one side selected
    // A face of more than 3 corners with an even count of selected corners, more than 1 and
    // fewer than all but one.
    bool even_inner = false;
    bool rounded_vertex = false, smooth_vertex = false; // a selected vertex without / with a smooth normal
};

// The object `o` as read: inside a QueryScope once for the whole scope (the answer lives as long
// as the scope), else afresh into `own`.
const Surface &surface_of(NqOBJ *o, Surface *own);

// The answer of the enabling query `method` (one of the bar's NqSUBDIVTGCM_QUERY... class
// methods) for `count` selected objects listed in `list` (nodes of NqSELECTED): 1 when the
// operation may run on the selection, 0 when not. `queryid` is the id the tool was installed with
// (0 from the refresh) and does not change the answer. Queries only read the objects. `handled`
// is set false, and 0 answered, for any other method.
int query(int method, NqINT count, NqINT queryid, NqLIST *list, bool *handled);

// While a scope lives, the queries read each selected object once and answer every later query
// from what they read: a refresh, which asks every query of one unchanging selection, opens one
// around its queries.
class QueryScope {
  public:
    QueryScope();
    ~QueryScope();
    QueryScope(const QueryScope &) = delete;
    QueryScope &operator=(const QueryScope &) = delete;
};

// The bar's refresh (its Bar::refresh, run on NqRM_UPDATE after the base and the rows have
// refreshed): enables or disables every button and pop-up menu item through the queries, picks the
// operation and the tip of each multi-operation button and shows the selection resolution and the
// rounding of the objects selected in `selectlist`. `rec` is the bar's record (NqSUBDIVTOOLDATA).
void refresh(NqOBJ *gadget, void *rec, NqOBJ *selectlist);

// The changes of a selected subdivision surface (attribute tags and edit methods) that call for
// the refresh.
const std::vector<NqINT> &watched();

// True when `changed` is one of watched(); for any other value the base answers.
bool needs_update(NqINT changed);

} // namespace s3sds

#endif
