// Fixture of the radar interactors' and gadgets' tests: the radar fixture with the plug-in's
// registration functions of the interactors, tools and gadgets reached by name (the plug-in
// exports them; its entry binds them).
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"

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

// One message the recorder received: its target's name, method, tag and the typed parameters
// in order (the ints by value, the floats read through their pointers).
struct RecordedEvent {
    int message = 0;
    std::string name, ext;
    NqINT method = 0, tag = 0;
    bool on = false;
    std::vector<NqINT> types;
    std::vector<double> values;
};

inline RecordedEvent recorded_event(const NqMACRORECORD *r)
{
    RecordedEvent e;
    if (!r) return e;
    e.message = r->method;
    const void *param = nullptr;
    for (int t = 0; t < r->tagcount; t++) {
        const NqTAG &tag = r->tags[t];
        switch (tag.ident) {
        case NqMCT_ObjName: e.name = (const char *)tag.value; break;
        case NqMCT_ExecEMth: e.ext = (const char *)tag.value; break;
        case NqMCT_ExecOn: e.on = true; break;
        case NqMCT_ExecMth: e.method = (NqINT)NqWordToInt(tag.value); break;
        case NqMCT_ExecTag: e.tag = (NqINT)NqWordToInt(tag.value); break;
        case NqMCT_ExecParam: param = tag.value; break;
        case NqMCT_ExecType: {
            const NqINT type = (NqINT)NqWordToInt(tag.value);
            e.types.push_back(type);
            e.values.push_back(type == NqMCTP_FLOAT ? (param ? *(const NqFLOAT *)param : -1e300)
                                                    : (double)NqWordToInt(param));
            break;
        }
        default: break;
        }
    }
    return e;
}
