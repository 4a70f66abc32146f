// Message dispatch, attribute set/get and object life cycle of the object system,
// each against what a C++ or GObject programmer would otherwise use.
#include <benchmark/benchmark.h>
#include <glib-object.h>
#include <string.h>

#include "oops/nqoops.h"
#include "oops/nqtags.h"

#include "bench_ratio.h"

namespace {

// ---- the system's side: a class with four integer attributes, and pass-through subclasses ----
enum : NqCLID { CLID_BASE = 3900, CLID_PASS1 = 3901, CLID_PASS2 = 3902, CLID_PASS3 = 3903, CLID_DESCR = 3904 };
// The class ID times 1000 leaves each class a number range of its own: attributes start at 3900500
// here and at 3904500 for the described class. BM_PING has its own value, 3900001, and does not
// continue after BA_D.
enum { BA_A = CLID_BASE * 1000 + 500, BA_B, BA_C, BA_D, BM_PING = CLID_BASE * 1000 + 1 };
enum { DA_W = CLID_DESCR * 1000 + 500, DA_X, DA_Y, DA_Z };

struct BaseData {
    long a, b, c, d;
};

// The end of every chain measured here: it answers the ping and the four integer attributes itself
// and hands any other method to its superclass.
void *base_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // An object holds the data of several classes, so the address depends on the class as well as
    // on the object.
    BaseData *d = (BaseData *)NqCL_IADDR(cl, obj);
    switch (method) {
    // Handing the argument back gives the caller a value that depends on the call, at next to no
    // cost in the handler.
    case BM_PING: return p1;
    case NqRM_SET: {
        NqATTRBEGIN;
        NqTAG *state = (NqTAG *)p3, *t;
        // NqTagNext takes the address of the cursor because it moves it on; NULL ends the list.
        while ((t = NqTagNext(&state)) != NULL) {
            switch (t->ident) {
            // In a SET the tag carries the number itself; in the GET below it carries the address
            // of the caller's long, which is written through.
            case BA_A: d->a = (long)t->value; break;
            case BA_B: d->b = (long)t->value; break;
            case BA_C: d->c = (long)t->value; break;
            case BA_D: d->d = (long)t->value; break;
            default: NqATTRSUPER(t->ident, t->value, 0);
            }
        }
        return NqATTREND(cl, obj);
    }
    case NqRM_GET: {
        NqATTRBEGINFOR(NqRM_GET);
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) {
            switch (t->ident) {
            case BA_A: *(long *)t->value = d->a; break;
            case BA_B: *(long *)t->value = d->b; break;
            case BA_C: *(long *)t->value = d->c; break;
            case BA_D: *(long *)t->value = d->d; break;
            default: NqATTRSUPER(t->ident, t->value, 0);
            }
        }
        return NqATTREND(cl, obj);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// A subclass that handles nothing of its own, as most of a deep chain does for a given method.
void *pass_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    // COPY is answered with NULL at this level and does not climb; everything else goes up
    // unchanged.
    case NqRM_COPY: return NULL;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// A subclass with a descriptor table of four float attributes: every SET passes the check of
// the float values its table declares.
struct DescrData {
    // Stored as double, matching the double pointers that SET reads through, although the table
    // calls the type NqTID_FLOAT.
    double w, x, y, z;
};

const NqTAGNAME descr_attrs[] = {
    NqTagDescr("W", DA_W, NqTID_FLOAT),
    NqTagDescr("X", DA_X, NqTID_FLOAT),
    NqTagDescr("Y", DA_Y, NqTID_FLOAT),
    NqTagDescr("Z", DA_Z, NqTID_FLOAT),
    NqTAGNAME{},
};

// Every message passes the table check first. If that deals with it, its answer is returned at
// once; otherwise the switch stores the floats and leaves the rest to the superclass.
void *descr_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, descr_attrs, &answer)) return answer;
    DescrData *d = (DescrData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_SET: {
        NqATTRBEGIN;
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) {
            switch (t->ident) {
            // Floats travel by address, so the caller's variable has to live until the call
            // returns.
            case DA_W: d->w = *(double *)t->value; break;
            case DA_X: d->x = *(double *)t->value; break;
            case DA_Y: d->y = *(double *)t->value; break;
            case DA_Z: d->z = *(double *)t->value; break;
            // The integer attributes of BM_SetAttrs4Described all end up here, since they belong
            // to the base class.
            default: NqATTRSUPER(t->ident, t->value, 0);
            }
        }
        return NqATTREND(cl, obj);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// Sets up the object system and the test classes. The order matters: the root class comes first,
// and every class is created after the one it derives from.
struct System {
    NqAPP app{};
    System()
    {
        NqOopsInit(&app);
        NqRegisterRootClass(&app);
        NqClassCreate(NqCLID_ROOT, CLID_BASE, base_dispatch, sizeof(BaseData), NqRCA_Name, "base", NqTAG_END);
        // The pass-through classes add no instance data and form a chain, so a ping to CLID_PASS3
        // is forwarded three times before the base answers. CLID_DESCR hangs directly under the
        // base instead.
        NqClassCreate(CLID_BASE, CLID_PASS1, pass_dispatch, 0, NqTAG_END);
        NqClassCreate(CLID_PASS1, CLID_PASS2, pass_dispatch, 0, NqTAG_END);
        NqClassCreate(CLID_PASS2, CLID_PASS3, pass_dispatch, 0, NqTAG_END);
        NqClassCreate(CLID_BASE, CLID_DESCR, descr_dispatch, sizeof(DescrData), NqRCA_Name, "described", NqTAG_END);
    }
};

// The classes are created at the first call only. Each benchmark that needs them calls this before
// its timed loop.
System &sys()
{
    static System s;
    return s;
}

// Times one ping per iteration; the class ID alone decides how many levels it climbs.
void dispatch_through(benchmark::State &state, NqCLID clid)
{
    sys();
    NqOBJ *o = NqObjectCreate(clid, NqTAG_END);
    long n = 0;
    for (auto _ : state) {
        // Hides the pointer from the optimizer, as the virtual call baseline does, so both loops
        // reload it under the same conditions.
        benchmark::DoNotOptimize(o);
        n += (long)NqSendMsgA3(o, BM_PING, (void *)1, NULL, NULL);
        benchmark::DoNotOptimize(n);
    }
    NqObjectDelete(o);
}

// The digit in the name is the number of pass-through classes the ping crosses before the base
// answers it.
void BM_Dispatch_0(benchmark::State &s) { dispatch_through(s, CLID_BASE); }
void BM_Dispatch_1(benchmark::State &s) { dispatch_through(s, CLID_PASS1); }
void BM_Dispatch_3(benchmark::State &s) { dispatch_through(s, CLID_PASS3); }

// ---- baseline: a C++ virtual call ----
struct Shape {
    // Needed because the benchmarks delete a Square through a Shape pointer.
    virtual ~Shape() = default;
    virtual long ping(long v) = 0;
};
// Not inlined, as a dispatcher is not: the baseline is a real call through the vtable (clang
// has no noipa; its noinline keeps the call).
#if defined(__clang__)
#define NQ_BENCH_NOT_INLINED __attribute__((noinline))
#else
#define NQ_BENCH_NOT_INLINED __attribute__((noipa))
#endif
struct Square : Shape {
    NQ_BENCH_NOT_INLINED long ping(long v) override { return v; }
};

void BM_VirtualCall(benchmark::State &state)
{
    Shape *s = new Square;
    long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s); // the compiler may not assume the object's type
        n += s->ping(1);
        benchmark::DoNotOptimize(n);
    }
    delete s;
}

