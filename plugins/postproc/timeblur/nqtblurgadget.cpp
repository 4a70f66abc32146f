// The time-blur gadget (1564, "nqtblurg"): the time-blur model's property editor in the host's
// post-effect window. Three framed groups (channels, frame range, geometric weighting) and the
// host's frame-sequence editor; every change the user makes is one undoable attribute change
// of the model, and the gadget follows the model's changes.
#include <string.h>

#include <new>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqchannelgad.h"
#include "nqgad/nqimageeffectgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqraytr/nqpostproc.h"
#include "nqshade/nquserimage.h"
#include "nqwin/nqframe.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "oops/nqwidget.h"
#include "plugins/postproc/timeblur/nqtblur.h"

namespace {

// Puts a time-blur model on screen and turns what the user does into changes of that model.
// Creation builds the widgets, maps their changes to methods of the gadget, applies the creation
// tags and fills the widgets from the model. From then on data runs in a circle: a widget's change
// arrives in gadget_dispatch, edit() writes it to the model through the effect layer, and the
// model's notice comes back as NqRM_UPDATE, where update() sets the widgets. The channel cycles
// share one label array, filled from the model's image, and work with indexes into it while the
// model stores names. Messages can end in the gadget's own deletion, so set() and update() hold
// the object and test for that before they touch its data again.
NqCLASSREG gadget_reg;
NqAPP *gadget_app = nullptr;

// Each value is the index of its row in gadget_texts, so both lists must keep the same order. The
// assertion below the table compares the number of rows only; two swapped rows would go unnoticed
// there.
enum {
    kBefore,
    kBeforeTip,
    kAfter,
    kAfterTip,
    kChannel,
    kChannelTip,
    kThreshold,
    kThresholdTip,
    kWeight,
    kWeightTip,
    kDestination,
    kDestinationTip,
    kNormal,
    kDistance,
    kBlurFrame,
    kRangeFrame,
    kWeightFrame,
};
NqLOCALE gadget_texts[] = {
    {(char *)"BeforeFrames", (char *)"Blur Start", 0},
    {(char *)"BeforeFramesTip", (char *)"Blur starts this many frames before the current frame", 0},
    {(char *)"AfterFrames", (char *)"Blur End", 0},
    {(char *)"AfterFramesTip", (char *)"Blur ends this many frames after the current frame", 0},
    {(char *)"Channel", (char *)"Source", 0},
    {(char *)"ChannelTip", (char *)"Image file channel to blur", 0},
    {(char *)"ThresholdChannel", (char *)"Range Channel", 0},
    {(char *)"ThresholdChannelTip", (char *)"Optional image file channel which controls blurred frame range", 0},
    {(char *)"Weight", (char *)"Geometric Weight", 0},
    {(char *)"WeightTip", (char *)"How much blurring is weighted by geometric continuity", 0},
    {(char *)"DestinationChannel", (char *)"Destination", 0},
    {(char *)"DestinationChannelTip", (char *)"The post image channel to which blurred result is stored", 0},
    {(char *)"Normal", (char *)"Normal", 0},
    {(char *)"Distance", (char *)"Distance", 0},
    {(char *)"ChannelFrame", (char *)"Channels", 0},
    {(char *)"RangeFrame", (char *)"Frame Range", 0},
    {(char *)"WeightFrame", (char *)"Geometric Weighting", 0},
};
static_assert(sizeof gadget_texts / sizeof gadget_texts[0] == 17, "the gadget's catalogue");

// Takes the text from the registered catalogue and falls back to the built-in row when that gives
// NULL or an empty string, so a caller gets a usable text for each index of the enum.
const char *text(int n)
{
    const char *t = NqClassRegText(&gadget_reg, n);
    return t && *t ? t : gadget_texts[n].value;
}

const char *const kHelp = "models/posteffects/frameblureffect";
// A list ended by 0. The destination gadget gets its address, so it has static storage and
// outlasts build().
const NqCLID phases[] = {NqCLID_PHASEIMAGEPROCESSING, 0};

// Plain data without constructors: a copied gadget has this block cleared with memset, so members
// that need construction must not be added. A NULL pointer means not made or already let go, which
// is what the teardown of a half-built gadget relies on.
struct GadgetData {
    NqOBJ *window;
    // The outermost packer. The gadget holds one reference on it from build() to release().
    NqOBJ *packer;
    // Held without a reference: the gadget is registered as the model's dependent and clears this
    // when NqRM_UNREF names the model.
    NqOBJ *model;
    NqOBJ *gad_from;
    NqOBJ *gad_to;
    NqOBJ *gad_dest;
    NqOBJ *gad_source;
    NqOBJ *gad_tgch;
    NqOBJ *gad_normal;
    NqOBJ *gad_distance;
    NqOBJ *gad_w;
    NqOBJ *gad_img;
    NqOBJ *blurframe;
    NqOBJ *weightframe;
    NqOBJ *rangeframe;
    // The array is owned here and lent to the cycles in `cycles`; it may move when it grows, so
    // they must be given the new address after a rebuild.
    char **channel_labels;
    // Labels in use, the closing NULL not counted.
    NqINT channel_count;
    // Slots in the array. NqFreeMem is told the block's size, so this must match the last
    // allocation exactly.
    NqINT allocated;
    NqINT min_width, min_height;
    // While this is 0, update() does nothing; becoming visible again brings a full update that
    // catches up on what was missed.
    NqINT visible;
    NqOBJ *effectlayer;
    // Its address goes into the shared edit function, so it is kept here, where its value lasts
    // from one event to the next.
    NqINT undo_active;
};

GadgetData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<GadgetData *>(NqCL_IADDR(cl, obj)); }

