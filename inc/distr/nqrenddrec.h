/*
 * The records the render daemon exchanges with its clients through the communication daemon
 * (class 2786), in the layout the daemon fills and reads them (host byte order).
 */
#ifndef NQ_DISTR_NQRENDDREC_H
#define NQ_DISTR_NQRENDDREC_H

#include <stdint.h>

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqRENDD_MAXHOSTNAMES 32 /* host names one status record carries */

/* Bits of nqrenddstatus.flags */
#define NqRENDDSF_DEBUG 1
#define NqRENDDSF_AUTOBOX 2
#define NqRENDDSF_AUTOTHREAD 4
#define NqRENDDSF_TEXTUREPROXY 8
#define NqRENDDSF_AUTODETECT 16

typedef struct nqrenddstatus {
    int16_t max_clients;
    int16_t free_slots;
    int16_t host_count;
    char *hosts[NqRENDD_MAXHOSTNAMES];
    int16_t threads;
    int16_t box_x;
    int16_t box_y;
    uint32_t flags;
    int32_t proxy_age;
    int32_t memory;
    int32_t physical_memory;
    int32_t port;
    char zero[4];
} NqRENDDSTATUS;

#define NqRENDD_LOADCOUNTERS 10
typedef struct nqrenddload {
    uint32_t counters[NqRENDD_LOADCOUNTERS]; /* served, failed, canceled, total, rendering, caustics,
                                                post-processing, texture, idle, scene */
    int16_t busy_slots;
} NqRENDDLOAD;

#define NqRENDD_IDENTNAME 200
/* Status flag of nqrenddident: the daemon refuses render work. */
#define NqRENDDIF_REFUSING 4
typedef struct nqrenddident {
    char host_name[NqRENDD_IDENTNAME];
    char alias[NqRENDD_IDENTNAME];
    int32_t memory;
    int32_t status;
} NqRENDDIDENT;

#define NqRENDD_NAMEMAX 255 /* bytes of a host name or a scene name on the wire */
typedef struct nqrenddplay {
    int32_t first;
    int32_t last;
    char scene[NqRENDD_NAMEMAX + 1];
} NqRENDDPLAY;

NQ_EXTERN_C_END

#ifdef __cplusplus
#include <stddef.h>
static_assert(offsetof(NqRENDDSTATUS, hosts) == 8 && offsetof(NqRENDDSTATUS, threads) == 264 &&
                  offsetof(NqRENDDSTATUS, flags) == 272 && offsetof(NqRENDDSTATUS, port) == 288 &&
                  sizeof(NqRENDDSTATUS) == 296,
              "the status record's layout");
static_assert(sizeof(NqRENDDIDENT) == 408, "the identity record's layout");
#endif

#endif
