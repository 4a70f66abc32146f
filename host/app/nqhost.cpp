// nqhost: the stand-in host program. It creates the application, registers
// the classes of every host library, then those of the gadget library, loads
// every plug-in of the plug-in directory, makes its scene (the current layer and
// its primitive layer, whose scene root is an empty level) and runs the main loop, which
// delivers the idle queue until the application is asked to end
// (NqAppTerminate, or SIGINT/SIGTERM), then deletes the application.
//
//   nqhost [-plugins DIR] [-home DIR] [-nethome DIR] [--list-classes] [--help] [SCRIPT]
//
// --list-classes prints the registered classes (id, name, library) and ends;
// --list-image-effects prints the image effects the plug-ins offer (model class, name, gadget
// class) and ends;
// --help prints the usage and ends; a script file (its extension names the language) runs in
// an interpreter whose model is the scene's layer list instead of the main loop.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/nqhostgadgets.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqinfo.h"
#include "nqcode/nqmacmon.h"
#include "nqcode/nqmacro.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqia/nqiastandin.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqbackdrop.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqforces.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "nqobj/nqskeleton.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqmainwin.h"
#include "nqwin/nqview.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqwinlist.h"
#include "nqwin/nqwindow.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "oops/nqprglng.h"
#include "utils/nqpeekpane.h"
#include "utils/nqshowimg.h"
#include "widget/nqdroptool.h"
#include "widget/nqdsrwin.h"
#include "widget/nqguiwin.h"
#include "nqobj/nqsubdiv.h"
#include "nqgad/nqimageeffectgad.h"
#include "nqraytr/nqpostproc.h"
#include "xtthr.h"

#ifndef NQ_DEFAULT_PLUGIN_DIR
#define NQ_DEFAULT_PLUGIN_DIR "plugins"
#endif
#ifndef NQ_DEFAULT_LIBRARY_DIR
#define NQ_DEFAULT_LIBRARY_DIR "lib"
#endif

namespace {

// Values of the host's command-line options, filled by the system layer.
struct HostOptions {
    char *plugins;
    char *home;
    char *nethome;
    char *load; // a scene file loaded into the scene before the script runs
    char *save; // the file the scene is saved to at the end (its format by its extension)
};

NqOPTIONDESC option_descs[] = {
    {(char *)"-plugins", (char *)"plugIns", (char *)"PlugIns", NqOPT_SEPARG, NqOPT_STRING, NULL, NULL,
     (int)offsetof(HostOptions, plugins)},
    {(char *)"-home", (char *)"home", (char *)"Home", NqOPT_SEPARG, NqOPT_STRING, NULL, NULL,
     (int)offsetof(HostOptions, home)},
    {(char *)"-nethome", (char *)"netHome", (char *)"NetHome", NqOPT_SEPARG, NqOPT_STRING, NULL, NULL,
     (int)offsetof(HostOptions, nethome)},
    {(char *)"-load", (char *)"load", (char *)"Load", NqOPT_SEPARG, NqOPT_STRING, NULL, NULL,
     (int)offsetof(HostOptions, load)},
    {(char *)"-save", (char *)"save", (char *)"Save", NqOPT_SEPARG, NqOPT_STRING, NULL, NULL,
     (int)offsetof(HostOptions, save)},
};

// How often the main loop looks at the signal flag while nothing wakes it.
const int SIGNAL_POLL_MS = 200;

std::atomic<bool> stop_requested{false};

void request_stop(int) { stop_requested = true; }

struct HostObjects {
    NqOBJ *info = nullptr;
    NqOBJ *layer = nullptr, *prims = nullptr;    // the scene: the current layer and its primitive layer
    std::vector<void *> gadget_libraries;        // open while their classes are registered
    NqOBJ *layerlist = nullptr, *root = nullptr; // the application's root object and its layer list
    NqOBJ *progress = nullptr;                   // the scene's progress indicator (its status line)
    NqOBJ *animator = nullptr;                   // the scene's animator
    NqOBJ *monitor = nullptr;                    // the macro monitor shown the recorded actions
    NqOBJ *filer = nullptr;                      // saves and loads the scene level
    NqOBJ *effects = nullptr;                    // the scene's effects layer
    NqOBJ *channels = nullptr;                   // the scene's user channels
    NqOBJ *mainwindow = nullptr;                 // the main window with its tabbed tool bar
    // The view the scene is shown in: its view model, the layer's view-model layer holding it as
    // the active 3D one, and the window list whose entry it is (the view tools act on it).
    NqOBJ *view = nullptr, *viewmodel = nullptr, *viewmodels = nullptr, *windowlist = nullptr;
};

// The host libraries' lists of classes, in the order they build on each other.
struct HostLibrary {
    const char *name;
    int (*register_classes)(NqAPP *app);
};

const HostLibrary host_libraries[] = {
    {"nqsystem", NqRegisterSystemClasses}, {"nqcode", NqRegisterCodeClasses},   {"nqdtype", NqRegisterDTypeClasses},
    {"nqwin", NqRegisterWinClasses},       {"nqgad", NqRegisterGadClasses},     {"nqobj", NqRegisterObjClasses},
    {"nqlayer", NqRegisterLayerClasses},   {"nqraytr", NqRegisterRaytrClasses}, {"nqshade", NqRegisterShadeClasses},
    {"nqia", NqRegisterIaClasses},         {"nqwire", NqRegisterWireClasses},   {"nqcode", NqRegisterRequesterClasses},
};

} // namespace

