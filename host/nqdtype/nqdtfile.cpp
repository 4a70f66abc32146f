// The file data type (204, "dtfile"): the file name and mode of a data type that lives in a
// file. The subclasses of this host open and close their files themselves.
#include "nqdtypeint.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"

using namespace nqdtype;

namespace {

// Keeps the file name, mode, open/close flag and file object of a data type and serves them as
// attributes; it opens nothing itself. The dispatcher sends creation tags, sets and gets through
// handle_attributes, which tries set_own or get_own on each tag and passes the rest to the
// superclass. The file name is a private copy released on deletion, while the file object is only
// a stored pointer that is not released here.
struct DTFileData {
    char *filename; // owned copy
    NqINT mode;
    NqINT openclose;
    NqOBJ *file;
};

DTFileData *instance_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<DTFileData *>(NqCL_IADDR(cl, obj)); }

bool set_own(DTFileData *d, NqTAG *t)
{
    switch (t->ident) {
    case NqDTFA_FileName:
        NqStrFree(d->filename);
        d->filename = t->value ? NqStrDup(static_cast<const char *>(t->value)) : nullptr;
        return true;
    case NqDTFA_Mode: d->mode = NqWordToInt(t->value); return true;
    case NqDTFA_OpenClose: d->openclose = NqWordToInt(t->value); return true;
    case NqDTFA_File: d->file = static_cast<NqOBJ *>(t->value); return true;
    default: return false;
    }
}

bool get_own(DTFileData *d, NqTAG *t)
{
    switch (t->ident) {
    // Hands out the object's own string, not a copy, so the pointer holds only until the name is
    // set again or the object is deleted.
    case NqDTFA_FileName: put_value<char *>(t->value, d->filename); return true;
    case NqDTFA_Mode: put_value<int>(t->value, d->mode); return true;
    case NqDTFA_OpenClose: put_value<int>(t->value, d->openclose); return true;
    case NqDTFA_File: put_value<NqOBJ *>(t->value, d->file); return true;
    default: return false;
    }
}

void *handle_attributes(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    DTFileData *d = instance_data(cl, obj);
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != nullptr) {
        // For a set, the tag's value is the new value itself; for a get, it is the address the
        // answer is written to, and put_value skips a null one.
        bool own = method == NqRM_SET ? set_own(d, t) : get_own(d, t);
        if (!own) NqATTRSUPER(t->ident, t->value, creating);
    }
    return NqATTREND(cl, obj);
}

NqCLASSREG dtfile_reg;

void *dtfile_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = static_cast<NqOBJ *>(NqDoSuperA3(cl, obj, method, p1, p2, p3));
        if (!o) return nullptr;
        // The default goes in before the creation tags are applied, so a caller's NqDTFA_OpenClose
        // of 0 still wins.
        instance_data(cl, o)->openclose = 1;
        handle_attributes(cl, o, NqRM_SET, static_cast<NqTAG *>(p3), true);
        return o;
    }
    case NqRM_DELETE:
        // The name is freed before the superclass handles the deletion, as the instance data must
        // not be touched after that.
        NqStrFree(instance_data(cl, obj)->filename);
        instance_data(cl, obj)->filename = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return handle_attributes(cl, obj, method, static_cast<NqTAG *>(p3), false);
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
