// The host's bitmap property (586, "nqmpbitmap"): the image a texture property shows, kept as
// a copy of the file name it was given.
#include "nqshadestandin.h"
#include "oops/nqattrtable.h"

namespace {

struct BitmapData {
    char *image_name; // owned copy, NULL while none was given
};

const NqTAGNAME bitmap_attrs[] = {
    NqField("ImageName", NqMPBMA_ImageName, NqTID_STRING, NqIN(BitmapData, image_name)),
    NqTAGNAME{},
};
const NqATTRCLASS bitmap_class = {bitmap_attrs, nullptr, "MpBitmap", nullptr, nullptr, nullptr};

NqCLASSREG bitmap_reg;

void *bitmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &bitmap_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&bitmap_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMpBitmapClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MPBITMAP, bitmap_dispatch, (int)sizeof(BitmapData), "nqmpbitmap", "nqshade", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &bitmap_reg);
}
