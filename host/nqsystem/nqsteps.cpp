// Start and stop steps of the application's system layer.
#include "nqsysprivate.h"

namespace {

// Makes the application's private record on first use, giving parse_options a place to keep its
// array values; P3SystemDependDelete frees it.
nqsys::AppPrivate *private_of(NqAPP *app)
{
    if (!app->app_private) app->app_private = new nqsys::AppPrivate;
    return static_cast<nqsys::AppPrivate *>(app->app_private);
}

} // namespace

extern "C" {

int P3SystemDependInitP1(NqAPP *app, int, NqOPTIONDESC *options, int count, void *values)
{
    if (!app) return 0;
    nqsys::set_main_thread();
    return nqsys::parse_options(app, *private_of(app), options, count, values) ? 1 : 0;
}

int P3SystemDependInitP2(NqAPP *app, int, NqOPTIONDESC *, int, void *) { return app ? 1 : 0; }

// Saves the registries of the whole process, whichever application is passed; a failed save is not
// passed on to the caller.
void P3SystemDependFree(NqAPP *) { nqsys::save_all_registries(); }

void P3SystemDependDelete(NqAPP *app)
{
    if (!app) return;
    delete static_cast<nqsys::AppPrivate *>(app->app_private);
    // Cleared so that a second call deletes nothing and private_of would make a fresh record.
    app->app_private = nullptr;
}

int P3OopsInit(NqAPP *app) { return app ? 1 : 0; }

void P3OopsFree(NqAPP *) {}

void P3AppTerminate(NqAPP *app) { NqWakeUpGui(app); }

} // extern "C"
