// The nine deformation tools: one dispatcher driven by one row of the table per tool class. A
// tool never changes the scene itself: its start, the switch to a deformation and the macro
// options are messages to the macro recorder, which runs and records them.
#include "plugins/tools/deformtools/nqdeformtools.h"

#include <string.h>

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqdeformicons.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqiatransform.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

enum { T_TOOL, T_LONG, T_DESC, T_MACRONAME, T_COUNT };

struct DeformTool {
    NqCLID clid;
    const char *name;
    NqCLID superclass;
    int (*register_tool)(NqAPP *);
    int (*register_interactor)(NqAPP *);
    NqCLID transform; // the plain interactor the tool starts
    NqCLID deform;    // the deformation interactor it turns it into
    NqLOCALE locale[T_COUNT];
    const char *icon_name;
    const char *const *xpm;
    const char *help;
    // Statics of the class.
    NqCLASSREG reg;
    NqOBJ *class_icon;
    const void *icon_data[2];
};

#define TEXTS(tool, tip, desc)                                                                                         \
    {                                                                                                                  \
        {(char *)"Tool", (char *)tool, 0}, {(char *)"LongDescription", (char *)tip, 0},                                \
            {(char *)"Description", (char *)desc, 0},                                                                  \
        {                                                                                                              \
            (char *)"MacroName", (char *)desc, 0                                                                       \
        }                                                                                                              \
    }

DeformTool tools[] = {
    {NqCLID_MOVE1DDEFORMATIONTOOL,
     "nqmove1ddeformtool",
     NqCLID_MOVETOOL,
     NqRegisterMoveToolClass,
     NqRegisterIaMoveClass,
     NqCLID_IAMOVE,
     NqCLID_IAPROJTOAXIS,
     TEXTS("Move1D", "Move with deformation as a function of projection to an axis", "Move 1D Deformation"),
     "nqdeformtools/move1d",
     deformicons::move1d_raw_bits,
     "tools/deformation/Move1DTool",
     {},
     nullptr,
     {}},
    {NqCLID_MOVE2DDEFORMATIONTOOL,
     "nqmove2ddeformtool",
     NqCLID_MOVETOOL,
     NqRegisterMoveToolClass,
     NqRegisterIaMoveClass,
     NqCLID_IAMOVE,
     NqCLID_IADISTTOAXIS,
     TEXTS("Move2D", "Move with deformation as a function of distance to an axis", "Move 2D Deformation"),
     "nqdeformtools/move2d",
     deformicons::move2d_raw_bits,
     "tools/deformation/Move2DTool",
     {},
     nullptr,
     {}},
    {NqCLID_MOVE3DDEFORMATIONTOOL,
     "nqmove3ddeformtool",
     NqCLID_MOVETOOL,
     NqRegisterMoveToolClass,
     NqRegisterIaMoveClass,
     NqCLID_IAMOVE,
     NqCLID_IADISTTOPOINT,
     TEXTS("Move3D", "Move with deformation as a function of distance to a point", "Move 3D Deformation"),
     "nqdeformtools/move3d",
     deformicons::move3d_raw_bits,
     "tools/deformation/Move3DTool",
     {},
     nullptr,
     {}},
    {NqCLID_SCALE1DDEFORMATIONTOOL,
     "nqscale1ddeformtool",
     NqCLID_SCALETOOL,
     NqRegisterScaleToolClass,
     NqRegisterIaScaleClass,
     NqCLID_IASCALE,
     NqCLID_IAPROJTOAXIS,
     TEXTS("Scale1D", "Scale with deformation as a function of projection to an axis", "Scale 1D Deformation"),
     "nqdeformtools/scale1d",
     deformicons::scale1d_raw_bits,
     "tools/deformation/Scale1DTool",
     {},
     nullptr,
     {}},
    {NqCLID_SCALE2DDEFORMATIONTOOL,
     "nqscale2ddeformtool",
     NqCLID_SCALETOOL,
     NqRegisterScaleToolClass,
     NqRegisterIaScaleClass,
     NqCLID_IASCALE,
     NqCLID_IADISTTOAXIS,
     TEXTS("Scale2D", "Scale with deformation as a function of distance to an axis", "Scale 2D Deformation"),
     "nqdeformtools/scale2d",
     deformicons::scale2d_raw_bits,
     "tools/deformation/Scale2DTool",
     {},
     nullptr,
     {}},
    {NqCLID_SCALE3DDEFORMATIONTOOL,
     "nqscale3ddeformtool",
     NqCLID_SCALETOOL,
     NqRegisterScaleToolClass,
     NqRegisterIaScaleClass,
     NqCLID_IASCALE,
     NqCLID_IADISTTOPOINT,
     TEXTS("Scale3D", "Scale with deformation as a function of distance to a point", "Scale 3D Deformation"),
     "nqdeformtools/scale3d",
     deformicons::scale3d_raw_bits,
     "tools/deformation/Scale3DTool",
     {},
     nullptr,
     {}},
    {NqCLID_ROTATE1DDEFORMATIONTOOL,
     "nqrotate1ddeformtool",
     NqCLID_ROTATETRANSFORMTOOL,
     NqRegisterRotateToolClass,
     NqRegisterIaRotateClass,
     NqCLID_IAROTATE,
     NqCLID_IAPROJTOAXIS,
     TEXTS("Rot1D", "Rotate with deformation as a function of projection to an axis", "Rotate 1D Deformation"),
     "nqdeformtools/rotate1d",
     deformicons::rotate1d_raw_bits,
     "tools/deformation/Rotate1DTool",
     {},
     nullptr,
     {}},
    {NqCLID_ROTATE2DDEFORMATIONTOOL,
     "nqrotate2ddeformtool",
     NqCLID_ROTATETRANSFORMTOOL,
     NqRegisterRotateToolClass,
     NqRegisterIaRotateClass,
     NqCLID_IAROTATE,
     NqCLID_IADISTTOAXIS,
     TEXTS("Rot2D", "Rotate with deformation as a function of distance to an axis", "Rotate 2D Deformation"),
     "nqdeformtools/rotate2d",
     deformicons::rotate2d_raw_bits,
     "tools/deformation/Rotate2DTool",
     {},
     nullptr,
     {}},
    {NqCLID_ROTATE3DDEFORMATIONTOOL,
     "nqrotate3ddeformtool",
     NqCLID_ROTATETRANSFORMTOOL,
     NqRegisterRotateToolClass,
     NqRegisterIaRotateClass,
     NqCLID_IAROTATE,
     NqCLID_IADISTTOPOINT,
     TEXTS("Rot3D", "Rotate with deformation as a function of distance to a point", "Rotate 3D Deformation"),
     "nqdeformtools/rotate3d",
     deformicons::rotate3d_raw_bits,
     "tools/deformation/Rotate3DTool",
     {},
     nullptr,
     {}},
};

