// The look-at interactor (2438, "nqialookat", an n-point interactor): the first click places
// the position of a preview look-at whose up vector then follows the pointer, the second ends
// the up vector and makes the look-at, bound to the selected objects, as one undo step. An
// accept before the second click makes one with a short up vector: along the view's vertical
// axis at the view's origin without a point, along the construction plane's normal with one.
#include <string.h>

#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "oops/nqhold.h"
#include "plugins/objects/invkin/nqpointpair.h"
#include "plugins/objects/lookat/nqlookat.h"

namespace {

NqLOCALE texts[nqpair::IA_TEXTS] = {
    {(char *)"EnterPos", (char *)"Define start point for the up vector", 0},
    {(char *)"EnterDir", (char *)"Define end point for the up vector", 0},
    {(char *)"Ready", (char *)"Lookat constructor created", 0},
    {(char *)"NotReady", (char *)"Lookat constructor was not defined", 0},
};

NqCLASSREG ia_reg;

NqOBJ *preview(const NqVECTOR &first)
{
    const NqFLOAT seen = 0.6;
    return (NqOBJ *)NqObjectCreate(NqCLID_LOOKAT, NqLOOKATA_Position, &first, NqLOOKATA_Direction, &first,
                                   NqPRIMA_HideBoundingBox, NqIntToWord(1), NqPRIMA_HideRotateHandle, NqIntToWord(1),
                                   NqPRIMA_HideCoordSys, NqIntToWord(1), NqPRIMA_HiddenVisibility, &seen, NqTAG_END);
}

// The two points of the look-at an accept makes: false when there is none (more than two
// points, equal points, or no view camera for fewer than two).
bool points_for(NqOBJ *obj, NqVECTOR *p, NqVECTOR *q)
{
    NqOBJ *vcam = NULL;
    NqCOORDSYS own;
    memset(&own, 0, sizeof own);
    NqGetAttrs(obj, NqIAA_VCam, &vcam, NqIAA_CoordSys, &own, NqTAG_END);
    const NqINT n = nqpair::point_count(obj);
    const NqVECTOR *pts = nqpair::ia_points(obj);
    if (n == 2 && pts) {
        *p = pts[0], *q = pts[1];
        return VDist(p, q) >= 1e-12;
    }
    if ((n != 0 && n != 1) || !vcam) return false;
    NqCOORDSYS view;
    NqFLOAT scale = 0;
    memset(&view, 0, sizeof view);
    NqGetAttrs(vcam, NqVCA_CoordSys, &view, NqVCA_Scale, &scale, NqTAG_END);
    NqVECTOR up = n == 0 ? view.vert : own.norm;
    VFMul(&up, scale * 0.01);
    *p = n == 0 ? view.origin : pts ? pts[0] : view.origin;
    VAdd(q, p, &up);
    return n == 0 || pts;
}

NqOBJ *make_lookat(NqOBJ *obj)
{
    NqVECTOR p, q;
    if (!points_for(obj, &p, &q)) return NULL;
    NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LOOKAT, NqLOOKATA_Position, &p, NqLOOKATA_Direction, &q,
                                       NqCONSTRUCTORA_Enabled, NqIntToWord(1), NqTAG_END);
    if (l) NqSendMsgA3(l, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    return l;
}

// The look-at turns every selected object.
void bind(NqOBJ *l, NqOBJ *s) { NqSendMsgA3(l, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, s); }

const nqpair::Ia kind = {&ia_reg, "Rotation", NqLOOKATA_Position, NqLOOKATA_Direction, preview, make_lookat,
                         bind,    true};

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return nqpair::ia_dispatch(kind, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaLookAtClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IANP,  NqCLID_IALOOKAT,
                                   ia_dispatch,  (int)sizeof(nqpair::IaData),
                                   "nqialookat", "nqlookat",
                                   texts,        nqpair::IA_TEXTS,
                                   NULL,         NULL};
    if (ia_reg.cl && NqClassFind(NqCLID_IALOOKAT)) return 1;
    ia_reg.app = app;
    return NqRegisterIaNpClass(app) && NqClassRegister(app, &def, &ia_reg);
}
