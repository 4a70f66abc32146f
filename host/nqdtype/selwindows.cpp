// The selection windows (62 and 1697): the output classes they offer, in the order announced.
#include "nqdtype/nqselwin.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"

namespace {

// Keeps, for each of two window classes, a list of output classes and a list of image effects,
// filled by class messages and read back by id. selwin_dispatch finds the Window record from the
// class id and passes an announcement to register_in; the two lookup functions at the end search
// the same lists through name_in. The records are static, shared by all objects of a class, and
// emptied when the class is freed.
struct Window {
    NqCLID clid;
    int method; // the class message that announces an output class
    NqCLASSREG reg;
    std::vector<std::pair<NqCLID, std::string>> outputs;
    int effect_method; // the class message that announces an image effect
    std::vector<std::pair<NqCLID, std::string>> effects;
};

// Guards the output and effect lists of both windows; register_in, name_in and the clearing at
// class release take it.
std::mutex windows_lock;
Window windows[] = {
    {NqCLID_SELWIN, NqSELWINCM_REGISTEROUTPUTCLASS, {}, {}, NqSELWINCM_REGISTERIMAGEEFFECTCLASS, {}},
    {NqCLID_SELWIN2, NqSELWIN2CM_REGISTEROUTPUTCLASS, {}, {}, NqSELWIN2CM_REGISTERIMAGEEFFECTCLASS, {}}};

Window *window_of(NqCLID clid)
{
    for (Window &w : windows)
        if (w.clid == clid) return &w;
    return nullptr;
}

int register_in(std::vector<std::pair<NqCLID, std::string>> &list, NqCLID clid, const char *name)
{
    // Id 0 is refused.
    if (!clid || !name) NqFAIL(0, "A selection window lists a class by its id and a name");
    std::lock_guard<std::mutex> hold(windows_lock);
    for (const auto &o : list)
        if (o.first == clid) return 1;
    list.emplace_back(clid, name);
    return 1;
}

const char *name_in(const std::vector<std::pair<NqCLID, std::string>> &list, NqCLID clid)
{
    std::lock_guard<std::mutex> hold(windows_lock);
    for (const auto &o : list)
        if (o.first == clid) return o.second.c_str();
    return nullptr;
}

// What a window shows is no attribute of this stand-in: the table holds none.
const NqTAGNAME selwin_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS selwin_class = {selwin_attrs, nullptr, "SelectionWindow", nullptr, nullptr, nullptr};

void *selwin_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Window *w = window_of(cl->object.clid);
    // A class message arrives with the class itself as the object; messages to instances skip this
    // part.
    if (w && (NqOBJ *)cl == obj) {
        if (method == w->method) return NqIntToWord(register_in(w->outputs, (NqCLID)NqWordToInt(p1), (const char *)p3));
        if (method == w->effect_method)
            return NqIntToWord(register_in(w->effects, (NqCLID)NqWordToInt(p1), (const char *)p3));
        // The lists are emptied in a block of their own, so the lock is released before the
        // registration is freed. The message then still goes on to the superclass below.
        if (method == NqRCM_FREECLASS) {
            {
                std::lock_guard<std::mutex> hold(windows_lock);
                w->outputs.clear();
                w->effects.clear();
            }
            NqClassRegFree(&w->reg);
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &selwin_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSelectionWindowClasses(NqAPP *app)
{
    static const NqCLASSDEF defs[] = {
        {NqCLID_ROOT, NqCLID_SELWIN, selwin_dispatch, 0, "nqselwin", "nqdtype", NULL, 0, NULL, NULL},
        {NqCLID_ROOT, NqCLID_SELWIN2, selwin_dispatch, 0, "nqselwin2", "nqdtype", NULL, 0, NULL, NULL},
    };
    // The root class must exist before its subclasses, and && stops at the first registration that
    // fails.
    return NqRegisterRootClass(app) && NqClassRegister(app, &defs[0], &windows[0].reg) &&
           NqClassRegister(app, &defs[1], &windows[1].reg);
}

const char *NqSelWinOutputClassName(NqCLID window, NqCLID output)
{
    Window *w = window_of(window);
    return w ? name_in(w->outputs, output) : nullptr;
}

const char *NqSelWinImageEffectClassName(NqCLID window, NqCLID effect)
{
    Window *w = window_of(window);
    return w ? name_in(w->effects, effect) : nullptr;
}
