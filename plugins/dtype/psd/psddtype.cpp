// The PSD image file data type ("Photoshop", 2246): a PSD document read whole at creation, or
// made at NqDTYPEM_BEGIN, filled by rows and written at NqDTYPEM_END through the kernel's
// write path. The model's exceptions are caught at each message and reported as error codes.
#include <stdio.h>
#include <string.h>

#include <new>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqsystem/nqerrordialog.h"
#include "oops/nqattrtable.h"
#include "oops/nqerrdb.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/psd/nqpsdfmt.h"
#include "plugins/dtype/psd/psdfile.h"

namespace {

// Connects the object system's image messages to a PSDFile document. A read-mode object loads its
// whole document at creation and is deleted if that fails; a write-mode object holds only settings
// until BEGIN builds an empty document from them, rows then fill it, and END sends it to disk. Two
// stored selections, a layer and a channel, decide which part of the document the row messages
// address, so they must be set before the rows are moved. Exceptions from BEGIN, END and the row
// messages become class error codes, which go to the creator's int or to a dialog.
NqCLASSREG psd_reg;

struct PsdData {
    char fileName[256];
    // Borrowed from the creator's NqRA_Error tag and kept: the int must outlive this object, since
    // later row calls and END may write to it. Null sends errors to a dialog.
    int *error;
    // Owned by the object: deleted on DELETE and before BEGIN makes a new one. In write mode it is
    // null until BEGIN.
    PSDFile *psdfile;
    NqINT width, height;
    // The layer count wanted for writing, used at BEGIN. A GET of LayersInFile answers from the
    // document instead, and gives 0 while there is none.
    NqINT nLayers;
    NqINT nChannels;
    // Layer 0 is the composite and channel 0 the colour. The numbers are stored unchecked; PSDFile
    // does nothing for a layer or channel it does not have.
    NqINT activeLayer, activeChannel;
    NqINT compressed;
    // Sample size for writing, 8 or 16. The channel type and norm value follow the document's own
    // depth, not this field.
    NqINT depth;
    NqINT colorMode;
    NqINT mode; // NqDTMODE_READ or NqDTMODE_WRITE, as created
};

PsdData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<PsdData *>(NqCL_IADDR(cl, obj)); }

struct ErrorText {
    int code;
    const char *text;
};
// The %s takes the file name that report hands to the dialog.
const ErrorText error_texts[] = {
    {NqPSDERR_NOPHOTOSHOP, "This is not a Photoshop file: \n %s"},
    {NqPSDERR_INVALIDVERSION, "This is an unsupported Photoshop file: \n %s"},
    {NqPSDERR_CORRUPTED, "Corrupted file: \n %s"},
    {NqPSDERR_READ, "Error reading file: \n %s"},
    {NqPSDERR_WRITE, "Error writing file: \n %s"},
    {NqPSDERR_MEMORY, "Error allocating memory for file: \n %s"},
};

// Codes without a case of their own, PSD_MEMORY_ERR among them, become the memory error.
int class_error(int psdCode)
{
    switch (psdCode) {
    case PSD_READ_ERR: return NqPSDERR_READ;
    case PSD_WRITE_ERR: return NqPSDERR_WRITE;
    case PSD_FORMAT_ERR: return NqPSDERR_NOPHOTOSHOP;
    case PSD_VERSION_ERR: return NqPSDERR_INVALIDVERSION;
    case PSD_CORRUPTED_ERR: return NqPSDERR_CORRUPTED;
    default: return NqPSDERR_MEMORY;
    }
}

// Stores the code where the creator asked, or shows its text.
void report(PsdData *d, int psdCode)
{
    const int code = class_error(psdCode);
    if (d->error) {
        *d->error = code;
        return;
    }
    const char *text =
        (const char *)NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_GETERRORSTRING, NULL, NULL, NqIntToWord(code));
    if (text) NqErrorDialog("OK", text, d->fileName);
}

// ---- attributes ----

int layers_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const PsdData *d = Data(cl, obj);
    *(NqINT *)v = d->psdfile ? d->psdfile->getNrOfLayers() : 0;
    return 1;
}
int layers_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Data(cl, obj)->nLayers = *(const NqINT *)v;
    return 1;
}

