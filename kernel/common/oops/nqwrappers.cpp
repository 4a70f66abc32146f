// The variadic call wrappers of the object system. Each gathers its (tag, value)
// pairs into a tag list on its own stack (at most 255 pairs and the end) and makes
// the call that takes a tag list. No heap memory is used on this path.
#include <stdarg.h>

#include "oops/nqoops.h"
#include "oops/nqtags.h"

// Declares `list`, a tag list gathered from the arguments that follow `last`.
#define NQ_GATHER(list, last)                                                                                          \
    NqTAG list[NqMAX_TAGS];                                                                                            \
    do {                                                                                                               \
        va_list ap_;                                                                                                   \
        va_start(ap_, last);                                                                                           \
        NqTagGatherV(list, last, ap_);                                                                                 \
        va_end(ap_);                                                                                                   \
    } while (0)

// Int results are the pointer-sized answer cut to an int; a non-NULL answer whose low
// 32 bits are zero must still read as "not zero".
static int as_int(void *result)
{
    int v = (int)(intptr_t)result;
    return (v == 0 && result != NULL) ? 1 : v;
}

// Through NqSendMsgA3, so that a delete takes the delete path and a dispatcher replaced by a
// deletion on another thread is read as the atomic it is written as.
static void *send(void *obj, int mth, void *p1, void *p2, NqTAG *list) { return NqSendMsgA3(obj, mth, p1, p2, list); }

void *NqSendMsg(void *obj, int mth, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return send(obj, mth, NULL, NULL, list);
}

void *NqSendMsg2(void *obj, int mth, void *p1, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return send(obj, mth, p1, NULL, list);
}

void *NqSendMsg3(void *obj, int mth, void *p1, void *p2, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return send(obj, mth, p1, p2, list);
}

void *NqInherit(NqCLASS *cl, void *obj, int mth, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return cl->superproc(cl->super, obj, mth, NULL, NULL, list);
}

void *NqInherit3(NqCLASS *cl, void *obj, int mth, void *p1, void *p2, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return cl->superproc(cl->super, obj, mth, p1, p2, list);
}

void *NqSendClassMsg(NqCLID clid, int mth, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqSendClassMsgA3(clid, mth, NULL, NULL, list);
}

void *NqSendClassMsg2(NqCLID clid, int mth, void *p1, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqSendClassMsgA3(clid, mth, p1, NULL, list);
}

void *NqSendClassMsg3(NqCLID clid, int mth, void *p1, void *p2, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqSendClassMsgA3(clid, mth, p1, p2, list);
}

void *NqSendEMsg(NqOBJ *obj, char *mth, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqSendEMsgA3(obj, mth, NULL, NULL, list);
}

void *NqSendEMsg2(NqOBJ *obj, char *mth, void *p1, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqSendEMsgA3(obj, mth, p1, NULL, list);
}

void *NqSendEMsg3(NqOBJ *obj, char *mth, void *p1, void *p2, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqSendEMsgA3(obj, mth, p1, p2, list);
}

int NqSetAttrs(void *obj, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return as_int(send(obj, NqRM_SET, NULL, NULL, list));
}

int NqGetAttrs(void *obj, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return as_int(send(obj, NqRM_GET, NULL, NULL, list));
}

int NqSet(void *obj, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return as_int(send(obj, NqRM_SET, NULL, NULL, list));
}

int NqGet(void *obj, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return as_int(send(obj, NqRM_GET, NULL, NULL, list));
}

void *NqObjectCreate(NqCLID classid, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqObjectCreateA(classid, list);
}

void *NqAltObjectCreate(NqCLID classid, NqMEMPARAM *p1, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqAltObjectCreateA2(classid, p1, NULL, list);
}

NqCLASS *NqClassCreate(NqCLID superid, NqCLID clid, NqDISPATCHER dispatcher, int isize, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqClassCreateA(superid, clid, dispatcher, isize, list);
}

NqCLASS *NqClassReplace(NqCLID oldclid, NqCLID clid, NqDISPATCHER dispatcher, int isize, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqClassReplaceA(oldclid, clid, dispatcher, isize, list);
}

int NqSetClassAttrs(NqCLID clid, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqSetClassAttrsA(clid, list);
}

int NqGetClassAttrs(NqCLID clid, NqINT _first_tag, ...)
{
    NQ_GATHER(list, _first_tag);
    return NqGetClassAttrsA(clid, list);
}

int NqSetIndexedAttr(void *obj, int tag, int index, void *value)
{
    return as_int(send(obj, NqRM_SETINDEXED, (void *)(intptr_t)tag, (void *)(intptr_t)index, (NqTAG *)value));
}

int NqGetIndexedAttr(void *obj, int tag, int index, void *value)
{
    return as_int(send(obj, NqRM_GETINDEXED, (void *)(intptr_t)tag, (void *)(intptr_t)index, (NqTAG *)value));
}
