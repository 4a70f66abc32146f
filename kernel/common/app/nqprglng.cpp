// The programming-language class (260, "nqprglng"): paths of public
// attribute names, printed output, the language registry and the id mappers.
#include "oops/nqprglng.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <mutex>
#include <vector>

#include "oops/nqappstr.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Longer text is cut to 511 characters by snprintf, never overrun.
const int TEXT_SIZE = 512; // formatted output and error texts
const int LINE_SIZE = 256; // lines of attribute listings
// The mapper table starts with 100 slots and gains 500 each time register_mapper finds it nearly
// full.
const int MAPPERS_AT_START = 100;
const int MAPPERS_GROWTH = 500;

// Values read through GET or GETPUBATTR land here: large enough for every
// value type (a matrix is 16 doubles), aligned for any of them.
union ValueBuffer {
    void *word;
    NqOBJ *object;
    char *text;
    double numbers[16];
};

// One installed language. Both texts belong to the caller that registered them and must stay valid
// until free_registries forgets the entry.
struct Language {
    NqCLID clid;
    char *name;      // not copied
    char *extension; // not copied
};

// One mapper, serving the ids of class `clid`. Either function may be null: name_for_id passes
// over an entry without `name`, while in type_for_id an entry without `type` ends the search in
// its class.
struct Mapper {
    NqINT clid;
    NqIDNAMEFUNC name;
    NqIDTYPEFUNC type;
};

// Both registries are process-wide. Any thread may ask the mappers (errors
// are reported from every thread), so they are guarded and handed out as a
// copy; languages are installed while plug-ins load.
std::mutex registry_lock;
// Filled from the front; register_language stops at NqPL_MAXLANGUAGES entries, so the extra slot
// stays unused.
Language languages[NqPL_MAXLANGUAGES + 1];
int language_count = 0;
Mapper *mappers = nullptr;
int mapper_count = 0;
int mapper_size = 0;

} // namespace

static NqPRGLNG *prglng_data(NqCLASS *cl, NqOBJ *obj) { return (NqPRGLNG *)NqCL_IADDR(cl, obj); }

static bool is_empty(const char *s) { return !s || !*s; }

// ---------------------------------------------------------------------------
// Paths

// Resolves `name` against the current path into `out` (NqPL_PATHSIZE bytes).
static void resolve_name(const NqPRGLNG *pl, const char *name, char *out)
{
    // A name with a leading dot is a whole path and replaces the current one; any other name is
    // appended with exactly one dot between. With current ".scene", "cam" gives ".scene.cam" and
    // ".light" gives ".light"; with current ".scene.", "cam" also gives ".scene.cam". An empty
    // name gives the current path itself. Results longer than the buffer are cut.
    const char *current = pl->current;
    if (is_empty(current))
        snprintf(out, NqPL_PATHSIZE, "%s", name ? name : "");
    else if (is_empty(name))
        snprintf(out, NqPL_PATHSIZE, "%s", current);
    else if (name[0] == '.')
        snprintf(out, NqPL_PATHSIZE, "%s", name);
    else if (current[strlen(current) - 1] == '.')
        snprintf(out, NqPL_PATHSIZE, "%s%s", current, name);
    else
        snprintf(out, NqPL_PATHSIZE, "%s.%s", current, name);
}

static void set_current(NqPRGLNG *pl, const char *path)
{
    // The copy is taken before the old text is freed, so `path` may point into pl->current itself.
    char *copy = is_empty(path) ? NULL : NqStrDup(path);
    NqStrFree(pl->current);
    pl->current = copy;
}

// Sets the current path through the object's own SET, so that subclasses see it.
static void set_current_by_message(NqOBJ *obj, const char *path)
{
    NqTAG tags[2] = {{NqPLA_Current, (void *)path}, {NqTAG_END, NULL}};
    NqSetAttrsA(obj, tags);
}

// Asks the model for an attribute by path. The model fills `descr` and `value`, and a null answer
// means that the path was not resolved. The callers check pl->model first.
static void *model_get_pubattr(NqPRGLNG *pl, const char *path, NqTAGNAME *descr, void *value)
{
    return NqSendMsgA3(pl->model, NqRM_GETPUBATTR, (void *)path, descr, value);
}

