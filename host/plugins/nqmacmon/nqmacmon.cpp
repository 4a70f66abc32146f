// The host's macro-monitor plug-in: class 2474 keeps the script writers the language plug-ins
// register, and each monitor object hands its events to them with its shell.
#include "nqcode/nqmacmon.h"

#include "nqwin/nqshell.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Writer {
    NqMACEVENTHANDLER handler;
    NqINT language;
    // Only the pointer is kept, so the string a plug-in registers must outlive its entry.
    const char *name;
};

// One table serves the monitors of the class. Entries 0 to writer_count - 1 are in use, with at
// most one for each language.
Writer writers[NqMACMON_MAXHANDLERS];
int writer_count = 0;

struct MonitorData {
    NqOBJ *shell;
};

NqCLASSREG macmon_reg;

MonitorData *mdata(NqCLASS *cl, NqOBJ *obj) { return (MonitorData *)NqCL_IADDR(cl, obj); }

void *register_handler(NqMACEVENTHANDLER handler, NqINT language, const char *name)
{
    if (!handler) return NULL;
    // A language registered again has its entry overwritten in place, so it keeps its turn and its
    // events are not handled twice.
    for (int i = 0; i < writer_count; i++)
        if (writers[i].language == language) {
            writers[i] = {handler, language, name};
            return NqIntToWord(1);
        }
    // Tested after the search, so a full table still takes a new handler for a language it already
    // holds; a new language gets NULL.
    if (writer_count >= NqMACMON_MAXHANDLERS) return NULL;
    writers[writer_count++] = {handler, language, name};
    return NqIntToWord(1);
}

// The monitor writes through a shell of its own (a copy too).
void init_macmon(NqCLASS *cl, NqOBJ *obj)
{
    // Without a registered shell class the monitor still exists, and its handlers are then given a
    // NULL shell.
    mdata(cl, obj)->shell = NqClassFind(NqCLID_SHELL) ? (NqOBJ *)NqObjectCreate(NqCLID_SHELL, NqTAG_END) : NULL;
}

// Read-only because the monitor owns the shell and deletes it with itself.
const NqTAGNAME macmon_attrs[] = {
    NqField("Shell", NqMMA_Shell, NqTID_OBJECT, NqIN(MonitorData, shell)).readonly(),
    NqTAGNAME{},
};
const NqATTRCLASS macmon_class = {macmon_attrs, nullptr, "MacroMonitor", init_macmon, nullptr, nullptr};

void *macmon_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &macmon_class);
        // Replaces whatever shell pointer the copy holds, so two monitors never delete the same
        // shell.
        if (c) init_macmon(cl, c);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &macmon_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE:
        if ((NqOBJ *)cl != obj && mdata(cl, obj)->shell) {
            NqObjectDelete(mdata(cl, obj)->shell);
            mdata(cl, obj)->shell = NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqMMM_EVENT:
        // Handlers run in order of first registration, each with this monitor's shell and the same
        // event in p3.
        for (int i = 0; i < writer_count; i++) writers[i].handler(mdata(cl, obj)->shell, p3);
        return NqIntToWord(1);
    case NqCMMM_REGISTERHANDLER: return register_handler((NqMACEVENTHANDLER)p1, NqWordToInt(p2), (const char *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&macmon_reg);
            // The emptied table keeps a class registered later from calling handlers left from
            // before.
            writer_count = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

extern "C" int NqLibraryInit(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_MACROMONITOR,
                                   macmon_dispatch,
                                   (int)sizeof(MonitorData),
                                   "nqmacmon",
                                   "nqmacmon",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The root class comes first because it is the superclass named in def.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &macmon_reg);
}

extern "C" int NqLibraryFree(NqAPP *) { return 1; }
