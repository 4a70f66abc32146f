// The host's cursor class (81): the headless host shows no pointer, so a
// cursor keeps the system cursor's name and its hot spot.
#include "nqsystem/nqcursor.h"

#include "nqhostattrs.h"

namespace {

struct CursorData {
    char *system_name;
    NqINT hot_x, hot_y;
};

const NqTAGNAME cursor_attrs[] = {
    nqhost::attr_descr("SystemName", NqCURSORA_SystemName, NqTID_STRING, 0, NqTN_INSTANCE(CursorData, system_name)),
    nqhost::attr_descr("HotX", NqCURSORA_HotX, NqTID_INTEGER, 0, NqTN_INSTANCE(CursorData, hot_x)),
    nqhost::attr_descr("HotY", NqCURSORA_HotY, NqTID_INTEGER, 0, NqTN_INSTANCE(CursorData, hot_y)),
    NqTAGNAME{},
};

} // namespace

static NqCLASSREG cursor_reg;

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
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&cursor_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterCursorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_CURSOR, cursor_dispatch, (int)sizeof(CursorData), "nqcursor", "nqsystem", NULL, 0,
        NULL,        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &cursor_reg);
}