// ---------------------------------------------------------------------------
// Output

static void send_text(NqOBJ *receiver, int method, const char *text)
{
    // The text travels as the argument of "%s", so percent signs in it are not taken as format
    // directives by the receiver.
    NqSendMsgA3(receiver, method, (void *)"%s", NULL, (void *)text);
}

// Formats one argument and hands the result to the output object, or to standard output when none
// is set. `format` may be null, which prints an empty text, but it must not use more than the one
// argument.
static void *print_text(NqPRGLNG *pl, const char *format, void *arg)
{
    char text[TEXT_SIZE];
    snprintf(text, sizeof text, format ? format : "", arg);
    if (pl->output_obj)
        send_text(pl->output_obj, pl->output_mth, text);
    else
        printf("%s\n", text);
    return NqIntToWord(1);
}

// Like print_text, with a longer chain of receivers: the error object, else the output object,
// else the kernel's own error report.
static void *print_error(NqPRGLNG *pl, const char *format, void *arg)
{
    char text[TEXT_SIZE];
    snprintf(text, sizeof text, format ? format : "", arg);
    if (pl->error_obj)
        send_text(pl->error_obj, pl->error_mth, text);
    else if (pl->output_obj)
        send_text(pl->output_obj, pl->output_mth, text);
    else
        NqError("%s", text);
    return NqIntToWord(1);
}

// One line through the object's own NqPLM_PRINT.
static void print_line(NqOBJ *obj, const char *line)
{
    // Sent as a message rather than calling print_text directly, so a subclass that overrides
    // NqPLM_PRINT receives the listings too.
    NqSendMsgA3(obj, NqPLM_PRINT, (void *)"%s\n", NULL, (void *)line);
}

static void print_value(NqOBJ *obj, const char *format, void *value)
{
    NqSendMsgA3(obj, NqPLM_PRINT, (void *)format, NULL, value);
}

// ---------------------------------------------------------------------------
// Navigation

// The object or attribute a resolved path names: the model itself for an
// empty path. False (error_code set) when the model does not resolve it.
static bool find_attribute(NqPRGLNG *pl, const char *path, NqTAGNAME *descr, ValueBuffer *value)
{
    *descr = NqTAGNAME();
    *value = ValueBuffer();
    // No path means the model itself, described as an object. `value->object` is then null when
    // there is no model, so callers that use it must check it.
    if (is_empty(path)) {
        descr->type = NqTID_OBJECT;
        value->object = pl->model;
        return true;
    }
    // Only failures write error_code; a success leaves the old code in place, so it says something
    // only after a failed answer.
    if (!model_get_pubattr(pl, path, descr, value)) {
        pl->error_code = NqPLE_NOTFOUND;
        return false;
    }
    return true;
}

// The object or attribute `name` names, resolved against the current object; false without a
// model or when the model does not resolve it.
static bool find_named(NqPRGLNG *pl, const char *name, NqTAGNAME *descr, ValueBuffer *value)
{
    if (!pl->model) return false;
    char path[NqPL_PATHSIZE];
    resolve_name(pl, name, path);
    return find_attribute(pl, path, descr, value);
}

static void *make_current(NqOBJ *obj, NqPRGLNG *pl, const char *name)
{
    // Without a model the answer is null and error_code is not touched.
    if (!pl->model) return NULL;
    char path[NqPL_PATHSIZE];
    resolve_name(pl, name, path);
    // Reached only when the name and the current path are both empty, because an empty name
    // otherwise resolves to the current path. An empty name therefore does not lead back to the
    // model.
    if (is_empty(path)) {
        set_current_by_message(obj, NULL);
        return NqIntToWord(1);
    }
    NqTAGNAME descr;
    ValueBuffer value;
    if (!find_attribute(pl, path, &descr, &value)) return NULL;
    // Only an object can be current: later names are looked up below this path.
    if (descr.type != NqTID_OBJECT) {
        pl->error_code = NqPLE_NOTOBJECT;
        return NULL;
    }
    set_current_by_message(obj, path);
    return NqIntToWord(1);
}

