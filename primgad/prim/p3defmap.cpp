// The default mapping gadget "p3defmap": the type of a default mapping and the channel of the
// custom type, below the mapping gadget's widgets.
#include "primgad/p3defmap.h"

#include "nqgad/nqchannelgad.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqgeoprims.h"
#include "p3objgad.h"
#include "primgad/p3map.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_DEFAULTMAPPROPGADGET;
constexpr const char *CLASS_NAME = "p3defmap";
constexpr const char *HELP = "models/geometrics/primitives/defaultmap";

enum Entry {
    E_MAPPINGTYPE,
    E_MAPPINGTYPETIP,
    E_SURFACE,
    E_IDENTITY,
    E_NULL,
    E_CAMERA,
    E_CUSTOM,
    E_CHANNEL,
    E_CHANNELTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"MappingType", (char *)"Mapping Type", 0},
    {(char *)"MappingTypeTip", (char *)"Selects which property defines mapping coordinates", 0},
    {(char *)"Surface", (char *)"Surface", 0},
    {(char *)"Identity", (char *)"Identity", 0},
    {(char *)"Null", (char *)"Null", 0},
    {(char *)"Camera", (char *)"Camera", 0},
    {(char *)"Custom", (char *)"Custom", 0},
    {(char *)"Channel", (char *)"Channel", 0},
    {(char *)"ChannelTip", (char *)"The name of the channel that defines mapping coordinates", 0},
};

// Cycle position n shows type n.
p3::Labels<5> type_labels = {{E_SURFACE, E_IDENTITY, E_NULL, E_CAMERA, E_CUSTOM}, {}};

NqCLASSREG defmap_reg;

struct nqidata {
    NqOBJ *packer;
    NqOBJ *gad_type;
    NqOBJ *gad_channel;
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *channels; // the channel widget's model
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void enable_channel(nqidata *d, bool enabled)
{
    if (d->gad_channel) NqSetAttrs(d->gad_channel, NqGA_Disabled, NqIntToWord(!enabled), NqTAG_END);
}

void *defmap_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_Channels:
            if ((NqOBJ *)t->value != d->channels) {
                d->channels = (NqOBJ *)t->value;
                if (d->gad_channel) NqSetAttrs(d->gad_channel, NqWGA_Model, d->channels, NqTAG_END);
            }
            pass_on(t);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            p3::reparent(d->gad_type, d->window);
            p3::reparent(d->gad_channel, d->window);
            pass_on(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            pass_on(t);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

void *defmap_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The mapping gadget makes its widgets first (and sends NqRM_UPDATE before these exist).
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    NqTAG type_tags[2] = {{NqMXILTGA_Labels, type_labels.slots}, {NqTAG_END, nullptr}};
    d->gad_type =
        p3::add_obj_widget(o, d->window, d->packer,
                           {NqCLID_CYCLE, NqClassRegText(&defmap_reg, E_MAPPINGTYPE),
                            NqClassRegText(&defmap_reg, E_MAPPINGTYPETIP), HELP, NqPDEFMAPGM_TYPE, false, type_tags});
    // The channel list arrives with the create tags below.
    NqTAG channel_tags[3] = {{NqWGA_Model, nullptr}, {NqCHANGA_NoneEnabled, NqIntToWord(TRUE)}, {NqTAG_END, nullptr}};
    if (d->gad_type)
        d->gad_channel = p3::add_obj_widget(o, d->window, d->packer,
                                            {NqCLID_CHANNELGADGET, NqClassRegText(&defmap_reg, E_CHANNEL),
                                             NqClassRegText(&defmap_reg, E_CHANNELTIP), HELP, NqPDEFMAPGM_CHANNEL,
                                             false, channel_tags});
    if (!d->gad_channel) {
        p3::fail_creation(o);
        return NULL;
    }
    defmap_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

// The channel is editable only when every selected mapping is custom (an empty selection
// leaves it editable).
void defmap_refresh(nqidata *d, NqOBJ *list)
{
    NqINT count = 0;
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    bool notcustom = false;
    for (NqNODE *n = count > 0 && nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        NqINT type = -1;
        NqGetAttrs(o, NqDEFMAPA_Type, &type, NqTAG_END);
        if (type != NqDEFMAPTYPE_CUSTOM) notcustom = true;
    }
    enable_channel(d, !notcustom);
    NqOWuSetIntGad(list, d->gad_type, NqDEFMAPA_Type, NqMXGA_Active);
    NqOWuSetStringGad(list, d->gad_channel, NqDEFMAPA_Channel, NqCHANGA_ChannelName);
}

void *defmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&defmap_reg);
            type_labels.clear();
            return NULL;
        }
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return defmap_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        p3::unmap_widget(d->gad_type, obj, NqPDEFMAPGM_TYPE);
        p3::unmap_widget(d->gad_channel, obj, NqPDEFMAPGM_CHANNEL);
        if (d->gad_channel) NqSetAttrs(d->gad_channel, NqWGA_Model, NULL, NqTAG_END);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return defmap_set(cl, obj, (NqTAG *)p3, false);
    case NqPRPGADM_NEEDSUPDATE: {
        const NqINT tag = NqWordToInt(p3);
        if (tag == 0 || tag == NqDEFMAPA_Type || tag == NqDEFMAPA_Channel || tag == NqPRIMM_TRANSFORM)
            return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRPGADM_DOUPDATE:
        if (p3) defmap_refresh(d, (NqOBJ *)p3); // without a select list the widgets stay as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPDEFMAPGM_TYPE: {
        if (!d->model) return NqIntToWord(FALSE);
        const NqINT position = NqWordToInt(p3);
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqDEFMAPA_Type, position); });
        enable_channel(d, position == NqDEFMAPTYPE_CUSTOM);
        return NqIntToWord(TRUE);
    }
    case NqPDEFMAPGM_CHANNEL: {
        const NqTAG *item = (const NqTAG *)p3;
        if (!d->model || !item) return NqIntToWord(FALSE);
        p3::chosen_write(d->model, p1, [&] { NqOWuSetString(d->model, NqDEFMAPA_Channel, (const char *)item->value); });
        return NqIntToWord(TRUE);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterDefaultMappingpropgadgetClass(NqAPP *app)
{
    if (!NqRegisterWindowClass(app) || !NqRegisterMappropgadgetClass(app)) return FALSE;
    const bool existed = NqClassFind(CLASS_ID) != NULL;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_MAPPROPGADGET, CLASS_ID, defmap_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &defmap_reg)) return FALSE;
    type_labels.fill(defmap_reg);
    if (!existed) p3::install(CLASS_ID, NqCLID_DEFAULTMAPPING, NqPRPGADT_SPECIFIC);
    return TRUE;
}
