// The host's macro object (826, "nqmacro"): what a dragged tool-bar button carries. It is named
// (NqRA_Name) after the recording the macro recorder keeps and has a label; playing it runs
// that recording in the current scene.
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "oops/nqattrtable.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"

namespace {

struct MacroData {
    char *label;
    char *description;
};

NqCLASSREG macro_reg;

MacroData *mdata(NqCLASS *cl, NqOBJ *obj) { return (MacroData *)NqCL_IADDR(cl, obj); }

// A text given as NULL reads back empty.
void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int)
{
    MacroData *d = mdata(cl, obj);
    if (!d->label) d->label = NqStrDup("");
    if (!d->description) d->description = NqStrDup("");
}

const NqTAGNAME macro_attrs[] = {
    NqField("Label", NqMACROA_Label, NqTID_STRING, NqIN(MacroData, label)),
    NqField("Description", NqMACROA_Description, NqTID_STRING, NqIN(MacroData, description)),
    NqTAGNAME{},
};
const MacroData macro_defaults = {(char *)"", (char *)""};
const NqATTRCLASS macro_class = {macro_attrs, &macro_defaults, "Macro", nullptr, changed, nullptr};

} // namespace

static void *macro_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &macro_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&macro_reg);
    if ((NqOBJ *)cl != obj && method == NqMACROM_PLAY) return NqIntToWord(NqMacroPlay(obj));
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterMacroClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MACRO, macro_dispatch, (int)sizeof(MacroData), "nqmacro", "nqcode", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &macro_reg);
}

int NqMacroPlay(NqOBJ *macro)
{
    if (!macro || !macro_reg.cl || !NqObjectIsOfKind(macro, NqCLID_MACRO)) return -1;
    return NqMacroRecorderPlay(NqAppMacros(macro_reg.app), ((NqOBJECT *)macro)->name);
}
