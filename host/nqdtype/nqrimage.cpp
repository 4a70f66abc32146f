// The render image (559, "nqrimage"): opens an image file by its extension and holds it.
#include "nqdtype/nqrimage.h"

#include <string.h>
#include <strings.h>

#include "nqdtype/nqbmp.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqrawimage.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Opens the picture while the object is being created and then holds a reference to it until the
// object is deleted. Creation picks a file class from the name's extension, opens the file through
// it for reading, and only then makes the object itself, so a failed open leaves nothing half
// built. Copy and delete keep the reference count in step with the number of holders, and whatever
// is not handled here goes on to the attribute table and the superclass.
NqCLASSREG rimage_reg;

struct RImageData {
    NqOBJ *image; // referenced
};

// The image opened is handed out, never set; the file's name, the progress hook and its data
// are creation tags.
const NqTAGNAME rimage_attrs[] = {
    NqField("RamImage", NqRIMGA_RamImage, NqTID_OBJECT, NqIN(RImageData, image)).readonly(),
    NqTAGNAME{},
};
const NqATTRCLASS rimage_class = {rimage_attrs, nullptr, "RenderImage", nullptr, nullptr, nullptr};

// Compares the tail of the name without regard to case. For "a.BMP" and ".bmp", n is 5 and e is 4,
// so the comparison starts at offset 1. A name that is nothing but the extension does not match,
// because n must exceed e.
bool has_extension(const char *name, const char *ext)
{
    const size_t n = strlen(name), e = strlen(ext);
    return n > e && strcasecmp(name + n - e, ext) == 0;
}

void *rimage_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const char *name = (const char *)NqTagVal(tags, NqRIMGA_FileName, NULL);
    auto hook = (NqRIMGPROGRESSHOOK)NqTagVal(tags, NqRIMGA_ProgressHook, NULL);
    void *data = NqTagVal(tags, NqRIMGA_ProgressData, NULL);
    int *error = (int *)NqTagVal(tags, NqRA_Error, NULL);
    if (!name) return NULL;
    const NqCLID clid = has_extension(name, NqRAWFILE_EXTENSION) ? NqCLID_RAWFILE
                        : has_extension(name, ".bmp")            ? NqCLID_BMP
                                                                 : 0;
    if (!clid) {
        if (error) *error = NqFERR_NOFILE;
        return NULL;
    }
    // The hook can cancel by answering false, here before anything is opened and again at 100,
    // when the opened image has to be deleted.
    if (hook && !hook(0, data)) return NULL;
    NqOBJ *image = (NqOBJ *)NqObjectCreate(clid, NqDTFA_FileName, name, NqDTFA_Mode, NqIntToWord(NqDTMODE_READ),
                                           NqRA_Error, error, NqTAG_END);
    if (!image) return NULL;
    if (hook && !hook(100, data)) {
        NqObjectDelete(image);
        return NULL;
    }
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &rimage_class);
    if (!o) {
        NqObjectDelete(image);
        return NULL;
    }
    // The reference is taken last, so the failure paths above can simply delete the image.
    // NqRM_DELETE gives it back.
    NqSendMsgA(image, NqRM_REF, NULL);
    ((RImageData *)NqCL_IADDR(cl, o))->image = image;
    return o;
}

void *rimage_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return rimage_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        // A copy holds the original's image with a reference of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &rimage_class);
        NqOBJ *image = c ? ((RImageData *)NqCL_IADDR(cl, c))->image : NULL;
        if (image) NqSendMsgA(image, NqRM_REF, NULL);
        return c;
    }
    case NqRM_DELETE: {
        RImageData *d = (RImageData *)NqCL_IADDR(cl, obj);
        NqOBJ *image = d->image;
        d->image = NULL;
        if (image) NqSendMsgA(image, NqRM_UNREF, NULL);
        break;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&rimage_reg);
        break;
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rimage_class, &answer)) return answer;
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRenderImageClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_RIMAGE, rimage_dispatch, (int)sizeof(RImageData), "nqrimage", "nqdtype", NULL, 0,
        NULL,        NULL};
    // The file classes come first because creation makes objects of them; the first failure stops
    // the chain.
    return NqRegisterRawFileClass(app) && NqRegisterBMPClass(app) && NqClassRegister(app, &def, &rimage_reg);
}
