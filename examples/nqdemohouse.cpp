// nqdemohouse: builds a small house as a user's recorded session at a plan view would, and
// saves it as a scene.
//
//   nqdemohouse [-plugins DIR] SCENE
//
// The program sets up the host as nqhost does (the host libraries' classes, the macro recorder,
// the gadget classes the building plug-in builds on, the plug-in folder), loads the building
// plug-in "nqwall" and then, through the macro recorder and a headless view of the scene:
//   1. starts the wall interactor and clicks an 8 x 6 rectangle: a building with its sub-wall;
//   2. starts the hole interactor on the selected building and clicks a 2 wide hole into the
//      front wall;
//   3. runs "NqRoof" on the selected building (skipped, with a message, when the layer class
//      has no such method);
//   4. starts the room interactor on the selected building and clicks inside;
//   5. runs the deferred rebuilds and saves the scene with the filer (which writes the scene's
//      thumbnail with it).
// Exit status 0 when the scene was saved; otherwise 1, with a message naming the step.
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqinfo.h"
#include "nqcode/nqmacro.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/objects/wall/nqiahole.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqiawall.h"
#include "plugins/objects/wall/nqwall.h"

#ifndef NQ_DEFAULT_PLUGIN_DIR
#define NQ_DEFAULT_PLUGIN_DIR "plugins"
#endif
#ifndef NQ_DEFAULT_LIBRARY_DIR
#define NQ_DEFAULT_LIBRARY_DIR "lib"
#endif

namespace {

// The view the session is drawn in: a plan view whose pixel (320, 240) is the ground's origin,
// 64 pixels to a unit, x to the right and z downwards.
struct Pixel {
    int x, y;
};
Pixel over(double x, double z) { return {320 + (int)lround(64 * x), 240 + (int)lround(64 * z)}; }

// The house: two corners of the building's outline, the two ends of the hole along the front
// wall (z = -3) and the point the room is clicked at.
const double CORNER1[2] = {-4, -3}, CORNER2[2] = {4, 3};
const double HOLE_FROM[2] = {-1, -3}, HOLE_TO[2] = {1, -3};
const double ROOM_AT[2] = {0, 0};
// How often the deferred rebuilds may run before the scene is taken as it is.
const int REBUILD_ROUNDS = 10;

bool fail(const char *step, const char *why)
{
    fprintf(stderr, "nqdemohouse: %s: %s\n", step, why);
    return false;
}

// The host's libraries and the gadget libraries whose classes the building plug-in's pages and
// tool bars derive from (opened as nqhost opens them, closed after the application).
struct Host {
    NqAPP *app = nullptr;
    NqOBJ *info = nullptr;
    std::vector<void *> libraries;

    ~Host()
    {
        if (app) {
            NqAppSetInfo(app, NULL);
            if (info) NqObjectDelete(info);
            NqAppSetMacros(app, NULL);
            NqAppDelete(app);
        }
        for (void *library : libraries) dlclose(library);
    }
};

struct GadgetClass {
    const char *library, *registration;
};
const GadgetClass gadget_classes[] = {
    {NQ_DEFAULT_LIBRARY_DIR "/libnqprimgad.so", "NqRegisterLevelGadgetClass"},
    {NQ_DEFAULT_LIBRARY_DIR "/libnqselgad.so", "NqRegisterPrimToolGadgetClass"},
};

bool register_gadget_classes(Host &host)
{
    for (const GadgetClass &g : gadget_classes) {
        void *library = dlopen(g.library, RTLD_NOW | RTLD_GLOBAL);
        if (!library) return fail("setting up the host", dlerror());
        host.libraries.push_back(library);
        auto register_class = (int (*)(NqAPP *))dlsym(library, g.registration);
        if (!register_class || !register_class(host.app)) return fail("setting up the host", g.registration);
    }
    return true;
}

bool set_up_host(Host &host, const char *plugins)
{
    int argc = 1;
    char name[] = "nqdemohouse";
    char *args[] = {name, nullptr};
    char **argv = args;
    host.app = NqAppCreate(&argc, &argv, NqAA_Gui, 0, NqAA_AppName, "nqdemohouse", NqTAG_END);
    if (!host.app) return fail("setting up the host", "the application could not be created");
    int (*const host_libraries[])(NqAPP *) = {
        NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterWinClasses,
        NqRegisterGadClasses,    NqRegisterObjClasses,  NqRegisterLayerClasses, NqRegisterRaytrClasses,
        NqRegisterShadeClasses,  NqRegisterIaClasses,   NqRegisterWireClasses,
    };
    for (auto register_classes : host_libraries)
        if (!register_classes(host.app)) return fail("setting up the host", "a host library's classes are missing");
    NqOBJ *recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
    host.info = (NqOBJ *)NqObjectCreate(NqCLID_INFOBASE, NqTAG_END);
    if (recorder) NqAppSetMacros(host.app, recorder);
    if (host.info) NqAppSetInfo(host.app, host.info);
    if (!recorder || !host.info) return fail("setting up the host", "no macro recorder or information object");
    if (!register_gadget_classes(host)) return false;
    NqSetPluginDir(host.app, (char *)plugins);
    if (!NqLoadPluginLibrary(host.app, (char *)"nqwall"))
        return fail("loading the building plug-in", "\"nqwall\" could not be loaded");
    return true;
}

// The scene the session works in (a layer with its primitive layer) and the user's view of it.
struct Scene {
    NqOBJ *layer = nullptr, *prims = nullptr, *level = nullptr, *filer = nullptr;
    NqIADRIVER *view = nullptr;