// The value widgets and the methods their changes are mapped to, in the order they are made.
struct Mapped {
    NqOBJ *GadgetData::*widget;
    int method;
};
// Read by map_all for mapping and for unmapping, so both cover the same widgets. A new value
// widget needs a row here and a case in gadget_dispatch.
const Mapped mapped[] = {
    {&GadgetData::gad_dest, NqTBLURGM_DESTCHANGED}, {&GadgetData::gad_source, NqTBLURGM_SOURCECHANGED},
    {&GadgetData::gad_from, NqTBLURGM_BEFORE},      {&GadgetData::gad_to, NqTBLURGM_AFTER},
    {&GadgetData::gad_tgch, NqTBLURGM_TGCHCHANGED}, {&GadgetData::gad_w, NqTBLURGM_GWEIGHT},
    {&GadgetData::gad_normal, NqTBLURGM_NORMAL},    {&GadgetData::gad_distance, NqTBLURGM_DISTANCE},
};
// The widgets that borrow channel_labels. A cycle left out of this list would keep a pointer to a
// freed array after a rebuild.
NqOBJ *GadgetData::*const cycles[] = {&GadgetData::gad_source, &GadgetData::gad_tgch, &GadgetData::gad_normal,
                                      &GadgetData::gad_distance};

// ---- the channel labels: label 0 is "" (no channel), always a NULL after the last ----

void free_labels(GadgetData *d)
{
    for (NqINT i = 0; i < d->channel_count; ++i) NqStrFree(d->channel_labels[i]);
    if (d->channel_labels) NqFreeMem(d->channel_labels, sizeof(char *) * (size_t)d->allocated);
    // The fields are reset so that the list can be filled anew or freed a second time. The cycles
    // still hold the old address here; the caller has to replace or clear it.
    d->channel_labels = nullptr;
    d->channel_count = d->allocated = 0;
}

// Appends a copy of the name. A NULL name or a lack of memory gives false and leaves the labels as
// they were.
bool add_label(GadgetData *d, const char *name)
{
    if (!name) return false;
    // Room is needed for the new label and the NULL after it. The first call finds 0 + 1 >= 0 and
    // allocates 10 slots; these take 9 labels, and the tenth call finds 9 + 1 >= 10 and grows the
    // array to 20.
    if (d->channel_count + 1 >= d->allocated) {
        const NqINT grown = d->allocated + 10;
        char **more = (char **)NqAllocMem(sizeof(char *) * (size_t)grown, NqMEMF_CLEAR);
        // The old array is still in place at this point, so running out of memory loses nothing.
        if (!more) return false;
        if (d->channel_labels) {
            // The closing NULL is not copied; it is written again below, after the new label.
            memcpy(more, d->channel_labels, sizeof(char *) * (size_t)d->channel_count);
            NqFreeMem(d->channel_labels, sizeof(char *) * (size_t)d->allocated);
        }
        d->channel_labels = more;
        d->allocated = grown;
    }
    // Copied before the count goes up, so a failure cannot leave a NULL counted as a label.
    char *copy = NqStrDup(name);
    if (!copy) return false;
    d->channel_labels[d->channel_count++] = copy;
    d->channel_labels[d->channel_count] = nullptr;
    return true;
}

