// The model class (6, "nqmodel"): dependents and change notification.
//
// The dependents lists and the collected changes of all models are guarded by
// one lock that is held only while a list is read or changed, never while a
// dependent is called or released: a dependent may add or remove dependents,
// send further changes or delete itself from inside its update. A node whose
// dependent is being notified stays linked until the delivery is over (its
// `busy` count), so a walk can always go on from it; removed nodes are freed
// by the sweep that follows a notification.
//
// A dependent may also delete its model from inside its update, or release it
// for the last time. The model counts the notifications it runs; a DELETE that
// arrives meanwhile (its subclasses have taken their parts apart) marks the
// object deleted, so that it answers nothing more and no release deletes it
// again, and references it; the notifications stop at once, and the last one
// to end does the model's part of the DELETE, passes it on and releases the
// object, which frees it unless others still hold it. Until then the object's
// memory, its dependents list and its collected changes stay valid.
#include "oops/nqmodel.h"

#include <stdint.h>

#include <mutex>

#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqidle.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

static NqCLASSREG model_reg;

// The root's: marks an object deleted whose deletion a class finishes later.
void NqRootMarkDeleted(void *obj);

static std::mutex dependents_lock;

enum class Delivery {
    Change,  // NqMM_CHANGED outside a bracket
    Bracket, // collected changes delivered when the outermost bracket closes
};

static NqMODEL *model_data(NqCLASS *cl, NqOBJ *obj) { return (NqMODEL *)NqCL_IADDR(cl, obj); }

static void free_model_data(NqOBJ *obj, NqMODEL *m);

// ---------------------------------------------------------------------------
// Notification

static bool update_at_once(int flags, Delivery delivery, bool main_thread)
{
    if (!(flags & NqMF_SYNC)) return false;
    if (delivery == Delivery::Bracket) return true;
    return main_thread || (flags & NqMF_NOGUI);
}

static void deliver_update(NqOBJ *dependent, int flags, int ident, int tag, void *value, Delivery delivery,
                           bool main_thread)
{
    if (update_at_once(flags, delivery, main_thread))
        NqSendMsgA3(dependent, NqRM_UPDATE, value, NqIntToWord(ident), NqIntToWord(tag));
    else
        NqAppDoMsgA3WhenIdle(NqApplicationContext, dependent, NqRM_UPDATE, value, NqIntToWord(ident), NqIntToWord(tag));
}

// Sends one changed attribute to every dependent in list order, until the
// model is deleted.
static void notify_dependents(NqMODEL *m, int tag, void *value, Delivery delivery)
{
    const bool main_thread = NqIsMainThread() != 0;
    std::unique_lock<std::mutex> lock(dependents_lock);
    NqNODE *n = m->dependents.head;
    while (n->next && !m->delete_pending) {
        NqDEPENDENT *d = (NqDEPENDENT *)n;
        d->busy++;
        d->flags |= NqMF_NOTIFYING;
        NqOBJ *dependent = d->obj;
        const int flags = d->flags;
        const int ident = d->model_identifier;
        lock.unlock();
        // A referenced dependent deleted outright while listed is taken apart but kept by the
        // model's reference: it is told nothing more (an unreferenced one removes itself first).
        const bool gone = dependent && !(flags & NqMF_NOREF) && NqObjectIsDeleted(dependent);
        if (dependent && !(flags & NqMF_NOUPDATE) && !gone)
            deliver_update(dependent, flags, ident, tag, value, delivery, main_thread);
        lock.lock();
        if (--d->busy == 0) d->flags &= ~NqMF_NOTIFYING;
        n = n->next;
    }
}

// Frees the nodes of removed dependents that no delivery is using; lock held.
static void sweep_locked(NqMODEL *m)
{
    NqNODE *n = m->dependents.head;
    while (n->next) {
        NqNODE *next = n->next;
        NqDEPENDENT *d = (NqDEPENDENT *)n;
        if (!d->obj && d->busy == 0) {
            NqRemove(n);
            NqFreeMem(d, sizeof(NqDEPENDENT));
        }
        n = next;
    }
}

static bool bracket_open_locked(NqMODEL *m) { return m->atomary_change && m->atomary_change->level >= 1; }

static bool bracket_closed_locked(NqMODEL *m) { return !m->atomary_change || m->atomary_change->level == 0; }

// Keeps one change per tag and value. When the value comes back to one
// collected earlier while another value of the tag was collected after it,
// the earlier node moves to the end, so that the last value given is also the
// last one delivered. Lock held; `spare` is a node allocated beforehand and
// is taken (set to NULL) when used.
static void collect_change_locked(NqATOMARYCHANGEDATA *ac, int tag, void *value, NqCHANGENODE **spare)
{
    NqCHANGENODE *same = NULL;
    bool later_value_of_tag = false;
    for (NqNODE *n = ac->list.head; n->next; n = n->next) {
        NqCHANGENODE *c = (NqCHANGENODE *)n;
        if (c->ident != tag) continue;
        if (c->value == value)
            same = c;
        else if (same)
            later_value_of_tag = true;
    }
    if (same) {
        if (later_value_of_tag) {
            NqRemove(&same->n);
            NqAddTail(&ac->list, &same->n);
        }
        return;
    }
    if (!*spare) return; // allocation failed: the change is dropped
    NqCHANGENODE *c = *spare;
    *spare = NULL;
    c->ident = tag;
    c->value = value;
    NqAddTail(&ac->list, &c->n);
}

