// The raw data type (784, "rawdtype"): a data type of named channels, one selected at a
// time. Selecting a channel puts its layout into the base's sample attributes, so that the
// row methods of the subclasses (raw image, raw-image file) move the selected channel's rows.
// The first channel added is selected until another one is.
#include <new>

#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

// Keeps a table of named channels for each object and mirrors the selected channel's layout into
// the inherited data type fields. The dispatcher unpacks each message for a helper, and adding or
// selecting a channel goes through select_channel, which sets both the selection and the mirrored
// fields. The table is made when an object is created or copied and deleted with it. The functions
// in nqdtype find it through the registered class, so registration has to come first.
NqCLASSREG rawdtype_reg;

struct RawDTypeData {
    // Owned by the object: allocated at creation or copy, deleted at NqRM_DELETE.
    RawChannels *channels;
};

RawDTypeData *instance_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<RawDTypeData *>(NqCL_IADDR(cl, obj)); }

int find_by_name(const RawChannels *c, const char *name)
{
    auto found = c->by_name.find(name);
    return found == c->by_name.end() ? -1 : found->second;
}

// All checks come before the first change, and a failed allocation is undone, so a refused channel
// leaves the table as it was.
void *add_channel(NqOBJ *obj, RawChannels *c, int index, NqCLID clid, NqTAG *tags)
{
    const char *name = static_cast<const char *>(NqTagVal(tags, NqRAWA_Name, nullptr));
    RawChannel ch;
    ch.clid = clid;
    ch.index = index;
    ch.subcount = NqWordToInt(NqTagVal(tags, NqDTYPEA_SubCount, NqIntToWord(3)));
    ch.channeltype = NqWordToInt(NqTagVal(tags, NqDTYPEA_ChannelType, NqIntToWord(NqTID_BYTE)));
    // The default full scale depends on the sample type, so the type has to be read first.
    ch.normvalue = NqWordToInt(NqTagVal(tags, NqDTYPEA_NormValue, NqIntToWord(default_norm(ch.channeltype))));
    if (!name || !*name) NqFAIL(nullptr, "A raw image channel needs a name");
    // The size of a row one pixel wide serves as the layout test: zero bytes means the count and
    // type cannot be used.
    if (!raw_row_bytes(1, ch.subcount, ch.channeltype) || ch.normvalue <= 0)
        NqFAIL(nullptr, "Channel '%s': %d samples of type %d (full scale %d) are not an image layout", name,
               ch.subcount, ch.channeltype, ch.normvalue);
    if (find_by_name(c, name) >= 0) NqFAIL(nullptr, "The image has a channel '%s' already", name);
    try {
        // The id list carries no length or end mark: the caller must supply at least as many ids
        // as the channel has samples.
        if (const int *ids = static_cast<const int *>(NqTagVal(tags, NqRAWA_SubIds, nullptr)))
            ch.subids.assign(ids, ids + ch.subcount);
        ch.name = name;
        // Maps the name to the position the channel is about to take: with two channels in the
        // list, the new one gets 2. If the append then fails, the entry is taken out again.
        c->by_name.emplace(ch.name, static_cast<int>(c->list.size()));
        try {
            c->list.push_back(ch);
        } catch (const std::bad_alloc &) {
            c->by_name.erase(ch.name);
            throw;
        }
    } catch (const std::bad_alloc &) {
        NqFAIL(nullptr, "No memory for channel '%s'", name);
    }
    // Also true after a selection that found nothing, so the next channel added then becomes the
    // selected one.
    if (c->selected < 0) select_channel(obj, static_cast<int>(c->list.size()) - 1);
    return obj;
}

void *select_by_name(NqOBJ *obj, RawChannels *c, const char *name)
{
    const int index = name ? find_by_name(c, name) : -1;
    // A null or unknown name gives -1, which drops the current selection instead of keeping it.
    select_channel(obj, index);
    return index >= 0 ? obj : nullptr;
}

void *enum_channels(NqOBJ *obj, RawChannels *c, NqOBJ *target, int method)
{
    if (!target) return nullptr;
    const std::vector<RawChannel> channels = c->list; // the target may change the image
    for (const RawChannel &ch : channels) {
        // The name points into the local copy of the list, so the target may use it only during
        // the call.
        NqTAG tags[] = {{NqRAWA_Name, (void *)ch.name.c_str()},
                        {NqDTYPEA_ChannelType, NqIntToWord(ch.channeltype)},
                        {NqDTYPEA_SubCount, NqIntToWord(ch.subcount)},
                        {NqDTYPEA_NormValue, NqIntToWord(ch.normvalue)},
                        {NqTAG_END, nullptr}};
        // A null answer from the target ends the walk and makes the whole enumeration return null.
        if (!NqSendMsgA3(target, method, NqIntToWord(ch.index), NqIntToWord(ch.clid), tags)) return nullptr;
    }
    return obj;
}

