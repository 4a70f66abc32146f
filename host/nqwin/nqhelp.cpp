// The host's help (2779, "nqhelp"), headless: keeps where its manual lies and the topics asked for.
#include "nqwin/nqhelp.h"

#include <deque>
#include <string>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "nqwin/nqwinstandin.h"
#include "nqwinprivate.h"

using namespace nqwin;

namespace {

// Records requests for help instead of showing them: each NqHELPM_HELP adds its topic to a bounded
// queue and raises a count, which the attributes read back. init_help gives each new object its
// own Help, and the delete method frees it. last_help follows the newest object, copies included,
// for NqHostLastHelp.
struct Help {
    std::string directory, document, root;
    NqINT native = 1;
    NqINT count = 0;
    std::deque<std::string> topics;
};

// The instance holds only a pointer, because the strings and the queue need their constructors and
// destructors run; new and delete see to that.
struct HelpData {
    Help *help;
};

NqCLASSREG help_reg;
NqOBJ *last_help; // the one made last, while it lives

Help *hdata(NqCLASS *cl, NqOBJ *obj) { return ((HelpData *)NqCL_IADDR(cl, obj))->help; }

// A NULL topic is kept as an empty text, since a std::string must not be built from NULL.
const char *text_of(void *value) { return value ? (const char *)value : ""; }

template <NqINT Help::*M>
int help_int_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = hdata(cl, obj)->*M;
    return 1;
}
int native_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Any value but 0 is stored as 1.
    hdata(cl, obj)->native = *(NqINT *)v != 0;
    return 1;
}
int topic_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The text belongs to the queue's newest entry: the pointer is good only until that entry is
    // dropped or the help is deleted.
    const Help *h = hdata(cl, obj);
    *(const char **)v = h->topics.empty() ? "" : h->topics.back().c_str();
    return 1;
}

const NqTAGNAME help_attrs[] = {
    NqAccess("Directory", NqHELPA_Directory, NqTID_STRING, text_member_get<Help, hdata, &Help::directory>,
             text_member_set<Help, hdata, &Help::directory>),
    NqAccess("Document", NqHELPA_Document, NqTID_STRING, text_member_get<Help, hdata, &Help::document>,
             text_member_set<Help, hdata, &Help::document>),
    NqAccess("Root", NqHELPA_Root, NqTID_STRING, text_member_get<Help, hdata, &Help::root>,
             text_member_set<Help, hdata, &Help::root>),
    NqAccess("Native", NqHELPA_Native, NqTID_BOOLEAN, help_int_get<&Help::native>, native_set),
    NqAccess("TopicCount", NqHELPA_TopicCount, NqTID_INTEGER, help_int_get<&Help::count>, nullptr),
    NqAccess("Topic", NqHELPA_Topic, NqTID_STRING, topic_get, nullptr),
    NqTAGNAME{},
};

// A new help (a copy too) keeps its own; it is the one made last.
void init_help(NqCLASS *cl, NqOBJ *obj)
{
    ((HelpData *)NqCL_IADDR(cl, obj))->help = new Help;
    last_help = obj;
}

const NqATTRCLASS help_class = {help_attrs, nullptr, "Help", init_help, nullptr, nullptr};

void *help_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &help_class);
        if (c) {
            const Help *from = hdata(cl, obj);
            // The copy needs its own Help before the contents are assigned; with a shared pointer
            // both deletes would free the same one.
            init_help(cl, c);
            *hdata(cl, c) = *from;
        }
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &help_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&help_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        // There is no falling back to an older help: once the newest is gone, NqHostLastHelp gives
        // NULL until another is made.
        if (last_help == obj) last_help = NULL;
        delete hdata(cl, obj);
        ((HelpData *)NqCL_IADDR(cl, obj))->help = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqHELPM_HELP: {
        Help *h = hdata(cl, obj);
        // At the limit the oldest topic goes, but the count runs on: with a limit of 3, a fourth
        // request leaves topics 2 to 4 and a count of 4.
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
