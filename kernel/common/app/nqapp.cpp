// The application object: creation in its fixed order of steps, deletion,
// and the small accessors of the application record.
//
// Creation remembers how far it got, so that a creation that fails part-way,
// and the deletion that follows it, take down exactly what was built.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nqsystem/nqcursor.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqmsgport.h"
#include "nqsystem/nqsemaphore.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "nqsystem/nqtimer.h"
#include "oops/nqapp.h"
#include "oops/nqappstr.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqidle.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"

namespace {

// What the creation of the one application has built so far.
struct Progress {
    bool oops = false;    // NqOopsInit succeeded
    bool strings = false; // kernel strings opened
    bool system = false;  // P3SystemDependInitP1 was called
    bool idle = false;    // idle queues set up
};

// Creation arguments that are only needed while creating.
struct CreateOptions {
    int gui = 0;
    NqOPTIONDESC *optiondesc = nullptr;
    int numoptions = 0;
    void *optionsaddr = nullptr;
    char **language = nullptr;
    char *autoconfig = nullptr;
    bool nothread = false;
};

const char *const user_folders[] = {"temp", "logs", "resources", "icons", "images", "projects"};

// Repeats of NqAppFlushIdle at deletion before the rest is left to the
// tear-down: a request that queues itself again cannot hold the exit.
const int MAX_EXIT_FLUSHES = 1000;
// Waits of one second for other tasks to end at deletion.
const int MAX_TASK_WAITS = 3;

NqAPP *the_app = nullptr;
int use_count = 0;
Progress progress;

char registry_home[NqREG_VALUE_SIZE];
char registry_nethome[NqREG_VALUE_SIZE];
NqRUNMODECALLBACK run_mode_callback = nullptr;
char wait_cursor[256];

} // namespace

static bool is_empty(const char *s) { return !s || !*s; }

// ---------------------------------------------------------------------------
// Creation

static void set_defaults(NqAPP *app)
{
    NqStrCpy(app->version_string, "8", sizeof app->version_string);
    NqStrCpy(app->language, "english", sizeof app->language);
    app->explicit_exit = 1;
    app->dpi = 128;
    app->appname = (char *)"Default";
    app->appidentifier = (char *)"Nordquil3D";
}

static void apply_tags(NqAPP *app, NqTAG *tags, CreateOptions &opts)
{
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqAA_AutoConfig: opts.autoconfig = (char *)t->value; break;
        case NqAA_ErrorHook: app->nqerror = (NqERRORHANDLER)t->value; break;
        case NqAA_Gui:
            opts.gui = NqWordToInt(t->value);
            if (!app->nqerror) app->nqerror = opts.gui ? NqAppDefaultErrorHandler : NqAppConsoleError;
            break;
        case NqAA_OptionDesc: opts.optiondesc = (NqOPTIONDESC *)t->value; break;
        case NqAA_NumOptions: opts.numoptions = NqWordToInt(t->value); break;
        case NqAA_OptionsAddr: opts.optionsaddr = t->value; break;
        case NqAA_AppName: app->appname = (char *)t->value; break;
        case NqAA_Language: opts.language = (char **)t->value; break;
        case NqAA_Version:
            if (t->value) NqStrCpy(app->version_string, (const char *)t->value, sizeof app->version_string);
            break;
        case NqAA_AppIdentifier: app->appidentifier = (char *)t->value; break;
        case NqAA_Company: app->company = (char *)t->value; break;
        case NqAA_InfoHook: app->nqinfo = (NqERRORHANDLER)t->value; break;
        case NqAA_ExplicitExit: app->explicit_exit = NqWordToInt(t->value); break;
        case NqAA_NoThread: opts.nothread = NqWordToInt(t->value) != 0; break;
        case NqAA_Test:
            if (t->value)
                app->flags |= NqAF_TEST;
            else
                app->flags &= ~NqAF_TEST;
            break;
        default: // NqAA_MsgPort and unknown tags are ignored
            break;
        }
    }
}

// The object system, started so that a failure leaves nothing of it behind.
static bool start_object_system(NqAPP *app)
{
    if (NqOopsInit(app)) {
        progress.oops = true;
        return true;
    }
    // The class table may exist although the host's part failed; no class
    // was registered yet, so only the table goes.
    if (app->lookup) NqFreeMem(app->lookup, sizeof(NqCLASS *) * app->lookupsize);
    app->lookup = NULL;
    app->lookupsize = 0;
    return false;
}

