// The host's browse field (278, "nqbrowsegad", a string field 27): its file name is the string
// field's text; its file requester is answered by the host.
#include "nqgad/nqbrowsegad.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqgadstandin.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG browse_reg;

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
    std::deque<std::optional<std::string>> answers;
    Browse last;
    NqHOSTREQUEST request = {};
};
Requests &requests()
{
    static Requests r;
    return r;
}

const char *text_of(void *value) { return value ? (const char *)value : ""; }

// The field's own pairs taken into `b` (when given); the others with NqFLA_File as the string
// field's text.
std::vector<NqTAG> as_string_tags(NqTAG *tags, Browse *b)
{
    std::vector<NqTAG> out;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqBRGA_BrowsePrompt:
            if (b) b->prompt = text_of(t->value);
            break;
        case NqFLA_Directory:
            if (b) b->directory = text_of(t->value);
            break;
        case NqFLA_Pattern:
            if (b) b->pattern = text_of(t->value);
            break;
        case NqFLA_Action:
            if (b) b->action = NqWordToInt(t->value) == NqFLACTION_SAVE ? NqFLACTION_SAVE : NqFLACTION_OPEN;
            break;
        case NqBRGA_NoUserInterface:
            if (b) b->nouser = NqWordToInt(t->value) != 0;
            break;
        case NqBRGA_BrowseImage:
            if (b) b->image = NqWordToInt(t->value) != 0;
            break;
        default: out.push_back({t->ident == NqFLA_File ? NqGSA_String : t->ident, t->value});
        }
    }
    out.push_back({NqTAG_END, NULL});
    return out;
}

void *browse_get(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    Browse *b = bdata(cl, obj);
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqBRGA_BrowsePrompt: *(const char **)t->value = b->prompt.c_str(); break;
        case NqFLA_Directory: *(const char **)t->value = b->directory.c_str(); break;
        case NqFLA_Pattern: *(const char **)t->value = b->pattern.c_str(); break;
        case NqFLA_Action: *(NqINT *)t->value = b->action; break;
        case NqBRGA_NoUserInterface: *(NqINT *)t->value = b->nouser; break;
        case NqBRGA_BrowseImage: *(NqINT *)t->value = b->image; break;
        default: rest.push_back({t->ident == NqFLA_File ? NqGSA_String : t->ident, t->value});
        }
    }
    if (rest.empty()) return NULL;
    rest.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, NqRM_GET, p1, p2, rest.data());
}

// The requester: the next queued answer, typed into the field and confirmed as the user confirms
// a typed name, so that the mappings hear of it. The field is held across the report, which may
// close the window that holds it.
void *open_requester(NqCLASS *cl, NqOBJ *obj)
{
    Requests &r = requests();
    r.last = *bdata(cl, obj);
    r.request.field = obj;
    r.request.prompt = r.last.prompt.c_str();
    r.request.directory = r.last.directory.c_str();
    r.request.pattern = r.last.pattern.c_str();
    r.request.action = r.last.action;
    r.request.count++;
    if (r.answers.empty()) return NULL;
    std::optional<std::string> answer = r.answers.front();
    r.answers.pop_front();
    if (!answer || answer->empty()) return NULL;
    NqHeld held(obj);
    const bool taken = NqHostGadType(obj, answer->c_str()) && NqHostGadRelease(obj);
    return taken ? NqIntToWord(1) : NULL;
}

void *browse_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&browse_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        Browse *b = new Browse;
        std::vector<NqTAG> tags = as_string_tags((NqTAG *)p3, b);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, tags.data());
        if (!o) {
            delete b;
            return NULL;
        }
        ((BrowseData *)NqCL_IADDR(cl, o))->browse = b;
        return o;
    }
    case NqRM_DELETE: {
        delete bdata(cl, obj);
        ((BrowseData *)NqCL_IADDR(cl, obj))->browse = NULL;
        if (requests().request.field == obj) requests().request.field = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: {
        std::vector<NqTAG> tags = as_string_tags((NqTAG *)p3, bdata(cl, obj));
        return NqDoSuperA3(cl, obj, method, p1, p2, tags.data());
    }
    case NqRM_GET: return browse_get(cl, obj, p1, p2, (NqTAG *)p3);
    case NqBRGM_OPENBROWSEWINDOW: return open_requester(cl, obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

void NqHostAnswerRequester(const char *name)
{
    requests().answers.push_back(name ? std::optional<std::string>(name) : std::nullopt);
}

const NqHOSTREQUEST *NqHostLastRequest(void) { return requests().request.count ? &requests().request : NULL; }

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
    return NqRegisterStringGadgetClass(app) && NqClassRegister(app, &def, &browse_reg);
}
