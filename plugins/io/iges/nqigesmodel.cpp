// The IGES options model (2111, a file-format model 1691): no values of its own; each attribute
// writes one option of the store, and every SET is announced to the model's dependents (the
// option gadgets), which show the store. The options are not readable as attributes.
#include <stddef.h>

#include "nqcode/nqimpexp.h"
#include "nqigespriv.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/io/iges/nqiges.h"

namespace nqiges {

namespace {

NqCLASSREG model_reg;

// The store's field at `OFFSET` of its values; nothing is written while there is no store.
template <size_t OFFSET>
int text_set(NqCLASS *, NqOBJ *, void *v)
{
    CConfiguration *c = g_Config;
    if (!c) return 1;
    const char *text = *(const char **)v;
    if (OFFSET == offsetof(ConfigValues, Author)) c->SetAuthor(text);
    if (OFFSET == offsetof(ConfigValues, Organization)) c->SetOrganization(text);
    if (OFFSET == offsetof(ConfigValues, Sender)) c->SetSender(text);
    if (OFFSET == offsetof(ConfigValues, Receiver)) c->SetReceiver(text);
    return 1;
}
template <size_t OFFSET>
int int_set(NqCLASS *, NqOBJ *, void *v)
{
    if (CConfiguration *c = g_Config) *(int *)((char *)static_cast<ConfigValues *>(c) + OFFSET) = *(const NqINT *)v;
    return 1;
}
template <size_t OFFSET>
int switch_set(NqCLASS *, NqOBJ *, void *v)
{
    if (CConfiguration *c = g_Config)
        *(int *)((char *)static_cast<ConfigValues *>(c) + OFFSET) = *(const NqINT *)v ? 1 : 0;
    return 1;
}
template <size_t OFFSET>
int real_set(NqCLASS *, NqOBJ *, void *v)
{
    if (CConfiguration *c = g_Config) *(double *)((char *)static_cast<ConfigValues *>(c) + OFFSET) = *(const double *)v;
    return 1;
}

#define NQIGES_TEXT(name, tag) NqAccess(#name, tag, NqTID_STRING, nullptr, text_set<offsetof(ConfigValues, name)>)
#define NQIGES_INT(name, tag) NqAccess(#name, tag, NqTID_INTEGER, nullptr, int_set<offsetof(ConfigValues, name)>)
#define NQIGES_CHOICE(name, tag, count) NQIGES_INT(name, tag).range(0, (count)-1).refused()
#define NQIGES_SWITCH(name, tag) NqAccess(#name, tag, NqTID_BOOLEAN, nullptr, switch_set<offsetof(ConfigValues, name)>)
#define NQIGES_REAL(name, tag) NqAccess(#name, tag, NqTID_FLOAT, nullptr, real_set<offsetof(ConfigValues, name)>)

const NqTAGNAME model_attrs[] = {
    NQIGES_TEXT(Author, NqIGESMA_Author),
    NQIGES_TEXT(Organization, NqIGESMA_Organization),
    NQIGES_TEXT(Sender, NqIGESMA_Sender),
    NQIGES_TEXT(Receiver, NqIGESMA_Receiver),
    NQIGES_REAL(ModelScale, NqIGESMA_ModelScale),
    NQIGES_CHOICE(Unit, NqIGESMA_Unit, UNIT_COUNT),
    NQIGES_REAL(Scale, NqIGESMA_Scale),
    NQIGES_CHOICE(SDSExport, NqIGESMA_SDSExport, SDS_COUNT),
    NQIGES_CHOICE(TrimExport, NqIGESMA_TrimExport, TRIM_COUNT),
    NQIGES_INT(Hierarchy, NqIGESMA_Hierarchy),
    NQIGES_INT(SeparateLevels, NqIGESMA_SeparateLevels),
    NQIGES_CHOICE(Terminator, NqIGESMA_Terminator, TERMINATOR_COUNT),
    NQIGES_REAL(Tolerance, NqIGESMA_Tolerance),
    NQIGES_INT(ConcatSDSMesh, NqIGESMA_ConcatSDSMesh),
    NQIGES_SWITCH(AutoScale, NqIGESMA_AutoScale),
    NQIGES_REAL(ImportScaleValue, NqIGESMA_ImportScaleValue),
    NQIGES_SWITCH(IGESScale, NqIGESMA_IGESScale),
    NQIGES_SWITCH(CenterModel, NqIGESMA_CenterModel),
    NQIGES_SWITCH(CenterHandles, NqIGESMA_CenterHandles),
    NQIGES_SWITCH(InvisibleConstructors, NqIGESMA_InvisibleConstructors),
    NQIGES_SWITCH(ShowImportDialog, NqIGESMA_ShowImportDialog),
    NQIGES_SWITCH(GroupByColor, NqIGESMA_GroupByColor),
    NQIGES_CHOICE(PolylineImport, NqIGESMA_PolylineImport, POLYLINE_COUNT),
    NQIGES_REAL(PolyhedronDepth, NqIGESMA_PolyhedronDepth),
    NQIGES_SWITCH(PolyForceClosed, NqIGESMA_PolyForceClosed),
    NQIGES_REAL(ImportTolerance, NqIGESMA_ImportTolerance),
    NQIGES_SWITCH(YAsUp, NqIGESMA_YAsUp),
    NQIGES_SWITCH(NoDuplicates, NqIGESMA_NoDuplicates),
    NQIGES_SWITCH(NoTrimming, NqIGESMA_NoTrimming),
    NqTAGNAME{},
};

#undef NQIGES_TEXT
#undef NQIGES_INT
#undef NQIGES_CHOICE
#undef NQIGES_SWITCH
#undef NQIGES_REAL

const NqATTRCLASS model_class = {model_attrs, nullptr, "IGES options", nullptr, nullptr, nullptr};

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterIGESModelClass(NqAPP *app)
{
    if (model_reg.cl) return 1;
    static const NqCLASSDEF def = {
        NqCLID_FILEFORMATMODEL, NqCLID_IGESMODEL, model_dispatch, 0, "Iges", "nqiges", NULL, 0, NULL, "Nordquil"};
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}

} // namespace nqiges
