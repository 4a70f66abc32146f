// The host's status graph (2792): one counter against its total, kept as set.
#include "nqwin/nqosgadget.h"
#include "nqwin/nqrsrvgad.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqattrtable.h"

namespace {

// Holds two integers for each graph object, which the attribute table reads and writes straight in
// the instance data. No change handler is given, so setting one value does not touch the other.
// graph_dispatch adds only the release of the class registration.
struct GraphData {
    NqINT level;
    NqINT total;
};

NqCLASSREG graph_reg;

const NqTAGNAME graph_attrs[] = {
    NqField("Level", NqSGA_Level, NqTID_INTEGER, NqIN(GraphData, level)),
    NqField("Total", NqSGA_Total, NqTID_INTEGER, NqIN(GraphData, total)),
    NqTAGNAME{},
};
const NqATTRCLASS graph_class = {graph_attrs, nullptr, "StatusGraph", nullptr, nullptr, nullptr};

void *graph_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // There is no return here: the message still goes on to the table and, if that leaves it, to
    // the superclass.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&graph_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &graph_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterStatusGraphClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_STATUSGRAPH,
                                   graph_dispatch,
                                   (int)sizeof(GraphData),
                                   "nqstatgraph",
                                   "nqwin",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The superclass has to be registered first; if that fails, this class is not tried and the
    // answer is 0.
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &graph_reg);
}
