// The IFF picture (544, "nqilbm"): "FORM" "ILBM" files of interleaved bit planes read whole
// into a raw image with one colour channel.
#include "nqdtype/nqilbm.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

NqCLASSREG ilbm_reg;

const NqTAGNAME ilbm_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS ilbm_class = {ilbm_attrs, nullptr, "ILBM", nullptr, nullptr, nullptr};

// Display modes of the "CAMG" chunk that change how plane values are read.
constexpr unsigned kModeHalfBrite = 0x80;
constexpr unsigned kModeHoldModify = 0x800;

unsigned get16(const unsigned char *p) { return unsigned(p[0]) << 8 | p[1]; }
unsigned get32(const unsigned char *p) { return get16(p) << 16 | get16(p + 2); }

struct Header {
    unsigned width = 0, height = 0, planes = 0, masking = 0, compression = 0;
};

struct Rgb {
    unsigned char r, g, b;
};

// The bytes one row of the body holds: each plane's bits in whole 16-bit words, and the mask.
size_t row_bytes(const Header &h) { return ((size_t(h.width) + 15) / 16) * 2 * (h.planes + (h.masking == 1 ? 1 : 0)); }

// A picture's parts as found in the file; pointers into the file's bytes.
struct Picture {
    Header head;
    bool has_head = false;
    std::vector<Rgb> palette;
    unsigned mode = 0;
    const unsigned char *body = nullptr;
    size_t body_size = 0;
};

const char *file_name_of(NqOBJ *obj)
{
    char *name = nullptr;
    NqGetAttrs(obj, NqDTFA_FileName, &name, NqTAG_END);
    return name ? name : "";
}

// Whether the file starts as an ILBM picture; anything else is passed over quietly, so that
// the image loader can offer it to the next class.
enum class Start { MISSING, OTHER, ILBM };
Start start_of(const char *name)
{
    FILE *f = NqOpenRegularStream(name, "rb");
    if (!f) return Start::MISSING;
    unsigned char head[12];
    const bool ok = fread(head, 1, sizeof head, f) == sizeof head && memcmp(head, "FORM", 4) == 0 &&
                    memcmp(head + 8, "ILBM", 4) == 0;
    fclose(f);
    return ok ? Start::ILBM : Start::OTHER;
}

// The chunks of the form; false (reported) when a chunk claims more than the file holds or a
// part the picture needs is missing or not of a kind read here.
bool parse(const char *name, const unsigned char *data, size_t size, Picture *pic)
{
    const size_t form = get32(data + 4);
    if (form < 4 || form > size - 8)
        NqFAIL(false, "'%s': the ILBM picture is shorter than its form claims", NqShown(name).text);
    const size_t end = 8 + form;
    for (size_t at = 12; at + 8 <= end;) {
        const unsigned char *id = data + at;
        const size_t length = get32(data + at + 4);
        if (length > end - at - 8)
            NqFAIL(false, "'%s': the ILBM chunk '%.4s' is longer than the picture", NqShown(name).text,
                   (const char *)id);
        const unsigned char *p = data + at + 8;
        if (memcmp(id, "BMHD", 4) == 0) {
            if (length < 20) NqFAIL(false, "'%s': the ILBM header is too short", NqShown(name).text);
            pic->head.width = get16(p);
            pic->head.height = get16(p + 2);
            pic->head.planes = p[8];
            pic->head.masking = p[9];
            pic->head.compression = p[10];
            pic->has_head = true;
        } else if (memcmp(id, "CMAP", 4) == 0) {
            pic->palette.clear();
            for (size_t i = 0; i + 3 <= length && i < 256 * 3; i += 3)
                pic->palette.push_back(Rgb{p[i], p[i + 1], p[i + 2]});
        } else if (memcmp(id, "CAMG", 4) == 0 && length >= 4) {
            pic->mode = get32(p);
        } else if (memcmp(id, "BODY", 4) == 0) {
            pic->body = p;
            pic->body_size = length;
        }
        at += 8 + length + (length & 1);
    }
    const Header &h = pic->head;
    if (!pic->has_head || !pic->body)
        NqFAIL(false, "'%s': the ILBM picture has no header or no body", NqShown(name).text);
    if (h.width < 1 || h.height < 1 || int(h.width) > kMaxSide || int(h.height) > kMaxSide)
        NqFAIL(false, "'%s': an ILBM picture of %u x %u pixels is refused", NqShown(name).text, h.width, h.height);
    if (!((h.planes >= 1 && h.planes <= 8) || h.planes == 24))
        NqFAIL(false, "'%s': ILBM pictures of %u planes are not read", NqShown(name).text, h.planes);
    if (h.compression > 1)
        NqFAIL(false, "'%s': the ILBM compression %u is not read", NqShown(name).text, h.compression);
    if ((unsigned long long)h.width * h.height * 3 > kMaxImageBytes)
        NqFAIL(false, "'%s': an ILBM picture of %u x %u pixels is too large", NqShown(name).text, h.width, h.height);
    // The fewest bytes the body can hold its rows in (a packed run is at most 128 bytes in
    // two), checked before anything is made for the pixels.
    const unsigned long long row = row_bytes(h);
    const unsigned long long least = h.compression ? (row + 127) / 128 * 2 : row;
    if (least * h.height > pic->body_size)
        NqFAIL(false, "'%s': the ILBM picture's body is shorter than its %u x %u pixels", NqShown(name).text, h.width,
               h.height);
    return true;
}

