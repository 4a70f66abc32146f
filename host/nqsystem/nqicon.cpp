// The host's icon class (80): the headless host draws nothing, so an icon
// keeps the picture description and the size it was made with.
#include "nqsystem/nqicon.h"

#include "nqhostattrs.h"

namespace {

struct IconData {
    void *data;
    NqINT width, height, depth;
};

const NqTAGNAME icon_attrs[] = {
    nqhost::attr_descr("Data", NqICONA_Data, NqTID_WORD, 0, NqTN_INSTANCE(IconData, data)),
    nqhost::attr_descr("Width", NqICONA_Width, NqTID_INTEGER, 0, NqTN_INSTANCE(IconData, width)),
    nqhost::attr_descr("Height", NqICONA_Height, NqTID_INTEGER, 0, NqTN_INSTANCE(IconData, height)),
    nqhost::attr_descr("Depth", NqICONA_Depth, NqTID_INTEGER, 0, NqTN_INSTANCE(IconData, depth)),
    NqTAGNAME{},
};

} // namespace

static NqCLASSREG icon_reg;

static void *icon_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *icon = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (icon) nqhost::apply_create_tags(icon_attrs, NqCL_IADDR(cl, icon), (NqTAG *)p3);
        return icon;
    }
    case NqRM_SET:
    case NqRM_GET: return nqhost::handle_attrs(icon_attrs, NqCL_IADDR(cl, obj), cl, obj, method, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&icon_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIconClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ICON, icon_dispatch, (int)sizeof(IconData), "nqicon", "nqsystem", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &icon_reg);
}
