// Helpers shared by the host's scene object classes.
#ifndef NQ_HOST_NQOBJ_NQOBJPRIVATE_H
#define NQ_HOST_NQOBJ_NQOBJPRIVATE_H

#include "nqobjstandin.h"
#include "nqsystem/nqhostattrs.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqobj {

using nqhost::array_descr;
using nqhost::attr_descr;
using nqhost::bounded_descr;

// After the state of two levels was exchanged: each gets its own children back (the children
// are objects of their own, not state of the level). Nothing for other objects.
void keep_own_children(NqOBJ *a, NqOBJ *b);

// After the state of two surfaces was exchanged: their UV spaces, face-material settings and
// corner selection (kept beside the instance) are exchanged too. Nothing for other objects.
void sds_face_swap(NqOBJ *a, NqOBJ *b);

// The start of a scene object's READ: the file object of `tags`, the superclass's part and the
// version of the class's record, refused when newer than `newest`. Answers -1 after reporting
// (the read fails), else the version (0: a record written before the class kept its data, so
// there is nothing more to read); *file is the file object. `name` names the class in reports.
int read_start(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, NqCLID clid, int newest, const char *name,
               NqOBJ **file);

} // namespace nqobj

#endif