// The exact, case-sensitive position of a name, or -1 for NULL or a name not in the list. If a
// name occurs twice, the first one counts. An empty name gives 0, because rebuild_labels puts ""
// in first.
int label_index(const GadgetData *d, const char *name)
{
    if (!name) return -1;
    for (NqINT i = 0; i < d->channel_count; ++i)
        if (strcmp(d->channel_labels[i], name) == 0) return (int)i;
    return -1;
}

// The reverse of label_index. An index out of range gives NULL, which edit() takes as no change.
const char *label_at(const GadgetData *d, int i)
{
    return i >= 0 && i < d->channel_count ? d->channel_labels[i] : nullptr;
}

// ---- the model ----

NqOBJ *image_of(NqOBJ *model)
{
    // No reference is taken: the image stays the model's. Without a model the result is NULL.
    NqOBJ *img = nullptr;
    if (model) NqGetAttrs(model, NqTBLURMA_Image, &img, NqTAG_END);
    return img;
}

// A missing text becomes "", so that it can go straight to strcmp and finds label 0, the entry for
// no channel.
const char *model_text(NqOBJ *model, NqINT tag)
{
    const char *s = nullptr;
    NqGetAttrs(model, tag, &s, NqTAG_END);
    return s ? s : "";
}

// Makes the label list anew from the model's image and hands it to the cycles. It does not choose
// the active entries; update() does that afterwards, because the indexes may have moved.
void rebuild_labels(NqOBJ *obj, GadgetData *d)
{
    free_labels(d);
    // Must come first: label 0 stands for no channel, also when there is no image and this is the
    // whole list.
    add_label(d, "");
    // The image is given this gadget and NqTBLURGM_ADDCHANNEL to call with. Those calls come in
    // through gadget_dispatch and reach add_label, so the list grows while this message runs.
    if (NqOBJ *img = image_of(d->model))
        NqSendMsgA3(img, NqUIMGM_ENUMCHANNELS, obj, NqIntToWord(NqTBLURGM_ADDCHANNEL), nullptr);
    // Done last, since the array may have been reallocated while the labels came in.
    for (NqOBJ *GadgetData::*c : cycles)
        if (d->*c) NqSetAttrs(d->*c, NqMXILTGA_Labels, d->channel_labels, NqTAG_END);
}

