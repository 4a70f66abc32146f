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
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqwarp {

inline NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
inline NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR mul(const NqVECTOR &a, NqFLOAT k) { return {a.r * k, a.s * k, a.t * k}; }
inline NqFLOAT len(const NqVECTOR &a) { return sqrt(a.r * a.r + a.s * a.s + a.t * a.t); }
inline NqFLOAT &at(NqVECTOR &v, int i) { return i == 0 ? v.r : i == 1 ? v.s : v.t; }

// A new instance from the superclass, named `prefix` followed by `number`, with `more` after
// the name (a name among them wins).
inline NqOBJ *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *more, const char *prefix, int number)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", prefix, number);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, more}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, named);
}

// The class icon (24 x 16, depth 8), made on the first request and held until released; a
// failed creation is tried again at the next request.
struct ClassIcon {
    NqOBJ *icon = NULL;
    NqOBJ *get(const void *const *data)
    {
        if (!icon && NqClassFind(NqCLID_ICON)) {
            icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, data, NqICONA_Width, NqIntToWord(24),
                                           NqICONA_Height, NqIntToWord(16), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
            if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
        }
        return icon;
    }
    void release()
    {
        if (icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(icon, NqRM_UNREF, NULL);
        icon = NULL;
    }
};

// One tag passed on alone to the superclass; the entry when the superclass answered.
inline void *super_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *t)
{
    NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
    return NqDoSuperA(cl, obj, method, one) ? (void *)t : NULL;
}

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

// What a weighted deformer class tells the code it shares with the others.
struct DeformerKind {
    const char *name;      // the class name, in messages
    const char *chor_name; // the name of the animated point tag it manages
    const NqTAGNAME *attrs;
    NqCLASSREG *reg;
    ClassIcon *icon;
    const void *const *icon_data;
    std::atomic<int> *instances;
    NqINT weight_tag;
    NqINT default_flags;
    NqINT (*flag_of)(NqINT tag); // the switch bit of a boolean tag; 0 for any other tag
    void *(*read)(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags);
    void (*deform)(WeightFlags *d, NqOBJ *obj, NqOBJ *target, const NqACPOINTCONTEXT *apc, unsigned char *values);
};

// The dispatcher of a weighted deformer: creation with weight 1 and the default switches, the
// weight and the switches, their record, the class's own methods, and the deformation of the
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
