// The PSD render output ("opsd", 2245): an ordered list of named layers and an alpha switch;
// the host's output machinery binds render channels to its image channels, selects them and
// writes their rows to the "Photoshop" data type object made at BEGIN. The class also turns an
// open PSD data type object into a raw image of one channel per layer and extra channel.
#include <stdio.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/psd/nqpsdfmt.h"

namespace {

// Describes a render output as an ordered list of layers and answers the host's channel questions
// from that list. opsd_dispatch routes the messages: attributes go through the table, while a
// channel selection is kept in activeLayer and activeChannel and passed on to the output object,
// which exists from BEGIN to END. In mode 0 the layers are the colour channels; in mode 1 a single
// "Background" is, and an alpha channel joins either when has_alpha is set. Registration has to
// fill the shared names first, because bindings and lookups use them. The conversion to a raw
// image is separate and uses no output object's data.
NqCLASSREG opsd_reg;

struct OpsdData {
    NqLIST listLayers;
    NqINT has_alpha;
    // Null outside a render. begin() makes it, and end() and DELETE clear it together with the
    // superclass's NqOUTPA_OutputObject.
    NqOBJ *output;
    // Filled through NqRA_Error while the data type object is created, so it still tells why BEGIN
    // failed when there is no output object.
    int error;
    // 0 gives byte samples and one channel per layer; 1 gives word samples and the single channel
    // "Background".
    NqINT mode;
    // Channel 0 is a layer's colour. Selecting the alpha by name stores layer 0, channel 1.
    NqINT activeLayer, activeChannel;
};

OpsdData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<OpsdData *>(NqCL_IADDR(cl, obj)); }

// Fetched at registration: the channel classes' names and the colour's sub-channel names.
struct ChannelNames {
    std::string color, alpha;
    char **subs = nullptr; // the colour channel class's (NULL-ended)
    const int *subIds = nullptr;
};
// Filled once by RegisterPhotoshopOutputClass and emptied when the class is freed. The two strings
// are copies, but subs and subIds are kept just as the colour channel class handed them out.
ChannelNames names;
// Counts successful creations, not living objects, so deleting an output does not make its default
// name available again.
int objects_made = 0;

// Returns "" for an unknown or unnamed class, because the result is assigned to a std::string,
// which cannot take null.
const char *class_name(NqCLID id)
{
    NqCLASS *c = NqClassFind(id);
    return c && c->object.name ? c->object.name : "";
}

// ---- the layers ----

template <class F>
void each_layer(OpsdData *d, F f)
{
    int i = 0;
    // The list ends in a node whose next is null, so an empty list stops at once and that end node
    // is never passed to f.
    for (NqNODE *n = d->listLayers.head; n->next;) {
        // The successor is read before f runs, because f may unlink and delete the node, as
        // delete_layers does.
        NqNODE *next = n->next;
        f((NqOBJ *)n, i++);
        n = next;
    }
}

const char *layer_name(NqOBJ *layer)
{
    // Stays null if the layer has no name; the callers hand the result to strcmp or std::string,
    // so they get "" instead.
    char *name = nullptr;
    NqGetAttrs(layer, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

int layer_count(OpsdData *d) { return NqNodeCount(&d->listLayers); }

NqOBJ *new_layer(const char *name, int editable)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqRA_Name, name, PHOTOSHOPOUTPUT_LayerEditable,
                                   NqIntToWord(editable), NqTAG_END);
}

void delete_layers(OpsdData *d)
{
    each_layer(d, [](NqOBJ *layer, int) {
        // Each layer is unlinked before it is deleted, so the list never holds a node whose memory
        // is gone.
        NqSendMsgA3(layer, NqRM_REMOVE, nullptr, nullptr, nullptr);
        NqObjectDelete(layer);
    });
    NqNewList(&d->listLayers);
}

// ---- the alpha binding ----

void alpha_binding(NqOBJ *obj, int method)
{
    NqTAG tags[] = {{NqOUTPA_RaySubChannelName, (void *)""},
                    {NqOUTPA_ImgSubChannelName, (void *)""},
                    {NqOUTPA_RayChannelClass, NqIntToWord(NqCLID_ALPHACHANNEL)},
                    {NqTAG_END, nullptr}};
    // Adding and removing go through the same arguments and tags, so a removal describes exactly
    // the binding that was added.
    NqSendMsgA3(obj, method, (void *)names.alpha.c_str(), (void *)"Alpha", tags);
}

