// The file data type (204, "dtfile"): the file name and mode of a data type that lives in a
// file. The subclasses of this host open and close their files themselves.
#include "nqdtypeint.h"
#include "oops/nqattrtable.h"

using namespace nqdtype;

namespace {

struct DTFileData {
    char *filename; // owned copy
    NqINT mode;
    NqINT openclose;
    NqOBJ *file;
};

const NqTAGNAME dtfile_attrs[] = {
    NqField("FileName", NqDTFA_FileName, NqTID_STRING, NqIN(DTFileData, filename)).subtyped(NqTNS_FILENAME),
    NqField("Mode", NqDTFA_Mode, NqTID_INTEGER, NqIN(DTFileData, mode)),
    NqField("OpenClose", NqDTFA_OpenClose, NqTID_BOOLEAN, NqIN(DTFileData, openclose)),
    NqField("File", NqDTFA_File, NqTID_OBJECT, NqIN(DTFileData, file)),
    NqTAGNAME{},
};
// A data type in a file opens and closes it itself unless told otherwise.
const DTFileData dtfile_defaults = {nullptr, 0, 1, nullptr};
const NqATTRCLASS dtfile_class = {dtfile_attrs, &dtfile_defaults, "DTFile", nullptr, nullptr, nullptr};

NqCLASSREG dtfile_reg;

void *dtfile_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &dtfile_class, &answer)) return answer;
    switch (method) {
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&dtfile_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterDTFileClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_DATATYPE, NqCLID_DTFILE, dtfile_dispatch, static_cast<int>(sizeof(DTFileData)),
        "dtfile",        "nqdtype",     nullptr,         0,
        nullptr,         nullptr};
    return NqRegisterDataTypeClass(app) && NqClassRegister(app, &def, &dtfile_reg);
}

int NqRegisterDtFileClass(NqAPP *app) { return NqRegisterDTFileClass(app); }
