// The construction tools' registration, dispatcher, controls frame and gadgets.
#include "plugins/objects/movira/CHRconsTool.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "nqcode/nqprogress.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqconstool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqimgdisp.h"
#include "oops/nqerror.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace chcons {

// Every gadget made here carries this one help page, so a page moved elsewhere is changed in this
// place alone.
const char *const help_url = "movira/reference.html";
const char *const missing_picture = "Note, MOVIRA cannot find the bitmap picture for the dialog, check that you have "
                                    "the Movira directory correctly installed!";

namespace {

// The table holds pointers only: the Tool records belong to their callers and must outlive their
// registration. Being local to the function, it is built at the first call, so a tool registered
// during static initialization still finds it ready.
std::vector<Tool *> &tools()
{
    static std::vector<Tool *> t;
    return t;
}

// One dispatcher serves the tool classes, and this search by class pointer tells it which tool a
// message is for. The answer is null for a class that has left the table.
Tool *tool_of(NqCLASS *cl)
{
    for (Tool *t : tools())
        if (t->reg.cl == cl) return t;
    return nullptr;
}

// The controls' packer is the tool's (answered for NqTBA_Controls); the class id and the layer
// are the base's.
const NqTAGNAME attrs[] = {
    NqField("Controls", NqTBA_Controls, NqTID_OBJECT, NqIN(Head, packer)).readonly().hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS attr_class = {attrs, nullptr, "ConstructionTool", nullptr, nullptr, nullptr};

// A null gadget passes straight through, so callers can nest the creation in the call and hand a
// failure back as nullptr.
NqOBJ *inserted(NqOBJ *column, NqOBJ *g, NqINT anchor, NqINT flags)
{
    if (!g) return nullptr;
    // With flags 0 the pack tag becomes NqTAG_IGNORE, which leaves the packer's own default in
    // force instead of setting it to 0.
    NqSendMsg(column, NqGMM_INSERT, NqGMA_Slave, g, NqPA_Anchor, NqIntToWord(anchor),
              flags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(flags), NqTAG_END);
    return g;
}

NqOBJ *packer(NqINT orientation)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
}

// Each pointer is cleared as its object goes, so a second call does nothing. Both a new request
// for controls and the deletion of the tool rely on that. The loop variable is a reference; a copy
// would leave the stale pointers in the head.
void free_controls(Head *h)
{
    for (NqOBJ *&p : h->columns)
        if (p) NqObjectDelete(p), p = nullptr;
    if (h->packer) NqObjectDelete(h->packer), h->packer = nullptr;
    if (h->image) NqObjectDelete(h->image), h->image = nullptr;
}

// The picture in the second column; a missing one is reported and the controls go on.
void picture(Tool *t, NqOBJ *parent, Head *h)
{
    char path[NqAPP_FILENAME_SIZE] = "";
    NqAppConfigFileName(t->app, path, (char *)"movira/icons", (char *)t->picture);
    // A missing loader class and a failed load both end in a null image, so one report below
    // covers the two cases.
    NqOBJ *image = NqClassFind(NqCLID_IMAGELOADER)
                       ? (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path, NqTAG_END)
                       : nullptr;
    if (!image) {
        NqErrPos("CHRconsTool", __LINE__);
        Nq_Error("%s", missing_picture);
        return;
    }
    // The head keeps the image because the display window only refers to it; free_controls deletes
    // it.
    h->image = image;
    NqSendMsgA(image, NqDTYPEM_BEGIN, NULL);
    inserted(h->columns[1],
             (NqOBJ *)NqObjectCreate(NqCLID_IMAGEDISPLAYWINDOW, NqWGA_Parent, parent, NqIMGDISPWA_Image, image,
                                     NqIMGDISPWA_HasFrame, NqIntToWord(0), NqWGA_HelpURL, help_url, NqTAG_END),
             5, 0);
}

// Builds an outer packer with its columns, then lets the tool fill them. On failure the tool
// object itself is deleted and NULL returned, so the caller must not use the object after a NULL
// answer.
void *controls(Tool *t, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqTAG *p = NqTagFind(NqTBA_ParentWindow, tags);
    NqOBJ *parent = p ? (NqOBJ *)p->value : nullptr;
    Head *h = HeadOf(cl, obj);
    // Controls from an earlier request go first, since the assignments below overwrite their
    // pointers.
    free_controls(h);
    h->packer = packer(1);
    bool made = h->packer != nullptr;
    // Once one step fails, made stays false and the remaining columns are set to null. A column is
    // stored in the head before it is inserted, so free_controls finds it even when the insertion
    // fails.
    for (NqOBJ *&column : h->columns) {
        column = made ? packer(0) : nullptr;
        made = made && column &&
               NqSendMsg(h->packer, NqGMM_INSERT, NqGMA_Slave, column, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    }
    if (made) picture(t, parent, h);
    // The tool's own hook runs only on a complete frame and can count on the packer and its
    // columns being there.
    if (!made || !t->controls(cl, obj, parent, h)) {
        NqObjectDelete(obj);
        return NULL;
    }
    return obj;
}

void *create(Tool *t, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The class's default name stands first and the caller's tags are chained behind it, so a name
    // given by the caller comes later in the list.
    NqTAG tags[] = {{NqRA_Name, (void *)t->object_name}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, tags, &attr_class);
}

// SET: the tags passed up one at a time.
void *set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    void *answer = NULL;
    NqTAG *state = (NqTAG *)p3, *tag;
    while ((tag = NqTagNext(&state)) != NULL) {
        // A list of one tag lets each attribute be offered to the table here first and to the base
        // class only when the table does not take it.
        NqTAG one[] = {{tag->ident, tag->value}, {NqTAG_END, NULL}};
        answer = NqAttrHandle(cl, obj, NqRM_SET, p1, p2, one, &attr_class, &answer)
                     ? answer
                     : NqDoSuperA3(cl, obj, NqRM_SET, p1, p2, one);
    }
    // The answer is that of the last tag, or NULL for an empty list.
    return answer;
}

// Messages are tried in a fixed order: class messages, create and set, the tool's own hook, the
// common methods, the attribute table, then the base class. The controls and apply hooks are
// called without a test, so a tool must supply both; own, destroy and check may be null.
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Tool *t = tool_of(cl);
    if (!t) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            // The index steps back after an erase because the next entry moves into the freed
            // place. Erasing entry 0 wraps i to the largest size_t, and the loop's i++ brings it
            // back to 0.
            for (size_t i = 0; i < tools().size(); i++)
                if (tools()[i] == t) tools().erase(tools().begin() + (long)i--);
            NqClassRegFree(&t->reg);
        }
        // Create is sent to the class, so it arrives with obj equal to cl and has to go on, as
        // does the attribute-class message. Other class messages stop here and never reach code
        // that reads instance data.
        if (method != NqRCM_ATTRCLASS && method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_CREATE) return create(t, cl, obj, p1, p2, p3);
    if (method == NqRM_SET) return set(cl, obj, p1, p2, p3);
    void *answer;
    // The hook comes before the switch, so a tool can replace delete, copy or any method below,
    // but not create and set, which were handled above. Its answer counts only when it returns
    // true.
    if (t->own && t->own(cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE:
        // The tool's hook runs while its gadgets still exist, and the base class comes last
        // because the head is part of the instance it takes down.
        if (t->destroy) t->destroy(cl, obj);
        free_controls(HeadOf(cl, obj));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_COPY: {
        // A new tool of the class on the same layer, under the same name; its controls are
        // made when asked for, as for any new tool.
        NqOBJ *layer = nullptr;
        const char *name = nullptr;
        NqGetAttrs(obj, NqTBA_Layer, &layer, NqRA_Name, &name, NqTAG_END);
        // A source without a name leaves the tag out, and create then supplies the class's default
        // name.
        return NqObjectCreate(t->clid, NqTBA_Layer, layer, name ? NqRA_Name : NqTAG_IGNORE, name, NqTAG_END);
    }
    case NqTBM_CONTROLS: return controls(t, cl, obj, (NqTAG *)p3);
    // A tool without a check accepts any selection.
    case NqTBM_CHECKSELECTION: return t->check ? t->check(cl, obj, (NqOBJ *)p3) : NqIntToWord(1);
    case NqTBM_APPLY: {
        // The layer is optional: without the tag the hook gets a null layer and must cope with it.
        NqTAG *layer = NqTagFind(NqTBA_Layer, (NqTAG *)p3);
        return t->apply(cl, obj, layer ? (NqOBJ *)layer->value : nullptr);
    }
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &attr_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// May be called again for the same tool: the class is created and listed only while reg.cl is
// null, but the announcements to the tools window and the gadget class are repeated. The answer is
// 0 when a base class or the tool's class cannot be made.
int Register(NqAPP *app, Tool *tool)
{
    tool->app = app;
    if (!NqRegisterConstructionToolClass(app) || !NqRegisterConstructionToolGadgetClass(app)) return 0;
    if (!tool->reg.cl) {
        NqCLASS *cl = NqClassCreate(NqCLID_CONSTRUCTIONTOOL, tool->clid, dispatch, tool->isize, NqRCA_Name,
                                    tool->class_name, NqTAG_END);
        if (!cl) return 0;
        tool->reg.cl = cl;
        tool->reg.app = app;
        // Listed only once the class exists, so a failed creation leaves no entry behind. Any
        // message sent during the creation finds no tool and goes to the base class.
        tools().push_back(tool);
    }
    // The tools window is optional: without its class the step is skipped and the registration
    // still succeeds.
    if (NqClassFind(NqCLID_TOOLSWINDOW))
        NqSendClassMsgA3(NqCLID_TOOLSWINDOW, NqTWCM_ADDGADGETCLASS, NULL, NULL, NqIntToWord(NqCLID_CONSTOOLGADGET));
    if (NqClassFind(NqCLID_CONSTOOLGADGET))
        NqSendClassMsgA3(NqCLID_CONSTOOLGADGET, NqCTGCM_ADDTOOLCLASS, NULL, NULL, NqIntToWord((NqINT)tool->clid));
    return 1;
}

NqOBJ *Float(NqOBJ *parent, NqOBJ *column, const char *text, double value, const char *tip, NqINT flags)
{
    // The float attribute is passed by address, so the value needs a variable of type NqFLOAT that
    // lives through the creation call.
    NqFLOAT v = value;
    return inserted(column,
                    (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, parent, NqGA_Text, text, NqFLGA_Float, &v,
                                            NqFLGA_NoSlider, NqIntToWord(1), NqGA_ToolTip, tip, NqWGA_HelpURL, help_url,
                                            NqTAG_END),
                    9, flags);
}

// Unlike the float, the number travels inside the tag word itself and needs no variable.
NqOBJ *Integer(NqOBJ *parent, NqOBJ *column, const char *text, NqINT value, const char *tip, NqINT flags)
{
    return inserted(column,
                    (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, parent, NqGA_Text, text, NqGIA_Number,
                                            NqIntToWord(value), NqGA_ToolTip, tip, NqWGA_HelpURL, help_url, NqTAG_END),
                    9, flags);
}

// The range tags stand before the level, so a class that reads its tags in order knows the limits
// when the level arrives.
NqOBJ *Slider(NqOBJ *parent, NqOBJ *column, const char *text, NqINT level, NqINT min, NqINT max, const char *tip,
              NqINT flags)
{
    return inserted(column,
                    (NqOBJ *)NqObjectCreate(NqCLID_SLIDER, NqWGA_Parent, parent, NqGA_Text, text, NqGSLA_Min,
                                            NqIntToWord(min), NqGSLA_Max, NqIntToWord(max), NqGSLA_Level,
                                            NqIntToWord(level), NqGA_ToolTip, tip, NqWGA_HelpURL, help_url, NqTAG_END),
                    9, flags);
}

NqOBJ *Check(NqOBJ *parent, NqOBJ *column, const char *text, bool checked, const char *tip, NqINT flags)
{
    return inserted(column,
                    (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, parent, NqGA_Text, text, NqGCBA_Checked,
                                            NqIntToWord(checked ? 1 : 0), NqGA_ToolTip, tip, NqWGA_HelpURL, help_url,
                                            NqTAG_END),
                    9, flags);
}

// The first label, index 0, starts as the active one; IntOf with the matching tag reads the choice
// later.
NqOBJ *Cycle(NqOBJ *parent, NqOBJ *column, const char *text, const char *const *labels, const char *tip, NqINT flags)
{
    return inserted(column,
                    (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, parent, NqGA_Text, text, NqMXILTGA_Labels,
                                            labels, NqMXGA_Active, NqIntToWord(0), NqGA_ToolTip, tip, NqWGA_HelpURL,
                                            help_url, NqTAG_END),
                    9, flags);
}

// A null directory drops its tag, and the gadget keeps its own default. There is no tool tip here;
// the prompt is text for the browser.
NqOBJ *Browse(NqOBJ *parent, NqOBJ *column, const char *text, const char *directory, const char *prompt, NqINT flags)
{
    return inserted(column,
                    (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, parent, NqGA_Text, text,
                                            directory ? NqFLA_Directory : NqTAG_IGNORE, directory, NqBRGA_BrowsePrompt,
                                            prompt, NqWGA_HelpURL, help_url, NqTAG_END),
                    9, flags);
}

// Without a layer nothing is asked. The other methods test the pointer before sending, so callers
// can report progress whether or not there is an indicator.
Progress::Progress(NqOBJ *layer)
{
    if (layer) NqGetAttrs(layer, NqOLAYA_ProgressIndicator, &indicator, NqTAG_END);
}

void Progress::Info(const char *text) const
{
    if (indicator) NqSetAttrs(indicator, NqPROGREA_InfoString, text, NqTAG_END);
}

void Progress::Begin(int steps) const
{
    if (indicator) NqSendMsgA3(indicator, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(steps));
}

// Steps are on the scale given to Begin: after Begin(10), To(5) stands for half way.
void Progress::To(int step) const
{
    if (indicator) NqSendMsgA3(indicator, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(step));
}

void Progress::End() const
{
    if (indicator) NqSendMsgA(indicator, NqPROGREM_END, NULL);
}

double FloatOf(NqOBJ *gadget)
{
    NqFLOAT v = 0;
    if (gadget) NqGetAttrs(gadget, NqFLGA_Float, &v, NqTAG_END);
    return v;
}

// The caller names the tag, so one function reads number, slider, check box and cycle gadgets. The
// tag must be one that writes an NqINT. A null gadget reads as 0.
NqINT IntOf(NqOBJ *gadget, NqINT tag)
{
    NqINT v = 0;
    if (gadget) NqGetAttrs(gadget, tag, &v, NqTAG_END);
    return v;
}

// False means the name does not fit or the buffer has no room at all; a missing gadget or file
// name is an empty string and true. With size 8 a name of 7 characters fits, while one of 8 gives
// false and leaves the buffer empty, never cut short.
bool StringOf(NqOBJ *gadget, char *buffer, size_t size)
{
    if (!size) return false;
    buffer[0] = '\0';
    char *name = nullptr;
    if (gadget) NqGetAttrs(gadget, NqFLA_File, &name, NqTAG_END);
    if (!name) return true;
    if (strlen(name) >= size) return false;
    memcpy(buffer, name, strlen(name) + 1);
    return true;
}

} // namespace chcons
