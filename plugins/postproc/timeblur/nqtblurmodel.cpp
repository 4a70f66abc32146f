// The time-blur model (1563, "nqtblurm"): the blur's settings and the frame sequence (a user
// image it owns) that the user edits in the special-effect layer; at render begin it hands its
// settings to a new time-blur renderer.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <string>

#include "nqdtype/nqrawimage.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqraytr/nqpostproc.h"
#include "nqshade/nqmaterial.h"
#include "nqshade/nquserimage.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/postproc/timeblur/nqtblur.h"

namespace {

// Keeps the settings of a frame blur, stores them in files and passes them to the renderer. The
// settings sit in ModelData; the attribute table gives access to most of them, while
// model_dispatch handles creation, copying, records, animation and rendering itself. The model
// holds a reference on its user image, and the image holds a plain pointer back, through which its
// changes reach the model's dependents. Creating, copying and loading must each set up this pair,
// and release_image takes it apart. The write and read functions mirror each other field by field,
// so a change to one needs the same change to the other and a new record version.
NqCLASSREG model_reg;
NqAPP *model_app = nullptr;
// Supplies the number in a new model's default name. It is atomic, so models made at the same time
// on different threads get different numbers.
std::atomic<int> models_made{0};
NqHeldIcon<16, 16> class_icon;

// The version of the records written. Version 0 records have one more float before the weight and
// lack the normal and distance names; read_record handles both.
constexpr int kVersion = 1;
// The limit applies to writing as well as reading: 255 characters pass, 256 are refused.
constexpr int kMaxName = 256; // a stored channel name, its NUL included

enum { kTextDefaultName, kTextClassName };
NqLOCALE model_texts[] = {
    {(char *)"DefaultName", (char *)"FrameBlur", 0},
    {(char *)"ClassName", (char *)"FrameBlur", 0},
};

// As in any lookup with a fallback: an absent or empty catalogue entry gives the built-in text of
// the same index, so the enum and the table must keep the same order.
const char *text(int n)
{
    const char *t = NqClassRegText(&model_reg, n);
    return t && *t ? t : model_texts[n].value;
}

const char *const icon_xpm[] = {
    "16 16 5 1",        "  c black",        ". c none",         "X c #808080",      "o c white",
    "O c #C0C0C0",      "................", ".            ...", ". ooooooOoOo X..", ". oooooOOOOO X..",
    ". oooooOOOOO X..", ". oooooOOOOO X..", ". XXXXXXOXOX X..", ". XXXXXOXOXO X..", ". XXXXXXXXXX X..",
    ". XXXXXXXXXX X..", ".      X X X X..", ".       X X  X..", ".      X X X X..", ".            X..",
    "..XXXXXXXXXXXX..", "................",
};
const void *const icon_data[] = {"nqtblur/cltblur", icon_xpm};

// In a finished model the five names are separate copies and none is NULL; no channel is stored as
// "". A plain copy of this block would share the image with the source, which is why copy()
// replaces it.
struct ModelData {
    NqINT before;
    NqINT after;
    NqFLOAT gweight;
    char *dest;
    char *channel;
    char *tgchannel;
    char *distancechannel;
    char *normalchannel;
    // Held with one reference. The image's AlsoChanges pointer leads back to the model and has to
    // be cleared before the model goes.
    NqOBJ *img;
};

ModelData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<ModelData *>(NqCL_IADDR(cl, obj)); }

// ---- attributes ----

int image_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = Data(cl, obj)->img;
    return 1;
}
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}
// The trigger level is taken and has no effect.
int ignored_get(NqCLASS *, NqOBJ *, void *) { return 0; }
int ignored_set(NqCLASS *, NqOBJ *, void *) { return 1; }

// Channels are referred to by the name of their class. A class that gives no name yields "", so
// the result can be duplicated directly.
const char *class_name_of(NqCLID clid)
{
    const char *name = nullptr;
    NqGetClassAttrs(clid, NqRCA_Name, &name, NqTAG_END);
    return name ? name : "";
}