void renew_alpha_binding(NqCLASS *cl, NqOBJ *obj)
{
    // The old binding goes first. Otherwise setting HasAlpha twice to true would add a second
    // alpha binding, and setting it to false would leave the old one in place.
    alpha_binding(obj, NqOUTPM_REMOVEBINDING);
    if (Data(cl, obj)->has_alpha) alpha_binding(obj, NqOUTPM_ADDBINDING);
}

void announce(NqOBJ *obj, NqTAG *more)
{
    // The binding list tag comes first and the caller's tags are chained behind it with
    // NqTAG_MORE; with none to add, the list ends there.
    NqTAG tags[] = {{NqOUTPA_BindingList, nullptr}, {more ? NqTAG_MORE : NqTAG_END, more}};
    NqSendMsgA3(obj, NqMM_CHANGED, nullptr, nullptr, tags);
}

void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // Only a SET is announced here; other reasons for the hook being called leave the bindings
    // alone.
    if (why != NqACH_SET) return;
    if (NqTagFind(PHOTOSHOPOUTPUT_HasAlpha, taken) || NqTagFind(PHOTOSHOPOUTPUT_Mode, taken))
        renew_alpha_binding(cl, obj);
    // Sent after the bindings are renewed, so whoever reacts to the change already finds the new
    // ones.
    announce(obj, taken);
}

// ---- attributes ----

int list_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqLIST **)v = &Data(cl, obj)->listLayers;
    // The caller receives the address of the object's own list, not a copy, so it sees later
    // changes to the layers too.
    return 1;
}
// Only the colour channel has sub-channel names; for another channel the answer is a null list,
// matching the count of 1 from subcount_get.
int subnames_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(char ***)v = Data(cl, obj)->activeChannel == 0 ? names.subs : nullptr;
    return 1;
}
int subcount_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->activeChannel == 0 ? 3 : 1;
    return 1;
}
// Packs the selection into one number, which NqOUTPM_SELECTCHANNEL unpacks again: layer 3, channel
// 1 gives 3 * 65536 + 1 = 196609.
int channelid_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const OpsdData *d = Data(cl, obj);
    *(NqINT *)v = (d->activeLayer << 16) | d->activeChannel;
    return 1;
}
int storage_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->mode == 0 ? NqTID_BYTE : NqTID_WORD;
    return 1;
}
// The largest value of the sample type storage_get reports, 255 for bytes and 65535 for words, so
// the two must change together.
int norm_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = Data(cl, obj)->mode == 0 ? 255 : 65535;
    return 1;
}
int error_get(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int)
{
    // Anything but NqRA_Error, or a request with nowhere to store the code, is passed on for
    // others to answer.
    if (entry->ident != NqRA_Error || !entry->value) return NqREST_PASS;
    *(int *)entry->value = Data(cl, obj)->error;
    return NqREST_TAKEN;
}

const NqTAGNAME opsd_attrs[] = {
    NqAccess("LayerList", PHOTOSHOPOUTPUT_LayerList, NqTID_LIST, list_get, nullptr).hidden(),
    NqField("HasAlpha", PHOTOSHOPOUTPUT_HasAlpha, NqTID_BOOLEAN, NqIN(OpsdData, has_alpha)),
    NqField("Mode", PHOTOSHOPOUTPUT_Mode, NqTID_INTEGER, NqIN(OpsdData, mode)).range(0, 1),
    NqAccess("SubNames", NqOUTPA_SubNames, NqTID_LIST, subnames_get, nullptr).hidden(),
    NqAccess("SubCount", NqOUTPA_SubCount, NqTID_INTEGER, subcount_get, nullptr),
    NqAccess("ChannelId", NqOUTPA_ChannelId, NqTID_INTEGER, channelid_get, nullptr),
    NqAccess("StorageType", NqOUTPA_StorageType, NqTID_INTEGER, storage_get, nullptr),
    NqAccess("NormValue", NqOUTPA_NormValue, NqTID_INTEGER, norm_get, nullptr),
    // The class announces each SET itself, with the bindings (changed hook).
    NqTableEnd().rest_to(nullptr, error_get).quiet(),
};
// Alpha on, 8 bits with layers, nothing selected but the first layer's colour.
const OpsdData opsd_defaults = {{}, 1, nullptr, 0, 0, 0, 0};
const NqATTRCLASS opsd_class = {opsd_attrs, &opsd_defaults, "PhotoshopOutput", nullptr, changed, nullptr};