static void usage(FILE *to)
{
    fprintf(to, "usage: nqhost [-plugins DIR] [-home DIR] [-nethome DIR] [-load FILE] [-save FILE] [--list-classes] "
                "[--list-image-effects] [--help] [SCRIPT]\n");
}

static void list_classes(NqAPP *app)
{
    for (NqCLID id = 0; id <= app->max_clid && id < app->lookupsize; id++) {
        NqCLASS *cl = app->lookup[id];
        if (!cl || cl->object.clid != id) continue; // free entry, or the old id of a replaced class
        printf("%u\t%s\t%s\n", (unsigned)id, cl->object.name ? cl->object.name : "",
               cl->libraryname ? cl->libraryname : "");
    }
}

static void list_image_effects()
{
    NqCLID model = 0, gadget = 0;
    for (int i = 0; const char *name = NqImageEffectName(i, &model, &gadget); i++)
        printf("%u\t%s\t%u\n", (unsigned)model, name, (unsigned)gadget);
}

// Every host library's classes, and the application's macro recorder and
// information object.
static bool register_host_classes(NqAPP *app, HostObjects &objects)
{
    for (const HostLibrary &library : host_libraries) {
        if (!library.register_classes(app)) {
            fprintf(stderr, "nqhost: the classes of %s could not be registered\n", library.name);
            return false;
        }
    }
    NqOBJ *recorder = NqObjectCreate(NqCLID_MACCL, NqTAG_END);
    objects.info = NqObjectCreate(NqCLID_INFOBASE, NqTAG_END);
    if (!recorder || !objects.info) return false;
    NqAppSetMacros(app, recorder);
    NqAppSetInfo(app, objects.info);
    return true;
}

// The window libraries nqhost links (the drop tool and its windows, the preview window, the image
// viewer), registered
// after the host's classes they build on.
static const HostLibrary window_libraries[] = {
    {"nqdroptool", NqRegisterDropToolClass},         {"nqdroptool", NqRegisterGuiEditWindowClass},
    {"nqdroptool", NqRegisterDragSourceWindowClass}, {"nqpeekpane", RegisterNqpeekpanedowClass},
    {"nqshowimg", NqRegisterShowImageWindowClass},
};

static bool register_window_classes(NqAPP *app)
{
    for (const HostLibrary &library : window_libraries) {
        if (!library.register_classes(app)) {
            fprintf(stderr, "nqhost: the classes of %s could not be registered\n", library.name);
            return false;
        }
    }
    return true;
}

// The property gadgets of libnqprimgad, the tool bars of libnqselgad, then the subdivision-surface
// gadgets and tool bars of libnqsdsgad (app/nqhostgadgets.h).
static bool register_gadget_classes(NqAPP *app, HostObjects &objects)
{
    return nqhost::register_gadget_libraries(app, NQ_DEFAULT_LIBRARY_DIR, objects.gadget_libraries);
}

