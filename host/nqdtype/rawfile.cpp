// The raw-image file (580, "rawfile"): the system's own image files, extension ".nqi".
//
// File layout (a chunk file of the kernel's IFF class; typed values big-endian):
//   "NqD8" (or "FORM") <size> "NqRF"
//     "RHDR"  width (LONG), height (LONG)                    once, before the channels
//     then for every channel, in order:
//     "RCHN"  channel class id (LONG), samples per pixel (LONG), sample type (LONG:
//             4 byte, 3 16-bit word, 2 double), full scale (LONG), name (text and its NUL,
//             at most 255 characters)
//     "RBDY"  the channel's rows from the top, each width x samples per pixel samples,
//             samples big-endian; nothing else
//   Other chunks are skipped by the reader.
// A reader takes the size and the channel list when the object is created and reads rows
// from the file when they are asked for, so an image is never held in memory whole. A writer
// keeps its rows in the raw image underneath and writes the file at NqDTYPEM_END through the
// kernel's write path. A reader checks every size against its bound and the bytes the file
// holds; a channel whose name is beyond its bound is left out.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

const NqINT kHeaderChunk = MakeID('R', 'H', 'D', 'R');
const NqINT kChannelChunk = MakeID('R', 'C', 'H', 'N');
const NqINT kBodyChunk = MakeID('R', 'B', 'D', 'Y');
constexpr int kNameSize = 256;

// Rows read one after the other come from one read of many rows: at most this many bytes.
constexpr size_t kBlockBytes = 64 * 1024;

struct ReadState {
    NqOBJ *iff = nullptr;
    std::vector<long long> body_offsets; // file position of each channel's first row
    long long position = -1;             // where the next read starts; -1 unknown
    // The rows last read together (file position of the first): a reader going down the rows
    // takes them from here.
    std::vector<unsigned char> block;
    long long block_at = -1;
};

struct RawFileData {
    ReadState *reader; // NULL in write mode
};

// No attributes of its own: the file's name and mode are the file data type's, its size and
// channels the raw image's.
const NqTAGNAME rawfile_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS rawfile_class = {rawfile_attrs, nullptr, "RawFile", nullptr, nullptr, nullptr};

RawFileData *instance_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<RawFileData *>(NqCL_IADDR(cl, obj)); }

const char *file_name_of(NqOBJ *obj)
{
    char *name = nullptr;
    NqGetAttrs(obj, NqDTFA_FileName, &name, NqTAG_END);
    return name ? name : "";
}

// Samples in the file are big-endian; rows in memory are in machine order.
void swap_samples(unsigned char *row, size_t bytes, int sample_bytes)
{
    if (sample_bytes < 2) return;
    for (size_t i = 0; i + sample_bytes <= bytes; i += sample_bytes)
        for (int a = 0, b = sample_bytes - 1; a < b; ++a, --b) {
            unsigned char c = row[i + a];
            row[i + a] = row[i + b];
            row[i + b] = c;
        }
}

// ---- file transfers ----

bool read_long(NqOBJ *iff, NqLONG *v) { return NqSendMsgA3(iff, NqFM_READLONG, nullptr, nullptr, v) != nullptr; }
bool write_long(NqOBJ *iff, long long v)
{
    return NqSendMsgA3(iff, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(v)) != nullptr;
}

