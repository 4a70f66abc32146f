// The mappers the host gives the programming-language class. The type and flags of an
// attribute tag come from the descriptor tables of the tag's class and its superclasses, the
// same tables the classes answer NqRM_MAKETAGLIST with. The name of a method or an attribute
// tag is the name the public headers give its number (prefix, underscore, name: "NqRM_SET",
// "NqLAYLA_CurrentLayer"), and the name of a class is the name it registered with. The
// language class asks only the mappers registered for the id's class chain, so the one pair is
// registered for every class of the application.
#include <string.h>

#include <unordered_map>

#include "nqsystemstandin.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "oops/nqprglng.h"

namespace {

struct IdName {
    long long id;
    int kind;
    const char *name;
};

const IdName header_names[] = {
#include NQ_IDNAMES_INC
};

// Method numbers are class id * 1000 + 0..499, attribute tags class id * 1000 + 500..999, and
// the numbers below 1000 belong to the root (NqRM_, NqRCM_, NqRA_, NqRCA_): a header name of
// another form (a flag or a small enumeration whose prefix ends alike) names no id.
bool fits_kind(const IdName &n)
{
    if (n.id < 0 || (n.kind == NqITS_MTH ? n.id % 1000 >= 500 : n.id % 1000 < 500)) return false;
    if (n.id >= 1000) return true;
    for (const char *root : {"NqRM_", "NqRCM_", "NqRA_", "NqRCA_"})
        if (strncmp(n.name, root, strlen(root)) == 0) return true;
    return false;
}

// The first name the headers give a number of a kind (kind in the low bits of the key).
const std::unordered_map<long long, const char *> &names_by_id()
{
    static const std::unordered_map<long long, const char *> map = [] {
        std::unordered_map<long long, const char *> m;
        for (const IdName &n : header_names)
            if (fits_kind(n)) m.emplace(n.id * 4 + n.kind, n.name);
        return m;
    }();
    return map;
}

char *header_name(int id, int kind)
{
    if (kind == NqITS_CLID) {
        NqCLASS *cl = id >= 0 ? NqClassFind((NqCLID)id) : NULL;
        return cl ? (char *)cl->object.name : NULL;
    }
    if ((kind != NqITS_MTH && kind != NqITS_ATTR) || id < 0) return NULL;
    auto it = names_by_id().find((long long)id * 4 + kind);
    return it == names_by_id().end() ? NULL : (char *)it->second;
}

bool find_descriptor(NqCLASS *cl, NqINT tag, NqTAGNAME *out)
{
    NqLIST list;
    NqNewList(&list);
    cl->object.proc(cl, (NqOBJ *)cl, NqRM_MAKETAGLIST, NULL, NULL, &list);
    bool found = false;
    for (NqNODE *n = list.head; n->next && !found; n = n->next)
        for (const NqTAGNAME *d = ((NqTAGLISTNODE *)n)->tagsarray; d && d->name; d++)
            if (d->tag == tag) {
                *out = *d;
                found = true;
                break;
            }
    cl->object.proc(cl, (NqOBJ *)cl, NqRM_FREETAGLIST, NULL, NULL, &list);
    return found;
}

int descriptor_type(int id, int kind, void *type, void *flags, void *, void *)
{
    if (kind != NqITS_ATTR || id < 500 || !type || !flags) return 0;
    // A class's attributes are numbered from 500 above its id times 1000, a few from the id
    // times 1000 itself.
    NqCLASS *cl = NqClassFind((NqCLID)((id - 500) / 1000));
    if (!cl) cl = NqClassFind((NqCLID)(id / 1000));
    NqTAGNAME d;
    if (!cl || !find_descriptor(cl, (NqINT)id, &d)) return 0;
    *(void **)type = NqIntToWord((NqINT)d.type);
    *(void **)flags = NqIntToWord((NqINT)d.flags);
    return 1;
}

} // namespace

int NqHostRegisterIdMappers(NqAPP *app)
{
    if (!app || !app->lookup || !NqClassFind(NqCLID_PRGLNG)) return 0;
    for (NqCLID id = 0; id <= app->max_clid && id < app->lookupsize; id++) {
        NqCLASS *cl = app->lookup[id];
        if (!cl || cl->object.clid != id) continue; // a free entry, or the old id of a replaced class
        if (!NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_REGISTERMAPPER, (void *)header_name, (void *)descriptor_type,
                              NqIntToWord(id)))
            return 0;
    }
    return 1;
}
