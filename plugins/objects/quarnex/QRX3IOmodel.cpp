// The options models of the exchange formats: QRX3IOmodel (2963) with the shape mode, unit and
// quality the formats share, and the formats' own: STEP's (2302, nothing of its own), IGES's
// (2305, the sewing flag) and STL's (2966, the mesh tolerance). Each is a file-format model whose
// values are written after its superclass's, in the order of its table.
#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3IO.h"

namespace {

struct ModelData {
    NqINT shape_mode;
    NqINT unit;
    NqINT quality;
};
struct IgesModelData {
    NqINT sewing;
};
struct StlModelData {
    NqFLOAT tolerance;
};

NqCLASSREG model_reg, step_reg, iges_reg, stl_reg;

// A shape mode or unit outside 0 and 1 is kept as it is: the panels show it as 1 and say so.
const NqTAGNAME model_attrs[] = {
    NqField("ShapeMode", QRX3IOMA_ShapeMode, NqTID_INTEGER, NqIN(ModelData, shape_mode)).saved(1),
    NqField("Unit", QRX3IOMA_Unit, NqTID_INTEGER, NqIN(ModelData, unit)).saved(2),
    NqField("Quality", QRX3IOMA_Quality, NqTID_INTEGER, NqIN(ModelData, quality)).range(1, 6).saved(3),
    NqTAGNAME{},
};
const ModelData model_defaults = {1, 0, 1};
const NqATTRCLASS model_class = {model_attrs, &model_defaults, "QRX3IOmodel", nullptr, nullptr, nullptr};

const NqTAGNAME iges_attrs[] = {
    NqField("Sewing", QRX3IGESMA_Sewing, NqTID_BOOLEAN, NqIN(IgesModelData, sewing)).saved(1),
    NqTAGNAME{},
};
const IgesModelData iges_defaults = {0};
const NqATTRCLASS iges_class = {iges_attrs, &iges_defaults, "QRX3igesIOmodel", nullptr, nullptr, nullptr};

// The tolerance is a length: a mesh of deflection 0 or less cannot be made.
const NqTAGNAME stl_attrs[] = {
    NqField("Tolerance", QRX3STLMA_Tolerance, NqTID_FLOAT, NqIN(StlModelData, tolerance)).above(0).saved(1),
    NqTAGNAME{},
};
const StlModelData stl_defaults = {0.01};
const NqATTRCLASS stl_class = {stl_attrs, &stl_defaults, "QRX3stlIOmodel", nullptr, nullptr, nullptr};

// STEP's model keeps nothing of its own.
const NqTAGNAME step_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS step_class = {step_attrs, nullptr, "QRX3stepIOmodel", nullptr, nullptr, nullptr};

template <NqCLASSREG *Reg, const NqATTRCLASS *Class>
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(Reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, Class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int register_model(NqAPP *app, NqCLID super, NqCLID clid, NqDISPATCHER d, int isize, const char *name, NqCLASSREG *reg)
{
    if (reg->cl) return 1;
    const NqCLASSDEF def = {super, clid, d, isize, name, "quarnex", NULL, 0, NULL, "Nordquil"};
    return NqClassRegister(app, &def, reg);
}

} // namespace

int RegisterQRX3IOModelClass(NqAPP *app)
{
    if (model_reg.cl) return 1;
    if (!NqRegisterFileFormatModelClass(app)) return 0;
    return register_model(app, NqCLID_FILEFORMATMODEL, QRX3CLID_IOMODEL, dispatch<&model_reg, &model_class>,
                          (int)sizeof(ModelData), "QRX3IOmodel", &model_reg);
}

int RegisterQrxStepIOModelClass(NqAPP *app)
{
    if (step_reg.cl) return 1;
    if (!RegisterQRX3IOModelClass(app)) return 0;
    return register_model(app, QRX3CLID_IOMODEL, QRX3CLID_STEPIOMODEL, dispatch<&step_reg, &step_class>, 0,
                          "QRX3stepIOmodel", &step_reg);
}

int RegisterQrxIgesIOModelClass(NqAPP *app)
{
    if (iges_reg.cl) return 1;
    if (!RegisterQRX3IOModelClass(app)) return 0;
    return register_model(app, QRX3CLID_IOMODEL, QRX3CLID_IGESIOMODEL, dispatch<&iges_reg, &iges_class>,
                          (int)sizeof(IgesModelData), "QRX3igesIOmodel", &iges_reg);
}

int RegisterQrxStlIOModelClass(NqAPP *app)
{
    if (stl_reg.cl) return 1;
    if (!RegisterQRX3IOModelClass(app)) return 0;
    return register_model(app, QRX3CLID_IOMODEL, QRX3CLID_STLIOMODEL, dispatch<&stl_reg, &stl_class>,
                          (int)sizeof(StlModelData), "QRX3stlIOmodel", &stl_reg);
}
