// The default mapping gadget "p3defmap": the type of a default mapping and the channel of the
// custom type, below the mapping gadget's widgets.
#include "primgad/p3defmap.h"

#include "nqobj/nqgeoprims.h"
#include "nqobj/nqmapping.h"
#include "p3util.h"
#include "primgad/p3map.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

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
const int TYPE_LABELS[] = {E_SURFACE, E_IDENTITY, E_NULL, E_CAMERA, E_CUSTOM};
char *type_labels[6];
const Choices TYPES = {TYPE_LABELS, nullptr, 5, type_labels, nullptr};

enum { F_TYPE, F_CHANNEL };

// The channel is editable only when every selected mapping is custom (an empty selection
// leaves it editable).
bool all_custom(const Page &, const Data *, NqOBJ *list)
{
    NqINT count = 0;
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = count > 0 && nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        NqINT type = -1;
        NqGetAttrs(o, NqDEFMAPA_Type, &type, NqTAG_END);
        if (type != NqDEFMAPTYPE_CUSTOM) return false;
    }
    return true;
}

// A chosen type goes to every selected mapping; the channel is editable at once for the custom
// type.
void *choose_type(const Page &, NqCLASS *, NqOBJ *, Data *d, const Field &f, void *p1, void *p3)
{
    if (!d->model) return NqIntToWord(FALSE);
    const NqINT position = NqWordToInt(p3);
    p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, f.attribute, position); });
    if (NqOBJ *channel = d->widgets[F_CHANNEL])
        NqSetAttrs(channel, NqGA_Disabled, NqIntToWord(position != NqDEFMAPTYPE_CUSTOM), NqTAG_END);
    return NqIntToWord(TRUE);
}

// The channel list arrives with the create tags.
constexpr Field FIELDS[] = {
    with_tip(routed(cycle_field(E_MAPPINGTYPE, WINDOW, PAGE, NqDEFMAPA_Type, NqPDEFMAPGM_TYPE), Route::HANDLER),
             E_MAPPINGTYPETIP),
    enabled_when(with_tip(offering_none(channel_field(E_CHANNEL, WINDOW, PAGE, NqDEFMAPA_Channel, NqPDEFMAPGM_CHANNEL)),
                          E_CHANNELTIP),
                 all_custom),
};

constexpr NqINT UPDATE[] = {NqDEFMAPA_Type, NqDEFMAPA_Channel};

NqCLASSREG defmap_reg;

const Page PAGE_DEF = define(NqCLID_DEFAULTMAPPROPGADGET, NqCLID_MAPPROPGADGET, "p3defmap", NqCLID_DEFAULTMAPPING,
                             "models/geometrics/primitives/defaultmap", locale, E_COUNT, &defmap_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .with_choices(&TYPES)
                          .handled_by(choose_type)
                          .registering_super(NqRegisterMappropgadgetClass);

} // namespace

int NqRegisterDefaultMappingpropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
