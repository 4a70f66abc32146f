// The communication daemon's frames and records on the wire (inc/nqfrio/nqfriowire.h).
#include "nqfrio/nqfriowire.h"

#include <string.h>

#include "oops/nqmem.h"

namespace nqfrio {

namespace {

// Converts the daemon's headers and records to bytes and back. Numbers go out lowest byte first,
// so 0x01020304 becomes 04 03 02 01 whatever the host's own order. Encoders append fields to a
// Writer, and the record decoders take them from a Reader in the same order, so a field added on
// one side must be added at the same place on the other. Decoders fill a local record and hand it
// over only when the input was used up exactly, so a failed decode leaves the caller's record as
// it was.
void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}
uint32_t get32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

struct Writer {
    std::vector<uint8_t> out;
    // Signed fields pass through here as their bit pattern, and the decoder's cast brings the sign
    // back: -1 travels as FF FF FF FF.
    void u32(uint32_t v)
    {
        uint8_t b[4];
        put32(b, v);
        out.insert(out.end(), b, b + 4);
    }
    void u16(uint16_t v)
    {
        out.push_back((uint8_t)v);
        out.push_back((uint8_t)(v >> 8));
    }
    // A string longer than the wire allows is cut at NqRENDD_NAMEMAX bytes (the readers of the
    // records bound their names to that already).
    void str(const char *s)
    {
        // A null string is written as length 0 with no bytes after it, which the reader takes as
        // an empty string.
        size_t n = s ? strnlen(s, NqRENDD_NAMEMAX) : 0;
        u16((uint16_t)n);
        out.insert(out.end(), s, s + n);
    }
    void fixed(const char *s, size_t size)
    {
        // At most size - 1 bytes of text are kept, so at least one zero always follows: "abc" in a
        // field of 8 is 3 letters and 5 zeros.
        size_t n = strnlen(s, size - 1);
        out.insert(out.end(), s, s + n);
        out.insert(out.end(), size - n, 0);
    }
};

// Failure is sticky: once a read falls short, ok stays false, later numbers read as 0 and nothing
// more is consumed. A decoder can therefore read all its fields in a row and ask done once at the
// end. The bytes are borrowed, so the input must outlive the reader.
struct Reader {
    const uint8_t *p;
    size_t left;
    bool ok = true;
    bool take(size_t n)
    {
        if (!ok || left < n) return ok = false;
        return true;
    }
    uint32_t u32()
    {
        if (!take(4)) return 0;
        uint32_t v = get32(p);
        p += 4, left -= 4;
        return v;
    }
    uint16_t u16()
    {
        if (!take(2)) return 0;
        uint16_t v = (uint16_t)(p[0] | p[1] << 8);
        p += 2, left -= 2;
        return v;
    }
    // A string into `out` (size NqRENDD_NAMEMAX + 1): no NUL inside, at most NqRENDD_NAMEMAX bytes.
    bool str(char *out)
    {
        const uint16_t n = u16();
        // The limit is tested before the copy because out has room for NqRENDD_NAMEMAX bytes and
        // the NUL only.
        if (!ok || n > NqRENDD_NAMEMAX || !take(n) || memchr(p, 0, n)) return ok = false;
        memcpy(out, p, n);
        out[n] = 0;
        p += n, left -= n;
        return true;
    }
    // A fixed field of `size` bytes that holds a terminated text.
    bool fixed(char *out, size_t size)
    {
        // The terminator may stand anywhere in the field, and the bytes behind it are copied as
        // well.
        if (!take(size) || !memchr(p, 0, size)) return ok = false;
        memcpy(out, p, size);
        p += size, left -= size;
        return true;
    }
    // Bytes left over count as a failure, just like bytes that are lacking.
    bool done() const { return ok && left == 0; }
};

} // namespace

// The four numbers lie at offsets 0, 4, 8 and 12, which read_header relies on.
void put_header(uint8_t out[NqFRIO_HEADERSIZE], int32_t type, uint32_t length)
{
    put32(out, NqFRIO_MAGIC);
    put32(out + 4, NqFRIO_VERSION);
    put32(out + 8, (uint32_t)type);
    put32(out + 12, length);
}

bool read_header(const uint8_t in[NqFRIO_HEADERSIZE], uint32_t most, int32_t *type, uint32_t *length)
{
    if (get32(in) != NqFRIO_MAGIC || get32(in + 4) != NqFRIO_VERSION) return false;
    const int32_t t = (int32_t)get32(in + 8);
    const uint32_t n = get32(in + 12);
    // The caller's own limit and the protocol's limit both apply, so the smaller one decides. The
    // outputs are written only after every check has passed.
    if (t < NqFRIOT_CHALLENGE || t > NqFRIOT_LAST || n > most || n > NqFRIO_MAXPAYLOAD) return false;
    *type = t;
    *length = n;
    return true;
}

