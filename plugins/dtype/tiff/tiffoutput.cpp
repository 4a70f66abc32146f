// The TIFF render output ("output", 2718): a colour image channel and, when wanted, an alpha
// one bound to the render's alpha; at BEGIN it makes the "imagefile" data type that takes the
// rows. The class also turns an open TIFF data type object into a raw image.
#include <stdio.h>
#include <string.h>

#include <string>

#include "nqdtype/nqchannel.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/tiff/nqtifffmt.h"

namespace {

// Implements the TIFF output's class: its settings (alpha, bit depth, compression), the channels
// it offers and the data type object it renders into. A dispatcher sends each message to a small
// function here, or to the attribute table and then the superclass. BEGIN makes or adopts the data
// type object and END lets go of it; in between, a channel selection is passed on to it. The
// channel names and the registration are shared by the whole class, so registration has to fill
// them before objects are used, and freeing the class clears them.
NqCLASSREG output_reg;

// The settings and render state of one output. The three settings go into the saved record; the
// error, the selection and the data type object do not.
struct OutputData {
    NqINT has_alpha;
    NqINT mode;
    NqINT compression;
    // Filled through its address when begin() creates the data type object, and read back by
    // error_get().
    int error;
    // The getters for sub-channels and channel id depend on this, and they treat 0 like alpha: one
    // sub-channel, no names.
    NqINT activeChannel; // 431, 423 or 0
    // Null until BEGIN and again after END. It mirrors the NqOUTPA_OutputObject attribute, so the
    // two are set and cleared together.
    NqOBJ *output;
};

OutputData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<OutputData *>(NqCL_IADDR(cl, obj)); }

// Fetched at registration: the channel classes' names and the colour's sub-channel names.
struct ChannelNames {
    // Own copies of the names, used for comparing and for messages.
    std::string color, alpha;
    // Pointers obtained from the colour channel's class; nothing here frees them.
    char **subs = nullptr;
    const int *subIds = nullptr;
};
ChannelNames names;
// Counts successful creations, not living objects: deleting an output does not lower it, so
// default names are not reused until the class is freed.
int objects_made = 0;

// Answers an empty string when the class is not found or has no name, because building a
// std::string from a null pointer is undefined.
const char *class_name(NqCLID id)
{
    NqCLASS *c = NqClassFind(id);
    return c && c->object.name ? c->object.name : "";
}

// ---- the alpha binding ----

void alpha_binding(NqOBJ *obj, int method)
{
    // The same arguments serve adding and removing, so a removal names exactly the binding that an
    // addition made.
    NqTAG tags[] = {{NqOUTPA_RaySubChannelName, (void *)""},
                    {NqOUTPA_ImgSubChannelName, (void *)""},
                    {NqOUTPA_RayChannelClass, NqIntToWord(NqCLID_ALPHACHANNEL)},
                    {NqTAG_END, nullptr}};
    NqSendMsgA3(obj, method, (void *)names.alpha.c_str(), (void *)"Alpha", tags);
}

// Sends one change message that puts the binding list in front of the attributes just taken. With
// no further tags the list ends there instead of chaining to null.
void announce(NqOBJ *obj, NqTAG *more)
{
    NqTAG tags[] = {{NqOUTPA_BindingList, nullptr}, {more ? NqTAG_MORE : NqTAG_END, more}};
    NqSendMsgA3(obj, NqMM_CHANGED, nullptr, nullptr, tags);
}

void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // Only a SET is announced; other reasons for the call leave the bindings alone.
    if (why != NqACH_SET) return;
    // The messages below may run code that deletes the object, so the hold is asked after each one
    // before the object's data is touched again.
    NqHeld held(obj);
    announce(obj, taken);
    if (held.deleted() || !NqTagFind(TIFFOUTPUT_HasAlpha, taken)) return;
    // The binding is removed first and added back only if alpha is on. Setting HasAlpha from 1 to
    // 1 therefore ends with one binding, not two.
    alpha_binding(obj, NqOUTPM_REMOVEBINDING);
    if (!held.deleted() && Data(cl, obj)->has_alpha) alpha_binding(obj, NqOUTPM_ADDBINDING);
}

// ---- attributes ----

bool colour_selected(NqCLASS *cl, NqOBJ *obj) { return Data(cl, obj)->activeChannel == NqCLID_COLORCHANNEL; }