// Brings the widgets in line with the model. `a` is the attribute that changed, or 0 for all of
// them. NULL means that nothing was shown, because the gadget is hidden or has no packer, or that
// it was deleted on the way.
void *update(NqCLASS *cl, NqOBJ *obj, NqINT a)
{
    GadgetData *d = Data(cl, obj);
    if (!d->visible || !d->packer) return nullptr;
    NqOBJ *m = d->model;
    // Without a model there is nothing to read, and the widgets keep what they show.
    if (!m) return NqIntToWord(1);
    NqHeld held(obj);
    if (a == 0 || a == NqTBLURMA_Before) {
        NqINT v = 0;
        NqGetAttrs(m, NqTBLURMA_Before, &v, NqTAG_END);
        NqSetAttrs(d->gad_from, NqGSLA_Level, NqIntToWord(v), NqTAG_END);
    }
    if (a == 0 || a == NqTBLURMA_After) {
        NqINT v = 0;
        NqGetAttrs(m, NqTBLURMA_After, &v, NqTAG_END);
        NqSetAttrs(d->gad_to, NqGSLA_Level, NqIntToWord(v), NqTAG_END);
    }
    // A new image file brings other channels, so the labels come before the cycles' active entries
    // are looked up further down.
    if (a == 0 || a == NqUIMGA_ImageFile) {
        rebuild_labels(obj, d);
        // `d` lies inside the object, so it must not be touched once the object is deleted.
        if (held.deleted()) return nullptr;
        // The window is fitted on a full update only, not each time a single attribute changes.
        if (a == 0 && d->window) NqSendMsgA3(d->window, NqWGM_FIT, nullptr, nullptr, nullptr);
    }
    if (held.deleted()) return nullptr;
    if (a == 0 && d->gad_img) NqSendMsgA3(d->gad_img, NqRM_UPDATE, nullptr, nullptr, nullptr);
    if (a == 0 || a == NqTBLURMA_Destination)
        NqSetAttrs(d->gad_dest, NqCHANGA_ChannelName, model_text(m, NqTBLURMA_Destination), NqTAG_END);
    const struct {
        NqOBJ *GadgetData::*cycle;
        NqINT tag;
    } named[] = {{&GadgetData::gad_source, NqTBLURMA_Channel},
                 {&GadgetData::gad_tgch, NqTBLURMA_TriggerChannel},
                 {&GadgetData::gad_normal, NqTBLURMA_NormalChannel},
                 {&GadgetData::gad_distance, NqTBLURMA_DistanceChannel}};
    for (const auto &n : named) {
        // A change of the image file lets all four cycles through although none of their names
        // changed: the labels are new, so a name that was label 3 may now be label 1.
        if (a != 0 && a != n.tag && a != NqUIMGA_ImageFile) continue;
        const int at = label_index(d, model_text(m, n.tag));
        // A name that the image does not have gives -1: no entry is active and the cycle is marked
        // as in conflict, while the model keeps its name.
        NqSetAttrs(d->*n.cycle, NqMXGA_Active, NqIntToWord(at), NqGA_Conflict, NqIntToWord(at < 0), NqTAG_END);
    }
    if (a == 0 || a == NqTBLURMA_GWeight) {
        NqFLOAT w = 0;
        NqGetAttrs(m, NqTBLURMA_GWeight, &w, NqTAG_END);
        NqSetAttrs(d->gad_w, NqFLGA_Float, &w, NqTAG_END);
        // The normal and distance channels are for weighting, so a weight of practically zero
        // disables their cycles: 0 disables them, 0.5 enables them.
        for (NqOBJ *c : {d->gad_normal, d->gad_distance})
            NqSetAttrs(c, NqGA_Disabled, NqIntToWord(w < 1e-6), NqTAG_END);
    }
    return NqIntToWord(1);
}

// One user edit as one undoable change: written to the effects edited (the selected objects of
// the effect layer, the model among them) inside the layer's undo. A text the model has already
// is no change.
void *edit(NqCLASS *cl, NqOBJ *obj, NqINT tag, void *value, int kind, void *event, int flag)
{
    // The widgets are not touched here. They follow when the model reports its change and update()
    // runs.
    GadgetData *d = Data(cl, obj);
    if (!d->model) return nullptr;
    // This also takes in a NULL text, which label_at gives for an index out of range. Such an
    // event counts as handled and leaves no undo step. Numbers are not compared; they are passed
    // on each time.
    if (kind == NqMCTP_STRING && (!value || strcmp(model_text(d->model, tag), (const char *)value) == 0)) return obj;
    // The layer is passed, not the model. Without a layer set through NqWGA_UserData, this
    // argument is NULL.
    NqSetModelAttributeFromGadgetEvent(nullptr, d->effectlayer, nullptr, tag, value, kind, NqWordToInt(event), flag,
                                       &d->undo_active);
    return obj;
}

// ---- attributes ----

void set_model(NqCLASS *cl, NqOBJ *obj, NqOBJ *model)
{
    GadgetData *d = Data(cl, obj);
    // Setting the same model again must not register the gadget as a dependent twice.
    if (d->model == model) return;
    // The old model is left before the new one is stored, so the gadget is a dependent of one
    // model at a time. Neither call takes a reference.
    if (d->model) NqSendMsgA3(d->model, NqMM_REMOVEDEPENDENT, nullptr, nullptr, obj);
    d->model = model;
    if (model) NqSendMsgA3(model, NqMM_ADDDEPENDENT, nullptr, nullptr, obj);
    for (NqOBJ *w : {d->gad_from, d->gad_to, d->gad_w})
        if (w) NqSetAttrs(w, NqWGA_Model, model, NqTAG_END);
    // The frame-sequence editor works on the image inside the model, so it gets that image and not
    // the model itself.
    if (d->gad_img) NqSetAttrs(d->gad_img, NqWGA_Model, image_of(model), NqTAG_END);
}

