// The host's selection class (19, "nqselect"): the object types plug-ins register, by class.
#include "nqia/nqselect.h"

#include <string>
#include <utility>
#include <vector>

#include "nqiastandin.h"
#include "oops/nqoops.h"

namespace {

// Keeps one list for the whole process that pairs class ids with type names. Messages sent to the
// class object fill it, and the plain functions at the end read it by index.
NqCLASSREG select_reg;
std::vector<std::pair<NqCLID, std::string>> object_types; // in registration order

// Registering an id again replaces its name in place: 5 "A", 7 "B", 5 "C" leaves 5 "C" at index 0
// and 7 "B" at 1.
void *register_type(NqCLID clid, const char *name)
{
    if (!clid || !name) return NqIntToWord(0);
    for (auto &t : object_types)
        if (t.first == clid) {
            t.second = name;
            return NqIntToWord(1);
        }
    object_types.emplace_back(clid, name);
    return NqIntToWord(1);
}

} // namespace

static void *select_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqSELCM_REGISTERNEWOBJTYPE)
        return register_type((NqCLID)NqWordToInt(p1), (const char *)p2);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        // The list is static and outlives the class, so without this a class registered again
        // would start with old entries.
        object_types.clear();
        NqClassRegFree(&select_reg);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterSelectClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_SELECT, select_dispatch, 0, "nqselect", "nqia", NULL, 0,
                                   NULL,        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &select_reg);
}

int NqSelectObjTypeCount(void) { return (int)object_types.size(); }

// The text belongs to the list, so a later registration or freeing the class can invalidate it.
const char *NqSelectObjType(int index, NqCLID *clid)
{
    if (index < 0 || index >= (int)object_types.size()) return NULL;
    if (clid) *clid = object_types[index].first;
    return object_types[index].second.c_str();
}
