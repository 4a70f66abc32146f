// The Vulkan view's settings model "nqvulkanmod" (3063, a model 6): shading switches, fog and
// line width of one view, kept as the Vulkan canvas's extension of the view model, saved with
// it (record version 3; older records keep the defaults of what they lack) and set on the
// view's Vulkan window by NqCOPTM_APPLY.
#include "plugins/canvas/vulkan/nqvulkan.h"

#include <stdio.h>

#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Holds the settings as one flat record and describes it in an attribute table, from which the
// shared attribute code handles creation and access. Only creation, the question which canvas the
// model fits, and applying are handled by mod_dispatch() itself. A new model starts from
// mod_defaults with a numbered name; apply() later copies its values to a canvas, leaving the
// model unchanged.
struct ModData {
    NqINT vkflags;
    NqFLOAT fogstart, fogend;
    NqFLOATCOLOR fogcolor;
    NqFLOAT linewidth;
};

// One bit per switch in vkflags. The word is saved as a whole under "Flags", so changing a value
// would change the meaning of saved records. The eight bits together make 0xff, the upper end of
// that attribute's range.
enum : NqUINT {
    F_FLAG1 = 0x1,
    F_FLAG2 = 0x2,
    F_TWOSIDED = 0x4,
    F_FLATSHADED = 0x8,
    F_CULLFACE = 0x10,
    F_FOG = 0x20,
    F_ANTIALIASED = 0x40,
    F_SMOOTHEDGES = 0x80,
};

NqCLASSREG mod_reg;
int made; // models made in this process: the number of the next name

#define NQ_MODFLAG(name, tag, bit) NqFlagBit<offsetof(ModData, vkflags), bit>(name, tag)

// The eight switches are views of single bits in vkflags and are not saved one by one; "Flags"
// saves them together.
const NqTAGNAME mod_attrs[] = {
    NQ_MODFLAG("Flag1", NqVKMODA_Flag1, F_FLAG1),
    NQ_MODFLAG("Flag2", NqVKMODA_Flag2, F_FLAG2),
    NQ_MODFLAG("TwoSided", NqVKMODA_TwoSided, F_TWOSIDED),
    NQ_MODFLAG("FlatShaded", NqVKMODA_FlatShaded, F_FLATSHADED),
    NQ_MODFLAG("CullFace", NqVKMODA_CullFace, F_CULLFACE),
    NQ_MODFLAG("Fog", NqVKMODA_Fog, F_FOG),
    NQ_MODFLAG("AntiAliasedLines", NqVKMODA_AntiAliasedLines, F_ANTIALIASED),
    NQ_MODFLAG("SmoothEdges", NqVKMODA_SmoothEdges, F_SMOOTHEDGES),
    NqField("Flags", NqVKMODA_Flags, NqTID_INTEGER, NqIN(ModData, vkflags)).range(0, 0xff).hidden().saved(1),
    NqField("FogColor", NqVKMODA_FogColor, NqTID_COLOR_RGBA, NqIN(ModData, fogcolor)).saved(2, 2),
    NqField("FogEnd", NqVKMODA_FogEnd, NqTID_FLOAT, NqIN(ModData, fogend)).floor(0).saved(3, 2),
    NqField("LineWidth", NqVKMODA_LineWidth, NqTID_FLOAT, NqIN(ModData, linewidth)).floor(0).saved(4, 2),
    NqField("FogStart", NqVKMODA_FogStart, NqTID_FLOAT, NqIN(ModData, fogstart)).floor(0).saved(5, 3),
    NqTAGNAME{},
};
#undef NQ_MODFLAG

// Values stand in the order of ModData: all switches off, fog from 0.5 to 2.0, the fog colour and
// line width 1.0. Moving a field means moving its value here.
const ModData mod_defaults = {0, 0.5, 2.0, {0.55, 0.6, 0.65, 1.0}, 1.0};

// A read record never turns face culling on.
void mod_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    // Only reading triggers this: a record with flags 0x14 ends up as 0x4, while setting CullFace
    // later still works.
    if (why == NqACH_READ) ((ModData *)NqCL_IADDR(cl, obj))->vkflags &= ~(NqINT)F_CULLFACE;
}

const NqATTRCLASS mod_class = {mod_attrs, &mod_defaults, "VulkanSettings", nullptr, mod_changed, nullptr};

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[32];
    // The counter starts at 0, so the first model is "Vulkan0". It moves on even if creation then
    // fails, so a number is not reused.
    snprintf(name, sizeof name, "%s%d", "Vulkan", made++);
    // Puts the name ahead of the caller's tags, which NqTAG_MORE chains on.
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}};
    return NqAttrCreate(cl, obj, p1, p2, named, &mod_class);
}

void *apply(ModData *d, NqOBJ *canvas)
{
    if (!canvas) return NULL;
    const NqINT f = d->vkflags;
    // Gives 1 or 0, not the masked value: F_FOG is 0x20 but is passed as 1.
    auto bit = [&](NqUINT b) { return NqIntToWord((f & (NqINT)b) ? 1 : 0); };
    NqSetAttrs(canvas, NqVKA_TwoSided, bit(F_TWOSIDED), NqTAG_END);
    NqSetAttrs(canvas, NqVKA_FlatShaded, bit(F_FLATSHADED), NqTAG_END);
    NqSetAttrs(canvas, NqVKA_CullFace, bit(F_CULLFACE), NqTAG_END);
    // The colour and distances go by address into the model's own data, in the same call as the
    // fog switch.
    NqSetAttrs(canvas, NqVKA_Fog, bit(F_FOG), NqVKA_FogColor, &d->fogcolor, NqVKA_FogEnd, &d->fogend, NqVKA_FogStart,
               &d->fogstart, NqTAG_END);
    NqSetAttrs(canvas, NqVKA_AntiAliasedLines, bit(F_ANTIALIASED), NqVKA_SmoothEdges, bit(F_SMOOTHEDGES),
               NqVKA_LineWidth, &d->linewidth, NqTAG_END);
    return NqIntToWord(1);
}

void *mod_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const bool instance = (NqOBJ *)cl != obj;
    if (method == NqRM_CREATE && !instance) return create(cl, obj, p1, p2, (NqTAG *)p3);
    // Answered for the class as well as for instances, so no model has to exist to ask.
    if (method == NqCOPTM_ACCEPTS) return NqIntToWord(NqWordToInt(p3) == (NqINT)NqCLID_VULKANCANVAS ? 1 : 0);
    // Instances only, because the class object has no ModData to apply.
    if (method == NqCOPTM_APPLY && instance) return apply((ModData *)NqCL_IADDR(cl, obj), (NqOBJ *)p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mod_class, &answer)) return answer;
    if (!instance && method == NqRCM_FREECLASS) NqClassRegFree(&mod_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterVulkanModelClass(NqAPP *app)
{
    if (mod_reg.cl && NqClassFind(NqCLID_VULKANMODEL)) return 1;
    // The Vulkan class is registered first; if that fails, this class is not registered either.
    if (!NqRegisterVulkanClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Group, NULL}, {NqRCA_Version, (void *)3}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_MODEL,  NqCLID_VULKANMODEL, mod_dispatch, (int)sizeof(ModData),
                                   "nqvulkanmod", "nqvulkan",         NULL,         0,
                                   tags,          "Nordquil"};
    // The superclass must succeed first; if it fails, the && skips this registration and the
    // result is 0.
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &mod_reg);
}
