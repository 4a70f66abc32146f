// The host's user image (538, "nquserimage", nqshade/nquserimage.h): a named object and nothing
// more, the kind whose icon stands for a texture.
#include "nqshade/nquserimage.h"

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG userimage_reg;

// It keeps no attributes of its own: the table holds none.
const NqTAGNAME userimage_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS userimage_class = {userimage_attrs, nullptr, "UserImage", nullptr, nullptr, nullptr};

void *userimage_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &userimage_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&userimage_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterUserImageClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_USERIMAGE, userimage_dispatch, 0, "nquserimage", "nqshade", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &userimage_reg);
}
