/*
 * The object system: classes, objects, messages and the root class.
 *
 * A class is registered at run time under a fixed class id. An object is one
 * block of memory: the object header, then the instance data of each class of
 * its chain from the root down. A message is one call of the object's
 * dispatcher with (class, object, method, p1, p2, p3); p3 is usually a tag
 * list. A dispatcher handles its own methods and passes the rest to its
 * superclass with NqDoSuperA3 (NqInherit).
 */
#ifndef NQ_OOPS_NQOOPS_H
#define NQ_OOPS_NQOOPS_H

#include "oops/nqtypes.h"
#include "oops/nqapp.h"
#include "oops/nqvaltype.h"

NQ_EXTERN_C_BEGIN

/* ---- layout helpers ---- */
#define NqALIGN(s) (((s) + 7) & ~7)
#define NqCL_LOOKUPSIZE 5000
/* Largest class id the table accepts; ids above are refused at registration. */
#define NqCL_MAXCLID 1000000u /* method ids c*1000+n stay inside 32 bits */

#define NqCL_IADDR(c, o) ((void *)((char *)(o) + ((NqCLASS *)(c))->offset))
#define NqCL_OADDR(c, o) ((void *)((char *)(o) - ((NqCLASS *)(c))->offset))
#define NqCL_ID(o) (((NqOBJECT *)(o))->clid)
#define NqCL_ADDR(a, o) ((a)->lookup[NqCL_ID(o)])
#define NqCL_ISIZE(a, o) (NqCL_ADDR(a, o)->totalisize)
#define NqCL_GETIA(a, o) NqCL_IADDR(NqCL_ADDR(a, o), o)
#define NqCL_INTOFFSET(cl) (((NqCLASS *)(cl))->offset)
#define NqCL_INTADDR(i, o) ((void *)((char *)(o) + (i)))
#define NqCL_DISPATCHER(cl) (((NqOBJECT *)(cl))->proc)

/* ---- root methods (to objects NqRM_, to class objects NqRCM_) ---- */
enum {
    NqRM_CREATE = 0,
    NqRM_DELETE = 1,
    NqRM_SETCLATTR = 2,
    NqRM_GETCLATTR = 3,
    NqRM_SET = 4,
    NqRM_GET = 5,
    NqRM_READ = 6,
    NqRM_WRITE = 7,
    NqRM_UPDATE = 8,
    NqRM_REF = 9,
    NqRM_UNREF = 10,
    NqRM_ADDHEAD = 11,
    NqRM_ADDTAIL = 12,
    NqRM_REMOVE = 13,
    NqRM_OOENUM = 14,
    NqRM_MAKETAGLIST = 15,
    NqRM_FREETAGLIST = 16,
    NqRM_NAMEFORTAG = 17,
    NqRM_TRANSFORM = 18,
    NqRM_COPY = 19,
    NqRM_ASSIGN = 20,
    NqRCM_LOADOBJECT = 21,
    NqRCM_OOENUM = 22,
    NqRCM_ENUM = 23,
    NqRCM_FREECLASS = 24,
    NqRCM_GETSTR = 25,
    NqRCM_ENUMSUBCLASSES = 26,
    NqRCM_FREECACHE = 27,
    NqRM_SETINDEXED = 28,
    NqRM_GETINDEXED = 29,
    NqRM_ISOFKIND = 30,
    NqRM_ISYOURTAG = 31,
    NqRM_INSERT = 32,
    NqRM_FINDTAGDESCR = 33,
    NqRM_FINDTAGDESCRBYNAME = 34,
    NqRM_GETPUBATTR = 35,
    NqRM_SETPUBATTR = 36,
    NqRM_FINDINDEXEDTAGDESCR = 37,
    NqRM_NAMEFORINDEXEDTAG = 38,
    NqRCM_GETUNREGISTEREDCLASSNAME = 39,
    NqRCM_ATTRCLASS = 40 /* the class's own NqATTRCLASS (oops/nqattrtable.h), NULL: it has none */
};

