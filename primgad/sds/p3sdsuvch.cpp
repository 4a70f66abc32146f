// The "Multi UV" frame of the subdivision-surface property gadget: the UV spaces of the selected
// surface, adding, deleting and choosing the current one, and the wrapping of UV values.
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "primgad/s3record.h"
#include "nqdtype/nqchannel.h"
#include "nqgad/nqchannelgad.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqsdsface.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "nqwin/nqbutton.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "p3sdsfaces.h"
#include "p3subdivdata.h"
#include "p3util.h"

#ifndef NqCHANGA_ChannelClid
// Builds, fills and answers for the frame that manages a surface's UV spaces and their wrapping.
// uv_frame_build makes the widgets once, uv_frame_refresh copies the UV spaces of a single
// selected object into uv_channellist and then sets the buttons from that copy, and
// uv_frame_dispatch routes the widgets' methods to the edits. Adding and deleting go straight to
// the layer under its exclusive lock, while choosing the current space goes through the macro
// object. sds_frames_init has to run before any of this, because it sets up the list that holds
// the rows.
#define NqCHANGA_ChannelClid 631500
#endif

namespace p3sds {

namespace {

// Empties the list and frees what refresh_channel_list allocated: first the duplicated name, then
// the node. The size passed must be that of the whole UVChannelNode, although the list hands out
// its embedded NqNODE; the cast relies on that node being at the start of the row.
void free_channel_rows(NqLIST *list)
{
    while (NqNODE *n = NqRemHead(list)) {
        NqStrFree(n->name);
        NqFreeMem(n, sizeof(UVChannelNode));
    }
}

// The UV spaces of the one selected object, in its attribute order; any other selection disables
// the list and leaves it empty.
void refresh_channel_list(UVFrame &uv, NqOBJ *sellist)
{
    free_channel_rows(&uv.uv_channellist);
    NqLIST *selection = nullptr;
    NqINT count = 0;
    if (sellist) {
        // The shared lock covers both the look at the selection and the walk over the object's
        // attributes. It can be released before the widget is updated because the rows hold their
        // own copies of the names.
        NqSendMsgA3(sellist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        NqGetAttrs(sellist, NqSLIA_List, &selection, NqSLIA_Count, &count, NqTAG_END);
    }
    int active = -1;
    // The object is taken only for a count of exactly one, and head->next makes sure that the head
    // is a real node and not the end of an empty list.
    NqOBJ *object = count == 1 && selection && selection->head->next ? ((NqSELECTED *)selection->head)->object : NULL;
    NqSetAttrs(uv.gad_channellist, NqGA_Disabled, NqIntToWord(object == NULL), NqTAG_END);
    if (object) {
        NqLIST *attributes = nullptr;
        const char *current = nullptr;
        NqGetAttrs(object, NqSUBDIVA_ChannelList, &attributes, NqSUBDIVA_CurrentUVName, &current, NqTAG_END);
        int position = 0;
        // Without a current UV name the walk is skipped as well, so the list then stays empty
        // although the object is selected.
        for (NqNODE *n = attributes && current ? attributes->head : nullptr; n && n->next; n = n->next) {
            const NqPWNODE *attribute = (const NqPWNODE *)n;
            if (!attribute->is_uv) continue;
            UVChannelNode *row = (UVChannelNode *)NqAllocMem(sizeof(UVChannelNode), NqMEMF_CLEAR);
            if (!row) continue;
            row->n.name = NqStrDup(n->name ? n->name : "");
            // A row whose name could not be copied is dropped before position advances, so active
            // keeps matching the rows that are really in the list.
            if (!row->n.name) {
                NqFreeMem(row, sizeof(UVChannelNode));
                continue;
            }
            row->id = attribute->id;
            NqAddTail(&uv.uv_channellist, &row->n);
            // The position counts UV rows, not attributes. With a colour attribute first and then
            // the UV spaces "a" and "b", a current name of "b" gives 1.
            if (strcmp(row->n.name, current) == 0) active = position;
            position++;
        }
    }
    if (sellist) NqSendMsgA3(sellist, NqSLIM_RELEASE, NULL, NULL, NULL);
    // The rebuilt list and the active row are set together; active is still -1, meaning no row,
    // when no name matched.
    NqSetAttrs(uv.gad_channellist, NqGA_Conflict, NqIntToWord(0), NqGLVA_List, &uv.uv_channellist, NqMXGA_Active,
               NqIntToWord(active), NqTAG_END);
}

// The name of the default UV space: the name of its channel class.
const char *default_name()
{
    const char *name = nullptr;
    NqGetClassAttrs(NqCLID_LSCCHANNEL, NqRCA_Name, &name, NqTAG_END);
    return name;
}

void enable_del(UVFrame &uv)
{
    if (!uv.gad_delchannel) return;
    UVChannelNode *node = nullptr;
    if (uv.gad_channellist) NqGetAttrs(uv.gad_channellist, NqGLVA_SelectedNode, &node, NqTAG_END);
    // The space with the default UV id cannot be deleted, and neither can anything while no row is
    // selected.
    const bool off = !node || node->id == (int)NqPRIMA_PointwiseUVCoords;
    NqSetAttrs(uv.gad_delchannel, NqGA_Disabled, NqIntToWord(off), NqTAG_END);
}

// Looks names up in uv_channellist, so the rows must be up to date before this runs. The add
// button needs a chosen name that is not yet listed, and the default button is disabled once the
// default name is listed. Without a chooser widget just the delete button is updated.
void enable_buttons(UVFrame &uv)
{
    enable_del(uv);
    if (!uv.gad_channel) return;
    const char *chosen = nullptr;
    NqGetAttrs(uv.gad_channel, NqCHANGA_ChannelName, &chosen, NqTAG_END);
    if (uv.gad_addchannel)
        NqSetAttrs(uv.gad_addchannel, NqGA_Disabled,
                   NqIntToWord(!chosen || !*chosen || NqFindName(&uv.uv_channellist, chosen)), NqTAG_END);
    const char *def = default_name();
    if (uv.gad_adddefaultchannel)
        NqSetAttrs(uv.gad_adddefaultchannel, NqGA_Disabled,
                   NqIntToWord(def && NqFindName(&uv.uv_channellist, def) != NULL), NqTAG_END);
}

// Runs an object method on the selected objects under the layer's exclusive lock. Both arguments
// are passed on as plain pointers, so the strings and tag arrays behind them must live until this
// returns, which the callers ensure with locals.
void perform(NqOBJ *model, NqINT method, const void *first, const void *second)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(method), NqOLAYA_PMsg, first,
              NqOLAYA_PMsg2, second, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void add_chosen(UVFrame &uv, const SdsFrameHost &host)
{
    if (!host.model || !uv.gad_channel) return;
    const char *chosen = nullptr;
    NqINT clid = 0;
    NqGetAttrs(uv.gad_channel, NqCHANGA_ChannelName, &chosen, NqCHANGA_ChannelClid, &clid, NqTAG_END);
    if (!chosen || !*chosen) return;
    const SdsAttributeTable &t = host.table;
    // The table's arrays run in parallel and share the index i. The walk ends at count or at the
    // first null label, whichever comes first.
    for (int i = 0; i < t.count && t.labels && t.labels[i]; i++) {
        // Name and channel class must both match, since the same label with another class is a
        // different entry. If no entry matches, nothing is added.
        if (strcmp(t.labels[i], chosen) != 0 || t.channels[i] != (NqINT)clid) continue;
        const std::string name = chosen; // the chooser's text may change while the layer works
        NqTAG tags[] = {{NqSUBDIVA_PointwiseID, NqIntToWord(t.attribs[i])},
                        {NqSUBDIVA_PointwiseChannel, NqIntToWord(t.channels[i])},
                        {NqSUBDIVA_PointwiseType, NqIntToWord(t.types[i])},
                        {NqSUBDIVA_PointwiseName, t.labels[i]},
                        {NqTAG_END, NULL}};
        perform(host.model, NqSUBDIVM_ADDUVWCHANNEL, name.c_str(), tags);
        return;
    }
}

void add_default(const SdsFrameHost &host)
{
    if (!host.model) return;
    const char *name = nullptr;
    NqINT type = 0;
    NqGetClassAttrs(NqCLID_LSCCHANNEL, NqRCA_Name, &name, NqCHCA_Type, &type, NqTAG_END);
    if (!name) return;
    // This id is the one enable_del looks for, so a space added here is listed but its delete
    // button stays disabled.
    NqTAG tags[] = {{NqSUBDIVA_PointwiseID, NqIntToWord(NqPRIMA_PointwiseUVCoords)},
                    {NqSUBDIVA_PointwiseChannel, NqIntToWord(NqCLID_LSCCHANNEL)},
                    {NqSUBDIVA_PointwiseType, NqIntToWord(type)},
                    {NqSUBDIVA_PointwiseName, (void *)name},
                    {NqTAG_END, NULL}};
    perform(host.model, NqSUBDIVM_ADDUVWCHANNEL, name, tags);
}

// The order matters: the name is copied first, then the row is deselected, and only then does the
// layer delete the space. The default space is not checked for here; enable_del keeps the button
// disabled for it.
void delete_listed(UVFrame &uv, const SdsFrameHost &host)
{
    if (!host.model || !uv.gad_channellist) return;
    const char *selected = nullptr;
    NqGetAttrs(uv.gad_channellist, NqGLVA_SelectedString, &selected, NqTAG_END);
    if (!selected) return;
    const std::string name = selected; // the list is rebuilt when the object announces the change
    NqSetAttrs(uv.gad_channellist, NqMXGA_Active, NqIntToWord(-1), NqTAG_END);
    perform(host.model, NqSUBDIVM_DELUVWCHANNEL, name.c_str(), NULL);
}

void make_current(UVFrame &uv, const SdsFrameHost &host)
{
    UVChannelNode *node = nullptr;
    if (uv.gad_channellist) NqGetAttrs(uv.gad_channellist, NqGLVA_SelectedNode, &node, NqTAG_END);
    NqOBJ *macros = host.app ? NqAppMacros(host.app) : NULL;
    if (host.model && node && macros) {
        // The name is copied because a list refresh during the edit frees the row it belongs to,
        // while the macro call still needs the string.
        const std::string name = node->n.name ? node->n.name : "";
        s3record::bracket_on_prims(host.app, host.model, [&](NqOBJ *macro) {
            NqSendMsg(macro, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, host.model, NqMCT_ExecMth,
                      NqIntToWord(NqOLAYM_SETONSELECTED), NqMCT_ExecTag, NqIntToWord(NqSUBDIVA_CurrentUVName),
                      NqMCT_ExecParam, name.c_str(), NqMCT_ExecType, NqIntToWord(NqMCTP_STRING), NqTAG_END);
        });
    }
    // Runs even when nothing could be recorded, because the selected row has changed and the
    // delete button depends on it.
    enable_del(uv);
}

// A wrapping bound's field: a press, a release that ends a press and a refresh write nothing;
// a move or a typed value writes both values the field shows.
void write_bound(NqOBJ *field, const SdsFrameHost &host, NqINT attribute, void *p1, void *p3)
{
    if (!field || !host.model) return;
    // Stands in when the host keeps no undo flag. It starts at 0 on each call, so no state carries
    // over from one event to the next.
    NqUBYTE ignored = 0;
    NqUBYTE &undo_active = host.undo_active ? *host.undo_active : ignored;
    p3::guarded_write(host.model, (NqINT)NqWordToInt(p1), undo_active, NqWGK_FLOAT, p3, [&] {
        // The attribute holds U and V as a pair, so both are read back from the field even when
        // the user changed one of them; writing a single value would lose the other.
        NqFLOAT u = 0, v = 0;
        NqGetAttrs(field, NqFLGA_Float, &u, NqFLGA_Float2, &v, NqTAG_END);
        const NqFLOATGVAL values[2] = {{u, 0}, {v, 0}};
        NqOWuSetFloat2(host.model, attribute, values);
    });
}

} // namespace

// The list headers are set up after the assignments, which would otherwise overwrite them. Call
// this once, before the first build or refresh: a second call would forget the widgets and drop
// the rows without freeing them.
void sds_frames_init(UVFrame &uv, FacesFrame &faces)
{
    uv = UVFrame{};
    faces = FacesFrame{};
    NqNewList(&uv.uv_channellist);
    NqNewList(&faces.facematerial_list);
}

// A packer inserted aligned into `container` with `flags`; NULL (nothing left) when it cannot be
// made or inserted.
NqOBJ *sds_packer(NqOBJ *container, NqINT orientation, NqINT flags)
{
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
    if (packer && !p3::insert_aligned(container, packer, flags)) {
        NqObjectDelete(packer);
        packer = nullptr;
    }
    return packer;
}

bool uv_frame_build(UVFrame &uv, const SdsFrameHost &host, NqOBJ *outer)
{
    // The outer packer doubles as the mark that the frame is built, so a later call adds nothing.
    if (uv.pack) return true;
    uv.pack = sds_packer(outer, NqPAOF_VERTICAL, NqPAPF_FILLX | NqPAPF_FILLY);
    NqOBJ *row = uv.pack ? sds_packer(uv.pack, NqPAOF_HORIZONTAL, NqPAPF_FILLX) : nullptr;
    if (!row) return false;
    NqOBJ *g = host.gadget, *w = host.window;
    const char *help = P3SUBDIV_HELP;
    // The chooser filters its channels by sending NqSUBDIVGDM_FILTERCHANNELS to the gadget, which
    // uv_frame_dispatch answers.
    NqTAG chooser[] = {{NqWGA_Model, host.channels},
                       {NqLLCA_FilterObject, g},
                       {NqLLCA_FilterMethod, NqIntToWord(NqSUBDIVGDM_FILTERCHANNELS)},
                       {NqTAG_END, NULL}};
    NqTAG list[] = {{NqWGA_MinHeight, NqIntToWord(60)}, {NqTAG_END, NULL}};
    // Makes one field show two floats, the U and the V bound; write_bound reads them back as Float
    // and Float2.
    NqTAG bound[] = {{NqFLGA_Display2Floats, NqIntToWord(1)},
                     {NqFLGA_UnitType, NqIntToWord(4)},
                     {NqFLGA_UnitConverter, host.unitconverter},
                     {NqTAG_END, NULL}};
    struct Part {
        NqOBJ **widget;
        NqOBJ *packer;
        p3::WidgetDef def;
    };
    if (!(uv.gad_channel = p3::add_widget(g, w, row,
                                          {NqCLID_CHANNELGADGET, p3subdiv_text(NqSDIVSS_Channel),
                                           p3subdiv_text(NqSDIVSS_ChannelTip), help, NqSUBDIVGDM_CHANNEL, chooser})))
        return false;
    const Part buttons[] = {
        {&uv.gad_addchannel,
         row,
         {NqCLID_BUTTON, p3subdiv_text(NqSDIVSS_AddChannel), p3subdiv_text(NqSDIVSS_AddChannelTip), help,
          NqSUBDIVGDM_ADDCHANNEL, nullptr}},
        {&uv.gad_delchannel,
         row,
         {NqCLID_BUTTON, p3subdiv_text(NqSDIVSS_DelChannel), p3subdiv_text(NqSDIVSS_DelChannelTip), help,
          NqSUBDIVGDM_DELCHANNEL, nullptr}},
        {&uv.gad_adddefaultchannel,
         row,
         {NqCLID_BUTTON, p3subdiv_text(NqSDIVSS_AddDefaultChannel), p3subdiv_text(NqSDIVSS_AddDefaultChannelTip), help,
          NqSUBDIVGDM_ADDDEFAULTCHANNEL, nullptr}},
        {&uv.gad_channellist,
         uv.pack,
         {NqCLID_LISTVIEW, "", p3subdiv_text(NqSDIVSS_ChannelsTip), help, NqSUBDIVGDM_CHANNELLIST, list}},
    };
    // Widgets are added in table order, which sets their order in the packers. At the first
    // failure the remaining pointers stay null, and the refresh code tests for that.
    for (const Part &p : buttons)
        if (!(*p.widget = p3::add_widget(g, w, p.packer, p.def))) return false;
    NqOBJ *row3 = sds_packer(uv.pack, NqPAOF_HORIZONTAL, NqPAPF_FILLX);
    NqOBJ *left = row3 ? sds_packer(row3, NqPAOF_VERTICAL, 0) : nullptr;
    NqOBJ *right = left ? sds_packer(row3, NqPAOF_VERTICAL, 0) : nullptr;
    // Each packer is made only if the one before it succeeded, so this single test covers all
    // three.
    if (!right) return false;
    const Part wraps[] = {
        {&uv.gad_wrapu,
         left,
         {NqCLID_CHECKBOX, p3subdiv_text(NqSDIVSS_WrapU), p3subdiv_text(NqSDIVSS_WrapUTip), help, NqSUBDIVGDM_WRAPU,
          nullptr}},
        {&uv.gad_min,
         left,
         {NqCLID_FLOATGADGET, p3subdiv_text(NqSDIVSS_WrapMin), p3subdiv_text(NqSDIVSS_WrapMinTip), help,
          NqSUBDIVGDM_WRAPMIN, bound}},
        {&uv.gad_wrapv,
         right,
         {NqCLID_CHECKBOX, p3subdiv_text(NqSDIVSS_WrapV), p3subdiv_text(NqSDIVSS_WrapVTip), help, NqSUBDIVGDM_WRAPV,
          nullptr}},
        {&uv.gad_max,
         right,
         {NqCLID_FLOATGADGET, p3subdiv_text(NqSDIVSS_WrapMax), p3subdiv_text(NqSDIVSS_WrapMaxTip), help,
          NqSUBDIVGDM_WRAPMAX, bound}},
    };
    for (const Part &p : wraps)
        if (!(*p.widget = p3::add_widget(g, w, p.packer, p.def))) return false;
    return true;
}

// The list is rebuilt first because enable_buttons searches it. Without a select list the rows are
// cleared, but the wrap fields keep what they last showed.
void uv_frame_refresh(UVFrame &uv, const SdsFrameHost &, NqOBJ *sellist)
{
    if (uv.gad_channellist) refresh_channel_list(uv, sellist);
    if (sellist) {
        if (uv.gad_wrapu) NqOWuSetIntGad(sellist, uv.gad_wrapu, NqSUBDIVA_WrapU, NqGCBA_Checked);
        if (uv.gad_wrapv) NqOWuSetIntGad(sellist, uv.gad_wrapv, NqSUBDIVA_WrapV, NqGCBA_Checked);
        if (uv.gad_min) NqOWuSetFloat2Gad(sellist, uv.gad_min, NqSUBDIVA_UVWrapMin);
        if (uv.gad_max) NqOWuSetFloat2Gad(sellist, uv.gad_max, NqSUBDIVA_UVWrapMax);
    }
    enable_buttons(uv);
}

// Returns true when the method belongs to this frame and then fills the result, with the gadget
// itself as the usual answer. For any other method it returns false and leaves the result
// untouched, so the caller can try elsewhere.
bool uv_frame_dispatch(UVFrame &uv, const SdsFrameHost &host, NqINT method, void *p1, void *, void *p3, void **result)
{
    void *answer = host.gadget;
    switch (method) {
    case NqSUBDIVGDM_CHANNEL: enable_buttons(uv); break;
    case NqSUBDIVGDM_ADDCHANNEL: add_chosen(uv, host); break;
    case NqSUBDIVGDM_ADDDEFAULTCHANNEL: add_default(host); break;
    case NqSUBDIVGDM_DELCHANNEL: delete_listed(uv, host); break;
    case NqSUBDIVGDM_CHANNELLIST: make_current(uv, host); break;
    case NqSUBDIVGDM_WRAPU:
    case NqSUBDIVGDM_WRAPV:
        if (host.model)
            p3::chosen_write(host.model, p1, [&] {
                NqOWuSetInt(host.model, method == NqSUBDIVGDM_WRAPU ? NqSUBDIVA_WrapU : NqSUBDIVA_WrapV,
                            (NqINT)NqWordToInt(p3));
            });
        break;
    case NqSUBDIVGDM_WRAPMIN: write_bound(uv.gad_min, host, NqSUBDIVA_UVWrapMin, p1, p3); break;
    case NqSUBDIVGDM_WRAPMAX: write_bound(uv.gad_max, host, NqSUBDIVA_UVWrapMax, p1, p3); break;
    case NqSUBDIVGDM_FILTERCHANNELS: {
        NqINT components = 0;
        // Here p1 carries a channel class id. Only classes with three components pass the filter:
        // a count of 3 answers 1, while 1, 4 or a missing id answer 0.
        if (p1) NqGetClassAttrs((NqCLID)NqWordToInt(p1), NqCHCA_SubCount, &components, NqTAG_END);
        answer = NqIntToWord(components == 3);
        break;
    }
    default: return false;
    }
    *result = answer;
    return true;
}

} // namespace p3sds