// The defaults that are copies and the owned image; a failure leaves a member NULL, which the
// creation checks.
void init(NqCLASS *cl, NqOBJ *obj)
{
    ModelData *d = Data(cl, obj);
    // The blur covers five frames on either side unless the creation tags say otherwise.
    d->before = d->after = 5;
    d->gweight = 0;
    d->dest = NqStrDup(class_name_of(NqCLID_COLORCHANNEL));
    d->channel = NqStrDup(class_name_of(NqCLID_COLORCHANNEL));
    // Empty means that no channel controls the frame range.
    d->tgchannel = NqStrDup("");
    d->distancechannel = NqStrDup(class_name_of(NqCLID_ZCHANNEL));
    d->normalchannel = NqStrDup(class_name_of(NqCLID_BUMPEDNORMALCHANNEL));
    d->img = (NqOBJ *)NqObjectCreate(NqCLID_USERIMAGE, NqTAG_END);
    // Nothing can be reported from here; create() finds the NULL and deletes the model.
    if (!d->img) return;
    NqSendMsgA(d->img, NqRM_REF, nullptr);
    // From now on a change of the image is sent to the model as NqTBLURMDM_IMAGECHANGED, which
    // model_dispatch passes on as a change of the model.
    NqSetAttrs(d->img, NqUIMGA_AlsoChangesObj, obj, NqUIMGA_AlsoChangesMethod, NqIntToWord(NqTBLURMDM_IMAGECHANGED),
               NqTAG_END);
}

// The attributes marked animated() are the same three as in animated_tags below; one added here
// needs a row there too. The range 0 to 50 is repeated in read_record and in the gadget's sliders.
// Image and Icon have no set function.
const NqTAGNAME model_attrs[] = {
    NqField("Before", NqTBLURMA_Before, NqTID_INTEGER, NqIN(ModelData, before)).animated().range(0, 50),
    NqField("After", NqTBLURMA_After, NqTID_INTEGER, NqIN(ModelData, after)).animated().range(0, 50),
    NqField("Destination", NqTBLURMA_Destination, NqTID_STRING, NqIN(ModelData, dest)).hidden(),
    NqField("Channel", NqTBLURMA_Channel, NqTID_STRING, NqIN(ModelData, channel)).hidden(),
    NqField("TriggerChannel", NqTBLURMA_TriggerChannel, NqTID_STRING, NqIN(ModelData, tgchannel)).hidden(),
    NqAccess("TriggerLevel", NqTBLURMA_TriggerLevel, NqTID_FLOAT, ignored_get, ignored_set).hidden(),
    NqField("GeomWeight", NqTBLURMA_GWeight, NqTID_FLOAT, NqIN(ModelData, gweight)).animated().floor(0),
    NqAccess("Image", NqTBLURMA_Image, NqTID_OBJECT, image_get, nullptr).hidden(),
    NqField("NormalChannel", NqTBLURMA_NormalChannel, NqTID_STRING, NqIN(ModelData, normalchannel)).hidden(),
    NqField("DistanceChannel", NqTBLURMA_DistanceChannel, NqTID_STRING, NqIN(ModelData, distancechannel)).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS model_class = {model_attrs, nullptr, "TimeBlurModel", init, nullptr, nullptr};

// Gives up the model's image; with none there is nothing to do. Used on deletion and before a
// loaded image takes the old one's place.
void release_image(ModelData *d)
{
    NqOBJ *img = d->img;
    // Cleared first, so that a message arriving while the image is let go no longer finds it in
    // the model.
    d->img = nullptr;
    if (!img) return;
    // Others may hold the image too, so it can live longer than the model. It must not keep a
    // pointer to a model that is gone.
    NqSetAttrs(img, NqUIMGA_AlsoChangesObj, nullptr, NqTAG_END);
    NqSendMsgA(img, NqRM_UNREF, nullptr);
}

// ---- creation and copy ----

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[64];
    // At most 40 characters of text, 11 of number and the NUL make 52, so the name fits. With the
    // built-in text the first model is called FrameBlur0.
    snprintf(name, sizeof name, "%.40s%d", text(kTextDefaultName), models_made.fetch_add(1));
    // The generated name comes first and the caller's tags are chained behind it.
    NqTAG own[] = {{NqRA_Name, name}, {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, own, &model_class);
    if (!o) return nullptr;
    ModelData *d = Data(cl, o);
    // init() cannot fail by itself, so its allocations are checked here, and a model with a part
    // missing is not handed out.
    if (!d->dest || !d->channel || !d->tgchannel || !d->distancechannel || !d->normalchannel || !d->img) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("A time-blur model could not be made");
        NqObjectDelete(o);
        return nullptr;
    }
    return o;
}

