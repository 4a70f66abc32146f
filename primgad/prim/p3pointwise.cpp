// The point-wise channel frame shared by the mesh, triangle-set and subdivision-surface
// property gadgets.
#include "p3pointwise.h"

namespace p3 {

bool pointwise_build(const PointwiseScheme &, PointwiseFrame &, NqOBJ *, NqOBJ *, NqOBJ *, bool, const char *,
                     const PointwiseTexts &)
{
    return true;
}

void pointwise_unmap(const PointwiseScheme &, PointwiseFrame &, NqOBJ *) {}

void pointwise_set_converter(PointwiseFrame &, void *) {}

int pointwise_update(const PointwiseScheme &, PointwiseFrame &, const PointwiseHost &, NqOBJ *) { return 0; }

int pointwise_refresh_values(const PointwiseScheme &, PointwiseFrame &, const PointwiseHost &, NqOBJ *) { return 0; }

bool pointwise_needs_update(const PointwiseScheme &scheme, NqINT tag)
{
    return tag == scheme.add_attribute || tag == scheme.remove_attribute;
}

bool pointwise_dispatch(const PointwiseScheme &, PointwiseFrame &, const PointwiseHost &, NqINT, void *, void *, void *,
                        void **)
{
    return false;
}

bool pointwise_register_extension(NqAPP *, const PointwiseScheme &, NqEXTENSIONMETHODFUNC) { return true; }

void *pointwise_add_to_selection(const PointwiseScheme &, NqOBJ *, NqTAG *) { return NqIntToWord(1); }

} // namespace p3