// The bytes of one row of all planes (and the mask): copied, or unpacked from ByteRun1 runs,
// which never cross the end of a row.
class BodyReader {
  public:
    BodyReader(const Picture &pic) : pic_(pic) {}
    bool row(unsigned char *out, size_t bytes)
    {
        if (!pic_.head.compression) {
            if (bytes > pic_.body_size - at_) return false;
            memcpy(out, pic_.body + at_, bytes);
            at_ += bytes;
            return true;
        }
        for (size_t n = 0; n < bytes;) {
            if (at_ >= pic_.body_size) return false;
            const int code = (signed char)pic_.body[at_++];
            if (code == -128) continue;
            if (code >= 0) {
                const size_t count = size_t(code) + 1;
                if (count > bytes - n || count > pic_.body_size - at_) return false;
                memcpy(out + n, pic_.body + at_, count);
                at_ += count;
                n += count;
            } else {
                const size_t count = size_t(1 - code);
                if (count > bytes - n || at_ >= pic_.body_size) return false;
                memset(out + n, pic_.body[at_++], count);
                n += count;
            }
        }
        return true;
    }

  private:
    const Picture &pic_;
    size_t at_ = 0;
};

// The value plane `plane` gives pixel x of the row.
inline unsigned plane_bit(const unsigned char *planes, size_t plane_bytes, unsigned plane, unsigned x)
{
    return (planes[plane * plane_bytes + x / 8] >> (7 - x % 8)) & 1;
}

// The colour of a palette index in the picture's mode; `last` is the pixel to its left (the
// hold-and-modify modes change one component of it).
Rgb colour_of(const Picture &pic, const std::vector<Rgb> &palette, unsigned index, Rgb last)
{
    const unsigned planes = pic.head.planes;
    if ((pic.mode & kModeHoldModify) && (planes == 6 || planes == 8)) {
        const unsigned data_bits = planes - 2;
        const unsigned control = index >> data_bits;
        const unsigned data = index & ((1u << data_bits) - 1);
        // The data bits become the component's top bits, repeated below.
        const unsigned char value = (unsigned char)(data_bits == 4 ? data * 17 : (data << 2) | (data >> 4));
        switch (control) {
        case 0: return data < palette.size() ? palette[data] : Rgb{0, 0, 0};
        case 1: last.b = value; return last;
        case 2: last.r = value; return last;
        default: last.g = value; return last;
        }
    }
    if ((pic.mode & kModeHalfBrite) && planes == 6 && index >= 32) {
        Rgb c = index - 32 < palette.size() ? palette[index - 32] : Rgb{0, 0, 0};
        return Rgb{(unsigned char)(c.r >> 1), (unsigned char)(c.g >> 1), (unsigned char)(c.b >> 1)};
    }
    return index < palette.size() ? palette[index] : Rgb{0, 0, 0};
}

