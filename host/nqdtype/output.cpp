// The render output (548, "nqoutput"): the target path, the bindings of render channels to
// image channels, the data type object that takes the rows, and the image formats' classes.
#include "nqdtype/nqoutput.h"

#include <math.h>
#include <string.h>

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

// Stands between a renderer and the data type object that stores its picture. A caller sets the
// object, records which ray channels go to which image channels, and then sends begin, the rows
// and end; end uses up the object, so a further picture needs a new one. The bindings live beside
// the attribute table and are saved by code of their own after the table's fields. A list shared
// by the whole process, guarded by a mutex, maps file classes to output classes and decides who
// copies an opened image into a raw image.
NqCLASSREG output_reg;

// One link from a ray channel to an image channel, optionally narrowed to a sub-channel on either
// side; an empty sub-name means none was given.
struct Binding {
    std::string ray, img, ray_sub, img_sub;
    NqCLID ray_class;
    // All five fields count, so the same two channels may be bound twice with different
    // sub-channel names, and a removal has to give the same sub-names and class as the addition
    // did.
    bool operator==(const Binding &o) const
    {
        return ray == o.ray && img == o.img && ray_sub == o.ray_sub && img_sub == o.img_sub && ray_class == o.ray_class;
    }
};

// Keeps the strings in list and a plain C view of them for callers. The view points into the
// strings of list, so any change to list leaves it stale until refresh() runs.
struct Bindings {
    std::vector<Binding> list;
    std::vector<NqOUTPBINDING> view; // what NqOUTPA_BindingList hands out
    NqOUTPBINDINGS answer = {0, nullptr};
    void refresh()
    {
        view.clear();
        for (const Binding &b : list)
            view.push_back({b.ray.c_str(), b.img.c_str(), b.ray_sub.c_str(), b.img_sub.c_str(), b.ray_class});
        // The answer points at the view's own storage, which may move as the view is filled, so it
        // is set only once the view is complete.
        answer.count = static_cast<int>(view.size());
        answer.items = view.empty() ? nullptr : view.data();
    }
};

// The instance data. The two texts belong to the attribute table, which frees them, while output
// and bindings are released by the class's own delete code. The enum fields mean something only
// while NqOUTPM_ENUMCHANNELS is running.
struct OutputData {
    char *path;
    char *extension;
    NqINT isfinal;
    NqOBJ *output; // owned
    Bindings *bindings;
    // A channel enumeration of a raw data type under way: where its reports go.
    NqOBJ *enum_target;
    NqINT enum_method;
    void *enum_context;
};

// The method by which a raw data type reports its channels to the output enumerating them.
constexpr int kRawChannelReport = 548090;

OutputData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<OutputData *>(NqCL_IADDR(cl, obj)); }

// ---- the image formats ----

struct Format {
    NqCLID output, file;
};
// Guards formats, which is shared by all outputs and not tied to any one object.
std::mutex formats_lock;
std::vector<Format> formats;

// Answers with the class id by value, so nothing refers into the list once the lock is gone. 0
// means that no output is registered for the file class.
NqCLID output_class_for(NqCLID file)
{
    std::lock_guard<std::mutex> hold(formats_lock);
    for (const Format &f : formats)
        if (f.file == file) return f.output;
    return 0;
}

// The first registration of a file class wins. Repeating the same pair succeeds without adding an
// entry, while naming another output for that file class answers 0 and leaves the list as it was.
int register_format(NqCLID output, NqCLID file)
{
    // Zero ids are refused because output_class_for answers 0 for a class it does not find.
    if (!output || !file) NqFAIL(0, "An image format needs an output class and a file data type class");
    std::lock_guard<std::mutex> hold(formats_lock);
    for (const Format &f : formats)
        if (f.file == file) return f.output == output;
    formats.push_back({output, file});
    return 1;
}