// The file layer behind layer `layer` of the selection numbering of reading.
int file_layer(int layer) { return layer - 1; }

// Layer 0 answers "Composite"; other layers answer a pointer into the document, good until the
// layer is renamed or the document is deleted. Without a document, or for an unknown layer, the
// answer is null.
int layer_name_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const PsdData *d = Data(cl, obj);
    const char *name = nullptr;
    if (d->psdfile) name = d->activeLayer == 0 ? "Composite" : d->psdfile->getLayerName(file_layer(d->activeLayer));
    *(const char **)v = name;
    return 1;
}

int channels_in_layer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const PsdData *d = Data(cl, obj);
    NqINT n = 0;
    if (d->psdfile)
        n = d->activeLayer == 0 ? d->psdfile->getNrOfChannels()
                                : d->psdfile->getNrOfChannels(file_layer(d->activeLayer));
    *(NqINT *)v = n;
    return 1;
}

// Gives 0 by 0 without a document or for an unknown layer. With layer 3 selected, the size is that
// of file layer 2.
void layer_size(const PsdData *d, int &w, int &h)
{
    w = h = 0;
    if (!d->psdfile) return;
    if (d->activeLayer == 0)
        d->psdfile->getDimension(w, h);
    else
        d->psdfile->getDimension(w, h, file_layer(d->activeLayer));
}

int layer_width_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    int w, h;
    layer_size(Data(cl, obj), w, h);
    *(NqINT *)v = w;
    return 1;
}

int layer_height_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    int w, h;
    layer_size(Data(cl, obj), w, h);
    *(NqINT *)v = h;
    return 1;
}

// Alpha has no field of its own: it is nChannels being 4 instead of 3, which BEGIN uses as the
// composite's channel count.
int alpha_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->nChannels == 4;
    return 1;
}
int alpha_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Data(cl, obj)->nChannels = *(const NqINT *)v ? 4 : 3;
    return 1;
}

// Answers 1 only for an object that writes 16 bits; a reading object answers 0 whatever the depth
// of its file.
int mode_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const PsdData *d = Data(cl, obj);
    *(NqINT *)v = d->mode == NqDTMODE_WRITE && d->depth == 16;
    return 1;
}
// Any nonzero value means 16 bits. The depth is used at BEGIN, so a later change does not touch
// the document already made.
int mode_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Data(cl, obj)->depth = *(const NqINT *)v ? 16 : 8;
    return 1;
}

// Three samples a pixel only for the colour of a mode 3 document; one selected channel, or a mode
// 1 document, gives 1. This has to agree with what psd_get_row stores in the caller's buffer.
int subcount_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const PsdData *d = Data(cl, obj);
    *(NqINT *)v = d->activeChannel == 0 && d->colorMode == 3 ? 3 : 1;
    return 1;
}

int channeltype_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const PsdData *d = Data(cl, obj);
    *(NqINT *)v = !d->psdfile ? 0 : d->psdfile->getDepth() == 16 ? NqTID_WORD : NqTID_BYTE;
    return 1;
}

// The largest sample value: 65535 for a 16-bit document, 255 for an 8-bit one and also while there
// is no document.
int normvalue_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const PsdData *d = Data(cl, obj);
    *(NqINT *)v = d->psdfile && d->psdfile->getDepth() == 16 ? 65535 : 255;
    return 1;
}

// NqRA_Error is the address of a creation and the code stored there on GET.
int error_get(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int)
{
    if (entry->ident != NqRA_Error || !entry->value) return NqREST_PASS;
    const PsdData *d = Data(cl, obj);
    *(int *)entry->value = d->error ? *d->error : 0;
    return NqREST_TAKEN;
}

