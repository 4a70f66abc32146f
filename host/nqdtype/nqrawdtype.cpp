// The raw data type (784, "rawdtype"): a data type of named channels, one selected at a
// time. Selecting a channel puts its layout into the base's sample attributes, so that the
// row methods of the subclasses (raw image, raw-image file) move the selected channel's rows.
// The first channel added is selected until another one is.
#include <new>

#include "nqdtypeint.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

// Keeps a table of named channels per object and mirrors the selected one's layout into the
// data-type base. Channels enter through add_channel, which checks the layout and name, and are
// chosen by name or by index and class; both ways end in select_channel, the one place that
// changes the selection. The list and the by_name map must agree, since the map stores list
// positions. The table is created after the superclass has made the object and deleted before the
// superclass destroys it.
NqCLASSREG rawdtype_reg;

// The table is held by pointer because its string, vector and map members need their constructors
// and destructors run, which new and delete in the dispatcher do.
struct RawDTypeData {
    RawChannels *channels;
};

RawDTypeData *instance_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<RawDTypeData *>(NqCL_IADDR(cl, obj)); }

int find_by_name(const RawChannels *c, const char *name)
{
    auto found = c->by_name.find(name);
    return found == c->by_name.end() ? -1 : found->second;
}

void *add_channel(NqOBJ *obj, RawChannels *c, int index, NqCLID clid, NqTAG *tags)
{
    const char *name = static_cast<const char *>(NqTagVal(tags, NqRAWA_Name, nullptr));
    RawChannel ch;
    ch.clid = clid;
    ch.index = index;
    ch.subcount = NqWordToInt(NqTagVal(tags, NqDTYPEA_SubCount, NqIntToWord(3)));
    ch.channeltype = NqWordToInt(NqTagVal(tags, NqDTYPEA_ChannelType, NqIntToWord(NqTID_BYTE)));
    // The default full scale follows the channel type just read, so a byte channel without the tag
    // gets 255.
    ch.normvalue = NqWordToInt(NqTagVal(tags, NqDTYPEA_NormValue, NqIntToWord(default_norm(ch.channeltype))));
    if (!name || !*name) NqFAIL(nullptr, "A raw image channel needs a name");
    // A row one pixel wide serves as the layout test: raw_row_bytes answers 0 for a sample count
    // or type that is not valid.
    if (!raw_row_bytes(1, ch.subcount, ch.channeltype) || ch.normvalue <= 0)
        NqFAIL(nullptr, "Channel '%s': %d samples of type %d (full scale %d) are not an image layout", name,
               ch.subcount, ch.channeltype, ch.normvalue);
    if (find_by_name(c, name) >= 0) NqFAIL(nullptr, "The image has a channel '%s' already", name);
    try {
        ch.name = name;
        // The size before the push is the position the channel will get: with two channels
        // present, the third is stored as 2.
        c->by_name.emplace(ch.name, static_cast<int>(c->list.size()));
        try {
            c->list.push_back(ch);
        } catch (const std::bad_alloc &) {
            // Takes the name out again when the list could not grow, or the map would point past
            // its end.
            c->by_name.erase(ch.name);
            throw;
        }
    } catch (const std::bad_alloc &) {
        NqFAIL(nullptr, "No memory for channel '%s'", name);
    }
    // Applies to the first channel, but also after a failed selection has left none selected: the
    // next channel added then becomes the selected one.
    if (c->selected < 0) select_channel(obj, static_cast<int>(c->list.size()) - 1);
    return obj;
}

void *select_by_name(NqOBJ *obj, RawChannels *c, const char *name)
{
    const int index = name ? find_by_name(c, name) : -1;
    // An unknown or null name is not ignored: its -1 clears the current selection.
    select_channel(obj, index);
    return index >= 0 ? obj : nullptr;
}

void *enum_channels(NqOBJ *obj, RawChannels *c, NqOBJ *target, int method)
{
    if (!target) return nullptr;
    const std::vector<RawChannel> channels = c->list; // the target may change the image
    for (const RawChannel &ch : channels) {
        // The name points into the local copy of the list, so the target must copy it if it wants
        // to keep it after the call.
        NqTAG tags[] = {{NqRAWA_Name, (void *)ch.name.c_str()},
                        {NqDTYPEA_ChannelType, NqIntToWord(ch.channeltype)},
                        {NqDTYPEA_SubCount, NqIntToWord(ch.subcount)},
                        {NqDTYPEA_NormValue, NqIntToWord(ch.normvalue)},
                        {NqTAG_END, nullptr}};
        // The target receives the index the channel was added with, not its list position. A null
        // answer ends the enumeration and makes the whole call fail; an empty table succeeds.
        if (!NqSendMsgA3(target, method, NqIntToWord(ch.index), NqIntToWord(ch.clid), tags)) return nullptr;
    }
    return obj;
}

