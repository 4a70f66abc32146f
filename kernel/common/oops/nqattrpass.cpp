// A hand-written attribute handler's tags: the class's own taken, the rest passed on to the
// superclass in one message (oops/nqattrpass.h).
#include "oops/nqattrpass.h"

#include <vector>

#include "oops/nqtags.h"

extern "C" {

void *NqAttrOwnOrPass(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, NqATTROWN own, void *data)
{
    std::vector<NqTAG> rest;
    std::vector<NqTAG *> from; // the caller's entry of each tag passed on
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (own && own(t, data)) continue;
        rest.push_back(*t);
        from.push_back(t);
    }
    if (rest.empty()) return NULL;
    rest.push_back({NqTAG_END, NULL});
    void *answer = NqDoSuperA3(cl, obj, method, NULL, NULL, rest.data());
    if (!answer) return NULL;
    for (size_t i = 0; i < from.size(); i++)
        if (answer == (void *)&rest[i]) return from[i];
    return from.back();
}

} // extern "C"
