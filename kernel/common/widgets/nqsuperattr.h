// Accessors of table rows (oops/nqattrtable.h) whose value the superclass keeps while the class
// answers the other side itself: the GET or SET of that one tag is the superclass's.
#ifndef NQ_KERNEL_COMMON_NQSUPERATTR_H
#define NQ_KERNEL_COMMON_NQSUPERATTR_H

#include "oops/nqoops.h"

namespace nqwidgets {

// GET of TAG by the superclass, written where the row's value goes.
template <NqINT TAG>
int super_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqTAG one[] = {{TAG, v}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, one);
    return 1;
}

// SET of the integer TAG by the superclass.
template <NqINT TAG>
int super_set_int(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqTAG one[] = {{TAG, NqIntToWord(*(const NqINT *)v)}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, one);
    return 1;
}

} // namespace nqwidgets

#endif
