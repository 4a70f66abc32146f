// The drop-able camera control "nqvcdrcamctrl" (2777): the drop tool's "Camera Controls" button,
// its orientation cycle and labels check box, the camera control it makes where the button is
// dropped, and the saving and loading of camera controls in layouts
// (plugins/tools/viewctrl/nqvccamctrl.h).
#include <string.h>

#include "nqsystem/nqicon.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqdropmsg.h"
#include "nqwin/nqmainwin.h"
#include "nqwin/nqwidgetdroptool.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/viewctrl/nqvccamctrl.h"
#include "vcpictures.h"
#include "widget/nqdroptool.h"

namespace {

// Positions in the texts table below, which must keep the same order; T_COUNT comes last and gives
// its length.
enum {
    T_BUTTON,
    T_BUTTON_TIP,
    T_HORIZONTAL,
    T_VERTICAL,
    T_LABELS,
    T_LABELS_TIP,
    T_ORIENTATION,
    T_ORIENTATION_TIP,
    T_COUNT
};

// Reached by number through text() and through orientation_labels, so an entry moved here needs
// the same move in the enum.
NqLOCALE texts[T_COUNT] = {
    {(char *)"VcDrCamCtrl", (char *)"Camera Controls", 0},
    {(char *)"VcDrCamCtrlTip",
     (char *)"Camera navigation controls, for rotating, panning, zooming and changing distance", 0},
    {(char *)"Horizontal", (char *)"Horizontal", 0},
    {(char *)"Vertical", (char *)"Vertical", 0},
    {(char *)"Labels", (char *)"Labels", 0},
    {(char *)"LabelsTip", (char *)"Show labels", 0},
    {(char *)"Orientation", (char *)"Orientation", 0},
    {(char *)"OrientationTip", (char *)"Select orientation", 0},
};

// The tool group the tool answers (the application windows' group).
constexpr NqINT GROUP_APPWIN = 869;
// Bytes of a create-attribute node and of its tag list.
constexpr size_t NODE_BYTES = 48;
// Both allocations of read_create_only use the one size NODE_BYTES, and free_create_only releases
// with the same size. These checks stop the build if either structure outgrows it.
static_assert(sizeof(NqDROPTOOLCREATENODE) <= NODE_BYTES, "a create node fits its 48 bytes");
static_assert(2 * sizeof(NqTAG) <= NODE_BYTES, "the tag list holds its pair and the end mark");

// The button and the option controls are children of the drop tool's windows, which may go
// before the tool: each is held.
struct DrCamCtrlData {
    NqKEPTHOLD button;
    NqOBJ *controls; // not used by this class
    NqKEPTHOLD gad_labels;
    NqKEPTHOLD gad_orientation;
};

NqCLASSREG drop_reg;
// Two entries for the cycle and the closing NULL, filled at registration.
char *orientation_labels[3];

DrCamCtrlData *ddata(NqCLASS *cl, NqOBJ *obj) { return (DrCamCtrlData *)NqCL_IADDR(cl, obj); }
const char *text(int i) { return NqClassRegText(&drop_reg, i); }

// Asks the hold each time, so a button that went with its window is not handed out as a stale
// pointer.
int button_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = (NqOBJ *)NqHoldLive(&ddata(cl, obj)->button);
    return 1;
}

// Button has no setter and Group is a constant: neither can be changed from outside.
const NqTAGNAME drop_attrs[] = {
    NqAccess("Button", NqDROPTOOLA_Button, NqTID_OBJECT, button_get, nullptr).hidden(),
    NqConstant("Group", NqDROPTOOLA_Group, GROUP_APPWIN),
    NqTAGNAME{},
};
const NqATTRCLASS drop_class = {drop_attrs, nullptr, "CameraControlDropTool", nullptr, nullptr, nullptr};

// Makes the tool and its button in the window named by the tags. If the icon or the button fails,
// the whole tool is deleted again, so a tool that exists had its button at creation.
void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    *ddata(cl, o) = DrCamCtrlData{};
    NqOBJ *window = (NqOBJ *)NqTagVal(tags, NqDROPTOOLA_Window, NULL);
    NqOBJ *icon =
        (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, &vcpictures::rotate, NqICONA_Width, NqIntToWord(24),
                                NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
    if (!icon) {
        NqObjectDelete(o);
        return NULL;
    }
    // Held only while the button is being made and given back right after, whether or not that
    // worked.
    NqSendMsgA(icon, NqRM_REF, NULL);
    // The button names the tool as its drag source, so a drag starting on it arrives at the tool
    // as NqDROPTOOLM_DRAG and is answered by drag.
    NqOBJ *button = (NqOBJ *)NqObjectCreate(
        NqCLID_BUTTON, NqWGA_Parent, window, NqGA_Icon, icon, NqGA_Text, text(T_BUTTON), NqGA_Toggle, NqIntToWord(1),
        NqGA_ToolTip, text(T_BUTTON_TIP), NqWGA_DragSourceObj, o, NqWGA_DragSourceMth, NqIntToWord(NqDROPTOOLM_DRAG),
        NqWGA_HelpURL, "tools/viewctrl/vccamctrl", NqTAG_END);
    NqSendMsgA(icon, NqRM_UNREF, NULL);
    if (!button) {
        NqObjectDelete(o);
        return NULL;
    }
    NqHoldKeep(&ddata(cl, o)->button, button);
    return o;
}