// The tags the gadget handles itself; the others go on (outside creation) to the superclass.
void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    GadgetData *d = Data(cl, obj);
    NqHeld held(obj);
    // The update waits until all tags are taken, so a SET with both a model and Visible refreshes
    // the widgets once, with the final state.
    bool update_all = false;
    // Tags for the superclass are collected here and sent in one SET after the loop.
    std::vector<NqTAG> rest;
    for (NqTAG *t; (t = NqTagNext(&tags)) != nullptr;) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            // The frames and the image editor are the window's direct children. The other widgets
            // have a frame as parent and move along with it.
            if (!creating)
                for (NqOBJ *w : {d->blurframe, d->rangeframe, d->weightframe, d->gad_img})
                    if (w) NqSetAttrs(w, NqWGA_Parent, d->window, NqTAG_END);
            rest.push_back(*t);
            break;
        case NqWGA_Left:
        case NqWGA_Top:
        case NqWGA_Width:
        case NqWGA_Height:
        case NqWGA_MinWidth:
        case NqWGA_MinHeight:
            // The packer lays out the whole gadget, so position and size end here and are not sent
            // to the superclass; get() reads them back from the packer.
            if (d->packer) NqSetAttrs(d->packer, t->ident, t->value, NqTAG_END);
            break;
        case NqWGA_Visible:
            if (d->packer) NqSetAttrs(d->packer, NqWGA_Visible, t->value, NqTAG_END);
            d->visible = NqWordToInt(t->value) != 0;
            update_all = update_all || d->visible;
            break;
        case NqWGA_UserData:
            // The user data is the effect layer whose undo edit() uses. It is consumed here and
            // not passed on.
            d->effectlayer = (NqOBJ *)t->value;
            if (d->gad_img) NqSetAttrs(d->gad_img, NqUIMGDA_Layer, d->effectlayer, NqTAG_END);
            break;
        case NqWGA_Model:
            set_model(cl, obj, (NqOBJ *)t->value);
            update_all = true;
            // The superclass gets the model as well, during creation too.
            rest.push_back(*t);
            break;
        case NqIMGEFFGA_Channels:
            // The channels offered by the host become the model of the destination gadget, which
            // has no part in the time-blur model's label list.
            if (d->gad_dest) NqSetAttrs(d->gad_dest, NqWGA_Model, t->value, NqTAG_END);
            break;
        case NqIMGEFFGA_UnitConverter:
            if (d->gad_w) NqSetAttrs(d->gad_w, NqFLGA_UnitConverter, t->value, NqTAG_END);
            if (!creating) rest.push_back(*t);
            break;
        // Dropped on purpose of the case: these neither change a widget here nor reach the
        // superclass.
        case NqGA_Text:
        case NqGA_Disabled:
        case NqGA_Conflict: break;
        default:
            // In creation the superclass has had the tags already, through NqAttrCreate, so they
            // are not sent a second time.
            if (!creating) rest.push_back(*t);
            break;
        }
        // Any of the messages above may have led to the gadget's deletion, and the next tag would
        // write into its data.
        if (held.deleted()) return nullptr;
    }
    void *answer = obj;
    if (!rest.empty()) {
        // The collected list has lost the original end mark and needs its own.
        rest.push_back({NqTAG_END, nullptr});
        answer = NqDoSuperA3(cl, obj, NqRM_SET, nullptr, nullptr, rest.data());
        if (held.deleted()) return nullptr;
    }
    // Runs after the superclass has taken its tags. While the gadget is hidden, update() returns
    // at once.
    if (update_all) update(cl, obj, 0);
    return answer;
}

// Position, size and alignment are answered by the packer. The rest goes to the superclass in one
// GET, as do these when there is no packer, which is the state of a copied gadget.
void *get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    GadgetData *d = Data(cl, obj);
    std::vector<NqTAG> rest;
    for (NqTAG *t; (t = NqTagNext(&tags)) != nullptr;) {
        switch (t->ident) {
        case NqWGA_Left:
        case NqWGA_Top:
        case NqWGA_Width:
        case NqWGA_Height:
        case NqWGA_MinWidth:
        case NqWGA_MinHeight:
        case NqWGA_AlignX:
        case NqWGA_AlignY:
            if (d->packer) {
                NqGetAttrs(d->packer, t->ident, t->value, NqTAG_END);
                break;
            }
            rest.push_back(*t);
            break;
        default: rest.push_back(*t); break;
        }
    }
    // If the packer answered everything, the superclass is not asked at all.
    if (rest.empty()) return obj;
    rest.push_back({NqTAG_END, nullptr});
    return NqDoSuperA3(cl, obj, NqRM_GET, nullptr, nullptr, rest.data());
}