void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &model_class);
    if (!c) return nullptr;
    ModelData *d = Data(cl, c);
    // The image is taken from the source model, since the copy needs one of its own: shared, a
    // change of one model's frames would change the other's.
    NqOBJ *from = Data(cl, obj)->img;
    d->img = from ? (NqOBJ *)NqSendMsgA(from, NqRM_COPY, nullptr) : nullptr;
    // d->img is NULL here and no longer the source's image, so deleting the copy cannot release an
    // image that belongs to the source.
    if (from && !d->img) {
        NqObjectDelete(c);
        return nullptr;
    }
    if (d->img) {
        NqSendMsgA(d->img, NqRM_REF, nullptr);
        // The new image must report to the copy and not to the model it was copied from.
        NqSetAttrs(d->img, NqUIMGA_AlsoChangesObj, c, NqUIMGA_AlsoChangesMethod, NqIntToWord(NqTBLURMDM_IMAGECHANGED),
                   NqTAG_END);
    }
    return c;
}

// ---- the record ----

bool write_name(NqOBJ *file, const char *name, bool wide)
{
    // A NULL name is written like an empty one: a length of 0 and no characters.
    const size_t n = name ? strlen(name) : 0;
    // Refused before a byte of it is written, since read_name would refuse the record later.
    if (n >= (size_t)kMaxName) NqFAIL(false, "A time-blur channel name of %d characters is refused", (int)n);
    // The length goes before the characters, as a long or a word, and no NUL is stored. A name of
    // three characters is the length 3 followed by three bytes.
    if (!NqSendMsgA3(file, wide ? NqFM_WRITELONG : NqFM_WRITEWORD, nullptr, nullptr, NqIntToWord((int)n))) return false;
    if (n == 0) return true;
    NqTAG tags[] = {{NqFIA_Buffer, (void *)name}, {NqFIA_Size, NqIntToWord((int)n)}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(file, NqFM_WRITE, nullptr, nullptr, tags) != nullptr;
}

// The order is the record's format: the superclass's part, a flag byte, the image if there is one,
// before, after, weight, then the names of source, trigger, destination, normal and distance. The
// first step that fails ends the writing with NULL.
void *write_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, nullptr);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return nullptr;
    ModelData *d = Data(cl, obj);
    if (!NqSendMsgA3(file, NqFM_WRITEBYTE, nullptr, nullptr, NqIntToWord(d->img ? 1 : 0))) return nullptr;
    if (d->img && !NqObjectSave(d->img, NqRA_FileObject, file, NqTAG_END)) return nullptr;
    if (!NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(d->before)) ||
        !NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(d->after)) ||
        !NqSendMsgA3(file, NqFM_WRITEFLOAT, nullptr, nullptr, &d->gweight))
        return nullptr;
    // The first three names have a long as length, the last two a word. read_record passes the
    // same widths.
    if (!write_name(file, d->channel, true) || !write_name(file, d->tgchannel, true) ||
        !write_name(file, d->dest, true) || !write_name(file, d->normalchannel, false) ||
        !write_name(file, d->distancechannel, false))
        return nullptr;
    return NqIntToWord(1);
}