#undef TEXTS

const char *text(const DeformTool &t, int n) { return NqClassRegText(&t.reg, n); }

NqOBJ *macros_of(const DeformTool &t) { return t.reg.app ? NqAppMacros(t.reg.app) : NULL; }

NqOBJ *class_icon(DeformTool &t)
{
    if (!t.class_icon) {
        t.icon_data[0] = t.icon_name;
        t.icon_data[1] = t.xpm;
        t.class_icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, t.icon_data, NqICONA_Width, NqIntToWord(24),
                                               NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8),
                                               NqICONA_Format, NqIntToWord(NqICONF_XPM), NqTAG_END);
        if (t.class_icon) NqSendMsgA(t.class_icon, NqRM_REF, NULL);
    }
    return t.class_icon;
}

void release_icon(DeformTool &t)
{
    NqOBJ *icon = t.class_icon;
    t.class_icon = nullptr;
    if (icon) NqSendMsgA(icon, NqRM_UNREF, NULL);
}

NqOBJ *layer_of(NqOBJ *tool)
{
    NqOBJ *layer = nullptr;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    return layer;
}

NqOBJ *interactor_of(NqOBJ *layer)
{
    NqOBJ *ia = nullptr;
    if (layer) NqGetAttrs(layer, NqLAYA_Interactor, &ia, NqTAG_END);
    return ia;
}