// Adds the orientation cycle and the labels check box to the tool's controls. A NULL answer can
// leave the cycle in place without the check box; the readers below cope with either one missing.
void *create_controls(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqDoSuperA3(cl, obj, NqDROPTOOLM_CREATECONTROLS, p1, p2, tags);
    DrCamCtrlData *d = ddata(cl, obj);
    NqOBJ *parent = (NqOBJ *)NqTagVal(tags, NqDROPTOOLA_CtrlWindow, NULL), *gm = NULL;
    // Read after the superclass has had its turn with the same message; without a geometry manager
    // there is no place for the options.
    NqGetAttrs(obj, NqDROPTOOLA_Controls, &gm, NqTAG_END);
    if (!gm) return NULL;
    // Both options are created invisible. The cycle's entry index is later used directly as the
    // control's orientation, so the order of orientation_labels matters.
    NqOBJ *cycle = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, parent, NqWGA_Visible, NqIntToWord(0), NqGA_Text,
                                           text(T_ORIENTATION), NqMXILTGA_Labels, orientation_labels, NqGA_ToolTip,
                                           text(T_ORIENTATION_TIP), NqTAG_END);
    if (!cycle) return NULL;
    NqHoldKeep(&d->gad_orientation, cycle);
    NqSendMsg(gm, NqGMM_INSERT, NqGMA_Slave, cycle, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
    // Starts checked, so a control dropped without touching the options is asked to show its
    // labels.
    NqOBJ *check =
        (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, parent, NqWGA_Visible, NqIntToWord(0), NqGCBA_Checked,
                                NqIntToWord(1), NqGA_Text, text(T_LABELS), NqGA_ToolTip, text(T_LABELS_TIP), NqTAG_END);
    if (!check) return NULL;
    NqHoldKeep(&d->gad_labels, check);
    NqSendMsg(gm, NqGMM_INSERT, NqGMA_Slave, check, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
    return obj;
}

// Falls back to 0 when the cycle was never made or has gone with its window, so drag and
// create_drop_object work without the options.
NqINT orientation_of(DrCamCtrlData *d)
{
    NqINT active = 0;
    if (NqOBJ *cycle = (NqOBJ *)NqHoldLive(&d->gad_orientation)) NqGetAttrs(cycle, NqMXGA_Active, &active, NqTAG_END);
    return active;
}

void *drag(NqOBJ *obj, DrCamCtrlData *d)
{
    // Index 0 frees the height and 1 the width, in step with the control, which expands in y for
    // orientation 0 and in x for 1.
    const NqINT freedom = orientation_of(d) == 0 ? NqDRPMSGFREEDOM_HEIGHT : NqDRPMSGFREEDOM_WIDTH;
    // No control exists during the drag, hence the NULL drop object. The message names the class
    // to make and the method of this tool that makes it, which is create_drop_object.
    return NqObjectCreate(NqCLID_DROPMESSAGE, NqDRPMSGA_DropObject, NULL, NqDRPMSGA_DropClid,
                          NqIntToWord(NqCLID_VCCAMCTRL), NqDRPMSGA_CreatorObject, obj, NqDRPMSGA_CreateMethod,
                          NqIntToWord(NqDROPTOOLM_CREATEDROPOBJECT), NqDRPMSGA_Freedom, NqIntToWord(freedom),
                          NqTAG_END);
}

// Makes the control at the drop place from the options as they stand at that moment, not as they
// were when the drag began. p1 carries the class id to create.
void *create_drop_object(NqOBJ *obj, DrCamCtrlData *d, void *p1, NqOBJ *parent, NqTAG *tags)
{
    const NqINT type = NqWordToInt(NqTagVal(tags, NqDRPTGTWA_DropType, NULL));
    char name[NqDROPTOOL_UNIQUENAMELEN] = "";
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_CREATEUNIQUENAME, p1, NULL, name);
    NqOBJ *root = NULL, *list = NULL;
    NqGetAttrs(obj, NqDROPTOOLA_RootWindow, &root, NqTAG_END);
    // Stays 0 if the check box is gone.
    NqINT labels = 0;
    if (NqOBJ *check = (NqOBJ *)NqHoldLive(&d->gad_labels)) NqGetAttrs(check, NqGCBA_Checked, &labels, NqTAG_END);
    const NqINT orientation = orientation_of(d);
    if (root) NqGetAttrs(root, NqMWIA_WindowList, &list, NqTAG_END);
    // The window list is what the control follows to find its view model; without one nothing is
    // made.
    if (!list) return NULL;
    const NqCLID clid = (NqCLID)NqWordToInt(p1);
    // The drop type decides which options count. Type 0 passes the orientation and the labels;
    // type 1 passes only the orientation, so the control starts with its labels hidden even if the
    // box is checked. Other types make nothing.
    if (type == 0)
        return NqObjectCreate(clid, NqRA_Name, name, NqWGA_Parent, parent, NqWGA_UserData, list, NqWGA_Orientation,
                              NqIntToWord(orientation), NqVCCAMCTRLA_ShowLabels, NqIntToWord(labels), NqTAG_END);
    if (type == 1)
        return NqObjectCreate(clid, NqRA_Name, name, NqWGA_Parent, parent, NqWGA_UserData, list, NqWGA_Orientation,
                              NqIntToWord(orientation), NqTAG_END);
    return NULL;
}