/* ---- root class attributes (SETCLATTR / GETCLATTR) ---- */
enum {
    NqRCA_Instances = 500,
    NqRCA_Dispatcher = 501,
    NqRCA_Name = 502,
    NqRCA_Data = 503,
    NqRCA_ISize = 504,
    NqRCA_ClassID = 505,
    NqRCA_LibBase = 506,
    NqRCA_Version = 507,
    NqRCA_Locale = 508,
    NqRCA_TotalInstances = 509,
    NqRCA_ClassAttrs = 510,
    NqRCA_Description = 546,
    NqRCA_Organization = 547,
    NqRCA_Library = 548,
    NqRCA_Group = 556,
    NqRCA_SuperID = 557,
    NqRCA_IdToStringClid = 558,
    NqRCA_IdToStringMth = 559,
    NqRCA_ReportMissingClasses = 560
};

/* ---- root object attributes (SET / GET) ---- */
enum {
    NqRA_Hook = 511,
    NqRA_Error = 512,
    NqRA_Name = 513,
    NqRA_ClassID = 514,
    NqRA_ClassPtr = 515,
    NqRA_InstanceSize = 516,
    NqRA_SysObject = 518,
    NqRA_TargetObject = 519,
    NqRA_Next = 521,
    NqRA_HookData = 523,
    NqRA_Previous = 522,
    NqRA_List = 524,
    NqRA_SenderObject = 525,
    NqRA_TargetMethod = 526,
    NqRA_Self = 528,
    NqRA_StaticName = 529,
    NqRA_Version = 530,
    NqRA_RefCount = 532,
    NqRA_P1 = 534, /* the three parameters of a message handed on as tags */
    NqRA_P2 = 535,
    NqRA_P3 = 536,
    NqRA_Dispatcher = 543,
    NqRA_Icon = 545
};

/* Kinds of the id-to-name service (class message with p1 = class id, p2 = kind, p3 = number). */
#define NqITS_CLID 1
#define NqITS_MTH 2
#define NqITS_ATTR 3
#define NqITS_ERR 4

extern NqINT its_clid;
extern NqINT its_mth;

/* Argument of NqRCM_ENUM. */
typedef struct nqenum {
    int (*callback)(NqOBJ *node, struct nqenum *record);
    void *data;
    NqLIST *list;
} NqENUM;

/* ---- public attribute descriptors ---- */
#define NqTNF_USERDEFINED (1 << 0)
#define NqTNF_ANIMATEABLE (1 << 1)
#define NqTNF_COPYSTRING (1 << 4)
#define NqTNF_INDEXED (1 << 5)
#define NqTNF_ARRAY (1 << 6)
#define NqTNF_LIST (1 << 7)
#define NqTNF_READONLY (1 << 8)
#define NqTNF_PERPOINT (1 << 9)
#define NqTNF_HPT (1 << 10)
#define NqTNF_BYVALUE (1 << 11)
/* Rows of a class's attribute table (oops/nqattrtable.h) only: */
#define NqTNF_PRIVATE (1 << 12)   /* not a public attribute: MAKETAGLIST lists it, the public lookups skip it */
#define NqTNF_CLASSATTR (1 << 13) /* a class attribute (SETCLATTR / GETCLATTR), kept at `address` */

/* How the kernel keeps the value of a table row (NqTAGNAME.store). */
enum {
    NqAS_NONE = 0,     /* the class's own code or its superclass keeps it (descriptor only) */
    NqAS_INT = 1,      /* an NqINT field */
    NqAS_BYTE = 2,     /* an NqUBYTE field (a boolean, a small count) */
    NqAS_WORD = 3,     /* an NqWORD field */
    NqAS_FLOAT = 4,    /* an NqFLOAT field */
    NqAS_RECORD = 5,   /* a record or a fixed array of records copied whole (`size` bytes) */
    NqAS_STRING = 6,   /* an owned char * (copied on SET and COPY, freed on DELETE) */
    NqAS_STRBUF = 7,   /* a char buffer of `size` bytes */
    NqAS_POINTER = 8,  /* a pointer kept as it is (an object, a list) */
    NqAS_ACCESSOR = 9, /* kept elsewhere: the row's get and set */
    NqAS_CONST = 10    /* a read-only integer, the row's `low` */
};

