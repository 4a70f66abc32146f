// The host's text shell (270, "nqshell"): keeps the text appended to it (headless: nothing is shown).
#include "nqwin/nqshell.h"

#include <string.h>

#include <string>

#include "nqwin/nqwinstandin.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct ShellData {
    std::string *text; // made at CREATE
};

NqCLASSREG shell_reg;

ShellData *sdata(NqCLASS *cl, NqOBJ *obj) { return (ShellData *)NqCL_IADDR(cl, obj); }

bool append(ShellData *d, const char *text)
{
    if (!text || !d->text) return false;
    size_t n = strlen(text);
    if (d->text->size() + n > NqSHELL_MAXTEXT) {
        NqError("Shell full: %zu bytes refused", n);
        return false;
    }
    d->text->append(text, n);
    return true;
}

void *shell_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    ShellData *d = sdata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqSHELLA_Text) {
            if (method == NqRM_GET) {
                if (t->value) *(const char **)t->value = d->text ? d->text->c_str() : "";
            } else if (d->text) {
                d->text->clear();
                append(d, (const char *)t->value);
            }
            continue;
        }
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
    }
    return result;
}

void *shell_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        sdata(cl, o)->text = new std::string;
        NqTAG *state = (NqTAG *)p3, *t;
        while (p3 && (t = NqTagNext(&state)) != NULL)
            if (t->ident == NqSHELLA_Text) append(sdata(cl, o), (const char *)t->value);
        return o;
    }
    case NqRM_DELETE:
        if ((NqOBJ *)cl != obj) {
            delete sdata(cl, obj)->text;
            sdata(cl, obj)->text = NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return shell_attrs(cl, obj, method, (NqTAG *)p3);
    case NqSHELLM_WRITE: return NqIntToWord(append(sdata(cl, obj), (const char *)p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&shell_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterShellClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_SHELL, shell_dispatch, (int)sizeof(ShellData), "nqshell", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &shell_reg);
}
