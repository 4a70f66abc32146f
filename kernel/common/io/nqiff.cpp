// The IFF class (127, "nqiff"): files of nested chunks, a subclass of the file class.
//
// Layout of a file, one outer chunk:
//   offset 0        4 bytes  outer identifier "FORM" (4-byte sizes) or "NqD8" (8-byte sizes)
//   offset 4        4 or 8   size of everything after this field up to the end of the outer
//                            chunk, unsigned, big-endian
//   offset 8 or 12  4 bytes  form type, raw characters ("NqD4" scenes, "NqRF" images)
//   then the chunks of the form, one after another.
// Every chunk: identifier (4 raw characters), size (4 or 8 bytes, unsigned, big-endian: the
// data bytes including the pad byte), data (may hold chunks), and when the data written was
// odd in length one pad byte, counted in the size. Sizes are big-endian whatever the byte
// order of the typed values; identifiers are never swapped. A "FORM" chunk has 4-byte sizes
// and so do the chunks inside it, an "NqD8" chunk 8-byte ones; after the end of such a chunk
// the width of the enclosing chunk holds again.
//
// The reader trusts no size: a chunk must fit in its parent (and the outer chunk in the
// file), sizes the reader cannot follow are refused, and the reader never seeks back into
// a chunk it has passed, so a corrupt file fails cleanly instead of looping.
#include <string.h>
#include <sys/stat.h>

#include "nqfileint.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerrdb.h"
#include "oops/nqerror.h"
#include "oops/nqiff.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

constexpr NqCLID kErrorDatabaseClid = NqCLID_ERRORDATABASE;
constexpr int kRegisterErrorMethod = NqERRDBCM_REGISTERERROR;
constexpr int kNameSize = 256;
constexpr unsigned long long kMax32 = 0xffffffffull;
constexpr long long kMinChunkHeader = 8; // identifier and a 4-byte size
// NqIFFIDATA.flags, the writer's own: the open stream appends (or is a socket), so size fields
// are written with a seek there and back. Decided when the outermost chunk begins.
constexpr int kSeeksToPatch = 0x100;

NqCLASSREG iff_reg;
NqCLASS *file_class = nullptr; // where the file data of an IFF object is found

NqLOCALE iff_locale_builtin[] = {
    {(char *)"NotIFF", (char *)"Format of '%s' not recognized", 0},
    {(char *)"NotV4", (char *)"Format of '%s' not recognized", 0},
    {(char *)"Corrupted", (char *)"'%s' file is corrupted", 0},
    {(char *)"Needs64Bit", (char *)"'%s' file is too large", 0},
};
constexpr int kLocaleCount = 4;
constexpr int kErrorCodes[kLocaleCount] = {NqIFFERR_NOTIFF, NqIFFERR_NOTOURTYPE, NqIFFERR_CORRUPTED,
                                           NqIFFERR_NEEDS64BIT};

void *bool_result(bool ok) { return reinterpret_cast<void *>(static_cast<intptr_t>(ok ? TRUE : FALSE)); }
bool is_true(void *r) { return r != nullptr; }
// An int carried in a word: only its low 32 bits are the caller's.
int int_value(void *v) { return static_cast<int>(reinterpret_cast<intptr_t>(v)); }

NqIFFIDATA *iff_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<NqIFFIDATA *>(NqCL_IADDR(cl, obj)); }
NqFILE *file_of(NqOBJ *obj) { return static_cast<NqFILE *>(NqCL_IADDR(file_class, obj)); }

// An open chunk: the public handle and what the chunk changed about the size width.
// A "FORM" or "NqD8" chunk sets the width of the sizes inside it; when it ends, the width
// of the enclosing level comes back, so that a nested form never changes its siblings.
struct Chunk {
    NqIFFHANDLE handle; // first, so that the list of handles links chunks
    int width;          // bytes of this chunk's own size field
    bool restoresWidth; // the chunk set the width: at its end the width is `outerWide` again
    bool outerWide;     // NqF_64BIT of the enclosing level
};

Chunk *innermost(NqIFFIDATA *id)
{
    return NqListIsEmpty(&id->handles) ? nullptr : reinterpret_cast<Chunk *>(id->handles.head);
}

Chunk *pop_chunk(NqIFFIDATA *id) { return reinterpret_cast<Chunk *>(NqRemHead(&id->handles)); }

void free_chunk(Chunk *c)
{
    if (c) NqFreeMem(c, sizeof *c);
}

