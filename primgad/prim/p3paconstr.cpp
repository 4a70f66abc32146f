// The particle gadget's registry of constructor gadgets: plug-ins that bring a particle
// constructor register its id, the class of the gadget for its settings and a label; every
// particle gadget lists them in its "Constructor" cycle and shows the gadget of the selected
// systems' constructor on its "Constructor" tab.
#include <string.h>

#include "oops/nqerror.h"
#include "p3particdata.h"
#include "p3util.h"

using namespace p3partic;

namespace {

constexpr const char *HELP = "models/geometrics/primitives/ParticleObjects";

// Kept as given (not copied): the texts stay valid while the registering library is loaded.
const char *constr_ids[CONSTRUCTOR_SLOTS];
NqCLID constr_gadget_clids[CONSTRUCTOR_SLOTS];
char *constr_labels[CONSTRUCTOR_SLOTS]; // ended by NULL
int constr_count = 0;

} // namespace

int p3partic::register_constructor(const char *id, NqCLID gadget_class, const char *label)
{
    if (constr_count >= CONSTRUCTOR_SLOTS - 1) {
        NqError("Too many constructors");
        return 0;
    }
    constr_ids[constr_count] = id;
    constr_gadget_clids[constr_count] = gadget_class;
    constr_labels[constr_count] = (char *)label;
    constr_count++;
    constr_labels[constr_count] = nullptr;
    return 1;
}

void p3partic::forget_constructors()
{
    constr_count = 0;
    constr_labels[0] = nullptr;
}

int p3partic::constructor_count() { return constr_count; }

char **p3partic::constructor_labels() { return constr_labels; }

const char *p3partic::constructor_id(int position)
{
    return position >= 0 && position < constr_count ? constr_ids[position] : nullptr;
}

int p3partic::constructor_position(const char *id)
{
    if (!id) return 0;
    for (int i = 0; i < constr_count; i++)
        if (constr_ids[i] && strcmp(constr_ids[i], id) == 0) return i;
    return 0;
}

void p3partic::build_constructor_gadgets(nqpapgdata *d)
{
    NqOBJ *tab = d->tab_packers[NqPAPG_TAB_CONSTRUCTOR];
    for (int j = 0; j < constr_count && tab; j++) {
        // A packer or gadget that cannot be made is left out.
        NqOBJ *pack = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL),
                                              NqGMA_Stealth, NqIntToWord(1), NqTAG_END);
        if (!pack) continue;
        if (constr_gadget_clids[j]) {
            NqOBJ *g = (NqOBJ *)NqObjectCreate(constr_gadget_clids[j], NqWGA_Parent, d->tabbed, NqWGA_HelpURL, HELP,
                                               NqTAG_END);
            if (g && !p3::insert_aligned(pack, g, 2)) {
                NqObjectDelete(g);
                g = nullptr;
            }
            d->gad_constructors[j] = g;
        }
        if (!p3::insert_aligned(tab, pack, 2)) {
            NqObjectDelete(pack); // takes its gadget with it
            d->gad_constructors[j] = nullptr;
            continue;
        }
        d->pack_constructors[j] = pack;
    }
}

void p3partic::show_constructor_gadget(nqpapgdata *d, NqOBJ *sellist)
{
    for (int j = 0; j < constr_count; j++) {
        const bool current = j == d->current_constructor;
        if (d->gad_constructors[j]) NqSetAttrs(d->gad_constructors[j], NqWGA_Visible, NqIntToWord(current), NqTAG_END);
        if (d->pack_constructors[j])
            NqSetAttrs(d->pack_constructors[j], NqGMA_Stealth, NqIntToWord(!current), NqTAG_END);
    }
    const int c = d->current_constructor;
    if (c >= 0 && c < constr_count && d->gad_constructors[c])
        NqSendMsgA3(d->gad_constructors[c], NqPRPGADM_DOUPDATE, NULL, NULL, sellist);
}

void p3partic::constructors_set(nqpapgdata *d, NqINT tag, void *value)
{
    for (int j = 0; j < constr_count; j++)
        if (d->gad_constructors[j]) NqSetAttrs(d->gad_constructors[j], tag, value, NqTAG_END);
}

bool p3partic::constructors_concern(const nqpapgdata *d, NqINT tag)
{
    for (int j = 0; j < constr_count; j++)
        if (d->gad_constructors[j] &&
            NqSendMsgA3(d->gad_constructors[j], NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)))
            return true;
    return false;
}
