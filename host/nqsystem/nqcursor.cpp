// The host's cursor class (81): the headless host shows no pointer, so a
// cursor keeps the system cursor's name and its hot spot.
#include "nqsystem/nqcursor.h"

#include "oops/nqattrtable.h"

namespace {

struct CursorData {
    char *system_name;
    NqINT hot_x, hot_y;
};

// The entry without a name ends the table; new attributes go before it.
const NqTAGNAME cursor_attrs[] = {
    NqField("SystemName", NqCURSORA_SystemName, NqTID_STRING, NqIN(CursorData, system_name)),
    NqField("HotX", NqCURSORA_HotX, NqTID_INTEGER, NqIN(CursorData, hot_x)),
    NqField("HotY", NqCURSORA_HotY, NqTID_INTEGER, NqIN(CursorData, hot_y)),
    NqTAGNAME{},
};
const NqATTRCLASS cursor_class = {cursor_attrs, nullptr, "Cursor", nullptr, nullptr, nullptr};

} // namespace

static NqCLASSREG cursor_reg;

// The attribute table gets each message first, and what it does not claim goes to the superclass,
// so creation and attribute access need no cases here.
static void *cursor_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Set only when NqAttrHandle returns nonzero, so it is not read otherwise.
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &cursor_class, &answer)) return answer;
    switch (method) {
    case NqRCM_FREECLASS:
        // When the message arrives for another class, obj differs from cl and this registration
        // stays.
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
    // The root class is the superclass named in def, so it is registered first; if that fails, the
    // cursor class is not tried.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &cursor_reg);
}
