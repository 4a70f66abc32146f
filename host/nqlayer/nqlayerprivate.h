// What the classes and write functions of the host's layer library share.
#ifndef NQ_HOST_NQLAYER_NQLAYERPRIVATE_H
#define NQ_HOST_NQLAYER_NQLAYERPRIVATE_H

#include <stdint.h>

#include <utility>
#include <vector>

#include "nqlayerstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqlayer {

// The objects of a select list, in selection order (NULL for anything else).
std::vector<NqOBJ *> *selection_of(NqOBJ *list);

// Sets one attribute of one object through the layer, keeping the old value in the
// layer's journal (the current undo step). Answers nonzero when it was set. The write is not
// announced: the caller writes inside a WriteScope.
int journal_set(NqOBJ *layer, NqOBJ *obj, NqINT tag, void *value);
// Makes room in the open undo step for `n` more entries (a write to n objects coming).
void journal_reserve(NqOBJ *layer, size_t n);

// Keeps a copy of the array `tag` of `obj` (`count_tag` holds its count, each element takes
// `element_size` bytes) in the open undo step of the layer; nothing outside a bracket.
void journal_array(NqOBJ *layer, NqOBJ *obj, NqINT tag, NqINT count_tag, int element_size);

// One write of `tag` to any number of objects: while it lasts the layer reports that it is
// writing (NqOLAYA_Writing), and when it ends it announces the tag once, when anything was
// written.
class WriteScope {
  public:
    WriteScope(NqOBJ *layer, NqINT tag);
    ~WriteScope();
    void wrote() { written_ = true; }

  private:
    NqOBJ *layer_;
    NqINT tag_;
    bool written_ = false;
};

// One atomic-undo bracket over several object layers: each keeps its own step, and the steps
// the bracket closes belong to one group, undone and redone together (an undo or redo of any of
// them takes the others with it). The layers are held while it is open (a layer deleted
// meanwhile is passed over when it closes).
struct GroupBracket {
    struct Member {
        NqOBJ *layer;
        unsigned long kept; // the steps it had closed when the bracket opened
        NqULONG hold;
    };
    intptr_t id = 0;
    std::vector<Member> layers;
};
// Opens the bracket on each object layer of `layers` in that order (a layer named twice once).
void begin_group(GroupBracket &group, const std::vector<NqOBJ *> &layers);
// Closes it in the reverse order and marks the steps that closed.
void end_group(GroupBracket &group);

// A copy of the objects at the top of an object layer, in their order (empty for anything else).
std::vector<NqOBJ *> top_objects(NqOBJ *layer);

// The layer's select list (NULL for anything but an object layer).
NqOBJ *select_list_of(NqOBJ *layer);

// Whether `o` is among the selected objects of the select list (a primitive says so itself, at
// no cost however long the selection).
bool is_selected(NqOBJ *list, NqOBJ *o);

// NqOLAYCM_REGISTERPASTEHANDLER received by the class `clid` (75 or a subclass).
void *register_paste_handler(NqCLID clid, void *begin, void *end, void *make_unique);

// Forgets the paste handlers installed on the class `clid` (its class is being freed).
void forget_paste_handlers(NqCLID clid);

} // namespace nqlayer

#endif
