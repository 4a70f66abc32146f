// Restricted interpreters: what a script of unknown origin (a scene file) may do. It reads script
// files only below its folder and the include path, and it does only what its allow-list grants:
// the classes it may make, and per class the methods and the attributes (with their types) its
// scene's lines reach. Every call is checked where it leaves the script (NqDo and its forms,
// NqSet and NqGet, the wrapper's construction, binding and public attributes, the native
// setters), whatever object the call reached through: a message's result, an extension method
// or an interactor is just another object whose class and method the list must name. A refusal
// ends the script at once; nothing in it can catch the refusal.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/pl/js/nqjs.h"

struct nqjs_restriction {
    std::vector<NqJSGRANT> grants;
    // The rows of each (kind, id), by index into grants.
    std::unordered_multimap<uint64_t, size_t> index;
    // The objects the script made, held so that their addresses name nothing else meanwhile.
    std::unordered_map<NqOBJ *, NqULONG> made;
};

namespace {

uint64_t key(int kind, NqINT id) { return ((uint64_t)(uint32_t)kind << 32) | (uint32_t)id; }

NqJSIDATA *restricted_data(NqJsRealm *r)
{
    NqJSIDATA *d = nqjs_data_of(nqjs_language_of(r));
    return d && d->sandbox && d->restriction ? d : nullptr;
}

std::string class_text(NqCLID clid)
{
    NqCLASS *cl = NqClassFind(clid);
    std::string out = "class " + std::to_string(clid);
    if (cl && cl->object.name) out += std::string(" (") + cl->object.name + ")";
    return out;
}

NqCLID class_of(NqOBJ *obj) { return ((NqOBJECT *)obj)->clid; }

int refuse(NqJsRealm *r, const std::string &text) { return nqjs_refuse(r, text.c_str()); }

bool is_class_object(NqOBJ *obj) { return (NqOBJ *)NqClassFind(class_of(obj)) == obj; }

// A target the script may address at all: a live object that is no class.
bool addressable(NqJsRealm *r, NqOBJ *obj)
{
    if (obj && NqObjectIsLive(obj) && !is_class_object(obj)) return true;
    refuse(r, "This scene script may only reach live objects");
    return false;
}

bool made_by(const nqjs_restriction &x, NqOBJ *obj)
{
    return obj && x.made.count(obj) && NqObjectIsLive(obj) && !NqObjectIsDeleted(obj);
}

// The first row of the kind and id whose class the object is of (for CREATE: the class itself).
const NqJSGRANT *find(const nqjs_restriction &x, int kind, NqINT id, NqOBJ *obj, NqCLID clid)
{
    auto range = x.index.equal_range(key(kind, id));
    for (auto it = range.first; it != range.second; ++it) {
        const NqJSGRANT &g = x.grants[it->second];
        if (kind == NqJSG_CREATE ? g.clid == clid : NqObjectIsOfKind(obj, g.clid) > 0) return &g;
    }
    return nullptr;
}

bool target_fits(const nqjs_restriction &x, const NqJSGRANT &g, NqOBJ *obj)
{
    return g.target != NqJSO_MADE || made_by(x, obj);
}

bool param_fits(const nqjs_restriction &x, const NqJSGRANT &g, int i, void *word)
{
    switch (g.param[i]) {
    case NqJSO_NONE: return word == NULL;
    case NqJSO_LIVE:
        return word && NqObjectIsLive(word) && !is_class_object((NqOBJ *)word) &&
               (!g.param_class[i] || NqObjectIsOfKind(word, g.param_class[i]) > 0);
    case NqJSO_MADE:
        return made_by(x, (NqOBJ *)word) && (!g.param_class[i] || NqObjectIsOfKind(word, g.param_class[i]) > 0);
    default: return false;
    }
}

bool below(const std::string &path, const std::string &dir)
{
    if (dir.empty()) return false;
    if (dir == "/") return true;
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

std::string resolved(const char *path)
{
    char full[PATH_MAX];
    return path && realpath(path, full) ? std::string(full) : std::string();
}

// How a value of the type travels: as a word of the integer kind, a double, three or four
// doubles, a string, an object, ... (0: a type no conversion has).
int family(int type)
{
    switch (type) {
    case NqTID_INTEGER:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_BOOLEAN:
    case NqTID_ENUM:
    case NqTID_TAG: return NqTID_INTEGER;
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: return NqTID_VECTOR;
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4: return NqTID_VECTOR4;
    case NqTID_FLOAT:
    case NqTID_STRING:
    case NqTID_INTEGER3:
    case NqTID_INTEGER4:
    case NqTID_AXIS:
    case NqTID_COORDSYS:
    case NqTID_OBJECT:
    case NqTID_MATRIX:
    case NqTID_LIST:
    case NqTID_SIZE:
    case NqTID_BOUNDINGBOX: return type;
    default: return 0;
    }
}

} // namespace

int nqjs_types_agree(int type, int flags, int described_type, int described_flags, int reading)
{
    if (!family(type) || family(type) != family(described_type)) return 0;
    if ((flags & NqTNF_ARRAY) != (described_flags & NqTNF_ARRAY)) return 0;
    if (!reading || (flags & NqTNF_ARRAY)) return 1;
    // What a read finds in its buffer: a string copied into it or a pointer to one; a matrix by
    // value (any flag given) or a pointer to it.
    if (type == NqTID_STRING) return (flags & NqTNF_COPYSTRING) == (described_flags & NqTNF_COPYSTRING);
    if (type == NqTID_MATRIX) return (flags != 0) == ((described_flags & NqTNF_BYVALUE) != 0);
    return 1;
}

int nqjs_refuse(NqJsRealm *r, const char *text)
{
    NqJsEndEvaluation(r, text);
    return 0;
}

int nqjs_set_restriction(NqJSIDATA *d, NqTAG *tags)
{
    const char *folder = (const char *)NqTagVal(tags, NqJSA_SandboxFolder, NULL);
    if (!NqTagFind(NqJSA_SandboxFolder, tags)) return 1;
    const std::string dir = resolved(folder);
    if (dir.empty()) NqFAIL(0, "nqjs: the folder of a restricted interpreter cannot be found");
    d->sandbox = (char *)NqAllocMem((NqSIZE)dir.size() + 1, 0);
    if (!d->sandbox) return 0;
    strcpy(d->sandbox, dir.c_str());
    d->restriction = new nqjs_restriction();
    const NqJSGRANT *list = (const NqJSGRANT *)NqTagVal(tags, NqJSA_AllowList, NULL);
    for (int n = 0; list && list[n].kind != NqJSG_END; n++) {
        if (n >= NqJS_MAXGRANTS) NqFAIL(0, "nqjs: an allow-list of more than %d rows is refused", NqJS_MAXGRANTS);
        d->restriction->index.emplace(
            key(list[n].kind, list[n].kind == NqJSG_CREATE ? (NqINT)list[n].clid : list[n].id),
            d->restriction->grants.size());
        d->restriction->grants.push_back(list[n]);
    }
    d->checked_words = 1;
    // The creation's own limit stands when it is one (above 0); else the restricted default.
    if (!(d->time_limit > 0)) d->time_limit = NqJS_RESTRICTEDTIME;
    return 1;
}

void nqjs_free_restriction(NqJSIDATA *d)
{
    if (d->sandbox) NqFreeMem(d->sandbox, (NqSIZE)strlen(d->sandbox) + 1);
    d->sandbox = NULL;
    if (d->restriction) {
        for (const auto &m : d->restriction->made) NqObjectLetGo(m.first, m.second);
        delete d->restriction;
    }
    d->restriction = NULL;
}

int nqjs_restricted(NqJsRealm *r) { return restricted_data(r) != nullptr; }

int nqjs_may_create(NqJsRealm *r, NqCLID clid, int with_tags)
{
    NqJSIDATA *d = restricted_data(r);
    if (!d) return 1;
    if (!find(*d->restriction, NqJSG_CREATE, (NqINT)clid, NULL, clid))
        return refuse(r, "This scene script may not create objects of " + class_text(clid));
    if (with_tags) return refuse(r, "This scene script may not give creation attributes to " + class_text(clid));
    return 1;
}

void nqjs_note_made(NqJsRealm *r, NqOBJ *obj)
{
    NqJSIDATA *d = restricted_data(r);
    if (!d || !obj || d->restriction->made.count(obj)) return;
    d->restriction->made.emplace(obj, NqObjectHold(obj));
}

int nqjs_may_call(NqJsRealm *r, NqOBJ *target, int method)
{
    NqJSIDATA *d = restricted_data(r);
    if (!d) return 1;
    if (!addressable(r, target)) return 0;
    const NqJSGRANT *g = find(*d->restriction, NqJSG_METHOD, method, target, 0);
    if (!g)
        return refuse(r, "This scene script may not call method " + std::to_string(method) + " of " +
                             class_text(class_of(target)));
    if (!target_fits(*d->restriction, *g, target))
        return refuse(r, "This scene script may call method " + std::to_string(method) + " of " +
                             class_text(class_of(target)) + " only on objects it made");
    return 1;
}

int nqjs_may_pass(NqJsRealm *r, NqOBJ *target, int method, void *const params[3])
{
    NqJSIDATA *d = restricted_data(r);
    if (!d) return 1;
    const NqJSGRANT *g = find(*d->restriction, NqJSG_METHOD, method, target, 0);
    if (!g) return nqjs_may_call(r, target, method);
    for (int i = 0; i < 3; i++)
        if (!param_fits(*d->restriction, *g, i, params[i]))
            return refuse(r, "This scene script may not pass that parameter p" + std::to_string(i + 1) + " to method " +
                                 std::to_string(method) + " of " + class_text(class_of(target)));
    return 1;
}

int nqjs_may_call_extension(NqJsRealm *r, NqOBJ *target, const char *name)
{
    if (!restricted_data(r)) return 1;
    if (!addressable(r, target)) return 0;
    return refuse(r, std::string("This scene script may not call the extension method '") + (name ? name : "") +
                         "' of " + class_text(class_of(target)));
}

int nqjs_may_access(NqJsRealm *r, NqOBJ *target, int kind, NqINT tag, int type, int flags, int indexed)
{
    NqJSIDATA *d = restricted_data(r);
    if (!d) return 1;
    if (!addressable(r, target)) return 0;
    const char *verb = kind == NqJSG_GET ? "read" : "set";
    const std::string what = "attribute " + std::to_string(tag) + " of " + class_text(class_of(target));
    const NqJSGRANT *g = find(*d->restriction, kind, tag, target, 0);
    if (!g || indexed) return refuse(r, std::string("This scene script may not ") + verb + " " + what);
    if (kind != NqJSG_NATIVE && !nqjs_types_agree(type, flags, g->type, g->flags, kind == NqJSG_GET))
        return refuse(r, std::string("This scene script may not ") + verb + " " + what + " as type " +
                             std::to_string(type) + (flags & NqTNF_ARRAY ? " (an array)" : ""));
    if (!target_fits(*d->restriction, *g, target))
        return refuse(r, std::string("This scene script may ") + verb + " " + what + " only of objects it made");
    return 1;
}

int nqjs_may_reach(NqJsRealm *r, NqOBJ *obj)
{
    NqJSIDATA *d = restricted_data(r);
    if (!d) return 1;
    if (!addressable(r, obj)) return 0;
    for (const NqJSGRANT &g : d->restriction->grants)
        if (g.kind != NqJSG_CREATE && NqObjectIsOfKind(obj, g.clid) > 0) return 1;
    return refuse(r, "This scene script may not reach objects of " + class_text(class_of(obj)));
}

int nqjs_may_read(NqJsRealm *r, const char *path)
{
    NqJSIDATA *d = restricted_data(r);
    if (!d) return 1;
    const std::string full = resolved(path); // links resolved: the file itself must lie inside
    if (below(full, d->sandbox)) return 1;
    NqAPP *app = NqApplicationContext;
    std::string paths = nqjs_include_path();
    char *rest = paths.empty() ? NULL : &paths[0];
    char dir[NqJS_INCLUDEPATHSIZE];
    while (rest && NqGetNextPath(dir, &rest)) {
        if (!dir[0]) continue;
        std::string candidate = dir;
        if (!NqIsAbsolutePath(dir)) candidate = std::string(app && app->home ? app->home : ".") + "/" + dir;
        if (below(full, resolved(candidate.c_str()))) return 1;
    }
    return refuse(r, std::string("This scene script may not read files outside its folder: ") + path);
}
