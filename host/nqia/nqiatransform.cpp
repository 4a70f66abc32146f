// The host's transform interactors (170 and its move 122, scale 113 and rotate 146 interactors),
// the deformation interactors 184/182/183 they make, and the plain move, scale and rotate tools.
#include "nqia/nqiatransform.h"

#include <string.h>

#include <initializer_list>

#include <map>

#include "nqcode/nqmacro.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqiastandin.h"
#include "nqiatoolstart.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

// ---- the transform interactor 170 ----

struct TransformData {
    NqINT no_deformation_control;
    NqOBJ *deform; // the deformation interactor made last (owned)
};

NqCLASSREG transform_reg;

TransformData *tdata(NqCLASS *cl, NqOBJ *obj) { return (TransformData *)NqCL_IADDR(cl, obj); }

bool is_deform_class(NqCLID clid)
{
    return clid == NqCLID_IAPROJTOAXIS || clid == NqCLID_IADISTTOAXIS || clid == NqCLID_IADISTTOPOINT;
}

void drop_deform(TransformData *d)
{
    NqOBJ *old = d->deform;
    d->deform = nullptr;
    if (old) NqObjectDelete(old);
}

void *create_deform(NqOBJ *obj, TransformData *d, void *p1, void *p3)
{
    const NqCLID clid = (NqCLID)NqWordToInt(p3 ? p3 : p1);
    if (!is_deform_class(clid) || !NqClassFind(clid)) return NULL;
    NqOBJ *layer = nullptr, *vcam = nullptr;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_VCam, &vcam, NqTAG_END);
    NqOBJ *deform = (NqOBJ *)NqObjectCreate(clid, NqIAA_Layer, layer, NqIAA_VCam, vcam, NqTAG_END);
    if (!deform) return NULL;
    drop_deform(d);
    d->deform = deform;
    NqSendMsg(obj, NqMM_CHANGED, NqIATRANA_DeformInteractor, deform, NqTAG_END);
    return deform;
}

