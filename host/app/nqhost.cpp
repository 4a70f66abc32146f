// nqhost: the stand-in host program. It creates the application, registers
// the host's classes, sets the plug-in directory and runs the main loop, which
// delivers the idle queue until the application is asked to end
// (NqAppTerminate, or SIGINT/SIGTERM), then deletes the application.
//
//   nqhost [-plugins DIR] [-home DIR] [-nethome DIR] [--list-classes]
//
// --list-classes prints the registered classes (id, name, library) and ends.
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqinfo.h"
#include "nqcode/nqmacro.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqwindow.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"

#ifndef NQ_DEFAULT_PLUGIN_DIR
#define NQ_DEFAULT_PLUGIN_DIR "plugins"
#endif

namespace {

// Values of the host's command-line options, filled by the system layer.
struct HostOptions {
    char *plugins;
    char *home;
    char *nethome;
};

NqOPTIONDESC option_descs[] = {
    {(char *)"-plugins", (char *)"plugIns", (char *)"PlugIns", NqOPT_SEPARG, NqOPT_STRING, NULL, NULL,
     (int)offsetof(HostOptions, plugins)},
    {(char *)"-home", (char *)"home", (char *)"Home", NqOPT_SEPARG, NqOPT_STRING, NULL, NULL,
     (int)offsetof(HostOptions, home)},
    {(char *)"-nethome", (char *)"netHome", (char *)"NetHome", NqOPT_SEPARG, NqOPT_STRING, NULL, NULL,
     (int)offsetof(HostOptions, nethome)},
};

// How often the main loop looks at the signal flag while nothing wakes it.
const int SIGNAL_POLL_MS = 200;

std::atomic<bool> stop_requested{false};

void request_stop(int) { stop_requested = true; }

struct HostObjects {
    NqOBJ *info = nullptr;
};

} // namespace

static void usage() { fprintf(stderr, "usage: nqhost [-plugins DIR] [-home DIR] [-nethome DIR] [--list-classes]\n"); }

static void list_classes(NqAPP *app)
{
    for (NqCLID id = 0; id <= app->max_clid && id < app->lookupsize; id++) {
        NqCLASS *cl = app->lookup[id];
        if (!cl || cl->object.clid != id) continue; // free entry, or the old id of a replaced class
        printf("%u\t%s\t%s\n", (unsigned)id, cl->object.name ? cl->object.name : "",
               cl->libraryname ? cl->libraryname : "");
    }
}

// The host classes the application does not register itself, and the
// application's macro recorder and information object.
static bool register_host_classes(NqAPP *app, HostObjects &objects)
{
    if (!NqRegisterMacroRecorderClass(app) || !NqRegisterInfoClass(app) || !NqRegisterWinClasses(app)) return false;
    NqOBJ *recorder = NqObjectCreate(NqCLID_MACCL, NqTAG_END);
    objects.info = NqObjectCreate(NqCLID_INFOBASE, NqTAG_END);
    if (!recorder || !objects.info) return false;
    NqAppSetMacros(app, recorder);
    NqAppSetInfo(app, objects.info);
    return true;
}

static void release_host_objects(NqAPP *app, HostObjects &objects)
{
    NqAppSetInfo(app, NULL);
    if (objects.info) NqObjectDelete(objects.info);
    objects.info = nullptr;
}

static void main_loop(NqAPP *app)
{
    while (app->stay && !stop_requested) {
        while (app->stay && !stop_requested && NqAppDoIdle(app)) {}
        if (!app->stay || stop_requested) break;
        NqHostWaitForWake(app, SIGNAL_POLL_MS);
    }
}

int main(int argc, char **argv)
{
    // Installed first, so that a stop asked for during the start is not lost.
    signal(SIGINT, request_stop);
    signal(SIGTERM, request_stop);
    HostOptions options = {};
    NqAPP *app =
        NqAppCreate(&argc, &argv, NqAA_Gui, 0, NqAA_AppName, "nqhost", NqAA_OptionDesc, option_descs, NqAA_NumOptions,
                    (int)(sizeof option_descs / sizeof option_descs[0]), NqAA_OptionsAddr, &options, NqTAG_END);
    if (!app) {
        fprintf(stderr, "nqhost: the application could not be created\n");
        return 1;
    }
    app->stay = 1;

    bool list = false, bad_arguments = false;
    for (int i = 1; i < app->argc; i++) {
        if (strcmp(app->argv[i], "--list-classes") == 0) {
            list = true;
        } else {
            fprintf(stderr, "nqhost: unknown argument %s\n", app->argv[i]);
            bad_arguments = true;
        }
    }

    HostObjects objects;
    int status = 0;
    if (bad_arguments) {
        usage();
        status = 2;
    } else if (!register_host_classes(app, objects)) {
        fprintf(stderr, "nqhost: the host classes could not be registered\n");
        status = 1;
    } else {
        NqAppSetHome(app, options.home, options.nethome);
        NqSetPluginDir(app, options.plugins ? options.plugins : (char *)NQ_DEFAULT_PLUGIN_DIR);

        NqRegisterExternalClasses(app, NULL); // every plug-in of the plug-in directory

        if (list)
            list_classes(app);
        else
            main_loop(app);
    }

    release_host_objects(app, objects);
    NqAppDelete(app);
    return status;
}
