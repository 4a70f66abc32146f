/*
 * The warp interactor (2374, "nqwarpia", on the deformers' interactor base 2850): the user drags
 * out the box of a new warp deformer, or accepts at once for a box fitted to the first selected
 * object. Accept binds every selected object but the last to the deformer, inserts the deformer
 * into the level holding the selection and moves the last selected object into it as its
 * control object, hidden in wireframe and rendering; the deformer is then selected alone. One
 * undo step. A new warp has the hidden visibility 0.6 (a dragged box's, shown already, 0.0).
 */
#ifndef NQ_PLUGINS_OBJECTS_WARP_NQWARPIA_H
#define NQ_PLUGINS_OBJECTS_WARP_NQWARPIA_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAWARP 2374u

int NqRegisterIaWarpClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
