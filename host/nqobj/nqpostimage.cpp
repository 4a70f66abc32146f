// The host's post image (343, "nqpostimage"): a level with no attributes of its own.
#include "nqobj/nqpostimage.h"

#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// Messages go first to the attribute table, then to the superclass; the class adds no instance
// data.
NqCLASSREG postimage_reg;

const NqATTRCLASS postimage_class = table_of(no_attrs, "PostImage");

void *postimage_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &postimage_class, &answer)) return answer;
    // A subclass passing its own freeing up has a different obj, so it leaves this registration
    // alone.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&postimage_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPostImageClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_POSTIMAGEPRIM, postimage_dispatch, 0, "nqpostimage", "nqobj", NULL, 0, NULL, NULL};
    // The superclass registers first; if that fails, this class is not registered and the result
    // is 0.
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &postimage_reg);
}