// Drops the last component of the current path: ".scene.cam" becomes ".scene", and ".scene"
// becomes an empty path, which prglng_changed turns into none. A path without a dot, such as
// "cam", answers null and stays current.
static void *parent(NqOBJ *obj, NqPRGLNG *pl)
{
    if (is_empty(pl->current)) return NULL;
    char path[NqPL_PATHSIZE - 1];
    snprintf(path, sizeof path, "%s", pl->current); // at most 510 characters looked at
    char *dot = strrchr(path, '.');
    if (!dot) return NULL;
    *dot = '\0';
    set_current_by_message(obj, path);
    return NqIntToWord(1);
}

static void *sibling(NqOBJ *obj, NqPRGLNG *pl, int neighbour_tag)
{
    if (!pl->model) return NULL;
    // With no current path the model itself is current, and it has no neighbours to step to.
    if (is_empty(pl->current)) {
        pl->error_code = NqPLE_NONEIGHBOUR;
        return NULL;
    }
    NqTAGNAME descr;
    ValueBuffer value;
    if (!find_attribute(pl, pl->current, &descr, &value)) return NULL;
    NqOBJ *neighbour = NULL;
    char *name = NULL;
    if (value.object) {
        // `neighbour_tag` is NqRA_Next or NqRA_Previous. `neighbour` starts as null, so an object
        // that does not answer the tag counts as having no neighbour.
        NqTAG get_neighbour[2] = {{neighbour_tag, &neighbour}, {NqTAG_END, NULL}};
        NqGetAttrsA(value.object, get_neighbour);
    }
    if (!neighbour) {
        pl->error_code = NqPLE_NONEIGHBOUR;
        return NULL;
    }
    NqTAG get_name[2] = {{NqRA_Name, &name}, {NqTAG_END, NULL}};
    NqGetAttrsA(neighbour, get_name);

    char path[NqPL_PATHSIZE];
    // The neighbour shares the parent, so only the last component changes: with current
    // ".scene.cam" and a neighbour named "light", the text is cut after the last dot to ".scene."
    // and becomes ".scene.light".
    snprintf(path, sizeof path, "%s", pl->current);
    char *dot = strrchr(path, '.');
    if (!dot) {
        pl->error_code = NqPLE_NONEIGHBOUR;
        return NULL;
    }
    dot[1] = '\0';
    NqStrCat(path, name ? name : "", sizeof path);

    // The new path is a whole path: it is resolved with no current path, and
    // the old one comes back when the neighbour cannot be made current.
    char *old = pl->current;
    // With no current path, resolve_name takes the text as it is even when it lacks a leading dot;
    // otherwise "a.b" would be appended to the old path.
    pl->current = NULL;
    void *answer = NqSendMsgA3(obj, NqPLM_MAKECURRENT, NULL, NULL, path);
    // From here exactly one owner is left for the old text. It goes back only if the message
    // failed and nobody set another path meanwhile; in the other cases it is freed, since putting
    // it back would lose the newer path.
    if (!answer && !pl->current)
        pl->current = old;
    else
        NqStrFree(old);
    return answer;
}

// ---------------------------------------------------------------------------
// Listings

static void list_descriptor(NqOBJ *obj, const NqTAGNAME *d)
{
    // Builds one line from the type, the flag words, the name and the read-only mark. The order of
    // the calls is the order on the line, and NqStrCat is given the buffer size so that a long
    // name is cut.
    char line[LINE_SIZE] = "";
    NqTidToStr(line, d->type);
    if (d->flags & NqTNF_LIST) NqStrCat(line, "list ", sizeof line);
    // Both flags together read "indexed array"; either one alone reads just "array".
    if ((d->flags & NqTNF_INDEXED) && (d->flags & NqTNF_ARRAY))
        NqStrCat(line, "indexed array ", sizeof line);
    else if (d->flags & (NqTNF_INDEXED | NqTNF_ARRAY))
        NqStrCat(line, "array ", sizeof line);
    NqStrCat(line, d->name, sizeof line);
    if (d->flags & NqTNF_READONLY) NqStrCat(line, " (read only) ", sizeof line);
    print_line(obj, line);
}

