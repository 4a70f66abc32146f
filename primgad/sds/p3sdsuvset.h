// What the subdivision pages of libnqsdsgad share of the UV-set page's registration.
#ifndef NQ_PRIMGAD_SDS_P3SDSUVSET_H
#define NQ_PRIMGAD_SDS_P3SDSUVSET_H

#include "oops/nqapp.h"

namespace p3sds {

// Adds the primitive layer's extension methods the subdivision and UV-set pages record
// ("NqAddPointwiseChannel", "NqSetSelectedFaceId", "NqSwapFaceMaterial"), each once however
// many pages register, and keeps `app` as the one whose recorder records the point-wise edits.
// False when the primitive layer class is missing.
bool register_layer_extensions(NqAPP *app);

} // namespace p3sds

#endif
