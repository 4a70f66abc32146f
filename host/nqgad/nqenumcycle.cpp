// The host's enumeration cycle (1227, "nqenumcycle", a cycle 32): the cycle's entries stand for
// the values of a list, its active entry for the value shown, and a pick reports the value.
#include "nqgad/nqenumcycle.h"

#include "nqgad/nqvalgad.h"
#include "nqgadstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG enumcycle_reg;

struct EnumCycleData {
    NqINT values[NqENUMCYCLE_MAXVALUES];
    NqINT count;
    NqINT nlabels; // the labels last given
    NqINT active;  // the value shown, also one not in the list
};

EnumCycleData *ec_data(NqCLASS *cl, NqOBJ *obj) { return (EnumCycleData *)NqCL_IADDR(cl, obj); }

// The entry of a value, -1 for a value not in the list.
NqINT position_of(const EnumCycleData *d, NqINT value)
{
    for (NqINT i = 0; i < d->count; i++)
        if (d->values[i] == value) return i;
    return -1;
}

void show(NqCLASS *cl, NqOBJ *obj)
{
    NqTAG active[] = {{NqMXGA_Active, NqIntToWord(position_of(ec_data(cl, obj), ec_data(cl, obj)->active))},
                      {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, active);
}

// The labels go to the cycle, which copies them; as many as there are values are shown.
NqINT count_labels(char *const *labels)
{
    NqINT n = 0;
    while (labels && labels[n] && n < NqENUMCYCLE_MAXVALUES) n++;
    return n;
}

int labels_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ec_data(cl, obj)->nlabels = count_labels(*(char *const **)v);
    NqTAG labels[] = {{NqMXILTGA_Labels, *(void **)v}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, labels);
    return 1;
}
int labels_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqTAG labels[] = {{NqMXILTGA_Labels, v}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, labels);
    return 1;
}

int values_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    EnumCycleData *d = ec_data(cl, obj);
    const NqINT *values = *(const NqINT **)v;
    // The values are as many as the labels (at most NqENUMCYCLE_MAXVALUES).
    NqINT n = values ? d->nlabels : 0;
    for (NqINT i = 0; i < n; i++) d->values[i] = values[i];
    d->count = n;
    show(cl, obj);
    return 1;
}
int values_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT **)v = ec_data(cl, obj)->values;
    return 1;
}

int active_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ec_data(cl, obj)->active = *(const NqINT *)v;
    show(cl, obj);
    return 1;
}
int active_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ec_data(cl, obj)->active;
    return 1;
}

// The labels first, so that the values find them. The two arrays are handed over by their
// addresses (rows of pointers, not listed).
const NqTAGNAME enumcycle_attrs[] = {
    NqAccess("Labels", NqENUMCYCLEA_Labels, NqTID_OBJECT, labels_get, labels_set).hidden(),
    NqAccess("Values", NqENUMCYCLEA_Values, NqTID_OBJECT, values_get, values_set).hidden(),
    NqAccess("Active", NqENUMCYCLEA_Active, NqTID_INTEGER, active_get, active_set),
    NqTAGNAME{},
};
const NqATTRCLASS enumcycle_class = {enumcycle_attrs, nullptr, "EnumCycle", nullptr, nullptr, nullptr};

void *enumcycle_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&enumcycle_reg);
    if (method == NqRM_CREATE) { // sent to the class
        // The cycle is made with the labels; the values follow, whatever their order in the
        // caller's list.
        NqTAG *tags = (NqTAG *)p3;
        NqTAG first[] = {{NqMXILTGA_Labels, NqTagVal(tags, NqENUMCYCLEA_Labels, NULL)}, {NqTAG_MORE, tags}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, first, &enumcycle_class);
        if (o) {
            // The values and the shown value once the labels are known.
            void *values = NqTagVal(tags, NqENUMCYCLEA_Values, NULL);
            NqINT active = NqWordToInt(NqTagVal(tags, NqENUMCYCLEA_Active, NqIntToWord(0)));
            ec_data(cl, o)->nlabels = count_labels((char *const *)NqTagVal(tags, NqENUMCYCLEA_Labels, NULL));
            values_set(cl, o, &values);
            active_set(cl, o, &active);
        }
        return o;
    }
    if ((NqOBJ *)cl != obj && method == NqWGM_DOMAP) {
        // A picked entry is reported as its value.
        if (NqWordToInt(p2) == NqWGMAPTYPE_VALUE) {
            EnumCycleData *d = ec_data(cl, obj);
            NqINT at = NqWordToInt(p3);
            if (at >= 0 && at < d->count) {
                d->active = d->values[at];
                p3 = NqIntToWord(d->active);
            }
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &enumcycle_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterEnumCycleClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_CYCLE,
                                   NqCLID_ENUMCYCLE,
                                   enumcycle_dispatch,
                                   (int)sizeof(EnumCycleData),
                                   "nqenumcycle",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterCycleClass(app) && NqClassRegister(app, &def, &enumcycle_reg);
}
