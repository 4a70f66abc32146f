// The host's bitmap property (586, "nqmpbitmap"): the image a texture property shows, kept as
// a copy of the file name it was given.
#include "nqshadestandin.h"
#include "nqsystem/nqhostattrs.h"

namespace {

struct BitmapData {
    char *image_name; // owned copy, NULL while none was given
};

const NqTAGNAME bitmap_attrs[] = {
    nqhost::attr_descr("ImageName", NqMPBMA_ImageName, NqTID_STRING, 0, NqTN_INSTANCE(BitmapData, image_name)),
    NqTAGNAME{},
};

NqCLASSREG bitmap_reg;

BitmapData *bdata(NqCLASS *cl, NqOBJ *obj) { return (BitmapData *)NqCL_IADDR(cl, obj); }

void *bitmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&bitmap_reg);
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, bitmap_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) nqhost::apply_create_tags(bitmap_attrs, bdata(cl, o), (NqTAG *)p3);
        return o;
    }
    case NqRM_COPY: {
        // The copy was made byte for byte: it gets a name of its own.
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) bdata(cl, c)->image_name = NqStrDup(bdata(cl, obj)->image_name);
        return c;
    }
    case NqRM_DELETE: nqhost::free_attrs(bitmap_attrs, bdata(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return nqhost::handle_attrs(bitmap_attrs, bdata(cl, obj), cl, obj, method, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterMpBitmapClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MPBITMAP, bitmap_dispatch, (int)sizeof(BitmapData), "nqmpbitmap", "nqshade", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &bitmap_reg);
}