// The identification event (the interactor's own deformation controls off, the tool named)
// and the deformation event, run on `ia` (or, without one, only recorded).
void send_deformation_events(const DeformTool &t, NqOBJ *macros, NqOBJ *ia)
{
    const int method = ia ? NqMCM_EXECSNDMSG : NqMCM_ADDMACEVENT;
    NqTAG ident[] = {{NqMCT_ObjName, (void *)"NqCurrentInteractor"},
                     {ia ? NqMCT_ExecOn : NqTAG_IGNORE, ia},
                     {NqMCT_ExecMth, NqIntToWord(NqRM_SET)},
                     {NqMCT_ExecTag, NqIntToWord(NqIATRANA_NoDeformationControl)},
                     {NqMCT_ExecParam, NqIntToWord(1)},
                     {NqMCT_ExecType, NqIntToWord(NqMCTP_INT)},
                     {NqMCT_ExecTag, NqIntToWord(NqIAA_Identifier)},
                     {NqMCT_ExecParam, NqIntToWord(t.clid)},
                     {NqMCT_ExecType, NqIntToWord(NqMCTP_INT)},
                     {NqTAG_END, NULL}};
    NqSendMsgA(macros, method, ident);
    NqTAG deform[] = {{NqMCT_ObjName, (void *)"NqCurrentInteractor"},
                      {ia ? NqMCT_ExecOn : NqTAG_IGNORE, ia},
                      {NqMCT_ExecMth, NqIntToWord(NqIATRANM_CREATEDEFORMINTERACTOR)},
                      {NqMCT_ExecParam, NqIntToWord(t.deform)},
                      {NqMCT_ExecType, NqIntToWord(NqMCTP_INT)},
                      {NqTAG_END, NULL}};
    NqSendMsgA(macros, method, deform);
}