// The scene's view: a view model shown by a view, the active 3D view model of the layer's
// view-model layer and the one entry of the window list, selected. A part that cannot be made
// leaves the scene without a view (the view tools then act on nothing).
static void make_view(HostObjects &objects)
{
    objects.viewmodel = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
    objects.view = (NqOBJ *)NqObjectCreate(NqCLID_VIEW, NqTAG_END);
    if (objects.viewmodel && objects.view) NqSetAttrs(objects.viewmodel, NqVMODA_View, objects.view, NqTAG_END);
    if (objects.viewmodel)
        objects.viewmodels =
            (NqOBJ *)NqObjectCreate(NqCLID_VMODLAYER, NqVMODLAYERA_Active3DViewModel, objects.viewmodel, NqTAG_END);
    if (objects.viewmodels) NqSetAttrs(objects.layer, NqLAYA_ViewModels, objects.viewmodels, NqTAG_END);
    objects.windowlist = (NqOBJ *)NqObjectCreate(NqCLID_WINLIST, NqTAG_END);
    if (objects.windowlist && objects.viewmodel) {
        NqSendMsgA3(objects.windowlist, NqWLIM_ADDENTRY, NULL, NULL, objects.viewmodel);
        NqSetAttrs(objects.windowlist, NqWLIA_AutoSelect, objects.viewmodel, NqTAG_END);
    }
}

static void release_view(HostObjects &objects)
{
    if (objects.layer) NqSetAttrs(objects.layer, NqLAYA_ViewModels, NULL, NqTAG_END);
    for (NqOBJ *o : {objects.windowlist, objects.viewmodels, objects.viewmodel, objects.view})
        if (o) NqObjectDelete(o);
    objects.windowlist = objects.viewmodels = objects.viewmodel = objects.view = nullptr;
}

// The scene the program works in: the current layer with its primitive layer, whose scene
// root is a new, empty level; the macro recorder replays actions in it.
static bool make_scene(NqAPP *app, HostObjects &objects)
{
    objects.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    objects.progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    objects.animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
    objects.effects =
        (NqOBJ *)NqObjectCreate(NqClassFind(NqCLID_SPECIALEFFECTLAYER) ? NqCLID_SPECIALEFFECTLAYER : NqCLID_OBJECTLAYER,
                                NqTAG_END); // the special-effect layer
    if (objects.prims)
        objects.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, objects.prims, NqLAYA_ProgressIndicator,
                                                objects.progress, NqLAYA_Animator, objects.animator,
                                                NqLAYA_PostParticleEffects, objects.effects, NqTAG_END);
    NqOBJ *root = objects.layer ? (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END) : NULL;
    if (!root || !NqHostSetSceneRoot(objects.prims, root)) {
        if (root && NqObjectLayerCount(objects.prims) == 0) NqObjectDelete(root);
        fprintf(stderr, "nqhost: the scene could not be made\n");
        return false;
    }
    // The scene's user channels, in an object layer of their own.
    objects.channels = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqSetAttrs(objects.layer, NqLAYA_UserChannels, objects.channels, NqTAG_END);
    NqMacroRecorderSetScene(NqAppMacros(app), objects.layer, objects.prims);
    make_view(objects);
    // The application's root object leads through its layer list to the current layer.
    objects.layerlist = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, objects.layer, NqTAG_END);
    if (objects.layerlist)
        objects.root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, objects.layerlist, NqTAG_END);
    if (!objects.root) {
        fprintf(stderr, "nqhost: the application's root object could not be made\n");
        return false;
    }
    NqAppSetRoot(app, objects.root);
    // The filer saves and loads the scene level, each file in the format its extension names.
    // Its material and effects layers go into the file with it.
    NqOBJ *materials = NULL;
    NqGetAttrs(objects.layer, NqLAYA_Materials, &materials, NqTAG_END);
    objects.filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, root, NqFIRA_Prims, objects.prims,
                                            NqFIRA_Materials, materials, NqFIRA_Effects, objects.effects, NqTAG_END);
    // The macro monitor (a plug-in) shows the recorded actions in the languages registered.
    if (NqClassFind(NqCLID_MACROMONITOR)) {
        objects.monitor = (NqOBJ *)NqObjectCreate(NqCLID_MACROMONITOR, NqTAG_END);
        if (objects.monitor) NqMacroRecorderSetMonitor(NqAppMacros(app), objects.monitor);
    }
    // The main window shows the layer list; the plug-ins' start-up hooks run once it is there.
    objects.mainwindow = (NqOBJ *)NqObjectCreate(NqCLID_MAINWINDOW, NqMWIA_LayerList, objects.layerlist,
                                                 NqMWIA_WindowList, objects.windowlist, NqTAG_END);
    if (objects.mainwindow) {
        NqObjectCreate(NqCLID_TABBEDTOOLBAR, NqWGA_Parent, objects.mainwindow, NqRA_Name, NqMW_TABBEDTOOLBARNAME,
                       NqTAG_END);
        NqMainWindowRunStartHooks(objects.mainwindow);
    }
    return true;
}

