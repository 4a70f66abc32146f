// The DEM options model "model" (2242, a file-format model 1691): the grid size of the file
// being imported, and each option a view of one class attribute of the DEM format class (one
// set per process), corrected as it is stored.
#include <stddef.h>

#include "nqcode/nqimpexp.h"
#include "nqdempriv.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqLOCALE model_texts[] = {{(char *)"XXX", (char *)"XXX", 0}};

NqCLASSREG model_reg;

struct ModelData {
    NqINT colCount, rowCount;
};

ModelData *mdata(NqCLASS *cl, NqOBJ *obj) { return (ModelData *)NqCL_IADDR(cl, obj); }

// GET writes the class attribute through the pointer given; 0 while the format class is
// missing (the tag is then the superclass's).
template <NqINT CLTAG>
int class_get(NqCLASS *, NqOBJ *, void *v)
{
    return NqClassFind(NqCLID_NQDEMFMT) && NqGetClassAttrs(NqCLID_NQDEMFMT, CLTAG, v, NqTAG_END) == 0;
}
int put_int(NqINT cltag, NqINT value)
{
    NqTAG one[] = {{cltag, NqIntToWord(value)}, {NqTAG_END, NULL}};
    return NqClassFind(NqCLID_NQDEMFMT) && NqSetClassAttrsA(NqCLID_NQDEMFMT, one) == 0;
}

// The scales: a negative one is stored as 1.
template <NqINT CLTAG>
int scale_set(NqCLASS *, NqOBJ *, void *v)
{
    double value = *(const double *)v;
    if (value < 0) value = 1.0;
    NqTAG one[] = {{CLTAG, &value}, {NqTAG_END, NULL}};
    return NqClassFind(NqCLID_NQDEMFMT) && NqSetClassAttrsA(NqCLID_NQDEMFMT, one) == 0;
}
// The intervals: below 1 stored as 1.
template <NqINT CLTAG>
int interval_set(NqCLASS *, NqOBJ *, void *v)
{
    const NqINT value = *(const NqINT *)v;
    return put_int(CLTAG, value < 1 ? 1 : value);
}
// The first row and column: a negative one is stored as 0.
template <NqINT CLTAG>
int first_set(NqCLASS *, NqOBJ *, void *v)
{
    const NqINT value = *(const NqINT *)v;
    return put_int(CLTAG, value < 0 ? 0 : value);
}
// The last row and column: negative means the last one of the file (or the file's last
// whatever its size, while the size is not known); one at or beyond a known size is the last.
NqINT last_of(NqINT value, NqINT count)
{
    if (value < 0) return count > 0 ? count - 1 : NqDEMFMT_LAST;
    if (count > 0 && value >= count) return count - 1;
    return value;
}
int end_col_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return put_int(NQDEMFMTCLA_EndCol, last_of(*(const NqINT *)v, mdata(cl, obj)->colCount));
}
int end_row_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return put_int(NQDEMFMTCLA_EndRow, last_of(*(const NqINT *)v, mdata(cl, obj)->rowCount));
}
template <NqINT CLTAG>
int flag_set(NqCLASS *, NqOBJ *, void *v)
{
    return put_int(CLTAG, *(const NqINT *)v);
}

// The rows are views of the format's public class attributes and are not listed again.
const NqTAGNAME model_attrs[] = {
    NqAccess("HorScale", NQDEMFMTMA_HorScale, NqTID_FLOAT, class_get<NQDEMFMTCLA_HorScale>,
             scale_set<NQDEMFMTCLA_HorScale>)
        .hidden(),
    NqAccess("VertScale", NQDEMFMTMA_VertScale, NqTID_FLOAT, class_get<NQDEMFMTCLA_VertScale>,
             scale_set<NQDEMFMTCLA_VertScale>)
        .hidden(),
    NqAccess("ColInt", NQDEMFMTMA_ColInt, NqTID_INTEGER, class_get<NQDEMFMTCLA_ColInt>,
             interval_set<NQDEMFMTCLA_ColInt>)
        .hidden(),
    NqAccess("RowInt", NQDEMFMTMA_RowInt, NqTID_INTEGER, class_get<NQDEMFMTCLA_RowInt>,
             interval_set<NQDEMFMTCLA_RowInt>)
        .hidden(),
    NqAccess("StartCol", NQDEMFMTMA_StartCol, NqTID_INTEGER, class_get<NQDEMFMTCLA_StartCol>,
             first_set<NQDEMFMTCLA_StartCol>)
        .hidden(),
    NqAccess("EndCol", NQDEMFMTMA_EndCol, NqTID_INTEGER, class_get<NQDEMFMTCLA_EndCol>, end_col_set).hidden(),
    NqAccess("StartRow", NQDEMFMTMA_StartRow, NqTID_INTEGER, class_get<NQDEMFMTCLA_StartRow>,
             first_set<NQDEMFMTCLA_StartRow>)
        .hidden(),
    NqAccess("EndRow", NQDEMFMTMA_EndRow, NqTID_INTEGER, class_get<NQDEMFMTCLA_EndRow>, end_row_set).hidden(),
    NqAccess("Phong", NQDEMFMTMA_Phong, NqTID_BOOLEAN, class_get<NQDEMFMTCLA_Phong>, flag_set<NQDEMFMTCLA_Phong>)
        .hidden(),
    NqAccess("HideGeometry", NQDEMFMTMA_HideGeometry, NqTID_BOOLEAN, class_get<NQDEMFMTCLA_HideGeometry>,
             flag_set<NQDEMFMTCLA_HideGeometry>)
        .hidden(),
    NqField("ColCount", NQDEMFMTMA_ColCount, NqTID_INTEGER, NqIN(ModelData, colCount)).floor(0),
    NqField("RowCount", NQDEMFMTMA_RowCount, NqTID_INTEGER, NqIN(ModelData, rowCount)).floor(0),
    NqTAGNAME{},
};
const NqATTRCLASS model_class = {model_attrs, nullptr, "USGS DEM options", nullptr, nullptr, nullptr};

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) {
        NqClassRegFree(&model_reg);
        return NULL;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterNqdemfmtModelClass(NqAPP *app)
{
    if (model_reg.cl) return 1;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_FILEFORMATMODEL,
                                   NqCLID_NQDEMFMT_MODEL,
                                   model_dispatch,
                                   (int)sizeof(ModelData),
                                   "model",
                                   "nqdemfmt",
                                   model_texts,
                                   1,
                                   tags,
                                   NULL};
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}
