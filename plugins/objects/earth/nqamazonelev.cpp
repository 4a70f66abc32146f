// The elevation tile (3059, "nqamazonelev", a file data type): a cached terrarium PNG tile read
// through the host's PNG data type and answered as rows of heights in metres.
#include "plugins/objects/earth/nqamazonelev.h"

#include <string.h>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqpng.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqvaltype.h"

namespace {

// Turns the colour pixels of a PNG tile into one channel of heights, by wrapping an image object
// and decoding its rows on demand. Creation opens the tile and passes it to hold_source, which a
// later SET of the source attribute goes through as well. A reader then sends BEGIN, GETROWRAW for
// the rows it wants, and END: BEGIN makes the row buffer, elev_row fills it from the source and
// decodes it, and END frees it. The source, the buffer and the begun flag live in ElevData, and
// hold_source replaces them together.
NqCLASSREG elev_reg;

// rowsize is the exact byte count of row, which free_row needs to give the memory back; a width of
// 256 at bpp 3 makes 768. begun is a flag, not a count: it tells whether the source was sent a
// BEGIN that still needs its END.
struct ElevData {
    NqOBJ *source; // referenced
    NqINT width, height;
    unsigned char *row; // one source row, between BEGIN and END
    NqINT rowsize;
    NqINT begun;
    NqINT bpp; // bytes per source pixel: 3 or 4
};

ElevData *idata(NqCLASS *cl, NqOBJ *obj) { return (ElevData *)NqCL_IADDR(cl, obj); }

// The bytes a pixel of an image the heights can be read from: 8-bit RGB (3) or RGBA (4), else 0.
int pixel_bytes(NqOBJ *image)
{
    // Both start at 0, so an object that leaves these attributes unanswered is refused.
    NqINT subcount = 0, type = 0;
    NqGetAttrs(image, NqDTYPEA_SubCount, &subcount, NqDTYPEA_ChannelType, &type, NqTAG_END);
    return type == NqTID_BYTE && (subcount == 3 || subcount == 4) ? subcount : 0;
}

void free_row(ElevData *d)
{
    if (d->row) NqFreeMem(d->row, (NqSIZE)d->rowsize);
    d->row = nullptr;
    d->rowsize = 0;
}

// Swaps the image that is read and keeps the references in step; a null source just lets go of the
// old one, which is how DELETE uses it. A refused image changes nothing, so the previous source
// stays in use.
bool hold_source(NqOBJ *obj, ElevData *d, NqOBJ *source)
{
    if (source == d->source) return true;
    int bpp = 0;
    if (source && !(bpp = pixel_bytes(source))) {
        char *name = nullptr;
        NqGetAttrs(source, NqDTFA_FileName, &name, NqTAG_END);
        NqFAIL(false, "Elevation tile '%s': only images of 8-bit RGB or RGBA pixels hold heights",
               NqShown(name ? name : "").text);
    }
    if (source) NqSendMsgA3(source, NqRM_REF, NULL, NULL, NULL);
    NqOBJ *old = d->source;
    if (old && d->begun) NqSendMsgA3(old, NqDTYPEM_END, NULL, NULL, NULL);
    d->begun = 0;
    // The buffer was sized for the old image's width and bpp, so it cannot serve the new one;
    // elev_begin makes another.
    free_row(d);
    d->source = source;
    if (old) NqSendMsgA3(old, NqRM_UNREF, NULL, NULL, NULL);
    if (!source) return true;
    d->bpp = bpp;
    NqGetAttrs(source, NqDTYPEA_Width, &d->width, NqDTYPEA_Height, &d->height, NqTAG_END);
    NqSetAttrs(obj, NqDTYPEA_Width, NqIntToWord(d->width), NqDTYPEA_Height, NqIntToWord(d->height), NqTAG_END);
    return true;
}

int source_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = idata(cl, obj)->source;
    return 1;
}
int source_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *s = *(NqOBJ **)v;
    if (s && !NqObjectIsOfKind(s, NqCLID_DATATYPE)) NqFAIL(0, "An elevation tile reads an image only");
    return hold_source(obj, idata(cl, obj), s) ? 1 : 0;
}

const NqTAGNAME elev_attrs[] = {
    NqAccess("Source", NqAMAZONELEVA_Source, NqTID_OBJECT, source_get, source_set).hidden(),
    NqConstant("SubCount", NqDTYPEA_SubCount, 1).hidden(),
    NqConstant("ChannelType", NqDTYPEA_ChannelType, NqTID_FLOAT).hidden(),
    NqConstant("NormValue", NqDTYPEA_NormValue, 1).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS elev_class = {elev_attrs, nullptr, "AmazonElevation", nullptr, nullptr, nullptr};

void *elev_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &elev_class);
    if (!o) return nullptr;
    char *name = nullptr;
    NqGetAttrs(o, NqDTFA_FileName, &name, NqTAG_END);
    NqOBJ *png = nullptr;
    if (name && *name && NqFileMatchExtension((char *)".avs", name) && NqClassFind(NqCLID_PNG))
        png = (NqOBJ *)NqObjectCreate(NqCLID_PNG, NqDTFA_FileName, name, NqDTFA_Mode, NqIntToWord(NqDTMODE_READ),
                                      NqPNGA_Extension, ".avs", NqTAG_END);
    // On success hold_source has taken its own reference. On failure the image has no owner yet,
    // so it is deleted here along with the half-made tile.
    if (!png || !hold_source(o, idata(cl, o), png)) {
        if (png) NqObjectDelete(png);
        NqObjectDelete(o);
        return nullptr;
    }
    return o;
}

