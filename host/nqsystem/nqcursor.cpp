// The host's cursor class (81): the headless host shows no pointer, so a
// cursor keeps the system cursor's name and its hot spot.
#include "nqsystem/nqcursor.h"

#include "nqhostattrs.h"

#define NqCLASSNAME "nqcursor"
#define NqORGANIZATIONNAME "Nordquil"
#define NqLIBRARYNAME "nqsystem"

namespace {

struct CursorData {
    char *system_name;
    NqINT hot_x, hot_y;
};

const nqhost::Attr cursor_attrs[] = {
    NQHOST_ATTR(CursorData, system_name, NqCURSORA_SystemName, String),
    NQHOST_ATTR(CursorData, hot_x, NqCURSORA_HotX, Int),
    NQHOST_ATTR(CursorData, hot_y, NqCURSORA_HotY, Int),
};

} // namespace

static void *cursor_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *cursor = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (cursor) nqhost::apply_create_tags(cursor_attrs, NqCL_IADDR(cl, cursor), (NqTAG *)p3);
        return cursor;
    }
    case NqRM_DELETE:
        nqhost::free_attrs(cursor_attrs, NqCL_IADDR(cl, obj));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return nqhost::handle_attrs(cursor_attrs, NqCL_IADDR(cl, obj), cl, obj, method, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterCursorClass(NqAPP *app)
{
    if (NqClassFind(NqCLID_CURSOR)) return 1;
    if (!NqRegisterRootClass(app)) return 0;
    return NqClassCreate(NqCLID_ROOT, NqCLID_CURSOR, cursor_dispatch, (int)sizeof(CursorData), NqDEFAULTCLASSTAGS,
                         NqTAG_END) != NULL;
}