// Prints the public attributes of `target`, which fills a list with its tag tables on request. The
// descriptors printed are those of the target, while the lines go out through `obj`.
static bool list_object(NqOBJ *obj, NqPRGLNG *pl, NqOBJ *target)
{
    if (!target) {
        pl->error_code = NqPLE_NOTFOUND;
        return false;
    }
    NqLIST tables;
    NqNewList(&tables);
    if (!NqSendMsgA(target, NqRM_MAKETAGLIST, &tables)) {
        pl->error_code = NqPLE_NOTAGLIST;
        return false;
    }
    // The loop ends at the node without a successor, which is the list's end mark and not a table;
    // an empty list prints nothing.
    for (NqNODE *n = tables.head; n->next; n = n->next) {
        const NqTAGLISTNODE *table = (const NqTAGLISTNODE *)n;
        // A table ends at its first entry without a name.
        for (const NqTAGNAME *d = table->tagsarray; d && d->name; d++)
            if (!(d->flags & NqTNF_PRIVATE)) list_descriptor(obj, d);
    }
    // The target that made the list also releases it, and only after the last descriptor has been
    // printed.
    NqSendMsgA(target, NqRM_FREETAGLIST, &tables);
    return true;
}

static void list_channels(NqOBJ *obj, NqTYPEID type, int channels)
{
    for (int i = 0; i < channels; i++) {
        char line[LINE_SIZE] = "float ";
        NqSubTidToStr(line, type, i);
        print_line(obj, line);
    }
}

static void *list_pubattrs(NqOBJ *obj, NqPRGLNG *pl, const char *name)
{
    NqTAGNAME descr;
    ValueBuffer value;
    if (!find_named(pl, name, &descr, &value)) return NULL;
    // Objects list their attributes, colours and vectors their channels. Plain values have no
    // parts: they print nothing and still count as a success.
    switch (descr.type) {
    case NqTID_OBJECT:
        if (!list_object(obj, pl, value.object)) return NULL;
        break;
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4: list_channels(obj, descr.type, 4); break;
    case NqTID_COLOR_RGB:
    case NqTID_BYTECOLOR_RGB:
    case NqTID_VECTOR: list_channels(obj, descr.type, 3); break;
    case NqTID_INTEGER:
    case NqTID_FLOAT:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_STRING:
    case NqTID_BOOLEAN: break;
    default: print_line(obj, "???"); break;
    }
    return NqIntToWord(1);
}

// An int attribute read into a zeroed word, whatever width the class stores.
static NqINT get_int(NqOBJ *target, int tag)
{
    intptr_t v = 0;
    NqTAG tags[2] = {{tag, &v}, {NqTAG_END, NULL}};
    NqGetAttrsA(target, tags);
    // Only the low 32 bits count. On a little-endian machine an int of -1 arrives as 0xFFFFFFFF in
    // the zeroed word and comes back as -1.
    return (NqINT)(uint32_t)(uintptr_t)v;
}

// An id without a class still prints its ID line and an empty name; the remaining lines need the
// class record.
static void describe_class(NqOBJ *obj, NqCLID clid)
{
    NqCLASS *cl = NqClassFind(clid);
    print_value(obj, "ID: %d\n", NqIntToWord((NqINT)clid));
    print_value(obj, "Name: %s\n", (void *)(cl && cl->object.name ? cl->object.name : ""));
    if (!cl) return;
    if (cl->description) print_value(obj, "Description: %s\n", cl->description);
    print_value(obj, "Version: %d\n", NqIntToWord(cl->version));
    if (cl->organization) print_value(obj, "Organization: %s\n", cl->organization);
    if (cl->libraryname) print_value(obj, "Module: %s\n", cl->libraryname);
    if (cl->super) {
        // NqPLM_PRINT carries a single value, so a line made of three parts is put together here
        // first.
        char line[TEXT_SIZE];
        snprintf(line, sizeof line, "Super class: %d, %s, %s\n", (int)cl->super->object.clid,
                 cl->super->object.name ? cl->super->object.name : "",
                 cl->super->description ? cl->super->description : "");
        print_line(obj, line);
    }
}