bool read_bytes(NqOBJ *iff, void *bytes, size_t n)
{
    NqTAG tags[] = {{NqFIA_Buffer, bytes}, {NqFIA_Size, NqIntToWord(static_cast<long long>(n))}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(iff, NqFM_READ, nullptr, nullptr, tags) != nullptr;
}

bool write_bytes(NqOBJ *iff, const void *bytes, size_t n)
{
    NqTAG tags[] = {{NqFIA_Buffer, const_cast<void *>(bytes)},
                    {NqFIA_Size, NqIntToWord(static_cast<long long>(n))},
                    {NqTAG_END, nullptr}};
    return NqSendMsgA3(iff, NqFM_WRITE, nullptr, nullptr, tags) != nullptr;
}

bool seek_to(NqOBJ *iff, long long position)
{
    NqTAG tags[] = {{NqFIA_Offset, NqIntToWord(position)}, {NqFIA_Seek, NqIntToWord(0)}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(iff, NqFM_SEEK, nullptr, nullptr, tags) == nullptr; // 0 is success
}

long long tell_position(NqOBJ *iff)
{
    return reinterpret_cast<intptr_t>(NqSendMsgA3(iff, NqFM_TELL, nullptr, nullptr, nullptr));
}

bool end_chunk(NqOBJ *iff) { return NqSendMsgA(iff, NqIFFM_ENDREAD, nullptr) != nullptr; }

// ---- reading ----

class FileReader {
  public:
    FileReader(NqOBJ *obj, ReadState *state) : obj_(obj), state_(state) {}

    // Walks the chunks of the form; false (reported) when the file is not a sound image.
    bool read_contents()
    {
        NqINT id = 0;
        while (NqSendMsgA3(state_->iff, NqIFFM_BEGINREAD, nullptr, nullptr, &id)) {
            bool ok = id == kHeaderChunk    ? read_header()
                      : id == kChannelChunk ? read_channel()
                      : id == kBodyChunk    ? read_body()
                                            : NqSendMsgA(state_->iff, NqIFFM_SKIP, nullptr) != nullptr;
            if (!ok) return false;
        }
        if (!end_chunk(state_->iff)) return report_corrupt("the image chunk does not end where its size says");
        if (!have_header_) return report_corrupt("no image header");
        if (pending_channel_ || skipped_channel_) return report_corrupt("a channel without its rows");
        return true;
    }

  private:
    bool report_corrupt(const char *what)
    {
        NqFAIL(false, "'%s' is not a sound image file: %s", NqShown(file_name_of(obj_)).text, what);
    }

    bool read_header()
    {
        NqLONG width = 0, height = 0;
        if (have_header_) return report_corrupt("a second image header");
        if (!read_long(state_->iff, &width) || !read_long(state_->iff, &height) || !end_chunk(state_->iff))
            return report_corrupt("a damaged image header");
        if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
            return report_corrupt("an image size out of range");
        have_header_ = true;
        NqSetAttrs(obj_, NqDTYPEA_Width, NqIntToWord(width), NqDTYPEA_Height, NqIntToWord(height), NqTAG_END);
        return true;
    }

    bool read_channel()
    {
        NqLONG clid = 0, subcount = 0, type = 0, norm = 0;
        char name[kNameSize] = {};
        if (!have_header_ || pending_channel_ || skipped_channel_) return report_corrupt("a channel out of place");
        NqTAG text[] = {{NqFIA_Buffer, name}, {NqFIA_Size, NqIntToWord(kNameSize)}, {NqTAG_END, nullptr}};
        bool ok = read_long(state_->iff, &clid) && read_long(state_->iff, &subcount) && read_long(state_->iff, &type) &&
                  read_long(state_->iff, &norm) && NqSendMsgA3(state_->iff, NqFM_READSTR, nullptr, nullptr, text);
        if (ok && name[kNameSize - 1] != 0) {
            // A name beyond the bound: this channel and its rows are left out, the others read.
            name[kNameSize - 1] = 0;
            NqError("'%s': a channel whose name is longer than %d characters ('%.40s...') is left out",
                    NqShown(file_name_of(obj_)).text, kNameSize - 1, NqShown(name).text);
            skipped_channel_ = true;
            return NqSendMsgA(state_->iff, NqIFFM_SKIP, nullptr) != nullptr;
        }
        ok = ok && end_chunk(state_->iff);
        if (!ok) return report_corrupt("a damaged channel description");
        NqTAG tags[] = {{NqRAWA_Name, name},
                        {NqDTYPEA_SubCount, NqIntToWord(subcount)},
                        {NqDTYPEA_ChannelType, NqIntToWord(type)},
                        {NqDTYPEA_NormValue, NqIntToWord(norm)},
                        {NqTAG_END, nullptr}};
        const int index = static_cast<int>(state_->body_offsets.size());
        if (!NqSendMsgA3(obj_, NqRAWM_ADDCHANNEL, NqIntToWord(index), NqIntToWord(clid), tags))
            return report_corrupt("a channel that cannot be used");
        pending_channel_ = true;
        return true;
    }

    // The rows are not read here: only where they lie and that the chunk holds exactly them.
    bool read_body()
    {
        if (skipped_channel_) {
            skipped_channel_ = false;
            return NqSendMsgA(state_->iff, NqIFFM_SKIP, nullptr) != nullptr;
        }
        if (!pending_channel_) return report_corrupt("rows without a channel");
        const RawChannel &ch = raw_channels_of(obj_)->list.back();
        const DataTypeData *d = data_type_of(obj_);
        const long long bytes =
            static_cast<long long>(raw_row_bytes(d->width, ch.subcount, ch.channeltype)) * d->height;
        const long long start = tell_position(state_->iff);
        const long long held = NqFileBytesLeft(state_->iff);
        if (held >= 0 && bytes > held) return report_corrupt("the rows of a channel go beyond the end of the file");
        if (start < 0 || !seek_to(state_->iff, start + bytes) || !end_chunk(state_->iff))
            return report_corrupt("the rows of a channel do not fill their chunk");
        try {
            state_->body_offsets.push_back(start);
        } catch (const std::bad_alloc &) {
            return report_corrupt("no memory for the channel list");
        }
        pending_channel_ = false;
        return true;
    }

    NqOBJ *obj_;
    ReadState *state_;
    bool have_header_ = false;
    bool pending_channel_ = false;
    bool skipped_channel_ = false; // a channel left out: its rows are passed by
};

// The chunk file of the image, open for reading; `form` receives its form.
NqOBJ *open_chunks(NqOBJ *obj, NqINT *form, int *error)
{
    NqINT chunk = 0;
    int local_error = 0;
    return static_cast<NqOBJ *>(NqObjectCreate(NqCLID_IFF, NqFIA_FileName, file_name_of(obj), NqFIA_Mode, "rb",
                                               NqIFFA_ChunkID, &chunk, NqIFFA_SubID, form, NqIFFA_Native,
                                               NqIntToWord(0), NqRA_Error, error ? error : &local_error, NqTAG_END));
}

bool open_for_reading(NqOBJ *obj, RawFileData *d, int *error)
{
    d->reader = new (std::nothrow) ReadState;
    if (!d->reader) return false;
    NqINT form = 0;
    d->reader->iff = open_chunks(obj, &form, error);
    if (!d->reader->iff) return false;
    if (form != NqIFF_IMAGE) {
        if (error) *error = NqIFFERR_NOTOURTYPE;
        NqFAIL(false, "'%s' is not an image file of this system", file_name_of(obj));
    }
    if (!FileReader(obj, d->reader).read_contents()) {
        if (error) *error = NqIFFERR_CORRUPTED;
        return false;
    }
    return true;
}

// A copy of a reader reads the rows of the original's channels through a file of its own.
bool copy_reader(NqOBJ *copy, RawFileData *d, const ReadState *from)
{
    d->reader = new (std::nothrow) ReadState;
    if (!d->reader) NqFAIL(false, "'%s': no memory for a copy", file_name_of(copy));
    NqINT form = 0;
    d->reader->iff = open_chunks(copy, &form, nullptr);
    if (!d->reader->iff) return false;
    if (form != NqIFF_IMAGE) NqFAIL(false, "'%s' is no longer an image file of this system", file_name_of(copy));
    try {
        d->reader->body_offsets = from->body_offsets;
    } catch (const std::bad_alloc &) {
        NqFAIL(false, "'%s': no memory for a copy", file_name_of(copy));
    }
    return true;
}

void *read_row(NqOBJ *obj, ReadState *r, int y, unsigned char *row)
{
    const RawChannels *c = raw_channels_of(obj);
    const DataTypeData *d = data_type_of(obj);
    if (!row || !c || c->selected < 0 || y < 0 || y >= d->height) return nullptr;
    const size_t bytes = raw_row_bytes(d->width, d->subcount, d->channeltype);
    const long long at = r->body_offsets[c->selected] + static_cast<long long>(bytes) * y;
    if (r->block_at >= 0 && at >= r->block_at &&
        at + static_cast<long long>(bytes) <= r->block_at + static_cast<long long>(r->block.size())) {
        memcpy(row, r->block.data() + (at - r->block_at), bytes);
        swap_samples(row, bytes, sample_size(d->channeltype));
        return obj;
    }
    // A channel's top row, or a row right after the last one read, starts a block of the rows
    // below it in its channel.
    const size_t rows_left = static_cast<size_t>(d->height - y);
    const size_t block_rows = bytes ? std::min(rows_left, std::max<size_t>(kBlockBytes / bytes, 1)) : 0;
    if ((r->position == at || y == 0) && block_rows > 1) {
        if (r->position != at && !seek_to(r->iff, at)) {
            r->position = -1;
            return nullptr;
        }
        r->position = at;
        r->block_at = -1;
        try {
            r->block.resize(block_rows * bytes);
        } catch (const std::bad_alloc &) {
            r->block.clear();
        }
        if (!r->block.empty() && read_bytes(r->iff, r->block.data(), r->block.size())) {
            r->block_at = at;
            r->position = at + static_cast<long long>(r->block.size());
            memcpy(row, r->block.data(), bytes);
            swap_samples(row, bytes, sample_size(d->channeltype));
            return obj;
        }
        // The block could not be read whole (a file cut short since): the row alone, as ever.
        r->position = -1;
    }
    if (r->position != at && !seek_to(r->iff, at)) {
        r->position = -1;
        return nullptr;
    }
    if (!read_bytes(r->iff, row, bytes)) {
        NqError("'%s': row %d cannot be read", file_name_of(obj), y);
        r->position = -1;
        return nullptr;
    }
    r->position = at + static_cast<long long>(bytes);
    swap_samples(row, bytes, sample_size(d->channeltype));
    return obj;
}

// ---- writing ----

// Writes every channel of the image (rows from the raw image underneath) into `iff`.
bool write_contents(NqCLASS *cl, NqOBJ *obj, NqOBJ *iff)
{
    RawChannels *c = raw_channels_of(obj);
    const DataTypeData *d = data_type_of(obj);
    const int width = d->width, height = d->height;
    bool ok = NqSendMsgA3(iff, NqIFFM_BEGINWRITE, nullptr, nullptr, NqIntToWord(kHeaderChunk)) &&
              write_long(iff, width) && write_long(iff, height) && NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
    const int selected = c->selected;
    std::vector<unsigned char> row;
    for (size_t i = 0; ok && i < c->list.size(); ++i) {
        const RawChannel ch = c->list[i];
        if (ch.name.size() >= size_t(kNameSize)) {
            NqError("Channel name '%.40s...' is too long for an image file", ch.name.c_str());
            ok = false;
            break;
        }
        ok = NqSendMsgA3(iff, NqIFFM_BEGINWRITE, nullptr, nullptr, NqIntToWord(kChannelChunk)) &&
             write_long(iff, ch.clid) && write_long(iff, ch.subcount) && write_long(iff, ch.channeltype) &&
             write_long(iff, ch.normvalue) && write_bytes(iff, ch.name.c_str(), ch.name.size() + 1) &&
             NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr) &&
             NqSendMsgA3(iff, NqIFFM_BEGINWRITE, nullptr, nullptr, NqIntToWord(kBodyChunk));
        select_channel(obj, static_cast<int>(i));
        const size_t bytes = raw_row_bytes(width, ch.subcount, ch.channeltype);
        try {
            row.resize(bytes);
        } catch (const std::bad_alloc &) {
            ok = false;
        }
        for (int y = 0; ok && y < height; ++y) {
            ok = NqDoSuperA3(cl, obj, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, row.data()) != nullptr;
            swap_samples(row.data(), bytes, sample_size(ch.channeltype));
            ok = ok && write_bytes(iff, row.data(), bytes);
        }
        ok = ok && NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
    }
    select_channel(obj, selected);
    return ok;
}

// The image is written through the kernel's write path: a failed write leaves whatever was
// there.
bool write_file(NqCLASS *cl, NqOBJ *obj)
{
    const char *name = file_name_of(obj);
    const DataTypeData *d = data_type_of(obj);
    if (!*name || d->width < 1 || d->height < 1)
        NqFAIL(false, "An image file needs a name and a size (%d x %d)", d->width, d->height);
    NqWRITEFILE *out = NqWriteFileBegin(name, NqWRITE_TARGETMODE);
    if (!out) return false;
    NqINT chunk = NqIFF_FORM, form = NqIFF_IMAGE;
    NqOBJ *iff = static_cast<NqOBJ *>(NqObjectCreate(NqCLID_IFF, NqFIA_FileName, NqWriteFileName(out), NqFIA_Mode, "wb",
                                                     NqIFFA_ChunkID, &chunk, NqIFFA_SubID, &form, NqIFFA_Native,
                                                     NqIntToWord(0), NqTAG_END));
    bool ok = iff && write_contents(cl, obj, iff) && NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr) &&
              NqSendMsgA(iff, NqFM_FLUSH, nullptr) == nullptr;
    if (iff && !NqObjectDelete(iff)) ok = false;
    if (!ok) NqError("'%s' could not be written completely and was left as it was", NqShown(name).text);
    return NqWriteFileEnd(out, ok);
}

