// Library loading: plug-ins are mapped with dlopen and started with their NqLibraryInit.
#include <cstring>
#include <dlfcn.h>
#include <set>
#include <string>

#include "nqsystem/nqsystem.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"

namespace {

// dlopen handles whose NqLibraryInit is running: a plug-in that (through others) loads
// itself again during its own start is refused instead of being started twice.
std::set<void *> g_starting;

const char *last_dl_error()
{
    const char *error = dlerror();
    return error ? error : "unknown error";
}

// The record of a library that is open already (same dlopen handle), or NULL.
NqLIBRARY *find_open(NqAPP *app, void *handle)
{
    if (!app || !app->extclasses.head) return nullptr;
    for (NqNODE *n = app->extclasses.head; n->next; n = n->next) {
        NqLIBRARY *library = reinterpret_cast<NqLIBRARY *>(n);
        if (library->handle == handle) return library;
    }
    return nullptr;
}

NqLIBRARY *make_record(const char *name, void *handle)
{
    NqLIBRARY *library = new NqLIBRARY();
    library->node.name = strdup(name);
    library->handle = handle;
    return library;
}

void free_record(NqLIBRARY *library)
{
    free(library->node.name);
    delete library;
}

} // namespace

extern "C" {

void *NqLibraryOpen(NqAPP *app, const char *name, int, void *)
{
    if (!name || !*name) NqFAIL(nullptr, "Cannot load a library without a name");
    // RTLD_NOW: a plug-in with an unresolved symbol fails here with a clear message instead
    // of at its first call. RTLD_GLOBAL: plug-ins built on other plug-ins (loaded by name
    // before them) find their symbols. RTLD_DEEPBIND is not used: it breaks the sanitizers'
    // interception of the C library.
    void *handle = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
    if (!handle) NqFAIL(nullptr, "Cannot load library %s: %s", name, last_dl_error());
    if (NqLIBRARY *open = find_open(app, handle)) {
        dlclose(handle); // drops the reference this call added
        return open;
    }
    if (g_starting.count(handle)) {
        NqError("Library %s is loaded again while it starts", name);
        dlclose(handle);
        return nullptr;
    }
    dlerror();
    auto init = reinterpret_cast<NqLIBRARYINITFUNC>(dlsym(handle, "NqLibraryInit"));
    if (!init) {
        NqError("Library %s has no NqLibraryInit: %s", name, last_dl_error());
        dlclose(handle);
        return nullptr;
    }
    g_starting.insert(handle);
    int started = init(app);
    g_starting.erase(handle);
    if (!started) {
        // The library stays mapped: classes it registered before failing remain in the class
        // table and point into its code until the object system ends.
        NqError("Library %s failed to initialise", name);
        return nullptr;
    }
    NqLIBRARY *library = make_record(name, handle);
    if (app) {
        if (!app->extclasses.head) NqNewList(&app->extclasses);
        NqAddTail(&app->extclasses, &library->node);
    }
    return library;
}

void NqLibraryClose(NqAPP *app, void *library, int freeit)
{
    NqLIBRARY *lib = static_cast<NqLIBRARY *>(library);
    if (!lib) return;
    if (app && app->extclasses.head && NqIsInList(&app->extclasses, &lib->node)) NqRemove(&lib->node);
    if (freeit) {
        auto free_func = reinterpret_cast<NqLIBRARYFREEFUNC>(dlsym(lib->handle, "NqLibraryFree"));
        if (free_func) free_func(app);
    }
    if (dlclose(lib->handle) != 0) NqError("Cannot unload library %s: %s", lib->node.name, last_dl_error());
    free_record(lib);
}

} // extern "C"
