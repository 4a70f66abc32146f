// The data-type gadget (554, "dtypegadget"): a settings panel with its own layout manager (a
// vertical packer under the panel's parent) and the layer its edits are announced to.
#include "nqdtype/nqdtypegadget.h"
#include "nqwin/nqpackedwidget.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"

namespace {

// Each gadget owns one packer, gmanager, for its whole life: creating or copying a gadget makes
// it, a set message lets it follow the parent, and deletion releases it. The layer is a plain
// attribute that this code only stores. Messages without an early return pass through the
// attribute table and then to the superclass.
struct DtypeGadData {
    NqOBJ *gmanager;
    NqOBJ *layer;
};

NqCLASSREG dtypegad_reg;

DtypeGadData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<DtypeGadData *>(NqCL_IADDR(cl, obj)); }

// GManager is read-only because the packer is made and released by the dispatcher; callers may
// fetch it but not swap it.
const NqTAGNAME dtypegad_attrs[] = {
    NqField("GManager", NqDTYPEGA_GManager, NqTID_OBJECT, NqIN(DtypeGadData, gmanager)).readonly(),
    NqField("Layer", NqDTYPEGA_Layer, NqTID_OBJECT, NqIN(DtypeGadData, layer)),
    NqTAGNAME{},
};
const NqATTRCLASS dtypegad_class = {dtypegad_attrs, nullptr, "DtypeGadget", nullptr, nullptr, nullptr};

NqOBJ *parent_of(NqOBJ *obj)
{
    NqOBJ *parent = nullptr;
    NqGetAttrs(obj, NqWGA_Parent, &parent, NqTAG_END);
    return parent;
}

void *dtypegad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &dtypegad_class);
        // The packer comes second because its parent is read from the finished object. Without a
        // packer the gadget is deleted and creation answers null.
        if (o && !nqhost::make_packer(&Data(cl, o)->gmanager, NqPAOF_VERTICAL, parent_of(o))) {
            NqObjectDelete(o);
            return nullptr;
        }
        return o;
    }
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &dtypegad_class);
        // A copy gets a packer of its own, placed under the parent of the original, obj.
        if (c && !nqhost::make_packer(&Data(cl, c)->gmanager, NqPAOF_VERTICAL, parent_of(obj))) {
            NqObjectDelete(c);
            return nullptr;
        }
        return c;
    }
    case NqRM_SET: {
        // Setting attributes may end in the object's deletion, so the hold is taken first and
        // asked before the instance data is touched again.
        NqHeld held(obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &dtypegad_class, &answer);
        if (!held.deleted()) nqhost::follow_parent(Data(cl, obj)->gmanager, (NqTAG *)p3);
        return answer;
    }
    case NqRM_DELETE:
        // The class object has no gadget data, hence the test. The packer goes before the
        // superclass takes the object apart.
        if ((NqOBJ *)cl != obj) nqhost::release_packer(&Data(cl, obj)->gmanager);
        break;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&dtypegad_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &dtypegad_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterDtypeGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WIDGET,     NqCLID_DTYPEGADGET,
                                   dtypegad_dispatch, static_cast<int>(sizeof(DtypeGadData)),
                                   "dtypegadget",     "nqdtype",
                                   nullptr,           0,
                                   nullptr,           nullptr};
    return NqRegisterWidgetClass(app) && NqRegisterPackerClass(app) && NqClassRegister(app, &def, &dtypegad_reg);
}
