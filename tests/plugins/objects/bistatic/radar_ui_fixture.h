// Fixture of the radar interactors' and gadgets' tests: the radar fixture with the plug-in's
// registration functions of the interactors, tools and gadgets reached by name (the plug-in
// exports them; its entry binds them).
#pragma once

#include <dlfcn.h>

#include <string>

#include "radar_fixture.h"

class RadarUiTest : public RadarTest {
  protected:
    // Runs the plug-in's exported registration `name`; its answer (0 when it is not there).
    int register_by_name(const char *name)
    {
        void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqbistatic" NqPLUGIN_SUFFIX).c_str(),
                           RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return 0;
        int (*registration)(NqAPP *) = (int (*)(NqAPP *))dlsym(lib, name);
        dlclose(lib); // the loader's handle keeps it open
        return registration ? registration(app) : 0;
    }
};
