/*
 * The IFF class: files made of nested chunks. Each chunk is a four-character
 * identifier, a big-endian size and its data, which may hold further chunks.
 * A file is one outer chunk, "FORM" (4-byte sizes) or "NqD8" (8-byte sizes),
 * whose data starts with a four-character form type ("NqD4" scenes, "NqRF"
 * images). Typed values inside chunks are native by default, big-endian when
 * NqIFFA_Native is 0. Subclass of the file class.
 */
#ifndef NQ_OOPS_NQIFF_H
#define NQ_OOPS_NQIFF_H

#include "oops/nqfile.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IFF 127u

/* A chunk identifier: the four characters lie in memory (and in the file) in the order written. */
#define MakeID(c1, c2, c3, c4)                                                                                         \
    ((NqINT)((NqUINT)(NqUBYTE)(c1) | ((NqUINT)(NqUBYTE)(c2) << 8) | ((NqUINT)(NqUBYTE)(c3) << 16) |                    \
             ((NqUINT)(NqUBYTE)(c4) << 24)))

#define NqIFF_FORM32 MakeID('F', 'O', 'R', 'M') /* outer chunk, 32-bit sizes */
#define NqIFF_FORM64 MakeID('N', 'q', 'D', '8') /* outer chunk, 64-bit sizes */
#define NqIFF_FORM NqIFF_FORM64                 /* what writers use by default */

/* Form types used by the system */
#define NqIFF_SCENE MakeID('N', 'q', 'D', '4')
#define NqIFF_IMAGE MakeID('N', 'q', 'R', 'F')

/* ---- attributes ---- */
#define NqIFFA_ChunkID 127500 /* NqINT *: outer identifier (read: out, write: in) */
#define NqIFFA_SubID 127501   /* NqINT *: form type (read: out, write: in) */
#define NqIFFA_Native 127502  /* int boolean: typed values in native order (default 1) */
#define NqIFFA_Large 127503   /* int boolean: write 8-byte chunk sizes (default 1) */

/* ---- methods ---- */
#define NqIFFM_BEGINREAD 127000  /* p3 NqINT *: identifier out; TRUE when a chunk was opened */
#define NqIFFM_ENDREAD 127001    /* TRUE when the innermost chunk was consumed exactly */
#define NqIFFM_BEGINWRITE 127002 /* p3 the identifier; the chunk handle or NULL */
#define NqIFFM_ENDWRITE 127003   /* the object or NULL */
#define NqIFFM_SKIP 127004       /* TRUE; FALSE when no chunk is open */

/* ---- error codes ---- */
enum {
    NqIFFERR_NOTIFF = 127500,     /* "Format of '%s' not recognized" */
    NqIFFERR_NOTOURTYPE = 127501, /* "Format of '%s' not recognized" (for callers checking the form type) */
    NqIFFERR_CORRUPTED = 127502,  /* "'%s' file is corrupted" */
    NqIFFERR_NEEDS64BIT = 127503  /* "'%s' file is too large" */
};

/* State bits of the instance's flags */
#define NqF_NATIVE 1
#define NqF_64BIT 2
#define NqF_ENDWRITE 4

/* One open chunk. */
typedef struct nqiffhandle {
    NqNODE node;
    NqLONGLONG fstart; /* file position of the chunk's first data byte */
    NqLONGLONG size;   /* reading: the size from the chunk's header */
} NqIFFHANDLE;

/* Instance data of the class. */
typedef struct nqiffidata {
    NqLIST handles; /* open chunks, innermost first */
    int flags;      /* NqF_NATIVE, NqF_64BIT, NqF_ENDWRITE */
} NqIFFIDATA;

/* Registers the IFF class (and the file class first); 1 when it exists afterwards. */
int NqRegisterIFFClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
