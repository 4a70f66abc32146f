// The site control gadget (3055, "nqbibasecg", a level tool bar): the selected sites' altitude
// in a column of its own, on the bar scheme.
#include "plugins/objects/bistatic/nqbibasecg.h"

#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "primgad/s3bar.h"
#include "selgad/s3level.h"
#include "plugins/objects/bistatic/nqbibase.h"
#include "nqradaredit.h"

namespace {

enum { T_ALTITUDE, T_ALTITUDETIP, T_COUNT };

// The order follows the enum above, since the row picks its label and tip by those indexes.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Altitude", (char *)"Altitude", 0},
    {(char *)"AltitudeTip", (char *)"Adjust the altitude of the transmitter", 0},
};

// The bar's record for one gadget. The generic bar code reaches these members through the offsets
// in `layout` and in the row, so a renamed or moved member stays in step through offsetof.
struct BibaseBarData {
    NqOBJ *window, *packer, *altitude, *layer, *prims;
    NqINT undo_active;
};

const NqTAG altitude_options[] = {
    {NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {NqTAG_END, NULL}};
const s3bar::Field altitude_field = {NqCLID_FLOATGADGET, NqBIBASEA_Altitude, altitude_options};

// Declared ahead because the edit handler needs the bar's application, while the bar itself is
// built from the rows that name the handler.
extern s3bar::Bar bibase_bar;

void *altitude_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    BibaseBarData *d = (BibaseBarData *)rec;
    // Without prims there is nothing to commit to, so the handler answers 0; after a commit it
    // answers the gadget.
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_float(bibase_bar.reg.app, d->prims, NqBIBASEA_Altitude, d->altitude, p1, p3, true);
    return obj;
}

// The single row ties the altitude field to its texts, to the record member that holds its gadget
// and to the handler that commits an edit.
const s3bar::Row rows[] = {
    s3bar::field_row(NqBIBASECGM_ALTITUDE, T_ALTITUDE, T_ALTITUDETIP, &altitude_field)
        .stacked_in_column()
        .kept_at(offsetof(BibaseBarData, altitude))
        .handled_by(altitude_edit),
};

const s3bar::Layout layout = {offsetof(BibaseBarData, window), offsetof(BibaseBarData, packer),
                              offsetof(BibaseBarData, layer), offsetof(BibaseBarData, prims),
                              offsetof(BibaseBarData, undo_active)};

const NqINT watched[] = {0, NqBIBASEA_Altitude};

void registered(NqAPP *, s3bar::Bar *)
{
    NqSetClassAttrs(NqCLID_BIBASECONTROLGADGET, NqRCA_Description, "Bibase gadget", NqTAG_END);
}

s3bar::Bar make_bar()
{
    s3bar::Bar b = s3bar::record_bar<BibaseBarData>("nqbibasecg", NqCLID_BIBASECONTROLGADGET, NqCLID_BIBASE, rows,
                                                    texts, &layout, watched, s3bar::count_of(watched));
    b.library = "nqbistatic";
    b.superclass = NqCLID_LEVELTOOLGADGET;
    b.register_super = NqRegisterLevelToolGadgetClass;
    b.own_edit_mode = true;
    b.after_register = registered;
    return b;
}

// Objects in one source file are initialised from top to bottom, so the bar must stay below the
// rows, layout and watch list it is built from.
s3bar::Bar bibase_bar = make_bar();

} // namespace

int NqRegisterBibaseControlGadgetClass(NqAPP *app)
{
    // The site class is registered first, and if that fails the bar is not attempted.
    return NqRegisterBibaseClass(app) && s3bar::register_bar(app, &bibase_bar);
}
