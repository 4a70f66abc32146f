// The output gadget (547, "outputgadget"): the settings panel of a render output, and the list
// of the panels image formats announce for their output classes.
#include <string>
#include <vector>

#include "nqdtype/nqdtypegadget.h"
#include "oops/nqattrtable.h"

namespace {

// Keeps one list, shared by the whole program, that pairs an output class with the gadget class
// announced for it, and registers the gadget class through which pairs are added. An announcement
// is a message to the class object itself, while lookups read the same list through a plain
// function. Freeing the class empties the list; other messages go to the attribute handler and
// then to the superclass.
struct Announced {
    NqCLID gadget;
    NqCLID output;
    std::string name;
};
std::vector<Announced> announced;

NqCLASSREG outputgad_reg;

const NqTAGNAME outputgad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS outputgad_class = {outputgad_attrs, nullptr, "OutputGadget", nullptr, nullptr, nullptr};

void *register_format(NqCLID gadget, NqCLID output, const char *name)
{
    if (!gadget || !output) return nullptr;
    // The first announcement of an output class stands: a later one, even with another gadget or
    // name, reports success and changes nothing.
    for (const Announced &a : announced)
        if (a.output == output) return NqIntToWord(1);
    announced.push_back({gadget, output, name ? name : ""});
    return NqIntToWord(1);
}

void *outputgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqOUTPGADCM_REGISTERFORMAT)
            return register_format((NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p2), (const char *)p3);
        // No return here, because the superclass must still see the message.
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&outputgad_reg);
            announced.clear();
        }
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &outputgad_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterOutputGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_DTYPEGADGET,
                                   NqCLID_OUTPUTGADGET,
                                   outputgad_dispatch,
                                   0,
                                   "outputgadget",
                                   "nqdtype",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    return NqRegisterDtypeGadgetClass(app) && NqClassRegister(app, &def, &outputgad_reg);
}

// The name handed out points into the list, so it holds only until the list next changes.
NqCLID NqOutputGadgetFor(NqCLID output, const char **name)
{
    for (const Announced &a : announced)
        if (a.output == output) {
            if (name) *name = a.name.c_str();
            return a.gadget;
        }
    if (name) *name = nullptr;
    return 0;
}
