// The host's NURBS curve interactors (1330 add point, 1331 break, 1332 sharpen, 1680 set start,
// 2489 parallel curve, 2664 round): headless, with no attribute of their own; every tag is the
// superclass's.
#include "nqia/nqianurbs.h"

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

// Gives six curve tools a class each, though they behave alike: one shared dispatcher offers a
// method to the attribute handler and passes what is left to the superclass. The classes differ in
// their id, their name and their registration record. A small wrapper per class supplies the
// record, and one helper builds the class definition for the six public registration functions.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS plain_class = {no_attrs, nullptr, nullptr, nullptr, nullptr, nullptr};

// One dispatcher for the six classes: `reg` is the registration of the class it serves.
void *dispatch(NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &plain_class, &answer)) return answer;
    // The record is released before the superclass handles the same method, and just for the class
    // object, as interactors share it.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqCLASSREG addpoint_reg, break_reg, sharp_reg, setstart_reg, parallel_reg, round_reg;

// A dispatcher's signature has no room for the record, so each class needs a wrapper that names
// its own; a wrong record here would release another class's registration.
void *addpoint_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&addpoint_reg, cl, obj, m, p1, p2, p3);
}
void *break_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&break_reg, cl, obj, m, p1, p2, p3);
}
void *sharp_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&sharp_reg, cl, obj, m, p1, p2, p3);
}
void *setstart_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&setstart_reg, cl, obj, m, p1, p2, p3);
}
void *parallel_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&parallel_reg, cl, obj, m, p1, p2, p3);
}
void *round_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&round_reg, cl, obj, m, p1, p2, p3);
}

// The instance size is 0 because these classes keep no data. The dispatcher and the record passed
// in must belong to the same class, since the dispatcher later frees that record.
int register_ia(NqAPP *app, NqCLID clid, NqDISPATCHER dispatcher, const char *name, NqCLASSREG *reg)
{
    const NqCLASSDEF def = {NqCLID_ROOT, clid, dispatcher, 0, name, "nqia", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, reg);
}

} // namespace

int NqRegisterIaNurbsAddPointClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANURBSADDPOINT, addpoint_dispatch, "nqianurbsaddpoint", &addpoint_reg);
}

int NqRegisterIaNurbsBreakClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANURBSBREAK, break_dispatch, "nqianurbsbreak", &break_reg);
}

int NqRegisterIaNurbsSharpClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANURBSSHARP, sharp_dispatch, "nqianurbssharp", &sharp_reg);
}

int NqRegisterIaNurbsSetStartClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANURBSSETSTART, setstart_dispatch, "nqianurbssetstart", &setstart_reg);
}

int NqRegisterIaParallelCurveClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IAPARALLELCURVE, parallel_dispatch, "nqiaparallelcurve", &parallel_reg);
}

int NqRegisterIaNurbsRoundClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANUROUND, round_dispatch, "nqianuround", &round_reg);
}