std::vector<uint8_t> encode_status(const NqRENDDSTATUS &s)
{
    Writer w;
    // The count is clamped to what the array can hold, so a negative one sends no names and a too
    // large one sends the first NqRENDD_MAXHOSTNAMES.
    int count = s.host_count < 0 ? 0 : s.host_count > NqRENDD_MAXHOSTNAMES ? NqRENDD_MAXHOSTNAMES : s.host_count;
    w.u16((uint16_t)s.max_clients);
    w.u16((uint16_t)s.free_slots);
    w.u16((uint16_t)count);
    for (int i = 0; i < count; i++) w.str(s.hosts[i]);
    w.u16((uint16_t)s.threads);
    w.u16((uint16_t)s.box_x);
    w.u16((uint16_t)s.box_y);
    w.u32(s.flags);
    w.u32((uint32_t)s.proxy_age);
    w.u32((uint32_t)s.memory);
    w.u32((uint32_t)s.physical_memory);
    w.u32((uint32_t)s.port);
    return w.out;
}

bool decode_status(const uint8_t *in, size_t n, NqRENDDSTATUS *s)
{
    Reader r{in, n};
    NqRENDDSTATUS got;
    memset(&got, 0, sizeof got);
    got.max_clients = (int16_t)r.u16();
    got.free_slots = (int16_t)r.u16();
    const uint16_t count = r.u16();
    // This check cannot wait for done, since count steers the loop over the fixed names array.
    // After a short read count is 0 and the loop is skipped.
    if (count > NqRENDD_MAXHOSTNAMES) return false;
    // Names stay on the stack until the whole record is accepted, so the early returns have
    // nothing to free.
    char names[NqRENDD_MAXHOSTNAMES][NqRENDD_NAMEMAX + 1];
    for (int i = 0; i < count; i++)
        if (!r.str(names[i])) return false;
    got.threads = (int16_t)r.u16();
    got.box_x = (int16_t)r.u16();
    got.box_y = (int16_t)r.u16();
    got.flags = r.u32();
    got.proxy_age = (int32_t)r.u32();
    got.memory = (int32_t)r.u32();
    got.physical_memory = (int32_t)r.u32();
    got.port = (int32_t)r.u32();
    if (!r.done()) return false;
    got.host_count = (int16_t)count;
    for (int i = 0; i < count; i++) {
        got.hosts[i] = NqStrDup(names[i]);
        if (!got.hosts[i]) {
            // Only the copies made before the failed one exist, so just those are released. On
            // success the strings pass to the caller along with the record.
            for (int j = 0; j < i; j++) NqStrFree(got.hosts[j]);
            return false;
        }
    }
    *s = got;
    return true;
}

std::vector<uint8_t> encode_load(const NqRENDDLOAD &l)
{
    Writer w;
    for (uint32_t c : l.counters) w.u32(c);
    w.u16((uint16_t)l.busy_slots);
    return w.out;
}

bool decode_load(const uint8_t *in, size_t n, NqRENDDLOAD *l)
{
    Reader r{in, n};
    NqRENDDLOAD got;
    memset(&got, 0, sizeof got);
    for (uint32_t &c : got.counters) c = r.u32();
    got.busy_slots = (int16_t)r.u16();
    if (!r.done()) return false;
    *l = got;
    return true;
}

std::vector<uint8_t> encode_ident(const NqRENDDIDENT &i)
{
    Writer w;
    w.fixed(i.host_name, sizeof i.host_name);
    w.fixed(i.alias, sizeof i.alias);
    w.u32((uint32_t)i.memory);
    w.u32((uint32_t)i.status);
    return w.out;
}

bool decode_ident(const uint8_t *in, size_t n, NqRENDDIDENT *i)
{
    Reader r{in, n};
    NqRENDDIDENT got;
    memset(&got, 0, sizeof got);
    r.fixed(got.host_name, sizeof got.host_name);
    r.fixed(got.alias, sizeof got.alias);
    got.memory = (int32_t)r.u32();
    got.status = (int32_t)r.u32();
    if (!r.done()) return false;
    *i = got;
    return true;
}

std::vector<uint8_t> encode_play(const NqRENDDPLAY &p)
{
    Writer w;
    w.u32((uint32_t)p.first);
    w.u32((uint32_t)p.last);
    w.str(p.scene);
    return w.out;
}

bool decode_play(const uint8_t *in, size_t n, NqRENDDPLAY *p)
{
    Reader r{in, n};
    NqRENDDPLAY got;
    memset(&got, 0, sizeof got);
    got.first = (int32_t)r.u32();
    got.last = (int32_t)r.u32();
    // The result can be ignored, because a bad string also makes done fail.
    r.str(got.scene);
    if (!r.done()) return false;
    *p = got;
    return true;
}

bool decode_name(const uint8_t *in, size_t n, char *out)
{
    // The payload is the bare name without a length in front, so n is the name's length and out
    // needs n + 1 bytes.
    if (n == 0 || n > NqRENDD_NAMEMAX || memchr(in, 0, n)) return false;
    memcpy(out, in, n);
    out[n] = 0;
    return true;
}

bool decode_int(const uint8_t *in, size_t n, int32_t *v)
{
    if (n != 4) return false;
    *v = (int32_t)get32(in);
    return true;
}

bool decode_word(const uint8_t *in, size_t n, int16_t *v)
{
    // The size must match exactly. The cast restores the sign, so FF FF gives -1.
    if (n != 2) return false;
    *v = (int16_t)(in[0] | in[1] << 8);
    return true;
}

} // namespace nqfrio
