// The JavaScript plug-in's entry: registers the language class, loads the host's macro monitor
// and makes JavaScript the unit converter's command language.
#include <dlfcn.h>

#include "nqcode/nqunitconv.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjswrappers.h"

// The engine keeps the plug-in's script classes (and calls their finalizers) until the process
// ends, after the application closed its plug-ins: the plug-in stays loaded.
static void stay_loaded()
{
    Dl_info info;
    if (dladdr((void *)&stay_loaded, &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The monitor's handler type takes the event untyped.
static void dump_macevent(NqOBJ *shell, void *event) { js_dump_macevent(shell, (NqMACEVENT *)event); }

int NqLibraryInit(NqAPP *app)
{
    if (!NqRegisterJavaScriptClass(app)) return 0;
    stay_loaded();
    register_js_wrappers();
    NqLoadPluginLibrary(app, (char *)"nqmacmon"); // the macro writer registers with it
    if (NqClassFind(NqCLID_MACROMONITOR))
        NqSendClassMsgA3(NqCLID_MACROMONITOR, NqCMMM_REGISTERHANDLER, (void *)dump_macevent,
                         NqIntToWord(NqCLID_JAVASCRIPT), (void *)"JavaScript");
    if (NqClassFind(NqCLID_UNITCONVERSION))
        NqSetClassAttrs(NqCLID_UNITCONVERSION, NqUNITCONVCA_CommandLanguage, NqIntToWord(NqCLID_JAVASCRIPT), NqTAG_END);
    return 1;
}

void register_js_wrappers(void)
{
#define NQJS_WRAPPERS(name) name();
#include "nqjswrappers_list.inc"
#undef NQJS_WRAPPERS
}

int NqLibraryFree(NqAPP *) { return 1; }
