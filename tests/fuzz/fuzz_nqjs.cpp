// Runs arbitrary text in one JavaScript language object: as a script (INTERP), as the
// expression of GETVAR of every type id, and as a value handed to every conversion of script
// values into native ones. The script may do what it likes inside the engine (that is its job)
// within a time limit; no conversion of whatever value it makes may crash or read memory that
// is no object.
#include <string>

#include "fuzz_env.h"
#include "jsapi/nqjsapi.h"
#include "oops/nqprglng.h"
#include "plugins/pl/js/jsutils.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjsconv.h"

namespace {

constexpr size_t kMaxInput = 4096;

NqOBJ *language()
{
    static NqOBJ *lang = [] {
        NqAPP *app = nqfuzz::kernel();
        if (!NqRegisterJavaScriptClass(app)) abort();
        double limit = 0.25;
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqJSA_TimeLimit, &limit, NqTAG_END);
        if (!o) abort();
        return o;
    }();
    return lang;
}

NqJsRealm *realm_of(NqOBJ *o) { return ((NqJSIDATA *)NqCL_IADDR(NqClassFind(NqCLID_JAVASCRIPT), o))->realm; }

} // namespace

// The engine keeps buffers that only its collected heap (mapped memory the leak checker does not
// scan) points to, and frees them when it collects or shuts down: between two inputs they look
// leaked. Only allocations made inside the engine's library are let pass.
extern "C" const char *__lsan_default_suppressions() { return "leak:libmozjs-102.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxInput) return 0;
    NqOBJ *lang = language();
    const std::string text((const char *)data, size);
    NqSendMsgA3(lang, NqPLM_INTERP, NULL, NULL, (void *)text.c_str());
    for (int type = 0; type <= NqTID_LAST; type++) {
        alignas(16) unsigned char dest[NqJS_VALUESIZE] = {};
        NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(type), (void *)text.c_str(), dest);
    }
    NqJsRealm *r = realm_of(lang);
    NqJsFrame frame(r);
    NqJsVal v;
    if (!NqJsEvaluate(r, text.c_str(), text.size(), "", 0, &v)) return 0;
    NqLIST mem;
    NqNewList(&mem);
    alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE];
    void *word = NULL;
    jsval_to_nqobj(r, v);
    jsval_to_nqoops(r, v, &word, scratch, &mem);
    for (int type = 0; type <= NqTID_LAST; type++) {
        for (int flags : {0, NqTNF_ARRAY}) {
            jsval_to_nqoops_t(r, v, NqJsInt(r, type), NqJsInt(r, flags), &word, scratch, &mem);
            NqJsReportPending(r);
        }
        alignas(16) unsigned char native[NqJS_VALUESIZE] = {};
        js_var_to_nq(&v, (NqTYPEID)type, native, r);
        NqJsReportPending(r);
    }
    NqTAG tags[16];
    static unsigned char tag_scratch[16 * NqJS_SCRATCHSIZE];
    int count = 16;
    jsargs_to_taglist(r, lang, v, tags, tag_scratch, &count, NULL, NULL, &mem);
    NqJsReportPending(r);
    jsval_free_mem(&mem);
    return 0;
}
