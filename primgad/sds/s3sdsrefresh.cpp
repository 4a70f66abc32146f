// The refresh of the subdivision-surface tool bar: buttons, menu items, actions and cycles.
#include "s3sdsquery.h"

NqOBJ *s3sds::refresh(NqCLASS *, NqOBJ *gadget) { return gadget; }

bool s3sds::set_sharpness_gad(NqCLASS *, NqOBJ *, NqOBJ *) { return false; }

bool s3sds::needs_update(NqINT) { return false; }