void *transform_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    TransformData *d = tdata(cl, obj);
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqIATRANA_NoDeformationControl) {
            if (method == NqRM_SET)
                d->no_deformation_control = NqWordToInt(t->value) != 0;
            else if (t->value)
                *(NqINT *)t->value = d->no_deformation_control;
        } else if (t->ident == NqIATRANA_DeformInteractor && method == NqRM_GET) {
            if (t->value) *(NqOBJ **)t->value = d->deform;
        } else {
            NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

void *transform_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqOBJ *ia = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (ia) transform_attrs(cl, ia, NqRM_SET, (NqTAG *)p3, true);
        return ia;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&transform_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: drop_deform(tdata(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return transform_attrs(cl, obj, method, (NqTAG *)p3, false);
    case NqIATRANM_CREATEDEFORMINTERACTOR: return create_deform(obj, tdata(cl, obj), p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- 122, 113, 146: transform interactors with nothing of their own ----

template <NqCLASSREG *REG>
void *plain_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(REG);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqCLASSREG move_reg, scale_reg, rotate_reg;

// ---- the deformation interactors: their own tags (id x 1000 + 500 and up) kept ----

struct DeformData {
    std::map<NqINT, void *> *kept;
};

NqCLASSREG deform_regs[3];

template <int N>
void *deform_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    static const NqCLID ids[3] = {NqCLID_IAPROJTOAXIS, NqCLID_IADISTTOAXIS, NqCLID_IADISTTOPOINT};
    const NqINT first = (NqINT)(ids[N] * 1000 + 500), last = (NqINT)(ids[N] * 1000 + 999);
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&deform_regs[N]);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    DeformData *d = nullptr;
    NqOBJ *target = obj;
    if (method == NqRM_CREATE) {
        target = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!target) return NULL;
        d = (DeformData *)NqCL_IADDR(cl, target);
        d->kept = new std::map<NqINT, void *>;
        method = NqRM_SET;
    } else {
        d = (DeformData *)NqCL_IADDR(cl, obj);
    }
    switch (method) {
    case NqRM_DELETE:
        delete d->kept;
        d->kept = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: {
        const bool creating = target != obj;
        void *result = creating ? (void *)target : NULL;
        NqTAG *state = (NqTAG *)p3, *t;
        while (p3 && d->kept && (t = NqTagNext(&state)) != NULL) {
            if (t->ident < first || t->ident > last) {
                if (creating) continue;
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
                continue;
            }
            if (method == NqRM_SET) {
                (*d->kept)[t->ident] = t->value;
            } else if (t->value) {
                auto at = d->kept->find(t->ident);
                if (at != d->kept->end()) *(void **)t->value = at->second;
            }
            if (!creating) result = t;
        }
        return result;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the plain tools 195, 196, 197 ----

struct PlainTool {
    NqCLID clid, interactor;
    NqINT class_attr;
    NqCLASSREG *reg;
    NqINT *class_value;
};

struct PlainToolData {
    NqINT identifier;
};

NqCLASSREG movetool_reg, scaletool_reg, rotatetool_reg;
NqINT movetool_flag, scaletool_flag, rotatetool_flag;

void *class_attrs(const PlainTool &def, NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == def.class_attr) {
            if (method == NqRM_SETCLATTR)
                *def.class_value = NqWordToInt(t->value);
            else if (t->value)
                *(NqINT *)t->value = *def.class_value;
            result = t;
            continue;
        }
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
    }
    return result;
}

void *plaintool_attrs(const PlainTool &def, NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    PlainToolData *d = (PlainToolData *)NqCL_IADDR(cl, obj);
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqTOOLA_Identifier) {
            if (method == NqRM_SET)
                d->identifier = NqWordToInt(t->value);
            else if (t->value)
                *(NqINT *)t->value = d->identifier;
        } else if (t->ident == NqTOOLA_Interactor && method == NqRM_GET) {
            if (t->value) *(NqINT *)t->value = (NqINT)def.interactor;
        } else {
            NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

void *plaintool_dispatch(const PlainTool &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqOBJ *tool = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!tool) return NULL;
        plaintool_attrs(def, cl, tool, NqRM_SET, (NqTAG *)p3, true);
        NqSendMsg(tool, NqWGM_MAPCHANGES, NqWGA_MapToObj, tool, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION),
                  NqTAG_END);
        return tool;
    }
    if (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR) return class_attrs(def, cl, obj, method, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            *def.class_value = 0;
            NqClassRegFree(def.reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_SET:
    case NqRM_GET: return plaintool_attrs(def, cl, obj, method, (NqTAG *)p3, false);
    case NqTOOLM_ACTION:
        if (NqWordToInt(p1) == NqOGM_GADGETUP)
            nqiatool::start_through_macros(obj, def.interactor, nqiatool::layer_of(obj));
        return obj;
    case NqTOOLCM_CREATEINTERACTOR: nqiatool::start_through_macros(obj, def.interactor, (NqOBJ *)p3); return obj;
    case NqTOOLM_RECORDMACROOPTIONS: nqiatool::record_start(obj, def.interactor); return obj;
    case NqTOOLM_MAKEMACRONAME: nqiatool::make_name(obj, (char *)p1, (char *)p3); return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

const PlainTool kMoveTool = {NqCLID_MOVETOOL, NqCLID_IAMOVE, NqMOVTOLCA_NoDeformationControls, &movetool_reg,
                             &movetool_flag};
const PlainTool kScaleTool = {NqCLID_SCALETOOL, NqCLID_IASCALE, NqSCLTOLCA_NoDeformationControls, &scaletool_reg,
                              &scaletool_flag};
const PlainTool kRotateTool = {NqCLID_ROTATETRANSFORMTOOL, NqCLID_IAROTATE, NqROTTOLCA_NoDeformationControls,
                               &rotatetool_reg, &rotatetool_flag};

void *movetool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return plaintool_dispatch(kMoveTool, cl, obj, m, p1, p2, p3);
}
void *scaletool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return plaintool_dispatch(kScaleTool, cl, obj, m, p1, p2, p3);
}
void *rotatetool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return plaintool_dispatch(kRotateTool, cl, obj, m, p1, p2, p3);
}

