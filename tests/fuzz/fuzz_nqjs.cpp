// Runs arbitrary text in one JavaScript language object with checked words set: as a script
// (INTERP), as a script file (LOAD), as the expression of GETVAR of every type id, and as a
// value handed to every conversion of script values into native ones. The script may do what it
// likes inside the engine (that is its job) within a time limit, and it sends messages with the
// NqDo family (every form, typed and untyped, tag lists, hooks) to a plain object, whose
// attributes it sets; no conversion or message of whatever values it makes may crash or reach
// memory that is no object.
#include <stdio.h>
#include <unistd.h>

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
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqJSA_TimeLimit, &limit, NqJSA_CheckedWords,
                                           NqIntToWord(1), NqTAG_END);
        if (!o) abort();
        // The message functions reach one plain object with the attribute write (or an unknown
        // extension method); the functions that reach any class or end the program are gone.
        static NqOBJ *target = (NqOBJ *)NqObjectCreate(NqCLID_ROOT, NqTAG_END);
        if (!target) abort();
        char harness[2048];
        snprintf(harness, sizeof harness,
                 "(function () { var t = %llu;"
                 " ['NqDo','NqDo2','NqDo3','NqDoA','NqDoA2','NqDoA3','Do','Do2','Do3','DoA','DoA2','DoA3',"
                 "  'NqDoE','NqDoE2','NqDoE3','NqDoEA','NqDoEA2','NqDoEA3','DoE','DoE2','DoE3','DoEA','DoEA2',"
                 "  'DoEA3'].forEach(function (n) { var real = globalThis[n];"
                 "   globalThis[n] = function () { var a = Array.prototype.slice.call(arguments);"
                 "     a[0] = t; a[1] = n.indexOf('E') >= 0 ? 'NqFuzzNoSuchMethod' : 4;"
                 "     return real.apply(null, a); }; });"
                 " ['NqDispose','NqExit','NqNew','NqClassFind','NqToJS','NqProcessEvents','NqSet',"
                 "  'NqSetIndexed','NqGet','NqGetIndexed','nqGod'].forEach(function (n) {"
                 "   delete globalThis[n]; }); })()",
                 (unsigned long long)(uintptr_t)target);
        if (!NqSendMsgA3(o, NqPLM_INTERP, NULL, NULL, harness)) abort();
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
    // The same text as a script file.
    static const std::string file = "/tmp/fuzz_nqjs_" + std::to_string((long)getpid()) + ".js";
    if (FILE *f = fopen(file.c_str(), "wb")) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        NqSendMsgA3(lang, NqPLM_LOAD, NULL, NULL, (void *)file.c_str());
    }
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
