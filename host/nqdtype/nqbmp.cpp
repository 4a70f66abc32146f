// The BMP image (535, "nqbmp"): 24-bit uncompressed BMP files read whole into a raw image with
// one colour channel, and written from one at NqDTYPEM_END through the kernel's write path.
#include "nqdtype/nqbmp.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

// Reading happens entirely during creation: the object gets its colour channel, the header is
// checked, the size is set and the rows are stored. In other modes creation leaves the channel for
// the caller to fill, and the end message writes the file before the superclass sees it. Both
// directions swap red and blue and go through the raw row messages, one row at a time.
NqCLASSREG bmp_reg;

// No attributes of its own: the file's name and mode are the file data type's, and the mode
// is kept here as it was at creation (a BMP file is read whole then, or written at the end).
struct BmpData {
    NqINT mode;
};
const NqTAGNAME bmp_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS bmp_class = {bmp_attrs, nullptr, "BMP", nullptr, nullptr, nullptr};

// Answers an empty string in place of null, so callers can test the first character directly.
const char *file_name_of(NqOBJ *obj)
{
    char *name = nullptr;
    NqGetAttrs(obj, NqDTFA_FileName, &name, NqTAG_END);
    return name ? name : "";
}

// Low byte first, whatever the machine's own order: 0x4d42 becomes 0x42, 0x4d, the letters "BM".
void put16(std::vector<unsigned char> &b, unsigned v)
{
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void put32(std::vector<unsigned char> &b, unsigned v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
unsigned get16(const unsigned char *p) { return p[0] | (p[1] << 8); }
unsigned get32(const unsigned char *p) { return get16(p) | (get16(p + 2) << 16); }

// Rounds a row of 3 bytes per pixel up to a multiple of 4. Width 5 gives 15 + 3 = 18, cut down to
// 16, so one padding byte; width 4 stays at 12.
size_t stride_of(int width) { return (size_t(width) * 3 + 3) & ~size_t(3); }

bool write_file(NqOBJ *obj)
{
    const DataTypeData *d = data_type_of(obj);
    const char *name = file_name_of(obj);
    // Refused before the write begins, so a missing name or an empty image never reaches the
    // target file.
    if (!*name || d->width < 1 || d->height < 1)
        NqFAIL(false, "A BMP file needs a name and a size (%d x %d)", d->width, d->height);
    const size_t stride = stride_of(d->width);
    std::vector<unsigned char> head;
    put16(head, 0x4d42);
    // Total file size: the 54 header bytes plus the padded rows. An image of 5 x 2 gives 54 + 16 *
    // 2 = 86.
    put32(head, unsigned(54 + stride * d->height));
    put32(head, 0);
    put32(head, 54);
    put32(head, 40);
    put32(head, unsigned(d->width));
    put32(head, unsigned(d->height));
    put16(head, 1);
    put16(head, 24);
    // The last six 32-bit fields bring the header to 54 bytes. The first, 0, means uncompressed;
    // the second is the size of the pixel data; the others stay 0.
    for (int i = 0; i < 6; i++) put32(head, i == 1 ? unsigned(stride * d->height) : 0);
    NqWRITEFILE *out = NqWriteFileBegin(name, NqWRITE_TARGETMODE);
    FILE *f = out ? NqWriteFileStream(out) : nullptr;
    bool ok = f && fwrite(head.data(), 1, head.size(), f) == head.size();
    // The line starts zeroed and the loop fills only width * 3 bytes of it, so the padding is
    // written as zeros in every row.
    std::vector<unsigned char> rgb(size_t(d->width) * 3), line(stride, 0);
    for (int y = d->height - 1; ok && y >= 0; y--) { // bottom-up, BGR
        ok = NqSendMsgA3(obj, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, rgb.data()) != nullptr;
        for (int x = 0; ok && x < d->width; x++) {
            line[size_t(x) * 3] = rgb[size_t(x) * 3 + 2];
            line[size_t(x) * 3 + 1] = rgb[size_t(x) * 3 + 1];
            line[size_t(x) * 3 + 2] = rgb[size_t(x) * 3];
        }
        ok = ok && fwrite(line.data(), 1, stride, f) == stride;
    }
    if (out && !ok) NqError("'%s' could not be written completely and was left as it was", NqShown(name).text);
    // The write is ended even after a failure, with ok telling which case it is; only a failed
    // begin leaves nothing to end.
    return out && NqWriteFileEnd(out, ok);
}

// The header's sizes are checked against the bounds and against the bytes the file holds
// before anything is made for the pixels.
bool sizes_fit(FILE *f, const char *name, long long width, long long height, long long offset)
{
    // Comes first because the stride below casts the width to int. A negative height, which BMP
    // uses for top-down rows, is refused here too.
    if (width <= 0 || width > kMaxSide || height <= 0 || height > kMaxSide)
        NqFAIL(false, "'%s': a BMP image of %lld x %lld pixels is refused (at most %d on a side)", NqShown(name).text,
               width, height, kMaxSide);
    const unsigned long long bytes = (unsigned long long)stride_of(int(width)) * (unsigned long long)height;
    if (bytes > kMaxImageBytes)
        NqFAIL(false, "'%s': a BMP image of %lld x %lld pixels is too large", NqShown(name).text, width, height);
    struct stat st;
    // The pixels may not start inside the 54-byte header, and the file must reach their end: 5 x 2
    // pixels at offset 54 need 86 bytes. Extra bytes after them are accepted.
    if (fstat(fileno(f), &st) != 0 || offset < 54 ||
        (unsigned long long)offset + bytes > (unsigned long long)st.st_size)
        NqFAIL(false, "'%s': the BMP file is shorter than its %lld x %lld pixels", NqShown(name).text, width, height);
    return true;
}

bool read_file(NqOBJ *obj, int *error)
{
    const char *name = file_name_of(obj);
    FILE *f = NqOpenRegularStream(name, "rb");
    if (!f) {
        if (error) *error = errno == EISDIR ? NqFERR_ISDIR : NqFERR_NOFILE;
        return false;
    }
    unsigned char head[54];
    // The length test stands first, so no field is examined unless all 54 bytes arrived. The rest
    // demands the 40-byte info header, one plane, 24 bits and no compression.
    bool ok = fread(head, 1, sizeof head, f) == sizeof head && get16(head) == 0x4d42 && get32(head + 14) == 40 &&
              get16(head + 26) == 1 && get16(head + 28) == 24 && get32(head + 30) == 0;
    // Width and height are signed in the file: 0xfffffffe must become -2 here and not a huge
    // positive number.
    const long long width = ok ? (long long)(int32_t)get32(head + 18) : 0;
    const long long height = ok ? (long long)(int32_t)get32(head + 22) : 0;
    ok = ok && sizes_fit(f, name, width, height, (long long)get32(head + 10));
    if (!ok) { // nothing is made for a header that is refused
        fclose(f);
        if (error) *error = NqFERR_EOF;
        return false;
    }
    // The size is set before any row is stored, and only after the checks have bounded it.
    NqSetAttrs(obj, NqDTYPEA_Width, NqIntToWord(width), NqDTYPEA_Height, NqIntToWord(height), NqTAG_END);
    // The pixels start where the header says, which may be beyond byte 54.
    ok = fseek(f, (long)get32(head + 10), SEEK_SET) == 0;
    const size_t stride = stride_of(int(width));
    std::vector<unsigned char> line(stride), rgb(size_t(width) * 3);
    // The first row in the file is the bottom one, so it goes to row height - 1 and row 0 is
    // filled last.
    for (long long y = height - 1; ok && y >= 0; y--) {
        ok = fread(line.data(), 1, stride, f) == stride;
        for (long long x = 0; ok && x < width; x++) {
            rgb[size_t(x) * 3] = line[size_t(x) * 3 + 2];
            rgb[size_t(x) * 3 + 1] = line[size_t(x) * 3 + 1];
            rgb[size_t(x) * 3 + 2] = line[size_t(x) * 3];
        }
        ok = ok && NqSendMsgA3(obj, NqDTYPEM_SETROWRAW, NqIntToWord(y), nullptr, rgb.data()) != nullptr;
    }
    fclose(f);
    // A failure among the rows gives the same code as a refused header; the caller then deletes
    // the partly filled object.
    if (!ok && error) *error = NqFERR_EOF;
    return ok;
}

void *bmp_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = static_cast<NqOBJ *>(NqAttrCreate(cl, obj, p1, p2, tags, &bmp_class));
    if (!o) return nullptr;
    NqINT mode = NqDTMODE_READ;
    // The mode is asked of the finished object and not looked up in the tags; it stays at reading
    // if nothing answers.
    NqGetAttrs(o, NqDTFA_Mode, &mode, NqTAG_END);
    ((BmpData *)NqCL_IADDR(cl, o))->mode = mode;
    // The channel must exist before the file is read. Its three byte components match the 3 bytes
    // per pixel of the row buffers on both paths.
    const bool channel = NqSendMsg3(o, NqRAWM_ADDCHANNEL, NULL, NqIntToWord(NqCLID_COLORCHANNEL), NqRAWA_Name,
                                    NqRAW_COLORNAME, NqDTYPEA_SubCount, NqIntToWord(3), NqDTYPEA_ChannelType,
                                    NqIntToWord(NqTID_BYTE), NqTAG_END) != nullptr;
    if (channel && (mode != NqDTMODE_READ || read_file(o, (int *)NqTagVal(tags, NqRA_Error, nullptr)))) return o;
    NqSendMsgA3(o, NqRM_DELETE, p1, nullptr, nullptr);
    return nullptr;
}

void *bmp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return bmp_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqDTYPEM_END: {
        // An end message without a begun bracket, or on an image opened for reading, writes
        // nothing.
        const bool write = ((BmpData *)NqCL_IADDR(cl, obj))->mode != NqDTMODE_READ && data_type_of(obj)->begun;
        const bool written = !write || write_file(obj);
        // The superclass gets the message even if writing failed, so its own end work still runs;
        // the null answer reports the failure.
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return written ? r : nullptr;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&bmp_reg);
        break;
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &bmp_class, &answer)) return answer;
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterBMPClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_RAWIMAGE, NqCLID_BMP, bmp_dispatch, (int)sizeof(BmpData),
                                   "nqbmp",         "nqdtype",  nullptr,      0,
                                   nullptr,         nullptr};
    // The raw image class is the superclass, so it is registered first, and a failure there stops
    // this one.
    return NqRegisterRawImageClass(app) && NqClassRegister(app, &def, &bmp_reg);
}