int register_plain_tool(NqAPP *app, NqCLID clid, NqDISPATCHER dispatcher, const char *name, NqCLASSREG *reg,
                        int (*register_interactor)(NqAPP *))
{
    const NqCLASSDEF def = {NqCLID_TOOL, clid, dispatcher, (int)sizeof(PlainToolData), name, "nqia", NULL,
                            0,           NULL, NULL};
    return NqRegisterToolClass(app) && register_interactor(app) && NqClassRegister(app, &def, reg);
}

int register_transform_sub(NqAPP *app, NqCLID clid, NqDISPATCHER dispatcher, const char *name, NqCLASSREG *reg)
{
    const NqCLASSDEF def = {NqCLID_IATRANSFORM, clid, dispatcher, 0, name, "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIaTransformClass(app) && NqClassRegister(app, &def, reg);
}

} // namespace

int NqRegisterIaTransformClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT,
                                   NqCLID_IATRANSFORM,
                                   transform_dispatch,
                                   (int)sizeof(TransformData),
                                   "nqiatransform",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterIntactClass(app) && NqRegisterIaDeformClasses(app) && NqClassRegister(app, &def, &transform_reg);
}

int NqRegisterIaMoveClass(NqAPP *app)
{
    return register_transform_sub(app, NqCLID_IAMOVE, plain_dispatch<&move_reg>, "nqiamove", &move_reg);
}

int NqRegisterIaScaleClass(NqAPP *app)
{
    return register_transform_sub(app, NqCLID_IASCALE, plain_dispatch<&scale_reg>, "nqiascale", &scale_reg);
}

int NqRegisterIaRotateClass(NqAPP *app)
{
    return register_transform_sub(app, NqCLID_IAROTATE, plain_dispatch<&rotate_reg>, "nqiarotate", &rotate_reg);
}

int NqRegisterIaDeformClasses(NqAPP *app)
{
    static const NqCLASSDEF defs[3] = {
        {NqCLID_INTACT, NqCLID_IAPROJTOAXIS, deform_dispatch<0>, (int)sizeof(DeformData), "nqiaprojtoaxis", "nqia",
         NULL, 0, NULL, NULL},
        {NqCLID_INTACT, NqCLID_IADISTTOAXIS, deform_dispatch<1>, (int)sizeof(DeformData), "nqiadisttoaxis", "nqia",
         NULL, 0, NULL, NULL},
        {NqCLID_INTACT, NqCLID_IADISTTOPOINT, deform_dispatch<2>, (int)sizeof(DeformData), "nqiadisttopoint", "nqia",
         NULL, 0, NULL, NULL},
    };
    if (!NqRegisterIntactClass(app)) return 0;
    for (int i = 0; i < 3; i++)
        if (!NqClassRegister(app, &defs[i], &deform_regs[i])) return 0;
    return 1;
}

int NqRegisterMoveToolClass(NqAPP *app)
{
    return register_plain_tool(app, NqCLID_MOVETOOL, movetool_dispatch, "nqmovetool", &movetool_reg,
                               NqRegisterIaMoveClass);
}

int NqRegisterScaleToolClass(NqAPP *app)
{
    return register_plain_tool(app, NqCLID_SCALETOOL, scaletool_dispatch, "nqscaletool", &scaletool_reg,
                               NqRegisterIaScaleClass);
}

int NqRegisterRotateToolClass(NqAPP *app)
{
    return register_plain_tool(app, NqCLID_ROTATETRANSFORMTOOL, rotatetool_dispatch, "nqrotatetool", &rotatetool_reg,
                               NqRegisterIaRotateClass);
}