const NqTAGNAME psd_attrs[] = {
    NqAccess("LayersInFile", PHOTOSHOPDTFILE_LayersInFile, NqTID_INTEGER, layers_get, layers_set),
    NqAccess("LayerName", PHOTOSHOPDTFILE_LayerName, NqTID_STRING, layer_name_get, nullptr),
    NqAccess("ChannelsInLayer", PHOTOSHOPDTFILE_ChannelsInLayer, NqTID_INTEGER, channels_in_layer_get, nullptr),
    NqAccess("LayerWidth", PHOTOSHOPDTFILE_LayerWidth, NqTID_INTEGER, layer_width_get, nullptr),
    NqAccess("LayerHeight", PHOTOSHOPDTFILE_LayerHeight, NqTID_INTEGER, layer_height_get, nullptr),
    NqAccess("HasAlphaChannel", PHOTOSHOPDTFILE_HasAlphaChannel, NqTID_BOOLEAN, alpha_get, alpha_set),
    NqAccess("Mode", PHOTOSHOPDTFILE_Mode, NqTID_INTEGER, mode_get, mode_set),
    NqAccess("SubCount", NqDTYPEA_SubCount, NqTID_INTEGER, subcount_get, nullptr),
    NqAccess("ChannelType", NqDTYPEA_ChannelType, NqTID_INTEGER, channeltype_get, nullptr),
    NqAccess("NormValue", NqDTYPEA_NormValue, NqTID_INTEGER, normvalue_get, nullptr),
    NqTableEnd().rest_to(nullptr, error_get),
};
// Nothing selected but the composite's colour; PackBits, 8 bits, RGB, three channels.
const PsdData psd_defaults = {{0}, nullptr, nullptr, 0, 0, 0, 3, 0, 0, 1, 8, 3, NqDTMODE_READ};
const NqATTRCLASS psd_class = {psd_attrs, &psd_defaults, "Photoshop", nullptr, nullptr, nullptr};

// ---- creation and the model ----

bool read_model(PsdData *d)
{
    // The stream is needed only during this call: the document keeps its rows in memory, so the
    // stream can be closed before any row is asked for.
    FILE *fp = NqOpenRegularStream(d->fileName, "rb");
    if (!fp) return false;
    PSDFile *model = new (std::nothrow) PSDFile();
    bool ok = false;
    if (model) {
        // PSDFile answers false for a file it does not take and throws for a damaged one; both end
        // as false here, with d->psdfile untouched.
        try {
            ok = model->read(fp);
        } catch (const PSDErrorException &) {
            ok = false;
        }
    }
    fclose(fp);
    if (!ok) {
        delete model;
        return false;
    }
    d->psdfile = model;
    return true;
}

void *psd_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = static_cast<NqOBJ *>(NqAttrCreate(cl, obj, p1, p2, tags, &psd_class));
    if (!o) return nullptr;
    PsdData *d = Data(cl, o);
    char *name = nullptr;
    NqINT mode = NqDTMODE_READ;
    // Name and mode are asked from the finished object rather than looked up in the tags, so that
    // values supplied by the base class count too.
    NqGetAttrs(o, NqDTFA_FileName, &name, NqDTFA_Mode, &mode, NqTAG_END);
    NqStrCpy(d->fileName, name ? name : "", sizeof d->fileName);
    d->mode = mode;
    d->error = (int *)NqTagVal(tags, NqRA_Error, NULL);
    // A write-mode object is complete here. Its document waits for BEGIN, because size, depth,
    // alpha and layer count may still be set.
    if (mode != NqDTMODE_READ) return o;
    // d->psdfile is still null on each of these failures, so deleting the object frees no
    // document.
    if (!name || !*name || !read_model(d)) {
        NqObjectDelete(o);
        return nullptr;
    }
    d->psdfile->getDimension(d->width, d->height);
    d->psdfile->getColorMode(d->colorMode);
    // Width and Height are not in psd_attrs, so the size read from the file is handed on as
    // attributes.
    NqSetAttrs(o, NqDTYPEA_Width, NqIntToWord(d->width), NqDTYPEA_Height, NqIntToWord(d->height), NqTAG_END);
    return o;
}