// The object is of the first pass-through class, so each SET is forwarded once before the base
// stores the values.
void BM_SetAttrs4(benchmark::State &state)
{
    sys();
    NqOBJ *o = NqObjectCreate(CLID_PASS1, NqTAG_END);
    long v = 0;
    for (auto _ : state) {
        v++;
        NqSetAttrs(o, BA_A, v, BA_B, v, BA_C, v, BA_D, v, NqTAG_END);
    }
    NqObjectDelete(o);
}

// Four integer attributes of the base class through a subclass whose table is checked.
void BM_SetAttrs4Described(benchmark::State &state)
{
    sys();
    // None of the four tags is in this class's own table, so the figure holds the cost of the
    // check plus the way through the default branch to the base.
    NqOBJ *o = NqObjectCreate(CLID_DESCR, NqTAG_END);
    long v = 0;
    for (auto _ : state) {
        v++;
        NqSetAttrs(o, BA_A, v, BA_B, v, BA_C, v, BA_D, v, NqTAG_END);
    }
    NqObjectDelete(o);
}

// Four float attributes, each value checked.
void BM_SetFloats4Described(benchmark::State &state)
{
    sys();
    NqOBJ *o = NqObjectCreate(CLID_DESCR, NqTAG_END);
    double v = 0;
    for (auto _ : state) {
        v += 1;
        // All four tags point to the same double, which changes each round.
        NqSetAttrs(o, DA_W, &v, DA_X, &v, DA_Y, &v, DA_Z, &v, NqTAG_END);
    }
    NqObjectDelete(o);
}

void BM_GetAttrs4(benchmark::State &state)
{
    sys();
    NqOBJ *o = NqObjectCreate(CLID_PASS1, NqTAG_END);
    long a, b, c, d;
    for (auto _ : state) {
        NqGetAttrs(o, BA_A, &a, BA_B, &b, BA_C, &c, BA_D, &d, NqTAG_END);
        // Using the sum keeps all four results alive at the price of three additions.
        benchmark::DoNotOptimize(a + b + c + d);
    }
    NqObjectDelete(o);
}

void BM_StructFields4(benchmark::State &state)
{
    BaseData data{};
    BaseData *p = &data;
    // Lets the address escape, so that ClobberMemory below has to assume the fields are read.
    // Otherwise the compiler could drop the stores.
    benchmark::DoNotOptimize(p);
    long v = 0;
    for (auto _ : state) {
        v++;
        p->a = v, p->b = v, p->c = v, p->d = v;
        benchmark::ClobberMemory();
    }
}

