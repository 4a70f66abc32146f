// The type mapper the host gives the programming-language class: the type and flags of an
// attribute tag come from the descriptor tables of the tag's class and its superclasses, the
// same tables the classes answer NqRM_MAKETAGLIST with. The language class asks only the
// mappers registered for the tag's class chain, so the one function is registered for every
// class of the application. No name mapper is registered: the root's reports keep their
// numbers.
#include "nqsystemstandin.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "oops/nqprglng.h"

namespace {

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
    NqCLASS *cl = NqClassFind((NqCLID)((id - 500) / 1000));
    NqTAGNAME d;
    if (!cl || !find_descriptor(cl, (NqINT)id, &d)) return 0;
    *(void **)type = NqIntToWord((NqINT)d.type);
    *(void **)flags = NqIntToWord((NqINT)d.flags);
    return 1;
}

} // namespace

int NqHostRegisterTypeMappers(NqAPP *app)
{
    if (!app || !app->lookup || !NqClassFind(NqCLID_PRGLNG)) return 0;
    for (NqCLID id = 0; id <= app->max_clid && id < app->lookupsize; id++) {
        NqCLASS *cl = app->lookup[id];
        if (!cl || cl->object.clid != id) continue; // a free entry, or the old id of a replaced class
        if (!NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_REGISTERMAPPER, NULL, (void *)descriptor_type, NqIntToWord(id)))
            return 0;
    }
    return 1;
}