/* The bound of a row (NqTAGNAME.bound): which of low and high it has, and what a value beyond
   it does (clamped to the bound, or refused with a report). Integers and float channels alike. */
#define NqAB_LOW 1    /* value >= low */
#define NqAB_HIGH 2   /* value <= high */
#define NqAB_ABOVE 4  /* value > low (a length, a factor): refused at or below low */
#define NqAB_REFUSE 8 /* a value beyond the bound is refused (else clamped) */

/* An accessor of a value kept elsewhere: `value` points at the value in the form GET writes it
   (an NqINT for integers, booleans and enumerations, an NqFLOAT, an NqVECTOR ... for records,
   a char * for strings, a pointer for arrays and objects). get fills it, set takes it (the
   kernel checked it against the row's rules already). Nonzero when done. */
typedef int (*NqATTRACCESS)(NqCLASS *cl, NqOBJ *obj, void *value);

typedef struct nqtagname {
    char *name;
    NqINT tag;
    NqTYPEID type;
    NqUWORD flags;
    NqWORD maxmin_defined;
    NqFLOAT minval, maxval;
    NqSUBTYPEID subtype;
    NqINT *enum_values;
    char **enum_labels;
    NqINT index;
    NqINT arraysize_tag;
    NqINT itemsize_tag;
    NqINT selection_tag;
    /* Where a class that keeps the attribute in its instance data has it: NqTN_INSTANCE(record,
       field), that is the field's byte offset plus one; 0 when the class keeps it otherwise (a
       tag store, a computed value). The host's attribute stores and undo journal read this and
       `type`; descriptors written without it are unchanged. */
    NqSIZE instance;
    /* ---- further facts, set by the row builders of oops/nqattrtable.h (0 in other rows) ---- */
    NqUBYTE store;     /* NqAS_*: how the kernel keeps the value */
    NqUBYTE bound;     /* NqAB_* bits of the bound [low, high] */
    NqUWORD order;     /* place of the field in the class's record (1 the first); 0: not saved */
    NqUWORD since;     /* the record version that added the field */
    NqUINT size;       /* bytes of the field in the instance data */
    NqINT count;       /* an array's element count, a string's longest length; 0: no bound */
    NqFLOAT low, high; /* the bound NqAB_* keeps (NqAS_CONST: low is the value) */
    const char *units; /* unit of the value ("m", "kg", "rad"), NULL for none */
    NqATTRACCESS get;  /* NqAS_ACCESSOR: reads the value */
    NqATTRACCESS set;  /* NqAS_ACCESSOR: writes it; NULL for a read-only attribute. A row the
                          superclass keeps (NqAS_NONE): the class follows it (NqFollowed) */
    void *address;     /* NqTNF_CLASSATTR: the variable the class keeps it in */
} NqTAGNAME;

#define NqTN_INSTANCE(record, field) (offsetof(record, field) + 1)

/* One node of a descriptor list built with NqRM_MAKETAGLIST. */
typedef struct nqtaglistnode {
    NqNODE n;
    NqTAGNAME *tagsarray;
    NqINT tagcount;
} NqTAGLISTNODE;

/* ---- start and end ---- */
int NqOopsInit(NqAPP *r);
void NqRegisterClient(void *r);
void NqOopsFree(NqAPP *app);

