// Runs arbitrary text as a scene script, as the script importer runs one: the text is a ".js" file
// in the scene's folder, loaded by its full path in a restricted language object (its folder and
// the include path only, the classes scenes are made of, checked words, a time limit). Whatever
// the text does, nothing outside the folder is read, no other class is created, and no message
// reaches memory that is no object.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "fuzz_env.h"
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

NqOBJ *language()
{
    static NqOBJ *lang = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterJavaScriptClass(app)) abort();
        const double limit = 0.25;
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqJSA_SandboxFolder, folder().c_str(), NqJSA_AllowList,
                                           NqJSExportAllowList(), NqJSA_TimeLimit, &limit, NqTAG_END);
        if (!o) abort();
        return o;
    }();
    return lang;
}

} // namespace

// The engine keeps buffers that only its collected heap points to (see fuzz_nqjs).
extern "C" const char *__lsan_default_suppressions() { return "leak:libmozjs-102.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxInput) return 0;
    NqOBJ *lang = language();
    static const std::string file = folder() + "/scene.js";
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    const std::string command = "load(" + nqjstext::literal(file.c_str()) + ");";
    NqSendMsgA3(lang, NqPLM_INTERP, NULL, NULL, (void *)command.c_str());
    return 0;
}