// A stored name: -1 on failure, 0 for an empty one, else its length with the name in `out`.
int read_name(NqOBJ *file, bool wide, char (&out)[kMaxName])
{
    // Both widths end up in one signed variable, so a single test covers negative and oversized
    // lengths.
    long n = 0;
    if (wide) {
        NqLONG v = 0;
        if (!NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &v)) return -1;
        n = v;
    } else {
        NqWORD v = 0;
        if (!NqSendMsgA3(file, NqFM_READWORD, nullptr, nullptr, &v)) return -1;
        n = v;
    }
    // Tested before anything is read into `out`. A length of 255 still leaves room for the NUL in
    // the last place; 256 does not.
    if (n < 0 || n >= kMaxName) {
        NqError("Time-blur record: a channel name of %ld bytes is refused (at most %d)", n, kMaxName - 1);
        NqRecordRefused();
        return -1;
    }
    // Makes an empty name a valid string, which read_record stores as it is for the first three
    // names.
    out[0] = 0;
    if (n == 0) return 0;
    if (!NqFileHolds(file, n, 1)) return -1;
    NqTAG tags[] = {{NqFIA_Buffer, out}, {NqFIA_Size, NqIntToWord((int)n)}, {NqTAG_END, nullptr}};
    if (!NqSendMsgA3(file, NqFM_READ, nullptr, nullptr, tags)) return -1;
    // The file holds no NUL, so it is added here.
    out[n] = 0;
    return (int)n;
}

// Replaces an owned name; false when memory is short.
bool take_name(char **slot, const char *name)
{
    // Copied before the old name is freed, so that a lack of memory leaves the slot with its
    // former name.
    char *copy = NqStrDup(name);
    if (!copy) return false;
    NqStrFree(*slot);
    *slot = copy;
    return true;
}

// Reads what write_record wrote, in the same order, and fills a model that already exists with its
// defaults. NULL means a refused or broken record; fields taken before that point are not put
// back.
void *read_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, nullptr);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return nullptr;
    const int version = NqVersionForClid(NqCLID_TIMEBLURMODEL, tags);
    // The layout of a newer record is unknown here, so it is refused before any of this class's
    // fields are read.
    if (version > kVersion)
        NqFAIL(nullptr, "Time-blur record of version %d refused (this is version %d)", version, kVersion);
    ModelData *d = Data(cl, obj);
    NqBYTE flag = 0;
    if (!NqSendMsgA3(file, NqFM_READBYTE, nullptr, nullptr, &flag)) return nullptr;
    if (flag != 0 && flag != 1) NqFAIL(nullptr, "Time-blur record: image flag %d refused", (int)flag);
    // With flag 0 the model keeps the image it has.
    if (flag) {
        NqOBJ *img = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END);
        if (!img) return nullptr;
        // The record decides which class is loaded, so the object is checked before it is used as
        // an image. The model holds no reference on it yet and deletes it directly.
        if (!NqObjectIsOfKind(img, NqCLID_USERIMAGE)) {
            NqObjectDelete(img);
            NqFAIL(nullptr, "Time-blur record: the frame sequence is no user image");
        }
        // The old image goes only now, when the new one is loaded and checked; a failure above
        // leaves the model with its image.
        release_image(d);
        d->img = img;
        NqSendMsgA(img, NqRM_REF, nullptr);
        NqSetAttrs(img, NqUIMGA_AlsoChangesObj, obj, NqUIMGA_AlsoChangesMethod, NqIntToWord(NqTBLURMDM_IMAGECHANGED),
                   NqTAG_END);
    }
    NqLONG before = 0, after = 0;
    NqFLOAT old = 0, gweight = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &before) ||
        !NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &after))
        return nullptr;
    // The additional float of version 0 is read only to get past it; its value is dropped.
    if (version == 0 && !NqSendMsgA3(file, NqFM_READFLOAT, nullptr, nullptr, &old)) return nullptr;
    if (!NqSendMsgA3(file, NqFM_READFLOAT, nullptr, nullptr, &gweight)) return nullptr;
    // The values as a SET takes them: frames within 0 .. 50, a weight that is a number and not negative.
    if (!isfinite(gweight)) NqFAIL(nullptr, "Time-blur record: a geometric weight that is no number is refused");
    // Out-of-range counts are clamped and not refused: -3 becomes 0 and 72 becomes 50. This is
    // written straight into the data, so the attribute table's own range does not apply here.
    d->before = (NqINT)(before < 0 ? 0 : before > 50 ? 50 : before);
    d->after = (NqINT)(after < 0 ? 0 : after > 50 ? 50 : after);
    d->gweight = gweight < 0 ? 0 : gweight;
    char name[kMaxName];
    // The order of the slots is that of the record: source, trigger, destination.
    for (char **slot : {&d->channel, &d->tgchannel, &d->dest}) {
        if (read_name(file, true, name) < 0 || !take_name(slot, name)) return nullptr;
    }
    if (version >= 1) {
        for (char **slot : {&d->normalchannel, &d->distancechannel}) {
            const int n = read_name(file, false, name);
            // An empty name here leaves the slot as it was, so the default channel from init()
            // stays. The three names above differ: an empty one replaces what was there.
            if (n < 0 || (n > 0 && !take_name(slot, name))) return nullptr;
        }
    }
    // Keeps the rule that no name is NULL, also for records without these two names.
    for (char **slot : {&d->normalchannel, &d->distancechannel})
        if (!*slot && !take_name(slot, "")) return nullptr;
    return NqIntToWord(1);
}

