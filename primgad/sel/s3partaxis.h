// What the particle axis bars share: the walk over the particles a tool takes from the
// primitive layer's selection, and the conversion of an axis to absolute space.
#ifndef NQ_SELGAD_S3PARTAXIS_H
#define NQ_SELGAD_S3PARTAXIS_H

#include "core/nqvector.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqparticles.h"
#include "oops/nqoops.h"

namespace s3partaxis {

// Axis `v` of `obj` (object space) as a direction in absolute space.
inline NqVECTOR to_abs(NqOBJ *obj, const NqVECTOR &v)
{
    NqVECTOR a = v;
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &a);
    return a;
}

// Calls take(obj, i, vectors) for each particle taken from the select list `list`: of each
// selected object of class `clid` whose array is there, every particle when the object is not
// in point-edit mode, else its selected ones; `vectors` points to the particle's `stride`
// vectors. `take` answers false to skip the rest of that object. Objects of other classes are
// left alone: their arrays have another layout.
template <typename Take>
void for_each_taken(NqOBJ *list, NqCLID clid, int stride, Take take)
{
    NqLIST *nodes = NULL;
    if (list) NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o || NqCL_ID(o) != clid) continue;
        NqVECTOR *points = NULL;
        const unsigned char *selected = NULL;
        NqINT count = 0;
        NqGetAttrs(o, NqPRIMA_Points, &points, NqPAA_Count, &count, NqPRIMA_PointsSelection, &selected, NqTAG_END);
        if (!points) continue;
        const bool editing = NqSendMsgA(o, NqPRIMM_EDITING, NULL) != NULL;
        for (NqINT i = 0; i < count; i++) {
            if (editing && !(selected && selected[i])) continue;
            if (!take(o, i, points + (size_t)stride * i)) break;
        }
    }
}

} // namespace s3partaxis

#endif