// ---- the class ----

bool is_reader(NqCLASS *cl, NqOBJ *obj) { return instance_data(cl, obj)->reader != nullptr; }

void free_reader(RawFileData *d)
{
    if (!d->reader) return;
    if (d->reader->iff) NqObjectDelete(d->reader->iff);
    delete d->reader;
    d->reader = nullptr;
}

void *create_object(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = static_cast<NqOBJ *>(NqAttrCreate(cl, obj, p1, p2, tags, &rawfile_class));
    if (!o) return nullptr;
    int mode = NqDTMODE_READ;
    NqGetAttrs(o, NqDTFA_Mode, &mode, NqTAG_END);
    if (mode != NqDTMODE_READ) return o;
    int *error = static_cast<int *>(NqTagVal(tags, NqRA_Error, nullptr));
    if (open_for_reading(o, instance_data(cl, o), error)) return o;
    NqSendMsgA3(o, NqRM_DELETE, p1, nullptr, nullptr);
    return nullptr;
}

void *copy_object(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = static_cast<NqOBJ *>(NqAttrCopy(cl, obj, p1, p2, p3, &rawfile_class));
    if (!c) return nullptr;
    RawFileData *d = instance_data(cl, c);
    const ReadState *from = d->reader;
    d->reader = nullptr;
    if (!from || copy_reader(c, d, from)) return c;
    // Taken apart from this class up: what a subclass keeps is not this copy's yet.
    free_reader(d);
    NqDoSuperA3(cl, c, NqRM_DELETE, p1, nullptr, nullptr);
    return nullptr;
}