// ---- render ----

void *render_begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    ModelData *d = Data(cl, obj);
    // A copy of the image's file name pattern, limited to the size of the buffer. Without an image
    // it stays empty and the frame stays 0.
    char format[256] = "";
    NqINT frame = 0;
    if (d->img) {
        const char *f = nullptr;
        NqGetAttrs(d->img, NqUIMGA_FormatName, &f, NqUIMGA_Frame, &frame, NqTAG_END);
        if (f) NqStrCpy(format, f, (int)sizeof format);
    }
    // The caller may name another render class in p2; 0 selects the time-blur renderer.
    const NqCLID worker = NqWordToInt(p2) ? (NqCLID)NqWordToInt(p2) : NqCLID_TIMEBLURRENDER;
    // These tags, the pattern buffer and the address of the weight are good only while the call
    // below runs; the names belong to the model. The caller's tags follow at the end of the list.
    NqTAG own[] = {{NqTBLURA_Before, NqIntToWord(d->before)},
                   {NqTBLURA_After, NqIntToWord(d->after)},
                   {NqTBLURA_Index, NqIntToWord(frame)},
                   {NqTBLURA_Channel, d->channel},
                   {NqTBLURA_FileName, format},
                   {NqTBLURA_Destination, d->dest},
                   {NqTBLURA_TriggerChannel, d->tgchannel},
                   {NqTBLURA_NormalChannel, d->normalchannel},
                   {NqTBLURA_DistanceChannel, d->distancechannel},
                   {NqTBLURA_GWeight, &d->gweight},
                   {tags ? NqTAG_MORE : NqTAG_END, tags}};
    return NqDoSuperA3(cl, obj, NqPEFMM_RENDERBEGIN, p1, NqIntToWord(worker), own);
}

// The animatable attributes, each with the kind the animation knows it by (1 an integer, 2 a
// double).
const struct {
    NqINT tag;
    int kind;
} animated_tags[] = {{NqTBLURMA_Before, 1}, {NqTBLURMA_After, 1}, {NqTBLURMA_GWeight, 2}};