// The list is handed out as the class's own pointer, not a copy, and is null unless colour is
// selected.
int subnames_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(char ***)v = colour_selected(cl, obj) ? names.subs : nullptr;
    return 1;
}
int subcount_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = colour_selected(cl, obj) ? 3 : 1;
    return 1;
}
int channelid_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = colour_selected(cl, obj) ? NqCLID_COLORCHANNEL : NqCLID_ALPHACHANNEL;
    return 1;
}
// Storage follows the bit depth, not the selected channel. It must agree with norm_get(): mode 0
// gives bytes with a norm of 255, mode 1 gives words with a norm of 65535.
int storage_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->mode == 0 ? NqTID_BYTE : NqTID_WORD;
    return 1;
}
int norm_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->mode == 0 ? 255 : 65535;
    return 1;
}
// Handles the attributes the table does not list. It takes just NqRA_Error with a place to store
// it, and passes everything else on.
int error_get(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int)
{
    if (entry->ident != NqRA_Error || !entry->value) return NqREST_PASS;
    *(int *)entry->value = Data(cl, obj)->error;
    return NqREST_TAKEN;
}

// The first three entries are plain fields; the others are computed on request from the selection
// and the mode. The range on Mode matches the check in read_record().
const NqTAGNAME output_attrs[] = {
    NqField("HasAlpha", TIFFOUTPUT_HasAlpha, NqTID_BOOLEAN, NqIN(OutputData, has_alpha)),
    NqField("Mode", TIFFOUTPUT_Mode, NqTID_INTEGER, NqIN(OutputData, mode)).range(0, 1),
    NqField("Compression", TIFFOUTPUT_Compression, NqTID_INTEGER, NqIN(OutputData, compression)),
    NqAccess("SubNames", NqOUTPA_SubNames, NqTID_LIST, subnames_get, nullptr).hidden(),
    NqAccess("SubCount", NqOUTPA_SubCount, NqTID_INTEGER, subcount_get, nullptr),
    NqAccess("ChannelId", NqOUTPA_ChannelId, NqTID_INTEGER, channelid_get, nullptr),
    NqAccess("StorageType", NqOUTPA_StorageType, NqTID_INTEGER, storage_get, nullptr),
    NqAccess("NormValue", NqOUTPA_NormValue, NqTID_INTEGER, norm_get, nullptr),
    // The class announces each SET itself, with the bindings (changed hook).
    NqTableEnd().rest_to(nullptr, error_get).quiet(),
};
// Alpha on, 8 bits, nothing selected.
const OutputData output_defaults = {1, 0, 0, 0, 0, nullptr};
const NqATTRCLASS output_class = {output_attrs, &output_defaults, "TiffOutput", nullptr, changed, nullptr};

// ---- channels ----

bool has_channel(const OutputData *d, const char *name)
{
    // Comparing a std::string with a null pointer is undefined, so null has to be turned away
    // first.
    if (!name) return false;
    return names.color == name || (d->has_alpha && names.alpha == name);
}

// Sends the caller's chosen method to the target once per channel, colour first. With alpha on,
// the second message goes out even if the first was answered with null, and the result is true
// only if both succeeded.
void *enum_channels(const OutputData *d, NqOBJ *target, int method, void *context)
{
    if (!target) return nullptr;
    void *first = NqSendMsg3(target, method, NqIntToWord(4), (void *)names.color.c_str(), NqOUTPA_SubCount,
                             NqIntToWord(3), NqOUTPA_SubNames, names.subs, NqOUTPA_EnumContext, context, NqTAG_END);
    if (!d->has_alpha) return first;
    void *second = NqSendMsg3(target, method, NqIntToWord(4), (void *)names.alpha.c_str(), NqOUTPA_SubCount,
                              NqIntToWord(1), NqOUTPA_SubNames, nullptr, NqOUTPA_EnumContext, context, NqTAG_END);
    return NqIntToWord(first && second);
}

void *select_channel(NqOBJ *obj, OutputData *d, NqCLID id)
{
    // Alpha can be selected only while the output has it. A refusal leaves the earlier selection
    // as it was.
    if (id != NqCLID_COLORCHANNEL && !(id == NqCLID_ALPHACHANNEL && d->has_alpha)) return nullptr;
    d->activeChannel = (NqINT)id;
    // Outside a render there is no data type object to tell, so remembering the choice is enough
    // and counts as success.
    if (!d->output) return obj;
    // The data type object numbers its channels by position: 0 is colour, 1 is alpha.
    return NqSendMsgA3(d->output, TIFFFILE_SELECTCHANNEL, nullptr, nullptr,
                       NqIntToWord(id == NqCLID_COLORCHANNEL ? 0 : 1));
}

