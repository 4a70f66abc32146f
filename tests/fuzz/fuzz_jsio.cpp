// Runs arbitrary text as a scene script, as the script importer runs one: the text follows the
// header an exported scene starts with, in a ".js" file in the scene's folder, loaded by its full
// path in a restricted language object (its folder and the include path, the exporter's
// allow-list, checked words, a time limit and a memory bound) whose LayerList leads to a scene of
// the host's layers and objects, in one undo bracket that a failed run takes back. Whatever the
// text does, nothing outside the folder is read, no class the allow-list does not name is
// created, nothing it does not grant is sent, and no message reaches memory that is no object.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "fuzz_env.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqprglng.h"
#include "plugins/io/js/nqjsio.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjstext.h"

namespace {

constexpr size_t kMaxInput = 4096;

std::string &folder()
{
    static std::string dir = [] {
        char pattern[] = "/tmp/fuzz_jsio_XXXXXX";
        if (!mkdtemp(pattern)) abort();
        return std::string(pattern);
    }();
    return dir;
}

struct World {
    NqOBJ *prims = nullptr, *root = nullptr, *list = nullptr, *lang = nullptr;
};

World &world()
{
    static World w = [] {
        World made;
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) || !NqRegisterJavaScriptClass(app)) abort();
        NqAppSetHome(app, (char *)NQ_SOURCE_DIR, NULL); // where scripts/js is
        // The wrappers of the classes a scene reaches: the layers and the exporter's classes.
        const struct {
            NqCLID clid;
            const char *script_class, *path;
        } layers[] = {{NqCLID_LAYERLIST, "nqLayerlist", "nqlayer/nqlayerlist.js"},
                      {NqCLID_LAYER, "nqLayer", "nqlayer/nqlayer.js"},
                      {NqCLID_PRIMLAYER, "nqPrimlayer", "layer/nqprimlayer.js"}};
        for (const auto &l : layers)
            NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_REGISTERWRAPPER, NqIntToWord(l.clid), (void *)l.script_class,
                             (void *)l.path);
        for (const NqJSGRANT *g = NqJSExportAllowList(); g->kind != NqJSG_END; g++) {
            const char *script_class = nullptr, *path = nullptr;
            if (g->kind == NqJSG_CREATE && NqJSExportClass(g->clid, &script_class, &path))
                NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_REGISTERWRAPPER, NqIntToWord(g->clid), (void *)script_class,
                                 (void *)path);
        }
        made.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, made.prims, NqTAG_END);
        made.root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (!made.prims || !layer || !made.root || !NqHostSetSceneRoot(made.prims, made.root)) abort();
        made.list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        const double limit = 0.25;
        made.lang =
            (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqPLA_Model, made.list, NqJSA_SandboxFolder, folder().c_str(),
                                    NqJSA_AllowList, NqJSExportAllowList(), NqJSA_TimeLimit, &limit, NqTAG_END);
        if (!made.list || !made.lang) abort();
        NqSendMsgA3(made.lang, NqPLM_SETVAR, NqIntToWord(NqTID_OBJECT), (void *)"LayerList", made.list);
        return made;
    }();
    return w;
}

// The lines every exported scene starts with, and the wrapper of its most common class.
const char kHeader[] = "// Nordquil 3D JavaScript file\n"
                       "var currLayer = LayerList.GetCurrentLayer();\n"
                       "var primLayer = currLayer.GetPrims();\n"
                       "include(\"objects/nqcube.js\");\n";

} // namespace

// The engine keeps buffers that only its collected heap points to (see fuzz_nqjs).
extern "C" const char *__lsan_default_suppressions() { return "leak:libmozjs-102.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxInput) return 0;
    World &w = world();
    static const std::string file = folder() + "/scene.js";
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) return 0;
    fputs(kHeader, f);
    fwrite(data, 1, size, f);
    fclose(f);
    const std::string command = "load(" + nqjstext::literal(file.c_str()) + ");";
    auto closed = [&w] {
        NqULONG n = 0;
        NqGetAttrs(w.prims, NqOLAYA_UndoClosed, &n, NqTAG_END);
        return n;
    };
    const NqULONG before = closed();
    NqSendMsgA3(w.prims, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    const void *ran = NqSendMsgA3(w.lang, NqPLM_INTERP, NULL, NULL, (void *)command.c_str());
    NqSendMsgA3(w.prims, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    if (!ran && closed() != before) NqSendMsgA3(w.prims, NqOLAYM_UNDO, NULL, NULL, NULL);
    // What a scene that ran put into the scene goes again, so that runs do not pile up.
    while (NqOBJ *o = (NqOBJ *)NqSendMsgA3(w.root, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)))
        if (!NqSendMsgA3(w.root, NqLEVM_REMOVE, NqIntToWord(1), NULL, o)) break;
    return 0;
}