void *elev_begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDTYPEM_BEGIN, p1, p2, p3)) return nullptr;
    ElevData *d = idata(cl, obj);
    if (!d->source) return nullptr;
    // A repeated BEGIN reaches the source only once, so the single END sent by elev_end balances
    // it.
    if (!d->begun) {
        if (!NqSendMsgA3(d->source, NqDTYPEM_BEGIN, NULL, NULL, NULL)) return nullptr;
        d->begun = 1;
    }
    // Read again at each BEGIN, since both the buffer size below and the loop in elev_row depend
    // on it.
    NqGetAttrs(d->source, NqDTYPEA_Width, &d->width, NqTAG_END);
    const NqINT size = d->width > 0 ? d->width * d->bpp : 0;
    if (d->row && d->rowsize == size) return obj; // a second BEGIN keeps the row it has
    free_row(d);
    if (size <= 0) return nullptr;
    d->row = (unsigned char *)NqAllocMem((NqSIZE)size, 0);
    if (!d->row) return nullptr;
    d->rowsize = size;
    return obj;
}

void *elev_row(NqOBJ *obj, ElevData *d, intptr_t y, double *out)
{
    if (!d->source || !d->row || !out) return obj;
    // The source's own rows are its 8-bit pixels (refused otherwise): no conversion between.
    if (!NqSendMsgA3(d->source, NqDTYPEM_GETROWRAW, NqIntToWord(y), NULL, d->row)) return nullptr;
    for (NqINT i = 0; i < d->width; i++) {
        const unsigned char *p = d->row + (size_t)i * d->bpp;
        // Stepping by bpp passes over the alpha byte of RGBA. In the terrarium encoding a height
        // is R * 256 + G + B / 256 - 32768, so the pixel 128, 10, 128 means 10.5 metres.
        out[i] = NqTerrariumHeight(p[0], p[1], p[2]);
    }
    return obj;
}

void *elev_end(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqDTYPEM_END, p1, p2, p3);
    ElevData *d = idata(cl, obj);
    if (d->source && d->begun) NqSendMsgA3(d->source, NqDTYPEM_END, NULL, NULL, NULL);
    d->begun = 0;
    free_row(d);
    return obj;
}

void *elev_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &elev_class);
    if (!c) return nullptr;
    ElevData *d = idata(cl, c);
    const ElevData *s = idata(cl, obj);
    // The copy shares the source but not its open state. The buffer belongs to the original, and
    // keeping its pointer would free the same memory twice.
    d->begun = 0;
    d->row = nullptr;
    d->rowsize = 0;
    // Taken before the allocation below can fail, because deleting the copy releases the source
    // through hold_source.
    if (d->source) NqSendMsgA3(d->source, NqRM_REF, NULL, NULL, NULL);
    // Just the size is carried over, not the bytes: elev_row fills the buffer before it decodes
    // from it.
    if (s->row) {
        d->row = (unsigned char *)NqAllocMem((NqSIZE)s->rowsize, 0);
        if (!d->row) {
            NqObjectDelete(c);
            return nullptr;
        }
        d->rowsize = s->rowsize;
    }
    return c;
}

void *elev_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return elev_create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&elev_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return elev_copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &elev_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    ElevData *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE: hold_source(obj, d, nullptr); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqDTYPEM_BEGIN: return elev_begin(cl, obj, p1, p2, p3);
    case NqDTYPEM_END: return elev_end(cl, obj, p1, p2, p3);
    case NqDTYPEM_GETROWRAW: return elev_row(obj, d, NqWordToInt(p1), (double *)p3);
    case NqDTYPEM_GETPIXEL: return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterAmazonElevationClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_DTFILE,  NqCLID_AMAZONELEVATION,
                                   elev_dispatch,  (int)sizeof(ElevData),
                                   "nqamazonelev", "nqearth",
                                   NULL,           0,
                                   NULL,           NULL};
    if (elev_reg.cl && NqClassFind(NqCLID_AMAZONELEVATION)) return 1;
    // The file data type is the base class, so it has to be registered before this class can
    // derive from it.
    if (!NqRegisterDtFileClass(app)) return 0;
    return NqClassRegister(app, &def, &elev_reg);
}