// ---- saving and loading (class methods, also taken on an instance) ----

void *write_attributes(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The superclass writes its part first and this class adds one long after it. read_attributes
    // must take them back in the same order, or the rest of the layout is read from the wrong
    // place.
    if (!NqDoSuperA3(cl, obj, NqDROPTOOLCM_WRITEATTRIBUTES, p1, p2, p3)) return NULL;
    NqINT labels = 0;
    // Without a control a 0 is still written, so the record keeps its length.
    if (p1) NqGetAttrs((NqOBJ *)p1, NqVCCAMCTRLA_ShowLabels, &labels, NqTAG_END);
    return NqSendMsgA((NqOBJ *)p3, NqFM_WRITELONG, NqIntToWord(labels)) ? NqIntToWord(1) : NULL;
}

// Takes nothing from the file itself. It adds a node whose tags name the window list, because the
// list belongs to the running application and has to be supplied anew when a saved control is
// created.
void *read_create_only(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDROPTOOLCM_READCREATEONLYATTRIBUTES, p1, p2, p3)) return NULL;
    // Another class id is reported as an error and refused before anything is allocated.
    if ((NqCLID)NqWordToInt(p1) != NqCLID_VCCAMCTRL) {
        NqErrPos("nqvcdrcamctrl", 292);
        Nq_Error("%s", (const char *)NqSendClassMsgA3(NqCLID_DROPTOOL, NqRCM_GETSTR, NULL, NULL, NqIntToWord(0)));
        return NULL;
    }
    NqTAG *tags = (NqTAG *)p3;
    NqLIST *nodes = (NqLIST *)NqTagVal(tags, NqDROPTOOLA_CreateAttributeList, NULL);
    NqOBJ *root = (NqOBJ *)NqTagVal(tags, NqDROPTOOLA_RootWindow, NULL), *list = NULL;
    if (root) NqGetAttrs(root, NqMWIA_WindowList, &list, NqTAG_END);
    if (!nodes) return NULL;
    NqDROPTOOLCREATENODE *node = (NqDROPTOOLCREATENODE *)NqAllocMem(NODE_BYTES, NqMEMF_CLEAR);
    if (!node) return NULL;
    NqTAG *list_tags = (NqTAG *)NqAllocMem(NODE_BYTES, NqMEMF_CLEAR);
    // The node is not in the list yet, so it has to be freed here or it would be lost.
    if (!list_tags) {
        NqFreeMem(node, NODE_BYTES);
        return NULL;
    }
    // UserData is the attribute the control takes its list from, the same one a drop uses. Without
    // a root window the value is NULL and the control starts with no list.
    list_tags[0] = {NqWGA_UserData, list};
    list_tags[1] = {NqTAG_END, NULL};
    node->tags = list_tags;
    // From here on the list owns the node and its tags, until free_create_only takes them out.
    NqAddTail(nodes, &node->node);
    return NqIntToWord(1);
}

// The counterpart of read_create_only: each call takes one node off the head and frees it with its
// tags. Nodes are added at the tail, so they leave in the order they came. An empty or absent list
// gives NULL.
void *free_create_only(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDROPTOOLCM_FREECREATEONLYATTRIBUTES, p1, p2, p3)) return NULL;
    NqLIST *nodes = (NqLIST *)NqTagVal((NqTAG *)p3, NqDROPTOOLA_CreateAttributeList, NULL);
    NqDROPTOOLCREATENODE *node = nodes ? (NqDROPTOOLCREATENODE *)NqRemHead(nodes) : NULL;
    if (!node) return NULL;
    // The tags are freed first, since their address is stored in the node.
    if (node->tags) NqFreeMem(node->tags, NODE_BYTES);
    NqFreeMem(node, NODE_BYTES);
    return NqIntToWord(1);
}

