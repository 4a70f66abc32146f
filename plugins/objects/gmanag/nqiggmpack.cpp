// The packer tool bar 2619 ("nqiggmpack"), below the manager bar 2620: the bar the selection
// shows for packers and replicators; it adds the packing orientation of the selected managers.
#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqiggm.h"
#include "nqiggmbar.h"
#include "primgad/fieldref.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"

namespace {

enum { T_ORIENTATION, T_ORIENTATIONTIP, T_X, T_Y, T_Z, T_WIDTH, T_HEIGHT, T_DEPTH, T_COUNT };

NqLOCALE defaults[T_COUNT] = {
    {(char *)"Orientation", (char *)"Orientation", 0},
    {(char *)"OrientationTip", (char *)"Set packing orientation", 0},
    {(char *)"X", (char *)"X", 0},
    {(char *)"Y", (char *)"Y", 0},
    {(char *)"Z", (char *)"Z", 0},
    {(char *)"Width", (char *)"Width", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"Depth", (char *)"Depth", 0},
};

// The orientation cycle's labels, the catalogue's texts of these entries filled in at
// registration (position i is the orientation i).
const int orientation_entries[3] = {T_X, T_Y, T_Z};
char *orientation_labels[4] = {nullptr, nullptr, nullptr, nullptr};

const char *const HELP = "tools/gmanag/PackerTool2";

// A choice: only its pick writes (a press or a loss of focus reports the one value shown,
// which over a mixed selection is one manager's).
struct Pick {
    NqOBJ *prims;
    NqINT index;
};

int write_orientation(void *context)
{
    const Pick &p = *(const Pick *)context;
    return NqOWuSetInt(p.prims, NqGMPACKERA_Orientation, p.index);
}

void *orientation_picked(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    NqOBJ *prims = ((NqIAGMPACKGADGETDATA *)rec)->prims;
    if (!prims) return obj;
    Pick pick = {prims, (NqINT)NqWordToInt(p3)};
    NqINT no_bracket = 0;
    NqWriteGuardEvent(&no_bracket, prims, (int)NqWordToInt(p1), NqWGK_CHOICE, p3, write_orientation, &pick);
    return obj;
}

const NqTAG cycle_tags[] = {{NqMXILTGA_Labels, orientation_labels}, {NqTAG_END, 0}};

#define AT(f) offsetof(NqIAGMPACKGADGETDATA, f)

// The orientation cycle, after the manager bar's widgets.
const s3bar::Row rows[] = {
    s3bar::widget_row(NqIAGMPGM_ORIENTATION, NqCLID_CYCLE, T_ORIENTATION, T_ORIENTATIONTIP)
        .made_with(cycle_tags)
        .help_at(HELP)
        .packed_with(NqPAPF_FILLX | NqPAPF_FILLY)
        .showing_attr(NqGMPACKERA_Orientation)
        .shown_in(NqMXGA_Active)
        .handled_by(orientation_picked)
        .kept_at(AT(gad_orientation)),
};

const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims)};
#undef AT

const NqINT watched[] = {NqGMPACKERA_Orientation};

// What the bar keeps itself: it shows no label.
const NqTAGNAME bar_attrs[] = {nqiggm::no_label(), NqTAGNAME{}};

// The orientation labels, the catalogue's texts; the cycle's choice of three labels in the Sheet.
void after_register(NqAPP *, s3bar::Bar *bar)
{
    for (int i = 0; i < 3; i++) orientation_labels[i] = (char *)(intptr_t)orientation_entries[i];
    NqLocaleStringArray(orientation_labels, bar->reg.texts ? bar->reg.texts : defaults, 3);
    s3bar::enlist_sheet(NqCLID_IAGMPACKGADGET, NqCLID_GMPACKER,
                        {{fieldref::ref(fieldref::Kind::CYCLE, NqGMPACKERA_Orientation, T_ORIENTATION, T_ORIENTATIONTIP,
                                        NqIAGMPGM_ORIENTATION),
                          3}});
}

bool own(NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **answer);

s3bar::Bar bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqIAGMPACKGADGETDATA>("nqiggmpack", NqCLID_IAGMPACKGADGET, NqCLID_GMPACKER, rows,
                                                           defaults, &layout, watched, s3bar::count_of(watched));
    b.library = "nqgmanag";
    b.superclass = NqCLID_IAGMGADGET;
    b.register_super = NqRegisterIaGmGadgetClass;
    b.attrs = bar_attrs;
    b.own = own;
    b.after_register = after_register;
    return b;
}();

// The class method asking for the orientation answers 1.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **answer)
{
    if ((NqOBJ *)cl == obj && method == NqIAGMPGCM_QUERYORIENTATION) {
        *answer = NqIntToWord(1);
        return true;
    }
    return nqiggm::own_messages(&bar, cl, obj, method, answer);
}

} // namespace

int NqRegisterIaGmPackGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &bar); }