// The width of the size field of a chunk with this identifier: "FORM" 4, "NqD8" 8, any
// other the width in force.
int width_for(const NqIFFIDATA *d, NqINT id)
{
    if (id == NqIFF_FORM32) return 4;
    if (id == NqIFF_FORM64) return 8;
    return (d->flags & NqF_64BIT) ? 8 : 4;
}

void set_wide(NqIFFIDATA *d, bool wide)
{
    if (wide)
        d->flags |= NqF_64BIT;
    else
        d->flags &= ~NqF_64BIT;
}

// Opens a chunk whose data starts at `fstart`; a form's width holds until it ends.
Chunk *push_chunk(NqIFFIDATA *d, NqINT id, int width, long long fstart, long long size)
{
    Chunk *c = static_cast<Chunk *>(NqAllocMem(sizeof(Chunk), NqMEMF_CLEAR));
    if (!c) return nullptr;
    c->handle.fstart = fstart;
    c->handle.size = size;
    c->width = width;
    c->restoresWidth = id == NqIFF_FORM32 || id == NqIFF_FORM64;
    c->outerWide = (d->flags & NqF_64BIT) != 0;
    if (c->restoresWidth) set_wide(d, width == 8);
    NqAddHead(&d->handles, &c->handle.node);
    return c;
}

// Takes the innermost chunk off, giving the enclosing level its width back; NULL when
// no chunk is open. The caller frees it.
Chunk *pop_ended_chunk(NqIFFIDATA *d)
{
    Chunk *c = pop_chunk(d);
    if (c && c->restoresWidth) set_wide(d, c->outerWide);
    return c;
}

// The four bytes of an identifier from a file, fit for a message.
struct IdText {
    char text[4 * 4 + 1];
    explicit IdText(NqINT id) { NqEscapeBytes(text, sizeof text, &id, 4); }
};

// ---- the file class underneath: raw transfers, position ----

// The file data of the object, reached without a message per transfer: chunk files move a
// few bytes at a time.
struct Raw {
    NqCLASS *cl;
    NqOBJ *obj;

    NqFILE *fd() const { return file_of(obj); }
    bool write(const void *bytes, long long n) const
    {
        return n >= 0 && NqFileWriteExactly(fd(), bytes, static_cast<size_t>(n));
    }
    bool read(void *bytes, long long n) const
    {
        return n >= 0 && NqFileReadExactly(fd(), bytes, static_cast<size_t>(n));
    }
    bool writeId(NqINT id) const { return write(&id, sizeof id); }
    bool readId(NqINT *id) const { return read(id, sizeof *id); }
    long long tell() const { return NqFileTell(fd()); }
    bool seekTo(long long pos) const { return NqFileSeekTo(fd(), pos); }
};