static void *print_class(NqOBJ *obj, NqPRGLNG *pl, const char *name)
{
    NqTAGNAME descr;
    ValueBuffer value;
    if (!find_named(pl, name, &descr, &value)) return NULL;
    // An attribute that is not an object has no class, so the name of its type is printed instead.
    if (descr.type != NqTID_OBJECT) {
        char line[LINE_SIZE] = "";
        NqTidToStr(line, descr.type);
        print_line(obj, line);
        return NqIntToWord(1);
    }
    if (value.object) describe_class(obj, (NqCLID)get_int(value.object, NqRA_ClassID));
    return NqIntToWord(1);
}

// `result` is typed as an object pointer but receives whatever value the attribute has, so callers
// must provide room for the largest one, as ValueBuffer does. For an empty path both `descr` and
// `result` may be null.
static void *get_pubattr(NqPRGLNG *pl, const char *name, NqTAGNAME *descr, NqOBJ **result)
{
    char path[NqPL_PATHSIZE];
    resolve_name(pl, name, path);
    // Checked before the model is: with no path and no model the answer is still a success, and
    // *result is null.
    if (is_empty(path)) {
        if (descr) {
            *descr = NqTAGNAME();
            descr->type = NqTID_OBJECT;
        }
        if (result) *result = pl->model;
        return NqIntToWord(1);
    }
    if (!pl->model) return NULL;
    void *answer = model_get_pubattr(pl, path, descr, result);
    if (!answer) pl->error_code = NqPLE_NOTFOUND;
    return answer;
}

// Passes `descr` and `value` to the model unchanged. Unlike in get_pubattr an empty path has no
// special meaning here; the model decides about it.
static void *set_pubattr(NqPRGLNG *pl, const char *name, void *descr, void *value)
{
    if (!pl->model) return NULL;
    char path[NqPL_PATHSIZE];
    resolve_name(pl, name, path);
    void *answer = NqSendMsgA3(pl->model, NqRM_SETPUBATTR, path, descr, value);
    if (!answer) pl->error_code = NqPLE_NOTFOUND;
    return answer;
}

static void *remove_attr(NqPRGLNG *pl, const char *name)
{
    if (!pl->model) return NULL;
    NqTAGNAME descr;
    ValueBuffer value;
    get_pubattr(pl, name, &descr, &value.object);
    return NULL; // nothing is removed
}

// ---------------------------------------------------------------------------
// Language registry

static void *register_language(NqCLID clid, char *name, char *extension)
{
    std::unique_lock<std::mutex> lock(registry_lock);
    // Registering a class id again is a success that changes nothing: the first name and extension
    // stay.
    for (int i = 0; i < language_count; i++)
        if (languages[i].clid == clid) return NqIntToWord(1);
    if (language_count >= NqPL_MAXLANGUAGES) {
        // Reporting an error may ask the mappers, which take this same lock. A std::mutex cannot
        // be locked twice by one thread, so it is released first.
        lock.unlock();
        NqFAIL(NULL, "%s: %d", NqAppStr(NqAPPS_ERR_CANNOTINSTALLEXTENSION), (int)clid);
    }
    languages[language_count++] = Language{clid, name, extension};
    return NqIntToWord(1);
}

// Copies the entries so that callers can send messages or search without holding the lock. The
// texts are still the registered pointers, not copies.
static std::vector<Language> language_snapshot()
{
    std::lock_guard<std::mutex> lock(registry_lock);
    return std::vector<Language>(languages, languages + language_count);
}

// Sends one message per language with its name, class id and the caller's `data`. The receiver may
// register a language meanwhile without blocking; it is not part of this enumeration.
static void *enum_languages(NqOBJ *receiver, int method, void *data)
{
    for (const Language &l : language_snapshot())
        NqSendMsgA3(receiver, method, l.name, NqIntToWord((NqINT)l.clid), data);
    return NqIntToWord(1);
}

