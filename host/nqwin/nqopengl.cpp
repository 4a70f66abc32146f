// The host's OpenGL canvas (269, "nqopengl"): a canvas that draws nothing headless, announced
// to the canvas registry as "OpenGL" (nqwin/nqopengl.h).
#include "nqwin/nqopengl.h"

#include "oops/nqattrtable.h"
#include "oops/nqcanvas.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG opengl_reg;

// Its attributes are the canvas's: the table holds none of its own.
const NqTAGNAME opengl_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS opengl_class = {opengl_attrs, nullptr, "OpenGL", nullptr, nullptr, nullptr};

void *opengl_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &opengl_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&opengl_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterOpenGLCanvasClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_CANVAS, NqCLID_OPENGL, opengl_dispatch, 0, "nqopengl", "nqwin", NULL, 0,
                                   NULL,          NULL};
    if (NqClassFind(NqCLID_OPENGL)) return 1;
    if (!NqRegisterCanvasClass(app) || !NqClassRegister(app, &def, &opengl_reg)) return 0;
    NqSendClassMsgA3(NqCLID_CANVAS, NqCANVASCM_REGISTERTYPE, (void *)"OpenGL", NqIntToWord(NqCLID_OPENGL), NULL);
    return 1;
}
