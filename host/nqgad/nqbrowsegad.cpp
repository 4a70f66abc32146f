// The host's browse field (278, "nqbrowsegad", a string field 27): its file name is the string
// field's text; its file requester is answered by the host.
#include "nqgad/nqbrowsegad.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqgadstandin.h"
#include "nqwin/nqwinprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Adds a prompt, directory, pattern and action to a string field, and answers its file requester
// from a queue. Callers queue answers with NqHostAnswerRequester before the open message arrives.
// That message records the field's settings as the last request, takes one answer and types it
// into the field. The file name is never stored here, since its attributes read and write the
// superclass's text. Queue and last request are shared by all browse fields of the process.
NqCLASSREG browse_reg;

// Each field owns one of these on the heap, because the strings need real construction and
// destruction.
struct Browse {
    std::string prompt, directory, pattern;
    NqINT action = NqFLACTION_OPEN, nouser = 0, image = 0;
};

struct BrowseData {
    Browse *browse;
};

Browse *bdata(NqCLASS *cl, NqOBJ *obj) { return ((BrowseData *)NqCL_IADDR(cl, obj))->browse; }

// The host's requesters: the queued answers and the last request.
struct Requests {
    // An entry without a value stands for a requester that was cancelled.
    std::deque<std::optional<std::string>> answers;
    // The pointers in request lead into this copy, so they outlast the field but not the next
    // request or a clear.
    Browse last;
    NqHOSTREQUEST request = {};
};
Requests &requests()
{
    static Requests r;
    return r;
}

int action_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = bdata(cl, obj)->action;
    return 1;
}
// Any action but saving opens.
int action_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // For instance, an unknown value is stored as NqFLACTION_OPEN and reads back as that.
    bdata(cl, obj)->action = *(NqINT *)v == NqFLACTION_SAVE ? NqFLACTION_SAVE : NqFLACTION_OPEN;
    return 1;
}
template <NqINT Browse::*M>
int switch_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = bdata(cl, obj)->*M;
    return 1;
}
template <NqINT Browse::*M>
int switch_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Any value but zero is stored as 1, so 5 reads back as 1.
    bdata(cl, obj)->*M = *(NqINT *)v != 0;
    return 1;
}
// The file is the string field's text.
int file_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The caller's own address goes into the tag, so the superclass writes its answer straight to
    // it.
    NqTAG text[] = {{NqGSA_String, v}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, text);
    return 1;
}
int file_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Here v is the address of the string pointer, so it is read once before it goes into the tag.
    // The message goes to the superclass, past this class's table, which keeps file_set from being
    // called again.
    NqTAG text[] = {{NqGSA_String, *(void **)v}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, text);
    return 1;
}

#define BROWSE_TEXT(name, tag, member)                                                                                 \
    NqAccess(name, tag, NqTID_STRING, nqwin::text_member_get<Browse, bdata, &Browse::member>,                          \
             nqwin::text_member_set<Browse, bdata, &Browse::member>)

const NqTAGNAME browse_attrs[] = {
    BROWSE_TEXT("BrowsePrompt", NqBRGA_BrowsePrompt, prompt),
    BROWSE_TEXT("Directory", NqFLA_Directory, directory),
    BROWSE_TEXT("Pattern", NqFLA_Pattern, pattern),
    NqAccess("Action", NqFLA_Action, NqTID_INTEGER, action_get, action_set),
    NqAccess("NoUserInterface", NqBRGA_NoUserInterface, NqTID_BOOLEAN, switch_get<&Browse::nouser>,
             switch_set<&Browse::nouser>),
    NqAccess("BrowseImage", NqBRGA_BrowseImage, NqTID_BOOLEAN, switch_get<&Browse::image>, switch_set<&Browse::image>),
    NqAccess("File", NqFLA_File, NqTID_STRING, file_get, file_set),
    NqAccess("String", NqBRGA_String, NqTID_STRING, file_get, file_set),
    NqTAGNAME{},
};

void init_browse(NqCLASS *cl, NqOBJ *obj) { ((BrowseData *)NqCL_IADDR(cl, obj))->browse = new Browse; }

const NqATTRCLASS browse_class = {browse_attrs, nullptr, "BrowseGadget", init_browse, nullptr, nullptr};

// The requester: the next queued answer, typed into the field and confirmed as the user confirms
// a typed name, so that the mappings hear of it. The field is held across the report, which may
// close the window that holds it.
void *open_requester(NqCLASS *cl, NqOBJ *obj)
{
    Requests &r = requests();
    // The settings are copied first and the pointers taken afterwards, as assigning to the strings
    // may move their text.
    r.last = *bdata(cl, obj);
    r.request.field = obj;
    r.request.prompt = r.last.prompt.c_str();
    r.request.directory = r.last.directory.c_str();
    r.request.pattern = r.last.pattern.c_str();
    r.request.action = r.last.action;
    // The request counts even when no answer is queued, so a caller can see that the requester was
    // asked for.
    r.request.count++;
    if (r.answers.empty()) return NULL;
    // The answer is copied out because pop_front destroys the queued one.
    std::optional<std::string> answer = r.answers.front();
    r.answers.pop_front();
    // A cancelled or empty answer is used up and leaves the field's text alone.
    if (!answer || answer->empty()) return NULL;
    NqHeld held(obj);
    // The release, which confirms the text, happens only if the typing was accepted.
    const bool taken = NqHostGadType(obj, answer->c_str()) && NqHostGadRelease(obj);
    return taken ? NqIntToWord(1) : NULL;
}

void *browse_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy asks with settings of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &browse_class);
        // The copy gets its own Browse, since each field deletes the one it points to.
        if (c) ((BrowseData *)NqCL_IADDR(cl, c))->browse = new Browse(*bdata(cl, obj));
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &browse_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&browse_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        delete bdata(cl, obj);
        ((BrowseData *)NqCL_IADDR(cl, obj))->browse = NULL;
        // The last request stays readable after its field is gone, but must not point at the
        // deleted object.
        if (requests().request.field == obj) requests().request.field = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqBRGM_OPENBROWSEWINDOW: return open_requester(cl, obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

void NqHostAnswerRequester(const char *name)
{
    // A null name queues a cancel, which differs from queueing nothing because it uses up one
    // request.
    requests().answers.push_back(name ? std::optional<std::string>(name) : std::nullopt);
}

// The result is null until the first request. The pointer leads to the shared record, so a later
// request changes what it shows.
const NqHOSTREQUEST *NqHostLastRequest(void) { return requests().request.count ? &requests().request : NULL; }

// This drops unused answers as well as the last request, and the count starts again at 0.
void NqHostClearRequests(void) { requests() = Requests(); }

int NqRegisterBrowseGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_STRING,
                                   NqCLID_BROWSEGADGET,
                                   browse_dispatch,
                                   (int)sizeof(BrowseData),
                                   "nqbrowsegad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The string field is the superclass, so it is registered first, and a failure there ends the
    // attempt.
    return NqRegisterStringGadgetClass(app) && NqClassRegister(app, &def, &browse_reg);
}
