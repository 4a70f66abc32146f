// The fields of the subdivision-surface property gadget's "Selected Points", "Selected Edges" and
// "Rendering" frames: their handlers and refresh functions.
#include "nqobj/nqsubdiv.h"
#include "p3subdivdata.h"

namespace p3sds {

const p3::PointwiseScheme POINTWISE = {
    NqSUBDIVGDM_TAGS,
    NqSUBDIVGDM_CLEARTAG,
    NqSUBDIVGDM_FLOAT,
    NqSUBDIVGDM_COLOR,
    NqSUBDIVGDM_VECTOR,
    NqSUBDIVGDM_ADDTAGPROP,
    NqSUBDIVGDM_ADDUSERTAG,
    NqSUBDIVM_SETPOINTWISEVALUE,
    NqSUBDIVM_GETPOINTWISEVALUE,
    NqSUBDIVM_ADDPOINTWISEATTRIBUTE,
    NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE,
    NqSUBDIVA_PointwiseID,
    NqSUBDIVA_PointwiseChannel,
    NqSUBDIVA_PointwiseType,
    NqSUBDIVA_PointwiseName,
    "NqAddPointwiseChannel",
    {NqSUBDIVA_PointCount, 0, 0},
};

void *fields_dispatch(NqOBJ *, nqidata *, int, void *, void *, void *, bool *handled)
{
    *handled = false;
    return nullptr;
}

void fields_refresh(nqidata *, NqOBJ *) {}

void enable_for_type(nqidata *, NqINT) {}

void *add_pointwise_channel(NqOBJ *layer, void *, void *, void *tags)
{
    return p3::pointwise_add_to_selection(POINTWISE, layer, (NqTAG *)tags);
}

} // namespace p3sds
