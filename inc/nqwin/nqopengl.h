/*
 * The host's OpenGL canvas (269, "nqopengl", a canvas 264): the canvas of a view that shows the
 * scene shaded. A host registers it where it can draw with OpenGL; this headless host registers
 * it only on request (tests), so that a view's canvas class may name it.
 */
#ifndef NQ_NQWIN_NQOPENGL_H
#define NQ_NQWIN_NQOPENGL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_OPENGL 269u

/* Registers the canvas class first; 1 when the class exists. */
int NqRegisterOpenGLCanvasClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