// ---------------------------------------------------------------------------
// Holding the model while it notifies

// The model's part of DELETE: releases the dependents, frees the model's data
// and passes DELETE on. The root frees the object the way it was allocated, so
// the parameters of a DELETE finished later, which may be gone by then, are
// not needed.
static void *finish_delete(NqCLASS *cl, NqOBJ *obj, NqMODEL *m, void *p1, void *p2, void *p3)
{
    free_model_data(obj, m);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// Marks a notification running; lock held.
static void hold_locked(NqMODEL *m) { m->notifying++; }

// Ends a notification; the last one to end finishes a DELETE that came
// meanwhile and releases the reference the DELETE took. Takes the lock held
// and releases it.
static void release(NqCLASS *cl, NqOBJ *obj, NqMODEL *m, std::unique_lock<std::mutex> &lock)
{
    const bool finish = --m->notifying == 0 && m->delete_pending;
    lock.unlock();
    if (!finish) return;
    finish_delete(cl, obj, m, NULL, NULL, NULL);
    NqSendMsgA3(obj, NqRM_UNREF, NULL, NULL, NULL); // the last release frees it
}

static void *model_delete(NqCLASS *cl, NqOBJ *obj, NqMODEL *m, void *p1, void *p2, void *p3)
{
    {
        std::lock_guard<std::mutex> lock(dependents_lock);
        if (m->notifying > 0) {
            m->delete_pending = 1;
            NqRootMarkDeleted(obj);
            NqSendMsgA3(obj, NqRM_REF, NULL, NULL, NULL); // kept until the notifications end
            return NqIntToWord(1);
        }
    }
    return finish_delete(cl, obj, m, p1, p2, p3);
}

// ---------------------------------------------------------------------------
// Changes

static void *model_changed(NqCLASS *cl, NqOBJ *obj, NqMODEL *m, NqTAG *tags)
{
    {
        std::lock_guard<std::mutex> lock(dependents_lock);
        if (NqListIsEmpty(&m->dependents)) return NULL;
        hold_locked(m);
    }
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqTAG_LINE || t->ident == NqTAG_FILE) continue;
        NqCHANGENODE *spare = NULL;
        bool collected = false;
        {
            std::lock_guard<std::mutex> lock(dependents_lock);
            if (m->delete_pending) break;
            collected = bracket_open_locked(m);
        }
        if (collected) {
            spare = (NqCHANGENODE *)NqAllocMem(sizeof(NqCHANGENODE), NqMEMF_CLEAR);
            std::lock_guard<std::mutex> lock(dependents_lock);
            collected = bracket_open_locked(m); // another thread may have closed it meanwhile
            if (collected) collect_change_locked(m->atomary_change, t->ident, t->value, &spare);
        }
        if (spare) NqFreeMem(spare, sizeof(NqCHANGENODE));
        if (!collected) notify_dependents(m, t->ident, t->value, Delivery::Change);
    }
    std::unique_lock<std::mutex> lock(dependents_lock);
    if (bracket_closed_locked(m) && !m->delete_pending) sweep_locked(m);
    release(cl, obj, m, lock);
    return obj;
}

// ---------------------------------------------------------------------------
// Atomic-change brackets

static void *begin_atomary_change(NqMODEL *m)
{
    std::unique_lock<std::mutex> lock(dependents_lock);
    if (!m->atomary_change) {
        lock.unlock();
        NqATOMARYCHANGEDATA *ac = (NqATOMARYCHANGEDATA *)NqAllocMem(sizeof(NqATOMARYCHANGEDATA), NqMEMF_CLEAR);
        if (!ac) return NULL;
        NqNewList(&ac->list);
        lock.lock();
        if (!m->atomary_change)
            m->atomary_change = ac;
        else
            NqFreeMem(ac, sizeof(NqATOMARYCHANGEDATA));
    }
    m->atomary_change->level++;
    return NqIntToWord(1);
}

// The bracket that brings the level to 0 delivers the collected changes.
// Changes collected meanwhile, under a bracket a dependent opens, are
// delivered by whichever bracket closes last: a bracket closed while this
// delivery runs leaves them to it, and a bracket still open when this delivery
// comes to them keeps them, with the rest, for its own close.
static void *end_atomary_change(NqCLASS *cl, NqOBJ *obj, NqMODEL *m)
{
    std::unique_lock<std::mutex> lock(dependents_lock);
    NqATOMARYCHANGEDATA *ac = m->atomary_change;
    if (!ac) return NqIntToWord(1);
    if (--ac->level != 0 || ac->delivering) return NqIntToWord(1);
    ac->delivering = 1;
    hold_locked(m);
    while (!bracket_open_locked(m) && !m->delete_pending) {
        NqCHANGENODE *c = (NqCHANGENODE *)NqRemHead(&ac->list);
        if (!c) break;
        lock.unlock();
        notify_dependents(m, c->ident, c->value, Delivery::Bracket);
        NqFreeMem(c, sizeof(NqCHANGENODE));
        lock.lock();
    }
    ac->delivering = 0;
    if (bracket_closed_locked(m) && !m->delete_pending) sweep_locked(m);
    release(cl, obj, m, lock);
    return NqIntToWord(1);
}

