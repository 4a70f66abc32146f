// The host's trim curve (215, "nqtrimnurbs"): a NURBS curve whose flags say whether and how it
// cuts its mesh, kept in the primitive's store, and which makes a plain NURBS curve of itself.
#include "nqobj/nqtrimnurbs.h"

#include "nqobj/nqnurbsmesh.h"

#include <vector>

#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME trim_attrs[] = {
    on_off<NqTMNUA_Cut>("Cut"),
    on_off<NqTMNUA_Invert>("Invert"),
    on_off<NqTMNUA_WrapU>("WrapU"),
    on_off<NqTMNUA_WrapV>("WrapV"),
    NqTAGNAME{},
};

const NqATTRCLASS trim_class = table_of(trim_attrs, "TrimNurbs");

NqCLASSREG trim_reg;

// A NURBS curve with the trim curve's points, order, knots and closed flag; the arrays are
// copied by the new curve.
void *create_nurbs(NqOBJ *trim)
{
    NqINT count = 0, order = 0, closed = 0;
    NqFLOAT *points = nullptr, *knots = nullptr;
    NqGetAttrs(trim, NqNUA_Count, &count, NqNUA_Order, &order, NqNUA_Closed, &closed, NqNUA_Points, &points,
               NqNUA_Knots, &knots, NqTAG_END);
    if (count <= 0 || !points) return NULL;
    return NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(count), NqNUA_Order, NqIntToWord(order), NqNUA_Points,
                          points, NqNUA_Knots, knots, NqNUA_Closed, NqIntToWord(closed), NqTAG_END);
}

void *trim_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &trim_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&trim_reg);
    if (method == NqTMNUM_CREATENURBSFROMTRIM) return create_nurbs(obj);
    if (method == NqTMNUM_TRIMMEDPARENT) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
        return parent && NqObjectIsOfKind(parent, NqCLID_NUMESH) ? parent : NULL;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterTrimNurbsClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_NURBS, NqCLID_TRIMNURBS, trim_dispatch, 0, "nqtrimnurbs", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterNurbsClass(app) && NqClassRegister(app, &def, &trim_reg);
}