// Reads back the long that write_attributes put after the superclass's part. A missing control or
// a failed read gives NULL and changes no attribute; otherwise the value goes in through
// ShowLabels, so the menu and the layout follow.
void *read_attributes(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDROPTOOLCM_READATTRIBUTES, p1, p2, p3)) return NULL;
    NqINT labels = 0;
    if (!p1 || !NqSendMsgA((NqOBJ *)p2, NqFM_READLONG, &labels)) return NULL;
    NqSetAttrs((NqOBJ *)p1, NqVCCAMCTRLA_ShowLabels, NqIntToWord(labels), NqTAG_END);
    return NqIntToWord(1);
}

void *drop_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The four layout methods come before any test of class against instance because they can be
    // sent to either, and none of them uses the instance data.
    switch (method) {
    case NqDROPTOOLCM_WRITEATTRIBUTES: return write_attributes(cl, obj, p1, p2, p3);
    case NqDROPTOOLCM_READCREATEONLYATTRIBUTES: return read_create_only(cl, obj, p1, p2, p3);
    case NqDROPTOOLCM_FREECREATEONLYATTRIBUTES: return free_create_only(cl, obj, p1, p2, p3);
    case NqDROPTOOLCM_READATTRIBUTES: return read_attributes(cl, obj, p1, p2, p3);
    default: break;
    }
    if (method == NqRM_CREATE && (NqOBJ *)cl != obj) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // The copy's instance part is cleared next, so its holds are not shared with the
        // original's.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &drop_class);
        if (c) *ddata(cl, c) = DrCamCtrlData{}; // the button and the controls are the original's
        return c;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &drop_class, &answer)) return answer;
    // Class messages end here. Below this point ddata is used, which needs a real instance.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&drop_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    DrCamCtrlData *d = ddata(cl, obj);
    switch (method) {
    // The holds are dropped before the superclass deletes the object, because they lie in its
    // instance data.
    case NqRM_DELETE:
        NqHoldDrop(&d->button);
        NqHoldDrop(&d->gad_labels);
        NqHoldDrop(&d->gad_orientation);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The superclass's answer is dropped and the tool itself is returned.
    case NqRM_UPDATE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return obj;
    case NqDROPTOOLM_CREATEDROPOBJECT: return create_drop_object(obj, d, p1, (NqOBJ *)p2, (NqTAG *)p3);
    case NqDROPTOOLM_CREATECONTROLS: return create_controls(cl, obj, p1, p2, (NqTAG *)p3);
    case NqDROPTOOLM_DRAG: return drag(obj, d);
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterVcDrCamCtrlClass(NqAPP *app)
{
    // Both are asked: that the record is filled, and that the class found under the id is still
    // the recorded one. If not, the registration runs again.
    if (drop_reg.cl && NqClassFind(NqCLID_VCDRCAMCTRL) == drop_reg.cl) return 1;
    // The superclass, the control that a drop creates and the drop message that drag creates all
    // have to exist before this class can work.
    if (!NqRegisterWidgetDropToolClass(app) || !NqRegisterVcCamCtrlClass(app) || !NqRegisterDropMessageClass(app))
        return 0;
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WIDGETDROPTOOL,
                                   NqCLID_VCDRCAMCTRL,
                                   drop_dispatch,
                                   (int)sizeof(DrCamCtrlData),
                                   "nqvcdrcamctrl",
                                   "nqviewctrl",
                                   texts,
                                   T_COUNT,
                                   tags,
                                   NULL};
    if (!NqClassRegister(app, &def, &drop_reg)) return 0;
    // Text numbers stand in the pointer slots until NqLocaleStringArray replaces them; the count
    // of 2 leaves the closing NULL alone.
    orientation_labels[0] = (char *)(intptr_t)T_HORIZONTAL;
    orientation_labels[1] = (char *)(intptr_t)T_VERTICAL;
    orientation_labels[2] = NULL;
    NqLocaleStringArray(orientation_labels, drop_reg.texts, 2);
    // The tool group is installed before the tool class that is to appear among the tools.
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLGROUP, NqIntToWord(0), NULL,
                     NqSendClassMsgA3(NqCLID_DROPTOOL, NqRCM_GETSTR, NULL, NULL, NqIntToWord(1)));
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLCLASS, NqIntToWord(0), NULL,
                     NqIntToWord(NqCLID_VCDRCAMCTRL));
    // Ties the control's class id to this class, so saving and loading a camera control in a
    // layout is handled by the four layout methods above.
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLIO, NqIntToWord(NqCLID_VCCAMCTRL), NULL,
                     NqIntToWord(NqCLID_VCDRCAMCTRL));
    return 1;
}
