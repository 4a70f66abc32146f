// The bend, rotate and move constructor tool bars (2923, 2924, 2925): one scheme whose members
// differ only in their row of the table below. Each adds one value field behind the
// constructor tool bar's controls; the field's changes go to the selection as undoable edits (a
// click changes nothing, a drag is one undo step).
#include "selgad/s3bendrotmov.h"

#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "primgad/s3bar.h"
#include "selgad/s3constructor.h"

namespace {

const NqFLOAT FULL_TURN = 6.283185307179586;

// The angle fields go up to a full turn.
const NqTAG angle_options[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_ANGLE)}, {NqFLGA_Max, (void *)&FULL_TURN}, {}};
const NqTAG delta_options[] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {}};

const s3bar::Field bend_field = {NqCLID_FLOATGADGET, NqCOBENDA_Angle, angle_options};
const s3bar::Field rotate_field = {NqCLID_FLOATGADGET, NqROTCONSTRUCTORA_Angle, angle_options};
const s3bar::Field move_field = {NqCLID_VECTORGADGET, NqMOVECONSTRUCTORA_Delta, delta_options};

NqLOCALE rotate_texts[] = {{(char *)"Angle", (char *)"Angle", 0}};
NqLOCALE bend_texts[] = {{(char *)"Angle", (char *)"Angle", 0}};
NqLOCALE delta_texts[] = {{(char *)"Delta", (char *)"Delta", 0}};

#define AT(f) offsetof(NqCOVALUETOOLDATA, f)
// Where the record keeps window, packer and prim layer (the layer only gives the field its unit
// converter) and the drag's bracket; the field does not follow the bar's disabled and conflict
// states (they are the superclasses').
const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims), AT(undo_active)};

const s3bar::Row bend_rows[] = {
    s3bar::field_row(NqBENDTGM_SETANGLE, 0, -1, &bend_field)
        .help_at("models/geometrics/geometrics/BendConstructor")
        .own_state()
        .kept_at(AT(field)),
};
const s3bar::Row rotate_rows[] = {
    s3bar::field_row(NqROTCOTGM_SETANGLE, 0, -1, &rotate_field)
        .help_at("models/geometrics/geometrics/RotateConstructor")
        .own_state()
        .kept_at(AT(field)),
};
const s3bar::Row move_rows[] = {
    s3bar::field_row(NqMOVCOTGM_SETDELTA, 0, -1, &move_field)
        .help_at("models/geometrics/geometrics/MoveConstructor")
        .own_state()
        .kept_at(AT(field)),
};
#undef AT

const NqINT bend_watched[] = {0, NqCOBENDA_Angle};
const NqINT rotate_watched[] = {0, NqROTCONSTRUCTORA_Angle};
const NqINT move_watched[] = {0, NqMOVECONSTRUCTORA_Delta};

// One member: the bar's class, the constructors it edits, its field and catalogue.
s3bar::Bar member(const char *name, NqCLID clid, NqCLID edited, const s3bar::Row *row, NqLOCALE *texts,
                  const NqINT *watched)
{
    s3bar::Bar b = {name, clid, edited, row, 1, texts, 1, -1, watched, 2, NULL, {}};
    b.layout = &layout;
    b.record_size = (int)sizeof(NqCOVALUETOOLDATA);
    // The constructor tool bar is this class's base and is registered by its own function.
    b.superclass = NqCLID_CONSTRUCTORTOOLGADGET;
    b.field_units = true;
    return b;
}

s3bar::Bar bend_bar =
    member("s3bend", NqCLID_BENDTOOLGADGET, NqCLID_BENDCONSTRUCTOR, bend_rows, bend_texts, bend_watched);
s3bar::Bar rotate_bar =
    member("s3rotcon", NqCLID_ROTCOTOOLGADGET, NqCLID_ROTCONSTRUCTOR, rotate_rows, rotate_texts, rotate_watched);
s3bar::Bar move_bar =
    member("s3movcon", NqCLID_MOVCOTOOLGADGET, NqCLID_MOVECONSTRUCTOR, move_rows, delta_texts, move_watched);

} // namespace

int NqRegisterBendToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &bend_bar); }
int NqRegisterRotateConstructorToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &rotate_bar); }
int NqRegisterMoveConstructorToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &move_bar); }
