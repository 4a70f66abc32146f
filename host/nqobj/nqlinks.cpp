// Links between the objects of one scene file. A record names another object of the same file
// (a constructor its targets, a choreography its input) by the object's number in the file: the
// top objects in the order they are written, each followed by the saved children of a level,
// depth first, as the level records hold them. A save numbers the objects it writes before it
// writes them; a load numbers what it read and hands every object its links by these numbers.
#include <mutex>
#include <unordered_map>
#include <vector>

#include "nqobjprivate.h"

using namespace nqobj;

namespace {

using Numbers = std::unordered_map<NqOBJ *, NqLONG>;

// The numbering of the saves running on this thread, innermost last.
thread_local std::vector<Numbers> saving;

// Levels nested deeper are not walked (the filer saves none of them).
constexpr int kMaxDepth = 1000;

void walk(NqOBJ *obj, int depth, std::vector<NqOBJ *> &order)
{
    order.push_back(obj);
    if (depth >= kMaxDepth || !NqObjectIsOfKind(obj, NqCLID_LEVEL)) return;
    for (intptr_t i = 0;; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!child) break;
        if (saved_child(child)) walk(child, depth + 1, order);
    }
}

std::vector<NqOBJ *> file_order(NqOBJ *const *tops, int count)
{
    std::vector<NqOBJ *> order;
    for (int i = 0; tops && i < count; i++)
        if (tops[i]) walk(tops[i], 0, order);
    return order;
}

Numbers numbers_of(const std::vector<NqOBJ *> &order)
{
    Numbers numbers;
    for (size_t i = 0; i < order.size(); i++) numbers.emplace(order[i], (NqLONG)i);
    return numbers;
}

// Without a save running (a record written on its own): the numbers a save of the whole scene
// of `obj` would give, counted from the saved children of its topmost level.
NqLONG number_in_scene(NqOBJ *obj, NqOBJ *of)
{
    NqOBJ *top = of;
    for (int depth = 0; depth < kMaxDepth; depth++) {
        NqOBJ *up = NULL;
        NqGetAttrs(top, NqPRIMA_Parent, &up, NqTAG_END);
        if (!up) break;
        top = up;
    }
    std::vector<NqOBJ *> tops;
    if (top == of) {
        tops.push_back(top);
    } else {
        for (intptr_t i = 0;; i++) {
            NqOBJ *child = (NqOBJ *)NqSendMsgA3(top, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
            if (!child) break;
            if (saved_child(child)) tops.push_back(child);
        }
    }
    const std::vector<NqOBJ *> order = file_order(tops.data(), (int)tops.size());
    for (size_t i = 0; i < order.size(); i++)
        if (order[i] == obj) return (NqLONG)i;
    return -1;
}

} // namespace

NqLONG nqobj::link_of(NqOBJ *obj, NqOBJ *from)
{
    if (!obj) return -1;
    if (saving.empty()) return number_in_scene(obj, from);
    const Numbers &numbers = saving.back();
    auto it = numbers.find(obj);
    return it == numbers.end() ? -1 : it->second;
}

void NqHostLinksBeginSave(NqOBJ *const *tops, int count) { saving.push_back(numbers_of(file_order(tops, count))); }

void NqHostLinksEndSave(void)
{
    if (!saving.empty()) saving.pop_back();
}

int NqHostLinksResolve(NqOBJ *const *tops, int count)
{
    const std::vector<NqOBJ *> order = file_order(tops, count);
    int resolved = 0;
    for (NqOBJ *obj : order) {
        resolved += chor_resolve(obj, order);
        if (NqObjectIsOfKind(obj, NqCLID_CONSTRUCTOR)) resolved += constructor_resolve(obj, order);
    }
    return resolved;
}
