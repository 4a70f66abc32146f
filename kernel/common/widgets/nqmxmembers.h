// The members the mx groups have mapped (kept in nqmx.cpp), as far as the
// gadget class needs them, and the count of the entry arrays (icons, labels,
// tool tips) the mx gadgets are made from.
#ifndef NQ_KERNEL_COMMON_NQMXMEMBERS_H
#define NQ_KERNEL_COMMON_NQMXMEMBERS_H

#include "oops/nqoops.h"

namespace nqwidgets {

// `member` is being deleted, even while groups hold it: every group forgets it,
// never sends to it again and no longer names it as its active member. Main
// thread only.
void mx_member_deleted(NqOBJ *member);

// The entries of a NULL-ended array of strings; 0 for no array.
inline int mx_entries(char **array)
{
    int n = 0;
    while (array && array[n]) n++;
    return n;
}

} // namespace nqwidgets

#endif
