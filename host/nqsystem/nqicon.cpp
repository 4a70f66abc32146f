// The host's icon class (80): the headless host draws nothing, so an icon
// keeps the picture description and the size it was made with.
#include "nqsystem/nqicon.h"

#include "nqhostattrs.h"

#define NqCLASSNAME "nqicon"
#define NqORGANIZATIONNAME "Nordquil"
#define NqLIBRARYNAME "nqsystem"

namespace {

struct IconData {
    void *data;
    NqINT width, height, depth;
};

const nqhost::Attr icon_attrs[] = {
    NQHOST_ATTR(IconData, data, NqICONA_Data, Word),
    NQHOST_ATTR(IconData, width, NqICONA_Width, Int),
    NQHOST_ATTR(IconData, height, NqICONA_Height, Int),
    NQHOST_ATTR(IconData, depth, NqICONA_Depth, Int),
};

} // namespace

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
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIconClass(NqAPP *app)
{
    if (NqClassFind(NqCLID_ICON)) return 1;
    if (!NqRegisterRootClass(app)) return 0;
    return NqClassCreate(NqCLID_ROOT, NqCLID_ICON, icon_dispatch, (int)sizeof(IconData), NqDEFAULTCLASSTAGS,
                         NqTAG_END) != NULL;
}