// The gadget's state lives in its widgets and its model: the table lists no row of its own.
const NqTAGNAME gadget_attrs[] = {NqTableEnd().quiet()};
const NqATTRCLASS gadget_class = {gadget_attrs, nullptr, "TimeBlurGadget", nullptr, nullptr, nullptr};

// ---- the layout ----

void insert(NqOBJ *packer, NqOBJ *slave, int flags, int anchor)
{
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor,
              NqIntToWord(anchor), NqTAG_END);
}

// Without a frame the frame tag turns into NqTAG_IGNORE, so one call serves plain and framed
// packers.
NqOBJ *make_packer(NqOBJ *frame)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), frame ? NqGMA_Frame : NqTAG_IGNORE,
                                   frame, NqTAG_END);
}

// A frame with its own packer in `into`; NULL (and the frame detached) when its packer cannot be made.
NqOBJ *make_frame(GadgetData *d, NqOBJ *into, int title, NqOBJ **frame)
{
    *frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text, text(title), NqWGA_HelpURL,
                                     kHelp, NqTAG_END);
    if (!*frame) return nullptr;
    NqOBJ *p = make_packer(*frame);
    if (!p) {
        // The frame is already a child of the window, so it is taken out of it before it is
        // deleted.
        NqSetAttrs(*frame, NqWGA_Parent, nullptr, NqTAG_END);
        NqObjectDelete(*frame);
        *frame = nullptr;
        return nullptr;
    }
    insert(into, p, NqPAPF_FILLX, NqPAAF_ALIGN);
    return p;
}

// Makes a widget and packs it below the previous one. A negative label or tip leaves that tag out
// through NqTAG_IGNORE, and `more` is chained behind the common tags. If the widget cannot be
// made, nothing is packed and the result is NULL.
NqOBJ *widget(NqCLID clid, NqOBJ *parent, NqOBJ *packer, int label, int tip, NqTAG *more)
{
    NqOBJ *w = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, parent, label >= 0 ? NqGA_Text : NqTAG_IGNORE,
                                       label >= 0 ? text(label) : nullptr, tip >= 0 ? NqGA_ToolTip : NqTAG_IGNORE,
                                       tip >= 0 ? text(tip) : nullptr, NqWGA_HelpURL, kHelp,
                                       more ? NqTAG_MORE : NqTAG_END, more);
    if (w) insert(packer, w, NqPAPF_FILLX, NqPAAF_ALIGN);
    return w;
}

// Builds from the outside in: the outer packer holds p1, and p1 holds p2 with the three frames,
// followed by the image editor. On false, what was made so far stays in `d`, and the caller
// deletes the gadget so that release() takes it apart. d->window and the first label must be set
// before the call.
bool build(GadgetData *d)
{
    d->packer = make_packer(nullptr);
    if (!d->packer) return false;
    // This reference is the gadget's own and is given back in release().
    NqSendMsgA(d->packer, NqRM_REF, nullptr);
    NqOBJ *p1 = make_packer(nullptr);
    if (!p1) return false;
    insert(d->packer, p1, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, NqPAAF_ALIGN);
    NqOBJ *p2 = make_packer(nullptr);
    if (!p2) return false;
    insert(p1, p2, NqPAPF_FILLX, NqPAAF_ALIGN);
    d->gad_img = (NqOBJ *)NqObjectCreate(NqCLID_USERIMAGEGADGET, NqWGA_Parent, d->window, NqUIMGDCA_FitCode,
                                         NqIntToWord(0), NqWGA_HelpURL, kHelp, NqTAG_END);
    if (!d->gad_img) return false;
    // The image editor may expand in both directions, whereas p2 fills the width only, so extra
    // height goes to the editor.
    insert(p1, d->gad_img, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, 7);

    NqOBJ *channels = make_frame(d, p2, kBlurFrame, &d->blurframe);
    if (!channels) return false;
    NqTAG dest[] = {{NqCHANGA_Phases, (void *)phases}, {NqTAG_END, nullptr}};
    d->gad_dest = widget(NqCLID_CHANNELGADGET, d->blurframe, channels, kDestination, kDestinationTip, dest);
    // The same array goes to all four cycles. At this point it holds just the empty label that
    // create() added; update() brings the real ones.
    NqTAG labels[] = {{NqMXILTGA_Labels, d->channel_labels}, {NqTAG_END, nullptr}};
    d->gad_source = widget(NqCLID_CYCLE, d->blurframe, channels, kChannel, kChannelTip, labels);

    NqOBJ *range = make_frame(d, p2, kRangeFrame, &d->rangeframe);
    if (!range) return false;
    // The limits 0 and 50 are those of the model's Before and After attributes and have to change
    // together with them. The level 1 is only a start value that the first update replaces.
    NqTAG slider[] = {{NqGSLA_Level, NqIntToWord(1)},
                      {NqGSLA_Min, NqIntToWord(0)},
                      {NqGSLA_Max, NqIntToWord(50)},
                      {NqTAG_END, nullptr}};
    d->gad_from = widget(NqCLID_SLIDER, d->rangeframe, range, kBefore, kBeforeTip, slider);
    d->gad_to = widget(NqCLID_SLIDER, d->rangeframe, range, kAfter, kAfterTip, slider);
    d->gad_tgch = widget(NqCLID_CYCLE, d->rangeframe, range, kThreshold, kThresholdTip, labels);

    NqOBJ *weighting = make_frame(d, p2, kWeightFrame, &d->weightframe);
    if (!weighting) return false;
    NqTAG unit[] = {{NqFLGA_UnitType, NqIntToWord(4)}, {NqTAG_END, nullptr}};
    d->gad_w = widget(NqCLID_FLOATGADGET, d->weightframe, weighting, kWeight, kWeightTip, unit);
    d->gad_normal = widget(NqCLID_CYCLE, d->weightframe, weighting, kNormal, -1, labels);
    d->gad_distance = widget(NqCLID_CYCLE, d->weightframe, weighting, kDistance, -1, labels);
    return true;
}

