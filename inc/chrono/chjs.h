// The multibody library's script layer: one script engine with a global object of its own in
// the thread's shared script context, the library's script classes (Vector, Matrix, Geometry,
// PSystem, and the int, string and double kinds that arguments are checked against), the
// conversions between script values and native data, and the property lists through which a
// script object's tree of properties is shown.
//
// Scripts of this engine reach only what its classes and functions give them: the engine
// defines no file, include or process functions, and a top-level evaluation ends after
// CHJS_TIME_LIMIT seconds, so a typed expression cannot hang the application.
#pragma once

#include <stddef.h>

#include <vector>

#include "jsapi/nqjsapi.h"

namespace chrono {

class ChObj;
class ChLink;

// An owning list of records: the list frees its records when it is killed or goes.
template <class T>
class ChList {
  public:
    ChList() = default;
    ~ChList() { KillAll(); }
    ChList(const ChList &) = delete;
    ChList &operator=(const ChList &) = delete;
    void AddTail(T *item)
    {
        if (item) items.push_back(item);
    }
    int Count() const { return (int)items.size(); }
    T *operator[](int i) const { return i >= 0 && i < Count() ? items[(size_t)i] : nullptr; }
    typename std::vector<T *>::const_iterator begin() const { return items.begin(); }
    typename std::vector<T *>::const_iterator end() const { return items.end(); }
    void KillAll()
    {
        std::vector<T *> gone;
        gone.swap(items);
        for (T *item : gone) delete item;
    }

  private:
    std::vector<T *> items;
};

// One property of a script object: its name, a label telling its value, and its own
// properties when it is an object listed deeper. Texts longer than 99 characters are cut.
struct chjs_propdata {
    static constexpr int TEXT_SIZE = 100;
    char propname[TEXT_SIZE] = {0};
    char label[TEXT_SIZE] = {0};
    ChList<chjs_propdata> children;
};

constexpr double CHJS_TIME_LIMIT = 10.0; // seconds a top-level evaluation may run
constexpr int CHJS_MAX_TREE_DEPTH = 16;  // deepest property list made
// The most elements a script Matrix may hold.
constexpr long CHJS_MAX_MATRIX_ELEMENTS = 1L << 24;

// Where script errors go: the library log (the default), or nowhere.
enum { CHJS_REPORT_NONE = 0, CHJS_REPORT_LOG = 1 };

class ChJavascriptEngine {
  public:
    static constexpr int RESULT_SIZE = 200; // bytes of the text result of chjs_Eval

    ChJavascriptEngine();
    ~ChJavascriptEngine();
    ChJavascriptEngine(const ChJavascriptEngine &) = delete;
    ChJavascriptEngine &operator=(const ChJavascriptEngine &) = delete;

    // The engine's realm (NULL when the engine could not be made) and its global object, a value
    // of the caller's current frame.
    NqJsRealm *GetContext() const { return cx; }
    NqJsVal GetGlobal() const;

    // Evaluates text; its value as text into result (RESULT_SIZE bytes, cut to fit; empty on
    // failure). 1 on success, 0 when the evaluation failed (the error is reported).
    int chjs_Eval(const char *text, char *result);
    // Evaluates text to a number; 0 when it failed or gave no number (*result untouched).
    int chjs_Eval(const char *text, double *result);
    void chjs_SetReporterMode(int mode) { reporter_mode = mode; }
    int chjs_GetReporterMode() const { return reporter_mode; }