// ---- channels ----

bool has_channel(OpsdData *d, const char *name)
{
    if (!name) return false;
    if (d->has_alpha && names.alpha == name) return true;
    // In mode 1 the layer list is not consulted: only the fixed name counts, whatever the layers
    // are called.
    if (d->mode == 1) return strcmp(name, "Background") == 0;
    bool found = false;
    // each_layer cannot stop early, so a match is carried along in found and the remaining names
    // are not compared.
    each_layer(d, [&](NqOBJ *layer, int) { found = found || strcmp(layer_name(layer), name) == 0; });
    return found;
}

void *enum_channels(OpsdData *d, NqOBJ *target, int method)
{
    if (!target) return nullptr;
    const int storage = d->mode == 0 ? NqTID_BYTE : NqTID_WORD;
    bool ok = true;
    auto report = [&](const char *name, int count, char **subs) {
        // The message is sent before ok is tested, so a target that refuses one channel is still
        // told about the others; the refusal shows only in the final result.
        ok = NqSendMsg3(target, method, NqIntToWord(storage), (void *)name, NqOUTPA_SubCount, NqIntToWord(count),
                        NqOUTPA_SubNames, subs, NqTAG_END) &&
             ok;
    };
    if (d->mode == 0) {
        // The names are copied before the first report, so a target that changes the layer list
        // while it handles a message cannot disturb the walk.
        std::vector<std::string> layers;
        each_layer(d, [&](NqOBJ *layer, int) { layers.push_back(layer_name(layer)); });
        for (const std::string &l : layers) report(l.c_str(), 3, names.subs);
    } else {
        report("Background", 3, names.subs);
    }
    if (d->has_alpha) report(names.alpha.c_str(), 1, nullptr);
    return ok ? NqIntToWord(1) : nullptr;
}

void select_on_output(OpsdData *d, int layer, int channel, const char *name)
{
    // Outside a render there is nothing to pass on; the selection then lives only in the object's
    // data.
    if (!d->output) return;
    // The layer has to be selected first, because the channel and name messages that follow carry
    // no layer number.
    NqSendMsgA3(d->output, PHOTOSHOPDTFILE_SELECTLAYER, nullptr, nullptr, NqIntToWord(layer));
    NqSendMsgA3(d->output, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(channel));
    if (name) NqSendMsgA3(d->output, PHOTOSHOPDTFILE_SETLAYERNAME, nullptr, nullptr, (void *)name);
}

void *select_by_name(NqOBJ *obj, OpsdData *d, const char *name)
{
    if (!name) return nullptr;
    int at = -1;
    if (d->mode == 0)
        each_layer(d, [&](NqOBJ *layer, int i) {
            // The first of several layers with the same name wins: with the layers "A", "B", "A",
            // asking for "A" selects layer 0.
            if (at < 0 && strcmp(layer_name(layer), name) == 0) at = i;
        });
    else if (strcmp(name, "Background") == 0)
        at = 0;
    if (at >= 0) {
        d->activeLayer = at;
        d->activeChannel = 0;
        select_on_output(d, at, 0, name);
        return obj;
    }
    // Tried only after the layers, so a layer that bears the alpha channel's name is preferred to
    // the alpha itself.
    if (d->has_alpha && names.alpha == name) {
        d->activeLayer = 0;
        d->activeChannel = 1;
        select_on_output(d, 0, 1, nullptr);
        return obj;
    }
    // An unknown name leaves the previous selection as it was.
    return nullptr;
}

void *make_default_bindings(NqCLASS *cl, NqOBJ *obj)
{
    NqSendMsgA3(obj, NqOUTPM_CLEARBINDINGS, nullptr, nullptr, nullptr);
    // Stops at the list's NULL end or after three names, and adds no colour binding if the colour
    // class supplied no list.
    for (int s = 0; names.subs && names.subs[s] && s < 3; ++s) {
        // Each colour component is bound to the component of the same name in "Background", the
        // name both modes know in a newly made output.
        NqTAG tags[] = {{NqOUTPA_RaySubChannelName, names.subs[s]},
                        {NqOUTPA_ImgSubChannelName, names.subs[s]},
                        {NqOUTPA_RayChannelClass, NqIntToWord(NqCLID_COLORCHANNEL)},
                        {NqTAG_END, nullptr}};
        NqSendMsgA3(obj, NqOUTPM_ADDBINDING, (void *)names.color.c_str(), (void *)"Background", tags);
    }
    if (Data(cl, obj)->has_alpha) alpha_binding(obj, NqOUTPM_ADDBINDING);
    return obj;
}