// An open data type object as a raw image of one channel, for a format without an output.
NqOBJ *copy_one_channel(NqOBJ *d)
{
    // These starting values describe three byte samples with a norm of 255. Width and height start
    // at 0, so an object that reports no size is refused below.
    NqINT w = 0, h = 0, sub = 3, type = NqTID_BYTE, norm = 255;
    NqGetAttrs(d, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqDTYPEA_SubCount, &sub, NqDTYPEA_ChannelType, &type,
               NqDTYPEA_NormValue, &norm, NqTAG_END);
    // A row size of 0 stands for a size or sample type that cannot be held, and is refused before
    // anything is created.
    const size_t bytes = raw_row_bytes(w, sub, type);
    if (!bytes || h < 1 || h > kMaxSide) NqFAIL(nullptr, "An image of %d x %d cannot be copied", w, h);
    NqOBJ *raw = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, NqIntToWord(w), NqDTYPEA_Height,
                                         NqIntToWord(h), NqRAWIA_KeepImage, NqIntToWord(1), NqTAG_END);
    if (!raw) return nullptr;
    // Three or more samples go into one colour channel, so 4 samples make a colour channel with a
    // sub-count of 4. One or two samples make an alpha channel.
    const bool colour = sub >= 3;
    NqTAG channel[] = {{NqRAWA_Name, (void *)(colour ? NqRAW_COLORNAME : "Alpha")},
                       {NqDTYPEA_SubCount, NqIntToWord(sub)},
                       {NqDTYPEA_ChannelType, NqIntToWord(type)},
                       {NqDTYPEA_NormValue, NqIntToWord(norm)},
                       {NqTAG_END, nullptr}};
    bool ok = NqSendMsgA3(raw, NqRAWM_ADDCHANNEL, NqIntToWord(0),
                          NqIntToWord(colour ? NqCLID_COLORCHANNEL : NqCLID_ALPHACHANNEL), channel) != nullptr;
    // The row buffer is sized from the source's own sample type, since rows are passed on raw and
    // without conversion; the new channel was given the same sub-count and type to match.
    std::vector<unsigned char> row;
    try {
        row.resize(bytes);
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    // From here each step runs only if all before it succeeded. The source must be begun before
    // its rows are read and the raw image before its rows are set.
    ok = ok && NqSendMsgA3(d, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr) &&
         NqSendMsgA3(raw, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr);
    for (int y = 0; ok && y < h; ++y)
        ok = NqSendMsgA3(d, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, row.data()) &&
             NqSendMsgA3(raw, NqDTYPEM_SETROWRAW, NqIntToWord(y), nullptr, row.data());
    NqSendMsgA3(d, NqDTYPEM_END, nullptr, nullptr, nullptr);
    NqSendMsgA3(raw, NqDTYPEM_END, nullptr, nullptr, nullptr);
    // A partly filled image is never handed out; on success the caller receives the new raw image.
    if (!ok) {
        NqObjectDelete(raw);
        return nullptr;
    }
    return raw;
}

// Chooses the copier by the class of the opened object: a registered output class gets the request
// as a class message, and anything else is copied as a single channel.
void *copy_to_raw_image(NqCLASS *cl, NqOBJ *d)
{
    if (!d) return nullptr;
    const NqCLID output = output_class_for(((NqOBJECT *)d)->nqclass->object.clid);
    // The base class is left out because sending it the message would lead straight back here
    // without end.
    if (output && output != NqCLID_OUTPUT && NqClassFind(output))
        return NqSendClassMsgA3(output, NqOUTPCM_COPYTORAWIMAGE, nullptr, nullptr, d);
    (void)cl;
    return copy_one_channel(d);
}

// The class messages; a new one is one more case here.
bool class_method(NqCLASS *cl, int method, void *p1, void *p3, void **answer)
{
    // The bool tells whether the message was known. It is separate from the answer, since 0 or
    // null is a proper answer to some of these messages.
    switch (method) {
    case NqOUTPCM_REGISTERIMAGEFORMAT:
        *answer = NqIntToWord(register_format((NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p3)));
        return true;
    case NqOUTPCM_FINDSETTINGCLASS: *answer = NqIntToWord(output_class_for((NqCLID)NqWordToInt(p3))); return true;
    case NqOUTPCM_COPYTORAWIMAGE: *answer = copy_to_raw_image(cl, (NqOBJ *)p3); return true;
    default: return false;
    }
}

