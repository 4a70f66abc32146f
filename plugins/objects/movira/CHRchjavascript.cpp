// "Ch-Javascript": a programming language of the host that runs text in the multibody
// library's script engine and, while it exists, prints the library's log.
#include "plugins/objects/movira/CHRchjavascript.h"

#include <string.h>

#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "oops/nqattrtable.h"
#include "oops/nqprglng.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "plugins/objects/movira/CHlogNqD.h"

namespace {

struct ChJavascriptData {
    chrono::ChLogNqDlanguageWindow *log; // owned; the library's log while the object lives
    void *unused[3];
};
static_assert(sizeof(ChJavascriptData) == 32, "instance data of the language class");

NqCLASSREG chjs_reg;

ChJavascriptData *data_of(NqCLASS *cl, NqOBJ *obj) { return (ChJavascriptData *)NqCL_IADDR(cl, obj); }

chrono::ChJavascriptEngine *engine() { return chrono::GLOBAL_Vars ? chrono::GLOBAL_Vars->scripting_engine : nullptr; }

// The log the library had before a language object took it: the plug-in's while its globals
// live, else the library's own.
void restore_log(chrono::ChLog *leaving)
{
    if (&chrono::GetLog() != leaving) return; // another log took over since: keep it
    if (chrono::GLOBAL_VarsNqD)
        chrono::SetLog(chrono::GLOBAL_VarsNqD->log);
    else
        chrono::SetLogDefault();
}

// A new language object prints the library's log from now on.
void chjs_init(NqCLASS *cl, NqOBJ *obj)
{
    ChJavascriptData *d = data_of(cl, obj);
    d->log = new chrono::ChLogNqDlanguageWindow(obj);
    chrono::SetLog(*d->log);
}

// The language has no attributes of its own: every tag is the programming language's.
const NqTAGNAME chjs_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS chjs_class = {chjs_attrs, nullptr, "Ch-Javascript", chjs_init, nullptr, nullptr};

void *destroy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    ChJavascriptData *d = data_of(cl, obj);
    if (d->log) {
        d->log->SetLanguageObject(NULL);
        restore_log(d->log);
        delete d->log;
        d->log = nullptr;
    }
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// A copy is a language object of its own that leaves the library's log where it is.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &chjs_class);
    if (c) data_of(cl, c)->log = nullptr;
    return c;
}

void *interp(NqOBJ *obj, const char *text)
{
    chrono::ChJavascriptEngine *e = engine();
    char result[chrono::ChJavascriptEngine::RESULT_SIZE];
    if (!e || !text || !e->chjs_Eval(text, result)) return NULL; // the error went to the log
    NqDoA3(obj, NqPLM_PRINT, (void *)"%s \n", NULL, result);
    return NqIntToWord(1);
}

void *eval(const char *text, double *out)
{
    chrono::ChJavascriptEngine *e = engine();
    double value = 0;
    const int ok = e && text && e->chjs_Eval(text, &value);
    if (out) *out = ok ? value : 0;
    return ok ? NqIntToWord(1) : NULL;
}

void *chjs_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_DELETE: return destroy(cl, obj, p1, p2, p3);
    case NqRM_COPY: return copy(cl, obj, p1, p2, p3);
    case NqPLM_INTERP: return interp(obj, (const char *)p3);
    case NqPLM_EVAL: return eval((const char *)p3, (double *)p1);
    case NqPLM_SETVAR:
    case NqPLM_GETVAR: return NqIntToWord(1);
    case NqRCM_FREECLASS:
        if (obj == (NqOBJ *)chjs_reg.cl) NqClassRegFree(&chjs_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &chjs_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int ChrRegisterChJavascript(NqAPP *app)
{
    static bool done = false;
    if (done && NqClassFind(ChCLID_CHJAVASCRIPT)) return 1;
    if (!NqRegisterPrgLngClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRGLNG,
                                   ChCLID_CHJAVASCRIPT,
                                   chjs_dispatch,
                                   sizeof(ChJavascriptData),
                                   "Ch-Javascript",
                                   "movira",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &chjs_reg)) return 0;
    NqSendClassMsgA3(NqCLID_PRGLNG, NqCPLM_REGISTERLANGUAGE, NqIntToWord(ChCLID_CHJAVASCRIPT), (void *)"Ch-Javascript",
                     (void *)"chjs");
    done = true;
    return 1;
}