// ---- rendering ----

void *begin(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    OpsdData *d = Data(cl, obj);
    // A further BEGIN before END keeps the existing object and goes straight to the superclass, so
    // the file is not created twice.
    if (!d->output) {
        char *path = nullptr;
        NqGetAttrs(obj, NqOUTPA_Path, &path, NqTAG_END);
        // Cleared first, so that a code left by an earlier render is not taken for a result of
        // this one.
        d->error = 0;
        d->output = (NqOBJ *)NqObjectCreate(
            NqCLID_PHOTOSHOPDTFILE, NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE), NqDTFA_FileName, path ? path : "",
            PHOTOSHOPDTFILE_LayersInFile, NqIntToWord(layer_count(d)), PHOTOSHOPDTFILE_HasAlphaChannel,
            NqIntToWord(d->has_alpha), PHOTOSHOPDTFILE_Mode, NqIntToWord(d->mode), NqRA_Error, &d->error, NqTAG_END);
        if (!d->output) return nullptr;
        // The superclass has to know the output object before its own BEGIN runs below.
        NqSetAttrs(obj, NqOUTPA_OutputObject, d->output, NqTAG_END);
    }
    return NqDoSuperA3(cl, obj, NqOUTPM_BEGIN, p1, p2, p3);
}

void *end(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The superclass finishes while the output object is still set; only then are both references
    // to it dropped.
    void *r = NqDoSuperA3(cl, obj, NqOUTPM_END, p1, p2, p3);
    NqSetAttrs(obj, NqOUTPA_OutputObject, nullptr, NqTAG_END);
    Data(cl, obj)->output = nullptr;
    return r;
}

// ---- the raw image of an open PSD data type object ----

int get_int(NqOBJ *o, NqINT tag)
{
    // Zero is the answer when the object does not supply the attribute, so callers read a missing
    // count as none.
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

void select_on(NqOBJ *d, int layer, int channel)
{
    NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTLAYER, nullptr, nullptr, NqIntToWord(layer));
    NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(channel));
}

// One channel of the conversion: where it comes from and where it goes.
struct Piece {
    // The index is the channel's number in the raw image. It is fixed when the channel is added
    // and used again for every row.
    int layer, channel, index;
    NqCLID clid;
};

// Takes the sample type, count and norm from the data type object's current selection, so the
// caller must select the piece's layer and channel first. The sub-channel ids are sent only for a
// colour channel; for others that tag becomes NqTAG_IGNORE.
bool add_raw_channel(NqOBJ *raw, NqOBJ *d, const Piece &p, const char *name)
{
    const int sub = get_int(d, NqDTYPEA_SubCount);
    NqTAG tags[] = {{NqDTYPEA_ChannelType, NqIntToWord(get_int(d, NqDTYPEA_ChannelType))},
                    {NqDTYPEA_SubCount, NqIntToWord(sub)},
                    {NqDTYPEA_NormValue, NqIntToWord(get_int(d, NqDTYPEA_NormValue))},
                    {NqRAWA_Name, (void *)name},
                    {p.clid == NqCLID_COLORCHANNEL ? NqRAWA_SubIds : NqTAG_IGNORE, (void *)names.subIds},
                    {NqTAG_END, nullptr}};
    return NqSendMsgA3(raw, NqRAWM_ADDCHANNEL, NqIntToWord(p.index), NqIntToWord(p.clid), tags) != nullptr;
}

