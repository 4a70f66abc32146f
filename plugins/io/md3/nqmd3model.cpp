// The MD3 options model "md3m" (2448, a file-format model 1691): the first frame only, the scale
// and the two path prefixes of an export; only the scale is saved with it.
#include <string.h>

#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "plugins/io/md3/nqmd3exp.h"

namespace {

struct ModelData {
    NqINT oneframe;
    NqFLOAT scale;
    char modelpath[256];
    char shaderpath[256];
};

ModelData make_defaults()
{
    ModelData d{};
    d.scale = NqMD3_DEFAULTSCALE;
    strcpy(d.modelpath, NqMD3_DEFAULTPATH);
    strcpy(d.shaderpath, NqMD3_DEFAULTPATH);
    return d;
}
const ModelData model_defaults = make_defaults();

NqCLASSREG model_reg;

// A scale divides every position: it is a finite number above 0. A path longer than its field
// is refused whole (a cut one would name another folder).
const NqTAGNAME model_attrs[] = {
    NqField("Oneframe", MD3MA_Oneframe, NqTID_BOOLEAN, NqIN(ModelData, oneframe)),
    NqField("Scale", MD3MA_Scale, NqTID_FLOAT, NqIN(ModelData, scale)).above(0).saved(1),
    NqField("Modelpath", MD3MA_Modelpath, NqTID_STRING, NqIN(ModelData, modelpath)).refused(),
    NqField("Shaderpath", MD3MA_Shaderpath, NqTID_STRING, NqIN(ModelData, shaderpath)).refused(),
    NqTAGNAME{},
};
const NqATTRCLASS model_class = {model_attrs, &model_defaults, "MD3 options", nullptr, nullptr, nullptr};

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterMD3ModelClass(NqAPP *app)
{
    if (model_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_FILEFORMATMODEL,
                                   NqCLID_MD3MODEL,
                                   model_dispatch,
                                   (int)sizeof(ModelData),
                                   "md3m",
                                   "md3exp",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}