void *psd_begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDTYPEM_BEGIN, p1, p2, p3)) return nullptr;
    PsdData *d = Data(cl, obj);
    if (d->mode != NqDTMODE_WRITE) return obj;
    // The old document goes and the pointer is cleared before the new one is made: the constructor
    // may throw, and a stale pointer would then be deleted a second time later.
    delete d->psdfile;
    d->psdfile = nullptr;
    NqGetAttrs(obj, NqDTYPEA_Width, &d->width, NqDTYPEA_Height, &d->height, NqTAG_END);
    try {
        // No stream is given yet; write_model passes one to PSDFile::write. At depth 16 the
        // constructor drops layers and compression, whatever is asked for here.
        d->psdfile = new PSDFile(nullptr, d->compressed != 0, d->width, d->height, d->depth, d->nLayers, d->nChannels);
    } catch (const PSDErrorException &e) {
        report(d, e.errCode);
        return nullptr;
    } catch (const std::bad_alloc &) {
        report(d, PSD_MEMORY_ERR);
        return nullptr;
    }
    return obj;
}

// Once w exists, each way out ends it exactly once: with FALSE when there is no stream or the
// model throws, with TRUE when the document was written in full. Each failure is reported here, so
// the caller only needs the result.
bool write_model(PsdData *d)
{
    NqWRITEFILE *w = NqWriteFileBegin(d->fileName, NqWRITE_TARGETMODE);
    FILE *stream = w ? NqWriteFileStream(w) : nullptr;
    if (!stream) {
        if (w) NqWriteFileEnd(w, FALSE);
        report(d, PSD_WRITE_ERR);
        return false;
    }
    try {
        d->psdfile->write(stream);
    } catch (const PSDErrorException &e) {
        NqWriteFileEnd(w, FALSE);
        report(d, e.errCode);
        return false;
    }
    // Ending with TRUE can still fail, so the file counts as written only after this call.
    if (!NqWriteFileEnd(w, TRUE)) {
        report(d, PSD_WRITE_ERR);
        return false;
    }
    return true;
}

void *psd_end(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDTYPEM_END, p1, p2, p3)) return nullptr;
    PsdData *d = Data(cl, obj);
    bool ok = true;
    // A write-mode object whose BEGIN left no document has nothing to write. A failed write has
    // already been reported and makes END answer null.
    if (d->mode == NqDTMODE_WRITE && d->psdfile) ok = write_model(d);
    void *r = NqDoSuperA3(cl, obj, NqDTYPEM_END, p1, p2, p3);
    return ok ? r : nullptr;
}

// The bounds are those of the canvas even when a layer is selected, because layer rows are also
// addressed from the top of the canvas.
bool row_in_canvas(const PsdData *d, int row, const void *buf)
{
    int w, h;
    if (!d->psdfile || !buf) return false;
    d->psdfile->getDimension(w, h);
    return row >= 0 && row < h;
}

void *psd_get_row(NqCLASS *cl, NqOBJ *obj, int row, unsigned char *buf)
{
    PsdData *d = Data(cl, obj);
    if (!row_in_canvas(d, row, buf)) return nullptr;
    try {
        PSDFile &f = *d->psdfile;
        // A mode 1 document gives channel 0 whatever is selected. In the composite, selected
        // channel k is stored channel k + 2, just past the three colours: k = 1 reads channel 3.
        // In a layer, k is passed on unchanged and PSDFile looks for the channel with id -k.
        if (d->colorMode == 1)
            f.getCompositeAlphaRow(buf, 0, row);
        else if (d->activeLayer == 0 && d->activeChannel == 0)
            f.getCompositeRGBRow(buf, row);
        else if (d->activeLayer == 0)
            f.getCompositeAlphaRow(buf, d->activeChannel + 2, row);
        else if (d->activeChannel == 0)
            f.getLayerRGBRow(buf, file_layer(d->activeLayer), row);
        else
            f.getLayerAlphaRow(buf, file_layer(d->activeLayer), d->activeChannel, row);
    } catch (const PSDErrorException &e) {
        report(d, e.errCode);
        return nullptr;
    }
    return obj;
}

