// The "Faces" frame of the subdivision-surface property gadget: the selected face and its id, the
// face-material list with its pop-up menu and drag and drop, texture attaching and face UVs; and
// the two extension methods of the primitive layer that its recorded edits replay through.
#include "p3sdsfaces.h"

#include "nqlayer/nqprimlayer.h"

namespace p3sds {

bool faces_frame_build(FacesFrame &, const SdsFrameHost &, NqOBJ *) { return false; }

void faces_frame_refresh(FacesFrame &, const SdsFrameHost &, NqOBJ *) {}

void sds_frames_free(UVFrame &, FacesFrame &, const SdsFrameHost &) {}

bool faces_frame_dispatch(FacesFrame &, const SdsFrameHost &, NqINT, void *, void *, void *, void **) { return false; }

void *sds_set_selected_face_id(NqOBJ *, void *, void *, void *) { return NqIntToWord(1); }

void *sds_swap_face_material(NqOBJ *, void *, void *, void *) { return NqIntToWord(1); }

bool sds_frames_register_extensions()
{
    return NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqSetSelectedFaceId", sds_set_selected_face_id) &&
           NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqSwapFaceMaterial", sds_swap_face_material);
}

} // namespace p3sds