  private:
    static void report(void *priv, const NqJsReport *rep);
    NqJsRealm *cx = nullptr;
    int reporter_mode = CHJS_REPORT_LOG;
};

// The library's script classes.
const NqJsClassDef *achjs_Vector();   // a ChVector<double>
const NqJsClassDef *achjs_Matrix();   // a ChMatrix<double>
const NqJsClassDef *achjs_Geometry(); // a ChExternalObject
const NqJsClassDef *achjs_PSystem();  // a ChSystem
// Values: a ChQuaternion<double> (e0 .. e3; new Quaternion(e0, e1, e2, e3)), a ChCoordsys<double>
// (pos, rot; made by the library only).
const NqJsClassDef *achjs_Quaternion();
const NqJsClassDef *achjs_Coordsys();
// The physics objects, made with chjs_from_object: a ChBody (name, identifier, p, cog, mass,
// fixed), a ChMarker (name, identifier, p: its absolute frame), a ChLink (name, identifier,
// react_force), a ChForce (name, identifier, force, point). Their properties are read only and
// answer copies.
const NqJsClassDef *achjs_RBody();
const NqJsClassDef *achjs_Marker();
const NqJsClassDef *achjs_Link();
const NqJsClassDef *achjs_Force();
// The script class of a link (every link is a Link here); NULL for no link.
const NqJsClassDef *chjs_cast_link(const ChLink *link);
const NqJsClassDef *achjs_int();    // an integral number
const NqJsClassDef *achjs_string(); // a string
const NqJsClassDef *achjs_double(); // any number

// Defines the library's classes in the realm (the classes live on its global object). 1 on
// success.
int InitChronoJavaClasses(NqJsRealm *cx, NqJsVal global);

// The private value every object of a script class made by chjs_from_data keeps: the native
// data, and how to free it when the object goes (NULL: not owned). The finalizer of a class
// whose objects chjs_from_data makes must be chjs_finalize_box.
struct chjs_box {
    void *data;
    void (*del)(void *data);
};
void chjs_finalize_box(void *priv);

// A new script object of the class on native data that stays its owner's.
NqJsVal chjs_from_data(NqJsRealm *cx, void *data, const NqJsClassDef *cls);
// A new script object that owns the data: del frees it when the object goes (NULL: the
// library class's own deleter; for a class of another owner it must be given).
NqJsVal chjs_from_dataNEW(NqJsRealm *cx, void *data, const NqJsClassDef *cls, void (*del)(void *) = nullptr);
// A new script object of one of the physics classes on `obj`, holding a reference of it until the
// script object goes, so a script that keeps it never reaches a deleted object.
NqJsVal chjs_from_object(NqJsRealm *cx, ChObj *obj, const NqJsClassDef *cls);
NqJsVal chjs_from_bool(NqJsRealm *cx, bool b);
NqJsVal chjs_from_int(NqJsRealm *cx, int i);
NqJsVal chjs_from_double(NqJsRealm *cx, double d);
NqJsVal chjs_from_string(NqJsRealm *cx, const char *s);

// The native data of an object of the class, NULL for another value.
void *chjs_to_data(NqJsRealm *cx, NqJsVal v, const NqJsClassDef *cls);
int chjs_to_int(NqJsRealm *cx, NqJsVal v);       // 0 for no number
double chjs_to_double(NqJsRealm *cx, NqJsVal v); // 0 for no finite number
// The value as text, kept until the caller's frame closes; "" when it cannot be converted.
const char *chjs_to_string(NqJsRealm *cx, NqJsVal v);

// 1 when the value is of the class: an object of a script class, or for int, double and string
// a value of that kind (int: an integral number, double: a finite number).
int chjs_ValueIsObjectType(NqJsRealm *cx, NqJsVal v, const NqJsClassDef *cls);
// Reports a parameter of the wrong class: parameter npar (1 the first; below 1 the assigned
// value) should have been of class cls.
void chjs_RepParErr(NqJsRealm *cx, int npar, const NqJsClassDef *cls);

// Lists into `list` the properties of a script object (what a for-in loop visits) down to
// `depth` levels (at most CHJS_MAX_TREE_DEPTH); `level` is the level of `obj` itself (0). 1 on
// success, 0 for no object.
int chjs_obj_to_objtree(NqJsRealm *cx, NqJsVal obj, ChList<chjs_propdata> *list, int depth, int level);

} // namespace chrono