// The start on `layer`: the plain interactor through the recorder, then, when one came back,
// the switch to a deformation.
void *start(const DeformTool &t, NqOBJ *tool, NqOBJ *layer)
{
    NqOBJ *macros = macros_of(t);
    if (!layer || !macros) return tool;
    const NqINT replace = NqWordToInt(NqSendMsgA3(tool, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    NqOBJ *ia = (NqOBJ *)NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, layer,
                                   NqMCT_ExecMth, NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam,
                                   NqIntToWord(replace), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecParam,
                                   NqIntToWord(t.transform), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
    if (ia) send_deformation_events(t, macros, ia);
    return tool;
}

void record_options(const DeformTool &t, NqOBJ *tool)
{
    NqOBJ *ia = interactor_of(layer_of(tool));
    NqOBJ *macros = macros_of(t);
    if (!ia || !macros) return;
    if (NqObjectIsOfKind(ia, t.transform)) {
        NqSendMsg(macros, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecMth, NqIntToWord(NqRM_SET),
                  NqMCT_ExecTag, NqIntToWord(NqIAA_Identifier), NqMCT_ExecParam, NqIntToWord(t.clid), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqTAG_END);
        return;
    }
    send_deformation_events(t, macros, nullptr);
}

void make_macro_name(const DeformTool &t, NqCLASS *cl, NqOBJ *tool, char *name, char *fullname)
{
    NqOBJ *ia = interactor_of(layer_of(tool));
    if (!ia || NqObjectIsOfKind(ia, t.transform)) {
        NqDoSuperA3(cl, tool, NqTOOLM_MAKEMACRONAME, name, NULL, fullname);
        return;
    }
    for (char *buffer : {name, fullname}) {
        if (!buffer) continue;
        strncpy(buffer, text(t, T_MACRONAME), NqTOOL_MACRONAMESIZE - 1);
        buffer[NqTOOL_MACRONAMESIZE - 1] = '\0';
    }
}

void *get(DeformTool &t, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *walk = tags, *tag;
    while (tags && (tag = NqTagNext(&walk)) != NULL) {
        if (tag->ident == NqRA_Icon) {
            if (tag->value) *(NqOBJ **)tag->value = class_icon(t);
            result = tag;
        } else if (tag->ident == NqTOOLA_Interactor && (NqOBJ *)cl != obj) {
            if (tag->value) *(NqINT *)tag->value = (NqINT)t.transform;
            result = tag;
        } else {
            NqTAG one[] = {{tag->ident, tag->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = tag;
        }
    }
    return result;
}

// Each tag alone to the superclass; the last one it did not take.
void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *walk = tags, *tag;
    while (tags && (tag = NqTagNext(&walk)) != NULL) {
        NqTAG one[] = {{tag->ident, tag->value}, {NqTAG_END, NULL}};
        if (!NqDoSuperA(cl, obj, NqRM_SET, one)) result = tag;
    }
    return result;
}

NqOBJ *create(DeformTool &t, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *icon = nullptr;
    NqGetAttrs((NqOBJ *)cl, NqRA_Icon, &icon, NqTAG_END);
    if (!icon) return NULL;
    NqTAG tags[] = {{NqGA_Icon, icon},
                    {NqGA_Text, (void *)text(t, T_TOOL)},
                    {NqGA_Toggle, NqIntToWord(1)},
                    {NqGA_ToolTip, (void *)text(t, T_LONG)},
                    {NqOGA_LeftPopupMargin, NqIntToWord(0)},
                    {NqTOOLA_Identifier, NqIntToWord(t.clid)},
                    {NqWGA_HelpURL, (void *)t.help},
                    {NqTAG_MORE, p3},
                    {NqTAG_END, NULL}};
    // The superclass has seen the caller's tags: the tool's own SET has nothing to pass on.
    return (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
}

void *dispatch(DeformTool &t, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const bool itself = (NqOBJ *)cl == obj;
    switch (method) {
    case NqRM_CREATE: return create(t, cl, obj, p1, p2, p3);
    case NqRM_DELETE: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return get(t, cl, obj, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (!itself) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        release_icon(t);
        NqClassRegFree(&t.reg);
        return NULL;
    case NqRCM_FREECACHE:
        if (itself) release_icon(t);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTOOLCM_GETLONGDESCRIPTION: return (void *)text(t, T_LONG);
    case NqTOOLCM_GETDESCRIPTION: return (void *)text(t, T_DESC);
    default: break;
    }
    if (itself) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqTOOLM_ACTION:
        if (NqWordToInt(p1) != NqOGM_GADGETUP) return obj;
        return start(t, obj, layer_of(obj));
    case NqTOOLCM_CREATEINTERACTOR: start(t, obj, (NqOBJ *)p3); return obj;
    case NqTOOLM_RECORDMACROOPTIONS:
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        record_options(t, obj);
        return obj;
    case NqTOOLM_MAKEMACRONAME: make_macro_name(t, cl, obj, (char *)p1, (char *)p3); return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

template <int N>
void *dispatch_row(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(tools[N], cl, obj, method, p1, p2, p3);
}

const NqDISPATCHER dispatchers[] = {dispatch_row<0>, dispatch_row<1>, dispatch_row<2>, dispatch_row<3>, dispatch_row<4>,
                                    dispatch_row<5>, dispatch_row<6>, dispatch_row<7>, dispatch_row<8>};
static_assert(sizeof dispatchers / sizeof dispatchers[0] == sizeof tools / sizeof tools[0], "one per row");

int register_row(NqAPP *app, int n)
{
    DeformTool &t = tools[n];
    if (t.reg.cl && NqClassFind(t.clid) == t.reg.cl) return 1;
    if (!t.register_tool(app) || !t.register_interactor(app)) return 0;
    const NqCLASSDEF def = {t.superclass,    t.clid,   dispatchers[n], 0,    t.name,
                            "nqdeformtools", t.locale, T_COUNT,        NULL, NULL};
    if (!NqClassRegister(app, &def, &t.reg)) return 0;
    NqSetClassAttrs(t.clid, NqRCA_Description, text(t, T_TOOL), NqTAG_END);
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_DEFORMATIONGROUP), NULL,
                     NqIntToWord(t.clid));
    return 1;
}

} // namespace

int NqRegisterMove1DDeformationToolClass(NqAPP *app) { return register_row(app, 0); }
int NqRegisterMove2DDeformationToolClass(NqAPP *app) { return register_row(app, 1); }
int NqRegisterMove3DDeformationToolClass(NqAPP *app) { return register_row(app, 2); }
int NqRegisterScale1DDeformationToolClass(NqAPP *app) { return register_row(app, 3); }
int NqRegisterScale2DDeformationToolClass(NqAPP *app) { return register_row(app, 4); }
int NqRegisterScale3DDeformationToolClass(NqAPP *app) { return register_row(app, 5); }
int NqRegisterRotate1DDeformationToolClass(NqAPP *app) { return register_row(app, 6); }
int NqRegisterRotate2DDeformationToolClass(NqAPP *app) { return register_row(app, 7); }
int NqRegisterRotate3DDeformationToolClass(NqAPP *app) { return register_row(app, 8); }