static void make_user_folders(NqAPP *app)
{
    // Without a user home the names would be relative to the working
    // directory; the folders belong under the home only.
    if (is_empty(NqGetUserHome())) return;
    for (const char *folder : user_folders) {
        char path[NqAPP_FILENAME_SIZE];
        NqAppConfigUserFileName(app, path, (char *)folder, NULL);
        if (*path) NqSendClassMsgA3(NqCLID_FILE, NqFCM_MAKEDIR, NULL, NULL, path);
    }
}

static void read_homes_from_registry(NqAPP *app)
{
    void *key = NqAppOpenRegistry(app, NqREG_USER, "App Paths");
    if (!key) return;
    if (NqAppReadRegistry(app, key, "Home", registry_home)) app->home = registry_home;
    if (NqAppReadRegistry(app, key, "NetHome", registry_nethome)) app->nethome = registry_nethome;
    NqAppCloseRegistry(app, key);
}

static bool register_host_classes(NqAPP *app)
{
    return NqRegisterIconClass(app) && NqRegisterCursorClass(app) && NqRegisterTimerClass(app) &&
           NqRegisterMsgPortClass(app);
}

static bool create_main_thread(NqAPP *app)
{
    app->main_thread = NqObjectCreate(NqCLID_TASK, NqTA_Priority, (void *)(intptr_t)NqTPRI_NORMAL, NqTAG_END);
    if (!app->main_thread) return false;
    NqSendMsgA(app->main_thread, NqRM_REF, NULL);
    return true;
}

// Steps 5 to 16 of creation; false at the first step that fails.
static bool build_application(NqAPP *app, const CreateOptions &opts, int *argc)
{
    if (!start_object_system(app)) return false;
    NqRegisterClient(app);
    NqAppInitStrings(app);
    progress.strings = true;

    if (!NqRegisterTaskClass(app) || !NqRegisterSemaphoreClass(app)) return false;
    app->idle_lock = NqLockAlloc();
    if (!app->idle_lock) return false;
    progress.system = true;
    if (!P3SystemDependInitP1(app, opts.gui, opts.optiondesc, opts.numoptions, opts.optionsaddr)) return false;

    if (!NqRegisterFileClass(app)) {
        fprintf(stderr, "Error: NqRegisterFileClass() failed\n");
        return false;
    }
    make_user_folders(app);
    read_homes_from_registry(app);

    if (argc) *argc = app->argc;
    if (opts.language && !is_empty(*opts.language)) NqStrCpy(app->language, *opts.language, sizeof app->language);

    if (!register_host_classes(app)) return false;
    if (!opts.nothread && !create_main_thread(app)) return false;
    if (!NqAppInitIdle(app)) return false;
    progress.idle = true;

    if (opts.autoconfig && !NqAutoConfig(app, opts.autoconfig)) return false;

    if (!app->nqerror) app->nqerror = NqAppDefaultErrorHandler;
    if (!app->nqinfo) app->nqinfo = NqAppDefaultInfoHandler;
    return P3SystemDependInitP2(app, opts.gui, opts.optiondesc, opts.numoptions, opts.optionsaddr) != 0;
}

NqAPP *NqAppCreateA(int *argc, char ***argv, NqTAG *tags)
{
    if (the_app) {
        use_count++;
        return the_app;
    }
    NqAPP *app = (NqAPP *)NqAllocMem(sizeof(NqAPP), NqMEMF_CLEAR);
    if (!app) return NULL;
    the_app = app;
    use_count = 1;
    progress = Progress();
    NqApplicationContext = app;
    app->argc = argc ? *argc : 0;
    app->argv = argv ? *argv : NULL;
    set_defaults(app);

    CreateOptions opts;
    apply_tags(app, tags, opts);
    if (is_empty(app->appname)) app->appname = (char *)"Default";
    if (is_empty(app->appidentifier)) app->appidentifier = (char *)"Nordquil3D";
    if (!NqAppFormUserFolder(app->appidentifier) || !build_application(app, opts, argc)) {
        NqAppDelete(app);
        return NULL;
    }
    return app;
}

NqAPP *NqAppCreate(int *argc, char ***argv, NqINT first_tag, ...)
{
    NqTAG tags[NqMAX_TAGS];
    va_list ap;
    va_start(ap, first_tag);
    NqTagGatherV(tags, first_tag, ap);
    va_end(ap);
    return NqAppCreateA(argc, argv, tags);
}

// ---------------------------------------------------------------------------
// Deletion

