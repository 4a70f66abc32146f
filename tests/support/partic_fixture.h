// Fixture of the particle tools' tests: the constructor fixture with libnqpartic loaded, particle
// systems over sources, the host's advance driver and readers of the per-particle arrays.
#pragma once

#include <dlfcn.h>
#include <math.h>

#include <string>

#include <vector>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpacons.h"
#include "plugins/tools/partic/nqpartic.h"
#include "support/constructor_fixture.h"

// Lets a test build a particle system, step it through time and inspect the result as plain
// vectors. The plug-in is loaded once in the set-up, and functions it exports are then looked up
// by name in that loaded copy. The array readers take their length from the system's current
// particle count, so a result describes the moment of the call.
class ParticFixture : public ConstructorFixture {
  protected:
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("libnqpartic");
    }
    // An exported function of the loaded plug-in.
    static void *exported(const char *name)
    {
        // RTLD_NOLOAD only finds a library that is already resident, so this gives null instead of
        // loading a second time when the set-up has not run.
        void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqpartic" NqPLUGIN_SUFFIX).c_str(),
                           RTLD_NOW | RTLD_NOLOAD);
        void *f = lib ? dlsym(lib, name) : nullptr;
        if (lib) dlclose(lib); // the loader's handle keeps it open
        return f;
    }
    int call(const char *registration)
    {
        int (*f)(NqAPP *) = (int (*)(NqAPP *))exported(registration);
        // -1 stands for a function that was not found; it counts as true in a bare condition.
        return f ? f(app) : -1;
    }
    // A 1D particle system named after `constructor`, holding `sources`, in the scene.
    NqOBJ *system(const char *constructor, std::vector<NqOBJ *> sources, NqINT count, NqINT maxcount, NqINT rate,
                  NqFLOAT lifetime = 10)
    {
        NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(count), NqPAA_MaxCount,
                                           NqIntToWord(maxcount), NqPAA_CreationRate, NqIntToWord(rate),
                                           NqPAA_Constructor, constructor, NqTAG_END);
        if (!s) return nullptr;
        // The braces zero the whole value, so only the constant set below carries data.
        NqFLOATGVAL life = {};
        life.f = lifetime;
        NqSetAttrs(s, NqPAA_LifeTime, &life, NqTAG_END);
        for (NqOBJ *src : sources) add(s, src);
        return in_scene(s);
    }
    static NqOBJ *sphere(NqVECTOR c = {0, 0, 0}, NqFLOAT r = 1)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &c, NqSPHA_Radius, &r, NqTAG_END);
    }
    static int advance(NqOBJ *s, NqFLOAT from, NqFLOAT to) { return NqHostParticlesAdvance(s, from, to); }
    static NqINT count_of(NqOBJ *s) { return get_int(s, NqPAA_Count); }
    static std::vector<NqFLOAT> floats(NqOBJ *s, NqINT tag)
    {
        NqFLOAT *v = nullptr;
        NqGetAttrs(s, tag, &v, NqTAG_END);
        // Copies the elements, so the result outlives later changes to the system; an attribute
        // left unanswered gives an empty vector. With a count of 3 it holds v[0] to v[2].
        return v ? std::vector<NqFLOAT>(v, v + count_of(s)) : std::vector<NqFLOAT>();
    }
    static std::vector<NqVECTOR> vectors(NqOBJ *s, NqINT tag)
    {
        NqVECTOR *v = nullptr;
        NqGetAttrs(s, tag, &v, NqTAG_END);
        return v ? std::vector<NqVECTOR>(v, v + count_of(s)) : std::vector<NqVECTOR>();
    }
    static NqFLOAT dist(const NqVECTOR &a, const NqVECTOR &b)
    {
        return sqrt((a.r - b.r) * (a.r - b.r) + (a.s - b.s) * (a.s - b.s) + (a.t - b.t) * (a.t - b.t));
    }
};
