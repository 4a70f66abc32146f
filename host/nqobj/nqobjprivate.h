// Helpers shared by the host's scene object classes.
#ifndef NQ_HOST_NQOBJ_NQOBJPRIVATE_H
#define NQ_HOST_NQOBJ_NQOBJPRIVATE_H

#include "nqobjstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqobj {

// One entry of a class's attribute table; a table ends with NqTAGNAME{}.
inline NqTAGNAME attr_descr(const char *name, NqINT tag, NqTYPEID type, NqUWORD flags = 0)
{
    NqTAGNAME d = {};
    d.name = (char *)name;
    d.tag = tag;
    d.type = type;
    d.flags = flags;
    return d;
}

} // namespace nqobj

#endif
