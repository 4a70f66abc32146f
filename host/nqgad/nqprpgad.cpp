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
#include "oops/nqgmanag.h"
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

NqOBJ **field(PrpGadData *d, NqINT tag)
{
    switch (tag) {
    case NqPRPGADA_UnitConverter: return &d->unitconverter;
    case NqPRPGADA_Animator: return &d->animator;
    case NqPRPGADA_Channels: return &d->channels;
    default: return nullptr;
    }
}

void *prpgad_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    PrpGadData *d = gdata(cl, obj);
    return nqhost::packed_widget_set(cl, obj, tags, creating, d->gmanager, [d](NqINT tag) { return field(d, tag); });
}

void *prpgad_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    PrpGadData *d = gdata(cl, obj);
    return nqhost::packed_widget_get(cl, obj, tags, NqPRPGADA_Gmanager, &d->gmanager,
                                     [d](NqINT tag) { return field(d, tag); });
}

void *create(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqOBJ *o = nqhost::create_packed_widget(cl, obj, method, p1, p2, (NqTAG *)p3, NqPAOF_VERTICAL,
                                            [cl](NqOBJ *w) { return &gdata(cl, w)->gmanager; });
    if (o) prpgad_set(cl, o, (NqTAG *)p3, true);
    return o;
}

void destroy(NqCLASS *cl, NqOBJ *obj) { nqhost::release_packer(&gdata(cl, obj)->gmanager); }

} // namespace

static void *prpgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, method, p1, p2, p3); // sent to the class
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
    case NqRM_SET: return prpgad_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return prpgad_get(cl, obj, (NqTAG *)p3);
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