// ---------------------------------------------------------------------------
// Dependents

static void *add_dependent(NqOBJ *obj, NqMODEL *m, int flags, int ident, NqOBJ *dependent)
{
    if (!dependent) NqFAIL(NULL, "Model: Adding NULL dependent");
    NqDEPENDENT *d = (NqDEPENDENT *)NqAllocMem(sizeof(NqDEPENDENT), NqMEMF_CLEAR);
    if (!d) return obj;
    d->obj = dependent;
    d->flags = flags & ~NqMF_NOTIFYING;
    d->model_identifier = ident;
    if (!(flags & NqMF_NOREF)) NqSendMsgA3(dependent, NqRM_REF, NULL, NULL, obj);
    std::lock_guard<std::mutex> lock(dependents_lock);
    NqAddTail(&m->dependents, &d->node);
    return obj;
}

static void *remove_dependent(NqOBJ *obj, NqMODEL *m, NqOBJ *dependent)
{
    int flags = 0;
    {
        std::lock_guard<std::mutex> lock(dependents_lock);
        NqDEPENDENT *found = NULL;
        for (NqNODE *n = m->dependents.head; n->next && !found; n = n->next)
            if (dependent && ((NqDEPENDENT *)n)->obj == dependent) found = (NqDEPENDENT *)n;
        if (!found) return NULL;
        flags = found->flags;
        found->obj = NULL;
        if (found->busy == 0) {
            NqRemove(&found->node);
            NqFreeMem(found, sizeof(NqDEPENDENT));
        }
    }
    if (!(flags & NqMF_NOREF)) NqSendMsgA3(dependent, NqRM_UNREF, NULL, NULL, obj);
    return obj;
}

// Releases every dependent and frees the model's own data.
static void free_model_data(NqOBJ *obj, NqMODEL *m)
{
    NqLIST dependents;
    NqNewList(&dependents);
    NqATOMARYCHANGEDATA *ac;
    {
        std::lock_guard<std::mutex> lock(dependents_lock);
        NqNODE *n;
        while ((n = NqRemHead(&m->dependents)) != NULL) NqAddTail(&dependents, n);
        ac = m->atomary_change;
        m->atomary_change = NULL;
    }
    NqNODE *n;
    while ((n = NqRemHead(&dependents)) != NULL) {
        NqDEPENDENT *d = (NqDEPENDENT *)n;
        if (d->obj && !(d->flags & NqMF_NOREF)) NqSendMsgA3(d->obj, NqRM_UNREF, NULL, NULL, obj);
        NqFreeMem(d, sizeof(NqDEPENDENT));
    }
    if (ac) {
        while ((n = NqRemHead(&ac->list)) != NULL) NqFreeMem(n, sizeof(NqCHANGENODE));
        NqFreeMem(ac, sizeof(NqATOMARYCHANGEDATA));
    }
}

// ---------------------------------------------------------------------------
// Dispatcher

static void init_model_data(NqMODEL *m)
{
    NqNewList(&m->dependents);
    m->atomary_change = NULL;
    m->notifying = 0;
    m->delete_pending = 0;
}

static void init_model(NqCLASS *cl, NqOBJ *obj) { init_model_data(model_data(cl, obj)); }

// A model has no attributes of its own: its dependents and collected changes are no values a
// user sets, and a copy starts without them.
static const NqTAGNAME model_attrs[] = {NqTAGNAME{}};
static const NqATTRCLASS model_class = {model_attrs, nullptr, "Model", init_model, nullptr, nullptr};

static void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_DELETE: return model_delete(cl, obj, model_data(cl, obj), p1, p2, p3);
    case NqRM_COPY: {
        NqOBJ *copy = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &model_class);
        if (copy) init_model_data(model_data(cl, copy));
        return copy;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
        return NULL;
    case NqRCM_FREECACHE: return NqIntToWord(1);
    case NqMM_ADDDEPENDENT:
        return add_dependent(obj, model_data(cl, obj), (int)(intptr_t)p1, (int)(intptr_t)p2, (NqOBJ *)p3);
    case NqMM_REMOVEDEPENDENT: return remove_dependent(obj, model_data(cl, obj), (NqOBJ *)p3);
    case NqMM_CHANGED: return model_changed(cl, obj, model_data(cl, obj), (NqTAG *)p3);
    case NqMM_BEGINATOMARYCHANGE: return begin_atomary_change(model_data(cl, obj));
    case NqMM_ENDATOMARYCHANGE: return end_atomary_change(cl, obj, model_data(cl, obj));
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterModelClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Model"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MODEL, model_dispatch, (int)sizeof(NqMODEL), "nqmodel", "nqcommon", NULL, 0, tags, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &model_reg);
}
