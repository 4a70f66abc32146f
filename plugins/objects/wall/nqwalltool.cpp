// The wall tool 2567 ("nqwalltool"): the "Building" toggle of the host's creation tool group.
// Releasing it asks the current layer, through the application's macro object (so that it is
// recorded), for a new wall interactor.
#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/wall/nqiawall.h"

namespace {

enum Entry { E_LABEL, E_LONG, E_DESC, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"Building", (char *)"Building", 0},
    {(char *)"LongDescription", (char *)"Create a building", 0},
    {(char *)"Description", (char *)"Building", 0},
};

const char HELP_URL[] = "tools/building/BuildingTool";

const char *const icon_xpm[] = {
    "24 24 4 1",
    "# c black",
    ". c none",
    "+ c white",
    "- c #868686",
    "........................",
    "........................",
    "...........##...........",
    ".........##++##.........",
    ".......##++++++##.......",
    ".....##++++++++++##.....",
    "...##++++++++++++++##...",
    "..#++++++++++++++++++#..",
    "..####################..",
    "...#----------------#...",
    "...#-++++-----++++--#...",
    "...#-+##+-----+##+--#...",
    "...#-+##+-----+##+--#...",
    "...#-++++-----++++--#...",
    "...#----------------#...",
    "...#-------####-----#...",
    "...#-------#++#-----#...",
    "...#-------#++#-----#...",
    "...#-------#++#-----#...",
    "...#-------#++#-----#...",
    "...##################...",
    "........................",
    "........................",
    "........................",
};
const void *const icon_data[] = {"nqwall1/walltool", icon_xpm};

NqCLASSREG tool_reg;
NqOBJ *class_icon = NULL; // made on first request, referenced once, dropped with the class cache

NqOBJ *get_icon()
{
    if (!class_icon) {
        class_icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, icon_data, NqICONA_Width, NqIntToWord(24),
                                             NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (class_icon) NqSendMsgA(class_icon, NqRM_REF, NULL);
    }
    return class_icon;
}

void drop_icon()
{
    if (class_icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(class_icon, NqRM_UNREF, NULL);
    class_icon = NULL;
}

// No tags of its own: outside creation each goes to the superclass alone.
void *tool_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (!creating && tags && (t = NqTagNext(&state)) != NULL) {
        NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
    }
    return result;
}

void *tool_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqRA_Icon) {
            if (t->value) *(NqOBJ **)t->value = get_icon();
        } else if (t->ident == NqTOOLA_Interactor) {
            if (t->value) *(NqINT *)t->value = (NqINT)NqCLID_IAWALL;
        } else {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
            continue;
        }
        result = t;
    }
    return result;
}

// The button: without the class icon there is none. A button whose changes cannot be mapped to
// the action would never act: it is deleted again.
NqOBJ *tool_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *icon = get_icon();
    if (!icon) return NULL;
    NqTAG tags[] = {{NqGA_Icon, icon},
                    {NqGA_Text, NqClassRegText(&tool_reg, E_LABEL)},
                    {NqGA_Toggle, NqIntToWord(1)},
                    {NqGA_ToolTip, NqClassRegText(&tool_reg, E_LONG)},
                    {NqWGA_HelpURL, (void *)HELP_URL},
                    {NqTAG_MORE, p3},
                    {NqTAG_END, NULL}};
    NqOBJ *tool = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!tool) return NULL;
    NqTAG drag[] = {{NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG)}, {NqWGA_DragSourceObj, tool}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, tool, NqRM_SET, drag);
    tool_set(cl, tool, (NqTAG *)p3, true);
    if (!NqSendMsg(tool, NqWGM_MAPCHANGES, NqWGA_MapToObj, tool, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION),
                   NqTAG_END)) {
        NqObjectDelete(tool);
        return NULL;
    }
    return tool;
}

// The button's release starts a wall interactor in the tool's layer; other events do nothing.
void *tool_action(NqCLASS *cl, NqOBJ *tool, NqINT event)
{
    if (event != NqOGM_GADGETUP) return tool;
    NqOBJ *layer = NULL;
    NqTAG one[] = {{NqTOOLA_Layer, &layer}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, tool, NqRM_GET, one);
    NqOBJ *macros = NqAppMacros(tool_reg.app);
    if (!layer || !macros) return tool;
    const NqINT replace = (NqINT)NqWordToInt(NqSendMsgA3(tool, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, layer, NqMCT_ExecMth,
              NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(replace), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, NqIntToWord(NqCLID_IAWALL), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqTAG_END);
    return tool;
}

void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return tool_create(cl, obj, p1, p2, p3);
    case NqRM_GET: return tool_get(cl, obj, (NqTAG *)p3);
    case NqTOOLCM_GETLONGDESCRIPTION: return NqClassRegText(&tool_reg, E_LONG);
    case NqTOOLCM_GETDESCRIPTION: return NqClassRegText(&tool_reg, E_DESC);
    default: break;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            drop_icon();
            NqClassRegFree(&tool_reg);
            return NULL;
        }
        if (method == NqRCM_FREECACHE) drop_icon();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_SET: return tool_set(cl, obj, (NqTAG *)p3, false);
    case NqTOOLM_ACTION: return tool_action(cl, obj, (NqINT)NqWordToInt(p1));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterWallToolClass(NqAPP *app)
{
    if (tool_reg.cl) return 1;
    if (!NqRegisterToolClass(app) || !NqRegisterIaWallClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_TOOL, NqCLID_WALLTOOL, tool_dispatch, 0,    "nqwalltool",
                                   "nqwall",    texts,           E_COUNT,       NULL, NULL};
    if (!NqClassRegister(app, &def, &tool_reg)) return 0;
    // The class description is the (localised) button text.
    NqSetClassAttrs(NqCLID_WALLTOOL, NqRCA_Description, NqClassRegText(&tool_reg, E_LABEL), NqTAG_END);
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CREATIONGROUP), NULL,
                     NqIntToWord(NqCLID_WALLTOOL));
    return 1;
}
