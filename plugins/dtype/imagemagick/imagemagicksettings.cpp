// The ImageMagick output settings ("nqoimagemagick", 2961): a quality kept with the scene; at
// BEGIN they make the write-mode ImageMagick data type, which takes no rows.
#include <stdio.h>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqoutput.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"

namespace {

// Keeps an image quality of 0 to 100, as an attribute and as part of the saved record, and turns
// it into a write-mode image object for the length of an output run. BEGIN makes that object from
// the path and quality held at that moment and attaches it as the output object; END and DELETE
// detach it. settings_dispatch routes these messages and offers the rest to the attribute table,
// then to the base class. Registration brings in the output base class and the ImageMagick data
// type first.
NqCLASSREG settings_reg;
int objects_made = 0;

struct SettingsData {
    NqINT quality;
    // Set from the BEGIN that made the object until END or DELETE, and null otherwise; begin tests
    // it to decide whether to make one.
    NqOBJ *output;
    // Its address goes to the image object as NqRA_Error, and error_get answers from it.
    int error;
};

SettingsData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<SettingsData *>(NqCL_IADDR(cl, obj)); }

int error_get(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int why)
{
    if (entry->ident != NqRA_Error || why != NqACH_GET || !entry->value) return NqREST_PASS;
    *(int *)entry->value = Data(cl, obj)->error;
    return NqREST_TAKEN;
}

// The quality is announced (one undo step for an edit); the model's dependents follow it.
const NqTAGNAME settings_attrs[] = {
    NqField("Quality", NqIMAGEMAGICKOSETA_Quality, NqTID_INTEGER, NqIN(SettingsData, quality)).range(0, 100),
    NqTableEnd().rest_to(nullptr, error_get),
};
const SettingsData settings_defaults = {80, nullptr, 0};
const NqATTRCLASS settings_class = {settings_attrs, &settings_defaults, "ImageMagickSettings", nullptr, nullptr,
                                    nullptr};

NqOBJ *file_of(void *p3) { return (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_FileObject, nullptr); }

// The quality follows the base class's part of the record as one long. read_record must take both
// in the same order.
void *write_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = file_of(p3);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, p3)) return nullptr;
    if (!NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(Data(cl, obj)->quality))) return nullptr;
    return NqIntToWord(1);
}

void *read_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = file_of(p3);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, p3)) return nullptr;
    NqLONG quality = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &quality)) return nullptr;
    // The same bounds as the Quality attribute, both ends included, because a record does not pass
    // through the attribute table: 100 is taken, 101 is not.
    if (quality < 0 || quality > 100) NqFAIL(nullptr, "ImageMagick output record: quality %d refused", (int)quality);
    Data(cl, obj)->quality = (NqINT)quality;
    return NqIntToWord(1);
}

void *begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    SettingsData *d = Data(cl, obj);
    // An object still held from an earlier BEGIN is used again, with the path and quality it was
    // made with.
    if (!d->output) {
        char *path = nullptr;
        NqGetAttrs(obj, NqOUTPA_Path, &path, NqTAG_END);
        NqOBJ *made = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICK, NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                                              NqDTFA_FileName, path ? path : "", NqIMAGEMAGICKA_Quality,
                                              NqIntToWord(d->quality), NqRA_Error, &d->error, NqTAG_END);
        if (!made) return nullptr;
        // Attached before the base class handles BEGIN, so that the output object is in place when
        // that step runs.
        NqSetAttrs(obj, NqOUTPA_OutputObject, made, NqTAG_END);
        d->output = made;
    }
    return NqDoSuperA3(cl, obj, NqOUTPM_BEGIN, p1, p2, p3);
}

void *end(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The base class finishes while the output object is still attached; only then is it taken
    // away.
    void *r = NqDoSuperA3(cl, obj, NqOUTPM_END, p1, p2, p3);
    SettingsData *d = Data(cl, obj);
    if (d->output) NqSetAttrs(obj, NqOUTPA_OutputObject, nullptr, NqTAG_END);
    d->output = nullptr;
    return r;
}

void *settings_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[32];
    // objects_made counts successes only, so a failed creation uses up no number: the first name
    // is IMAGEMAGICK0, the next IMAGEMAGICK1. The buffer lives in this call, so the tag pointing
    // to it must not be kept.
    snprintf(name, sizeof name, "IMAGEMAGICK%d", objects_made);
    NqTAG own[] = {{NqOUTPA_Extension, (void *)".jpg"},
                   {NqOUTPA_IsFinal, NqIntToWord(1)},
                   {NqRA_Name, name},
                   {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, own, &settings_class);
    if (o) ++objects_made;
    return o;
}

void *settings_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return settings_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &settings_class);
        // The copy starts without an output object: its own BEGIN makes one, and its END cannot
        // act on the original's.
        if (c) Data(cl, c)->output = nullptr;
        return c;
    }
    case NqRM_DELETE: {
        SettingsData *d = Data(cl, obj);
        if (d->output) NqSetAttrs(obj, NqOUTPA_OutputObject, nullptr, NqTAG_END);
        d->output = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_WRITE: return write_record(cl, obj, p1, p2, p3);
    case NqRM_READ: return read_record(cl, obj, p1, p2, p3);
    case NqOUTPM_BEGIN: return begin(cl, obj, p1, p2, p3);
    case NqOUTPM_END: return end(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        // The registration is freed only when the message is for this very class, not when it
        // arrives here for another object.
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&settings_reg);
            objects_made = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &settings_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterImageMagickSettingsClass(NqAPP *app)
{
    if (settings_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_OUTPUT,     NqCLID_IMAGEMAGICKSETTINGS,
                                   settings_dispatch, (int)sizeof(SettingsData),
                                   "nqoimagemagick",  "nqimagemagick",
                                   nullptr,           0,
                                   nullptr,           "Nordquil"};
    // def names NqCLID_OUTPUT as the base, and the message below ties the settings to
    // NqCLID_IMAGEMAGICK, so both must exist first.
    if (!NqRegisterOutputClass(app) || !NqRegisterImageMagickClass(app)) return 0;
    if (!NqClassRegister(app, &def, &settings_reg)) return 0;
    NqSendClassMsgA3(NqCLID_OUTPUT, NqOUTPCM_REGISTERIMAGEFORMAT, NqIntToWord(NqCLID_IMAGEMAGICKSETTINGS), nullptr,
                     NqIntToWord(NqCLID_IMAGEMAGICK));
    return 1;
}