void *psd_set_row(NqCLASS *cl, NqOBJ *obj, int row, const unsigned char *buf)
{
    PsdData *d = Data(cl, obj);
    if (!row_in_canvas(d, row, buf)) return nullptr;
    try {
        PSDFile &f = *d->psdfile;
        if (d->activeLayer == 0) {
            if (d->activeChannel == 0)
                f.writeCompositeRGBRow(buf, row);
            else
                f.writeCompositeAlphaRow(buf, d->activeChannel + 2, row);
        }
        // Writing uses the selected number as the file layer itself, without file_layer: layer 2
        // fills file layer 2. A colour row sent with layer 0 selected therefore goes to the
        // composite and, at 8 bits, to file layer 0 as well. If the document has no such layer,
        // nothing is stored.
        if (f.getDepth() == 8 && d->activeChannel == 0) f.writeLayerRGBRow(buf, d->activeLayer, row);
    } catch (const PSDErrorException &e) {
        report(d, e.errCode);
        return nullptr;
    }
    return obj;
}

void *psd_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return psd_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        // A copy holds a copy of the document, so that it answers what the original answers.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &psd_class);
        if (!c) return nullptr;
        const PSDFile *from = Data(cl, obj)->psdfile;
        // Cleared before the allocation, so that deleting c after a failure cannot free a document
        // that c does not own.
        Data(cl, c)->psdfile = nullptr;
        try {
            if (from) Data(cl, c)->psdfile = new PSDFile(*from);
        } catch (const std::bad_alloc &) {
            NqObjectDelete(c);
            NqFAIL(nullptr, "Photoshop file '%s': no memory for a copy", Data(cl, obj)->fileName);
        }
        return c;
    }
    case NqRM_DELETE: {
        PsdData *d = Data(cl, obj);
        // The document is freed before the base class handles DELETE, while PsdData can still be
        // reached.
        delete d->psdfile;
        d->psdfile = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqDTYPEM_BEGIN: return psd_begin(cl, obj, p1, p2, p3);
    case NqDTYPEM_END: return psd_end(cl, obj, p1, p2, p3);
    case NqDTYPEM_GETROWRAW: return psd_get_row(cl, obj, NqWordToInt(p1), (unsigned char *)p3);
    case NqDTYPEM_SETROWRAW: return psd_set_row(cl, obj, NqWordToInt(p1), (const unsigned char *)p3);
    case PHOTOSHOPDTFILE_SELECTCHANNEL: Data(cl, obj)->activeChannel = NqWordToInt(p3); return obj;
    // Selecting a layer leaves the channel as it was, so going from an alpha channel to another
    // layer's colour takes both messages.
    case PHOTOSHOPDTFILE_SELECTLAYER: Data(cl, obj)->activeLayer = NqWordToInt(p3); return obj;
    case PHOTOSHOPDTFILE_SETLAYERNAME: {
        PsdData *d = Data(cl, obj);
        // The selected number is the file layer itself, as in psd_set_row. Without a document the
        // name is dropped, so when writing it has to come after BEGIN, and before END to reach the
        // file.
        if (d->psdfile) try {
                d->psdfile->setLayerName(d->activeLayer, (const char *)p3);
            } catch (const PSDErrorException &e) {
                report(d, e.errCode);
            }
        return obj;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&psd_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &psd_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterPhotoshopFileClass(NqAPP *app)
{
    if (psd_reg.cl) return 1;
    static NqTAG tags[] = {
        {NqRCA_Description, (void *)"Photoshop Import-Export"}, {NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_DTFILE, NqCLID_PHOTOSHOPDTFILE,
                                   psd_dispatch,  (int)sizeof(PsdData),
                                   "Photoshop",   "nqpsdfmt",
                                   nullptr,       0,
                                   tags,          nullptr};
    // The image loader and the error database must be registered before they receive the messages
    // below; the file data type is the base that def names.
    if (!NqRegisterDtFileClass(app) || !NqRegisterImageLoaderClass(app) || !NqRegisterErrorDatabaseClass(app)) return 0;
    if (!NqClassRegister(app, &def, &psd_reg)) return 0;
    NqSendClassMsgA3(NqCLID_IMAGELOADER, NqILCM_REGISTERFILETYPE, NqIntToWord(0), nullptr,
                     NqIntToWord(NqCLID_PHOTOSHOPDTFILE));
    // The texts are passed by address; error_texts has static storage, so they stay valid after
    // this function returns.
    for (const ErrorText &e : error_texts)
        NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_REGISTERERROR, NqIntToWord(e.code), nullptr, (void *)e.text);
    return 1;
}
