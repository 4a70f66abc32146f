/*
 * The classes of the material library that are their attribute table alone (channels, phases,
 * the simple properties): each is a row of an array of NqShadeTableClass, registered with the
 * array in one call; each row gets a dispatcher of its own.
 */
#ifndef NQ_HOST_NQSHADE_NQSHADETABLE_H
#define NQ_HOST_NQSHADE_NQSHADETABLE_H

#include <stddef.h>

#include <utility>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

struct NqShadeTableClass {
    NqCLID super, clid;
    const char *name;
    const NqATTRCLASS *table;
    int isize;
    NqCLASSREG reg;
};

/* What the dispatcher of one row does with a message. */
void *NqShadeTableDispatch(NqShadeTableClass *c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
/* Registers the rows in order with their dispatchers; 1 when every class is there. */
int NqShadeRegisterTableRows(NqAPP *app, NqShadeTableClass *rows, const NqDISPATCHER *dispatchers, size_t count);

template <NqShadeTableClass *ROWS, size_t I>
void *NqShadeTableRowDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqShadeTableDispatch(&ROWS[I], cl, obj, method, p1, p2, p3);
}

template <NqShadeTableClass *ROWS, size_t... I>
int NqShadeRegisterTableClasses(NqAPP *app, std::index_sequence<I...>)
{
    static const NqDISPATCHER dispatchers[] = {NqShadeTableRowDispatch<ROWS, I>...};
    return NqShadeRegisterTableRows(app, ROWS, dispatchers, sizeof...(I));
}

/* Registers every row of the array `rows` (the superclasses registered before). */
#define NQ_SHADE_REGISTER_TABLE_CLASSES(app, rows)                                                                     \
    NqShadeRegisterTableClasses<rows>(app, std::make_index_sequence<sizeof rows / sizeof rows[0]>())

#endif
