// The communication daemon's frame header and record decoders, fed what a peer may send: the
// first byte chooses the decoder, the rest is the frame.
#include <stddef.h>
#include <stdint.h>

#include "nqfrio/nqfriowire.h"
#include "oops/nqmem.h"

// Parses the frame header, then runs one of six decoders on the payload bytes at hand. Decoded
// status, ident and play records are also encoded again, and the status must survive a second
// decode.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 + NqFRIO_HEADERSIZE) return 0;
    int32_t type;
    uint32_t length;
    const uint8_t *header = data + 1;
    if (!nqfrio::read_header(header, NqFRIO_MAXPAYLOAD, &type, &length)) return 0;
    const uint8_t *payload = header + NqFRIO_HEADERSIZE;
    size_t n = size - 1 - NqFRIO_HEADERSIZE;
    // The header's length is only a claim: with 10 bytes left, a length of 4 passes 4 on, a length
    // of 50 passes 10.
    if (n > length) n = length;
    switch (data[0] % 6) {
    case 0: {
        NqRENDDSTATUS s;
        if (nqfrio::decode_status(payload, n, &s)) {
            auto again = nqfrio::encode_status(s);
            NqRENDDSTATUS back;
            // The trap turns a failed round trip into a crash the fuzzer reports.
            if (!nqfrio::decode_status(again.data(), again.size(), &back)) __builtin_trap();
            // Each decode hands out its own host strings, so both sets are freed.
            for (int i = 0; i < s.host_count; i++) NqStrFree(s.hosts[i]), NqStrFree(back.hosts[i]);
        }
        break;
    }
    case 1: {
        NqRENDDLOAD l;
        nqfrio::decode_load(payload, n, &l);
        break;
    }
    case 2: {
        NqRENDDIDENT id;
        if (nqfrio::decode_ident(payload, n, &id)) nqfrio::encode_ident(id);
        break;
    }
    case 3: {
        NqRENDDPLAY p;
        if (nqfrio::decode_play(payload, n, &p)) nqfrio::encode_play(p);
        break;
    }
    case 4: {
        int32_t v;
        nqfrio::decode_int(payload, n, &v);
        break;
    }
    default: {
        int16_t w;
        nqfrio::decode_word(payload, n, &w);
        break;
    }
    }
    return 0;
}