    ~Scene()
    {
        NqIaDriverDelete(view);
        if (filer) NqObjectDelete(filer);
        if (layer) NqObjectDelete(layer);
        if (prims) NqObjectDelete(prims);
    }
};

bool set_up_scene(NqAPP *app, Scene &scene)
{
    scene.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    scene.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    if (!scene.layer || !scene.prims) return fail("setting up the scene", "the layers could not be created");
    NqSetAttrs(scene.layer, NqLAYA_Prims, scene.prims, NqTAG_END);
    NqMacroRecorderSetScene((NqOBJ *)NqAppMacros(app), scene.layer, scene.prims);
    scene.view = NqIaDriverCreate(scene.layer, scene.prims, NULL);
    if (!scene.view) return fail("setting up the scene", "the view could not be created");
    return true;
}

// The building the first step made (the one building at the top of the scene).
NqOBJ *the_building(NqOBJ *prims)
{
    NqOBJ *found = nullptr;
    for (int i = 0; i < NqObjectLayerCount(prims); i++) {
        NqOBJ *o = NqObjectLayerGet(prims, i);
        if (!NqObjectIsOfKind(o, NqCLID_WALL)) continue;
        if (found) return nullptr;
        found = o;
    }
    return found;
}

bool click(NqIADRIVER *view, const double at[2])
{
    const Pixel p = over(at[0], at[1]);
    return NqIaDriverClick(view, p.x, p.y) != nullptr;
}

// Starts the interactor through the macro recorder, as the tool bars' buttons do, and clicks
// the points; false (reported under `step`) when the interactor did not start or did not
// finish with the last click.
bool interact(Scene &scene, const char *step, NqCLID interactor, std::initializer_list<const double *> points)
{
    NqOBJ *ia = NqIaDriverStart(scene.view, interactor, 1);
    if (!ia) return fail(step, "the interactor did not start");
    for (const double *p : points)
        if (!click(scene.view, p)) return fail(step, "a click missed the scene");
    if (NqIaState(ia) != NqIASTATE_ACCEPTED) {
        const char *status = NqIaDriverStatus(scene.view);
        return fail(step, status ? status : "the interaction did not finish");
    }
    return true;
}

// The building becomes the only selected object, as a click on it in the view makes it.
bool select_building(Scene &scene, const char *step)
{
    NqOBJ *building = the_building(scene.prims);
    if (!building) return fail(step, "the scene does not hold one building");
    NqSendMsgA3(scene.prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, building);
    return true;
}

bool build_walls(Scene &scene)
{
    const char *step = "drawing the walls";
    if (!interact(scene, step, NqCLID_IAWALL, {CORNER1, CORNER2})) return false;
    if (!the_building(scene.prims)) return fail(step, "no building was made");
    return true;
}

bool cut_hole(Scene &scene)
{
    const char *step = "cutting the hole";
    return select_building(scene, step) && interact(scene, step, NqCLID_IAHOLE, {HOLE_FROM, HOLE_TO});
}

// Whether objects of class `clid` answer the extension method `name` (their class's or one it
// inherits).
bool has_extension_method(NqCLID clid, const char *name)
{
    for (NqCLASS *cl = NqClassFind(clid); cl; cl = cl->super)
        for (NqNODE *n = cl->extensionmethods.head; n->next; n = n->next)
            if (strcmp(((NqEXTENSIONMETHOD *)n)->name, name) == 0) return true;
    return false;
}

// The roof, built by the layer's extension method "NqRoof" on the selected building. A host
// whose layer class has no such method builds the house without it.
bool build_roof(NqAPP *app, Scene &scene)
{
    const char *step = "building the roof";
    if (!select_building(scene, step)) return false;
    if (!has_extension_method(NqCLID_LAYER, "NqRoof")) {
        fprintf(stderr, "nqdemohouse: %s: the layer has no \"NqRoof\" method; the house has no roof\n", step);
        return true;
    }
    void *answer = NqSendMsg((NqOBJ *)NqAppMacros(app), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn,
                             scene.layer, NqMCT_ExecEMth, "NqRoof", NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType,
                             NqIntToWord(0), NqTAG_END);
    if (!answer) return fail(step, "\"NqRoof\" failed");
    return true;
}

bool place_room(Scene &scene)
{
    const char *step = "placing the room";
    return select_building(scene, step) && interact(scene, step, NqCLID_IAROOM, {ROOM_AT});
}

// The scene's objects move into a level, the scene's root and the scene the filer saves, and
// the filer writes it.
bool save_scene(Scene &scene, const char *path)
{
    const char *step = "saving the scene";
    NqHostRunReconstructsUntilQuiet(REBUILD_ROUNDS);
    scene.level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "House", NqTAG_END);
    if (!scene.level || !NqSendMsgA3(scene.prims, NqOLAYM_INSERT, NULL, NULL, scene.level)) {
        if (scene.level) NqObjectDelete(scene.level);
        scene.level = nullptr;
        return fail(step, "the scene level could not be made");
    }
    NqSendMsgA3(scene.prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    for (int i = 0; i < NqObjectLayerCount(scene.prims); i++) {
        NqOBJ *o = NqObjectLayerGet(scene.prims, i);
        if (o != scene.level) NqSendMsgA3(scene.prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
    }
    if (!NqSendMsgA3(scene.prims, NqPLAYM_CUTPASTE2, NULL, NULL, scene.level))
        return fail(step, "the objects could not be put into the scene level");
    if (!NqHostSetSceneRoot(scene.prims, scene.level)) return fail(step, "the scene level is not the scene's root");
    scene.filer =
        (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene.level, NqFIRA_Prims, scene.prims, NqTAG_END);
    if (!scene.filer) return fail(step, "no filer");
    if (!NqSendMsg(scene.filer, NqFIRM_SAVEAS, NqFIRA_FileName, path, NqTAG_END))
        return fail(step, "the filer could not write the file");
    return true;
}

void usage(FILE *to) { fprintf(to, "usage: nqdemohouse [-plugins DIR] SCENE\n"); }

} // namespace

int main(int argc, char **argv)
{
    const char *plugins = NQ_DEFAULT_PLUGIN_DIR, *path = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-plugins") == 0 && i + 1 < argc) {
            plugins = argv[++i];
        } else if (strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            usage(stderr);
            return 2;
        }
    }
    if (!path) {
        usage(stderr);
        return 2;
    }
    Host host;
    if (!set_up_host(host, plugins)) return 1;
    bool ok;
    {
        Scene scene;
        ok = set_up_scene(host.app, scene) && build_walls(scene) && cut_hole(scene) && build_roof(host.app, scene) &&
             place_room(scene) && save_scene(scene, path);
        NqHostRunReconstructsUntilQuiet(REBUILD_ROUNDS); // none stays queued for what the scene deletes
    }
    return ok ? 0 : 1;
}
