// The point-wise channel frame shared by the mesh, triangle-set and subdivision-surface
// property gadgets.
#include "p3pointwise.h"

#include <math.h>
#include <string.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "oops/nqerror.h"
#include "nqdtype/nqchannel.h"
#include "nqlayer/nqlistlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsdsface.h"
#include "oops/nqvaltype.h"
#include "p3util.h"
#include "primgad/p3page.h"

namespace p3 {

namespace {

// Values of two points closer than this in every component count as one value.
constexpr double SAME_VALUE = 1e-5;

// The one application whose macro object runs the edits. Both pointwise_register_extension and
// pointwise_keep_app set it, and the latest call wins. While it is null, macros() gives NULL and
// an edit records and writes nothing.
NqAPP *recording_app = nullptr;

// The labels the cycle shows, copied once each: a user channel renamed or deleted between two
// refreshes never leaves the cycle pointing at freed text.
const char *kept_label(const char *text)
{
    // Set nodes don't move when further labels are inserted and nothing here erases one, so a
    // returned c_str() stays valid through later calls. Equal texts share one copy, and a null
    // text is kept as the empty string.
    static std::mutex lock;
    static std::set<std::string> labels;
    std::lock_guard<std::mutex> hold(lock);
    return labels.insert(text ? text : "").first->c_str();
}

void add_entry(PointwiseFrame &f, const char *label, NqINT channel, NqINT type, NqINT attribute)
{
    // The last slot is reserved for the closing NULL: with a capacity of 8, seven entries fit in
    // slots 0 to 6 and slot 7 ends the labels.
    if (!f.tag_labels || f.tag_count >= f.capacity - 1) return; // a full table drops further entries
    f.tag_labels[f.tag_count] = (char *)kept_label(label);
    f.tag_channels[f.tag_count] = channel;
    f.tag_types[f.tag_count] = type;
    f.tag_attribs[f.tag_count] = attribute;
    f.tag_count++;
    // Closing the labels after each entry keeps the array usable as a NULL-ended list at any point
    // of the enumeration.
    f.tag_labels[f.tag_count] = nullptr;
}

bool listed(const PointwiseFrame &f, NqINT attribute)
{
    for (int i = 0; i < f.tag_count; i++)
        if (f.tag_attribs[i] == attribute) return true;
    return false;
}

// Must hold before tag_index is used on the parallel tag arrays. An index of -1 means that no
// entry is chosen, and a shrunken table makes an old index invalid too.
bool has_entry(const PointwiseFrame &f) { return f.tag_labels && f.tag_index >= 0 && f.tag_index < f.tag_count; }

void disable(NqOBJ *widget, bool disabled)
{
    if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

// Gives 0 when the channel class is not registered or leaves the type unset. record_add then falls
// back on the type kept in the table.
NqINT channel_type(NqCLID channel)
{
    NqINT type = 0;
    if (NqClassFind(channel)) NqGetClassAttrs(channel, NqCHCA_Type, &type, NqTAG_END);
    return type;
}

// ---- the selection ----

// The selected objects at the call, each held by a reference while the walk sends it messages.
struct HeldObjects {
    std::vector<NqOBJ *> objects;
    explicit HeldObjects(NqOBJ *sellist)
    {
        NqLIST *nodes = nullptr;
        if (sellist) NqGetAttrs(sellist, NqSLIA_List, &nodes, NqTAG_END);
        // The walk stops at the node whose next is null without treating it as a selected object,
        // so a list holding just that node gives no objects.
        for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next)
            if (NqOBJ *o = ((NqSELECTED *)n)->object) {
                // The callers later walk this vector, not the list, so a message that changes the
                // selection can't disturb their loops. The destructor gives back the reference
                // taken here.
                NqSendMsgA(o, NqRM_REF, NULL);
                objects.push_back(o);
            }
    }
    ~HeldObjects()
    {
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    // A copy would drop the same references a second time on its destruction, so copying is ruled
    // out.
    HeldObjects(const HeldObjects &) = delete;
    HeldObjects &operator=(const HeldObjects &) = delete;
};

// Holds a select list's shared lock (also when the caller holds it already).
struct SharedSelection {
    // A null list makes both lock and release do nothing. Where a HeldObjects stands in the same
    // scope it is declared after this lock, so its references are dropped before the lock is
    // released.
    NqOBJ *list;
    explicit SharedSelection(NqOBJ *l) : list(l)
    {
        if (list) NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    }
    ~SharedSelection()
    {
        if (list) NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
};

// The point selection of an object and its number of points; no selection gives NULL.
const unsigned char *point_selection(const PointwiseScheme &s, NqOBJ *o, long *count)
{
    unsigned char *flags = nullptr;
    // An unused dimension stays 1 and leaves the product alone: counts of 4 and 5 with no third
    // tag give 4 * 5 * 1 = 20 points. A zero or negative count makes the product 0.
    NqINT counts[3] = {1, 1, 1};
    // Five slots are the largest query: the selection, up to three counts and the end tag. The
    // count tags are read up to the first zero one.
    NqTAG query[5];
    int n = 0;
    query[n++] = {NqPRIMA_PointsSelection, &flags};
    for (int i = 0; i < 3 && s.count_tags[i]; i++) query[n++] = {s.count_tags[i], &counts[i]};
    query[n] = {NqTAG_END, nullptr};
    NqGetAttrsA(o, query);
    *count = 1;
    for (NqINT c : counts) *count *= c > 0 ? c : 0;
    return flags;
}

// The point-wise attributes the selected objects carry themselves (UV spaces left out), each
// once and after those listed already, read under the select list's shared lock.
void add_object_channels(const PointwiseScheme &s, PointwiseFrame &f, NqOBJ *sellist)
{
    SharedSelection held(sellist);
    HeldObjects selected(sellist);
    for (NqOBJ *o : selected.objects) {
        NqLIST *nodes = nullptr;
        NqGetAttrs(o, s.channel_list, &nodes, NqTAG_END);
        for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
            const NqPWNODE *node = (const NqPWNODE *)n;
            // The duplicate test also covers the entries that pointwise_update has gathered before
            // this call, so an attribute known from a tag binding keeps its earlier label.
            // add_entry copies the name, so the table doesn't depend on the object's node
            // afterwards.
            if (!node->is_uv && !listed(f, node->id)) add_entry(f, n->name, node->channel, node->type, node->id);
        }
    }
}

void enable_cycle(PointwiseFrame &f, NqOBJ *sellist)
{
    // Without a select list the count stays 0, which disables the cycle just as an empty selection
    // does.
    NqINT count = 0;
    if (sellist) {
        SharedSelection held(sellist);
        NqGetAttrs(sellist, NqSLIA_Count, &count, NqTAG_END);
    }
    disable(f.gad_tags, count == 0);
}

// ---- recording ----

NqOBJ *macros() { return recording_app ? NqAppMacros(recording_app) : nullptr; }

// Sends the layer one method without parameters as a macro step. Taking and releasing the layer's
// lock go through here, so they belong to the recorded sequence along with the edit between them.
void record_layer_step(NqOBJ *macro, NqOBJ *model, NqINT method)
{
    NqSendMsg(macro, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
              NqIntToWord(method), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
}

// Adds the attribute of the current entry to the selected objects, as three recorded steps that
// call the scheme's extension method.
void record_add(const PointwiseScheme &s, const PointwiseFrame &f, NqOBJ *macro, NqOBJ *model)
{
    // The index is used unchecked; set_value has tested has_entry before it gets here.
    NqINT i = f.tag_index;
    NqINT type = channel_type(f.tag_channels[i]);
    // The type the channel's class reports now goes before the one stored when the table was
    // filled, which serves only when the class gives 0.
    if (!type) type = f.tag_types[i];
    record_layer_step(macro, model, NqOLAYM_LOCKEXCLUSIVE);
    // The message is a run of tag, parameter and type triples. The three numbers go with type 0,
    // while the name is marked NqMCTP_STRING because its parameter is a text pointer.
    NqSendMsg(macro, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecEMth,
              s.extension,                                                                                //
              NqMCT_ExecTag, NqIntToWord(s.tag_id), NqMCT_ExecParam, NqIntToWord(f.tag_attribs[i]),       //
              NqMCT_ExecType, NqIntToWord(0),                                                             //
              NqMCT_ExecTag, NqIntToWord(s.tag_channel), NqMCT_ExecParam, NqIntToWord(f.tag_channels[i]), //
              NqMCT_ExecType, NqIntToWord(0),                                                             //
              NqMCT_ExecTag, NqIntToWord(s.tag_type), NqMCT_ExecParam, NqIntToWord(type),                 //
              NqMCT_ExecType, NqIntToWord(0),                                                             //
              NqMCT_ExecTag, NqIntToWord(s.tag_name), NqMCT_ExecParam, f.tag_labels[i],                   //
              NqMCT_ExecType, NqIntToWord(NqMCTP_STRING), NqTAG_END);
    record_layer_step(macro, model, NqOLAYM_RELEASE);
}

// Sets the current attribute at point `index` of the selected objects to the value at `value`.
void record_set(const PointwiseScheme &s, const PointwiseFrame &f, NqOBJ *macro, NqOBJ *model, NqINT index,
                const void *value, NqINT value_type)
{
    record_layer_step(macro, model, NqOLAYM_LOCKEXCLUSIVE);
    // The three message values are in the order point index, attribute, value, the same order in
    // which pointwise_refresh_values sends get_value. value_type must match what the value pointer
    // addresses, one float or three.
    NqSendMsg(macro, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_PERFORMONSELECTED),                                                              //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam, NqIntToWord(s.set_value),              //
              NqMCT_ExecType, NqIntToWord(0),                                                                      //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg), NqMCT_ExecParam, NqIntToWord(index),                       //
              NqMCT_ExecType, NqIntToWord(0),                                                                      //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg2), NqMCT_ExecParam, NqIntToWord(f.tag_attribs[f.tag_index]), //
              NqMCT_ExecType, NqIntToWord(0),                                                                      //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg3), NqMCT_ExecParam, value,                                   //
              NqMCT_ExecType, NqIntToWord(value_type), NqTAG_END);
    record_layer_step(macro, model, NqOLAYM_RELEASE);
}

// After an edit: the cycle's enabling and the values, read under the layer's lock.
void refresh_after_edit(const PointwiseScheme &s, PointwiseFrame &f, const PointwiseHost &h)
{
    // The table of entries is not rebuilt here, so the current entry stays as it is. The layer is
    // locked before its select list is fetched, and the inner block releases the list before the
    // layer.
    if (!h.model) return;
    NqSendMsgA(h.model, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *sellist = nullptr;
    NqGetAttrs(h.model, NqOLAYA_SelectList, &sellist, NqTAG_END);
    {
        SharedSelection held(sellist);
        enable_cycle(f, sellist);
        pointwise_refresh_values(s, f, h, sellist);
    }
    NqSendMsgA(h.model, NqOLAYM_RELEASE, NULL);
}

// FLOAT, COLOR and VECTOR: add the attribute, then set it at the point shown in "Selected".
void set_value(const PointwiseScheme &s, PointwiseFrame &f, const PointwiseHost &h, NqINT event, const void *record,
               int kind, NqOBJ *widget, NqINT value_tag, NqINT value_type)
{
    // Without a current entry, a model or the value widget there is nothing to write, and the
    // event is dropped before any undo bracket is touched.
    if (!has_entry(f) || !h.model || !widget) return;
    // The step is handed to guarded_write as a closure, so the widget's value and the point index
    // are read when the write runs, not when the event arrives.
    auto write = [&] {
        NqOBJ *macro = macros();
        if (!macro) return;
        // Point 0 is the target when the gadget has no "Selected" widget.
        NqINT index = 0;
        if (h.gad_selected) NqGetAttrs(h.gad_selected, NqGIA_Number, &index, NqTAG_END);
        // The value stays at this address while the macro object runs and records the step.
        NqFLOAT scalar = 0;
        NqFLOAT triple[3] = {0, 0, 0};
        const void *value = nullptr;
        if (value_type == NqMCTP_FLOAT) {
            NqGetAttrs(widget, value_tag, &scalar, NqTAG_END);
            value = &scalar;
        } else if (value_type == NqMCTP_COLOR3) {
            NqGetAttrs(widget, value_tag, triple, NqTAG_END);
            value = triple;
        } else {
            // The vector is copied component by component into the float array, so vector and
            // color values reach the recorded step in the same form, three floats in a row.
            NqVECTOR v = {0, 0, 0}; // the gadget writes its vector here
            NqGetAttrs(widget, value_tag, &v, NqTAG_END);
            triple[0] = v.r, triple[1] = v.s, triple[2] = v.t;
            value = triple;
        }
        // The attribute has to be on the objects before a value can be set at one of their points,
        // so the add step is recorded ahead of the set step. Both belong to the same write.
        record_add(s, f, macro, h.model);
        record_set(s, f, macro, h.model, index, value, value_type);
    };
    // The page's one bracket flag when it gives it (a new model or the page's deletion closes it).
    NqUBYTE no_bracket = 0;
    // The page's flag goes before undo_active. With neither given, a local zero is passed, so
    // nothing about a bracket is carried from one event to the next.
    if (h.page_undo)
        guarded_write(h.model, event, *h.page_undo, kind, record, write);
    else
        guarded_write(h.model, event, h.undo_active ? *h.undo_active : no_bracket, kind, record, write);
    refresh_after_edit(s, f, h);
}

// Records lock, removal on the selected objects and release as three steps. It doesn't refresh the
// gadget itself: remove_attribute is one of the two tags for which pointwise_needs_update asks for
// an update.
void clear_attribute(const PointwiseScheme &s, PointwiseFrame &f, const PointwiseHost &h)
{
    NqOBJ *macro = macros();
    if (!has_entry(f) || !h.model || !macro) return;
    record_layer_step(macro, h.model, NqOLAYM_LOCKEXCLUSIVE);
    NqSendMsg(macro, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, h.model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_PERFORMONSELECTED),                                                        //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam, NqIntToWord(s.remove_attribute), //
              NqMCT_ExecType, NqIntToWord(0),                                                                //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg), NqMCT_ExecParam, NqIntToWord(f.tag_attribs[f.tag_index]),
              NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
    record_layer_step(macro, h.model, NqOLAYM_RELEASE);
}

// TAGS: a position inside the table becomes the current entry and the whole gadget refreshes.
void choose(PointwiseFrame &f, const PointwiseHost &h, NqINT position)
{
    if (position < 0 || position >= f.tag_count) return;
    // The choice is stored before the model is tested, so it holds even without a layer. The
    // update sent below may rebuild the table through pointwise_update, which finds the entry
    // again by its attribute.
    f.tag_index = position;
    if (!h.model) return;
    NqSendMsgA(h.model, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *sellist = nullptr;
    NqGetAttrs(h.model, NqOLAYA_SelectList, &sellist, NqTAG_END);
    {
        SharedSelection held(sellist);
        NqSendMsgA3(h.gadget, NqPRPGADM_DOUPDATE, NULL, NULL, sellist);
    }
    NqSendMsgA(h.model, NqOLAYM_RELEASE, NULL);
}

// Runs once per binding while pointwise_update has the primitive class enumerate them: the class
// calls the gadget back with addtagprop, and pointwise_dispatch passes the attribute and channel
// on to here.
void add_tag_binding(PointwiseFrame &f, NqINT attribute, NqCLID channel)
{
    if (!NqClassFind(channel)) return; // a binding to a class that is not there names nothing
    char *label = nullptr;
    NqINT type = 0;
    NqGetClassAttrs(channel, NqRCA_Name, &label, NqCHCA_Type, &type, NqTAG_END);
    add_entry(f, label, (NqINT)channel, type, attribute);
}

// Answers addusertag for one object of the channel layer, which arrives as the sender in the tags.
// Without a sender or a registered user channel class no entry is added.
void add_user_channel(PointwiseFrame &f, NqTAG *tags)
{
    NqOBJ *channel = (NqOBJ *)NqTagVal(tags, NqRA_SenderObject, nullptr);
    NqCLASS *users = NqClassFind(NqCLID_USERCHANNEL);
    if (!channel || !users) return;
    char *name = nullptr;
    NqINT base = 0, id = 0;
    NqGetAttrs(channel, NqRA_Name, &name, NqUSERCHNA_BaseChannelClid, &base, NqUSERCHNA_UniqueId, &id, NqTAG_END);
    // The objects know a user channel by a point-wise attribute id, not by its unique id. The
    // class makes the conversion, so the message goes straight to its dispatcher with the class
    // standing as the object.
    NqINT attribute = (NqINT)NqWordToInt(
        NqCL_DISPATCHER(users)(users, (NqOBJ *)users, NqUSERCHNCM_TOPOINTWISE, nullptr, nullptr, NqIntToWord(id)));
    add_entry(f, name, base, channel_type((NqCLID)base), attribute);
}

} // namespace

// ---- building ----

namespace {

// The frame as a table of the page scheme: the row of the cycle and its button, then one hidden
// packer per value type holding its "Value" gadget. Each box goes into the frame's container
// once its widgets are in it.
enum { ROW, FLOAT_PACK, COLOR_PACK, VECTOR_PACK, BOX_COUNT };
// These values index frame_rows, the methods in frame_fields, the text pairs in pointwise_build
// and the widget slots. A new row needs its place in each of them, in the same order.
enum { F_TAGS, F_CLEAR, F_FLOAT, F_COLOR, F_VECTOR, FIELD_COUNT };

using p3page::Box;
using p3page::Field;
using p3page::PAGE;
using p3page::WINDOW;

constexpr Box frame_boxes[BOX_COUNT] = {
    p3page::late(p3page::packer_box(NqPAOF_HORIZONTAL, PAGE, 0, F_TAGS)),
    p3page::late(p3page::hidden(p3page::packer_box(NqPAOF_VERTICAL, PAGE, p3page::FILLX, F_FLOAT))),
    p3page::late(p3page::hidden(p3page::packer_box(NqPAOF_VERTICAL, PAGE, 0, F_FLOAT))),
    p3page::late(p3page::hidden(p3page::packer_box(NqPAOF_VERTICAL, PAGE, 0, F_FLOAT)))};

// The rows' methods are the scheme's (set by frame_fields); their texts are the gadget's.
constexpr Field frame_rows[FIELD_COUNT] = {
    p3page::routed(p3page::cycle_field(-1, WINDOW, ROW, 0, 0), p3page::Route::HANDLER),
    // beside the cycle, inserted without packing parameters
    p3page::field(p3page::Kind::BUTTON, -1, WINDOW, ROW, -1, 0, 0, 0, p3page::Route::HANDLER),
    p3page::float_field(-1, WINDOW, FLOAT_PACK, p3page::FILLX, NqUNIU_ABSOLUTE, 0, 0, p3page::Route::HANDLER),
    p3page::without_converter(
        p3page::routed(p3page::color_field(-1, WINDOW, COLOR_PACK, 0, 0), p3page::Route::HANDLER)),
    p3page::routed(p3page::vector_field(-1, WINDOW, VECTOR_PACK, 0, 0, NqUNIU_ABSOLUTE), p3page::Route::HANDLER)};

struct FrameRows {
    Field fields[FIELD_COUNT];
};

// The method numbers differ from scheme to scheme, so the constant rows are copied and patched.
// pointwise_build and pointwise_unmap both take their rows from here, which makes a widget's
// release use the method it was mapped with.
FrameRows frame_fields(const PointwiseScheme &s)
{
    FrameRows r = {{frame_rows[0], frame_rows[1], frame_rows[2], frame_rows[3], frame_rows[4]}};
    const int methods[FIELD_COUNT] = {(int)s.tags, (int)s.cleartag, (int)s.value_float, (int)s.value_color,
                                      (int)s.value_vector};
    for (int i = 0; i < FIELD_COUNT; i++) r.fields[i].method = methods[i];
    return r;
}

// The frame's widgets while they are made, laid out as a page's (p3::lay_out).
struct FrameLayout {
    const Box *boxes;
    int nboxes;
    const Field *fields;
    int nfields;
};
struct FrameMade {
    NqOBJ *manager; // the container the boxes go into
    NqOBJ *widgets[FIELD_COUNT];
    NqOBJ *frames[BOX_COUNT];
    NqOBJ *packers[BOX_COUNT];
};
// PAGE stands for the container given by the caller and is no index into packers, so it must be
// told apart first.
NqOBJ *container_of(const FrameMade *m, int box) { return box == PAGE ? m->manager : m->packers[box]; }

// Where the record keeps the widget of each row.
void widget_slots(PointwiseFrame &f, NqOBJ **slots[FIELD_COUNT])
{
    slots[F_TAGS] = &f.gad_tags;
    slots[F_CLEAR] = &f.gad_cleartag;
    slots[F_FLOAT] = &f.float_gad;
    slots[F_COLOR] = &f.color_gad;
    slots[F_VECTOR] = &f.vector_gad;
}

} // namespace

PointwiseTexts pointwise_texts(const NqCLASSREG *reg, const int (&entries)[10])
{
    auto text = [&](int i) { return (const char *)NqClassRegText(reg, entries[i]); };
    return {text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8), text(9)};
}

// Makes the boxes and widgets through lay_out, stores them in the record and then maps the widgets
// to the gadget. False means the layout failed; no widget is mapped in that case.
bool pointwise_build(const PointwiseScheme &s, PointwiseFrame &f, NqOBJ *gadget, NqOBJ *parent, NqOBJ *container,
                     bool row_fillx, const char *help, const PointwiseTexts &t)
{
    Box boxes[BOX_COUNT] = {frame_boxes[0], frame_boxes[1], frame_boxes[2], frame_boxes[3]};
    if (row_fillx) boxes[ROW].flags = p3page::FILLX;
    const FrameRows rows = frame_fields(s);
    const FrameLayout table = {boxes, BOX_COUNT, rows.fields, FIELD_COUNT};
    const char *texts[FIELD_COUNT][2] = {{t.attribute, t.attribute_tip},
                                         {t.clear, t.clear_tip},
                                         {t.value_float, t.value_float_tip},
                                         {t.value_color, t.value_color_tip},
                                         {t.value_vector, t.value_vector_tip}};
    FrameMade made = {container, {}, {}, {}};
    // Marks the packers that are made but not yet inserted in the container. On failure these
    // still belong to this function, and the widgets inside them go with them.
    bool pending[BOX_COUNT] = {};
    auto make_box = [&](int b) {
        return p3::make_box(boxes[b], parent, nullptr, help, container_of(&made, boxes[b].container), made.frames[b],
                            made.packers[b], pending[b]);
    };
    auto make = [&](int i) {
        const Field &row = rows.fields[i];
        return p3page::make_widget(row, gadget, parent, made.packers[row.container], texts[i][0], texts[i][1], help);
    };
    const bool laid_out = p3::lay_out(table, &made, pending, make_box, make, [](int) { return false; });
    if (!laid_out) {
        // What a packer not yet inserted holds goes with it; the rest belongs to the container.
        for (int i = 0; i < FIELD_COUNT; i++)
            if (pending[rows.fields[i].container]) made.widgets[i] = nullptr;
        p3::drop_pending(BOX_COUNT, made.packers, pending);
    }
    // The record is filled on failure too, with the widgets that outlived it and NULL for those
    // dropped with their packer, so it never keeps a pointer to a widget that is gone.
    NqOBJ **slots[FIELD_COUNT];
    widget_slots(f, slots);
    for (int i = 0; i < FIELD_COUNT; i++) *slots[i] = made.widgets[i];
    f.float_pack = made.packers[FLOAT_PACK];
    f.color_pack = made.packers[COLOR_PACK];
    f.vector_pack = made.packers[VECTOR_PACK];
    if (!laid_out) return false;
    // Mapped only once all exist.
    for (int i = 0; i < FIELD_COUNT; i++) p3page::map_widget(rows.fields[i], made.widgets[i], gadget);
    return true;
}

void pointwise_unmap(const PointwiseScheme &s, PointwiseFrame &f, NqOBJ *gadget)
{
    const FrameRows rows = frame_fields(s);
    NqOBJ **slots[FIELD_COUNT];
    widget_slots(f, slots);
    for (int i = 0; i < FIELD_COUNT; i++) p3page::release_widget(rows.fields[i], *slots[i], gadget);
}

// The constant rows are enough here, since the conversion doesn't depend on the scheme's methods
// that frame_fields would fill in. The color row is marked as taking no converter.
void pointwise_set_converter(PointwiseFrame &f, void *converter)
{
    NqOBJ **slots[FIELD_COUNT];
    widget_slots(f, slots);
    for (int i = 0; i < FIELD_COUNT; i++) p3page::convert_widget(frame_rows[i], *slots[i], converter);
}

// ---- refresh ----

int pointwise_update(const PointwiseScheme &s, PointwiseFrame &f, const PointwiseHost &h, NqOBJ *sellist)
{
    if (!f.tag_labels) return 0;
    // The attribute must be read before tag_count is cleared, because has_entry and the tag arrays
    // depend on the old table.
    bool had_entry = has_entry(f);
    NqINT remembered = had_entry ? f.tag_attribs[f.tag_index] : 0;
    f.tag_count = 0;
    f.tag_labels[0] = nullptr;

    // Fills the table by callback: the class sends addtagprop to the gadget for its bindings, and
    // those messages come back through pointwise_dispatch. The user channels below arrive the same
    // way through addusertag.
    if (NqCLASS *prim = NqClassFind(NqCLID_PRIMITIVE))
        NqCL_DISPATCHER(prim)(prim, (NqOBJ *)prim, NqPRIMCM_ENUMPOINTWISETAGBINDINGS, h.gadget,
                              NqIntToWord(s.addtagprop), nullptr);
    if (h.channels) {
        NqSendMsgA(h.channels, NqOLAYM_LOCKSHARED, NULL);
        NqSendMsg(h.channels, NqLLAYM_OOENUM, NqRA_TargetObject, h.gadget, NqRA_TargetMethod, NqIntToWord(s.addusertag),
                  NqTAG_END);
        NqSendMsgA(h.channels, NqOLAYM_RELEASE, NULL);
    }

    if (s.channel_list) add_object_channels(s, f, sellist);

    // The choice follows the attribute, not the position.
    f.tag_index = -1;
    // With attributes 10, 20, 30 and the second chosen, a rebuilt table of 10, 15, 20 moves the
    // index from 1 to 2. If 20 is gone the index stays -1, and the value refresh disables the
    // widgets.
    for (int i = 0; had_entry && i < f.tag_count; i++)
        if (f.tag_attribs[i] == remembered) {
            f.tag_index = i;
            break;
        }
    if (f.gad_tags)
        NqSetAttrs(f.gad_tags, NqMXILTGA_Labels, f.tag_labels, NqMXGA_Active, NqIntToWord(f.tag_index), NqTAG_END);
    enable_cycle(f, sellist);
    return pointwise_refresh_values(s, f, h, sellist);
}

// Compares the current attribute over the selected points of the selected objects and shows the
// result in the widget of its type. Returns 1 when the values differ, one is lacking or no entry
// is chosen, else 0.
int pointwise_refresh_values(const PointwiseScheme &s, PointwiseFrame &f, const PointwiseHost &h, NqOBJ *sellist)
{
    if (!has_entry(f)) {
        for (NqOBJ *w : {f.gad_cleartag, f.float_gad, f.vector_gad, f.color_gad}) disable(w, true);
        return 1;
    }
    NqINT attribute = f.tag_attribs[f.tag_index];
    NqINT type = f.tag_types[f.tag_index];
    int n = NqSubChannelCountOfType((NqTYPEID)type);
    // The value buffers hold four doubles, so the component count is kept within 0 to 4. With 0
    // components no two values can differ.
    if (n < 0) n = 0;
    if (n > 4) n = 4;

    // These defaults are what the widget shows when no selected point yields a value.
    double values[4] = {0.5, 0.5, 0.5, 0.5};
    int conflict = 0;
    bool first = true, clearable = false;
    {
        SharedSelection held(sellist);
        HeldObjects selected(sellist);
        for (NqOBJ *o : selected.objects) {
            long count = 0;
            const unsigned char *flags = point_selection(s, o, &count);
            // An object without a point selection takes no part in the comparison and causes no
            // conflict.
            if (!flags) continue;
            // The values in one answer when the object gives them so, else point by point.
            NqPOINTWISEVALUES all = {0, nullptr};
            const bool at_once =
                NqSendMsgA3(o, NqPRIMM_GETPOINTWISEVALUES, NqIntToWord(attribute), NULL, &all) && all.values;
            for (long i = 0; i < count && !conflict; i++) {
                if (!flags[i]) continue;
                double buffer[4] = {0, 0, 0, 0};
                const double *value = buffer;
                if (at_once) {
                    // An answer with fewer values than the object has points counts as a conflict,
                    // and the break below comes before the value is read. Points lie four doubles
                    // apart whatever the type, so point 5 starts at element 20.
                    if (i >= all.count) conflict = 1;
                    value = all.values + i * 4;
                } else if (!NqSendMsgA3(o, s.get_value, NqIntToWord(i), NqIntToWord(attribute), buffer)) {
                    conflict = 1;
                }
                if (conflict) break;
                // A value within reach of the one shown is shown in its place.
                for (int c = 0; c < n && !first && !conflict; c++)
                    if (!(fabs(value[c] - values[c]) <= SAME_VALUE)) conflict = 1;
                if (conflict) break;
                // The later value replaces the earlier one, so the next point is compared with its
                // predecessor: 0.3 and then 0.300004 agree, and 0.300004 is shown. The negated
                // test above also makes a NaN count as a conflict.
                for (int c = 0; c < n; c++) values[c] = value[c];
                first = false;
            }
            if (conflict) break;
        }
        // A separate pass, since the one above stops at a conflict and skips objects without
        // selected points, while removal works on whole objects. One object that answers for point
        // 0 is enough to enable the button.
        for (NqOBJ *o : selected.objects) {
            double buffer[4];
            if (NqSendMsgA3(o, s.get_value, NqIntToWord(0), NqIntToWord(attribute), buffer)) {
                clearable = true;
                break;
            }
        }
    }
    disable(f.gad_cleartag, !clearable);

    NqVECTOR shown = {values[0], values[1], values[2]};
    switch (type) {
    case NqTID_FLOAT:
        if (f.float_gad)
            NqSetAttrs(f.float_gad, NqGA_Conflict, NqIntToWord(conflict), NqFLGA_Float, &values[0], NqTAG_END);
        break;
    case NqTID_VECTOR:
        if (f.vector_gad)
            NqSetAttrs(f.vector_gad, NqGA_Conflict, NqIntToWord(conflict), NqVCGA_Vector, &shown, NqTAG_END);
        break;
    case NqTID_COLOR_RGB:
        if (f.color_gad)
            NqSetAttrs(f.color_gad, NqGA_Conflict, NqIntToWord(conflict), NqCOLGADA_Color, &shown, NqTAG_END);
        break;
    // Type 0 comes from a channel whose class gave no type. It has no value widget, so nothing is
    // set and no error is raised.
    case 0: break;
    default: NqError("internal"); break;
    }

    if (type != f.prev_type) {
        // The three arrays share the order float, vector, color. For a vector type hide is true,
        // false, true, so just the vector's packer is shown.
        const bool hide[3] = {type != NqTID_FLOAT, type != NqTID_VECTOR, type != NqTID_COLOR_RGB};
        NqOBJ *widgets[3] = {f.float_gad, f.vector_gad, f.color_gad};
        NqOBJ *packs[3] = {f.float_pack, f.vector_pack, f.color_pack};
        for (int i = 0; i < 3; i++) {
            disable(widgets[i], hide[i]);
            if (packs[i]) NqSetAttrs(packs[i], NqGMA_Stealth, NqIntToWord(hide[i]), NqTAG_END);
        }
        // Showing one packer and hiding another changes the space the frame needs, so the window
        // is fitted after the packers are switched.
        if (h.window) NqSendMsgA3(h.window, NqWGM_FIT, NULL, NULL, NULL);
        f.prev_type = type;
    }
    return conflict;
}

// The two changes that can alter the table or the values shown: pointwise_add_to_selection
// announces the first, and the second belongs to the removal that clear_attribute records.
bool pointwise_needs_update(const PointwiseScheme &s, NqINT tag)
{
    return tag == s.add_attribute || tag == s.remove_attribute;
}

// The method numbers are run-time values of the scheme, so they are compared one by one and can't
// be case labels. False leaves *result untouched and tells the caller that the method is not the
// frame's.
bool pointwise_dispatch(const PointwiseScheme &s, PointwiseFrame &f, const PointwiseHost &h, NqINT method, void *p1,
                        void *p2, void *p3, void **result)
{
    NqINT event = (NqINT)NqWordToInt(p1);
    if (method == s.addtagprop)
        add_tag_binding(f, (NqINT)NqWordToInt(p1), (NqCLID)NqWordToInt(p2));
    else if (method == s.addusertag)
        add_user_channel(f, (NqTAG *)p3);
    else if (method == s.tags)
        choose(f, h, (NqINT)NqWordToInt(p3));
    else if (method == s.cleartag)
        clear_attribute(s, f, h);
    else if (method == s.value_float)
        set_value(s, f, h, event, p3, NqWGK_FLOAT, f.float_gad, NqFLGA_Float, NqMCTP_FLOAT);
    else if (method == s.value_color)
        set_value(s, f, h, event, p3, NqWGK_COLOR, f.color_gad, NqCOLGADA_Color, NqMCTP_COLOR3);
    else if (method == s.value_vector)
        set_value(s, f, h, event, p3, NqWGK_VECTOR, f.vector_gad, NqVCGA_Vector, NqMCTP_VECTOR);
    else
        return false;
    *result = NqIntToWord(1);
    return true;
}

bool pointwise_page_methods(const PointwiseScheme &s, PointwiseFrame &f, const PointwiseHost &h, int method, void *p1,
                            void *p2, void *p3, void **result, bool refresh_without_list)
{
    // False means the caller goes on with the message. DELETE and DOUPDATE do the frame's share
    // and still give false, so the gadget's own handling follows; NEEDSUPDATE answers only for the
    // frame's own tags.
    switch (method) {
    case NqRM_DELETE: pointwise_unmap(s, f, h.gadget); return false;
    case NqPRPGADM_NEEDSUPDATE:
        if (!pointwise_needs_update(s, NqWordToInt(p3))) return false;
        *result = NqIntToWord(TRUE);
        return true;
    case NqPRPGADM_DOUPDATE:
        // A null list refreshes only where the caller allows it. The table is then rebuilt without
        // any object's own channels and the cycle is disabled.
        if (p3 || refresh_without_list) pointwise_update(s, f, h, (NqOBJ *)p3);
        return false;
    default: return pointwise_dispatch(s, f, h, method, p1, p2, p3, result);
    }
}

void pointwise_page_tag(PointwiseFrame &f, const NqTAG *t, bool creating, NqOBJ *window, NqOBJ **channels)
{
    switch (t->ident) {
    case NqPRPGADA_Channels:
        if (channels) *channels = (NqOBJ *)t->value;
        break;
    case NqPRPGADA_UnitConverter: pointwise_set_converter(f, t->value); break;
    case NqWGA_Parent: {
        // During creation the widgets are made with the right parent already, and the same window
        // again needs no move. Only the five widgets are given the new parent, not their packers.
        if (!window || creating || (NqOBJ *)t->value == window) break;
        NqOBJ **slots[FIELD_COUNT];
        widget_slots(f, slots);
        for (NqOBJ **w : slots) reparent(*w, (NqOBJ *)t->value);
        break;
    }
    default: break;
    }
}

// ---- the extension method ----

bool pointwise_register_extension(NqAPP *app, const PointwiseScheme &s, NqEXTENSIONMETHODFUNC function)
{
    // The application is kept before the class is looked up, so macros() can work even when this
    // returns false for a missing layer class.
    recording_app = app;
    if (!NqClassFind(NqCLID_PRIMLAYER)) return false;
    return NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)s.extension, function) != 0;
}

void pointwise_keep_app(NqAPP *app) { recording_app = app; }

// Adds the attribute described by the tags to the selected objects of the layer, under its
// exclusive lock. The answer is 1 in any case, also for a null layer.
void *pointwise_add_to_selection(const PointwiseScheme &s, NqOBJ *layer, NqTAG *tags)
{
    if (!layer) return NqIntToWord(1);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *sellist = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &sellist, NqTAG_END);
    {
        SharedSelection held(sellist);
        // The undo copy has to come before the first object is changed, or it would already hold
        // the new attribute.
        NqSendMsgA(layer, NqOLAYM_DOUNDOCOPY, NULL);
        HeldObjects selected(sellist);
        for (NqOBJ *o : selected.objects) NqSendMsgA3(o, s.add_attribute, nullptr, nullptr, tags);
    }
    // Sent with add_attribute as the changed tag, the one pointwise_needs_update looks for. The
    // layer is still locked at this point, while the select list has been released.
    NqSendMsg(layer, NqMM_CHANGED, s.add_attribute, nullptr, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return NqIntToWord(1);
}

} // namespace p3
