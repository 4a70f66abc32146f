// The clean-up of a failed creation along the constructor tool-bar chain: a bar whose creation
// fails after its superclasses made their widgets deletes theirs too, then the object.
#ifndef NQ_SELGAD_S3CHAIN_H
#define NQ_SELGAD_S3CHAIN_H

#include "oops/nqoops.h"

namespace s3chain {

// Deletes the widgets the constructor bar made for `bar`, then the level's and the base's.
void delete_constructor_widgets(NqOBJ *bar);

} // namespace s3chain

#endif