NqCLASSREG rawfile_reg;

void *rawfile_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create_object(cl, obj, p1, p2, static_cast<NqTAG *>(p3));
    case NqRM_COPY: return copy_object(cl, obj, p1, p2, p3);
    case NqRM_DELETE: free_reader(instance_data(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqDTYPEM_GETROWRAW:
        if (is_reader(cl, obj))
            return read_row(obj, instance_data(cl, obj)->reader, NqWordToInt(p1), static_cast<unsigned char *>(p3));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqDTYPEM_SETROWRAW:
        if (is_reader(cl, obj)) NqFAIL(nullptr, "'%s' is open for reading: rows cannot be written", file_name_of(obj));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqDTYPEM_END: {
        const bool write = !is_reader(cl, obj) && data_type_of(obj)->begun;
        const bool written = !write || write_file(cl, obj);
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return written ? r : nullptr;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&rawfile_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rawfile_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterRawFileClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_RAWIMAGE, NqCLID_RAWFILE, rawfile_dispatch, static_cast<int>(sizeof(RawFileData)),
        "rawfile",       "nqdtype",      nullptr,          0,
        nullptr,         nullptr};
    return NqRegisterRawImageClass(app) && NqRegisterIFFClass(app) && NqClassRegister(app, &def, &rawfile_reg);
}
