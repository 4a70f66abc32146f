// The JavaScript plug-in's entry: registers the language class, loads the host's macro monitor
// and makes JavaScript the unit converter's command language.
#include "nqcode/nqunitconv.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/pl/js/nqjs.h"

int NqLibraryInit(NqAPP *app)
{
    if (!NqRegisterJavaScriptClass(app)) return 0;
    NqLoadPluginLibrary(app, (char *)"nqmacmon"); // the macro writer registers with it
    if (NqClassFind(NqCLID_UNITCONVERSION))
        NqSetClassAttrs(NqCLID_UNITCONVERSION, NqUNITCONVCA_CommandLanguage, NqIntToWord(NqCLID_JAVASCRIPT), NqTAG_END);
    return 1;
}

int NqLibraryFree(NqAPP *) { return 1; }
