// The host's mapped texture (366, "nqmptexture"), a bitmap property laid onto a surface: its
// gradients and tilings (NqFLOAT values, given and read by address) and its two flip switches.
// A new texture has gradients 1, tilings 0 and both flips 1.
#include "nqshadestandin.h"
#include "oops/nqtags.h"

namespace {

struct TextureData {
    NqFLOAT grad_x, grad_y, tile_x, tile_y;
    NqINT flip_x, flip_y;
};

const NqTAGNAME texture_attrs[] = {
    NqTagDescr("GradX", NqMPTA_GradX, NqTID_FLOAT, 0, NqTN_INSTANCE(TextureData, grad_x)),
    NqTagDescr("GradY", NqMPTA_GradY, NqTID_FLOAT, 0, NqTN_INSTANCE(TextureData, grad_y)),
    NqTagDescr("FlipX", NqMPTA_FlipX, NqTID_INTEGER, 0, NqTN_INSTANCE(TextureData, flip_x)),
    NqTagDescr("FlipY", NqMPTA_FlipY, NqTID_INTEGER, 0, NqTN_INSTANCE(TextureData, flip_y)),
    NqTagDescr("TileX", NqMPTA_TileX, NqTID_FLOAT, 0, NqTN_INSTANCE(TextureData, tile_x)),
    NqTagDescr("TileY", NqMPTA_TileY, NqTID_FLOAT, 0, NqTN_INSTANCE(TextureData, tile_y)),
    NqTAGNAME{},
};

NqCLASSREG texture_reg;

TextureData *tdata(NqCLASS *cl, NqOBJ *obj) { return (TextureData *)NqCL_IADDR(cl, obj); }

// The field of one of the texture's own tags, NULL for any other tag.
const NqTAGNAME *own_attr(NqINT tag)
{
    for (const NqTAGNAME *d = texture_attrs; d->name; d++)
        if (d->tag == tag) return d;
    return nullptr;
}

char *field_of(TextureData *d, const NqTAGNAME &a) { return (char *)d + (a.instance - 1); }

// SET (also of the creation tags, which the superclass has seen already) or GET: the texture's
// own tags here, the others to the superclass. A float given without an address is ignored.
void *set_or_get(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    TextureData *d = tdata(cl, obj);
    NqATTRBEGINFOR(method == NqRM_GET ? NqRM_GET : NqRM_SET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqTAGNAME *a = own_attr(t->ident);
        if (!a) {
            NqATTRSUPER(t->ident, t->value, creating);
            continue;
        }
        result = t;
        char *field = field_of(d, *a);
        if (a->type == NqTID_FLOAT) {
            if (!t->value) continue;
            if (method == NqRM_GET)
                *(NqFLOAT *)t->value = *(NqFLOAT *)field;
            else
                *(NqFLOAT *)field = *(const NqFLOAT *)t->value;
        } else if (method == NqRM_GET) {
            if (t->value) *(NqINT *)t->value = *(NqINT *)field;
        } else {
            *(NqINT *)field = (NqINT)NqWordToInt(t->value);
        }
    }
    void *up = NqATTREND(cl, obj);
    if (method == NqRM_GET) return up ? up : result;
    return result ? result : up;
}

void *texture_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&texture_reg);
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, texture_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        *tdata(cl, o) = TextureData{1, 1, 0, 0, 1, 1};
        set_or_get(cl, o, NqRM_SET, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET:
    case NqRM_GET: return set_or_get(cl, obj, method, (NqTAG *)p3, false);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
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