// `method` is NqWGM_MAPCHANGES or NqWGM_UNMAPCHANGES. Widgets that were not made are skipped,
// which lets release() call this on a half-built gadget.
void map_all(GadgetData *d, NqOBJ *obj, int method)
{
    for (const Mapped &m : mapped)
        if (NqOBJ *w = d->*m.widget)
            NqSendMsg(w, method, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(m.method), NqTAG_END);
}

// What the gadget made, taken apart (a half-made one too).
void release(GadgetData *d, NqOBJ *obj)
{
    // Unmapped first, so that clearing the widgets below does not come back to the gadget as edits
    // of the user.
    map_all(d, obj, NqWGM_UNMAPCHANGES);
    if (d->model) NqSendMsgA3(d->model, NqMM_REMOVEDEPENDENT, nullptr, nullptr, obj);
    d->model = nullptr;
    if (d->gad_dest) NqSetAttrs(d->gad_dest, NqWGA_Model, nullptr, NqTAG_END);
    // The cycles must let go of the label array before free_labels gives it back.
    for (NqOBJ *GadgetData::*c : cycles)
        if (d->*c) NqSetAttrs(d->*c, NqMXILTGA_Labels, nullptr, NqTAG_END);
    if (d->gad_w) NqSetAttrs(d->gad_w, NqFLGA_UnitConverter, nullptr, NqTAG_END);
    if (d->gad_img) NqSetAttrs(d->gad_img, NqUIMGDA_Layer, nullptr, NqTAG_END);
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, nullptr);
    d->packer = nullptr;
    free_labels(d);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &gadget_class);
    if (!o) return nullptr;
    GadgetData *d = Data(cl, o);
    // Set before build(), because the frames and the image editor take their parent from here.
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, nullptr);
    // The order matters: the label array has to exist when build() passes it to the cycles.
    if (!add_label(d, "") || !build(d)) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("The time-blur gadget could not make its widgets");
        NqTAG detach[] = {{NqWGA_Parent, nullptr}, {NqTAG_END, nullptr}};
        // The half-made gadget is taken from its parent through the superclass, past its own
        // set(). Deleting it then leads to release(), which copes with missing parts.
        NqDoSuperA3(cl, o, NqRM_SET, nullptr, nullptr, detach);
        NqObjectDelete(o);
        return nullptr;
    }
    map_all(d, o, NqWGM_MAPCHANGES);
    set(cl, o, tags, true);
    // Opens the way for the first full update, which comes when widgets, mapping and creation tags
    // are all in place.
    d->visible = 1;
    update(cl, o, 0);
    return o;
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A message to the class itself has no gadget data behind it, so these are dealt with before
    // Data() is used.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&gadget_reg);
            gadget_app = nullptr;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    GadgetData *d = Data(cl, obj);
    switch (method) {
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get(cl, obj, (NqTAG *)p3);
    case NqRM_COPY: {
        // A copy is made without widgets, model or labels: it shows nothing.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gadget_class);
        // The copied block still points to the source's widgets, model and labels. Left as it is,
        // deleting the copy would release them a second time.
        if (c) memset(Data(cl, c), 0, sizeof(GadgetData));
        return c;
    }
    // The break leads on to the attribute table and the superclass, which finish the deletion.
    case NqRM_DELETE: release(d, obj); break;
    // p3 carries the changed attribute; 0 asks for a full update.
    case NqRM_UPDATE: return update(cl, obj, NqWordToInt(p3));
    case NqRM_UNREF:
        // The model is going away. Clearing it through a SET also removes the dependency and lets
        // go of the model in the value widgets and the image editor.
        if (p3 && (NqOBJ *)p3 == d->model) NqSetAttrs(obj, NqWGA_Model, nullptr, NqTAG_END);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REFRESH: return d->packer ? NqSendMsgA3(d->packer, method, p1, p2, p3) : nullptr;
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // The message is passed on to the image editor after the superclass has had it.
        if (d->gad_img) NqSendMsgA3(d->gad_img, method, p1, p2, p3);
        return NqIntToWord(1);
    case NqTBLURGM_SOURCECHANGED:
        // The cycle reports an index in p3. It is turned into the channel's name here, because the
        // model stores names and indexes change with the image.
        return edit(cl, obj, NqTBLURMA_Channel, (void *)label_at(d, NqWordToInt(p3)), NqMCTP_STRING, p1, 0);
    case NqTBLURGM_TGCHCHANGED:
        return edit(cl, obj, NqTBLURMA_TriggerChannel, (void *)label_at(d, NqWordToInt(p3)), NqMCTP_STRING, p1, 0);
    case NqTBLURGM_NORMAL:
        return edit(cl, obj, NqTBLURMA_NormalChannel, (void *)label_at(d, NqWordToInt(p3)), NqMCTP_STRING, p1, 0);
    case NqTBLURGM_DISTANCE:
        return edit(cl, obj, NqTBLURMA_DistanceChannel, (void *)label_at(d, NqWordToInt(p3)), NqMCTP_STRING, p1, 0);
    case NqTBLURGM_DESTCHANGED: {
        // The channel gadget sends a tag whose value is the name, not an index. Without a tag the
        // edit gets NULL and changes nothing.
        const NqTAG *picked = (const NqTAG *)p3;
        return edit(cl, obj, NqTBLURMA_Destination, picked ? picked->value : nullptr, NqMCTP_STRING, p1, 0);
    }
    // Sent by the image while rebuild_labels runs. NULL tells the sender that the label could not
    // be stored.
    case NqTBLURGM_ADDCHANNEL: return add_label(d, (const char *)p3) ? obj : nullptr;
    case NqTBLURGM_GWEIGHT: return edit(cl, obj, NqTBLURMA_GWeight, p3, NqMCTP_FLOAT, p1, 1);
    case NqTBLURGM_BEFORE: return edit(cl, obj, NqTBLURMA_Before, p3, NqMCTP_INT, p1, 1);
    case NqTBLURGM_AFTER: return edit(cl, obj, NqTBLURMA_After, p3, NqMCTP_INT, p1, 1);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterTimeBlurGadgetClass(NqAPP *app)
{
    // A repeated call finds the class registered and succeeds without doing anything.
    if (gadget_reg.cl) return 1;
    // The superclass has to be registered before this class, and the model class this editor works
    // with is registered along with it.
    if (!NqRegisterImageEffectGadgetClass(app) || !NqRegisterTimeBlurModelClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IMAGEEFFECTGADGET,
                                   NqCLID_TIMEBLURGADGET,
                                   gadget_dispatch,
                                   (int)sizeof(GadgetData),
                                   "nqtblurg",
                                   "nqtblur",
                                   gadget_texts,
                                   (int)(sizeof gadget_texts / sizeof gadget_texts[0]),
                                   nullptr,
                                   "Nordquil"};
    if (!NqClassRegister(app, &def, &gadget_reg)) return 0;
    gadget_app = app;
    return 1;
}
