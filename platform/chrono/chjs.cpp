// The library's script engine, its classes and the conversions between script values and
// native data.
#include "chrono/chjs.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "chrono/chglobals.h"
#include "chrono/chlinks.h"
#include "chrono/chlog.h"
#include "chrono/chmath.h"
#include "chrono/chobjects.h"

namespace chrono {

namespace {

// Cuts the text to size - 1 characters and ends it with a zero; a null source gives an empty text.
// The "%s" keeps percent signs in src from being read as formats.
void copy_cut(char *dst, size_t size, const char *src) { snprintf(dst, size, "%s", src ? src : ""); }

// Returns 0, the failure result of the native functions below, so that a caller can report and
// leave in one statement.
int fail(NqJsRealm *cx, const char *text)
{
    NqJsReportError(cx, text);
    return 0;
}

// Instances of this template serve as the deleter of a chjs_box. T must be the type the data was
// created with, because the void pointer no longer carries it.
template <class T>
void delete_as(void *data)
{
    delete static_cast<T *>(data);
}

// The external object and the system belong to their owners: a Geometry object owns its
// external object only when made by chjs_from_dataNEW, a PSystem never owns its system.
void delete_external(void *data) { delete static_cast<ChExternalObject *>(data); }

// ---- Vector ----
ChVector<double> *vector_of(NqJsRealm *cx, NqJsVal v)
{
    return static_cast<ChVector<double> *>(chjs_to_data(cx, v, achjs_Vector()));
}

// Constructor behind `new Vector(x, y, z)` in a script. The numbers are checked before anything is
// allocated, so a refused call has nothing to free.
int vector_new(NqJsRealm *cx, NqJsCall *call)
{
    double c[3] = {0, 0, 0};
    if (!NqJsConvertArguments(cx, call, "/ddd", &c[0], &c[1], &c[2])) return 0;
    for (double x : c)
        if (!isfinite(x)) return fail(cx, "A Vector takes finite numbers");
    auto *box = new chjs_box{new ChVector<double>(c[0], c[1], c[2]), delete_as<ChVector<double>>};
    // On success the script object holds the box, and the class's finalizer frees it later. On
    // failure nobody holds it, so the box and its vector are freed here.
    if (NqJsSetPrivate(cx, NqJsThis(call), achjs_Vector(), box)) return 1;
    chjs_finalize_box(box);
    return 0;
}

// The member pointer M is a template argument, so one body serves x, y and z while each instance
// still has the plain function signature the property table needs.
template <double ChVector<double>::*M>
int vector_get(NqJsRealm *cx, NqJsCall *call)
{
    ChVector<double> *v = vector_of(cx, NqJsThis(call));
    if (!v) return fail(cx, "Not a Vector");
    NqJsSetResult(call, NqJsDouble(cx, v->*M));
    return 1;
}

template <double ChVector<double>::*M>
int vector_set(NqJsRealm *cx, NqJsCall *call)
{
    ChVector<double> *v = vector_of(cx, NqJsThis(call));
    if (!v) return fail(cx, "Not a Vector");
    // The new value is converted and checked in a local first, so a refused assignment leaves the
    // component as it was.
    double x = 0;
    if (!NqJsToNumber(cx, NqJsArg(call, 0), &x) || !isfinite(x)) return fail(cx, "A Vector takes finite numbers");
    v->*M = x;
    return 1;
}

// Each entry holds a name, a getter and a setter. The entry of nulls ends the table, so new
// properties go before it.
const NqJsProperty vector_properties[] = {{"x", vector_get<&ChVector<double>::x>, vector_set<&ChVector<double>::x>},
                                          {"y", vector_get<&ChVector<double>::y>, vector_set<&ChVector<double>::y>},
                                          {"z", vector_get<&ChVector<double>::z>, vector_set<&ChVector<double>::z>},
                                          {nullptr, nullptr, nullptr}};

const NqJsClassDef vector_class = {"Vector", vector_new, 3, nullptr, nullptr, chjs_finalize_box, vector_properties};

// ---- Matrix ----
ChMatrix<double> *matrix_of(NqJsRealm *cx, NqJsVal v)
{
    return static_cast<ChMatrix<double> *>(chjs_to_data(cx, v, achjs_Matrix()));
}

int matrix_new(NqJsRealm *cx, NqJsCall *call)
{
    int32_t rows = 3, cols = 3;
    if (!NqJsConvertArguments(cx, call, "/ii", &rows, &cols)) return 0;
    // The size is limited before the allocation, since a script chooses both numbers. Without
    // arguments the matrix is 3 by 3.
    if (rows < 1 || cols < 1 || (long)rows * (long)cols > CHJS_MAX_MATRIX_ELEMENTS)
        return fail(cx, "A Matrix has at least one row and one column, and not too many elements");
    auto *box = new chjs_box{new ChMatrix<double>(rows, cols), delete_as<ChMatrix<double>>};
    if (NqJsSetPrivate(cx, NqJsThis(call), achjs_Matrix(), box)) return 1;
    chjs_finalize_box(box);
    return 0;
}

// The matrix of `this` and an element index from the first two arguments, refused outside.
ChMatrix<double> *matrix_element(NqJsRealm *cx, NqJsCall *call, int32_t *r, int32_t *c)
{
    // Looks up the matrix and converts the indexes for both element methods, which return 0 on
    // null without a report of their own.
    ChMatrix<double> *m = matrix_of(cx, NqJsThis(call));
    if (!m) {
        fail(cx, "Not a Matrix");
        return nullptr;
    }
    if (!NqJsConvertArguments(cx, call, "ii", r, c)) return nullptr;
    // Indexes start at 0: a matrix of 2 rows and 3 columns takes r from 0 to 1 and c from 0 to 2.
    // GetElement and SetElement rely on this check before they touch the matrix.
    if (*r < 0 || *c < 0 || *r >= m->GetRows() || *c >= m->GetColumns()) {
        fail(cx, "Matrix element outside the matrix");
        return nullptr;
    }
    return m;
}

int matrix_getel(NqJsRealm *cx, NqJsCall *call)
{
    int32_t r = 0, c = 0;
    ChMatrix<double> *m = matrix_element(cx, call, &r, &c);
    if (!m) return 0;
    NqJsSetResult(call, NqJsDouble(cx, m->GetElement(r, c)));
    return 1;
}

int matrix_setel(NqJsRealm *cx, NqJsCall *call)
{
    int32_t r = 0, c = 0;
    ChMatrix<double> *m = matrix_element(cx, call, &r, &c);
    if (!m) return 0;
    double x = 0;
    // The value is the third argument, after row and column, and has to be finite like the parts
    // of a Vector.
    if (!NqJsToNumber(cx, NqJsArg(call, 2), &x) || !isfinite(x)) return fail(cx, "A Matrix takes finite numbers");
    m->SetElement(r, c, x);
    return 1;
}

int matrix_rows(NqJsRealm *cx, NqJsCall *call)
{
    ChMatrix<double> *m = matrix_of(cx, NqJsThis(call));
    if (!m) return fail(cx, "Not a Matrix");
    NqJsSetResult(call, NqJsInt(cx, m->GetRows()));
    return 1;
}

int matrix_columns(NqJsRealm *cx, NqJsCall *call)
{
    ChMatrix<double> *m = matrix_of(cx, NqJsThis(call));
    if (!m) return fail(cx, "Not a Matrix");
    NqJsSetResult(call, NqJsInt(cx, m->GetColumns()));
    return 1;
}

const NqJsMethod matrix_methods[] = {
    {"GetElement", matrix_getel, 2}, {"SetElement", matrix_setel, 3}, {nullptr, nullptr, 0}};
// A null setter means that the size can be read but has no native function to change it.
const NqJsProperty matrix_properties[] = {
    {"rows", matrix_rows, nullptr}, {"columns", matrix_columns, nullptr}, {nullptr, nullptr, nullptr}};
const NqJsClassDef matrix_class = {"Matrix",          matrix_new,       2, matrix_methods, nullptr,
                                   chjs_finalize_box, matrix_properties};

// ---- Geometry and PSystem: made by native code only ----
int refuse_new(NqJsRealm *cx, NqJsCall *);

// Scripts cannot construct these two classes, but the finalizer is still needed: new_boxed hangs a
// box on each instance it makes.
const NqJsClassDef geometry_class = {"Geometry", refuse_new, 0, nullptr, nullptr, chjs_finalize_box, nullptr};
const NqJsClassDef psystem_class = {"PSystem", refuse_new, 0, nullptr, nullptr, chjs_finalize_box, nullptr};

// ---- Quaternion and Coordsys: values, owned by their script objects ----
ChQuaternion<double> *quaternion_of(NqJsRealm *cx, NqJsVal v)
{
    return static_cast<ChQuaternion<double> *>(chjs_to_data(cx, v, achjs_Quaternion()));
}

int quaternion_new(NqJsRealm *cx, NqJsCall *call)
{
    // Missing arguments leave the identity rotation 1, 0, 0, 0. The four numbers are stored as
    // given and are not scaled to unit length.
    double e[4] = {1, 0, 0, 0};
    if (!NqJsConvertArguments(cx, call, "/dddd", &e[0], &e[1], &e[2], &e[3])) return 0;
    for (double x : e)
        if (!isfinite(x)) return fail(cx, "A Quaternion takes finite numbers");
    auto *box = new chjs_box{new ChQuaternion<double>(e[0], e[1], e[2], e[3]), delete_as<ChQuaternion<double>>};
    if (NqJsSetPrivate(cx, NqJsThis(call), achjs_Quaternion(), box)) return 1;
    chjs_finalize_box(box);
    return 0;
}

template <double ChQuaternion<double>::*M>
int quaternion_get(NqJsRealm *cx, NqJsCall *call)
{
    ChQuaternion<double> *q = quaternion_of(cx, NqJsThis(call));
    if (!q) return fail(cx, "Not a Quaternion");
    NqJsSetResult(call, NqJsDouble(cx, q->*M));
    return 1;
}

template <double ChQuaternion<double>::*M>
int quaternion_set(NqJsRealm *cx, NqJsCall *call)
{
    ChQuaternion<double> *q = quaternion_of(cx, NqJsThis(call));
    if (!q) return fail(cx, "Not a Quaternion");
    double x = 0;
    if (!NqJsToNumber(cx, NqJsArg(call, 0), &x) || !isfinite(x)) return fail(cx, "A Quaternion takes finite numbers");
    // Changes one component alone; the other three are not rescaled to keep the length.
    q->*M = x;
    return 1;
}

using Q = ChQuaternion<double>;
const NqJsProperty quaternion_properties[] = {{"e0", quaternion_get<&Q::e0>, quaternion_set<&Q::e0>},
                                              {"e1", quaternion_get<&Q::e1>, quaternion_set<&Q::e1>},
                                              {"e2", quaternion_get<&Q::e2>, quaternion_set<&Q::e2>},
                                              {"e3", quaternion_get<&Q::e3>, quaternion_set<&Q::e3>},
                                              {nullptr, nullptr, nullptr}};
const NqJsClassDef quaternion_class = {"Quaternion",      quaternion_new,       4, nullptr, nullptr,
                                       chjs_finalize_box, quaternion_properties};

// The constructor entry of classes that only native code may fill. Native code goes through
// new_boxed, which makes the instance with NqJsNewInstance.
int refuse_new(NqJsRealm *cx, NqJsCall *) { return fail(cx, "Objects of this class are made by the application"); }

// Copies go out: a script that changes what it read changes its copy only.
int result_vector(NqJsRealm *cx, NqJsCall *call, const ChVector<double> &v)
{
    // No deleter is passed, so chjs_from_dataNEW takes the one library_deleter knows for Vector,
    // and the copy dies with its script object.
    NqJsSetResult(call, chjs_from_dataNEW(cx, new ChVector<double>(v), achjs_Vector()));
    return 1;
}

int result_coordsys(NqJsRealm *cx, NqJsCall *call, const ChCoordsys<double> &cs)
{
    NqJsSetResult(call,
                  chjs_from_dataNEW(cx, new ChCoordsys<double>(cs), achjs_Coordsys(), delete_as<ChCoordsys<double>>));
    return 1;
}

ChCoordsys<double> *coordsys_of(NqJsRealm *cx, NqJsCall *call)
{
    return static_cast<ChCoordsys<double> *>(chjs_to_data(cx, NqJsThis(call), achjs_Coordsys()));
}

// Each read makes a new Vector, so a script that runs cs.pos.x = 1 changes a temporary copy and cs
// itself stays the same.
int coordsys_pos(NqJsRealm *cx, NqJsCall *call)
{
    ChCoordsys<double> *cs = coordsys_of(cx, call);
    return cs ? result_vector(cx, call, cs->pos) : fail(cx, "Not a Coordsys");
}

int coordsys_rot(NqJsRealm *cx, NqJsCall *call)
{
    ChCoordsys<double> *cs = coordsys_of(cx, call);
    if (!cs) return fail(cx, "Not a Coordsys");
    // The rotation goes out as a copy too, so it stays valid after the Coordsys it came from has
    // been collected.
    NqJsSetResult(call, chjs_from_dataNEW(cx, new ChQuaternion<double>(cs->rot), achjs_Quaternion(),
                                          delete_as<ChQuaternion<double>>));
    return 1;
}

const NqJsProperty coordsys_properties[] = {
    {"pos", coordsys_pos, nullptr}, {"rot", coordsys_rot, nullptr}, {nullptr, nullptr, nullptr}};
const NqJsClassDef coordsys_class = {"Coordsys",        refuse_new,         0, nullptr, nullptr,
                                     chjs_finalize_box, coordsys_properties};

// ---- the physics objects: made by native code only, each holding a reference ----
void release_object(void *data) { static_cast<ChObj *>(data)->RemoveRef(); }

template <class T>
T *object_of(NqJsRealm *cx, NqJsCall *call, const NqJsClassDef *cls)
{
    // The box holds the address of the ChObj part, as chjs_from_object stored it, so the void
    // pointer goes back to ChObj first and then down to T. A direct cast to T could give a wrong
    // address. The last cast is unchecked: cls must be the class whose objects are of type T.
    void *data = chjs_to_data(cx, NqJsThis(call), cls);
    return data ? static_cast<T *>(static_cast<ChObj *>(data)) : nullptr;
}

// The name and identifier every physics object answers.
template <const NqJsClassDef *(*Cls)()>
int object_name(NqJsRealm *cx, NqJsCall *call)
{
    // Cls is a function giving the class, so each physics class gets its own instance of this
    // getter, which accepts objects of that class alone.
    ChObj *o = object_of<ChObj>(cx, call, Cls());
    if (!o) return fail(cx, "Not a physics object");
    NqJsSetResult(call, NqJsString(cx, o->GetName().c_str()));
    return 1;
}

template <const NqJsClassDef *(*Cls)()>
int object_identifier(NqJsRealm *cx, NqJsCall *call)
{
    ChObj *o = object_of<ChObj>(cx, call, Cls());
    if (!o) return fail(cx, "Not a physics object");
    NqJsSetResult(call, NqJsInt(cx, o->GetIdentifier()));
    return 1;
}

// The coordinates are copied at the moment of the read; a script has to read p again to see the
// body after it has moved.
int body_p(NqJsRealm *cx, NqJsCall *call)
{
    ChBody *b = object_of<ChBody>(cx, call, achjs_RBody());
    return b ? result_coordsys(cx, call, b->Frame().GetCoord()) : fail(cx, "Not a RBody");
}

int body_cog(NqJsRealm *cx, NqJsCall *call)
{
    ChBody *b = object_of<ChBody>(cx, call, achjs_RBody());
    return b ? result_vector(cx, call, b->GetCenterOfMassAbs()) : fail(cx, "Not a RBody");
}

int body_mass(NqJsRealm *cx, NqJsCall *call)
{
    ChBody *b = object_of<ChBody>(cx, call, achjs_RBody());
    if (!b) return fail(cx, "Not a RBody");
    NqJsSetResult(call, NqJsDouble(cx, b->GetMass()));
    return 1;
}

int body_fixed(NqJsRealm *cx, NqJsCall *call)
{
    ChBody *b = object_of<ChBody>(cx, call, achjs_RBody());
    if (!b) return fail(cx, "Not a RBody");
    NqJsSetResult(call, NqJsBoolean(cx, b->GetBodyFixed() ? 1 : 0));
    return 1;
}

int marker_p(NqJsRealm *cx, NqJsCall *call)
{
    ChMarker *m = object_of<ChMarker>(cx, call, achjs_Marker());
    return m ? result_coordsys(cx, call, m->GetAbsCoord()) : fail(cx, "Not a Marker");
}

int link_react_force(NqJsRealm *cx, NqJsCall *call)
{
    ChLink *l = object_of<ChLink>(cx, call, achjs_Link());
    if (!l) return fail(cx, "Not a Link");
    // Only links derived from ChLinkMasked have a reaction force to give; for others the script
    // gets a default ChVector instead of an error.
    const auto *masked = dynamic_cast<const ChLinkMasked *>(l);
    return result_vector(cx, call, masked ? masked->Get_react_force() : ChVector<double>());
}

// The vector is a copy of what GetLastForce answers, so a script cannot alter the force through
// it.
int force_force(NqJsRealm *cx, NqJsCall *call)
{
    ChForce *f = object_of<ChForce>(cx, call, achjs_Force());
    return f ? result_vector(cx, call, f->GetLastForce()) : fail(cx, "Not a Force");
}

int force_point(NqJsRealm *cx, NqJsCall *call)
{
    ChForce *f = object_of<ChForce>(cx, call, achjs_Force());
    return f ? result_vector(cx, call, f->GetVpoint()) : fail(cx, "Not a Force");
}

// Expands to two table entries without a trailing comma, so it has to be followed by one in each
// table. The argument is the accessor function, not the class definition itself.
#define CHJS_OBJECT_PROPERTIES(cls)                                                                                    \
    {"name", object_name<cls>, nullptr}, { "identifier", object_identifier<cls>, nullptr }
const NqJsProperty body_properties[] = {CHJS_OBJECT_PROPERTIES(achjs_RBody), {"p", body_p, nullptr},
                                        {"cog", body_cog, nullptr},          {"mass", body_mass, nullptr},
                                        {"fixed", body_fixed, nullptr},      {nullptr, nullptr, nullptr}};
const NqJsProperty marker_properties[] = {
    CHJS_OBJECT_PROPERTIES(achjs_Marker), {"p", marker_p, nullptr}, {nullptr, nullptr, nullptr}};
const NqJsProperty link_properties[] = {
    CHJS_OBJECT_PROPERTIES(achjs_Link), {"react_force", link_react_force, nullptr}, {nullptr, nullptr, nullptr}};
const NqJsProperty force_properties[] = {CHJS_OBJECT_PROPERTIES(achjs_Force),
                                         {"force", force_force, nullptr},
                                         {"point", force_point, nullptr},
                                         {nullptr, nullptr, nullptr}};
#undef CHJS_OBJECT_PROPERTIES

// These four definitions have a finalizer like the rest, but the box's deleter is release_object:
// collecting the script object drops a reference and does not delete the body, marker, link or
// force directly.
const NqJsClassDef body_class = {"RBody", refuse_new, 0, nullptr, nullptr, chjs_finalize_box, body_properties};
const NqJsClassDef marker_class = {"Marker", refuse_new, 0, nullptr, nullptr, chjs_finalize_box, marker_properties};
const NqJsClassDef link_class = {"Link", refuse_new, 0, nullptr, nullptr, chjs_finalize_box, link_properties};
const NqJsClassDef force_class = {"Force", refuse_new, 0, nullptr, nullptr, chjs_finalize_box, force_properties};

// ---- the kinds arguments are checked against (no script classes of their own) ----
const NqJsClassDef int_class = {"int", nullptr, 0, nullptr, nullptr, nullptr, nullptr};
const NqJsClassDef string_class = {"string", nullptr, 0, nullptr, nullptr, nullptr, nullptr};
const NqJsClassDef double_class = {"double", nullptr, 0, nullptr, nullptr, nullptr, nullptr};

// Chooses by the address of the definition. A class not listed, such as PSystem or RBody, gets
// null, and then finalizing frees the box and leaves the data alone.
void (*library_deleter(const NqJsClassDef *cls))(void *)
{
    if (cls == &vector_class) return delete_as<ChVector<double>>;
    if (cls == &matrix_class) return delete_as<ChMatrix<double>>;
    if (cls == &geometry_class) return delete_external;
    if (cls == &quaternion_class) return delete_as<ChQuaternion<double>>;
    if (cls == &coordsys_class) return delete_as<ChCoordsys<double>>;
    return nullptr;
}

// The label of a property's value: its class for objects, its text for the rest.
void label_of(NqJsRealm *cx, NqJsVal v, char *label)
{
    // label must have room for TEXT_SIZE bytes; longer text is cut. A Vector is shown as
    // "[Vector]", the number 3 as "3", and a value without a text form as "?".
    int kind = NqJsTypeOf(cx, v);
    if (kind == NqJS_OBJECT) {
        const char *cls = NqJsClassNameOf(cx, v);
        snprintf(label, chjs_propdata::TEXT_SIZE, "[%s]", cls ? cls : "object");
        return;
    }
    const char *text = kind == NqJS_OTHER ? "?" : NqJsToUTF8(cx, v);
    copy_cut(label, chjs_propdata::TEXT_SIZE, text ? text : "?");
}

// Each nested call passes depth - 1, which also ends the walk when objects refer to each other in
// a circle. With depth 2, the properties of obj and those of its direct object values are listed.
void list_properties(NqJsRealm *cx, NqJsVal obj, ChList<chjs_propdata> *list, int depth)
{
    NqJsFrame frame(cx);
    NqJsVal names = NqJsEnumerate(cx, obj);
    uint32_t count = 0;
    if (!NqJsIsArray(cx, names, &count)) return;
    for (uint32_t i = 0; i < count; i++) {
        // A frame for each name, closed at the end of the pass, so what one property needed does
        // not stay until the whole list is done.
        NqJsFrame item(cx);
        NqJsVal name, value;
        if (!NqJsGetElement(cx, names, i, &name)) continue;
        const char *text = NqJsToUTF8(cx, name);
        if (!text) continue;
        auto *rec = new chjs_propdata;
        copy_cut(rec->propname, sizeof rec->propname, text);
        // A property whose value cannot be read is still added to the list, just without a label
        // set here or children.
        if (NqJsGetProperty(cx, obj, text, &value)) {
            label_of(cx, value, rec->label);
            if (depth > 1 && NqJsTypeOf(cx, value) == NqJS_OBJECT)
                list_properties(cx, value, &rec->children, depth - 1);
        }
        list->AddTail(rec);
    }
}

} // namespace

// ---- engine ----
ChJavascriptEngine::ChJavascriptEngine()
{
    int why = 0;
    // The engine passes itself as private data, which report gets back. When no realm can be made
    // cx stays null, the methods below answer failure, and GetContext lets a caller find out.
    cx = NqJsRealmNew(this, &why);
    if (!cx) return;
    NqJsRealmSetReporter(cx, report);
    // Set once for the realm, before any script can run through this engine.
    NqJsRealmSetTimeLimit(cx, CHJS_TIME_LIMIT);
}

ChJavascriptEngine::~ChJavascriptEngine()
{
    if (cx) NqJsRealmFree(cx);
}

NqJsVal ChJavascriptEngine::GetGlobal() const { return cx ? NqJsGlobal(cx) : NqJsUndefined(); }

void ChJavascriptEngine::report(void *priv, const NqJsReport *rep)
{
    // priv is the pointer given to NqJsRealmNew. With reporting switched off the message is
    // dropped, and the caller of chjs_Eval learns of the failure by the 0 alone.
    auto *engine = static_cast<ChJavascriptEngine *>(priv);
    if (!engine || engine->reporter_mode == CHJS_REPORT_NONE || !rep) return;
    ChLog &log = GetLog();
    log << (rep->warning ? ChLog::ChWARNING : ChLog::ChERROR);
    log << (rep->warning ? "Javascript warning: " : "Javascript error: ") << (rep->message ? rep->message : "");
    if (rep->lineno) log << " (line " << (int)rep->lineno << ")";
    log << "\n";
}

int ChJavascriptEngine::chjs_Eval(const char *text, char *result)
{
    // Cleared first, so every failure leaves an empty text. A result that is not null must have
    // room for RESULT_SIZE bytes, because longer text is cut to that size.
    if (result) result[0] = 0;
    if (!cx || !text) return 0;
    NqJsFrame frame(cx);
    NqJsVal value;
    if (!NqJsEvaluate(cx, text, strlen(text), nullptr, 0, &value)) return 0;
    if (result) {
        // A value without a text form counts as a success with an empty text.
        const char *out = NqJsTypeOf(cx, value) == NqJS_OTHER ? "" : NqJsToUTF8(cx, value);
        copy_cut(result, RESULT_SIZE, out);
    }
    return 1;
}

int ChJavascriptEngine::chjs_Eval(const char *text, double *result)
{
    if (!cx || !text) return 0;
    NqJsFrame frame(cx);
    NqJsVal value;
    if (!NqJsEvaluate(cx, text, strlen(text), nullptr, 0, &value)) return 0;
    int kind = NqJsTypeOf(cx, value);
    // Only numbers and booleans count: `2 > 1` gives 1, while the text "5" is refused although it
    // could be converted. On failure *result keeps its old value, unlike in the text version
    // above.
    if (kind != NqJS_INT && kind != NqJS_DOUBLE && kind != NqJS_BOOLEAN) return 0;
    double d = 0;
    if (!NqJsToNumber(cx, value, &d)) return 0;
    if (result) *result = d;
    return 1;
}

// ---- classes ----
const NqJsClassDef *achjs_Vector() { return &vector_class; }
// These accessors hand out the address of the one definition of each class; that address is the
// class's identity in every comparison here, so a copy of a definition would not match.
const NqJsClassDef *achjs_Matrix() { return &matrix_class; }
const NqJsClassDef *achjs_Geometry() { return &geometry_class; }
const NqJsClassDef *achjs_PSystem() { return &psystem_class; }
const NqJsClassDef *achjs_Quaternion() { return &quaternion_class; }
const NqJsClassDef *achjs_Coordsys() { return &coordsys_class; }
const NqJsClassDef *achjs_RBody() { return &body_class; }
const NqJsClassDef *achjs_Marker() { return &marker_class; }
const NqJsClassDef *achjs_Link() { return &link_class; }
const NqJsClassDef *achjs_Force() { return &force_class; }
// Every kind of link shares one script class; what differs between kinds is settled when a
// property is read, as link_react_force does.
const NqJsClassDef *chjs_cast_link(const ChLink *link) { return link ? &link_class : nullptr; }
const NqJsClassDef *achjs_int() { return &int_class; }
const NqJsClassDef *achjs_string() { return &string_class; }
const NqJsClassDef *achjs_double() { return &double_class; }

int InitChronoJavaClasses(NqJsRealm *cx, NqJsVal global)
{
    (void)global; // the classes live on the realm's global object
    if (!cx) return 0;
    // Stops at the first class that cannot be set up; those before it stay registered. A new
    // script class belongs in this list, although new_boxed also sets up a class when it needs it.
    for (const NqJsClassDef *cls : {&vector_class, &matrix_class, &geometry_class, &psystem_class, &quaternion_class,
                                    &coordsys_class, &body_class, &marker_class, &link_class, &force_class})
        if (!NqJsInitClass(cx, cls)) return 0;
    return 1;
}

// ---- conversions ----
void chjs_finalize_box(void *priv)
{
    // Runs as finalizer and as clean-up after a failed construction. An object that never got a
    // box arrives as null. Without a deleter the data belongs to somebody else and only the box
    // goes.
    auto *box = static_cast<chjs_box *>(priv);
    if (!box) return;
    if (box->del && box->data) box->del(box->data);
    delete box;
}

static NqJsVal new_boxed(NqJsRealm *cx, void *data, const NqJsClassDef *cls, void (*del)(void *))
{
    if (!cx || !cls || !data) return NqJsUndefined();
    // Makes sure the class exists in this realm before an instance is asked for, so this function
    // has to cope with being called for an already registered class each time.
    if (!NqJsInitClass(cx, cls)) return NqJsUndefined();
    auto *box = new chjs_box{data, del};
    NqJsVal v = NqJsNewInstance(cx, cls, box);
    if (v.slot == 0) { // the object was not made: nothing owns the box
        // The deleter is cleared so that only the box is freed and the data stays with the caller.
        // chjs_from_object counts on this: it drops its own reference on failure, and running
        // release_object too would drop it twice.
        box->del = nullptr;
        chjs_finalize_box(box);
    }
    return v;
}

// No deleter, so the script object only borrows data, which must live at least as long as the
// script can reach it.
NqJsVal chjs_from_data(NqJsRealm *cx, void *data, const NqJsClassDef *cls) { return new_boxed(cx, data, cls, nullptr); }

NqJsVal chjs_from_dataNEW(NqJsRealm *cx, void *data, const NqJsClassDef *cls, void (*del)(void *))
{
    // A deleter given by the caller goes before the library's own. The data must fit that deleter,
    // so for the default it has to come from new as the class's native type.
    return new_boxed(cx, data, cls, del ? del : library_deleter(cls));
}

NqJsVal chjs_from_object(NqJsRealm *cx, ChObj *obj, const NqJsClassDef *cls)
{
    if (!obj) return NqJsUndefined();
    // The reference is taken before the box exists, so the object cannot go away while a script
    // object points at it; release_object gives it back when the script object is finalized.
    obj->AddRef();
    NqJsVal v = new_boxed(cx, static_cast<void *>(obj), cls, release_object);
    if (v.slot == 0) obj->RemoveRef();
    return v;
}

NqJsVal chjs_from_bool(NqJsRealm *cx, bool b) { return NqJsBoolean(cx, b ? 1 : 0); }
NqJsVal chjs_from_int(NqJsRealm *cx, int i) { return NqJsInt(cx, i); }
NqJsVal chjs_from_double(NqJsRealm *cx, double d) { return NqJsNumber(cx, d); }
NqJsVal chjs_from_string(NqJsRealm *cx, const char *s) { return NqJsString(cx, s ? s : ""); }

// The type check behind the native methods: callers cast the result to the type that belongs to
// cls, and treat null as a value of the wrong kind.
void *chjs_to_data(NqJsRealm *cx, NqJsVal v, const NqJsClassDef *cls)
{
    auto *box = static_cast<chjs_box *>(NqJsGetPrivate(cx, v, cls));
    return box ? box->data : nullptr;
}

int chjs_to_int(NqJsRealm *cx, NqJsVal v)
{
    double d = 0;
    if (!NqJsToNumber(cx, v, &d) || !isfinite(d)) return 0;
    // Values outside the range of int are held at its ends, because casting them would be
    // undefined: 3e9 gives 2147483647. Others lose their fraction towards zero, so -2.7 gives -2,
    // and NaN gives 0.
    if (d >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
    // written as an int literal.
    if (d <= -2147483648.0) return (int)-2147483647 - 1;
    return (int)d;
}

// A failed conversion and a value that is not finite both give 0, which the caller cannot tell
// from a real 0.
double chjs_to_double(NqJsRealm *cx, NqJsVal v)
{
    double d = 0;
    if (!NqJsToNumber(cx, v, &d) || !isfinite(d)) return 0;
    return d;
}

// Never null, so the result can go straight to text functions. The characters are those of
// NqJsToUTF8 and are not copied here.
const char *chjs_to_string(NqJsRealm *cx, NqJsVal v)
{
    const char *s = NqJsTypeOf(cx, v) == NqJS_OTHER ? nullptr : NqJsToUTF8(cx, v);
    return s ? s : "";
}

int chjs_ValueIsObjectType(NqJsRealm *cx, NqJsVal v, const NqJsClassDef *cls)
{
    if (!cx || !cls) return 0;
    int kind = NqJsTypeOf(cx, v);
    if (cls == &string_class) return kind == NqJS_STRING;
    if (cls == &int_class || cls == &double_class) {
        if (kind == NqJS_INT) return 1;
        if (kind != NqJS_DOUBLE) return 0;
        double d = NqJsDoubleOf(cx, v);
        if (!isfinite(d)) return 0;
        // A double passes as int when it is whole and within range: 3.0 does, 3.5 and 3e9 do not,
        // yet all three pass as double.
        return cls == &double_class || (d == floor(d) && fabs(d) <= 2147483647.0);
    }
    // Any other class needs an object that carries a box of that class.
    return NqJsGetPrivate(cx, v, cls) != nullptr;
}

void chjs_RepParErr(NqJsRealm *cx, int npar, const NqJsClassDef *cls)
{
    char text[160];
    const char *name = cls && cls->name ? cls->name : "?";
    // Parameters are counted from 1; zero or less means the value itself and leaves the number
    // out. A long class name is cut to fit text.
    if (npar >= 1)
        snprintf(text, sizeof text, "Parameter %d must be of class %s", npar, name);
    else
        snprintf(text, sizeof text, "The value must be of class %s", name);
    NqJsReportError(cx, text);
}

int chjs_obj_to_objtree(NqJsRealm *cx, NqJsVal obj, ChList<chjs_propdata> *list, int depth, int level)
{
    (void)level;
    if (!cx || !list || NqJsTypeOf(cx, obj) != NqJS_OBJECT) return 0;
    // A greater depth is lowered to the limit without an error. A depth below 1 is a success that
    // adds nothing, while 0 is returned only for a missing realm or list or a value that is no
    // object.
    if (depth > CHJS_MAX_TREE_DEPTH) depth = CHJS_MAX_TREE_DEPTH;
    if (depth < 1) return 1;
    list_properties(cx, obj, list, depth);
    return 1;
}

} // namespace chrono
