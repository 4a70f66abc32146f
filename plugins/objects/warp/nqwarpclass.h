// What the classes of libnqwarp share: vector helpers, the numbered default name, the class
// icon, one tag passed on alone and the animation brackets of an attribute's change.
#pragma once

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "core/nqvector.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqwarp {

inline NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
inline NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR mul(const NqVECTOR &a, NqFLOAT k) { return {a.r * k, a.s * k, a.t * k}; }
inline NqFLOAT len(const NqVECTOR &a) { return sqrt(a.r * a.r + a.s * a.s + a.t * a.t); }
inline NqFLOAT &at(NqVECTOR &v, int i) { return i == 0 ? v.r : i == 1 ? v.s : v.t; }

// The class icon, 24 x 16.
using ClassIcon = NqHeldIcon<24>;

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

// The names of a point array's element types that deformers move.
inline bool deformable_type(NqINT type)
{
    return type == NqTID_VECTOR || type == NqTID_VECTOR4 || type == NqTID_AXIS || type == NqTID_COORDSYS;
}

// ---- the weighted deformers (warp, noise) ----

// The instance data of a weighted deformer: its weight and its switch bits.
struct WeightFlags {
    NqFLOAT weight;
    NqINT flags;
};

// A switch of the flags word: GET answers its bit (BIT or 0), any nonzero value sets it.
template <NqINT BIT>
int flag_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ((const WeightFlags *)NqCL_IADDR(cl, obj))->flags & BIT;
    return 1;
}
template <NqINT BIT>
int flag_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqINT &flags = ((WeightFlags *)NqCL_IADDR(cl, obj))->flags;
    flags = *(const NqINT *)v ? flags | BIT : flags & ~BIT;
    return 1;
}
template <NqINT BIT>
NqAttr flag_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_BOOLEAN, flag_get<BIT>, flag_set<BIT>).animated();
}

// The `changed` hook of a weighted deformer's table: the animation brackets of what was taken.
void deformer_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);

// What a weighted deformer class tells the code it shares with the others.
struct DeformerKind {
    const char *chor_name; // the name of the animated point tag it manages
    const NqATTRCLASS *ac; // its table: the weight, the switches, the icon (its `changed`: deformer_changed)
    NqCLASSREG *reg;
    ClassIcon *icon;
    std::atomic<int> *instances;
    void *(*read)(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags);
    void (*deform)(WeightFlags *d, NqOBJ *obj, NqOBJ *target, const NqACPOINTCONTEXT *apc, unsigned char *values);
};

// The dispatcher of a weighted deformer: creation and the attributes through its table, their
// record, the class's own methods, and the deformation of the
// bound points of a target whose point array fits (the superclass answered first).
void *deformer_dispatch(const DeformerKind &kind, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// Registers a weighted deformer class under the deformer base, described by its text `class_text`.
int register_deformer(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG &reg, int class_text);

} // namespace nqwarp

namespace nqwarp {

// ---- the deformers' interactors (warp, noise) ----

// What a deformer interactor class tells the code the two share.
struct DeformerIa {
    NqCLID deformer;      // the class of the deformers it makes
    NqCLASSREG *reg;      // its registration (catalogue entry 0: the interactor's name; none: unnamed)
    bool last_is_control; // the last selected object becomes the deformer's control object
    bool exclusive_list;  // the select list is walked under an exclusive lock (and cleared)
};

// The dispatcher of a deformer interactor: creation (named), NqIARM_CREATECUBE making a
// deformer on the four corners with the hidden visibility 0.6, and the accept: the base's
// deformer bound to the selection and inserted into the level holding it, selected alone, as one
// undo step. Everything else goes to the interactor base.
void *deformer_ia_dispatch(const DeformerIa &kind, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

} // namespace nqwarp

// ---- the gadgets' panels (selgad/s3cgad.h), each defined by its panel source ----
#include "selgad/s3cgad.h"

namespace nqwarp {
extern s3cgad::Panel warp_panel;   // nqwarpg.cpp
extern s3cgad::Panel wnoise_panel; // nqwnoiseg.cpp
extern s3cgad::Panel shrink_panel; // nqshrinkg.cpp
} // namespace nqwarp
