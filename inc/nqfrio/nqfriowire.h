/*
 * The communication daemon's wire format. Everything travels in frames:
 *
 *     offset 0   uint32  magic NqFRIO_MAGIC
 *     offset 4   uint32  version NqFRIO_VERSION
 *     offset 8   int32   frame type (NqFRIOT_*)
 *     offset 12  uint32  payload length, at most NqFRIO_MAXPAYLOAD
 *     offset 16          the payload
 *
 * all little-endian. A frame of another magic or version, an unknown type or a longer length is
 * refused before anything is allocated for its payload. Records travel as their fields in order
 * (little-endian integers); a string as a uint16 length (at most NqRENDD_NAMEMAX) and its bytes,
 * which hold no NUL. A payload decodes only when its length matches what its fields take.
 */
#ifndef NQ_NQFRIO_NQFRIOWIRE_H
#define NQ_NQFRIO_NQFRIOWIRE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "distr/nqrenddrec.h"

#define NqFRIO_MAGIC 0x4452514Eu /* "NQRD" */
#define NqFRIO_VERSION 1u
#define NqFRIO_HEADERSIZE 16
#define NqFRIO_MAXPAYLOAD 65536u
#define NqFRIO_NONCESIZE 32
#define NqFRIO_MACSIZE 32
#define NqFRIO_TOKENSIZE 16

/* Frame types */
enum {
    NqFRIOT_CHALLENGE = 1, /* server: the nonce */
    NqFRIOT_ANSWER = 2,    /* client: HMAC-SHA256(secret, nonce) */
    NqFRIOT_REQUEST = 3,   /* client: int32 request number */
    NqFRIOT_REPLY = 4,     /* int32 reply code */
    NqFRIOT_INT = 5,       /* int32 */
    NqFRIOT_WORD = 6,      /* int16 */
    NqFRIOT_STATUS = 7,
    NqFRIOT_LOAD = 8,
    NqFRIOT_IDENT = 9,
    NqFRIOT_PLAY = 10,
    NqFRIOT_TOKEN = 11, /* server: the data link's one-time token */
    NqFRIOT_LINK = 12,  /* client: opens a data link with the token */
    NqFRIOT_NAME = 13,  /* a file name of a transfer */
    NqFRIOT_DATA = 14,  /* a piece of a transferred file */
    NqFRIOT_LAST = 14
};

namespace nqfrio {

void put_header(uint8_t out[NqFRIO_HEADERSIZE], int32_t type, uint32_t length);
/* The frame's type and length when the header is one of ours and the length at most `most`;
   false otherwise. */
bool read_header(const uint8_t in[NqFRIO_HEADERSIZE], uint32_t most, int32_t *type, uint32_t *length);

std::vector<uint8_t> encode_status(const NqRENDDSTATUS &s);
std::vector<uint8_t> encode_load(const NqRENDDLOAD &l);
std::vector<uint8_t> encode_ident(const NqRENDDIDENT &i);
std::vector<uint8_t> encode_play(const NqRENDDPLAY &p);
/* Each fills the record only when the whole payload is valid; a status record's host names are
   then NqStrDup copies that the caller frees with NqStrFree. */
bool decode_status(const uint8_t *in, size_t n, NqRENDDSTATUS *s);
bool decode_load(const uint8_t *in, size_t n, NqRENDDLOAD *l);
bool decode_ident(const uint8_t *in, size_t n, NqRENDDIDENT *i);
bool decode_play(const uint8_t *in, size_t n, NqRENDDPLAY *p);
/* A file name of a transfer: at most NqRENDD_NAMEMAX bytes, no NUL; into out (NqRENDD_NAMEMAX + 1). */
bool decode_name(const uint8_t *in, size_t n, char *out);
/* One int32 (4 bytes) or int16 (2 bytes) payload. */
bool decode_int(const uint8_t *in, size_t n, int32_t *v);
bool decode_word(const uint8_t *in, size_t n, int16_t *v);

} // namespace nqfrio

#endif
