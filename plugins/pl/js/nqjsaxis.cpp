// The script class nqAxis: a line given by a point pos and a direction dir, both read and
// written as nqVect objects.
#include <stdio.h>

#include "core/nqvector.h"
#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsconv.h"
#include "nqjsvalue.h"

using namespace nqjsvalue;

namespace {

// Wraps a native NqAXIS in a script object, so that scripts can build, read, change and print it.
// The constructor fills a local axis and hands it to attach_value. From then on methods and
// accessors reach the stored axis through axis_of and work on it in place. Native code enters
// through the functions after the namespace, which create objects from an NqAXIS or get back the
// one inside.
extern const NqJsClassDef axis_class;

// Gives NULL for a value that is not an object, so each caller must test the result before using
// it.
NqAXIS *axis_of(NqJsRealm *r, NqJsVal v) { return is_object(r, v) ? data_of<NqAXIS>(r, v, &axis_class) : NULL; }

// Takes no arguments, two vectors or six numbers; other counts fail. For example, (1, 2, 3, 0, 0,
// 1) gives pos (1, 2, 3) and dir (0, 0, 1). The direction is stored as given, not normalized.
int construct(NqJsRealm *r, NqJsCall *call)
{
    // With no arguments this value is kept, so dir starts as a zero vector, unlike after
    // identity(), which sets it to (1, 0, 0).
    NqAXIS a = {{0, 0, 0}, {0, 0, 0}};
    const unsigned argc = NqJsArgc(call);
    if (argc == 2) {
        const NqVECTOR *p = jsval_to_vect(r, NqJsArg(call, 0)), *d = jsval_to_vect(r, NqJsArg(call, 1));
        if (!p || !d) return fail(r, kIllegal);
        a.pos = *p, a.dir = *d;
    } else if (argc == 6) {
        double c[6];
        for (unsigned i = 0; i < 6; i++)
            if (!NqJsToNumber(r, NqJsArg(call, i), &c[i])) return 0;
        VSet(&a.pos, c[0], c[1], c[2]);
        VSet(&a.dir, c[3], c[4], c[5]);
    } else if (argc != 0) {
        return fail(r, kIllegal);
    }
    return attach_value(r, call, &axis_class, a);
}

int a_identity(NqJsRealm *r, NqJsCall *call)
{
    NqAXIS *self = axis_of(r, NqJsThis(call));
    if (!self) return 0;
    VSet(&self->pos, 0, 0, 0);
    VSet(&self->dir, 1, 0, 0);
    return 1;
}

int a_normalize(NqJsRealm *r, NqJsCall *call)
{
    NqAXIS *self = axis_of(r, NqJsThis(call));
    if (!self) return 0;
    VNorm(&self->dir);
    return 1;
}

int a_len(NqJsRealm *r, NqJsCall *call)
{
    NqAXIS *self = axis_of(r, NqJsThis(call));
    if (!self) return 0;
    NqJsSetResult(call, NqJsDouble(r, VLen(&self->dir)));
    return 1;
}

int a_print(NqJsRealm *r, NqJsCall *call)
{
    NqAXIS *self = axis_of(r, NqJsThis(call));
    if (!self) return 0;
    char text[256];
    snprintf(text, sizeof text, "[%g, %g, %g] [%g, %g, %g]", self->pos.r, self->pos.s, self->pos.t, self->dir.r,
             self->dir.s, self->dir.t);
    return print_text(r, text);
}

template <int I>
int get_part(NqJsRealm *r, NqJsCall *call)
{
    NqAXIS *self = axis_of(r, NqJsThis(call));
    if (!self || !nqjs_value_classes.vect.make) return 0;
    // The vector is made through the shared class table, so the vector class must have filled its
    // entry there before pos or dir can be read.
    NqJsVal v = nqjs_value_classes.vect.make(r, I ? &self->dir : &self->pos);
    if (!is_object(r, v)) return 0;
    NqJsSetResult(call, v);
    return 1;
}

template <int I>
int set_part(NqJsRealm *r, NqJsCall *call)
{
    NqAXIS *self = axis_of(r, NqJsThis(call));
    if (!self) return 1; // the prototype ignores writes
    const NqVECTOR *v = jsval_to_vect(r, NqJsArg(call, 0));
    // A value that is no vector fails before the assignment, leaving the axis unchanged.
    if (!v) return fail(r, kIllegal);
    *(I ? &self->dir : &self->pos) = *v;
    return 1;
}

const NqJsProperty axis_props[] = {
    {"pos", get_part<0>, set_part<0>},
    {"dir", get_part<1>, set_part<1>},
    {NULL, NULL, NULL},
};

const NqJsMethod axis_methods[] = {
    {"identity", a_identity, 0},
    {"normalize", a_normalize, 0},
    {"len", a_len, 0},
    {"print", a_print, 0},
    {NULL, NULL, 0},
};

const NqJsClassDef axis_class = {"nqAxis", construct, 1, axis_methods, NULL, free_value<NqAXIS>, axis_props};

// Adapts nqaxis_new to the untyped signature of the class table; v must point to an NqAXIS, as the
// cast checks nothing.
NqJsVal make_axis(NqJsRealm *r, const void *v) { return nqaxis_new(r, (const NqAXIS *)v); }

} // namespace

int js_InitAxisClass(NqJsRealm *cx, NqJsVal)
{
    nqjs_value_classes.axis = NqJSVALUECLASS{&axis_class, make_axis};
    return NqJsInitClass(cx, &axis_class);
}

NqJsVal nqaxis_new(NqJsRealm *cx, const NqAXIS *v) { return v ? new_object(cx, &axis_class, v) : NqJsUndefined(); }

// Turns a failed creation, including the undefined that a null v yields, into a script error. rval
// may be null and is written only on success.
int nqnewaxis(NqJsRealm *cx, const NqAXIS *v, NqJsVal *rval)
{
    NqJsVal o = nqaxis_new(cx, v);
    if (!is_object(cx, o)) return fail(cx, "Cannot create a axisr");
    if (rval) *rval = o;
    return 1;
}

int nqaxis_isofkind(NqJsRealm *cx, NqJsVal obj) { return is_object(cx, obj) && NqJsInstanceOf(cx, obj, &axis_class); }

// Writes through the returned pointer change the axis the script sees; the result is NULL when obj
// is not an object.
NqAXIS *nqaxis_get_private(NqJsRealm *cx, NqJsVal obj) { return axis_of(cx, obj); }
