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

NqCLASSREG rawdtype_reg;

struct RawDTypeData {
    RawChannels *channels;
};

RawDTypeData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<RawDTypeData *>(NqCL_IADDR(cl, obj)); }

int FindByName(const RawChannels *c, const char *name)
{
    for (size_t i = 0; i < c->list.size(); ++i)
        if (c->list[i].name == name) return static_cast<int>(i);
    return -1;
}

void *AddChannel(NqOBJ *obj, RawChannels *c, int index, NqCLID clid, NqTAG *tags)
{
    const char *name = static_cast<const char *>(NqTagVal(tags, NqRAWA_Name, nullptr));
    RawChannel ch;
    ch.clid = clid;
    ch.index = index;
    ch.subcount = IntOf(NqTagVal(tags, NqDTYPEA_SubCount, Word(3)));
    ch.channeltype = IntOf(NqTagVal(tags, NqDTYPEA_ChannelType, Word(NqTID_BYTE)));
    ch.normvalue = IntOf(NqTagVal(tags, NqDTYPEA_NormValue, Word(DefaultNorm(ch.channeltype))));
    if (!name || !*name) NqFAIL(nullptr, "A raw image channel needs a name");
    if (!RawRowBytes(1, ch.subcount, ch.channeltype) || ch.normvalue <= 0)
        NqFAIL(nullptr, "Channel '%s': %d samples of type %d (full scale %d) are not an image layout", name,
               ch.subcount, ch.channeltype, ch.normvalue);
    if (FindByName(c, name) >= 0) NqFAIL(nullptr, "The image has a channel '%s' already", name);
    try {
        ch.name = name;
        c->list.push_back(ch);
    } catch (const std::bad_alloc &) {
        NqError("No memory for channel '%s'", name);
        return nullptr;
    }
    if (c->selected < 0) SelectChannel(obj, static_cast<int>(c->list.size()) - 1);
    return obj;
}

void *SelectByName(NqOBJ *obj, RawChannels *c, const char *name)
{
    const int index = name ? FindByName(c, name) : -1;
    SelectChannel(obj, index);
    return index >= 0 ? obj : nullptr;
}

void *Attributes(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    const RawChannels *c = Data(cl, obj)->channels;
    const RawChannel *selected = c && c->selected >= 0 ? &c->list[c->selected] : nullptr;
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != nullptr) {
        if (method == NqRM_GET && t->ident == NqRAWA_ChannelClid)
            Put<int>(t->value, selected ? static_cast<int>(selected->clid) : 0);
        else if (method == NqRM_GET && t->ident == NqRAWA_Name)
            Put<const char *>(t->value, selected ? selected->name.c_str() : nullptr);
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
        Data(cl, o)->channels = new (std::nothrow) RawChannels;
        if (!Data(cl, o)->channels) {
            NqSendMsgA3(o, NqRM_DELETE, p1, nullptr, nullptr);
            return nullptr;
        }
        return o;
    }
    case NqRM_DELETE:
        delete Data(cl, obj)->channels;
        Data(cl, obj)->channels = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return Attributes(cl, obj, method, static_cast<NqTAG *>(p3), false);
    case NqRAWM_ADDCHANNEL:
        return AddChannel(obj, Data(cl, obj)->channels, IntOf(p1), static_cast<NqCLID>(IntOf(p2)),
                          static_cast<NqTAG *>(p3));
    case NqRAWM_SELECTCHANNELBYNAME: return SelectByName(obj, Data(cl, obj)->channels, static_cast<const char *>(p3));
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&rawdtype_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

namespace nqdtype {

RawChannels *RawChannelsOf(NqOBJ *obj) { return Data(rawdtype_reg.cl, obj)->channels; }

const RawChannel *SelectedChannel(NqOBJ *obj)
{
    const RawChannels *c = RawChannelsOf(obj);
    return c && c->selected >= 0 ? &c->list[c->selected] : nullptr;
}

void SelectChannel(NqOBJ *obj, int index)
{
    RawChannels *c = RawChannelsOf(obj);
    if (!c) return;
    c->selected = index >= 0 && index < static_cast<int>(c->list.size()) ? index : -1;
    if (c->selected < 0) return;
    const RawChannel &ch = c->list[c->selected];
    DataTypeData *d = DataTypeOf(obj);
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