// ---- attributes ----

int output_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = Data(cl, obj)->output;
    return 1;
}

// The output owns the data type object it is given: one that replaces it is the last word.
int output_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Setting the object already held keeps it; any other value, null included, deletes the old
    // one first. A caller that passes an object here must not delete it afterwards.
    OutputData *d = Data(cl, obj);
    NqOBJ *given = *(NqOBJ **)v;
    if (d->output && d->output != given) NqObjectDelete(d->output);
    d->output = given;
    return 1;
}

int bindings_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The caller gets a pointer into the output's own data. Its items change with the next edit of
    // the bindings and must not be kept across one.
    Bindings *b = Data(cl, obj)->bindings;
    *(const NqOUTPBINDINGS **)v = b ? &b->answer : nullptr;
    return 1;
}

int no_names_get(NqCLASS *, NqOBJ *, void *v)
{
    *(char ***)v = nullptr;
    return 1;
}

// Only the path, the extension and the final flag are marked as saved. The bindings are written
// separately by write_record, and the data type object is not saved at all.
const NqTAGNAME output_attrs[] = {
    NqField("Path", NqOUTPA_Path, NqTID_STRING, NqIN(OutputData, path)).subtyped(NqTNS_FILENAME).saved(1),
    NqField("Extension", NqOUTPA_Extension, NqTID_STRING, NqIN(OutputData, extension)).saved(2),
    NqField("IsFinal", NqOUTPA_IsFinal, NqTID_BOOLEAN, NqIN(OutputData, isfinal)).saved(3),
    NqAccess("OutputObject", NqOUTPA_OutputObject, NqTID_OBJECT, output_get, output_set).hidden(),
    NqAccess("BindingList", NqOUTPA_BindingList, NqTID_LIST, bindings_get, nullptr).hidden(),
    NqConstant("SubCount", NqOUTPA_SubCount, 3),
    NqConstant("ChannelId", NqOUTPA_ChannelId, 0),
    NqConstant("StorageType", NqOUTPA_StorageType, NqTID_BYTE),
    NqConstant("NormValue", NqOUTPA_NormValue, 255),
    NqAccess("SubNames", NqOUTPA_SubNames, NqTID_LIST, no_names_get, nullptr).hidden(),
    NqTAGNAME{},
};
// The values follow the field order of OutputData, so a new field needs its value at the same
// place here. An output counts as final unless told otherwise.
const OutputData output_defaults = {nullptr, nullptr, 1, nullptr, nullptr, nullptr, 0, nullptr};
const NqATTRCLASS output_class = {output_attrs, &output_defaults, "Output", nullptr, nullptr, nullptr};

// ---- bindings ----

std::string text(const void *p) { return p ? static_cast<const char *>(p) : ""; }

// Absent names become empty strings rather than null, so bindings can be compared and saved
// without special cases.
Binding binding_of(void *p1, void *p2, NqTAG *tags)
{
    return Binding{text(p1), text(p2), text(NqTagVal(tags, NqOUTPA_RaySubChannelName, nullptr)),
                   text(NqTagVal(tags, NqOUTPA_ImgSubChannelName, nullptr)),
                   (NqCLID)NqWordToInt(NqTagVal(tags, NqOUTPA_RayChannelClass, nullptr))};
}

