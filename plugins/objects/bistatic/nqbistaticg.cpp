// The bistatic object's panel and its three hosts: the selection tool bar, the property page and
// the interactor's control-bar gadget (plugins/objects/bistatic/nqbistaticg.h).
#include "plugins/objects/bistatic/nqbistaticg.h"

#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "plugins/objects/bistatic/nqbibasepg.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "plugins/objects/bistatic/nqbistaticia.h"
#include "selgad/s3cgad.h"
#include "selgad/s3level.h"

namespace {

// Indexes into texts, each label directly followed by its tip: T_FOCUS2 is 10 and T_FOCUS2TIP 11.
// The rows of widgets refer to texts by these numbers, so a new entry goes into both lists at the
// same place, before T_COUNT.
enum {
    T_WIDTH,
    T_WIDTHTIP,
    T_LENGTH,
    T_LENGTHTIP,
    T_RADIUS,
    T_RADIUSTIP,
    T_PROPABILITY,
    T_PROPABILITYTIP,
    T_FOCUS,
    T_FOCUSTIP,
    T_FOCUS2,
    T_FOCUS2TIP,
    T_TARGET,
    T_TARGETTIP,
    T_COUNT
};
// Order must follow the enum above, as nothing but its place ties a row to its index. The size
// T_COUNT makes the compiler refuse a row too many, while a row too few goes unnoticed and leaves
// a zeroed entry at the end.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Width", (char *)"Confidence", 0},
    {(char *)"WidthTip", (char *)"Bistatic length confidence factor ", 0},
    {(char *)"Length", (char *)"Length", 0},
    {(char *)"LengthTip", (char *)"Bistatic length", 0},
    {(char *)"Radius", (char *)"Radius", 0},
    {(char *)"RadiusTip", (char *)"Bistatic radius", 0},
    {(char *)"Propability", (char *)"Propability", 0},
    {(char *)"PropabilityTip", (char *)"Detection propability", 0},
    {(char *)"Focus", (char *)"Receiver", 0},
    {(char *)"FocusTip", (char *)"Position of the receiver", 0},
    {(char *)"Focus2", (char *)"Tramsmitter", 0},
    {(char *)"Focus2Tip", (char *)"Position of the transmitter", 0},
    {(char *)"Target", (char *)"Target", 0},
    {(char *)"TargetTip", (char *)"Position of the target", 0},
};

// The float fields show the value in the unit it is kept in.
const NqTAG fixed_unit[] = {
    {NqFLGA_UseFixedUnit, NqIntToWord(1)}, {NqFLGA_FixedUnit, NqIntToWord(0)}, {NqTAG_END, NULL}};

using s3cgad::Kind;
// The width row alone calls sets(), with the interactor's own width attribute. Vector rows name
// three conflict attributes, one per component, where float rows carry the fixed-unit tags. A row
// added here also needs the count in panel raised.
const s3cgad::Widget widgets[] = {
    s3cgad::widget(Kind::FLOAT, T_WIDTH, T_WIDTHTIP, NqBISTATICGM_WIDTH, NqBISTATICGA_Width, NqBISTATICA_BistaticWidth)
        .sets(NqBISTATICIAA_Width)
        .unit_unrecorded(0)
        .tagged(fixed_unit),
    s3cgad::widget(Kind::FLOAT, T_LENGTH, T_LENGTHTIP, NqBISTATICGM_LENGTH, NqBISTATICGA_Length,
                   NqBISTATICA_BistaticLength)
        .unit_unrecorded(0)
        .tagged(fixed_unit),
    s3cgad::widget(Kind::FLOAT, T_RADIUS, T_RADIUSTIP, NqBISTATICGM_RADIUS, NqBISTATICGA_Radius,
                   NqBISTATICA_BistaticRadius)
        .in_group(1)
        .unit_unrecorded(0)
        .tagged(fixed_unit),
    s3cgad::widget(Kind::FLOAT, T_PROPABILITY, T_PROPABILITYTIP, NqBISTATICGM_PROPABILITY, NqBISTATICGA_Propability,
                   NqBISTATICA_Propability)
        .in_group(1)
        .unit_unrecorded(0)
        .tagged(fixed_unit),
    s3cgad::widget(Kind::VECTOR, T_FOCUS, T_FOCUSTIP, NqBISTATICGM_FOCUS, NqBISTATICGA_Focus,
                   NqBISTATICA_ReceiverPosition)
        .in_group(2)
        .unit_unrecorded(0)
        .conflicts_per_component(NqBISTATICGA_FocusConflictX, NqBISTATICGA_FocusConflictY, NqBISTATICGA_FocusConflictZ),
    s3cgad::widget(Kind::VECTOR, T_FOCUS2, T_FOCUS2TIP, NqBISTATICGM_FOCUS2, NqBISTATICGA_Focus2,
                   NqBISTATICA_TransmitterPosition)
        .in_group(3)
        .unit_unrecorded(0)
        .conflicts_per_component(NqBISTATICGA_Focus2ConflictX, NqBISTATICGA_Focus2ConflictY,
                                 NqBISTATICGA_Focus2ConflictZ),
    s3cgad::widget(Kind::VECTOR, T_TARGET, T_TARGETTIP, NqBISTATICGM_TARGET, NqBISTATICGA_Target,
                   NqBISTATICA_TargetPosition)
        .in_group(4)
        .unit_unrecorded(0)
        .conflicts_per_component(NqBISTATICGA_TargetConflictX, NqBISTATICGA_TargetConflictY,
                                 NqBISTATICGA_TargetConflictZ),
};