// Maps a name to a class id and leaves the rest to select_channel(). An unknown name, or alpha's
// name while alpha is off, gives null and changes nothing.
void *select_by_name(NqOBJ *obj, OutputData *d, const char *name)
{
    if (!name) return nullptr;
    if (names.color == name) return select_channel(obj, d, NqCLID_COLORCHANNEL);
    if (d->has_alpha && names.alpha == name) return select_channel(obj, d, NqCLID_ALPHACHANNEL);
    return nullptr;
}

// ---- rendering ----

void *begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // An output object that is already set is used as it stands; the settings here are applied
    // only to one created in this call. The object is stored both as attribute and in the data
    // before the superclass handles BEGIN.
    OutputData *d = Data(cl, obj);
    NqOBJ *existing = nullptr;
    char *path = nullptr;
    NqGetAttrs(obj, NqOUTPA_Path, &path, NqOUTPA_OutputObject, &existing, NqTAG_END);
    // Remembered because only an object made in this call is detached again if BEGIN fails.
    const bool making = !existing;
    if (making) {
        NqOBJ *made = (NqOBJ *)NqObjectCreate(
            NqCLID_TIFFFILE, NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE), NqDTFA_FileName, path ? path : "",
            TIFFFILE_HasAlphaChannel, NqIntToWord(d->has_alpha), TIFFFILE_Mode, NqIntToWord(d->mode),
            TIFFFILE_Compression, NqIntToWord(d->compression), NqRA_Error, &d->error, NqTAG_END);
        if (!made) return nullptr;
        NqSetAttrs(obj, NqOUTPA_OutputObject, made, NqTAG_END);
        d->output = made;
    } else {
        d->output = existing;
    }
    void *r = NqDoSuperA3(cl, obj, NqOUTPM_BEGIN, p1, p2, p3);
    // A data type made here that could not begin (an unusable path) is not left behind.
    if (!r && making) {
        NqSetAttrs(obj, NqOUTPA_OutputObject, nullptr, NqTAG_END);
        d->output = nullptr;
    }
    return r;
}

void *end(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The superclass goes first, while the output object is still attached; clearing it earlier
    // would leave END without it.
    void *r = NqDoSuperA3(cl, obj, NqOUTPM_END, p1, p2, p3);
    NqSetAttrs(obj, NqOUTPA_OutputObject, nullptr, NqTAG_END);
    Data(cl, obj)->output = nullptr;
    return r;
}

// ---- the raw image of an open TIFF data type object ----

