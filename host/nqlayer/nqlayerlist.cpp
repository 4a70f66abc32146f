// The layer list (65, "nqlayerlist") and the application's root object (316, "nqnord"): each
// keeps one object, the current layer and the layer list, without a reference; whoever made
// them deletes them.
#include "nqlayer/nqlayerlist.h"

#include "nqlayerstandin.h"
#include "nqsystem/nqhostattrs.h"

namespace {

struct OneObject {
    NqOBJ *object;
};

const NqTAGNAME layerlist_attrs[] = {
    nqhost::attr_descr("CurrentLayer", NqLAYLA_CurrentLayer, NqTID_OBJECT, 0, NqTN_INSTANCE(OneObject, object)),
    NqTAGNAME{},
};

const NqTAGNAME nord_attrs[] = {
    nqhost::attr_descr("LayerList", NqNORDA_LayerList, NqTID_OBJECT, 0, NqTN_INSTANCE(OneObject, object)),
    NqTAGNAME{},
};

NqCLASSREG layerlist_reg, nord_reg;

void *one_object_dispatch(const NqTAGNAME *table, NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int method, void *p1,
                          void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) nqhost::apply_create_tags(table, NqCL_IADDR(cl, o), (NqTAG *)p3);
        return o;
    }
    case NqRM_SET:
    case NqRM_GET:
        if ((NqOBJ *)cl == obj) break;
        return nqhost::handle_attrs(table, NqCL_IADDR(cl, obj), cl, obj, method, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(reg);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *layerlist_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return one_object_dispatch(layerlist_attrs, &layerlist_reg, cl, obj, method, p1, p2, p3);
}

void *nord_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return one_object_dispatch(nord_attrs, &nord_reg, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterLayerListClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_LAYERLIST,
                                   layerlist_dispatch,
                                   (int)sizeof(OneObject),
                                   "nqlayerlist",
                                   "nqlayer",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &layerlist_reg);
}

int NqRegisterNordClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_NORD, nord_dispatch, (int)sizeof(OneObject), "nqnord", "nqlayer", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &nord_reg);
}