static void release_host_objects(NqAPP *app, HostObjects &objects)
{
    // A call still running on a worker (an earth's tile pass) reads the scene: let it end first.
    if (!NqHostAsyncDrain(app, 30000)) fprintf(stderr, "nqhost: asynchronous work still runs at exit\n");
    if (NqAppMacros(app)) NqMacroRecorderSetScene(NqAppMacros(app), NULL, NULL);
    if (NqAppMacros(app)) NqMacroRecorderSetMonitor(NqAppMacros(app), NULL);
    if (objects.monitor) NqObjectDelete(objects.monitor);
    objects.monitor = nullptr;
    if (objects.mainwindow) NqObjectDelete(objects.mainwindow);
    objects.mainwindow = nullptr;
    if (objects.filer) NqObjectDelete(objects.filer);
    objects.filer = nullptr;
    if (NqAppGetRoot(app) == objects.root) NqAppSetRoot(app, NULL);
    if (objects.root) NqObjectDelete(objects.root);
    if (objects.layerlist) NqObjectDelete(objects.layerlist);
    objects.root = objects.layerlist = nullptr;
    release_view(objects);
    if (objects.layer) NqObjectDelete(objects.layer);
    if (objects.prims) NqObjectDelete(objects.prims); // with the scene root
    objects.layer = objects.prims = nullptr;
    for (NqOBJ *o : {objects.progress, objects.animator, objects.effects, objects.channels})
        if (o) NqObjectDelete(o);
    objects.progress = objects.animator = objects.effects = objects.channels = nullptr;
    NqAppSetInfo(app, NULL);
    if (objects.info) NqObjectDelete(objects.info);
    objects.info = nullptr;
}

// Runs a script file in an interpreter of the language its extension names, whose model is the
// scene's layer list; true when it ran to its end.
static bool run_script(HostObjects &objects, const char *path)
{
    const char *dot = strrchr(path, '.');
    const NqINT language =
        dot ? NqWordToInt(NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_FINDCLASSBYEXTENSION, NULL, NULL, (void *)(dot + 1)))
            : 0;
    if (language <= 0 || !NqClassFind((NqCLID)language)) {
        fprintf(stderr, "nqhost: no script language for %s\n", path);
        return false;
    }
    char full[PATH_MAX];
    if (!realpath(path, full)) {
        fprintf(stderr, "nqhost: cannot open %s\n", path);
        return false;
    }
    NqOBJ *interpreter = (NqOBJ *)NqObjectCreate((NqCLID)language, NqPLA_Model, objects.layerlist, NqTAG_END);
    if (!interpreter) {
        fprintf(stderr, "nqhost: no interpreter for %s\n", path);
        return false;
    }
    const bool ran = NqSendMsgA3(interpreter, NqPLM_LOAD, NULL, NULL, full) != NULL;
    NqObjectDelete(interpreter);
    if (!ran) fprintf(stderr, "nqhost: %s failed\n", path);
    return ran;
}

// The scene's top-level objects as "scene: class name, ...", for the demo.
static void print_scene(HostObjects &objects)
{
    NqOBJ *root = NULL;
    NqGetAttrs(objects.prims, NqPLAYA_Root, &root, NqTAG_END);
    std::string line = "scene:";
    for (int i = 0; root; i++) {
        NqOBJ *o = (NqOBJ *)NqSendMsgA3(root, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!o) break;
        char *name = NULL;
        NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
        line += std::string(i ? ", " : " ") +
                (NqObjectIsOfKind(o, NqCLID_CUBE)     ? "cube "
                 : NqObjectIsOfKind(o, NqCLID_SPHERE) ? "sphere "
                                                      : "object ") +
                (name ? name : "");
    }
    printf("%s\n", line.c_str());
}

