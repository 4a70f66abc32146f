// What the subdivision surface's dispatcher calls of its UV spaces and face materials
// (nqsdsface.cpp).
#ifndef NQ_HOST_NQOBJ_NQSDSFACEPRIVATE_H
#define NQ_HOST_NQOBJ_NQSDSFACEPRIVATE_H

#include <vector>

#include "oops/nqoops.h"

namespace nqobj {

// Handles the UV-space and face-material methods (true, with *answer); false for any other.
bool sds_face_dispatch(NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);
// SET or GET (`method`) of the attributes kept here; answers the tags the surface handles: `tags`
// itself when none of them is kept here, else the others copied into `rest`.
NqTAG *sds_face_attrs(NqOBJ *obj, int method, NqTAG *tags, std::vector<NqTAG> *rest);
// The attributes of these in a creation's tags.
void sds_face_created(NqOBJ *obj, NqTAG *tags);
// A copy of the surface gets copies of its UV spaces, face materials and settings.
void sds_face_copy(NqOBJ *from, NqOBJ *to);
// Frees what the surface kept here (its DELETE).
void sds_face_forget(NqOBJ *obj);

} // namespace nqobj

#endif