// Described once and shared by address among bar, page and control below, so a change to its
// fields concerns all three hosts. The 7 is the number of rows in widgets and has to be changed
// with it.
s3cgad::Panel panel = {NqCLID_BISTATICGADGET,
                       "nqbistaticg",
                       "nqbistatic",
                       "Bistatic gadget",
                       "tools/construction/bistatictool",
                       texts,
                       T_COUNT,
                       widgets,
                       7,
                       5,
                       NqBISTATICGA_UnitConverter,
                       0};

// Four entries, matched by the 4 in make_bar; the list has no end mark, so the count must be kept
// in step.
const NqINT bar_watched[] = {NqBISTATICA_ReceiverPosition, NqBISTATICA_TransmitterPosition, NqBISTATICA_BistaticWidth,
                             NqBISTATICA_BistaticLength};

// The braces fill the leading members in declaration order; the two set by name afterwards give
// the superclass.
s3cgad::Bar make_bar()
{
    s3cgad::Bar b = {NqCLID_BISTATICCONTROLGADGET,
                     "nqbistaticcg",
                     "nqbistatic",
                     "Bistatic gadget",
                     "models/geometrics/bistatic",
                     &panel,
                     NqBISTATICCGM_EDIT,
                     bar_watched,
                     4};
    // The superclass id and the function that registers that class belong together and must be
    // changed as a pair.
    b.super = NqCLID_LEVELTOOLGADGET;
    b.register_super = NqRegisterLevelToolGadgetClass;
    return b;
}
s3cgad::Bar bar = make_bar();

NqLOCALE page_texts[] = {{(char *)"ClassDescription", (char *)"Bistatic ", 0}};
// Five entries, counted by the last value in make_page's braces; unlike the bar's list it includes
// the target position.
const NqINT page_watched[] = {NqBISTATICA_ReceiverPosition, NqBISTATICA_TransmitterPosition, NqBISTATICA_TargetPosition,
                              NqBISTATICA_BistaticWidth, NqBISTATICA_BistaticLength};

// Built like make_bar, but it also names the object class NqCLID_BISTATIC and brings a single text
// row of its own, hence the 1 after page_texts.
s3cgad::Page make_page()
{
    s3cgad::Page p = {NqCLID_BISTATICPROPGADGET,
                      "nqbistaticpg",
                      NqCLID_BISTATIC,
                      "models/geometrics/bistatic",
                      "nqbistatic",
                      page_texts,
                      1,
                      0,
                      &panel,
                      NqBISTATICPGM_EDIT,
                      page_watched,
                      5};
    p.super = NqCLID_BIBASEPROPGADGET;
    p.register_super = NqRegisterBibasePropGadgetClass;
    return p;
}
s3cgad::Page page = make_page();

// The interactor's confidence alone is set; the other fields are shown.
s3cgad::Control make_control()
{
    s3cgad::Control c = {NqCLID_BISTATICIAGADGET, "nqbistaticig", "nqbistatic", nullptr, &panel,
                         NqBISTATICIGM_EDIT,      false};
    // Ties the gadget to the interactor class whose NqBISTATICIAA_Width the width row names;
    // ia_changed in nqbistaticia.cpp passes a newly set width on to the preview, if there is one.
    c.interactor = NqCLID_BISTATICIA;
    return c;
}
s3cgad::Control control = make_control();

} // namespace

// The three functions below all call this, so it can run several times for one application.
int NqRegisterBistaticGadgetClass(NqAPP *app) { return s3cgad::register_panel(app, &panel); }

// The && chain fixes the order: object class, shared panel, then the bar that uses the panel. The
// first failure ends it with 0, and nothing registered before that is undone here.
int NqRegisterBistaticControlGadgetClass(NqAPP *app)
{
    return NqRegisterBistaticClass(app) && NqRegisterBistaticGadgetClass(app) && s3cgad::register_bar(app, &bar);
}

int NqRegisterBistaticPropGadgetClass(NqAPP *app)
{
    return NqRegisterBistaticClass(app) && NqRegisterBistaticGadgetClass(app) && s3cgad::register_page(app, &page);
}

// Starts from the interactor class instead of the bistatic class, since NqRegisterBistaticIaClass
// registers the latter itself before its own.
int NqRegisterBistaticIaGadgetClass(NqAPP *app)
{
    return NqRegisterBistaticIaClass(app) && NqRegisterBistaticGadgetClass(app) &&
           s3cgad::register_control(app, &control);
}
