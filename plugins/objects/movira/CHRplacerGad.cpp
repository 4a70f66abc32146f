// "CHRplacerGad" 2264: the Placers' property page on the page scheme: the distance and the angle,
// written to every selected Placer (each turns its first child by its own difference).
#include "plugins/objects/movira/CHRplacerGad.h"

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRpolyWire.h"
#include "primgad/p3page.h"

#include "CHRpages.h"

namespace {

using p3page::Box;
using p3page::Field;

// Each row gives an identifier, a resource name and the default text. The fields and the page
// definition refer to a text by its identifier only, so wording can change here without touching
// them.
#define PLACERGAD_TEXTS(X)                                                                                             \
    X(E_DESCRIPTION, "ClassDescription", "Movira placer")                                                              \
    X(E_DISTANCE, "Distance", "Distance")                                                                              \
    X(E_DISTANCE_TIP, "DistanceTip",                                                                                   \
      "Displacement amount, from origin of the 'placer' object to the origin of child object, on X direction of "      \
      "placer.")                                                                                                       \
    X(E_ANGLE, "Angle", "Angle")                                                                                       \
    X(E_ANGLE_TIP, "AngleTip", "Angular rotation of child object, about Z direction of displacer object.")

CHPAGE_TEXTS(PLACERGAD_TEXTS);

NqCLASSREG placergad_reg;

// B_VALUES is both the index of the box in the array below and the box its fields name, so the
// enumerators must keep the order of the array. B_COUNT stays last because it sizes the array.
enum BoxIndex { B_VALUES, B_COUNT };
const Box boxes[B_COUNT] = {p3page::packer_box(NqPAOF_VERTICAL, p3page::PAGE, p3page::COLUMN, 0)};

// Each row ties a label to the Placer attribute it edits. The angle alone is wrapped in a range,
// -180 to 180; the distance has no limit here, so a negative one is not stopped by this table.
const Field fields[] = {
    p3page::with_tip(
        p3page::float_field(E_DISTANCE, p3page::WINDOW, B_VALUES, p3page::FILLX, -1, ChPLACERA_Dist, 2264000),
        E_DISTANCE_TIP),
    p3page::with_tip(p3page::ranged(p3page::float_field(E_ANGLE, p3page::WINDOW, B_VALUES, p3page::FILLX, -1,
                                                        ChPLACERA_Angle, 2264001),
                                    -180, 180),
                     E_ANGLE_TIP),
};

// What the page builds on; the Placers then name this class their wire maker.
int register_super(NqAPP *app)
{
    // CHRPLACERGADM_WIRE is also the method that wire_maker is instantiated with in the page
    // definition. Change both together, or the page would answer a different method from the one
    // named here.
    return chpage::register_wired_super(app, ChCLID_PLACER, ChCLID_PLACERGAD, CHRPLACERGADM_WIRE,
                                        ChrRegisterPlacerWireClass);
}

// Keep this below the tables it takes: objects at namespace scope in one source file are
// initialised in the order of their definitions.
const p3page::Page page =
    chpage::define(ChCLID_PLACERGAD, "CHRplacerGad", ChCLID_PLACER, texts, E_COUNT, &placergad_reg, E_DESCRIPTION)
        .with_boxes(boxes)
        .with_fields(fields)
        .answering_class(chpage::wire_maker<CHRPLACERGADM_WIRE, ChCLID_PLACERWIRE>)
        .registering_super(register_super);

} // namespace

int ChrRegisterPlacerGadClass(NqAPP *app) { return p3page::page_register(page, app); }
