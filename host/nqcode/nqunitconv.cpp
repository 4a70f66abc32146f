// The host's unit converter (class 93): formats scene values for display.
#include "nqcode/nqunitconv.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "core/nqvector.h"
#include "nqcode/nqcodestandin.h"
#include "nqsystem/nqhostattrs.h"
#include "oops/nqoops.h"

namespace {

struct UnitConvData {
    NqINT decimals;
};

const NqTAGNAME unitconv_attrs[] = {
    nqhost::attr_descr("Decimals", NqUNITCONVA_Decimals, NqTID_INTEGER, 0, NqTN_INSTANCE(UnitConvData, decimals)),
    NqTAGNAME{},
};

NqCLASSREG unitconv_reg;

UnitConvData *uc_data(NqCLASS *cl, NqOBJ *obj) { return (UnitConvData *)NqCL_IADDR(cl, obj); }

const char *suffix_of(int kind)
{
    switch (kind) {
    case NqUNIT_LENGTH: return " m";
    case NqUNIT_ANGLE: return " deg";
    case NqUNIT_AREA: return " m2";
    case NqUNIT_VOLUME: return " m3";
    default: return "";
    }
}

// One number of `kind` into `out` (at most `size` bytes): in degrees for angles, fixed
// decimals while it fits, else with an exponent.
void write_number(char *out, size_t size, NqFLOAT v, int kind, int decimals)
{
    if (kind == NqUNIT_ANGLE) v = v * 180.0 / M_PI;
    if (v == 0) v = 0; // no "-0.000"
    if (fabs(v) < 1e15)
        snprintf(out, size, "%.*f", decimals, v);
    else
        snprintf(out, size, "%.*e", decimals, v);
}

void *to_string(NqCLASS *cl, NqOBJ *obj, int kind, const NqFLOAT *values, int count, char *buffer)
{
    if (!values || !buffer) return NULL;
    const int decimals = std::clamp<int>(uc_data(cl, obj)->decimals, 0, 9);
    size_t used = 0;
    for (int i = 0; i < count; i++) {
        if (i) used += (size_t)snprintf(buffer + used, NqUNITCONV_MAXTEXT - used, " ");
        write_number(buffer + used, NqUNITCONV_MAXTEXT - used, values[i], kind, decimals);
        used += strlen(buffer + used);
    }
    snprintf(buffer + used, NqUNITCONV_MAXTEXT - used, "%s", suffix_of(kind));
    return buffer;
}

// The class's command language (a class id), set by a language plug-in's entry.
NqINT command_language = 0;

void *class_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqUNITCONVCA_CommandLanguage) {
            if (method == NqRM_SETCLATTR)
                command_language = NqWordToInt(t->value);
            else if (t->value)
                *(NqINT *)t->value = command_language;
            continue;
        }
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
    }
    return result;
}

void *unitconv_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        uc_data(cl, o)->decimals = 3;
        nqhost::apply_create_tags(unitconv_attrs, uc_data(cl, o), (NqTAG *)p3);
        return o;
    }
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, unitconv_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_SET:
    case NqRM_GET: return nqhost::handle_attrs(unitconv_attrs, uc_data(cl, obj), cl, obj, method, (NqTAG *)p3);
    case NqUNITCONVM_FLOATTOSTRING: return to_string(cl, obj, NqWordToInt(p1), (const NqFLOAT *)p2, 1, (char *)p3);
    case NqUNITCONVM_VECTORTOSTRING: {
        const NqVECTOR *v = (const NqVECTOR *)p2;
        const NqFLOAT xyz[3] = {v ? v->r : 0, v ? v->s : 0, v ? v->t : 0};
        return to_string(cl, obj, NqWordToInt(p1), v ? xyz : NULL, 3, (char *)p3);
    }
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return class_attrs(cl, obj, method, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&unitconv_reg);
            command_language = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterUnitConversionClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_UNITCONVERSION,
                                   unitconv_dispatch,
                                   (int)sizeof(UnitConvData),
                                   "nqunitconv",
                                   "nqcode",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &unitconv_reg);
}
