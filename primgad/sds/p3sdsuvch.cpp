// The "Multi UV" frame of the subdivision-surface property gadget: the UV spaces of the selected
// surface, adding, deleting and choosing the current one, and the wrapping of UV values.
#include "oops/nqlists.h"
#include "p3sdsfaces.h"

namespace p3sds {

void sds_frames_init(UVFrame &uv, FacesFrame &faces)
{
    uv = UVFrame{};
    faces = FacesFrame{};
    NqNewList(&uv.uv_channellist);
    NqNewList(&faces.facematerial_list);
}

bool uv_frame_build(UVFrame &, const SdsFrameHost &, NqOBJ *) { return false; }

void uv_frame_refresh(UVFrame &, const SdsFrameHost &, NqOBJ *) {}

bool uv_frame_dispatch(UVFrame &, const SdsFrameHost &, NqINT, void *, void *, void *, void **) { return false; }

} // namespace p3sds