static void *find_class_by_extension(const char *extension)
{
    if (!extension) return NULL;
    // Case is ignored and at most 256 characters are compared. When two languages share an
    // extension, the one registered first wins.
    for (const Language &l : language_snapshot())
        if (l.extension && NqStrNCaseCmp(l.extension, extension, 256) == 0) return NqIntToWord((NqINT)l.clid);
    return NULL;
}

static void *extension_of(NqCLID clid)
{
    for (const Language &l : language_snapshot())
        if (l.clid == clid) return l.extension;
    return NULL;
}

// ---------------------------------------------------------------------------
// Id mappers

static void *register_mapper(NqIDNAMEFUNC name, NqIDTYPEFUNC type, NqINT clid)
{
    std::lock_guard<std::mutex> lock(registry_lock);
    // There is no table before NqRegisterPrgLngClass has run or after free_registries, and a
    // mapper is refused then.
    if (!mappers) return NULL;
    // Grows while one slot is still free: with 100 slots, the call that finds 99 used enlarges the
    // table to 600.
    if (mapper_size - mapper_count <= 1) {
        size_t old_size = sizeof(Mapper) * (size_t)mapper_size;
        size_t new_size = sizeof(Mapper) * (size_t)(mapper_size + MAPPERS_GROWTH);
        Mapper *grown = (Mapper *)NqReAllocMem(mappers, old_size, new_size, NqMEMF_CLEAR);
        if (!grown) return NULL; // the table is unchanged
        mappers = grown;
        mapper_size += MAPPERS_GROWTH;
    }
    mappers[mapper_count++] = Mapper{clid, name, type};
    return NqIntToWord(1);
}

static std::vector<Mapper> mapper_snapshot()
{
    std::lock_guard<std::mutex> lock(registry_lock);
    return std::vector<Mapper>(mappers, mappers + mapper_count);
}

// The id may have been computed from any number, so it is checked against the size of the class
// table before NqClassFind sees it.
static bool class_registered(NqINT clid)
{
    NqAPP *app = NqApplicationContext;
    if (clid < 0 || !app || !app->lookup || (NqUINT)clid >= app->lookupsize) return false;
    return NqClassFind((NqCLID)clid) != NULL;
}

// Answers -1 both for an unknown class and for one without a superclass, which ends the walks up
// the class tree below.
static NqINT superclass_id(NqINT clid)
{
    NqCLASS *cl = NqClassFind((NqCLID)clid);
    return cl && cl->super ? (NqINT)cl->super->object.clid : -1;
}

// Method ids start at the class id times 1000, attribute ids 500 higher. Method 260005 gives 5
// past 260000 and so class 260; attribute 260500 gives 260000 / 1000 = 260, while 260499 gives
// 259. For other kinds the id is the class id itself.
static NqINT class_of_id(int kind, NqINT id)
{
    if (kind == NqITS_MTH) return id / 1000;
    if (kind == NqITS_ATTR) return (id - 500) / 1000;
    return id;
}

// Finds a name by asking the mappers of the id's class, then those of each superclass in turn.
// Within a class they are asked in order of registration, and the first non-null name is the
// answer. A mapper runs without the lock held, so it may itself use the registry.
static void *name_for_id(int kind, NqINT id)
{
    std::vector<Mapper> all = mapper_snapshot();
    bool any_name = false;
    for (const Mapper &m : all) any_name = any_name || m.name;
    if (!any_name) return NULL; // type-only mappers leave the names as they were
    NqINT clid = class_of_id(kind, id);
    for (;;) {
        for (const Mapper &m : all) {
            // A starting class of -1 matches every mapper, so all are asked once and the walk ends
            // below. The -1 that superclass_id gives never gets here, as the loop returns first.
            if ((clid == -1 || m.clid == clid) && m.name) {
                char *name = m.name(id, kind);
                if (name) return name;
            }
        }
        if (clid == -1) return NULL;
        // This text is returned when an id leads to no registered class, whereas null means that
        // the class is known but no mapper up to its root had a name.
        if (!class_registered(clid)) return (void *)"(from Unknown author)";
        clid = superclass_id(clid);
        if (clid == -1) return NULL;
    }
}