/* ---- registering a class ----
   Every NqRegister<Name>Class(app) states its class in one NqCLASSDEF and keeps what the
   registration made in one NqCLASSREG of its source file:

       static NqCLASSREG model_reg;
       int NqRegisterModelClass(NqAPP *app)
       {
           static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_MODEL, model_dispatch, sizeof(NqMODEL),
                                          "nqmodel", "nqcommon"};
           return NqRegisterRootClass(app) && NqClassRegister(app, &def, &model_reg);
       }

   and its dispatcher answers NqRCM_FREECLASS of the class object with NqClassRegFree(&model_reg)
   before passing it on. */
typedef struct nqclassdef {
    NqCLID superid; /* registered before (NqCLID_GOD: no superclass) */
    NqCLID clid;
    NqDISPATCHER dispatcher;  /* NULL: every message goes to the superclass */
    int isize;                /* bytes of instance data */
    const char *name;         /* NqRCA_Name; also the section of the class's catalogue */
    const char *library;      /* NqRCA_Library; also the library of the class's catalogue */
    NqLOCALE *texts;          /* built-in texts of the catalogue, or NULL: the class opens none */
    int textcount;            /* entries of texts */
    NqTAG *tags;              /* further class attributes (description, class attributes ...), or NULL */
    const char *organization; /* NqRCA_Organization; NULL: "Nordquil" */
} NqCLASSDEF;

/* What a registration made, kept by the registering source file. */
typedef struct nqclassreg {
    NqCLASS *cl;     /* the class, NULL while it is not registered */
    NqAPP *app;      /* the application it was registered in */
    NqLOCALE *texts; /* the opened catalogue, in the order of the built-in texts, or NULL */
    int textcount;
} NqCLASSREG;

/* Registers the class of `def` once: 1 when the class is there, also when it was registered
   before. 0, with a report, when the superclass is missing, when another class holds the id or
   when creation fails; the catalogue it opened is closed again, and the record keeps `app` (a
   failed registration still reports through its application). The class attributes given are
   name, organisation, library, group 0, the catalogue (NqRCA_Locale) and then def->tags. The
   user's saved class defaults (NqClassRead, oops/nqpersist.h) are applied last, when the record
   names the class, so that a dispatcher finding its class through the record takes them. */
int NqClassRegister(NqAPP *app, const NqCLASSDEF *def, NqCLASSREG *reg);
/* Closes the catalogue of a registration and forgets its class: for NqRCM_FREECLASS. */
void NqClassRegFree(NqCLASSREG *reg);
/* Text `n` of the registration's catalogue ("" while it is closed or n is out of range). */
char *NqClassRegText(const NqCLASSREG *reg, int n);

/* ---- classes ---- */
NqCLASS *NqClassCreateA(NqCLID superid, NqCLID clid, NqDISPATCHER dispatcher, int isize, NqTAG *tags);
NqCLASS *NqClassCreate(NqCLID superid, NqCLID clid, NqDISPATCHER dispatcher, int isize, NqINT _first_tag, ...);
NqCLASS *NqClassReplaceA(NqCLID oldclid, NqCLID clid, NqDISPATCHER dispatcher, int isize, NqTAG *tags);
NqCLASS *NqClassReplace(NqCLID oldclid, NqCLID clid, NqDISPATCHER dispatcher, int isize, NqINT _first_tag, ...);
NqCLASS *NqClassFind(NqCLID cl_id);
NqCLASS *NqClassFindByName(char *name);
int NqClassIdIsOfKind(NqCLID clid_to_search, NqCLID clid);
int NqSetClassAttrsA(NqCLID clid, NqTAG *tags);
int NqGetClassAttrsA(NqCLID clid, NqTAG *tags);
int NqSetClassAttrs(NqCLID clid, NqINT _first_tag, ...);
int NqGetClassAttrs(NqCLID clid, NqINT _first_tag, ...);
int NqMakeClassName(char *name, NqCLID clid);

