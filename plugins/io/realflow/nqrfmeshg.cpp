// The mesh option gadget "nqrealflowmeshg" (2657): names the mesh format in the load
// requester.
#include "nqcode/nqimpexp.h"
#include "nqrfgadget.h"
#include "plugins/io/realflow/nqrealflow.h"

namespace {

// Registers a gadget class whose dispatcher passes its calls to the shared name_gadget_dispatch
// along with this class's own registration record. That record leads the shared code to the text
// below, which is what the gadget shows.
NqLOCALE texts[] = {{(char *)"RealFlowMesh", (char *)"RealFlow BIN Mesh file", 0}};
NqCLASSREG reg;

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return nqrf::name_gadget_dispatch(&reg, cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterRealFlowMeshGadgetClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};
    // The instance size is 0, as the gadget keeps no data of its own. The 1 after texts is its
    // number of entries and must follow the array.
    static const NqCLASSDEF def = {NqCLID_FILEFORMATGADGET,
                                   NqCLID_REALFLOWMESHGADGET,
                                   dispatch,
                                   0,
                                   "nqrealflowmeshg",
                                   "nqrealflow",
                                   texts,
                                   1,
                                   tags,
                                   NULL};
    return nqrf::name_gadget_register(app, def, &reg);
}