// ---- baseline: a GObject class with four integer properties ----
struct BenchObj {
    // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
    // parent. The same holds for the class struct below.
    GObject parent;
    glong a, b, c, d;
};
struct BenchObjClass {
    GObjectClass parent;
};

// Generates bench_obj_get_type and declares bench_obj_init and bench_obj_class_init, so the
// functions below must keep exactly these names.
G_DEFINE_TYPE(BenchObj, bench_obj, G_TYPE_OBJECT)

void bench_obj_set_property(GObject *o, guint id, const GValue *v, GParamSpec *)
{
    BenchObj *b = (BenchObj *)o;
    glong x = g_value_get_long(v);
    switch (id) {
    case 1: b->a = x; break;
    case 2: b->b = x; break;
    case 3: b->c = x; break;
    case 4: b->d = x; break;
    }
}

void bench_obj_get_property(GObject *o, guint id, GValue *v, GParamSpec *)
{
    BenchObj *b = (BenchObj *)o;
    // The IDs installed are 1 to 4, so whatever is not 1, 2 or 3 is the fourth property.
    glong x = id == 1 ? b->a : id == 2 ? b->b : id == 3 ? b->c : b->d;
    g_value_set_long(v, x);
}

void bench_obj_class_init(BenchObjClass *k)
{
    GObjectClass *oc = G_OBJECT_CLASS(k);
    // The accessors are set before the properties are installed, because GObject refuses a
    // readable or writable property whose class has no getter or setter.
    oc->set_property = bench_obj_set_property;
    oc->get_property = bench_obj_get_property;
    const char *names[] = {"a", "b", "c", "d"};
    // IDs start at 1 since GObject reserves 0; "a" gets 1 and "d" gets 4, matching the switch
    // above.
    for (guint i = 0; i < 4; i++)
        g_object_class_install_property(
            oc, i + 1, g_param_spec_long(names[i], names[i], names[i], G_MINLONG, G_MAXLONG, 0, G_PARAM_READWRITE));
}

// Nothing to do: GObject hands out instances filled with zeros.
void bench_obj_init(BenchObj *) {}

void BM_GObjectSet4(benchmark::State &state)
{
    GObject *o = (GObject *)g_object_new(bench_obj_get_type(), NULL);
    glong v = 0;
    for (auto _ : state) {
        v++;
        // Properties are found by name on each call, where the system's own attributes are integer
        // tags. The NULL ends the list.
        g_object_set(o, "a", v, "b", v, "c", v, "d", v, NULL);
    }
    g_object_unref(o);
}

void BM_GObjectGet4(benchmark::State &state)
{
    GObject *o = (GObject *)g_object_new(bench_obj_get_type(), NULL);
    glong a, b, c, d;
    for (auto _ : state) {
        g_object_get(o, "a", &a, "b", &b, "c", &c, "d", &d, NULL);
        benchmark::DoNotOptimize(a + b + c + d);
    }
    g_object_unref(o);
}

// Creates the same class as the attribute benchmarks, so both the constructor and the destructor
// messages climb through one pass-through level.
void BM_CreateDelete(benchmark::State &state)
{
    sys();
    for (auto _ : state) {
        NqOBJ *o = NqObjectCreate(CLID_PASS1, NqTAG_END);
        benchmark::DoNotOptimize(o);
        NqObjectDelete(o);
    }
}

void BM_NewDelete(benchmark::State &state)
{
    for (auto _ : state) {
        Shape *s = new Square;
        benchmark::DoNotOptimize(s);
        delete s;
    }
}

BENCHMARK(BM_VirtualCall);
BENCHMARK(BM_Dispatch_0);
BENCHMARK(BM_Dispatch_1);
BENCHMARK(BM_Dispatch_3);
BENCHMARK(BM_StructFields4);
BENCHMARK(BM_SetAttrs4);
BENCHMARK(BM_SetAttrs4Described);
BENCHMARK(BM_SetFloats4Described);
BENCHMARK(BM_GetAttrs4);
BENCHMARK(BM_GObjectSet4);
BENCHMARK(BM_GObjectGet4);
BENCHMARK(BM_NewDelete);
BENCHMARK(BM_CreateDelete);

} // namespace

int main(int argc, char **argv)
{
    // In the three GObjectSet4 pairs and the GObjectGet4 pair the foreign system comes first and
    // the own one second; in the others the own system's slower path comes first and the plain C++
    // or shallower one second.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_Dispatch_0", "BM_VirtualCall"},
                               {"BM_Dispatch_1", "BM_VirtualCall"},
                               {"BM_Dispatch_3", "BM_VirtualCall"},
                               {"BM_GObjectSet4", "BM_SetAttrs4"},
                               {"BM_GObjectSet4", "BM_SetAttrs4Described"},
                               {"BM_GObjectSet4", "BM_SetFloats4Described"},
                               {"BM_GObjectGet4", "BM_GetAttrs4"},
                               {"BM_SetAttrs4", "BM_StructFields4"},
                               {"BM_CreateDelete", "BM_NewDelete"}},
                              true);
    return 0;
}