// Changes the list by one of four messages and then rebuilds the view in one place. Adding an
// existing binding returns early, as nothing has changed, and removing one that is not there still
// succeeds.
void *edit_bindings(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Bindings *b = Data(cl, obj)->bindings;
    if (!b) return nullptr;
    try {
        switch (method) {
        case NqOUTPM_ADDBINDING: {
            const Binding n = binding_of(p1, p2, (NqTAG *)p3);
            if (n.ray.empty() || n.img.empty()) NqFAIL(nullptr, "A binding needs a ray channel and an image channel");
            for (const Binding &e : b->list)
                if (e == n) return obj;
            b->list.push_back(n);
            break;
        }
        case NqOUTPM_REMOVEBINDING: {
            const Binding n = binding_of(p1, p2, (NqTAG *)p3);
            for (size_t i = 0; i < b->list.size(); ++i)
                if (b->list[i] == n) {
                    b->list.erase(b->list.begin() + i);
                    break;
                }
            break;
        }
        case NqOUTPM_CLEARBINDINGS: b->list.clear(); break;
        case NqOUTPM_UPDATEBINDINGS: {
            // Works on a copy, because each query is sent to the object itself and may run a
            // subclass's code while the loop is under way.
            const std::vector<Binding> before = b->list;
            std::vector<Binding> kept;
            for (const Binding &e : before)
                if (NqSendMsgA3(obj, NqOUTPM_QUERYCHANNEL, nullptr, nullptr, (void *)e.img.c_str())) kept.push_back(e);
            // The bindings are fetched again after the queries, which may have run other handlers
            // on this object.
            b = Data(cl, obj)->bindings;
            b->list = kept;
            break;
        }
        }
        b->refresh();
    } catch (const std::bad_alloc &) {
        NqFAIL(nullptr, "No memory for the output's bindings");
    }
    return obj;
}

// ---- rows ----

void *begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2)
{
    NqOBJ *out = Data(cl, obj)->output;
    if (!out) NqFAIL(nullptr, "The output has no data type object to write to");
    // A data type that reads a file keeps the file's size: the output then selects its channels.
    NqINT mode = NqDTMODE_WRITE;
    NqGetAttrs(out, NqDTFA_Mode, &mode, NqTAG_END);
    if (mode != NqDTMODE_READ) NqSetAttrs(out, NqDTYPEA_Width, p1, NqDTYPEA_Height, p2, NqTAG_END);
    // When the data type refuses to begin, the object stays attached and is disposed of by
    // NqOUTPM_END or by deleting the output.
    return NqSendMsgA3(out, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr) ? obj : nullptr;
}

void *end(NqCLASS *cl, NqOBJ *obj)
{
    OutputData *d = Data(cl, obj);
    NqOBJ *out = d->output;
    if (!out) return obj;
    // The field is cleared before the data type is asked to finish, so nothing reached from that
    // call can find or delete the object a second time. It is deleted whether or not finishing
    // succeeds, and the result only reports which it was. Ending an output that holds no object
    // counts as success.
    d->output = nullptr;
    void *r = NqSendMsgA3(out, NqDTYPEM_END, nullptr, nullptr, nullptr);
    NqObjectDelete(out);
    return r ? obj : nullptr;
}

// ---- the record ----

NqOBJ *file_of(NqTAG *tags) { return (NqOBJ *)NqTagVal(tags, NqRA_FileObject, nullptr); }

// Writes the superclass's part, the table's fields, the number of bindings, and then four texts
// and a class id for each. read_record relies on exactly this order.
void *write_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags) || !NqAttrWriteFields(cl, obj, file, &output_class))
        return nullptr;
    const Bindings *b = Data(cl, obj)->bindings;
    const int count = b ? static_cast<int>(b->list.size()) : 0;
    if (!NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(count))) return nullptr;
    for (int i = 0; i < count; ++i) {
        const Binding &e = b->list[i];
        for (const std::string *s : {&e.ray, &e.img, &e.ray_sub, &e.img_sub})
            if (!NqSendMsgA3(file, NqFM_WRITESTR, nullptr, nullptr, (void *)s->c_str())) return nullptr;
        if (!NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(e.ray_class))) return nullptr;
    }
    return (void *)1;
}

// The size counts the closing NUL, so the longest name accepted has 255 characters.
constexpr size_t kMaxName = 256;