void *copy_to_raw_image(NqOBJ *d)
{
    if (!d || !NqObjectIsOfKind(d, NqCLID_PHOTOSHOPDTFILE)) return nullptr;
    const int w = get_int(d, NqDTYPEA_Width), h = get_int(d, NqDTYPEA_Height);
    const int type = get_int(d, NqDTYPEA_ChannelType);
    NqOBJ *raw = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, NqIntToWord(w), NqDTYPEA_Height,
                                         NqIntToWord(h), NqRAWIA_KeepImage, NqIntToWord(1), NqTAG_END);
    if (!raw) return nullptr;
    const size_t sample = type == NqTID_WORD ? 2 : 1;
    // One buffer serves all channels, so it has room for three samples per pixel: a 100 pixel row
    // of words takes 100 * 2 * 3 = 600 bytes. A width of zero is counted as one.
    unsigned char *row = (unsigned char *)NqAllocMem(size_t(w > 0 ? w : 1) * sample * 3, 0);
    bool ok = row != nullptr;
    std::vector<Piece> pieces;
    const int layers = get_int(d, PHOTOSHOPDTFILE_LayersInFile);
    int x = 0;
    // The upper bound is included: if the file reports 2 layers, the numbers 0, 1 and 2 are
    // visited.
    for (int l = 0; ok && l <= layers; ++l) {
        select_on(d, l, 0);
        char *lname = nullptr;
        NqGetAttrs(d, PHOTOSHOPDTFILE_LayerName, &lname, NqTAG_END);
        // Copied at once, because further messages go to the object before the name is last used.
        const std::string name = lname ? lname : "";
        const int channels = get_int(d, PHOTOSHOPDTFILE_ChannelsInLayer);
        // A layer with neither width nor height adds no channel, but the ++x at the end of the
        // loop still uses up an index for it.
        if (get_int(d, PHOTOSHOPDTFILE_LayerWidth) || get_int(d, PHOTOSHOPDTFILE_LayerHeight)) {
            const Piece colour = {l, 0, x,
                                  get_int(d, NqDTYPEA_SubCount) == 3 ? NqCLID_COLORCHANNEL : NqCLID_ALPHACHANNEL};
            ok = add_raw_channel(raw, d, colour, name.c_str());
            pieces.push_back(colour);
            // The first three channels are the colour already added. Channel 3 is selected as 1
            // and named "name:A", channel 4 as 2 and "name:A1", channel 5 as 3 and "name:A2".
            for (int c = 3; ok && c < channels; ++c) {
                ++x;
                select_on(d, l, c - 2);
                // snprintf cuts a longer name to fit and still ends it with a zero.
                char extra[300];
                if (c == 3)
                    snprintf(extra, sizeof extra, "%s:A", name.c_str());
                else
                    snprintf(extra, sizeof extra, "%s:A%d", name.c_str(), c - 3);
                const Piece p = {l, c - 2, x, NqCLID_ALPHACHANNEL};
                ok = add_raw_channel(raw, d, p, extra);
                pieces.push_back(p);
            }
        }
        // Moves past the last index used: a layer with 5 channels starting at 0 takes 0, 1 and 2,
        // and the next layer starts at 3.
        ++x;
    }
    // Both objects begin only after all channels have been added, and the raw image is not begun
    // if the source fails.
    ok = ok && NqSendMsgA3(d, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr) &&
         NqSendMsgA3(raw, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr);
    for (int y = 0; ok && y < h; ++y)
        for (const Piece &p : pieces) {
            // Each piece is selected again on both sides for each row, since the previous piece
            // left another channel selected.
            select_on(d, p.layer, p.channel);
            NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, NqIntToWord(p.index), nullptr, NqIntToWord(p.clid));
            if (!NqSendMsgA3(d, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, row) ||
                !NqSendMsgA3(raw, NqDTYPEM_SETROWRAW, NqIntToWord(y), nullptr, row)) {
                // The break leaves only the inner loop; the cleared ok then ends the loop over the
                // rows.
                ok = false;
                break;
            }
        }
    if (ok) NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, NqIntToWord(0), nullptr, NqIntToWord(NqCLID_COLORCHANNEL));
    NqSendMsgA3(d, NqDTYPEM_END, nullptr, nullptr, nullptr);
    NqSendMsgA3(raw, NqDTYPEM_END, nullptr, nullptr, nullptr);
    // NqFreeMem takes the size as well, so this expression must stay the same as in the
    // allocation.
    if (row) NqFreeMem(row, size_t(w > 0 ? w : 1) * sample * 3);
    if (!ok) {
        // On failure the half-filled image is deleted here. On success the caller receives it; the
        // source object is left to its caller in both cases.
        NqObjectDelete(raw);
        return nullptr;
    }
    return raw;
}

// ---- the record ----

NqOBJ *file_of(void *p3) { return (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_FileObject, nullptr); }

