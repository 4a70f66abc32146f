// The OBJ options model "model" (2229, a file-format model 1691): no values of its own, each
// attribute a view of one class attribute of the OBJ format class (one set per process).
#include "nqcode/nqimpexp.h"
#include "nqobjpriv.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Presents the OBJ format's class attributes as the attributes of a model object, so that a gadget
// can show and change them. Each row of the table pairs a model tag with a class tag, and
// templates build a getter and a setter for that pair at compile time. The dispatcher offers a
// message to the table first and passes what it does not answer to the superclass. Because the
// values live in the format class, all model objects show the same settings, and a change through
// one is a change for all.
NqLOCALE model_texts[] = {{(char *)"ExportedFrom", (char *)"# Exported from Nordquil3D", 0}};

NqCLASSREG model_reg;

// GET writes the class attribute through the pointer given; 0 while the format class is
// missing (the tag is then the superclass's).
template <NqINT CLTAG>
int class_get(NqCLASS *, NqOBJ *, void *v)
{
    // The class is looked up first, so its attributes are asked for only when it is registered; a
    // result of 0 from NqGetClassAttrs counts as success.
    return NqClassFind(NqCLID_NQOBJFMT) && NqGetClassAttrs(NqCLID_NQOBJFMT, CLTAG, v, NqTAG_END) == 0;
}
// Serves booleans and integers alike: v points to an NqINT in both cases, and the value itself
// travels in the tag list.
template <NqINT CLTAG>
int int_set(NqCLASS *, NqOBJ *, void *v)
{
    NqTAG one[] = {{CLTAG, NqIntToWord(*(const NqINT *)v)}, {NqTAG_END, NULL}};
    return NqClassFind(NqCLID_NQOBJFMT) && NqSetClassAttrsA(NqCLID_NQOBJFMT, one) == 0;
}
// Unlike an integer, a double travels in the tag list by its address.
template <NqINT CLTAG>
int float_set(NqCLASS *, NqOBJ *, void *v)
{
    double value = *(const double *)v;
    // CLTAG is fixed at compile time, so only the density is raised to its lower limit, 0.25
    // becoming 1.0; other numbers pass unchanged.
    if (CLTAG == NQOBJFMTCLA_Density && value < 1.0) value = 1.0;
    // The address is that of the local copy, which lives until the call below has returned, so the
    // caller's value is not altered by the limit.
    NqTAG one[] = {{CLTAG, &value}, {NqTAG_END, NULL}};
    return NqClassFind(NqCLID_NQOBJFMT) && NqSetClassAttrsA(NqCLID_NQOBJFMT, one) == 0;
}

// A boolean row uses int_set as well; it differs from choice() only in the type it declares.
template <NqINT TAG, NqINT CLTAG>
NqAttr on_off(const char *name)
{
    return NqAccess(name, TAG, NqTID_BOOLEAN, class_get<CLTAG>, int_set<CLTAG>).hidden();
}
template <NqINT TAG, NqINT CLTAG>
NqAttr choice(const char *name)
{
    return NqAccess(name, TAG, NqTID_INTEGER, class_get<CLTAG>, int_set<CLTAG>).hidden();
}
// Floating-point rows need float_set: int_set would read the first bytes of the double as an
// integer.
template <NqINT TAG, NqINT CLTAG>
NqAttr number(const char *name)
{
    return NqAccess(name, TAG, NqTID_FLOAT, class_get<CLTAG>, float_set<CLTAG>).hidden();
}

// The rows are views of the format's public class attributes and are not listed again.
const NqTAGNAME model_attrs[] = {
    on_off<OBJIMPEXPMA_CreateGroups, NQOBJFMTCLA_CreateGroups>("CreateGroups"),
    on_off<OBJIMPEXPMA_Level, NQOBJFMTCLA_Level>("PlaceInLevel"),
    on_off<OBJIMPEXPMA_ExportUVCoords, NQOBJFMTCLA_ExportUVCoords>("ExportUVCoords"),
    on_off<OBJIMPEXPMA_ImportUVCoords, NQOBJFMTCLA_ImportUVCoords>("ImportUVCoords"),
    on_off<OBJIMPEXPMA_ExportMaterials, NQOBJFMTCLA_ExportMaterials>("ExportMaterials"),
    on_off<OBJIMPEXPMA_ImportMaterials, NQOBJFMTCLA_ImportMaterials>("ImportMaterials"),
    on_off<OBJIMPEXPMA_SelectedObjects, NQOBJFMTCLA_SelectedObjects>("SelectedObjects"),
    on_off<OBJIMPEXPMA_ExportHierarchy, NQOBJFMTCLA_ExportHierarchy>("ExportHierarchy"),
    on_off<OBJIMPEXPMA_UniqueObjects, NQOBJFMTCLA_UniqueObjects>("UniqueObjects"),
    choice<OBJIMPEXPMA_GroupMethod, NQOBJFMTCLA_GroupMethod>("GroupMethod"),
    choice<OBJIMPEXPMA_UVMethod, NQOBJFMTCLA_UVMethod>("UVMethod"),
    number<OBJIMPEXPMA_ExportScale, NQOBJFMTCLA_ExportScale>("ExportScale"),
    number<OBJIMPEXPMA_ImportScale, NQOBJFMTCLA_ImportScale>("ImportScale"),
    number<OBJIMPEXPMA_Density, NQOBJFMTCLA_Density>("Resolution").range(1, NqOBJFMT_MAXDENSITY),
    on_off<OBJIMPEXPMA_Normals, NQOBJFMTCLA_ExportNormals>("ExportNormals"),
    on_off<OBJIMPEXPMA_SdsToTriset, NQOBJFMTCLA_ExportSdsToTriset>("ExportSdsToTriset"),
    choice<OBJIMPEXPMA_ObjectsMethod, NQOBJFMTCLA_ObjectsMethod>("ObjectsMethod"),
    on_off<OBJIMPEXPMA_SuppressInvisible, NQOBJFMTCLA_SuppressInvisible>("SuppressInvisible"),
    on_off<OBJIMPEXPMA_FlipNormals, NQOBJFMTCLA_FlipNormals>("FlipNormals"),
    on_off<OBJIMPEXPMA_FoldOutOfRangeUV, NQOBJFMTCLA_FoldOutOfRangeUV>("FoldOutOfRangeUV"),
    on_off<OBJIMPEXPMA_InvertV, NQOBJFMTCLA_InvertV>("InvertV"),
    NqTAGNAME{},
};
const NqATTRCLASS model_class = {model_attrs, nullptr, "OBJ options", nullptr, nullptr, nullptr};

// An answer from the table ends the message here; anything else goes up to the superclass.
void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Only when the message is sent to the class itself is the registration released; the message
    // then still goes on to the code below.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
    // answer is read only after NqAttrHandle has reported that it handled the message, as it has
    // no value before that.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterObjImpExpModelClass(NqAPP *app)
{
    // A second call finds the class in place and reports success without registering it again.
    if (model_reg.cl) return 1;
    // The instance size is 0 because the model keeps no values. The 1 after model_texts is its
    // number of entries and has to grow with it.
    static const NqCLASSDEF def = {NqCLID_FILEFORMATMODEL,
                                   NqCLID_OBJIMPEXP_MODEL,
                                   model_dispatch,
                                   0,
                                   "model",
                                   "nqobjfmt",
                                   model_texts,
                                   1,
                                   NULL,
                                   NULL};
    // The superclass comes first, and this class is registered only if that succeeded.
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}
