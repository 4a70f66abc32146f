// The host's unit converter (class 93): formats scene values for display.
#include "nqcode/nqunitconv.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/nqvector.h"
#include "nqcode/nqcodestandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

// The settings of one converter: how many digits follow the decimal point.
struct UnitConvData {
    NqINT decimals;
};

NqCLASSREG unitconv_reg;

UnitConvData *uc_data(NqCLASS *cl, NqOBJ *obj) { return (UnitConvData *)NqCL_IADDR(cl, obj); }

// The leading blank belongs to the suffix, so a text without a unit ends right after its last
// digit. A kind not listed gets no suffix.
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
    // Angles come in as radians: M_PI / 2 is shown as 90. This is done before the size test below,
    // which therefore looks at the degrees.
    if (kind == NqUNIT_ANGLE) v = v * 180.0 / M_PI;
    // Negative zero compares equal to zero, so the assignment swaps it for a plain zero.
    if (v == 0) v = 0; // no "-0.000"
    // The bound keeps a fixed number to about sixteen digits before the point. With three
    // decimals, 1e15 is written as 1.000e+15. NaN fails the comparison and takes the exponent
    // branch too.
    if (fabs(v) < 1e15)
        snprintf(out, size, "%.*f", decimals, v);
    else
        snprintf(out, size, "%.*e", decimals, v);
}

// Writes the values separated by blanks, then the unit once for all of them. With three decimals,
// the lengths 1, 2.5 and 0 give "1.000 2.500 0.000 m". The buffer must hold NqUNITCONV_MAXTEXT
// bytes, as no size is passed in. Answers the buffer, or NULL with nothing written when values or
// buffer is missing.
void *to_string(NqCLASS *cl, NqOBJ *obj, int kind, const NqFLOAT *values, int count, char *buffer)
{
    if (!values || !buffer) return NULL;
    const int decimals = uc_data(cl, obj)->decimals;
    size_t used = 0;
    for (int i = 0; i < count; i++) {
        if (i) used += (size_t)snprintf(buffer + used, NqUNITCONV_MAXTEXT - used, " ");
        write_number(buffer + used, NqUNITCONV_MAXTEXT - used, values[i], kind, decimals);
        // write_number() answers nothing, so the length is measured from the text it left.
        used += strlen(buffer + used);
    }
    snprintf(buffer + used, NqUNITCONV_MAXTEXT - used, "%s", suffix_of(kind));
    return buffer;
}

// The class's command language (a class id), set by a language plug-in's entry.
NqINT command_language = 0;

// The decimals of the texts, 0 to 9.
const NqTAGNAME unitconv_attrs[] = {
    NqField("Decimals", NqUNITCONVA_Decimals, NqTID_INTEGER, NqIN(UnitConvData, decimals)).range(0, 9),
    NqTAGNAME{},
};
// Not kept in the registry: the language's entry sets it at each start.
const NqTAGNAME unitconv_class_attrs[] = {
    NqClassVar("CommandLanguage", NqUNITCONVCA_CommandLanguage, NqTID_INTEGER, &command_language).hidden(),
    NqTAGNAME{},
};
// A new converter shows three decimals, so 1.5 reads "1.500".
const UnitConvData unitconv_defaults = {3};
const NqATTRCLASS unitconv_class = {unitconv_attrs, &unitconv_defaults,  "UnitConversion", nullptr,
                                    nullptr,        unitconv_class_attrs};

// Both text methods take the unit kind in p1, a pointer to the value in p2 and the output buffer
// in p3.
void *unitconv_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &unitconv_class, &answer)) return answer;
    switch (method) {
    case NqUNITCONVM_FLOATTOSTRING: return to_string(cl, obj, NqWordToInt(p1), (const NqFLOAT *)p2, 1, (char *)p3);
    case NqUNITCONVM_VECTORTOSTRING: {
        const NqVECTOR *v = (const NqVECTOR *)p2;
        // The components are gathered into an array because to_string() walks consecutive values.
        // For a null vector the zeros only fill the array: NULL is passed on instead, and
        // to_string() refuses it.
        const NqFLOAT xyz[3] = {v ? v->r : 0, v ? v->s : 0, v ? v->t : 0};
        return to_string(cl, obj, NqWordToInt(p1), v ? xyz : NULL, 3, (char *)p3);
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&unitconv_reg);
            // The variable is static and outlives the class, so it is reset here; a class
            // registered again starts without a language.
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
    // The superclass has to be there first; if its registration fails, this one is not tried.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &unitconv_reg);
}
