// The physics plug-in's global record.
#include "plugins/objects/movira/CHglobalNqD.h"

#include "chrono/chjs.h"
#include "nqobj/nqttag.h"
#include "plugins/objects/movira/CHjsNqD.h"

namespace chrono {

ChGlobalsNqD *GLOBAL_VarsNqD = nullptr;

ChGlobalsNqD::ChGlobalsNqD(NqAPP *app)
{
    SetLog(log);
    application = app;
    ground_system = new ChSystem(16000, 500.0);
    ground_body = new ChBody();
    ground_body->SetBodyFixed(true);
    ground_body->AddRef(); // the system's own reference; the record keeps the first
    ground_system->AddBody(ChSharedPtr<ChBody>(ground_body));
    scene_system = new ChSystem(16000, 500.0);
    if (NqClassFind(NqCLID_TTAG)) NqGetClassAttrs(NqCLID_TTAG, NqRCA_Version, &host_version, NqTAG_END);
}

ChGlobalsNqD::~ChGlobalsNqD()
{
    scene_system->RemoveRef();
    scene_system = nullptr;
    ground_system->RemoveRef();
    ground_system = nullptr;
    ground_body->RemoveRef();
    ground_body = nullptr;
    SetLogDefault();
    delete function_clipboard;
    function_clipboard = nullptr;
}

NqOBJ *ChGlobalsNqD::HI_GetSystemLevel(void *obj)
{
    NqOBJ *found = nullptr;
    if (NqClassFind(ChCLID_SYSTEM)) NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_GETSYSTEMLEVEL, &found, obj, NULL);
    return found;
}

int ChGlobalsNqD::HI_Rebuild()
{
    if (rebuilds_deferred > 0) {
        rebuild_due = true;
        return 1;
    }
    if (NqClassFind(ChCLID_SYSTEM)) NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_REBUILD, NULL, NULL, NULL);
    return 1;
}

void ChGlobalsNqD::HI_EndDeferRebuilds()
{
    if (rebuilds_deferred > 0 && --rebuilds_deferred == 0 && rebuild_due) {
        rebuild_due = false;
        HI_Rebuild();
    }
}

// The library's script engine gets the library's script classes and the plug-in's own ones;
// a library without an engine works on without scripts.
ChGlobals *plugin_CreateGlobals(NqAPP *app)
{
    const bool made = GLOBAL_VarsNqD == nullptr;
    GLOBAL_Vars = DLL_CreateGlobals();
    if (!GLOBAL_VarsNqD) GLOBAL_VarsNqD = new ChGlobalsNqD(app);
    ChJavascriptEngine *engine = GLOBAL_Vars->scripting_engine;
    if (made && engine) {
        NqJsFrame frame(engine->GetContext());
        NqJsVal global = engine->GetGlobal();
        InitChronoJavaClasses(engine->GetContext(), global);
        initChronoJavaClassesNqD(engine->GetContext(), global);
    }
    return GLOBAL_Vars;
}

void plugin_DeleteGlobals()
{
    delete GLOBAL_VarsNqD;
    GLOBAL_VarsNqD = nullptr;
    DLL_DeleteGlobals();
    // The engine's objects of the plug-in's script classes (control gadgets, placers) are
    // finalized now, while the plug-in that defines their classes is still loaded.
    NqJsCollect();
}

} // namespace chrono

chrono::ChGlobals *PLUGIN_CreateGlobals(NqAPP *app) { return chrono::plugin_CreateGlobals(app); }

void PLUGIN_DeleteGlobals() { chrono::plugin_DeleteGlobals(); }