void *write_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = file_of(p3);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, p3)) return nullptr;
    OpsdData *d = Data(cl, obj);
    // Alpha, mode and count follow the superclass's part, and the layers come last. read_record
    // reads in the same order, so a change here needs the same change there.
    for (int v : {int(d->has_alpha), int(d->mode), layer_count(d)})
        if (!NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(v))) return nullptr;
    bool ok = true;
    // Once a layer fails to save, the rest are skipped, though the walk goes on to the end.
    each_layer(d, [&](NqOBJ *layer, int) { ok = ok && NqObjectSave(layer, NqRA_FileObject, file, NqTAG_END); });
    return ok ? (void *)1 : nullptr;
}

// The smallest object record a layer can be: its header's class id, version and length.
constexpr size_t kMinLayerRecord = 12;

void *read_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *file = file_of(p3);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, p3)) return nullptr;
    NqLONG alpha = 0, mode = 0, count = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &alpha) ||
        !NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &mode) ||
        !NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &count))
        return nullptr;
    // Tested before the present layers are dropped. A count of 5 needs room for at least 5 * 12 =
    // 60 bytes, so a damaged count fails here and not after many attempts to load.
    if (count < 0 || count > 0x7FFF || !NqFileHolds(file, count, kMinLayerRecord))
        NqFAIL(nullptr, "PSD output record: %d layers are more than the record holds", (int)count);
    // The value is stored straight into the data below, past the attribute table and its range, so
    // the range is checked here.
    if (mode != 0 && mode != 1) NqFAIL(nullptr, "PSD output record: mode %d refused", (int)mode);
    OpsdData *d = Data(cl, obj);
    // Drops the "Background" that creation put in, which would otherwise stand in front of the
    // loaded layers.
    delete_layers(d);
    d->has_alpha = alpha != 0;
    d->mode = mode;
    for (NqLONG i = 0; i < count; ++i) {
        int error = 0;
        NqOBJ *layer = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqRA_Error, &error, NqTAG_END);
        if (!layer) {
            // An object that was refused is left out and reading goes on; another failure ends the
            // whole read. The list can therefore be shorter than count.
            if (NqObjectLoadRefused()) continue;
            return nullptr;
        }
        // A layer is a named primitive and nothing else.
        if (((NqOBJECT *)layer)->clid != NqCLID_PRIMITIVE) {
            NqObjectDelete(layer);
            continue;
        }
        NqSendMsgA3(layer, NqRM_ADDTAIL, nullptr, nullptr, &d->listLayers);
    }
    // The old selection could name a layer that the new list does not have.
    d->activeLayer = d->activeChannel = 0;
    return (void *)1;
}

// ---- the class ----

void *opsd_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[32];
    // Default names run "Photoshop", "Photoshop1", "Photoshop2" and so on.
    if (objects_made == 0)
        snprintf(name, sizeof name, "%s", "Photoshop");
    else
        snprintf(name, sizeof name, "%s%d", "Photoshop", objects_made);
    NqTAG own[] = {{NqOUTPA_Extension, (void *)".psd"},
                   {NqOUTPA_IsFinal, NqIntToWord(1)},
                   {NqRA_Name, name},
                   {tags ? NqTAG_MORE : NqTAG_END, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, own, &opsd_class);
    if (!o) return nullptr;
    ++objects_made;
    OpsdData *d = Data(cl, o);
    // Must come before a path that deletes the object: DELETE walks this list, and the class
    // defaults do not set up its head and end node.
    NqNewList(&d->listLayers);
    d->output = nullptr;
    NqOBJ *background = new_layer("Background", 0);
    if (!background) {
        NqObjectDelete(o);
        return nullptr;
    }
    NqSendMsgA3(background, NqRM_ADDTAIL, nullptr, nullptr, &d->listLayers);
    return o;
}

void *opsd_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &opsd_class);
    if (!c) return nullptr;
    OpsdData *to = Data(cl, c);
    // The output and the list are made the copy's own before anything can fail, so deleting the
    // copy touches neither the source's render nor its layers.
    to->output = nullptr;
    NqNewList(&to->listLayers);
    bool ok = true;
    each_layer(Data(cl, obj), [&](NqOBJ *layer, int) {
        NqOBJ *copy = ok ? (NqOBJ *)NqSendMsgA3(layer, NqRM_COPY, nullptr, nullptr, nullptr) : nullptr;
        if (copy)
            NqSendMsgA3(copy, NqRM_ADDTAIL, nullptr, nullptr, &to->listLayers);
        else
            ok = false;
    });
    if (!ok) {
        // DELETE also releases the layers copied so far, as they are already in the copy's list.
        NqObjectDelete(c);
        return nullptr;
    }
    return c;
}