static int task_instances()
{
    if (!NqClassFind(NqCLID_TASK)) return 0;
    intptr_t count = 0; // the class stores an int into the low bytes
    NqGetClassAttrs(NqCLID_TASK, NqRCA_Instances, &count, NqTAG_END);
    return (int)(int32_t)(uint32_t)(uintptr_t)count;
}

static void print_farewell()
{
    const char *user = getenv("USER");
    if (user && strcmp(user, "root") != 0) printf("\nHave a nice day %s\n", user);
}

static void destroy_application(NqAPP *app)
{
    if (progress.idle)
        for (int i = 0; i < MAX_EXIT_FLUSHES && NqAppFlushIdle(app); i++) {}
    // Other tasks (the main-thread task is one) get a moment to end.
    for (int i = 0; i < MAX_TASK_WAITS && task_instances() > 1; i++) NqSleep(1);

    if (app->macros) {
        NqOBJ *macros = app->macros;
        app->macros = NULL;
        NqSendMsgA(macros, NqRM_UNREF, NULL);
    }
    NqAppFreeIdle(app); // also the idle lock when the queues were never set up
    progress.idle = false;
    if (progress.oops) NqOopsFree(app);
    if (progress.system) {
        P3SystemDependFree(app);
        P3SystemDependDelete(app);
    }
    if (progress.strings) NqAppCloseStrings(app);
    NqStrFree(app->default_extension);
    progress = Progress();
    the_app = nullptr;
    NqFreeMem(app, sizeof(NqAPP));
    NqRegisterClient(NULL);
}

void NqAppDelete(NqAPP *app)
{
    if (app && app == the_app) {
        if (--use_count > 0) return;
        use_count = 0;
        destroy_application(app);
    }
    print_farewell();
}

void NqAppTerminate(NqAPP *app)
{
    if (!app) return;
    app->stay = 0;
    P3AppTerminate(app);
}

int NqProcessEvents(NqAPP *app, NqOBJ *window, NqINT first_tag, ...)
{
    NqTAG tags[NqMAX_TAGS];
    va_list ap;
    va_start(ap, first_tag);
    NqTagGatherV(tags, first_tag, ap);
    va_end(ap);
    return NqProcessEventsA(app, window, tags);
}

// ---------------------------------------------------------------------------
// Fields

NqOBJ *NqAppMacros(NqAPP *app) { return app ? app->macros : NULL; }

void NqAppSetMacros(NqAPP *app, NqOBJ *m)
{
    if (!app) return;
    // The new one is referenced first, so that setting the same object again keeps it.
    if (m) NqSendMsgA(m, NqRM_REF, NULL);
    NqOBJ *old = app->macros;
    app->macros = m;
    if (old) NqSendMsgA(old, NqRM_UNREF, NULL);
}

NqOBJ *NqAppGetRoot(NqAPP *app) { return app ? app->root : NULL; }

void NqAppSetRoot(NqAPP *app, NqOBJ *m)
{
    if (app) app->root = m;
}

void NqAppSetMainWindow(NqAPP *app, NqOBJ *m)
{
    if (app) app->window = m;
}

void NqAppSetInfo(NqAPP *app, NqOBJ *m)
{
    if (app) app->info = m;
}

NqERRORHANDLER NqAppSetErrorHandler(NqAPP *app, NqERRORHANDLER handler, void *data)
{
    if (!app) return NULL;
    NqERRORHANDLER previous = app->nqerror;
    if (!handler) {
        app->nqerror = NqAppDefaultErrorHandler;
    } else {
        app->nqerror = handler;
        app->nqerror_data = data;
    }
    return previous;
}

NqERRORHANDLER NqAppSetInfoHandler(NqAPP *app, NqERRORHANDLER handler, void *data)
{
    (void)data; // information handlers are called with NULL data
    if (!app) return NULL;
    NqERRORHANDLER previous = app->nqinfo;
    app->nqinfo = handler ? handler : NqAppDefaultInfoHandler;
    return previous;
}

void NqAppSetRunModeCallback(NqAPP *app, NqRUNMODECALLBACK callback)
{
    (void)app;
    run_mode_callback = callback;
}

int M3DRunMode(NqAPP *app, int code) { return run_mode_callback ? run_mode_callback(app, code) : 0; }

void NqAppWaitCursor(NqAPP *app, char *name)
{
    (void)app;
    NqStrCpy(wait_cursor, name ? name : "", sizeof wait_cursor);
}

void NqAppResetCursor(void) {}

void NqAppSetHome(NqAPP *app, char *home, char *nethome)
{
    if (!app) return;
    if (!is_empty(home)) app->home = home;
    if (!is_empty(nethome)) app->nethome = nethome;
}
