// What the classes of libnqsimul share: vector helpers, one tag passed on alone and the
// animation brackets of an attribute's change.
#pragma once

#include <math.h>

#include "core/nqvector.h"
#include "nqobj/nqttag.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqsimul {

inline NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
inline NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR mul(const NqVECTOR &a, NqFLOAT k) { return {a.r * k, a.s * k, a.t * k}; }
inline NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
inline NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
inline NqFLOAT len(const NqVECTOR &a) { return sqrt(dot(a, a)); }

// The animation brackets around a change of an animatable attribute.
inline void prep_anim(NqOBJ *obj, NqINT tag)
{
    NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTAG_END);
}
inline void anim_changed(NqOBJ *obj, NqINT tag)
{
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
}
inline void changed(NqOBJ *obj, NqINT tag, void *value = NULL) { NqSendMsg(obj, NqMM_CHANGED, tag, value, NqTAG_END); }

} // namespace nqsimul