// Collects the bindings in a local list and puts them into the object only when the whole record
// has been read, so a damaged record leaves the existing bindings alone.
void *read_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags) ||
        !NqAttrReadFields(cl, obj, file, NqVersionForClid(NqCLID_OUTPUT, tags), &output_class))
        return nullptr;
    // The smallest binding is four empty texts of 1 byte and a 4-byte id, 8 bytes in all, so a
    // count of 1000 needs 8000 bytes in the file. A damaged count is thus refused before the loop
    // starts.
    NqLONG count = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &count)) return nullptr;
    // Each binding holds four texts of at least their NUL and a class id.
    if (count < 0 || !NqFileHolds(file, count, 8)) NqFAIL(nullptr, "Output record: %d bindings refused", (int)count);
    std::vector<Binding> read;
    // A name that is too long does not stop the reading. The loop goes on to the end of the record
    // and the refusal follows there, whereas a failed read gives up at once.
    bool fits = true;
    for (NqLONG i = 0; i < count; ++i) {
        char texts[4][kMaxName];
        for (char *t : texts) {
            const int r = NqFileReadText(file, t, kMaxName);
            if (r == 0) return nullptr;
            fits = fits && r == 1;
        }
        NqLONG clid = 0;
        if (!NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &clid)) return nullptr;
        try {
            read.push_back(Binding{texts[0], texts[1], texts[2], texts[3], (NqCLID)clid});
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
    }
    if (!fits) {
        NqError("Output record: a channel name longer than %d characters is refused", int(kMaxName - 1));
        NqRecordRefused();
        return nullptr;
    }
    Bindings *b = Data(cl, obj)->bindings;
    if (!b) return nullptr;
    b->list = read;
    b->refresh();
    return (void *)1;
}

// ---- the class ----

void *output_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &output_class);
    if (!o) return nullptr;
    // The bindings are made after the attributes have been set, so until then the field is null
    // and BindingList answers null. If this allocation fails, the ordinary delete copes with the
    // null.
    Data(cl, o)->bindings = new (std::nothrow) Bindings;
    if (!Data(cl, o)->bindings) {
        NqObjectDelete(o);
        return nullptr;
    }
    return o;
}