void *select_by_index(NqOBJ *obj, RawChannels *c, int index, NqCLID clid)
{
    // Both index and class must match, and the first match wins. add_channel refuses only
    // duplicate names, so two channels may share the pair.
    for (size_t i = 0; i < c->list.size(); i++)
        if (c->list[i].index == index && c->list[i].clid == clid) {
            select_channel(obj, static_cast<int>(i));
            return obj;
        }
    select_channel(obj, -1);
    return nullptr;
}

void *handle_attributes(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    const RawChannels *c = instance_data(cl, obj)->channels;
    const RawChannel *selected = c && c->selected >= 0 ? &c->list[c->selected] : nullptr;
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != nullptr) {
        // Only reading is answered here; setting either attribute goes to the superclass. With no
        // channel selected the answers are 0 and null.
        if (method == NqRM_GET && t->ident == NqRAWA_ChannelClid)
            put_value<int>(t->value, selected ? static_cast<int>(selected->clid) : 0);
        else if (method == NqRM_GET && t->ident == NqRAWA_Name)
            put_value<const char *>(t->value, selected ? selected->name.c_str() : nullptr);
        else
            NqATTRSUPER(t->ident, t->value, creating);
    }
    return NqATTREND(cl, obj);
}

void *rawdtype_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = static_cast<NqOBJ *>(NqDoSuperA3(cl, obj, method, p1, p2, p3));
        if (!o) return nullptr;
        instance_data(cl, o)->channels = new (std::nothrow) RawChannels;
        if (!instance_data(cl, o)->channels) {
            NqSendMsgA3(o, NqRM_DELETE, p1, nullptr, nullptr);
            return nullptr;
        }
        return o;
    }
    case NqRM_DELETE:
        delete instance_data(cl, obj)->channels;
        // Cleared so that select_channel and attribute reads, which test for a null table, find
        // none while the superclasses finish the deletion.
        instance_data(cl, obj)->channels = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return handle_attributes(cl, obj, method, static_cast<NqTAG *>(p3), false);
    case NqRAWM_ADDCHANNEL:
        return add_channel(obj, instance_data(cl, obj)->channels, NqWordToInt(p1), static_cast<NqCLID>(NqWordToInt(p2)),
                           static_cast<NqTAG *>(p3));
    case NqRAWM_ENUMCHANNELS:
        return enum_channels(obj, instance_data(cl, obj)->channels, static_cast<NqOBJ *>(p1), NqWordToInt(p3));
    case NqRAWM_SELECTCHANNEL:
        return select_by_index(obj, instance_data(cl, obj)->channels, NqWordToInt(p1),
                               static_cast<NqCLID>(NqWordToInt(p3)));
    case NqRAWM_SELECTCHANNELBYNAME:
        return select_by_name(obj, instance_data(cl, obj)->channels, static_cast<const char *>(p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&rawdtype_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

namespace nqdtype {

// Uses the registered class rather than the object's own, as obj may belong to a subclass whose
// data lies elsewhere. The class must therefore be registered first.
RawChannels *raw_channels_of(NqOBJ *obj) { return instance_data(rawdtype_reg.cl, obj)->channels; }

// The result points into the list, so adding a channel may invalidate it when the vector grows.
const RawChannel *selected_channel(NqOBJ *obj)
{
    const RawChannels *c = raw_channels_of(obj);
    return c && c->selected >= 0 ? &c->list[c->selected] : nullptr;
}

void select_channel(NqOBJ *obj, int index)
{
    RawChannels *c = raw_channels_of(obj);
    if (!c) return;
    c->selected = index >= 0 && index < static_cast<int>(c->list.size()) ? index : -1;
    // Clearing the selection leaves the base's layout as it was, so the sample attributes alone do
    // not tell whether a channel is selected.
    if (c->selected < 0) return;
    const RawChannel &ch = c->list[c->selected];
    DataTypeData *d = data_type_of(obj);
    d->subcount = ch.subcount;
    d->channeltype = ch.channeltype;
    d->normvalue = ch.normvalue;
}

} // namespace nqdtype

int NqRegisterRawDTypeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_DTFILE, NqCLID_RAWDTYPE, rawdtype_dispatch, static_cast<int>(sizeof(RawDTypeData)),
        "rawdtype",    "nqdtype",       nullptr,           0,
        nullptr,       nullptr};
    return NqRegisterDTFileClass(app) && NqClassRegister(app, &def, &rawdtype_reg);
}