// Follows the same walk up the superclasses as name_for_id, for methods and attributes only. `out`
// must have room for four pointers, which the mapper fills.
static void *type_for_id(int kind, NqINT id, void **out)
{
    std::vector<Mapper> all = mapper_snapshot();
    if (all.empty() || !out) return NULL;
    if (kind != NqITS_MTH && kind != NqITS_ATTR) return NULL;
    NqINT clid = class_of_id(kind, id);
    // An attribute numbered from its class's id times 1000 (below the 500 others start at)
    // belongs to that class when no class has the id below it.
    if (kind == NqITS_ATTR && !class_registered(clid) && class_registered(id / 1000)) clid = id / 1000;
    for (;;) {
        for (const Mapper &m : all) {
            if (m.clid != clid) continue;
            if (!m.type) break; // ends the search in this class
            if (m.type(id, kind, &out[0], &out[1], &out[2], &out[3])) return NqIntToWord(1);
        }
        if (!class_registered(clid)) return NULL;
        clid = superclass_id(clid);
        if (clid == -1) return NULL;
    }
}

// Frees the mapper table and forgets the languages: their names live in
// plug-ins that are closed after the classes are freed.
static void free_registries()
{
    std::lock_guard<std::mutex> lock(registry_lock);
    // The size passed must be that of the allocation, so it is mapper_size, not mapper_count, and
    // it is used before being reset.
    if (mappers) NqFreeMem(mappers, sizeof(Mapper) * (size_t)mapper_size);
    mappers = nullptr;
    mapper_count = mapper_size = 0;
    language_count = 0;
}

// ---------------------------------------------------------------------------
// Attributes

// An empty current path is none.
static void prglng_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int)
{
    NqPRGLNG *pl = prglng_data(cl, obj);
    if (pl->current && is_empty(pl->current)) set_current(pl, NULL);
}

#define NQ_FIELD(name, tag, type, field) NqField(name, tag, type, NqIN(NqPRGLNG, field))
// Binds each public attribute to its field in NqPRGLNG; the empty entry at the end closes the
// table.
static const NqTAGNAME prglng_attrs[] = {
    NQ_FIELD("Model", NqPLA_Model, NqTID_OBJECT, model),
    NQ_FIELD("Current", NqPLA_Current, NqTID_STRING, current),
    NQ_FIELD("ErrorCode", NqPLA_ErrorCode, NqTID_INTEGER, error_code),
    NQ_FIELD("OutputObj", NqPLA_OutputObj, NqTID_OBJECT, output_obj),
    NQ_FIELD("OutputMth", NqPLA_OutputMth, NqTID_INTEGER, output_mth),
    NQ_FIELD("ErrorObj", NqPLA_ErrorObj, NqTID_OBJECT, error_obj),
    NQ_FIELD("ErrorMth", NqPLA_ErrorMth, NqTID_INTEGER, error_mth),
    NqTAGNAME{},
};
#undef NQ_FIELD
static const NqATTRCLASS prglng_class = {prglng_attrs, nullptr,        "ProgrammingLanguage",
                                         nullptr,      prglng_changed, nullptr};

// ---------------------------------------------------------------------------
// Dispatcher

static void *object_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The switch relies on prglng_dispatch letting through only the messages it lists. One added
    // there without a case here would end up in remove_attr.
    NqPRGLNG *pl = prglng_data(cl, obj);
    switch (method) {
    case NqPLM_PRINT: return print_text(pl, (const char *)p1, p3);
    case NqPLM_ERROR: return print_error(pl, (const char *)p1, p3);
    case NqPLM_LOAD: NqError("Load not implemented"); return NULL;
    case NqPLM_MAKECURRENT: return make_current(obj, pl, (const char *)p3);
    case NqPLM_GETPUBATTR: return get_pubattr(pl, (const char *)p1, (NqTAGNAME *)p2, (NqOBJ **)p3);
    case NqPLM_SETPUBATTR: return set_pubattr(pl, (const char *)p1, p2, p3);
    case NqPLM_LISTPUBATTRS: return list_pubattrs(obj, pl, (const char *)p3);
    case NqPLM_PRINTCURRENT:
        if (!is_empty(pl->current)) print_value(obj, "%s", pl->current);
        return NqIntToWord(1);
    case NqPLM_PARENT: return parent(obj, pl);
    case NqPLM_NEXT: return sibling(obj, pl, NqRA_Next);
    case NqPLM_PREV: return sibling(obj, pl, NqRA_Previous);
    case NqPLM_PRINTCLASS: return print_class(obj, pl, (const char *)p3);
    default: // NqPLM_REMOVE
        return remove_attr(pl, (const char *)p3);
    }
}