// The index is the number given when the channel was added, not its place in the list: a channel
// added first with index 7 is selected as position 0. Duplicates are not refused on adding, so the
// first match wins.
void *select_by_index(NqOBJ *obj, RawChannels *c, int index, NqCLID clid)
{
    for (size_t i = 0; i < c->list.size(); i++)
        if (c->list[i].index == index && c->list[i].clid == clid) {
            select_channel(obj, static_cast<int>(i));
            return obj;
        }
    select_channel(obj, -1);
    return nullptr;
}

// ---- the attributes: the selected channel's, read-only ----

const RawChannel *selected_of(NqCLASS *cl, NqOBJ *obj)
{
    const RawChannels *c = instance_data(cl, obj)->channels;
    return c && c->selected >= 0 ? &c->list[c->selected] : nullptr;
}
// Without a selection the getters still report the attribute as handled, with 0 or null as its
// value.
int clid_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const RawChannel *ch = selected_of(cl, obj);
    *(NqINT *)v = ch ? static_cast<NqINT>(ch->clid) : 0;
    return 1;
}
int name_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const RawChannel *ch = selected_of(cl, obj);
    *(const char **)v = ch ? ch->name.c_str() : nullptr;
    return 1;
}

// The list has as many entries as the channel has samples and stays the channel's own; null means
// it was added without ids.
int subids_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const RawChannel *ch = selected_of(cl, obj);
    *(const int **)v = ch && !ch->subids.empty() ? ch->subids.data() : nullptr;
    return 1;
}

const NqTAGNAME rawdtype_attrs[] = {
    NqAccess("ChannelClid", NqRAWA_ChannelClid, NqTID_INTEGER, clid_get, nullptr),
    NqAccess("Name", NqRAWA_Name, NqTID_STRING, name_get, nullptr),
    NqAccess("SubIds", NqRAWA_SubIds, NqTID_LIST, subids_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS rawdtype_class = {rawdtype_attrs, nullptr, "RawDType", nullptr, nullptr, nullptr};

void *rawdtype_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE:
    case NqRM_COPY: {
        // A copy has a channel table of its own, a copy of the original's.
        const bool copy = method == NqRM_COPY;
        // The superclass part has to exist first, since the table pointer lives in the new
        // object's instance data.
        NqOBJ *o =
            static_cast<NqOBJ *>(copy ? NqAttrCopy(cl, obj, p1, p2, p3, &rawdtype_class)
                                      : NqAttrCreate(cl, obj, p1, p2, static_cast<NqTAG *>(p3), &rawdtype_class));
        if (!o) return nullptr;
        const RawChannels *from = copy ? instance_data(cl, obj)->channels : nullptr;
        RawChannels *channels = nullptr;
        try {
            channels = from ? new RawChannels(*from) : new RawChannels;
        } catch (const std::bad_alloc &) {
        }
        // Stored even when the allocation failed, so that the object is taken apart with a null
        // pointer here.
        instance_data(cl, o)->channels = channels;
        if (!channels) {
            // Taken apart from this class up: what the subclasses keep is not this object's yet.
            NqDoSuperA3(cl, o, NqRM_DELETE, p1, nullptr, nullptr);
            return nullptr;
        }
        return o;
    }
    case NqRM_DELETE:
        delete instance_data(cl, obj)->channels;
        // With the pointer null, select_channel and the getters find no table if the superclass
        // still uses them during deletion.
        instance_data(cl, obj)->channels = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRAWM_ADDCHANNEL:
        return add_channel(obj, instance_data(cl, obj)->channels, NqWordToInt(p1), static_cast<NqCLID>(NqWordToInt(p2)),
                           static_cast<NqTAG *>(p3));
    case NqRAWM_ENUMCHANNELS:
        return enum_channels(obj, instance_data(cl, obj)->channels, static_cast<NqOBJ *>(p1), NqWordToInt(p3));
    // The class id comes in p3 here, while adding a channel takes it in p2.
    case NqRAWM_SELECTCHANNEL:
        return select_by_index(obj, instance_data(cl, obj)->channels, NqWordToInt(p1),
                               static_cast<NqCLID>(NqWordToInt(p3)));
    case NqRAWM_SELECTCHANNELBYNAME:
        return select_by_name(obj, instance_data(cl, obj)->channels, static_cast<const char *>(p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&rawdtype_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rawdtype_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

namespace nqdtype {

// Uses the registered class rather than the object's own, so it also works on objects of
// subclasses.
RawChannels *raw_channels_of(NqOBJ *obj) { return instance_data(rawdtype_reg.cl, obj)->channels; }

const RawChannel *selected_channel(NqOBJ *obj)
{
    const RawChannels *c = raw_channels_of(obj);
    return c && c->selected >= 0 ? &c->list[c->selected] : nullptr;
}

void select_channel(NqOBJ *obj, int index)
{
    RawChannels *c = raw_channels_of(obj);
    if (!c) return;
    // Anything outside the list becomes -1: with three channels, 0 to 2 are kept and 3 is not.
    c->selected = index >= 0 && index < static_cast<int>(c->list.size()) ? index : -1;
    // Dropping the selection leaves the previous channel's layout in the base fields, so callers
    // must test the selection and not the layout.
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
    // The superclass is registered first, and a failure there stops the chain.
    return NqRegisterDTFileClass(app) && NqClassRegister(app, &def, &rawdtype_reg);
}
