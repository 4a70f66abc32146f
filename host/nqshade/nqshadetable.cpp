// The material library's classes that are their table alone.
#include "nqshadetable.h"

// Serves classes described by table rows: each row's dispatcher arrives here with its row, whose
// attribute table answers first, and the superclass gets the rest.
void *NqShadeTableDispatch(NqShadeTableClass *c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, c->table, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&c->reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqShadeRegisterTableRows(NqAPP *app, NqShadeTableClass *rows, const NqDISPATCHER *dispatchers, size_t count)
{
    if (!NqRegisterRootClass(app)) return 0;
    // Order matters: a row deriving from another must follow it. Row i uses dispatchers[i].
    for (size_t i = 0; i < count; i++) {
        NqShadeTableClass &t = rows[i];
        const NqCLASSDEF def = {t.super, t.clid, dispatchers[i], t.isize, t.name, "nqshade", NULL, 0, NULL, NULL};
        if (!NqClassRegister(app, &def, &t.reg)) return 0;
    }
    return 1;
}