// Size of the open file, -1 when it has none (a socket).
long long file_size(NqOBJ *obj)
{
    NqFILE *fd = file_of(obj);
    struct stat st;
    if (!fd->_fp || fstat(fileno(fd->_fp), &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

void store_big_endian(unsigned char *out, unsigned long long v, int width)
{
    for (int i = width - 1; i >= 0; --i, v >>= 8) out[i] = static_cast<unsigned char>(v & 0xff);
}

unsigned long long load_big_endian(const unsigned char *in, int width)
{
    unsigned long long v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | in[i];
    return v;
}

// Records an error code on the object and reports it with the file's name.
void chunk_error(NqOBJ *obj, int code, const char *what)
{
    NqFILE *fd = file_of(obj);
    fd->error = code;
    NqError("%s: %s", fd->name[0] ? fd->name : "IFF file", what);
}

// ---- writing chunks ----

void *begin_write(NqCLASS *cl, NqOBJ *obj, NqINT id)
{
    NqIFFIDATA *d = iff_data(cl, obj);
    // "FORM" and "NqD8" fix the width of the sizes, as the reader decides it.
    const int width = width_for(d, id);
    const Raw raw{cl, obj};
    if (!innermost(d)) {
        if (NqFileSeeksToWrite(raw.fd()))
            d->flags |= kSeeksToPatch;
        else
            d->flags &= ~kSeeksToPatch;
    }
    static const unsigned char zeros[8] = {};
    long long pos;
    if (!raw.writeId(id) || !raw.write(zeros, width) || (pos = raw.tell()) < 0) return nullptr;
    Chunk *c = push_chunk(d, id, width, pos, 0);
    return c ? &c->handle : nullptr;
}

void *end_write(NqCLASS *cl, NqOBJ *obj)
{
    Chunk *c = pop_ended_chunk(iff_data(cl, obj));
    if (!c) NqFAIL(nullptr, "Unbalanced BEGINWRITE/ENDWRITE");
    NqIFFHANDLE *h = &c->handle;
    const Raw raw{cl, obj};
    const int width = c->width;
    const long long fieldPos = h->fstart - width;
    long long end = raw.tell();
    long long size = end - h->fstart;
    bool ok = end >= 0 && size >= 0;
    if (ok && (size & 1)) {
        static const unsigned char pad = 0;
        ok = raw.write(&pad, 1);
        ++size;
        ++end;
    }
    if (ok && width == 4 && static_cast<unsigned long long>(size) > kMax32) {
        ok = raw.seekTo(fieldPos); // the position is left at the size field
        if (ok) {
            chunk_error(obj, NqIFFERR_NEEDS64BIT, "chunk too large for 32-bit sizes");
            free_chunk(c);
            return nullptr;
        }
    }
    if (ok) {
        unsigned char field[8];
        store_big_endian(field, static_cast<unsigned long long>(size), width);
        ok = NqFilePatch(raw.fd(), fieldPos, field, static_cast<size_t>(width),
                         (iff_data(cl, obj)->flags & kSeeksToPatch) != 0);
    }
    free_chunk(c);
    if (!ok) {
        // The chunk's bytes (or its size) did not reach the file: the file is incomplete.
        NqFILE *fd = file_of(obj);
        NqError("%s: chunk could not be ended, the file is incomplete", fd->name[0] ? fd->name : "IFF file");
        if (!fd->error) fd->error = NqFERR_UNKNOWN;
    }
    return ok ? obj : nullptr;
}

// ---- reading chunks ----

// `outer`: only "FORM" and "NqD8" open a chunk (the first chunk of a reader).
void *begin_read(NqCLASS *cl, NqOBJ *obj, NqINT *idOut, bool outer = false)
{
    NqIFFIDATA *d = iff_data(cl, obj);
    const Raw raw{cl, obj};
    const long long pos = raw.tell();
    if (pos < 0 || !idOut) return bool_result(false);

    // The bytes a new chunk may take: the rest of the enclosing chunk, else of the file.
    long long limit = -1;
    if (Chunk *parent = innermost(d)) {
        limit = parent->handle.fstart + parent->handle.size;
        if (pos > limit) {
            chunk_error(obj, NqIFFERR_CORRUPTED, "read past the end of a chunk");
            return bool_result(false);
        }
    } else {
        limit = file_size(obj);
    }
    if (limit >= 0 && limit - pos < kMinChunkHeader) return bool_result(false); // no further chunk fits

    NqINT id = 0;
    if (!raw.readId(&id)) return bool_result(false);
    *idOut = id;
    if (outer && id != NqIFF_FORM32 && id != NqIFF_FORM64) return bool_result(false);
    const int width = width_for(d, id);
    const long long dataStart = pos + 4 + width;
    if (limit >= 0 && dataStart > limit) {
        chunk_error(obj, NqIFFERR_CORRUPTED, "chunk header runs past the end of its parent");
        return bool_result(false);
    }

    unsigned char field[8];
    if (!raw.read(field, width)) return bool_result(false);
    const unsigned long long size = load_big_endian(field, width);
    if (size > static_cast<unsigned long long>(INT64_MAX - dataStart)) {
        chunk_error(obj, NqIFFERR_NEEDS64BIT, "chunk size cannot be followed");
        return bool_result(false);
    }
    if (limit >= 0 && static_cast<long long>(size) > limit - dataStart) {
        char what[96];
        snprintf(what, sizeof what, "chunk '%s' of %llu bytes does not fit in %s", IdText(id).text, size,
                 innermost(d) ? "its parent chunk" : "the file");
        chunk_error(obj, NqIFFERR_CORRUPTED, what);
        return bool_result(false);
    }

    return bool_result(push_chunk(d, id, width, dataStart, static_cast<long long>(size)) != nullptr);
}

// A reader that went past a chunk's end is put back at that end (never before its data,
// so no loop), and the chunk is reported corrupted.
bool overran(const Raw &raw, NqIFFHANDLE *h, long long pos)
{
    const long long end = h->fstart + h->size;
    if (pos >= h->fstart && pos <= end) return false;
    chunk_error(raw.obj, NqIFFERR_CORRUPTED, "chunk read beyond its end");
    raw.seekTo(end);
    return true;
}

void *end_read(NqCLASS *cl, NqOBJ *obj)
{
    Chunk *c = pop_ended_chunk(iff_data(cl, obj));
    if (!c) NqFAIL(bool_result(false), "Unbalanced BEGINREAD/ENDREAD");
    NqIFFHANDLE *h = &c->handle;
    const Raw raw{cl, obj};
    const long long pos = raw.tell();
    bool ok = false;
    if (pos >= 0 && !overran(raw, h, pos)) {
        long long consumed = pos - h->fstart;
        if ((consumed & 1) && consumed < h->size) { // the pad byte lies inside the chunk
            unsigned char pad;
            if (raw.read(&pad, 1)) ++consumed;
        }
        if (consumed == h->size) {
            ok = true;
        } else {
            raw.seekTo(h->fstart + h->size);
            file_of(obj)->error = NqIFFERR_CORRUPTED;
        }
    }
    free_chunk(c);
    return bool_result(ok);
}

void *skip_chunk(NqCLASS *cl, NqOBJ *obj)
{
    Chunk *c = pop_ended_chunk(iff_data(cl, obj));
    if (!c) NqFAIL(bool_result(false), "Unbalanced BEGINREAD/SKIP");
    NqIFFHANDLE *h = &c->handle;
    const Raw raw{cl, obj};
    const long long pos = raw.tell();
    bool ok = pos >= 0 && !overran(raw, h, pos) && raw.seekTo(h->fstart + h->size);
    free_chunk(c);
    return bool_result(ok);
}

// ---- typed values: native, or big-endian when NqIFFA_Native is 0 ----

template <class T>
T swapped(T v)
{
    unsigned char b[sizeof(T)];
    memcpy(b, &v, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / 2; ++i) {
        unsigned char c = b[i];
        b[i] = b[sizeof(T) - 1 - i];
        b[sizeof(T) - 1 - i] = c;
    }
    memcpy(&v, b, sizeof(T));
    return v;
}

bool native(NqCLASS *cl, NqOBJ *obj) { return (iff_data(cl, obj)->flags & NqF_NATIVE) != 0; }

// The file class's typed methods move the value's bytes as they lie in memory; these do the
// same through its transfers, reversing the bytes in big-endian mode.
template <class T>
void *read_typed(NqCLASS *cl, NqOBJ *obj, void *dst)
{
    if (!dst || !NqFileReadExactly(file_of(obj), dst, sizeof(T))) return bool_result(false);
    if (!native(cl, obj)) *static_cast<T *>(dst) = swapped(*static_cast<T *>(dst));
    return bool_result(true);
}

template <class T>
void *write_typed(NqCLASS *cl, NqOBJ *obj, T v)
{
    if (!native(cl, obj)) v = swapped(v);
    return bool_result(NqFileWriteExactly(file_of(obj), &v, sizeof(T)));
}

// Values passed in the pointer-sized argument (LONG, WORD, LONGLONG).
template <class T>
void *write_typed_value(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    return write_typed<T>(cl, obj, static_cast<T>(reinterpret_cast<intptr_t>(p3)));
}

// Values passed by address (FLOAT, FLOAT32).
template <class T>
void *write_typed_pointer(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    if (!p3) return bool_result(false);
    return write_typed<T>(cl, obj, *static_cast<T *>(p3));
}

// SIZE: a width byte (4 or 8), then the value as a LONG or a LONGLONG.
void *write_size(NqOBJ *obj, void *p3)
{
    const unsigned long long v = reinterpret_cast<uintptr_t>(p3);
    if (v > kMax32)
        return bool_result(
            NqSendMsgA3(obj, NqFM_WRITEBYTE, nullptr, nullptr, NqIntToWord(8)) &&
            NqSendMsgA3(obj, NqFM_WRITELONGLONG, nullptr, nullptr, NqIntToWord(static_cast<long long>(v))));
    return bool_result(NqSendMsgA3(obj, NqFM_WRITEBYTE, nullptr, nullptr, NqIntToWord(4)) &&
                       NqSendMsgA3(obj, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(static_cast<NqLONG>(v))));
}

void *read_size(NqOBJ *obj, NqSIZE *out)
{
    if (!out) return bool_result(false);
    NqBYTE width = 0;
    if (!NqSendMsgA3(obj, NqFM_READBYTE, nullptr, nullptr, &width)) return bool_result(false);
    const unsigned w = static_cast<NqUBYTE>(width);
    if (w == 4) {
        NqLONG v = 0;
        if (!NqSendMsgA3(obj, NqFM_READLONG, nullptr, nullptr, &v)) return bool_result(false);
        *out = static_cast<NqSIZE>(static_cast<NqUINT>(v));
        return bool_result(true);
    }
    if (w < 9) {
        NqLONGLONG v = 0;
        if (!NqSendMsgA3(obj, NqFM_READLONGLONG, nullptr, nullptr, &v)) return bool_result(false);
        *out = static_cast<NqSIZE>(v);
        return bool_result(true);
    }
    file_of(obj)->error = NqFERR_TOOBIG;
    return bool_result(false);
}

// FILENAME: the name in the program's path form, as a WORD length and the name with its NUL.
void *write_file_name(NqCLASS *cl, NqOBJ *obj, const char *name)
{
    if (!name) name = "";
    if (strlen(name) >= static_cast<size_t>(kNameSize))
        NqFAIL(bool_result(false), "File name '%.40s...' is longer than %d characters", name, kNameSize - 1);
    char converted[kNameSize];
    NqFromSystemPath(converted, name, kNameSize);
    return NqDoSuperA3(cl, obj, NqFM_WRITEFILENAME, nullptr, nullptr, converted);
}

void *read_file_name(NqCLASS *cl, NqOBJ *obj, void *p1, char *buffer)
{
    if (!buffer) return bool_result(false);
    int capacity = int_value(p1);
    if (capacity <= 0 || capacity > kNameSize) capacity = kNameSize;
    char stored[kNameSize];
    if (!NqDoSuperA3(cl, obj, NqFM_READFILENAME, NqIntToWord(capacity), nullptr, stored)) {
        if (file_of(obj)->error == 0) file_of(obj)->error = NqIFFERR_CORRUPTED;
        buffer[0] = 0;
        return bool_result(false);
    }
    NqFromSystemPath(buffer, stored, capacity);
    return bool_result(true);
}

// ---- creation, deletion, attributes ----

// Opens the outer chunk of a reader: "FORM" or "NqD8", then the form type.
bool read_outer_chunk(NqCLASS *cl, NqOBJ *obj, NqINT *chunkId, NqINT *subId)
{
    if (!is_true(begin_read(cl, obj, chunkId, true))) return false;
    if (!subId) return true;
    Chunk *outer = innermost(iff_data(cl, obj));
    return outer->handle.size >= 4 && Raw{cl, obj}.readId(subId);
}

bool write_outer_chunk(NqCLASS *cl, NqOBJ *obj, NqINT chunkId, const NqINT *subId)
{
    if (!begin_write(cl, obj, chunkId)) return false;
    iff_data(cl, obj)->flags |= NqF_ENDWRITE;
    return !subId || Raw{cl, obj}.writeId(*subId);
}

void *iff_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqIFFIDATA *d = iff_data(cl, obj);
    // A writer ends every chunk still open (the outer one last), so the file is complete;
    // the answer is FALSE when that, or closing the file, failed.
    bool ended = true;
    if (d->flags & NqF_ENDWRITE)
        while (innermost(d))
            if (!end_write(cl, obj)) ended = false;
    while (Chunk *c = pop_chunk(d)) free_chunk(c);
    void *closed = NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
    return ended ? closed : bool_result(false);
}

const NqTAGNAME iff_attrs[] = {
    // The byte order and the size of the chunk lengths: bits of the flags.
    NqFlagBit<offsetof(NqIFFIDATA, flags), NqF_NATIVE>("Native", NqIFFA_Native),
    NqFlagBit<offsetof(NqIFFIDATA, flags), NqF_64BIT>("Large", NqIFFA_Large),
    NqTAGNAME{},
};

// A new IFF file writes in the native order with 64-bit lengths unless told otherwise.
void iff_init(NqCLASS *cl, NqOBJ *obj)
{
    NqIFFIDATA *d = iff_data(cl, obj);
    NqNewList(&d->handles);
    d->flags = NqF_NATIVE | NqF_64BIT;
}
const NqATTRCLASS iff_class = {iff_attrs, nullptr, "IFF", iff_init, nullptr, nullptr};

void *iff_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = static_cast<NqOBJ *>(NqAttrCreate(cl, obj, p1, p2, tags, &iff_class));
    if (!o) return nullptr;

    NqTAG *chunkTag = NqTagFind(NqIFFA_ChunkID, tags);
    NqTAG *subTag = NqTagFind(NqIFFA_SubID, tags);
    NqTAG *modeTag = NqTagFind(NqFIA_Mode, tags);
    const char *mode = modeTag ? static_cast<const char *>(modeTag->value) : nullptr;
    NqINT *chunkId = chunkTag ? static_cast<NqINT *>(chunkTag->value) : nullptr;
    NqINT *subId = subTag ? static_cast<NqINT *>(subTag->value) : nullptr;
    if (!mode || !chunkId) return o;

    if (mode[0] == 'r') {
        if (read_outer_chunk(cl, o, chunkId, subId)) return o;
        if (int *target = static_cast<int *>(NqTagVal(tags, NqRA_Error, nullptr))) *target = NqIFFERR_NOTIFF;
    } else if (mode[0] == 'w') {
        if (write_outer_chunk(cl, o, *chunkId, subId)) return o;
    } else {
        return o;
    }
    iff_delete(cl, o, p1, nullptr, nullptr);
    return nullptr;
}

void *iff_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqFM_READLONG: return read_typed<NqLONG>(cl, obj, p3);
    case NqFM_READWORD: return read_typed<NqWORD>(cl, obj, p3);
    case NqFM_READFLOAT: return read_typed<NqFLOAT>(cl, obj, p3);
    case NqFM_READFLOAT32: return read_typed<NqFLOAT32>(cl, obj, p3);
    case NqFM_READLONGLONG: return read_typed<NqLONGLONG>(cl, obj, p3);
    case NqFM_WRITELONG: return write_typed_value<NqLONG>(cl, obj, p3);
    case NqFM_WRITEWORD: return write_typed_value<NqWORD>(cl, obj, p3);
    case NqFM_WRITELONGLONG: return write_typed_value<NqLONGLONG>(cl, obj, p3);
    case NqFM_WRITEFLOAT: return write_typed_pointer<NqFLOAT>(cl, obj, p3);
    case NqFM_WRITEFLOAT32: return write_typed_pointer<NqFLOAT32>(cl, obj, p3);
    case NqFM_WRITESIZE: return write_size(obj, p3);
    case NqFM_READSIZE: return read_size(obj, static_cast<NqSIZE *>(p3));
    case NqFM_WRITEFILENAME: return write_file_name(cl, obj, static_cast<const char *>(p3));
    case NqFM_READFILENAME: return read_file_name(cl, obj, p1, static_cast<char *>(p3));
    case NqIFFM_BEGINREAD: return begin_read(cl, obj, static_cast<NqINT *>(p3));
    case NqIFFM_ENDREAD: return end_read(cl, obj);
    case NqIFFM_BEGINWRITE: return begin_write(cl, obj, static_cast<NqINT>(reinterpret_cast<intptr_t>(p3)));
    case NqIFFM_ENDWRITE: return end_write(cl, obj);
    case NqIFFM_SKIP: return skip_chunk(cl, obj);
    case NqRM_CREATE: return iff_create(cl, obj, p1, p2, static_cast<NqTAG *>(p3));
    case NqRM_DELETE: return iff_delete(cl, obj, p1, p2, p3);
    case NqRM_COPY: {
        // A copy has no open chunks of its own.
        NqOBJ *c = static_cast<NqOBJ *>(NqAttrCopy(cl, obj, p1, p2, p3, &iff_class));
        if (c) {
            NqNewList(&iff_data(cl, c)->handles);
            iff_data(cl, c)->flags &= ~NqF_ENDWRITE;
        }
        return c;
    }
    case NqRCM_FREECLASS:
        if (obj == cl) {
            NqClassRegFree(&iff_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &iff_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIFFClass(NqAPP *app)
{
    if (!NqRegisterFileClass(app)) return 0;
    if (!NqRegisterErrorDatabaseClass(app)) return 0;
    file_class = NqClassFind(NqCLID_FILE);

    static const NqCLASSDEF def = {NqCLID_FILE, NqCLID_IFF, iff_dispatch,       static_cast<int>(sizeof(NqIFFIDATA)),
                                   "nqiff",     "nqcommon", iff_locale_builtin, kLocaleCount,
                                   nullptr,     nullptr};
    if (!NqClassRegister(app, &def, &iff_reg)) return 0;
    if (NqClassFind(kErrorDatabaseClid))
        for (int i = 0; i < kLocaleCount; ++i)
            NqSendClassMsgA3(kErrorDatabaseClid, kRegisterErrorMethod, NqIntToWord(kErrorCodes[i]), nullptr,
                             NqClassRegText(&iff_reg, i));
    return 1;
}
