// Instance replacement ("NqReplaceInstances", an extension method of the layer 63): file
// instances and instances in the selected trees give their places to what they show, the
// deepest instancing first, all in one undo step. The files of the file instances are read
// first: one that cannot be read, or holds no objects, refuses the whole replacement before
// anything changes.
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqfinstprivate.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"

namespace {

constexpr int MAX_PASSES = 100;
constexpr int MAX_DEPTH = 1000; // a chain of instances longer than this is cut there

struct ReplaceHook {
    NqOBJ *materials;
    NqOBJ *effects;
    NqOBJ *prims;
    NqOBJ *current_level;
    NqOBJ *root;
    NqINT currentdepth;
    NqINT replaced_fileinstances;
    NqINT replaced_instances;
};

NqINT instancing_depth(NqOBJ *o)
{
    NqINT depth = 0;
    while (o && NqObjectIsOfKind(o, NqCLID_INSTANCE) && depth < MAX_DEPTH) {
        depth++;
        NqOBJ *source = NULL;
        NqGetAttrs(o, NqINSTANCEA_SourceObject, &source, NqTAG_END);
        o = source;
    }
    return depth;
}

int find_max_depth(NqOBJ *o, void *data)
{
    NqINT *max = (NqINT *)data;
    if (NqObjectIsOfKind(o, NqCLID_INSTANCE)) {
        const NqINT d = instancing_depth(o);
        if (d > *max) *max = d;
    }
    return 1;
}

int replace_one(NqOBJ *o, ReplaceHook *h)
{
    if (NqObjectIsOfKind(o, NqCLID_FILEINSTANCE)) {
        if (o == h->current_level) {
            NqSetAttrs(h->prims, NqPLAYA_CurrentLevel, h->root, NqTAG_END);
            h->current_level = h->root;
        }
        if (NqSendMsgA3(o, NqFINSTM_REPLACEWITHTARGET, h->effects, h->materials, h->prims)) h->replaced_fileinstances++;
        return 1;
    }
    if (NqObjectIsOfKind(o, NqCLID_INSTANCE) && instancing_depth(o) == h->currentdepth) {
        if (NqSendMsgA(o, NqINSTANCEM_REPLACEWITHTARGET, NULL)) h->replaced_instances++;
        return 1;
    }
    return 0;
}

int replace_hook(NqOBJ *o, void *data)
{
    replace_one(o, (ReplaceHook *)data);
    return 1;
}

// The objects of a select list, in order; the caller holds the list's lock.
std::vector<NqOBJ *> listed(NqOBJ *list)
{
    std::vector<NqOBJ *> out;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object) out.push_back(o);
    return out;
}

// The file instances that name a file, each referenced.
int gather_file_instance(NqOBJ *o, void *data)
{
    const nqfinst::Data *d = nqfinst::data_of(o);
    if (!d || !d->filename || !*d->filename) return 1;
    NqSendMsgA(o, NqRM_REF, NULL);
    ((std::vector<NqOBJ *> *)data)->push_back(o);
    return 1;
}

// Whether a file instance in the selected trees shows a file that cannot be read or holds no
// objects; `name` the first such file. A file instance without a file name is passed by: its
// replacement changes nothing.
bool unreadable_in_selection(NqOBJ *prims, std::string &name)
{
    std::vector<NqOBJ *> found;
    NqSendMsgA(prims, NqOLAYM_LOCKSHARED, NULL);
    NqOBJ *list = NULL;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        NqSendMsgA(list, NqSLIM_LOCKEXCLUSIVE, NULL);
        for (NqOBJ *o : listed(list))
            NqSendMsg(o, NqPRIMM_ENUM, NqRA_Hook, (void *)gather_file_instance, NqRA_HookData, &found, NqTAG_END);
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    bool bad = false;
    for (NqOBJ *o : found) {
        if (!bad && !NqObjectIsDeleted(o) && !nqfinst::contents_readable(o)) {
            bad = true;
            if (const nqfinst::Data *d = nqfinst::data_of(o)) name = d->currentname[0] ? d->currentname : d->filename;
        }
        NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    return bad;
}

} // namespace

extern "C" void *NqReplaceInstances(NqOBJ *layer, void *, void *, void *)
{
    ReplaceHook h = {};
    NqGetAttrs(layer, NqLAYA_Prims, &h.prims, NqLAYA_PostParticleEffects, &h.effects, NqLAYA_Materials, &h.materials,
               NqTAG_END);
    if (!h.prims) return (void *)1;
    std::string unreadable;
    if (unreadable_in_selection(h.prims, unreadable))
        NqFAIL((void *)1, "nqfileinst: '%s' cannot be read or holds no objects: nothing was replaced",
               unreadable.c_str());
    NqSendMsgA(layer, NqLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(h.prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(h.prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqGetAttrs(h.prims, NqPLAYA_CurrentLevel, &h.current_level, NqPLAYA_Root, &h.root, NqTAG_END);
    for (NqOBJ *l : {h.effects, h.materials})
        if (l) {
            NqSendMsgA(l, NqOLAYM_LOCKEXCLUSIVE, NULL);
            NqSendMsgA(l, NqOLAYM_BEGINATOMARYUNDO, NULL);
        }
    h.currentdepth = 1;
    std::vector<NqOBJ *> work; // referenced, in selection order
    NqOBJ *list = NULL;
    NqGetAttrs(h.prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        NqSendMsgA(list, NqSLIM_LOCKEXCLUSIVE, NULL);
        for (NqOBJ *o : listed(list)) {
            NqSendMsgA(o, NqRM_REF, NULL);
            work.push_back(o);
            NqSendMsg(o, NqPRIMM_ENUM, NqRA_Hook, (void *)find_max_depth, NqRA_HookData, &h.currentdepth, NqTAG_END);
        }
        NqSendMsgA(h.prims, NqOLAYM_CLEARSELECTION, NULL);
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    for (int pass = 0; pass < MAX_PASSES && h.currentdepth > 0; pass++) {
        h.replaced_fileinstances = h.replaced_instances = 0;
        for (size_t i = 0; i < work.size();) {
            NqOBJ *o = work[i];
            if (!NqObjectIsDeleted(o) && replace_one(o, &h)) {
                NqSendMsgA(o, NqRM_UNREF, NULL);
                work.erase(work.begin() + (long)i);
                continue;
            }
            if (!NqObjectIsDeleted(o))
                NqSendMsg(o, NqPRIMM_ENUM, NqRA_Hook, (void *)replace_hook, NqRA_HookData, &h, NqTAG_END);
            i++;
        }
        if (!h.replaced_fileinstances && !h.replaced_instances) h.currentdepth--;
    }
    for (NqOBJ *o : work) NqSendMsgA(o, NqRM_UNREF, NULL);
    for (NqOBJ *l : {h.materials, h.effects, h.prims})
        if (l) {
            NqSendMsgA(l, NqOLAYM_ENDATOMARYUNDO, NULL);
            NqSendMsgA(l, NqOLAYM_RELEASE, NULL);
        }
    NqSendMsgA(layer, NqLAYM_ENDATOMARYUNDO, NULL);
    return (void *)1;
}
