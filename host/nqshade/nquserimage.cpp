// The host's user image (538, "nquserimage", nqshade/nquserimage.h): a named object and nothing
// more, the kind whose icon stands for a texture.
#include "nqshade/nquserimage.h"

#include "oops/nqoops.h"

namespace {

NqCLASSREG userimage_reg;

void *userimage_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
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
