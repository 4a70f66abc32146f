// The host's async draw (83, "nqasyncdraw"): the views redraw when an object changes one of the
// attributes registered as update events.
#include <algorithm>
#include <vector>

#include "nqwire/nqwirestandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG asyncdraw_reg;
std::vector<NqINT> update_events; // each tag once, in registration order

// p3: a 0-ended list of 32-bit tags; answers the number of tags that were new.
void *add_update_events(const NqUINT *tags)
{
    int added = 0;
    for (const NqUINT *t = tags; t && *t; ++t)
        if (std::find(update_events.begin(), update_events.end(), (NqINT)*t) == update_events.end()) {
            update_events.push_back((NqINT)*t);
            ++added;
        }
    return NqIntToWord(added);
}

} // namespace

// Its attributes are its superclass's: the table holds none of its own.
const NqTAGNAME asyncdraw_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS asyncdraw_class = {asyncdraw_attrs, nullptr, "AsyncDraw", nullptr, nullptr, nullptr};

static void *asyncdraw_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &asyncdraw_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqADRWCM_ADDUPDATEEVENT) return add_update_events((const NqUINT *)p3);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        update_events.clear();
        NqClassRegFree(&asyncdraw_reg);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterAsyncDrawClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ASYNCDRAW, asyncdraw_dispatch, 0, "nqasyncdraw", "nqwire", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &asyncdraw_reg);
}

int NqAsyncDrawIsUpdateEvent(NqINT tag)
{
    return std::find(update_events.begin(), update_events.end(), tag) != update_events.end();
}
