// The host's radio buttons (33): one of the NqMXILTGA_Labels, the chosen position in
// NqMXGA_Active; a pick reports NqOGM_GADGETUP with the position.
#include <vector>

#include "nqgadprivate.h"

using namespace nqgad;

namespace {

// Its rows are the cycle's (choice_attrs).
const ChoiceData defaults = {};
const NqATTRCLASS attr_class = {choice_attrs, &defaults, "RadioButtons", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_RADIO, VK_INT, NqMXGA_Active, false, &attr_class, 0, 0};
NqCLASSREG value_reg;

// The radio buttons' own names for the cycle's labels and tips become the cycle's; the layout
// asked for (one button always on, in a column) is what the buttons always are.
bool has_own_tags(NqTAG *tags)
{
    for (NqTAG *state = tags, *t; (t = NqTagNext(&state));)
        if (t->ident >= NqGRBA_Labels && t->ident <= NqGRBA_ToolTips) return true;
    return false;
}

std::vector<NqTAG> as_choice_tags(NqTAG *tags)
{
    std::vector<NqTAG> out;
    for (NqTAG *state = tags, *t; (t = NqTagNext(&state));) {
        switch (t->ident) {
        case NqGRBA_Labels: out.push_back({NqMXILTGA_Labels, t->value}); break;
        case NqGRBA_ToolTips: out.push_back({NqMXILTGA_ToolTips, t->value}); break;
        case NqGRBA_AlwaysOne:
        case NqGRBA_Layout: break;
        default: out.push_back(*t);
        }
    }
    out.push_back({NqTAG_END, nullptr});
    return out;
}

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    if ((method == NqRM_CREATE || method == NqRM_SET) && has_own_tags((NqTAG *)p3)) {
        std::vector<NqTAG> tags = as_choice_tags((NqTAG *)p3);
        return value_dispatch(value_class, cl, obj, method, p1, p2, tags.data());
    }
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterRadioButtonClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_RADIO, dispatch, (int)sizeof(ChoiceData), "nqradio", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
