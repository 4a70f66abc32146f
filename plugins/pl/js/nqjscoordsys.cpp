// The script class nqCoordsys: a coordinate system (origin and the axes hor, vert, norm), its
// components read and written as nqVect objects.
#include <stdio.h>

#include "core/nqcoordsys.h"
#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsconv.h"
#include "nqjsvalue.h"

using namespace nqjsvalue;

namespace {

// Gives scripts an NqCOORDSYS held inside an object: the constructor fills one and attaches it,
// and the methods and properties then work on that stored struct. They reach it through cs_of,
// which yields NULL for a value that is no object. Native code wraps a struct with nqcs_new and
// gets at the stored one with nqcs_get_private. js_InitCoordsysClass also enters the class and its
// maker in nqjs_value_classes, the shared table from which get_part takes the vector maker.
extern const NqJsClassDef cs_class;

NqCOORDSYS *cs_of(NqJsRealm *r, NqJsVal v) { return is_object(r, v) ? data_of<NqCOORDSYS>(r, v, &cs_class) : NULL; }

int construct(NqJsRealm *r, NqJsCall *call)
{
    NqCOORDSYS cs;
    NqCSIdentity(&cs);
    const unsigned argc = NqJsArgc(call);
    // The order here is the argument order. With twelve numbers, i / 3 picks the vector and i % 3
    // its component: argument 7 goes to parts[2], vert, component 1, s.
    NqVECTOR *parts[4] = {&cs.origin, &cs.hor, &cs.vert, &cs.norm};
    if (argc == 4) {
        for (unsigned i = 0; i < 4; i++) {
            const NqVECTOR *v = jsval_to_vect(r, NqJsArg(call, i));
            if (!v) return fail(r, kIllegal);
            *parts[i] = *v;
        }
    } else if (argc == 12) {
        for (unsigned i = 0; i < 12; i++) {
            double d;
            if (!NqJsToNumber(r, NqJsArg(call, i), &d)) return 0;
            (&parts[i / 3]->r)[i % 3] = d;
        }
    } else if (argc != 0) {
        return fail(r, kWrongCount);
    }
    // Reached only after every argument converted, so a failed call attaches no half-filled
    // struct; without arguments the identity goes in.
    return attach_value(r, call, &cs_class, cs);
}

int c_identity(NqJsRealm *r, NqJsCall *call)
{
    NqCOORDSYS *self = cs_of(r, NqJsThis(call));
    if (!self) return 0;
    NqCSIdentity(self);
    return 1;
}

int c_normalize(NqJsRealm *r, NqJsCall *call)
{
    NqCOORDSYS *self = cs_of(r, NqJsThis(call));
    if (!self) return 0;
    NqCsNormalize(self);
    return 1;
}

int c_print(NqJsRealm *r, NqJsCall *call)
{
    NqCOORDSYS *self = cs_of(r, NqJsThis(call));
    if (!self) return 0;
    char text[512];
    // %g writes at most 13 characters a number, so twelve numbers and 27 of punctuation need 183
    // at most.
    snprintf(text, sizeof text, "[%g, %g, %g] [%g, %g, %g] [%g, %g, %g] [%g, %g, %g]", self->origin.r, self->origin.s,
             self->origin.t, self->hor.r, self->hor.s, self->hor.t, self->vert.r, self->vert.s, self->vert.t,
             self->norm.r, self->norm.s, self->norm.t);
    return print_text(r, text);
}

template <int I>
int get_part(NqJsRealm *r, NqJsCall *call)
{
    NqCOORDSYS *self = cs_of(r, NqJsThis(call));
    if (!self) return 0;
    NqJsVal v = NqJsUndefined();
    // Reading a component needs the vector class registered first; until then the getter fails.
    if (!nqjs_value_classes.vect.make) return 0;
    v = nqjs_value_classes.vect.make(r, &(&self->origin)[I]);
    if (!is_object(r, v)) return 0;
    NqJsSetResult(call, v);
    return 1;
}

template <int I>
int set_part(NqJsRealm *r, NqJsCall *call)
{
    NqCOORDSYS *self = cs_of(r, NqJsThis(call));
    if (!self) return 1; // the prototype ignores writes
    const NqVECTOR *v = jsval_to_vect(r, NqJsArg(call, 0));
    // Tested before the assignment, so an illegal value leaves the component as it was.
    if (!v) return fail(r, kIllegal);
    (&self->origin)[I] = *v;
    return 1;
}

const NqJsProperty cs_props[] = {
    {"origin", get_part<0>, set_part<0>},
    {"hor", get_part<1>, set_part<1>},
    {"vert", get_part<2>, set_part<2>},
    {"norm", get_part<3>, set_part<3>},
    {NULL, NULL, NULL},
};

const NqJsMethod cs_methods[] = {
    {"identity", c_identity, 0},
    {"normalize", c_normalize, 0},
    {"print", c_print, 0},
    {NULL, NULL, 0},
};

const NqJsClassDef cs_class = {"nqCoordsys", construct, 1, cs_methods, NULL, free_value<NqCOORDSYS>, cs_props};

NqJsVal make_cs(NqJsRealm *r, const void *v) { return nqcs_new(r, (const NqCOORDSYS *)v); }

} // namespace

int js_InitCoordsysClass(NqJsRealm *cx, NqJsVal)
{
    nqjs_value_classes.coordsys = NqJSVALUECLASS{&cs_class, make_cs};
    return NqJsInitClass(cx, &cs_class);
}

NqJsVal nqcs_new(NqJsRealm *cx, const NqCOORDSYS *v) { return v ? new_object(cx, &cs_class, v) : NqJsUndefined(); }

// A NULL v ends in the same error as a failed creation, since nqcs_new answers undefined for it.
// rval may be NULL and is written only on success.
int nqnewcoordsys(NqJsRealm *cx, const NqCOORDSYS *v, NqJsVal *rval)
{
    NqJsVal o = nqcs_new(cx, v);
    if (!is_object(cx, o)) return fail(cx, "Cannot create a nqCoordsys");
    if (rval) *rval = o;
    return 1;
}

int nqcs_isofkind(NqJsRealm *cx, NqJsVal obj) { return is_object(cx, obj) && NqJsInstanceOf(cx, obj, &cs_class); }

NqCOORDSYS *nqcs_get_private(NqJsRealm *cx, NqJsVal obj) { return cs_of(cx, obj); }