bool read_file(NqOBJ *obj, int *error)
{
    const char *name = file_name_of(obj);
    const Start start = start_of(name);
    if (start != Start::ILBM) {
        if (error) *error = start == Start::MISSING ? NqFERR_NOFILE : NqFERR_EOF;
        return false;
    }
    size_t size = 0;
    unsigned char *data = (unsigned char *)NqReadFileWhole(name, kMaxImageBytes, &size);
    if (!data) {
        if (error) *error = NqFERR_NOFILE;
        return false;
    }
    Picture pic;
    bool ok = size >= 12 && parse(name, data, size, &pic);
    if (ok) {
        const Header &h = pic.head;
        NqSetAttrs(obj, NqDTYPEA_Width, NqIntToWord(h.width), NqDTYPEA_Height, NqIntToWord(h.height), NqTAG_END);
        std::vector<Rgb> palette = pic.palette;
        if (palette.empty() && h.planes <= 8) // no palette: grey levels
            for (unsigned i = 0, top = (1u << h.planes) - 1; i <= top; i++) {
                const unsigned char v = (unsigned char)(top ? i * 255 / top : 0);
                palette.push_back(Rgb{v, v, v});
            }
        const size_t plane_bytes = ((size_t(h.width) + 15) / 16) * 2;
        std::vector<unsigned char> planes(row_bytes(h)), rgb(size_t(h.width) * 3);
        BodyReader body(pic);
        for (unsigned y = 0; ok && y < h.height; y++) {
            ok = body.row(planes.data(), planes.size());
            if (!ok) {
                NqError("'%s': the ILBM picture's body is shorter than its %u x %u pixels", NqShown(name).text, h.width,
                        h.height);
                break;
            }
            Rgb last = palette.empty() ? Rgb{0, 0, 0} : palette[0];
            for (unsigned x = 0; x < h.width; x++) {
                unsigned value = 0;
                for (unsigned p = 0; p < h.planes; p++) value |= plane_bit(planes.data(), plane_bytes, p, x) << p;
                Rgb c;
                if (h.planes == 24)
                    c = Rgb{(unsigned char)(value & 0xff), (unsigned char)((value >> 8) & 0xff),
                            (unsigned char)(value >> 16)};
                else
                    c = colour_of(pic, palette, value, last);
                last = c;
                rgb[size_t(x) * 3] = c.r;
                rgb[size_t(x) * 3 + 1] = c.g;
                rgb[size_t(x) * 3 + 2] = c.b;
            }
            ok = NqSendMsgA3(obj, NqDTYPEM_SETROWRAW, NqIntToWord(y), nullptr, rgb.data()) != nullptr;
        }
    }
    NqFreeMem(data, size + 1);
    if (!ok && error) *error = NqFERR_EOF;
    return ok;
}

void *ilbm_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    int *error = (int *)NqTagVal(tags, NqRA_Error, nullptr);
    if (NqWordToInt(NqTagVal(tags, NqDTFA_Mode, NqIntToWord(NqDTMODE_READ))) != NqDTMODE_READ) {
        put_value(error, int(NqFERR_NOPERMISSION));
        NqFAIL(nullptr, "ILBM pictures are read only");
    }
    NqOBJ *o = static_cast<NqOBJ *>(NqAttrCreate(cl, obj, p1, p2, tags, &ilbm_class));
    if (!o) return nullptr;
    const bool channel = NqSendMsg3(o, NqRAWM_ADDCHANNEL, NULL, NqIntToWord(NqCLID_COLORCHANNEL), NqRAWA_Name,
                                    NqRAW_COLORNAME, NqDTYPEA_SubCount, NqIntToWord(3), NqDTYPEA_ChannelType,
                                    NqIntToWord(NqTID_BYTE), NqTAG_END) != nullptr;
    if (channel && read_file(o, error)) return o;
    NqSendMsgA3(o, NqRM_DELETE, p1, nullptr, nullptr);
    return nullptr;
}

void *ilbm_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return ilbm_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&ilbm_reg);
        break;
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ilbm_class, &answer)) return answer;
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterILBMClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_RAWIMAGE, NqCLID_ILBM, ilbm_dispatch, 0,      "nqilbm", "nqdtype",
                                   nullptr,         0,           nullptr,       nullptr};
    return NqRegisterRawImageClass(app) && NqClassRegister(app, &def, &ilbm_reg);
}
