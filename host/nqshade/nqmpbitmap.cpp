// The host's bitmap property (586, "nqmpbitmap"), a material property: the image a texture
// property shows, kept as a copy of the file name it was given, how an animated image's frames
// run, and the image object whose channels are bound to the material's (not owned).
#include "nqshadestandin.h"
#include "oops/nqattrtable.h"

namespace {

struct BitmapData {
    char *image_name; // owned copy, NULL while none was given
    NqINT tile_animation, base_index, num_frames, animation_type;
    NqOBJ *binding;
};

const NqTAGNAME bitmap_attrs[] = {
    NqField("ImageName", NqMPBMA_ImageName, NqTID_STRING, NqIN(BitmapData, image_name)),
    NqField("TileAnimation", NqMPBMA_TileAnimation, NqTID_INTEGER, NqIN(BitmapData, tile_animation)),
    NqField("BaseIndex", NqMPBMA_BaseIndex, NqTID_INTEGER, NqIN(BitmapData, base_index)).floor(0),
    NqField("NumFrames", NqMPBMA_NumFrames, NqTID_INTEGER, NqIN(BitmapData, num_frames)).floor(0),
    NqField("AnimationType", NqMPBMA_AnimationType, NqTID_INTEGER, NqIN(BitmapData, animation_type)),
    NqField("BindingObject", NqMPBMA_BindingObject, NqTID_OBJECT, NqIN(BitmapData, binding)),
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
    static const NqCLASSDEF def = {NqCLID_MATPROP,
                                   NqCLID_MPBITMAP,
                                   bitmap_dispatch,
                                   (int)sizeof(BitmapData),
                                   "nqmpbitmap",
                                   "nqshade",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterMaterialPropertyClasses(app) && NqClassRegister(app, &def, &bitmap_reg);
}