void *output_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Class messages arrive with the class itself as the object. They are dealt with first because
    // the cases below read instance data.
    if ((NqOBJ *)cl == obj && class_method(cl, method, p1, p3, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: return output_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: {
        // A copy has the bindings and no data type object.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &output_class);
        if (!c) return nullptr;
        OutputData *d = Data(cl, c);
        // Two outputs holding the same data type object would both delete it.
        d->output = nullptr;
        d->enum_target = nullptr;
        const Bindings *from = Data(cl, obj)->bindings;
        d->bindings = from ? new (std::nothrow) Bindings(*from) : nullptr;
        // The copied view still points at the strings of the original, which may be changed or
        // deleted first, so it is rebuilt from the copy's own list.
        if (d->bindings) d->bindings->refresh();
        return c;
    }
    case NqRM_DELETE: {
        OutputData *d = Data(cl, obj);
        if (d->output) NqObjectDelete(d->output);
        d->output = nullptr;
        delete d->bindings;
        d->bindings = nullptr;
        NqAttrHandle(cl, obj, method, p1, p2, p3, &output_class, &answer); // frees the table's texts
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_WRITE: return write_record(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return read_record(cl, obj, p1, p2, (NqTAG *)p3);
    case NqOUTPM_BEGIN: return begin(cl, obj, p1, p2);
    case NqOUTPM_END: return end(cl, obj);
    case NqOUTPM_SETROW: {
        NqOBJ *out = Data(cl, obj)->output;
        // The row goes through as it stands, with p1 as its number and p3 as its samples, so the
        // caller must supply it in the data type's own layout.
        return out && NqSendMsgA3(out, NqDTYPEM_SETROWRAW, p1, nullptr, p3) ? obj : nullptr;
    }
    case NqOUTPM_ADDBINDING:
    case NqOUTPM_REMOVEBINDING:
    case NqOUTPM_CLEARBINDINGS:
    case NqOUTPM_UPDATEBINDINGS: return edit_bindings(cl, obj, method, p1, p2, p3);
    // The base has no defaults to offer, so it just empties the list.
    case NqOUTPM_MAKEDEFAULTBINDINGS: return edit_bindings(cl, obj, NqOUTPM_CLEARBINDINGS, p1, p2, p3);
    case NqOUTPM_ENUMCHANNELS: {
        // The base offers the channels of a raw data type it reads, else none.
        OutputData *d = Data(cl, obj);
        // No channels to offer is a success without any reports, not a failure.
        if (!d->output || !NqObjectIsOfKind(d->output, NqCLID_RAWDTYPE)) return NqIntToWord(1);
        if (!p1) return nullptr;
        // The data type reports to this object, not to the caller, so the caller's target, method
        // and context are parked here until the reports have been passed on. The target is cleared
        // afterwards, which makes a later stray report answer null.
        d->enum_target = (NqOBJ *)p1;
        d->enum_method = NqWordToInt(p3);
        d->enum_context = p2;
        void *r = NqSendMsgA3(d->output, NqRAWM_ENUMCHANNELS, obj, nullptr, NqIntToWord(kRawChannelReport));
        Data(cl, obj)->enum_target = nullptr;
        return r ? NqIntToWord(1) : nullptr;
    }
    case kRawChannelReport: {
        OutputData *d = Data(cl, obj);
        if (!d->enum_target) return nullptr;
        NqTAG *tags = (NqTAG *)p3;
        const NqINT type = NqWordToInt(NqTagVal(tags, NqDTYPEA_ChannelType, NqIntToWord(NqTID_BYTE)));
        // Translates a report of the raw data type into the form the enumerating caller expects:
        // the sample type and name as the first two arguments, the sub-count and the caller's
        // context as tags.
        return NqSendMsg3(d->enum_target, d->enum_method, NqIntToWord(type), NqTagVal(tags, NqRAWA_Name, nullptr),
                          NqOUTPA_SubCount, NqTagVal(tags, NqDTYPEA_SubCount, NqIntToWord(1)), NqOUTPA_SubNames,
                          nullptr, NqOUTPA_EnumContext, d->enum_context, NqTAG_END);
    }
    case NqOUTPM_SELECTCHANNELBYNAME: {
        // The output of the host's own images: the channels of the raw data type it reads.
        NqOBJ *out = Data(cl, obj)->output;
        if (!out || !NqObjectIsOfKind(out, NqCLID_RAWDTYPE)) return nullptr;
        return NqSendMsgA3(out, NqRAWM_SELECTCHANNELBYNAME, nullptr, nullptr, p3) ? obj : nullptr;
    }
    // The base knows no channel by this name. The null also makes NqOUTPM_UPDATEBINDINGS drop the
    // binding, so a subclass that wants to keep its bindings has to answer the query itself.
    case NqOUTPM_QUERYCHANNEL:
    case NqOUTPM_SELECTCHANNEL: return nullptr;
    case NqRCM_FREECLASS:
        // The test lets this run only when the output class itself is freed, not when the message
        // has come up from a subclass.
        if ((NqOBJ *)cl == obj) {
            {
                std::lock_guard<std::mutex> hold(formats_lock);
                formats.clear();
            }
            NqClassRegFree(&output_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &output_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// The superclass has to exist before this class, and the raw image and alpha channel classes are
// needed by copy_one_channel.
int NqRegisterOutputClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_OUTPUT, output_dispatch, (int)sizeof(OutputData), "nqoutput", "nqdtype", NULL, 0,
        NULL,         NULL};
    if (!NqRegisterModelClass(app) || !NqRegisterRawImageClass(app) || !NqRegisterAlphaChannelClass(app) ||
        !NqClassRegister(app, &def, &output_reg))
        return 0;
    // The settings class of the host's raw-image files is the base: it selects their channels.
    if (NqClassFind(NqCLID_RAWFILE)) register_format(NqCLID_OUTPUT, NqCLID_RAWFILE);
    return 1;
}
