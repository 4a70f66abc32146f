// The Illustrator options model "Model" (2258, a file-format model 1691): no values of its own,
// each attribute a field of the plug-in's configuration record, which the next import reads.
#include "nqaipriv.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

using nqai::g_Config;

// Presents the import options as attributes of a class whose objects hold no data. The accessor
// templates take a pointer to member, so each table entry is tied at compile time to one field of
// the record behind g_Config. A get or set message reaches model_dispatch, which offers it to the
// attribute table first and passes on to the superclass what the table does not handle. Because
// the record is shared, a value set through one model object is seen through the others.
NqCLASSREG model_reg;

// Without a record the options are neither kept nor shown (0).
template <NqINT NqAICONFIG::*F>
int int_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = g_Config ? g_Config->*F : 0;
    return 1;
}
template <NqINT NqAICONFIG::*F>
int int_set(NqCLASS *, NqOBJ *, void *v)
{
    // Without a record the value is dropped, yet the answer is still 1, so a caller cannot tell
    // that nothing was stored.
    if (g_Config) g_Config->*F = *(const NqINT *)v;
    return 1;
}
template <NqINT NqAICONFIG::*F>
int flag_set(NqCLASS *, NqOBJ *, void *v)
{
    // Any nonzero value is stored as 1, so a caller passing 5 reads back 1.
    if (g_Config) g_Config->*F = *(const NqINT *)v ? 1 : 0;
    return 1;
}
template <NqFLOAT NqAICONFIG::*F>
int float_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqFLOAT *)v = g_Config ? g_Config->*F : 0.0;
    return 1;
}
template <NqFLOAT NqAICONFIG::*F>
int float_set(NqCLASS *, NqOBJ *, void *v)
{
    if (g_Config) g_Config->*F = *(const NqFLOAT *)v;
    return 1;
}

template <NqINT NqAICONFIG::*F>
NqAttr on_off(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_BOOLEAN, int_get<F>, flag_set<F>).hidden();
}

// The empty entry ends the table. ImportPlane's range 0 to 2 matches the planes MapPoint tells
// apart, and SamplingAccuracy has the same bounds that SampleCount applies again when the record
// is read.
const NqTAGNAME model_attrs[] = {
    on_off<&NqAICONFIG::ImportGroups>("ImportGroups", NqAIMA_ImportGroups),
    NqAccess("ImportType", NqAIMA_ImportType, NqTID_INTEGER, int_get<&NqAICONFIG::ImportType>,
             int_set<&NqAICONFIG::ImportType>)
        .range(0, 3)
        .refused()
        .hidden(),
    NqAccess("ImportPlane", NqAIMA_ImportPlane, NqTID_INTEGER, int_get<&NqAICONFIG::ImportPlane>,
             int_set<&NqAICONFIG::ImportPlane>)
        .range(0, 2)
        .refused()
        .hidden(),
    NqAccess("PolyhedronDepth", NqAIMA_PolyhedronDepth, NqTID_FLOAT, float_get<&NqAICONFIG::PolyhedronDepth>,
             float_set<&NqAICONFIG::PolyhedronDepth>)
        .hidden(),
    NqAccess("ImportScale", NqAIMA_ImportScale, NqTID_FLOAT, float_get<&NqAICONFIG::ImportScale>,
             float_set<&NqAICONFIG::ImportScale>)
        .hidden(),
    NqAccess("SamplingAccuracy", NqAIMA_SamplingAccuracy, NqTID_FLOAT, float_get<&NqAICONFIG::SamplingAccuracy>,
             float_set<&NqAICONFIG::SamplingAccuracy>)
        .range(1, NqAI_MAXSAMPLES)
        .hidden(),
    on_off<&NqAICONFIG::CenterModel>("CenterModel", NqAIMA_CenterModel),
    on_off<&NqAICONFIG::CenterHandles>("CenterHandles", NqAIMA_CenterHandles),
    NqTAGNAME{},
};
const NqATTRCLASS model_class = {model_attrs, nullptr, "AI options", nullptr, nullptr, nullptr};

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Only the message sent to the class itself gives up the registration, and it is not passed on
    // to the superclass.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) {
        NqClassRegFree(&model_reg);
        return NULL;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterAIImportModelClass(NqAPP *app)
{
    // A second call finds the class already registered and reports success without registering it
    // twice.
    if (model_reg.cl) return 1;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_FILEFORMATMODEL, NqCLID_AIIMPORTMODEL, model_dispatch, 0, "Model", "nqaiimport", NULL, 0, tags, NULL};
    // The superclass must exist first; if its registration fails, this class is not registered and
    // the result is 0.
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}
