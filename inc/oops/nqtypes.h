/*
 * Basic types and records of the Nordquil 3D kernel: scalar types, class ids,
 * tag-list entries, list nodes, the object header and the class record.
 *
 * Every public header of the kernel and of the host stand-in starts from here.
 * The records are plain C so that plug-ins written in C or C++ share them.
 */
#ifndef NQ_OOPS_NQTYPES_H
#define NQ_OOPS_NQTYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define NQ_EXTERN_C_BEGIN extern "C" {
#define NQ_EXTERN_C_END }
#else
#define NQ_EXTERN_C_BEGIN
#define NQ_EXTERN_C_END
#endif

/* Exported from a shared library or plug-in (found by name with dlsym). */
#define NQ_EXPORT __attribute__((visibility("default")))

NQ_EXTERN_C_BEGIN

/* ---- scalar types of the interfaces ---- */
typedef int32_t NqINT;
typedef uint32_t NqUINT;
typedef int32_t NqBOOL;
typedef int16_t NqWORD;
typedef uint16_t NqUWORD;
typedef signed char NqBYTE;
typedef unsigned char NqUBYTE;
typedef uint32_t NqULONG;
typedef size_t NqSIZE;
typedef double NqFLOAT;
typedef float NqFLOAT32;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* Message parameters and results are words: an integer travels as the word itself. */
static inline void *NqIntToWord(intptr_t value) { return (void *)value; }
static inline NqINT NqWordToInt(const void *word) { return (NqINT)(intptr_t)word; }

/* An object is handed around as an opaque pointer and read through NqOBJECT. */
typedef void NqOBJ;

/* ---- class ids, method ids and attribute tags ---- */
typedef uint32_t NqCLID;

#define NqCLID_ROOT 0u
#define NqCLID_GOD (~0u) /* as superclass id: the class has no superclass */

#define NqCL_MTHBASE(c) ((c)*1000)
#define NqCL_ATTRBASE(c) ((c)*1000 + 500)
#define NqCL_ERRBASE(c) ((c)*1000 + 500)

/* ---- tag lists ---- */
typedef struct nqtag {
    NqINT ident;
    void *value;
} NqTAG;

/* Sized entry of queries (NqTagGetS). */
typedef struct nqstag {
    NqINT ident;
    void *value;
    NqINT size;
} NqSTAG;

#define NqTAG_END 0
#define NqTAG_MORE 1
#define NqTAG_LINE 3
#define NqTAG_FILE 4
#define NqTAG_IGNORE 5
#define NqTAG_FIRST 10

/* Size of every tag list gathered from variable arguments: 255 pairs and the end. */
#define NqMAX_TAGS 256

/* ---- lists (header doubles as two sentinel nodes) ---- */
typedef struct nqnode {
    struct nqnode *next;
    struct nqnode *prev;
    char *name;
    NqUBYTE pri;
    NqUBYTE type;
} NqNODE;

typedef struct nqminnode {
    struct nqnode *next;
    struct nqnode *prev;
} NqMINNODE;

typedef struct nqlist {
    NqNODE *head;
    NqNODE *tail; /* always NULL */
    NqNODE *pred;
} NqLIST;

/* ---- localised strings ---- */
typedef struct nqlocale {
    char *string_name; /* key */
    char *value;       /* text */
    NqINT flags;
} NqLOCALE;

/* ---- objects and classes ---- */
struct nqclass;

typedef void *(*NqDISPATCHER)(struct nqclass *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

/* The header at the start of every object and of every class record. */
typedef struct nqobject {
    NqMINNODE node;
    char *name;
    NqCLID clid;
    NqULONG ref_count;
    struct nqclass *nqclass;
    NqDISPATCHER proc;
} NqOBJECT;

typedef void *(*NqEXTENSIONMETHODFUNC)(NqOBJ *obj, void *p1, void *p2, void *p3);

typedef struct nqextensionmethod {
    NqNODE n;
    char *name;
    NqEXTENSIONMETHODFUNC func;
} NqEXTENSIONMETHOD;

/* The class record; a class is itself an object. */
typedef struct nqclass {
    NqOBJECT object;
    struct nqclass *super;
    NqLIST subclasses;
    NqINT instancesize;
    void *data;
    void *NqClassBase;
    NqINT offset;
    NqINT totalisize;
    NqDISPATCHER superproc;
    NqDISPATCHER proc;
    NqLIST extensionmethods;
    NqINT instances;
    NqINT total_instances;
    NqINT version;
    NqCLID *extclids;
    NqINT extcount;
    void *locale;
    void *publicattrs;
    char *description;
    char *organization;
    char *libraryname;
    void *floatattrs; /* the float attributes of the class's descriptor table, gathered once by
                         the descriptor handler (private to it, freed with the class) */
} NqCLASS;

/* Caller-supplied allocation for objects (creation, copy, deletion). */
typedef struct nqmemparam {
    void *(*alloc)(void *key, NqSIZE size, int flags);
    void (*free)(void *key, void *memory, NqSIZE size);
    void *key;
} NqMEMPARAM;

/* Handler of errors and informations: the text is shown as it is, never used as a format. */
typedef int (*NqERRORHANDLER)(char *file, int line, char *text, void *data);

NQ_EXTERN_C_END

#endif
