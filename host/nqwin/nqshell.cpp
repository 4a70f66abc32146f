// The host's text shell (270, "nqshell"): keeps the text appended to it (headless: nothing is shown).
#include "nqwin/nqshell.h"

#include <string.h>

#include <string>

#include "nqwin/nqwinstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Keeps one heap string for each shell object and offers it as the Text attribute. Setting the
// attribute replaces the string and the write method adds to its end; both go through append,
// which enforces the size limit. shell_dispatch handles copying itself, then offers the message to
// the attribute table, and deals only with what the table leaves. The string is made at creation
// or copy and freed at delete, before the superclass runs.
struct ShellData {
    std::string *text; // made at CREATE
};

NqCLASSREG shell_reg;

ShellData *sdata(NqCLASS *cl, NqOBJ *obj) { return (ShellData *)NqCL_IADDR(cl, obj); }

// All or nothing: with 10 bytes of room left, 10 bytes are added, while 11 are refused whole and
// the text held stays as it was. A null text is refused without an error message.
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

int text_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The pointer handed out points into the shell's own string, so it holds only until the text
    // next changes or the shell is deleted.
    ShellData *d = sdata(cl, obj);
    *(const char **)v = d->text ? d->text->c_str() : "";
    return 1;
}

// The text given replaces the shell's (as far as it fits).
int text_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ShellData *d = sdata(cl, obj);
    d->text->clear();
    append(d, *(const char **)v);
    return 1;
}

const NqTAGNAME shell_attrs[] = {
    NqAccess("Text", NqSHELLA_Text, NqTID_STRING, text_get, text_set),
    NqTAGNAME{},
};

void init_shell(NqCLASS *cl, NqOBJ *obj) { sdata(cl, obj)->text = new std::string; }

const NqATTRCLASS shell_class = {shell_attrs, nullptr, "Shell", init_shell, nullptr, nullptr};

void *shell_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy holds a text of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &shell_class);
        // The new string replaces whatever pointer the copy came with, so that two shells never
        // delete the same one.
        if (c) sdata(cl, c)->text = new std::string(*sdata(cl, obj)->text);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &shell_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE:
        if ((NqOBJ *)cl != obj) {
            delete sdata(cl, obj)->text;
            sdata(cl, obj)->text = NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