void *opsd_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Answered only when sent to the class itself; p3 is the data type object to convert.
    if ((NqOBJ *)cl == obj && method == NqOUTPCM_COPYTORAWIMAGE) return copy_to_raw_image((NqOBJ *)p3);
    switch (method) {
    case NqRM_CREATE: return opsd_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_COPY: return opsd_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: {
        OpsdData *d = Data(cl, obj);
        if (d->output) NqSetAttrs(obj, NqOUTPA_OutputObject, nullptr, NqTAG_END);
        d->output = nullptr;
        // The layers belong to this object and are released before the superclass takes the object
        // apart.
        delete_layers(d);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_WRITE: return write_record(cl, obj, p1, p2, p3);
    case NqRM_READ: return read_record(cl, obj, p1, p2, p3);
    case NqRM_UPDATE: {
        // The two messages below can lead to the object being deleted, so its data is fetched only
        // after held says that it still exists.
        NqHeld held(obj);
        NqSendMsgA3(obj, NqOUTPM_UPDATEBINDINGS, nullptr, nullptr, nullptr);
        announce(obj, nullptr);
        if (held.deleted()) return NqIntToWord(1);
        OpsdData *d = Data(cl, obj);
        if (d->output)
            NqSetAttrs(d->output, PHOTOSHOPDTFILE_LayersInFile, NqIntToWord(layer_count(d)), PHOTOSHOPDTFILE_Mode,
                       NqIntToWord(d->mode), NqTAG_END);
        return NqIntToWord(1);
    }
    case NqOUTPM_ENUMCHANNELS: return enum_channels(Data(cl, obj), (NqOBJ *)p1, NqWordToInt(p3));
    case NqOUTPM_QUERYCHANNEL: return NqIntToWord(has_channel(Data(cl, obj), (const char *)p3));
    case NqOUTPM_SELECTCHANNELBYNAME: return select_by_name(obj, Data(cl, obj), (const char *)p3);
    case NqOUTPM_SELECTCHANNEL: {
        OpsdData *d = Data(cl, obj);
        const int id = NqWordToInt(p3);
        // Undoes the packing of channelid_get: 196609 gives layer 3 and channel 1.
        d->activeLayer = id >> 16;
        d->activeChannel = id & 0xFFFF;
        select_on_output(d, d->activeLayer, d->activeChannel, nullptr);
        return obj;
    }
    case NqOUTPM_MAKEDEFAULTBINDINGS: return make_default_bindings(cl, obj);
    case NqOUTPM_BEGIN: return begin(cl, obj, p1, p2, p3);
    case NqOUTPM_END: return end(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        // A subclass being freed also arrives here, with another obj; the registration and the
        // names must then stay.
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&opsd_reg);
            names = ChannelNames();
            objects_made = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &opsd_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterPhotoshopOutputClass(NqAPP *app)
{
    if (opsd_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_OUTPUT, NqCLID_PHOTOSHOPOUTPUT,
                                   opsd_dispatch, (int)sizeof(OpsdData),
                                   "opsd",        "nqpsdfmt",
                                   nullptr,       0,
                                   nullptr,       "Nordquil"};
    // The superclass and the alpha channel class must exist first: one is derived from, the other
    // supplies a name below.
    if (!NqRegisterOutputClass(app) || !NqRegisterAlphaChannelClass(app)) return 0;
    if (!NqClassRegister(app, &def, &opsd_reg)) return 0;
    NqSendClassMsgA3(NqCLID_OUTPUT, NqOUTPCM_REGISTERIMAGEFORMAT, NqIntToWord(NqCLID_PHOTOSHOPOUTPUT), nullptr,
                     NqIntToWord(NqCLID_PHOTOSHOPDTFILE));
    // Binding and channel lookups compare against these names, so they are fetched before
    // registration reports success.
    names.color = class_name(NqCLID_COLORCHANNEL);
    names.alpha = class_name(NqCLID_ALPHACHANNEL);
    NqGetClassAttrs(NqCLID_COLORCHANNEL, NqCHCA_SubNames, &names.subs, NqCHCA_SubIds, &names.subIds, NqTAG_END);
    return 1;
}
