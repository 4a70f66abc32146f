// The host's help (2779, "nqhelp"), headless: keeps where its manual lies and the topics asked for.
#include "nqwin/nqhelp.h"

#include <deque>
#include <string>

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "nqwin/nqwinstandin.h"

namespace {

struct Help {
    std::string directory, document, root;
    NqINT native = 1;
    NqINT count = 0;
    std::deque<std::string> topics;
};

struct HelpData {
    Help *help;
};

NqCLASSREG help_reg;
NqOBJ *last_help; // the one made last, while it lives

Help *hdata(NqCLASS *cl, NqOBJ *obj) { return ((HelpData *)NqCL_IADDR(cl, obj))->help; }

const char *text_of(void *value) { return value ? (const char *)value : ""; }

void *help_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Help *h = hdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqHELPA_Directory: h->directory = text_of(t->value); break;
        case NqHELPA_Document: h->document = text_of(t->value); break;
        case NqHELPA_Root: h->root = text_of(t->value); break;
        case NqHELPA_Native: h->native = NqWordToInt(t->value) != 0; break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

void *help_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    Help *h = hdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqHELPA_Directory: *(const char **)t->value = h->directory.c_str(); break;
        case NqHELPA_Document: *(const char **)t->value = h->document.c_str(); break;
        case NqHELPA_Root: *(const char **)t->value = h->root.c_str(); break;
        case NqHELPA_Native: *(NqINT *)t->value = h->native; break;
        case NqHELPA_TopicCount: *(NqINT *)t->value = h->count; break;
        case NqHELPA_Topic: *(const char **)t->value = h->topics.empty() ? "" : h->topics.back().c_str(); break;
        default: NqATTRSUPER(t->ident, t->value, false);
        }
    }
    return NqATTREND(cl, obj);
}

void *help_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&help_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ((HelpData *)NqCL_IADDR(cl, o))->help = new Help;
        last_help = o;
        help_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_DELETE:
        if (last_help == obj) last_help = NULL;
        delete hdata(cl, obj);
        ((HelpData *)NqCL_IADDR(cl, obj))->help = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return help_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return help_get(cl, obj, (NqTAG *)p3);
    case NqHELPM_HELP: {
        Help *h = hdata(cl, obj);
        if (h->topics.size() >= NqHELP_MAXTOPICS) h->topics.pop_front();
        h->topics.push_back(text_of(p3));
        h->count++;
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

NqOBJ *NqHostLastHelp(void) { return last_help; }

int NqRegisterHelpClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_HELP, help_dispatch, sizeof(HelpData), "nqhelp", "nqwin", NULL,
                                   0,           NULL,        NULL};
    return NqClassRegister(app, &def, &help_reg);
}