// Loads a scene file into the scene, or saves the scene into one, through the filer.
static bool scene_file(HostObjects &objects, const char *file, bool save)
{
    if (!objects.filer) return false;
    const bool ok =
        NqSendMsg(objects.filer, save ? NqFIRM_SAVEAS : NqFIRM_LOAD, NqFIRA_FileName, file, NqTAG_END) != NULL;
    if (!ok) fprintf(stderr, "nqhost: %s could not be %s\n", file, save ? "saved" : "loaded");
    return ok;
}

// What the main loop would do between a user's steps: the idle work waiting (deferred rebuilds
// among it) runs until none is left, at most `kSettleRounds` pieces of it.
static void settle(NqAPP *app)
{
    const int kSettleRounds = 10000;
    for (int i = 0; i < kSettleRounds && NqAppDoIdle(app); i++) {}
}

static void main_loop(NqAPP *app)
{
    while (app->stay && !stop_requested) {
        while (app->stay && !stop_requested && NqAppDoIdle(app)) {}
        if (!app->stay || stop_requested) break;
        NqHostWaitForWake(app, SIGNAL_POLL_MS);
    }
}

// The solid-modelling plug-in's exchange formats run Open CASCADE's controllers, which keep their
// parameter tables for the life of the process where LeakSanitizer cannot follow them.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n";
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        }
    }
    // Installed first, so that a stop asked for during the start is not lost.
    signal(SIGINT, request_stop);
    signal(SIGTERM, request_stop);
    XMutexInit(); // the X lock of the plug-ins' toolkit calls
    HostOptions options = {};
    NqAPP *app =
        NqAppCreate(&argc, &argv, NqAA_Gui, 0, NqAA_AppName, "nqhost", NqAA_OptionDesc, option_descs, NqAA_NumOptions,
                    (int)(sizeof option_descs / sizeof option_descs[0]), NqAA_OptionsAddr, &options, NqTAG_END);
    if (!app) {
        fprintf(stderr, "nqhost: the application could not be created\n");
        return 1;
    }
    app->stay = 1;

    bool list = false, list_effects = false, bad_arguments = false;
    const char *script = nullptr;
    for (int i = 1; i < app->argc; i++) {
        if (strcmp(app->argv[i], "--list-classes") == 0) {
            list = true;
        } else if (strcmp(app->argv[i], "--list-image-effects") == 0) {
            list_effects = true;
        } else if (app->argv[i][0] != '-' && !script) {
            script = app->argv[i];
        } else {
            fprintf(stderr, "nqhost: unknown argument %s\n", app->argv[i]);
            bad_arguments = true;
        }
    }

    HostObjects objects;
    int status = 0;
    if (bad_arguments) {
        usage(stderr);
        status = 2;
    } else if (!register_host_classes(app, objects) || !register_gadget_classes(app, objects) ||
               !register_window_classes(app)) {
        status = 1;
    } else {
        NqAppSetHome(app, options.home, options.nethome);
        NqSetPluginDir(app, options.plugins ? options.plugins : (char *)NQ_DEFAULT_PLUGIN_DIR);

        NqRegisterExternalClasses(app, NULL); // every plug-in of the plug-in directory
        // The language classes name ids as the headers do and read attribute types from the
        // classes' descriptor tables.
        if (NqClassFind(NqCLID_PRGLNG) && !NqHostRegisterIdMappers(app))
            fprintf(stderr, "nqhost: the id mappers could not be registered\n");

        if (!make_scene(app, objects))
            status = 1;
        else if (list)
            list_classes(app);
        else if (list_effects)
            list_image_effects();
        else if (options.load || options.save) {
            // A file loaded, a script run, the scene shown and saved: nothing interactive.
            bool ok = !options.load || scene_file(objects, options.load, false);
            settle(app);
            ok = ok && (!script || run_script(objects, script));
            settle(app);
            if (ok) print_scene(objects);
            ok = ok && (!options.save || scene_file(objects, options.save, true));
            status = ok ? 0 : 1;
        } else if (script)
            status = run_script(objects, script) ? 0 : 1;
        else
            main_loop(app);
    }

    release_host_objects(app, objects);
    NqAppDelete(app);
    for (void *library : objects.gadget_libraries) dlclose(library); // after their classes went with the application
    return status;
}
