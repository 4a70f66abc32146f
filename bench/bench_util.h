// What several benchmark programs set up and measure alike: a home folder of their own, an
// application with a plug-in loaded (a format plug-in's with the classes formats call on), the look-up of a generated level, a cost per
// item, and the nearest ray hit found by testing every triangle.
#pragma once

#include <benchmark/benchmark.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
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
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqbuildbase.h"

namespace nqbench {

// HOME becomes a new folder /tmp/nq<name>-XXXXXX, so that the run reads and writes no
// settings of the user's. Left as it is when the folder cannot be made (false).
inline bool use_temp_home(const char *name)
{
    char home[96];
    snprintf(home, sizeof home, "/tmp/nq%s-XXXXXX", name);
    if (!mkdtemp(home)) return false;
    setenv("HOME", home, 1);
    return true;
}

// An application named `name` with the system and object classes and the plug-in library
// `plugin` loaded from `plugin_dir`; the run stops when any of it fails.
inline NqAPP *plugin_app(const char *name, const char *plugin_dir, const char *plugin)
{
    use_temp_home(name);
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, name, NqTAG_END);
    if (!app || !NqRegisterSystemClasses(app) || !NqRegisterObjClasses(app)) abort();
    NqSetPluginDir(app, const_cast<char *>(plugin_dir));
    if (!NqLoadPluginLibrary(app, const_cast<char *>(plugin))) abort();
    return app;
}

// An application named `name` with the host's system, code, data-type, window, gadget,
// object, layer and render classes; the run stops when any of it fails.
inline NqAPP *host_app(const char *name)
{
    NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, name, NqTAG_END);
    int (*const libraries[])(NqAPP *) = {
        NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterWinClasses,
        NqRegisterGadClasses,    NqRegisterObjClasses,  NqRegisterLayerClasses, NqRegisterRaytrClasses,
    };
    if (!a) abort();
    for (auto reg : libraries)
        if (!reg(a)) abort();
    return a;
}

// An application for a format plug-in's benchmark: the host's classes of host_app and those the
// formats call on (shading, interactors, wires, requesters), the plug-in `plugin` loaded from
// `plugin_dir` (none for NULL), in a new home folder (HOME, where the run writes its files); the
// run stops when any of it fails.
inline NqAPP *exchange_app(const char *name, const char *plugin_dir = nullptr, const char *plugin = nullptr)
{
    if (!use_temp_home(name)) abort();
    NqAPP *a = host_app(name);
    for (auto reg : {NqRegisterShadeClasses, NqRegisterIaClasses, NqRegisterWireClasses, NqRegisterRequesterClasses})
        if (!reg(a)) abort();
    if (!plugin) return a;
    NqSetPluginDir(a, const_cast<char *>(plugin_dir));
    if (!NqLoadPluginLibrary(a, const_cast<char *>(plugin))) abort();
    return a;
}

// The first child of `level` whose target id is `tid`, or NULL.
inline NqOBJ *child_with_target(NqOBJ *level, NqINT tid)
{
    NqOBJ *c;
    for (intptr_t i = 0; (c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++) {
        NqINT t = 0;
        NqGetAttrs(c, NqBBASA_TargetID, &t, NqTAG_END);
        if (t == tid) return c;
    }
    return NULL;
}

// The time per item of a benchmark that handles `items` items in each iteration.
inline benchmark::Counter per_item(const benchmark::State &state, int items)
{
    return benchmark::Counter((double)state.iterations() * items,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The nearest hit beyond the origin `o` along `d`, every triangle (three points each) of `tri`
// tested.
inline bool brute_hit(const std::vector<NqVECTOR> &tri, const NqVECTOR &o, const NqVECTOR &d, NqVECTOR *hp)
{
    double best = INFINITY;
    for (size_t i = 0; i < tri.size(); i += 3) {
        const NqVECTOR e1 = {tri[i + 1].r - tri[i].r, tri[i + 1].s - tri[i].s, tri[i + 1].t - tri[i].t};
        const NqVECTOR e2 = {tri[i + 2].r - tri[i].r, tri[i + 2].s - tri[i].s, tri[i + 2].t - tri[i].t};
        const NqVECTOR p = {d.s * e2.t - d.t * e2.s, d.t * e2.r - d.r * e2.t, d.r * e2.s - d.s * e2.r};
        const double det = e1.r * p.r + e1.s * p.s + e1.t * p.t;
        if (fabs(det) < 1e-300) continue;
        const double inv = 1 / det;
        const NqVECTOR s = {o.r - tri[i].r, o.s - tri[i].s, o.t - tri[i].t};
        const double u = (s.r * p.r + s.s * p.s + s.t * p.t) * inv;
        if (u < 0 || u > 1) continue;
        const NqVECTOR q = {s.s * e1.t - s.t * e1.s, s.t * e1.r - s.r * e1.t, s.r * e1.s - s.s * e1.r};
        const double v = (d.r * q.r + d.s * q.s + d.t * q.t) * inv;
        if (v < 0 || u + v > 1) continue;
        const double t = (e2.r * q.r + e2.s * q.s + e2.t * q.t) * inv;
        if (t > 1e-9 && t < best) best = t;
    }
    if (best == INFINITY) return false;
    *hp = NqVECTOR{o.r + best * d.r, o.s + best * d.s, o.t + best * d.t};
    return true;
}

} // namespace nqbench
