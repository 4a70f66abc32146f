// The physics plug-in's global record, made when the plug-in loads and deleted when it is
// unloaded: the application, the fixed ground body, the ground system (which holds it), the
// scene system built from the scene, the host's version, the flags that objects and tools test,
// the function clipboard and the log that carries the multibody library's messages.
#pragma once

#include "chrono/chglobals.h"
#include "chrono/chobjects.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHlogNqD.h"

// Class messages of the System class of the physics objects.
#define ChCLID_SYSTEM 2003u
#define ChSYSCM_GETSYSTEMLEVEL 2003009 /* p1 NqOBJ ** out, p2 start object or NULL */
#define ChSYSCM_REBUILD 2003010

namespace chrono {

class ChGlobalsNqD {
  public:
    explicit ChGlobalsNqD(NqAPP *app);
    ~ChGlobalsNqD();
    ChGlobalsNqD(const ChGlobalsNqD &) = delete;
    ChGlobalsNqD &operator=(const ChGlobalsNqD &) = delete;

    // The first System object in the subtree of `obj` (the scene root's when NULL), NULL when none.
    NqOBJ *HI_GetSystemLevel(void *obj);
    // Rebuilds the multibody model of the scene; 1. While rebuilds are deferred it only notes
    // that one is due.
    int HI_Rebuild();
    // Rebuilds asked for between these two are made once, when the outermost deferral ends
    // (only when one was asked for). They nest.
    void HI_DeferRebuilds() { rebuilds_deferred++; }
    void HI_EndDeferRebuilds();
    // TRUE on hosts of version 13 and later.
    int nq_is_v5_or_upper() const { return host_version > 12; }

    NqAPP *application = nullptr;
    ChBody *ground_body = nullptr;     // one reference held
    ChSystem *ground_system = nullptr; // one reference held; holds the ground body
    ChSystem *scene_system = nullptr;  // one reference held
    int host_version = 0;
    int moved_by_plugin = 0;
    int assembly_running = 0;
    int keep_assembled = 0; // a body moved by the user assembles the mechanism (the System's setting)
    ChLogNqD log;
    ChFunction *function_clipboard = nullptr; // owned
    int rebuilds_deferred = 0;
    bool rebuild_due = false;
};

// The record while the plug-in is loaded, NULL otherwise.
extern ChGlobalsNqD *GLOBAL_VarsNqD;

ChGlobals *plugin_CreateGlobals(NqAPP *app);
void plugin_DeleteGlobals();

} // namespace chrono

extern "C" {
// Make and delete the plug-in's globals with the library's; the first answers the library's.
NQ_EXPORT chrono::ChGlobals *PLUGIN_CreateGlobals(NqAPP *app);
NQ_EXPORT void PLUGIN_DeleteGlobals();
}
