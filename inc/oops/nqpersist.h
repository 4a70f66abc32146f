/*
 * Object records and saved class defaults.
 *
 * An object is saved as a record: a header written by the root class (the
 * object's class id, its class chain with the version of every class, its
 * name), then the fields of each class of the chain from the root down,
 * written with the file class's typed methods. Loading reads the header,
 * refuses records of a newer class version, creates the object and sends it
 * READ with the versions found, so that each class reads the layout its own
 * version had when the record was written (NqVersionForClid).
 *
 * Class defaults: the public class attributes of a class (NqRCA_ClassAttrs)
 * are kept in the user registry under the class's path name, read back when
 * the class is registered and saved when the object system ends.
 */
#ifndef NQ_OOPS_NQPERSIST_H
#define NQ_OOPS_NQPERSIST_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

/* ---- tags of WRITE, READ and LOADOBJECT (root attributes) ---- */
#ifndef NqRA_FileObject
#define NqRA_FileObject 517             /* the open file object (required) */
#define NqRA_LoadCreateTags 527         /* NqTAG *: given to CREATE when loading creates the object */
#define NqRA_ClidVersionTagList 531     /* NqTAG *: (class id + 1, version) entries, set by loading */
#define NqRA_FileReadObjectCallback 549 /* READ: callback(object, file, data) */
#define NqRA_FileReadObjectData 550
#define NqRA_FileWriteObjectCallback 551 /* WRITE: callback(object, file, data) after the header */
#define NqRA_FileWriteObjectData 552
#define NqRA_LoadReplace 555 /* int handed to READ as p1 */
#endif

/* Chain entries a record holds at most. */
#define NqMAX_HIERARCHY_LEVELS 64
/* Reader's buffer of a record's name, NUL included. */
#define NqRECORD_NAME_SIZE 200

typedef void (*NqFILEOBJECTCALLBACK)(NqOBJ *object, NqOBJ *file, void *data);

/* Sends obj NqRM_WRITE with the tags (which name the file): 1, or 0 when a write failed. */
void *NqObjectSaveA(void *obj, NqTAG *tags);
void *NqObjectSave(void *obj, NqINT _first_tag, ...);
/* Sends the root class NqRCM_LOADOBJECT with p2 = obj (or NULL to create it from the record). */
void *NqObjectLoadA(void *obj, NqTAG *tags);
void *NqObjectLoad(void *obj, NqINT _first_tag, ...);
/* The version the record being read holds for class clid (READ handlers); 0 when absent. */
int NqVersionForClid(int clid, NqTAG *tags);

/* A READ handler that has read its record to the end but cannot keep the object (a field
   beyond its bound, such as a text longer than its buffer) reports why, calls NqRecordRefused
   and fails: the load then answers NULL with the file at the end of the record, and
   NqObjectLoadRefused, asked right after the load on the same thread, answers TRUE, so that a
   reader of a list of records may go on with the next one. Any other failed load leaves the
   file where the damage was (NqObjectLoadRefused FALSE). */
void NqRecordRefused(void);
int NqObjectLoadRefused(void);

/* The root's handlers of the record methods, called by the root dispatcher:
   NqRM_WRITE (p3 tags), NqRM_READ (p1 load-replace, p3 tags) and
   NqRCM_LOADOBJECT (p1 memory parameters, p2 object or NULL, p3 tags). */
void *NqRootWriteRecord(NqCLASS *cl, NqOBJ *obj, NqTAG *tags);
void *NqRootReadRecord(NqCLASS *cl, NqOBJ *obj, void *replace, NqTAG *tags);
void *NqRootLoadObject(NqCLASS *cl, NqMEMPARAM *mem, NqOBJ *obj, NqTAG *tags);

/* Saved class defaults: 1 when the class has no public class attributes or no name
   (nothing done), else 0. NqClassWrite runs inside the registry write batch at shutdown. */
int NqClassRead(NqCLASS *cl);
int NqClassWrite(NqCLASS *cl);

NQ_EXTERN_C_END

#endif
