// The packer's instance record and slave records, shared by its object and its layout.
#pragma once

#include <vector>

#include "oops/nqoops.h"
#include "plugins/objects/gmanag/nqgmpack.h"

// Bits of the packer's flags word.
#define NqF_FIT (1 << 0)
#define NqF_IGNORECHILDCHANGES (1 << 1)
#define NqF_STEALTH (1 << 2)
#define NqF_NOSHRINK (1 << 3)
#define NqF_IGNOREINSERT (1 << 4)
#define NqF_ENABLED (1 << 5)
#define NqF_UPDATEREQSIZE (1 << 6)
// The bits that tell what the object is doing now rather than what it is: a record read or an
// object assigned leaves them as the receiver has them.
#define NqF_TRANSIENT (NqF_IGNORECHILDCHANGES | NqF_IGNOREINSERT | NqF_ENABLED)

// The packing attributes of one child in one orientation (x, y, z in the arrays).
struct nqpackerattrs {
    int flags;
    int anchor;
    NqFLOAT pad[3];
    NqFLOAT ipad[3];
};

// One child's record: its measurement and its three attribute sets, indexed by orientation.
struct nqslave {
    NqOBJ *obj;      // the child, NULL until the measuring binds it
    NqFLOAT min[3];  // left, top, front: minimum corner of the child's box
    NqFLOAT size[3]; // width, height, depth: the measured extent
    NqFLOAT align[3];
    nqpackerattrs attrs[3];
};

typedef std::vector<nqslave> nqslavelist;

struct nqpackdata {
    NqINT flags;
    NqFLOAT req[3];  // req_width, req_height, req_depth
    NqFLOAT pos[3];  // left, top, front: kept, copied and saved
    NqFLOAT size[3]; // width, height, depth of the last layout pass
    int orientation;
    NqFLOAT max_align[3];
    nqslavelist *slaves; // one per child, in the order of the children
    NqINT anchor;
    NqINT pack_flags;
};

namespace nqgmpack {

nqpackdata *pdata(NqOBJ *obj);

// The layout (nqgmlayout.cpp).
int NqPackerCalcSize(NqCLASS *cl, NqOBJ *obj);
void *layout_pass(NqCLASS *cl, NqOBJ *obj);
void *requested_size(NqCLASS *cl, NqOBJ *obj, NqVECTOR *out);
void *init_dir(NqCLASS *cl, NqOBJ *obj);
void *init_order(NqCLASS *cl, NqOBJ *obj);
// The slaves bound to the children by position; slaves beyond the last child are unbound.
// Answers the number bound.
size_t bind_slaves(NqOBJ *obj, nqpackdata *d);

} // namespace nqgmpack