int get_int(NqOBJ *o, NqINT tag)
{
    // Starting from 0 gives a defined answer if the attribute is not supplied; copy_to_raw_image()
    // then refuses a width or height of 0.
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

bool add_raw_channel(NqOBJ *raw, int index, NqCLID clid, int type, int norm, int subs, const char *name)
{
    // The sub-channel ids apply to colour only, so for alpha that tag is turned into one that is
    // ignored.
    NqTAG tags[] = {{NqDTYPEA_ChannelType, NqIntToWord(type)},
                    {NqDTYPEA_NormValue, NqIntToWord(norm)},
                    {NqDTYPEA_SubCount, NqIntToWord(subs)},
                    {NqRAWA_Name, (void *)name},
                    {clid == NqCLID_COLORCHANNEL ? NqRAWA_SubIds : NqTAG_IGNORE, (void *)names.subIds},
                    {NqTAG_END, nullptr}};
    return NqSendMsgA3(raw, NqRAWM_ADDCHANNEL, NqIntToWord(index), NqIntToWord(clid), tags) != nullptr;
}

// Copies an open TIFF object row by row into a new raw image. Each step runs only if those before
// it succeeded, and the clean-up at the end is shared by success and failure, so a new step should
// keep to the ok chain rather than return early.
void *copy_to_raw_image(NqOBJ *d)
{
    if (!d || !NqObjectIsOfKind(d, NqCLID_TIFFFILE)) return nullptr;
    const int w = get_int(d, NqDTYPEA_Width), h = get_int(d, NqDTYPEA_Height);
    const int type = get_int(d, NqDTYPEA_ChannelType);
    const bool alpha = get_int(d, TIFFFILE_HasAlphaChannel) != 0;
    const int norm = type == NqTID_WORD ? 65535 : 255;
    if (w <= 0 || h <= 0) return nullptr;
    NqOBJ *raw = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, NqIntToWord(w), NqDTYPEA_Height,
                                         NqIntToWord(h), NqRAWIA_KeepImage, NqIntToWord(1), NqTAG_END);
    if (!raw) return nullptr;
    // Rows are moved as one byte per sample even when the channels are declared as words. A width
    // of 100 needs 300 bytes for colour and 100 for alpha. The cast comes before the
    // multiplication so that it is done in size_t.
    const size_t colourSize = (size_t)w * 3, alphaSize = (size_t)w;
    unsigned char *colour = nullptr, *alphaRow = nullptr;
    bool ok = add_raw_channel(raw, 0, NqCLID_COLORCHANNEL, type, norm, 3, names.color.c_str()) &&
              (!alpha || add_raw_channel(raw, 0, NqCLID_ALPHACHANNEL, type, norm, 1, names.alpha.c_str()));
    if (ok) {
        colour = (unsigned char *)NqAllocMem(colourSize, 0);
        alphaRow = (unsigned char *)NqAllocMem(alphaSize, 0);
        ok = colour && alphaRow;
    }
    ok = ok && NqSendMsgA3(d, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr);
    // Taken before the raw image's BEGIN, so the source still gets its END if that BEGIN or a
    // later row fails.
    const bool begun = ok;
    ok = ok && NqSendMsgA3(raw, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr);
    for (int y = 0; ok && y < h; ++y) {
        // The source has one current channel, and the previous row may have left it on alpha, so
        // colour is selected again for each row.
        NqSendMsgA3(d, TIFFFILE_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(0));
        ok = NqSendMsgA3(d, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(3), colour) != nullptr;
        if (ok && alpha) {
            NqSendMsgA3(d, TIFFFILE_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(1));
            ok = NqSendMsgA3(d, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(1), alphaRow) != nullptr;
        }
        // The raw image selects by channel class id, whereas the TIFF object selects by position.
        NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(NqCLID_COLORCHANNEL));
        ok = ok && NqSendMsgA3(raw, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3), colour);
        if (ok && alpha) {
            NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(NqCLID_ALPHACHANNEL));
            ok = NqSendMsgA3(raw, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(1), alphaRow) != nullptr;
        }
    }
    if (colour) NqFreeMem(colour, colourSize);
    if (alphaRow) NqFreeMem(alphaRow, alphaSize);
    // Both objects are left with colour selected, whichever channel the last row ended on.
    NqSendMsgA3(d, TIFFFILE_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(0));
    NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(NqCLID_COLORCHANNEL));
    if (begun) {
        NqSendMsgA3(d, NqDTYPEM_END, nullptr, nullptr, nullptr);
        NqSendMsgA3(raw, NqDTYPEM_END, nullptr, nullptr, nullptr);
    }
    // A partly filled image is never returned: the caller gets a full copy or null.
    if (!ok) {
        NqObjectDelete(raw);
        return nullptr;
    }
    return raw;
}

// ---- the record ----

NqOBJ *file_of(void *p3) { return (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_FileObject, nullptr); }

// After the superclass's part come three longs: alpha, mode, compression. read_record() relies on
// this order, so changing it would make existing records unreadable.
void *write_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = file_of(p3);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, p3)) return nullptr;
    const OutputData *d = Data(cl, obj);
    for (int v : {int(d->has_alpha), int(d->mode), int(d->compression)})
        if (!NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(v))) return nullptr;
    return NqIntToWord(1);
}

void *read_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = file_of(p3);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, p3)) return nullptr;
    // The values are read into locals and checked first, so a short or refused record leaves this
    // class's fields unchanged, although the superclass has already read its part.
    NqLONG alpha = 0, mode = 0, compression = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &alpha) ||
        !NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &mode) ||
        !NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &compression))
        return nullptr;
    if (alpha != 0 && alpha != 1) NqFAIL(nullptr, "TIFF output record: alpha %d refused", (int)alpha);
    if (mode != 0 && mode != 1) NqFAIL(nullptr, "TIFF output record: mode %d refused", (int)mode);
    OutputData *d = Data(cl, obj);
    d->has_alpha = (NqINT)alpha;
    d->mode = (NqINT)mode;
    d->compression = (NqINT)compression;
    // The selection is not part of the record, so nothing is selected after reading.
    d->activeChannel = 0;
    return NqIntToWord(1);
}