// A SET: the animation is told of each animatable value before it is stored and after.
void *set_attrs(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    // Remembers which animated tags the SET had, so that the second pass reports exactly those
    // announced in the first. A SET of Before alone gives one announcement, the store and one
    // report; After and the weight are left out.
    bool found[sizeof animated_tags / sizeof animated_tags[0]] = {};
    NqHeld held(obj);
    for (size_t i = 0; i < sizeof animated_tags / sizeof animated_tags[0]; ++i) {
        if (!(found[i] = NqTagFind(animated_tags[i].tag, tags) != nullptr)) continue;
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(animated_tags[i].tag), NqTTA_AniTagType,
                  NqIntToWord(animated_tags[i].kind), NqTAG_END);
        // Nothing has been stored yet, and the model is gone, so the SET ends here.
        if (held.deleted()) return nullptr;
    }
    void *answer = nullptr;
    if (!NqAttrHandle(cl, obj, NqRM_SET, p1, p2, p3, &model_class, &answer))
        answer = NqDoSuperA3(cl, obj, NqRM_SET, p1, p2, p3);
    for (size_t i = 0; i < sizeof animated_tags / sizeof animated_tags[0]; ++i) {
        // The deletion test is repeated for each tag, because the report of one value can itself
        // end in the model's deletion.
        if (!found[i] || held.deleted()) continue;
        NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, nullptr, nullptr, NqIntToWord(animated_tags[i].tag));
    }
    return answer;
}

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: return copy(cl, obj, p1, p2, p3);
    // Only the image is released here; the table and the superclass do the rest of the deletion
    // after the break.
    case NqRM_DELETE: release_image(Data(cl, obj)); break;
    case NqRM_WRITE: return write_record(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return read_record(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_SET: return set_attrs(cl, obj, p1, p2, p3);
    case NqTTM_TIME: {
        NqHeld held(obj);
        // The image gets the new time before the superclass does, and the hold tells whether the
        // model survived that message.
        if (NqOBJ *img = Data(cl, obj)->img) NqSendMsgA3(img, method, p1, p2, p3);
        if (held.deleted()) return nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // The arguments go through unchanged, so a dependent learns which image attribute changed. The
    // gadget uses this to rebuild its labels when the image file changes.
    case NqTBLURMDM_IMAGECHANGED: return NqSendMsgA3(obj, NqMM_CHANGED, p1, p2, p3);
    case NqPEFMM_RENDERBEGIN: return render_begin(cl, obj, p1, p2, (NqTAG *)p3);
    // Only p3 is passed on; the superclass gets NULL for the other two.
    case NqPEFMM_RENDEREND: return NqDoSuperA3(cl, obj, method, nullptr, nullptr, p3);
    case NqPEFMM_ENUMCHANNELS: {
        const ModelData *d = Data(cl, obj);
        // The destination is the one channel reported. p1 is the receiver and p2 the method to
        // call on it; a NULL answer from the receiver ends the enumeration with NULL.
        if (d->dest && *d->dest && p1 && !NqSendMsgA3((NqOBJ *)p1, NqWordToInt(p2), d->dest, nullptr, p3))
            return nullptr;
        return NqIntToWord(1);
    }
    case NqPEFMM_RENAMECHANNELREF: {
        const ModelData *d = Data(cl, obj);
        // p1 is the old name and p3 the new one. Only the destination follows a rename. It is
        // changed by a SET, so it takes the same way as any other change of the attribute.
        if (d->dest && p1 && p3 && strcmp(d->dest, (const char *)p1) == 0)
            NqSetAttrs(obj, NqTBLURMA_Destination, p3, NqTAG_END);
        return NqIntToWord(1);
    }
    case NqRCM_FREECACHE:
        // The icon belongs to the class, so only the class's own message releases it; an object's
        // message goes on to the superclass. The icon is fetched again when the attribute is next
        // read.
        if ((NqOBJ *)cl == obj) {
            class_icon.release();
            return nullptr;
        }
        break;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            // Freeing the class must not rely on an earlier NqRCM_FREECACHE, so the icon is
            // released here too.
            class_icon.release();
            NqClassRegFree(&model_reg);
            model_app = nullptr;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterTimeBlurModelClass(NqAPP *app)
{
    if (model_reg.cl) return 1;
    // Besides the superclass, this registers what a model needs to come to life: the user image
    // that init() creates, the channel classes whose names it reads as defaults, and the render
    // class that render_begin names. If one of them fails, the model class is not registered.
    if (!NqRegisterUserImageClass(app) || !NqRegisterPostImageEffectModelClass(app) ||
        !NqRegisterTimeBlurRenderClass(app) || !NqRegisterBumpedNormalChannelClass(app) ||
        !NqRegisterZChannelClass(app))
        return 0;
    // Static, as is the definition that points to it, so both stay valid after this function
    // returns.
    static NqTAG tags[] = {{NqRCA_Description, (void *)model_texts[kTextClassName].value},
                           {NqRCA_Version, NqIntToWord(kVersion)},
                           {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_POSTIMAGEEFFECTMODEL,
                                   NqCLID_TIMEBLURMODEL,
                                   model_dispatch,
                                   (int)sizeof(ModelData),
                                   "nqtblurm",
                                   "nqtblur",
                                   model_texts,
                                   (int)(sizeof model_texts / sizeof model_texts[0]),
                                   tags,
                                   "Nordquil"};
    if (!NqClassRegister(app, &def, &model_reg)) return 0;
    model_app = app;
    return 1;
}