/* ---- objects ---- */
void *NqObjectCreateA(NqCLID classid, NqTAG *tags);
void *NqObjectCreate(NqCLID classid, NqINT _first_tag, ...);
void *NqObjectDelete(void *obj);
int NqObjectIsOfKind(void *obj, NqCLID clid);
/* Deletes the object (NqRM_DELETE with p1, p2, p3; every send of NqRM_DELETE comes here). An
   object that others still hold references to is taken apart at once but its memory stays until
   the last NqRM_UNREF (or the end of the object system, for references never released); until
   then it answers every other message with NULL, reporting the first. */
void *NqObjectDeleteA3(void *obj, void *p1, void *p2, void *p3);
/* True for an object that was deleted while references to it were held (see above). */
int NqObjectIsDeleted(void *obj);

/* Objects in caller-supplied memory: create and delete with the same memory parameters. */
void *NqAltObjectCreateA2(NqCLID classid, NqMEMPARAM *p1, void *p2, NqTAG *tags);
void *NqAltObjectCreate(NqCLID classid, NqMEMPARAM *p1, NqINT _first_tag, ...);
void *NqAltObjectDelete(NqOBJ *obj, NqMEMPARAM *p1);
/* Tells the object system that the memory these parameters hand out is released as a whole (a
   memory pool's release), its objects with it: it forgets every object made in that memory that
   was not deleted, and answers how many they were. Call it before the memory can be reused. */
int NqAltMemoryReleased(const NqMEMPARAM *p1);

/* The set of live objects: 1 when addr is an object made by CREATE without memory parameters
   and not yet deleted, else 0. Any number may be asked; it is never dereferenced. An address
   freed and reused by a new object answers for the new object. */
int NqObjectIsLive(const void *addr);
/* Turns keeping the set on or off for objects made from now on (measurements); answers the
   previous setting. Objects made while it is off never count as live. */
int NqObjectLiveSetSwitch(int on);

/* ---- sending ---- */
void *NqSendMsgA3(void *o, int m, void *p1, void *p2, void *d);
void *NqSendMsgA2(void *o, int m, void *p1, void *d);
void *NqSendMsgA(void *o, int m, void *d);
void *NqSetAttrsA(void *o, NqTAG *t);
void *NqGetAttrsA(void *o, NqTAG *t);
void *NqSendClassMsgA3(NqCLID id, int mth, void *p1, void *p2, void *msg);
void *NqSendClassMsgA2(NqCLID id, int mth, void *p1, void *msg);
void *NqSendClassMsgA(NqCLID id, int mth, void *msg);
char *NqGetStr(NqCLID clid, int strid);

/* Super calls, only from inside a dispatcher: cl is the class the dispatcher received. */
void *NqDoSuperA3(NqCLASS *c, void *o, int m, void *p1, void *p2, void *p3);
/* A super call where it is made: one call of the superclass's dispatcher (the function stays for
   callers that take its address). */
static inline void *NqDoSuperInline(NqCLASS *c, void *o, int m, void *p1, void *p2, void *p3)
{
    return c->superproc(c->super, o, m, p1, p2, p3);
}
#define NqDoSuperA3(c, o, m, p1, p2, p3) NqDoSuperInline((c), (o), (m), (p1), (p2), (p3))
void *NqInheritA(NqCLASS *c, void *o, int m, void *p1, void *p2, void *p3);
void *NqDoSuperA2(NqCLASS *c, void *o, int m, void *p1, void *p3);
void *NqDoSuperA(NqCLASS *c, void *o, int m, void *p3);

