// The host's mapped texture (366, "nqmptexture"), a bitmap property laid onto a surface: its
// gradients and tilings (NqFLOAT values, given and read by address), its two flip switches and
// what lies beyond the image on either axis. A new texture has gradients 1, tilings 0, both flips
// 1 and edges 0.
#include "nqshadestandin.h"
#include "oops/nqattrtable.h"

namespace {

struct TextureData {
    NqFLOAT grad_x, grad_y, tile_x, tile_y;
    NqINT flip_x, flip_y;
    NqINT edge_x, edge_y;
};

const NqTAGNAME texture_attrs[] = {
    NqField("GradX", NqMPTA_GradX, NqTID_FLOAT, NqIN(TextureData, grad_x)),
    NqField("GradY", NqMPTA_GradY, NqTID_FLOAT, NqIN(TextureData, grad_y)),
    NqField("FlipX", NqMPTA_FlipX, NqTID_INTEGER, NqIN(TextureData, flip_x)),
    NqField("FlipY", NqMPTA_FlipY, NqTID_INTEGER, NqIN(TextureData, flip_y)),
    NqField("TileX", NqMPTA_TileX, NqTID_FLOAT, NqIN(TextureData, tile_x)),
    NqField("TileY", NqMPTA_TileY, NqTID_FLOAT, NqIN(TextureData, tile_y)),
    NqField("EdgeX", NqMPTA_EdgeX, NqTID_INTEGER, NqIN(TextureData, edge_x)),
    NqField("EdgeY", NqMPTA_EdgeY, NqTID_INTEGER, NqIN(TextureData, edge_y)),
    NqTAGNAME{},
};
const TextureData texture_defaults = {1, 1, 0, 0, 1, 1, 0, 0};
const NqATTRCLASS texture_class = {texture_attrs, &texture_defaults, "MpTexture", nullptr, nullptr, nullptr};

NqCLASSREG texture_reg;

void *texture_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &texture_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&texture_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMpTextureClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_MPBITMAP,
                                   NqCLID_MPTEXTURE,
                                   texture_dispatch,
                                   (int)sizeof(TextureData),
                                   "nqmptexture",
                                   "nqshade",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterMpBitmapClass(app) && NqClassRegister(app, &def, &texture_reg);
}
