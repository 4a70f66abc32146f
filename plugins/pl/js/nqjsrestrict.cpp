// Restricted interpreters: what a script of unknown origin (a scene file) may do. It reads
// script files only below its folder and the include path, creates only the classes it was
// allowed, passes no raw words, and sends nothing that writes files, deletes objects, ends the
// application or reaches classes, files, filers, import/export or language objects.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "nqcode/nqfiler.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqprglng.h"
#include "oops/nqtags.h"
#include "plugins/pl/js/nqjs.h"

namespace {

// The host's import/export base and the layer's "save selected geometry".
constexpr NqCLID kImportExport = 109;
constexpr int kSaveSelectedGeometry = 63044;

NqJSIDATA *restricted_data(NqJsRealm *r)
{
    NqJSIDATA *d = nqjs_data_of(nqjs_language_of(r));
    return d && d->sandbox ? d : nullptr;
}

int refuse(NqJsRealm *r, const char *text)
{
    NqJsReportError(r, text);
    return 0;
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

} // namespace

int nqjs_set_restriction(NqJSIDATA *d, NqTAG *tags)
{
    const char *folder = (const char *)NqTagVal(tags, NqJSA_SandboxFolder, NULL);
    if (!NqTagFind(NqJSA_SandboxFolder, tags)) return 1;
    const std::string dir = resolved(folder);
    if (dir.empty()) NqFAIL(0, "nqjs: the folder of a restricted interpreter cannot be found");
    d->sandbox = (char *)NqAllocMem((NqSIZE)dir.size() + 1, 0);
    if (!d->sandbox) return 0;
    strcpy(d->sandbox, dir.c_str());
    const NqCLID *allowed = (const NqCLID *)NqTagVal(tags, NqJSA_AllowedClasses, NULL);
    int n = 0;
    while (allowed && allowed[n] && n < NqJS_MAXALLOWED) n++;
    d->allowed = (NqCLID *)NqAllocMem((NqSIZE)(sizeof(NqCLID) * (size_t)(n + 1)), NqMEMF_CLEAR);
    if (!d->allowed) return 0;
    if (n) memcpy(d->allowed, allowed, sizeof(NqCLID) * (size_t)n);
    d->allowed_count = n;
    d->checked_words = 1;
    if (!NqTagFind(NqJSA_TimeLimit, tags)) d->time_limit = NqJS_RESTRICTEDTIME;
    return 1;
}

void nqjs_free_restriction(NqJSIDATA *d)
{
    if (d->sandbox) NqFreeMem(d->sandbox, (NqSIZE)strlen(d->sandbox) + 1);
    if (d->allowed) NqFreeMem(d->allowed, (NqSIZE)(sizeof(NqCLID) * (size_t)(d->allowed_count + 1)));
    d->sandbox = NULL;
    d->allowed = NULL;
    d->allowed_count = 0;
}

int nqjs_restricted(NqJsRealm *r) { return restricted_data(r) != nullptr; }

int nqjs_may_create(NqJsRealm *r, NqCLID clid)
{
    NqJSIDATA *d = restricted_data(r);
    if (!d) return 1;
    for (int i = 0; i < d->allowed_count; i++)
        if (d->allowed[i] == clid) return 1;
    return refuse(r, "This script may not create objects of that class");
}

int nqjs_may_send(NqJsRealm *r, NqOBJ *target, int method)
{
    if (!restricted_data(r)) return 1;
    if (!target) return 1;
    if (!NqObjectIsLive(target)) return refuse(r, "This script may only send messages to live objects");
    const bool is_class = (NqOBJ *)NqClassFind(((NqOBJECT *)target)->clid) == target;
    if (is_class || NqObjectIsOfKind(target, NqCLID_FILE) || NqObjectIsOfKind(target, NqCLID_FILER) ||
        NqObjectIsOfKind(target, kImportExport) || NqObjectIsOfKind(target, NqCLID_PRGLNG))
        return refuse(r, "This script may not send messages to that object");
    switch (method) {
    case NqRM_DELETE:
    case NqRM_UNREF:
    case NqRM_READ:
    case NqRM_WRITE:
    case NqFIRM_SAVEAS:
    case NqFIRM_LOAD:
    case kSaveSelectedGeometry: return refuse(r, "This script may not send that message");
    default: return 1;
    }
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
    return refuse(r, "This script may not read files outside its folder");
}