/* Variadic forms: the (tag, value) pairs end with 0 or with NqTAG_MORE and a list. */
void *NqSendMsg(void *obj, int mth, NqINT _first_tag, ...);
void *NqSendMsg2(void *obj, int mth, void *p1, NqINT _first_tag, ...);
void *NqSendMsg3(void *obj, int mth, void *p1, void *p2, NqINT _first_tag, ...);
void *NqInherit(NqCLASS *cl, void *obj, int mth, NqINT _first_tag, ...);
void *NqInherit3(NqCLASS *cl, void *obj, int mth, void *p1, void *p2, NqINT _first_tag, ...);
void *NqSendClassMsg(NqCLID clid, int mth, NqINT _first_tag, ...);
void *NqSendClassMsg2(NqCLID clid, int mth, void *p1, NqINT _first_tag, ...);
void *NqSendClassMsg3(NqCLID clid, int mth, void *p1, void *p2, NqINT _first_tag, ...);
int NqSetAttrs(void *obj, NqINT _first_tag, ...);
int NqGetAttrs(void *obj, NqINT _first_tag, ...);
int NqSet(void *obj, NqINT _first_tag, ...);
int NqGet(void *obj, NqINT _first_tag, ...);

int NqSetIndexedAttr(void *obj, int tag, int index, void *value);
int NqGetIndexedAttr(void *obj, int tag, int index, void *value);

/* ---- extension methods ---- */
int NqClassAddExtensionMethod(NqCLID clid, char *name, NqEXTENSIONMETHODFUNC func);
void *NqSendEMsgA3(NqOBJ *obj, char *mth, void *p1, void *p2, void *p3);
void *NqSendEMsgA2(NqOBJ *obj, char *mth, void *p1, void *p3);
void *NqSendEMsgA(NqOBJ *obj, char *mth, void *p3);
void *NqSendEMsg(NqOBJ *obj, char *mth, NqINT _first_tag, ...);
void *NqSendEMsg2(NqOBJ *obj, char *mth, void *p1, NqINT _first_tag, ...);
void *NqSendEMsg3(NqOBJ *obj, char *mth, void *p1, void *p2, NqINT _first_tag, ...);

/* Aliases used throughout the system. */
#define NqDo NqSendMsg
#define NqDo2 NqSendMsg2
#define NqDo3 NqSendMsg3
#define NqDoA NqSendMsgA
#define NqDoA2 NqSendMsgA2
#define NqDoA3 NqSendMsgA3
#define NqDoClass NqSendClassMsg
#define NqDoClass2 NqSendClassMsg2
#define NqDoClass3 NqSendClassMsg3
#define NqDoClassA NqSendClassMsgA
#define NqDoClassA2 NqSendClassMsgA2
#define NqDoClassA3 NqSendClassMsgA3
#define NqDoSuper NqInherit
#define NqDoSuper3 NqInherit3
#define NqDoE NqSendEMsg
#define NqDoE2 NqSendEMsg2
#define NqDoE3 NqSendEMsg3
#define NqDoEA(o, m, d) NqSendEMsgA3((o), (m), NULL, NULL, (d))
#define NqDoEA2(o, m, p1, d) NqSendEMsgA3((o), (m), (p1), NULL, (d))
#define NqDoEA3 NqSendEMsgA3
#define NqNew NqObjectCreate
#define NqDispose NqObjectDelete

/* ---- the root class ---- */
int NqRegisterRootClass(NqAPP *apphnd);
/* Entry of the root's string table ("Undefined Attribute", "Cannot Read Object", "Need Newer
   Version", "Undefined Method", ...), NULL for an index outside it. */
const char *NqRootString(int index);
/* Whether loading an object of an unregistered class reports it (NqRCA_ReportMissingClasses). */
int NqRootReportsMissingClasses(void);
void *NqRootDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

/* Public attributes: the root's handlers of the descriptor methods. */
void *NqGetPubAttr(NqCLASS *cl, NqOBJECT *obj, char *name, NqTAGNAME *tagname, void *result);
void *NqSetPubAttr(NqCLASS *cl, NqOBJECT *obj, char *name, NqTAGNAME *descr, void *val);
int NqParseNext(char **name, char *npart, int *terminal);
int NqFindTagDescr(NqCLASS *cl, NqOBJECT *obj, NqINT tag, NqLIST *list, NqTAGNAME *descr);
int NqFindTagDescrByName(NqCLASS *cl, NqOBJECT *obj, char *name, NqTAGNAME *descr);
int NqFindIndexedTagDescr(NqCLASS *cl, NqOBJECT *obj, NqINT tag, NqINT index, NqTAGNAME *descr);
char *NqNameForTag(NqCLASS *cl, NqOBJECT *obj, NqINT tag, char *buffer);