// Filled by NqClassRegister and released when the class is freed.
static NqCLASSREG prglng_reg;

static void *prglng_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Attribute messages are offered to the table first; the switch sees only those it does not
    // handle.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &prglng_class, &answer)) return answer;
    switch (method) {
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&prglng_reg);
        free_registries();
        return NqIntToWord(1);

    case NqPLM_INTERP: return NULL;
    case NqCPLM_REGISTERLANGUAGE: return register_language((NqCLID)(uintptr_t)p1, (char *)p2, (char *)p3);
    case NqCPLM_ENUMLANGUAGES: return enum_languages((NqOBJ *)p1, (int)(intptr_t)p2, p3);
    // The argument places differ between the two id queries: here the kind is in p2 and the id in
    // p3, while NqPLCM_GETTYPEFORID has them in p1 and p2 and its output in p3.
    case NqPLCM_GETNAMEFORID: return name_for_id((int)(intptr_t)p2, (NqINT)(intptr_t)p3);
    case NqPLCM_REGISTERMAPPER: return register_mapper((NqIDNAMEFUNC)p1, (NqIDTYPEFUNC)p2, (NqINT)(intptr_t)p3);
    case NqPLCM_FINDCLASSBYEXTENSION: return find_class_by_extension((const char *)p3);
    case NqPLCM_GETTYPEFORID: return type_for_id((int)(intptr_t)p1, (NqINT)(intptr_t)p2, (void **)p3);
    // Uses the id of the receiver and not of `cl`, so a language class derived from this one gets
    // the extension registered under its own id.
    case NqPLCM_GETEXTENSION: return extension_of(((NqOBJECT *)obj)->clid);

    case NqPLM_PRINT:
    case NqPLM_ERROR:
    case NqPLM_LOAD:
    case NqPLM_MAKECURRENT:
    case NqPLM_GETPUBATTR:
    case NqPLM_SETPUBATTR:
    case NqPLM_LISTPUBATTRS:
    case NqPLM_PRINTCURRENT:
    case NqPLM_PARENT:
    case NqPLM_NEXT:
    case NqPLM_PREV:
    case NqPLM_PRINTCLASS:
    case NqPLM_REMOVE: return object_method(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// Registers the class and answers 1, or 0 on failure. The root class comes first because it is the
// superclass, and the mapper table exists before the class can receive its first message.
int NqRegisterPrgLngClass(NqAPP *app)
{
    if (!NqRegisterRootClass(app)) return 0;
    {
        std::lock_guard<std::mutex> lock(registry_lock);
        // A table that already exists is kept with its mappers, so a repeated call does not lose
        // them.
        if (!mappers) {
            mappers = (Mapper *)NqAllocMem(sizeof(Mapper) * MAPPERS_AT_START, NqMEMF_CLEAR);
            if (!mappers) return 0;
            mapper_size = MAPPERS_AT_START;
            mapper_count = 0;
        }
    }
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Programming Language"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_PRGLNG, prglng_dispatch, (int)sizeof(NqPRGLNG), "nqprglng", "nqcommon", NULL, 0,
        tags,        NULL};
    if (!NqClassRegister(app, &def, &prglng_reg)) {
        free_registries();
        return 0;
    }
    // Makes the root class turn ids into text by sending NqPLCM_GETNAMEFORID to this class, which
    // must be registered by then.
    NqSetClassAttrs(NqCLID_ROOT, NqRCA_IdToStringClid, (void *)(uintptr_t)NqCLID_PRGLNG, NqRCA_IdToStringMth,
                    (void *)(uintptr_t)NqPLCM_GETNAMEFORID, NqTAG_END);
    return 1;
}
