/*
 * A wire class's own colour, as two rows of its class table: NqWIRECA_Color keeps the class's
 * colour and NqWIRECA_DefineColor says whether it applies. While it does not, GETCLATTR answers
 * the superclass's colour (the wire base's), so that its wires draw as every other wire does;
 * UNSET says how that reads: NqWIRECOLOR_REFUSED, the tag counts as refused (the kernel passes
 * it on), NqWIRECOLOR_ANSWERED, the superclass's answer is the class's (nothing is refused
 * where the superclass knows the colour).
 * The colour is checked as every float value is (a NaN or an infinite channel is refused).
 *
 *     NqWIRECOLOR color = NqWIRECOLOR_START;
 *     NqWIRECOLOR *color_of(NqCLASS *) { return &color; }
 *     const NqTAGNAME class_attrs[] = {
 *         NqWireColorRow<color_of>(), NqWireDefineColorRow<color_of>(), NqTAGNAME{},
 *     };
 *
 * or, for a wire class without instance attributes of its own, the whole table:
 *
 *     const NqATTRCLASS *wire_class = NqWireColorClass<color_of>("Look-at wire");
 *     const NqATTRCLASS *wire_class = NqWireColorClass<color_of, NqWIRECOLOR_ANSWERED>("Axis wire");
 *
 * The function finds the class's colour from the class (classes sharing one dispatcher keep
 * one each); NULL: the class has none, and answers as one that defines none.
 */
#ifndef NQ_NQWIRE_NQWIRECOLOR_H
#define NQ_NQWIRE_NQWIRECOLOR_H

#ifdef __cplusplus

#include "core/nqcolor.h"
#include "nqwire/nqwire.h"
#include "oops/nqattrtable.h"

struct NqWIRECOLOR {
    NqFLOATCOLOR3 color;
    NqINT defined;
};
/* A class's colour before the user defines one, and again once the class is freed. */
const NqWIRECOLOR NqWIRECOLOR_START = {{1.0, 1.0, 1.0}, 0};

typedef NqWIRECOLOR *(*NqWIRECOLOROF)(NqCLASS *cl);

/* How GETCLATTR of the colour reads while the class defines none (see above). */
enum NqWIRECOLORUNSET { NqWIRECOLOR_REFUSED, NqWIRECOLOR_ANSWERED };

template <NqWIRECOLOROF OF, NqWIRECOLORUNSET UNSET = NqWIRECOLOR_REFUSED>
int NqWireColorGet(NqCLASS *cl, NqOBJ *, void *v)
{
    const NqWIRECOLOR *own = OF(cl);
    if (own && own->defined) {
        *(NqFLOATCOLOR3 *)v = own->color;
        return 1;
    }
    if (UNSET == NqWIRECOLOR_REFUSED) return 0; // passed on, refused
    NqTAG up[] = {{NqWIRECA_Color, v}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, (NqOBJ *)cl, NqRM_GETCLATTR, NULL, NULL, up) ? 0 : 1;
}
template <NqWIRECOLOROF OF>
int NqWireColorSet(NqCLASS *cl, NqOBJ *, void *v)
{
    NqWIRECOLOR *own = OF(cl);
    if (!own) return 0;
    own->color = *(const NqFLOATCOLOR3 *)v;
    return 1;
}
template <NqWIRECOLOROF OF>
int NqWireDefineColorGet(NqCLASS *cl, NqOBJ *, void *v)
{
    const NqWIRECOLOR *own = OF(cl);
    *(NqINT *)v = own ? own->defined : 0;
    return 1;
}
template <NqWIRECOLOROF OF>
int NqWireDefineColorSet(NqCLASS *cl, NqOBJ *, void *v)
{
    NqWIRECOLOR *own = OF(cl);
    if (!own) return 0;
    own->defined = *(const NqINT *)v; // kept as given: any number but 0 applies the colour
    return 1;
}

template <NqWIRECOLOROF OF, NqWIRECOLORUNSET UNSET = NqWIRECOLOR_REFUSED>
inline NqAttr NqWireColorRow()
{
    NqAttr a = NqAccess("Color", NqWIRECA_Color, NqTID_COLOR_RGB, NqWireColorGet<OF, UNSET>, NqWireColorSet<OF>);
    a.flags |= NqTNF_CLASSATTR;
    return a;
}
template <NqWIRECOLOROF OF>
inline NqAttr NqWireDefineColorRow()
{
    NqAttr a = NqAccess("DefineColor", NqWIRECA_DefineColor, NqTID_BOOLEAN, NqWireDefineColorGet<OF>,
                        NqWireDefineColorSet<OF>);
    a.flags |= NqTNF_CLASSATTR;
    return a;
}

/* The class table of the two rows (for NqRCA_ClassAttrs and an NqATTRCLASS's class_table). */
template <NqWIRECOLOROF OF, NqWIRECOLORUNSET UNSET = NqWIRECOLOR_REFUSED>
const NqTAGNAME *NqWireColorTable()
{
    static const NqTAGNAME rows[] = {NqWireColorRow<OF, UNSET>(), NqWireDefineColorRow<OF>(), NqTAGNAME{}};
    return rows;
}

/* The table of a wire class whose instance attributes are all its superclass's: no rows of its
   own, the colour as its class attributes. */
template <NqWIRECOLOROF OF, NqWIRECOLORUNSET UNSET = NqWIRECOLOR_REFUSED>
const NqATTRCLASS *NqWireColorClass(const char *what)
{
    static const NqTAGNAME none[] = {NqTAGNAME{}};
    static const NqATTRCLASS ac = {none, nullptr, what, nullptr, nullptr, NqWireColorTable<OF, UNSET>()};
    return &ac;
}

#endif

#endif
