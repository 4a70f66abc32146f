// A walk over an intrusive list (oops/nqlists.h) whose visitor may call out,
// and so unlink and free any node of the list, or delete the object that owns
// the list. The walk never reads a node after it left the list:
//
//     nqwidgets::ListWalk walk(owner, &list);
//     while (NqNODE *n = walk.next()) { ... calls that may change the list ... }
//
// Whoever takes a node out of a walked list calls ListWalk::node_leaving(node)
// before the node is freed, and whoever deletes the owner calls
// ListWalk::owner_deleted(owner) before its list goes: the walks of that list
// then go on after the node, or end. Walks are kept per thread, innermost first;
// widgets and their lists belong to the main thread.
#ifndef NQ_KERNEL_COMMON_NQLISTWALK_H
#define NQ_KERNEL_COMMON_NQLISTWALK_H

#include "oops/nqlists.h"

namespace nqwidgets {

class ListWalk {
  public:
    ListWalk(const void *owner, NqLIST *list) : owner_(owner), next_(list->head), outer_(innermost_)
    {
        innermost_ = this;
    }
    ~ListWalk() { innermost_ = outer_; }
    ListWalk(const ListWalk &) = delete;
    ListWalk &operator=(const ListWalk &) = delete;

    // The node to visit now; NULL at the end of the list and once the owner was deleted.
    NqNODE *next()
    {
        if (owner_gone_ || !next_->next) return NULL;
        NqNODE *n = next_;
        next_ = n->next;
        return n;
    }

    // True once the owner of the list was deleted during the walk.
    bool owner_gone() const { return owner_gone_; }

    // `node` is about to leave its list: a walk that would visit it next visits its successor.
    static void node_leaving(NqNODE *node)
    {
        for (ListWalk *w = innermost_; w; w = w->outer_)
            if (w->next_ == node) w->next_ = node->next;
    }

    // `owner` is being deleted: its walks end without touching its list again.
    static void owner_deleted(const void *owner)
    {
        for (ListWalk *w = innermost_; w; w = w->outer_)
            if (w->owner_ == owner) w->owner_gone_ = true;
    }

  private:
    const void *owner_;
    NqNODE *next_; // the node the walk visits next, or the tail sentinel
    bool owner_gone_ = false;
    ListWalk *outer_;
    static inline thread_local ListWalk *innermost_ = nullptr;
};

} // namespace nqwidgets

#endif
