// The host's property-gadget root (167, "nqprpgad"): the superclass of every
// property gadget. The class keeps which gadget class edits which object class
// (NqPRPGADM_INSTALLPRPGADCLASS); each instance owns the vertical packer that its
// subclasses put their widgets into and keeps the unit converter and animator the
// properties window gave it.
#include <algorithm>
#include <vector>

#include "nqgad/nqprpgad.h"
#include "nqgadprivate.h"
#include "nqwin/nqpackedwidget.h"
#include "oops/nqattrtable.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqpacker.h"

using namespace nqgad;

namespace {

struct PrpGadData {
    NqOBJ *gmanager;
    NqOBJ *unitconverter;
    NqOBJ *animator;
    NqOBJ *channels;
};

NqCLASSREG prpgad_reg;
std::vector<NqPRPGADBINDING> bindings;

PrpGadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (PrpGadData *)NqCL_IADDR(cl, obj); }

void *install(NqCLID gadget_class, NqCLID object_class, NqINT type)
{
    if (!gadget_class || type < NqPRPGADT_SPECIFIC || type > NqPRPGADT_WIRE) return NULL;
    for (const NqPRPGADBINDING &b : bindings)
        if (b.gadget_class == gadget_class && b.object_class == object_class) return NqIntToWord(1);
    bindings.push_back({gadget_class, object_class, type});
    return NqIntToWord(1);
}

void *uninstall(NqCLID gadget_class, NqCLID object_class)
{
    auto it = std::find_if(bindings.begin(), bindings.end(), [&](const NqPRPGADBINDING &b) {
        return b.gadget_class == gadget_class && b.object_class == object_class;
    });
    if (it == bindings.end()) return NULL;
    bindings.erase(it);
    return NqIntToWord(1);
}

// The links are kept as they are (the properties window that hands them outlives its gadgets);
// the packer is the gadget's own.
const NqTAGNAME prpgad_attrs[] = {
    NqField("UnitConverter", NqPRPGADA_UnitConverter, NqTID_OBJECT, NqIN(PrpGadData, unitconverter)),
    NqField("Gmanager", NqPRPGADA_Gmanager, NqTID_OBJECT, NqIN(PrpGadData, gmanager)).readonly(),
    NqField("Channels", NqPRPGADA_Channels, NqTID_OBJECT, NqIN(PrpGadData, channels)),
    NqField("Animator", NqPRPGADA_Animator, NqTID_OBJECT, NqIN(PrpGadData, animator)),
    NqTAGNAME{},
};
const NqATTRCLASS prpgad_class = {prpgad_attrs, nullptr, "PropertiesGadget", nullptr, nullptr, nullptr};

// The gadget is made with its packer under the gadget's parent; a gadget whose packer cannot be
// made is deleted (NULL).
void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &prpgad_class);
    if (o && !nqhost::make_packer(&gdata(cl, o)->gmanager, NqPAOF_VERTICAL, NqTagVal(tags, NqWGA_Parent, NULL))) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// A copy keeps the same links and has a packer of its own.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &prpgad_class);
    if (!c) return NULL;
    NqOBJ *parent = nullptr;
    NqGetAttrs(obj, NqWGA_Parent, &parent, NqTAG_END);
    if (!nqhost::make_packer(&gdata(cl, c)->gmanager, NqPAOF_VERTICAL, parent)) {
        NqObjectDelete(c);
        return NULL;
    }
    return c;
}

void destroy(NqCLASS *cl, NqOBJ *obj) { nqhost::release_packer(&gdata(cl, obj)->gmanager); }

} // namespace

static void *prpgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3); // sent to the class
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    if (method == NqRM_SET) {
        // What the SET announced may delete the gadget: then nothing follows.
        NqHeld held(obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &prpgad_class, &answer);
        if (!held.deleted()) nqhost::follow_parent(gdata(cl, obj)->gmanager, (NqTAG *)p3);
        return answer;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &prpgad_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqPRPGADM_INSTALLPRPGADCLASS: return install((NqCLID)(intptr_t)p1, (NqCLID)(intptr_t)p2, NqWordToInt(p3));
        case NqPRPGADM_REMOVEPRPGADCLASS: return uninstall((NqCLID)(intptr_t)p1, (NqCLID)(intptr_t)p2);
        case NqRCM_FREECLASS:
            NqClassRegFree(&prpgad_reg);
            bindings.clear();
            break;
        default: break;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: destroy(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_NEEDSUPDATE: return NULL; // the root shows no attribute of its own
    case NqPRPGADM_DOUPDATE: return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterPropertiesGadgetsClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WIDGET,
                                   NqCLID_PROPERTIESGADGETS,
                                   prpgad_dispatch,
                                   (int)sizeof(PrpGadData),
                                   "nqprpgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterWidgetClass(app) && NqRegisterPackerClass(app) && NqClassRegister(app, &def, &prpgad_reg);
}

int NqPrpGadBindingCount(void) { return (int)bindings.size(); }

int NqPrpGadBinding(int index, NqPRPGADBINDING *out)
{
    if (index < 0 || index >= (int)bindings.size() || !out) return 0;
    *out = bindings[index];
    return 1;
}