/* Helpers for a class's own descriptor table in its dispatcher: each answers nonzero when the
   class's table handled the method (the result is stored in *result), 0 to pass it on. */
int NqPubAttrHandle(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const NqTAGNAME *table,
                    void **result);

/* ---- small utilities ---- */
NqUINT NqUniqueId(void);
NqUINT NqCopyUniqueId(NqUINT id);
void *NqFindTask(char *name);
int NqGetNextPath(char *p, char **paths);
int NqStrNext(char *p, char **paths, char delimiter);
void NqSwap(char *buf, int size);

/* ---- attribute handlers ----
 * NqATTRBEGIN declares the collecting array of a SET handler (NqATTRBEGINFOR(NqRM_GET) that of a
 * GET handler); NqATTRSUPER(tid, tval, cre) keeps a pair the class does not handle (unless cre:
 * during CREATE the superclass saw the tags already); NqATTREND(cl, obj) sends what was kept to
 * the superclass as one message and gives its result (NULL when nothing was kept). The handler's
 * parameters must be named cl and obj. When more pairs are kept than fit, the full array is
 * sent on and collecting starts again, so no pair is lost and the array is never overrun. */
typedef struct nqattrcollect {
    NqTAG tags[NqMAX_TAGS];
    int count;
    int method;
    void *result;
} NqATTRCOLLECT;

void NqAttrCollectAdd(NqATTRCOLLECT *c, NqCLASS *cl, void *obj, NqINT tid, void *tval);
void *NqAttrCollectEnd(NqATTRCOLLECT *c, NqCLASS *cl, void *obj);

#define NqATTRBEGINFOR(m)                                                                                              \
    NqATTRCOLLECT _nq_attrs;                                                                                           \
    _nq_attrs.count = 0;                                                                                               \
    _nq_attrs.method = (m);                                                                                            \
    _nq_attrs.result = NULL
#define NqATTRBEGIN NqATTRBEGINFOR(NqRM_SET)
#define NqATTRSUPER(tid, tval, cre)                                                                                    \
    do {                                                                                                               \
        if (!(cre)) NqAttrCollectAdd(&_nq_attrs, cl, obj, (NqINT)(tid), (void *)(tval));                               \
    } while (0)
/* The answer of the superclass for the pairs passed on (NqAttrCollectEnd), or the one kept when
   no pair was left to pass on. */
#define NqATTREND(cl, obj) (_nq_attrs.count > 0 ? NqAttrCollectEnd(&_nq_attrs, (cl), (obj)) : _nq_attrs.result)

#define NqGROUP 0
#define NqDEFAULTCLASSTAGS                                                                                             \
    NqRCA_Name, NqCLASSNAME, NqRCA_Organization, NqORGANIZATIONNAME, NqRCA_Library, NqLIBRARYNAME, NqRCA_Group, NqGROUP

NQ_EXTERN_C_END

#ifdef __cplusplus
/* One entry of a class's descriptor table (a table ends with an entry without a name).
   `instance` is NqTN_INSTANCE(record, field) when the value lives in the instance data. */
inline NqTAGNAME NqTagDescr(const char *name, NqINT tag, NqTYPEID type, NqUWORD flags = 0, NqSIZE instance = 0)
{
    NqTAGNAME d = {};
    d.name = (char *)name;
    d.tag = tag;
    d.type = type;
    d.flags = flags;
    d.instance = instance;
    return d;
}
#endif

#endif
