// What the value script classes of libnqjs share: the private value of the kernel heap, the
// common messages and the printing through the language object.
#pragma once

#include <string.h>

#include "jsapi/nqjsapi.h"
#include "oops/nqmem.h"
#include "oops/nqprglng.h"
#include "plugins/pl/js/nqjs.h"

namespace nqjsvalue {

constexpr const char kIllegal[] = "Illegal parameter";
constexpr const char kWrongCount[] = "Wrong number of parameters";

inline int fail(NqJsRealm *r, const char *text)
{
    if (text) NqJsReportError(r, text);
    return 0;
}

template <class V>
V *data_of(NqJsRealm *r, NqJsVal v, const NqJsClassDef *def)
{
    return (V *)NqJsGetPrivate(r, v, def);
}

template <class V>
void free_value(void *p)
{
    NqFreeMem(p, sizeof(V));
}

// A new object of the class holding a copy of value; undefined when it cannot be had (the copy
// is then freed).
template <class V>
NqJsVal new_object(NqJsRealm *r, const NqJsClassDef *def, const V *value)
{
    V *p = (V *)NqAllocMem(sizeof(V), NqMEMF_CLEAR);
    if (!p) return NqJsUndefined();
    memcpy((void *)p, (const void *)value, sizeof(V));
    NqJsVal obj = NqJsNewInstance(r, def, p);
    if (NqJsTypeOf(r, obj) != NqJS_OBJECT) NqFreeMem(p, sizeof(V));
    return obj;
}

// The constructor's end: the value becomes this object's; on failure it is freed and the
// result is undefined.
template <class V>
int attach_value(NqJsRealm *r, NqJsCall *call, const NqJsClassDef *def, const V &value)
{
    V *p = (V *)NqAllocMem(sizeof(V), NqMEMF_CLEAR);
    if (!p) return 0;
    memcpy((void *)p, (const void *)&value, sizeof(V));
    if (!NqJsSetPrivate(r, NqJsThis(call), def, p)) {
        NqFreeMem(p, sizeof(V));
        NqJsSetResult(call, NqJsUndefined());
        return 0;
    }
    return 1;
}

// Sends text to the language object's output; 0 when the realm has no language object.
inline int print_text(NqJsRealm *r, const char *text)
{
    NqOBJ *lang = nqjs_language_of(r);
    if (!lang) return 0;
    NqSendMsgA3(lang, NqPLM_PRINT, (void *)"%s", NULL, (void *)text);
    return 1;
}

inline bool is_object(NqJsRealm *r, NqJsVal v) { return NqJsTypeOf(r, v) == NqJS_OBJECT; }

} // namespace nqjsvalue