// ---- the class ----

void *output_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The default name is numbered from the second object on: "Tiff", "Tiff1", "Tiff2".
    char name[32];
    if (objects_made == 0)
        snprintf(name, sizeof name, "%s", "Tiff");
    else
        snprintf(name, sizeof name, "%s%d", "Tiff", objects_made);
    NqTAG own[] = {{NqOUTPA_Extension, (void *)".tif"},
                   {NqOUTPA_IsFinal, NqIntToWord(1)},
                   {NqRA_Name, name},
                   {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, own, &output_class);
    if (!o) return nullptr;
    // Counted only after success, so a failed creation does not use up a number.
    ++objects_made;
    // The defaults win over the creation tags.
    OutputData *d = Data(cl, o);
    *d = output_defaults;
    return o;
}

void *output_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Answered only when sent to the class itself; the TIFF object to copy arrives in the last
    // argument.
    if ((NqOBJ *)cl == obj && method == NqOUTPCM_COPYTORAWIMAGE) return copy_to_raw_image((NqOBJ *)p3);
    switch (method) {
    case NqRM_CREATE: return output_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &output_class);
        // The copy must not keep the original's data type object, or its own DELETE would act as
        // if it were rendering.
        if (c) Data(cl, c)->output = nullptr;
        return c;
    }
    case NqRM_DELETE: {
        OutputData *d = Data(cl, obj);
        // Still set only if the output is deleted without an END; the object is then detached
        // before the superclass takes the output apart.
        if (d->output) NqSetAttrs(obj, NqOUTPA_OutputObject, nullptr, NqTAG_END);
        d->output = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_WRITE: return write_record(cl, obj, p1, p2, p3);
    case NqRM_READ: return read_record(cl, obj, p1, p2, p3);
    // The last argument is the method to send, the first its target and the second the caller's
    // context.
    case NqOUTPM_ENUMCHANNELS: return enum_channels(Data(cl, obj), (NqOBJ *)p1, NqWordToInt(p3), p2);
    case NqOUTPM_QUERYCHANNEL: return NqIntToWord(has_channel(Data(cl, obj), (const char *)p3));
    case NqOUTPM_SELECTCHANNELBYNAME: return select_by_name(obj, Data(cl, obj), (const char *)p3);
    case NqOUTPM_SELECTCHANNEL: return select_channel(obj, Data(cl, obj), (NqCLID)NqWordToInt(p3));
    case NqOUTPM_BEGIN: return begin(cl, obj, p1, p2, p3);
    case NqOUTPM_END: return end(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&output_reg);
            // Drops the names together with the pointers borrowed from the colour channel's class,
            // and numbering starts over.
            names = ChannelNames();
            objects_made = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &output_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// May be called repeatedly; the settings gadget's registration calls it too, and later calls
// return at once.
int RegisterTiffOutputClass(NqAPP *app)
{
    if (output_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_OUTPUT, NqCLID_TIFFOUTPUT, output_dispatch, (int)sizeof(OutputData),
                                   "output",      "nqtifffmt",       nullptr,         0,
                                   nullptr,       "Nordquil"};
    // The superclass and the alpha channel class have to exist before this class is registered and
    // the channel names are looked up below.
    if (!NqRegisterOutputClass(app) || !NqRegisterAlphaChannelClass(app)) return 0;
    if (!NqClassRegister(app, &def, &output_reg)) return 0;
    NqSendClassMsgA3(NqCLID_OUTPUT, NqOUTPCM_REGISTERIMAGEFORMAT, NqIntToWord(NqCLID_TIFFOUTPUT), nullptr,
                     NqIntToWord(NqCLID_TIFFFILE));
    names.color = class_name(NqCLID_COLORCHANNEL);
    names.alpha = class_name(NqCLID_ALPHACHANNEL);
    NqGetClassAttrs(NqCLID_COLORCHANNEL, NqCHCA_SubNames, &names.subs, NqCHCA_SubIds, &names.subIds, NqTAG_END);
    return 1;
}
