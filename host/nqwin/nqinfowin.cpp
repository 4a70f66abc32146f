// The host's information object (602, keeping its messages as the information base 604 does)
// and the information window (603) that shows one.
#include "nqwin/nqinfowin.h"

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqinfo.h"
#include "nqwin/nqwindow.h"
#include "nqwinprivate.h"
#include "oops/nqattrtable.h"

using namespace nqwin;

namespace {

// Provides an information object that adds no data or attributes to its base class, and a window
// that keeps a counted pointer to such an object. What the attribute tables do not answer goes to
// the superclass. The window's setter, copy and delete share one rule: each window holds one
// reference to the object it points at.
NqCLASSREG info_reg, infowin_reg;

const NqTAGNAME info_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS info_class = {info_attrs, nullptr, "InfoObject", nullptr, nullptr, nullptr};

void *info_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Done ahead of NqAttrHandle, so the class record is freed whatever that call answers.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&info_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &info_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Change the pointer only through held_set or replace_object; a plain assignment would leave the
// reference count wrong.
struct InfoWinData {
    NqOBJ *info; // referenced
};

const NqTAGNAME infowin_attrs[] = {
    NqAccess("Info", NqINFOWA_Info, NqTID_OBJECT, held_get<offsetof(InfoWinData, info)>,
             held_set<offsetof(InfoWinData, info)>),
    NqTAGNAME{},
};
const NqATTRCLASS infowin_class = {infowin_attrs, nullptr, "InfoWindow", nullptr, nullptr, nullptr};

void *infowin_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&infowin_reg);
    if ((NqOBJ *)cl != obj && method == NqRM_COPY) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &infowin_class);
        // The copied pointer comes without a reference of its own. Left so, two windows would
        // share one reference, and deleting the first could free the object the second still
        // shows.
        if (c) hold_again({((InfoWinData *)NqCL_IADDR(cl, c))->info});
        return c;
    }
    // The reference is given back while the instance data still exists; the delete then goes on to
    // the superclass.
    if ((NqOBJ *)cl != obj && method == NqRM_DELETE)
        replace_object(&((InfoWinData *)NqCL_IADDR(cl, obj))->info, nullptr);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &infowin_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterInfoObjectClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_INFOBASE, NqCLID_INFO, info_dispatch, 0, "nqinfoobj", "nqwin", NULL, 0, NULL, NULL};
    // The base class must be registered first, since this class names it as its superclass; if
    // that fails, the second call is not made.
    return NqRegisterInfoClass(app) && NqClassRegister(app, &def, &info_reg);
}

int NqRegisterInfoWindowClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WINDOW,
                                   NqCLID_INFOWINDOW,
                                   infowin_dispatch,
                                   (int)sizeof(InfoWinData),
                                   "nqinfowin",
                                   "nqwin",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterWindowClass(app) && NqClassRegister(app, &def, &infowin_reg);
}
