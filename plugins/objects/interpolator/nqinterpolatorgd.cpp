// The interpolator's gadgets, on the constructor plug-ins' gadget scheme (selgad/s3cgad.h): the
// panel of its six settings (1578, "nqinterpolatorpanel"), its page in the properties window
// (1579, "nqinterpolatorgd", below the level page) and its selection tool bar (2692,
// "s3interpolatorgd", below the primitive tool gadget). Both edit the selected interpolators:
// a drag of a distance or the scatter is one undo step, each object moving from its own value.
#include "nqgad/nqvalgad.h"
#include "primgad/p3level.h"
#include "plugins/objects/interpolator/nqinterpolator.h"
#include "selgad/s3cgad.h"
#include "selgad/s3primgd.h"

namespace {

// Fills static descriptors for the s3cgad scheme; apart from registration there is no gadget logic
// here. The widget table ties each label and tooltip, by index into panel_texts, to a panel
// message, a panel attribute and the interpolator attribute it stands for. The panel takes that
// table, and both the page and the bar point at the same panel object, so a changed row shows up
// in both places. The two functions at the end hand the descriptors to the scheme by address.
const NqCLID PANEL = NqCLID_INTERPOLATORPANEL;
// Short names for the panel's own attributes, as against the NqINTERPA_ attributes of the
// interpolator, which the widget table lists beside them. A_UNITS has no widget row; it goes to
// the panel descriptor itself.
enum : NqINT {
    A_MAXDIST = NqINTERPPA_MaxDistance,
    A_MINDIST = NqINTERPPA_MinDistance,
    A_COUNT = NqINTERPPA_Count,
    A_RANDOM = NqINTERPPA_Random,
    A_QUADS = NqINTERPPA_Quads,
    A_CLOSED = NqINTERPPA_Closed,
    A_UNITS = NqINTERPPA_UnitConverter,
};
// Each is the gadget's class number followed by 010, so 1579 gives 1579010 and 2692 gives 2692010.
// They must stay different, as page and bar share one panel.
const int PAGE_EDIT = 1579010, BAR_EDIT = 2692010;
const char HELP[] = "models/geometrics/primitives/interpolatorobject";

// Indices into panel_texts, used by the widget rows. T_TEXTS comes last and so equals the number
// of rows, 12; a new text goes before it.
enum {
    T_MAXDIST,
    T_MAXDISTTIP,
    T_MINDIST,
    T_MINDISTTIP,
    T_COUNT,
    T_COUNTTIP,
    T_RANDOM,
    T_RANDOMTIP,
    T_BILINEAR,
    T_BILINEARTIP,
    T_CLOSED,
    T_CLOSEDTIP,
    T_TEXTS
};
// The rows must follow the order of the enum, because only the index links them. Too many rows do
// not compile, but a missing one leaves a zeroed row at the end and shifts the texts after the
// gap.
NqLOCALE panel_texts[T_TEXTS] = {
    {(char *)"MaxDist", (char *)"Max Distance", 0},
    {(char *)"MaxDistTip", (char *)"Objects further apart than this won't be interpolated", 0},
    {(char *)"MinDist", (char *)"Min Distance", 0},
    {(char *)"MinDistTip", (char *)"Objects closer than this won't be interpolated", 0},
    {(char *)"Count", (char *)"Count", 0},
    {(char *)"CountTip", (char *)"Number of interpolated copies between two consecutive objects", 0},
    {(char *)"Random", (char *)"Random", 0},
    {(char *)"RandomTip", (char *)"Randomization of copies", 0},
    {(char *)"Bilinear", (char *)"Bilinear", 0},
    {(char *)"BilinearTip", (char *)"If set, copies are interpolated bilinearly over consecutive object quadruples", 0},
    {(char *)"Closed", (char *)"Closed", 0},
    {(char *)"ClosedTip", (char *)"If set, interpolation continues from the last object back to the first object", 0},
};

using s3cgad::Kind;
// In the order they are made and packed.
const s3cgad::Widget widgets[] = {
    s3cgad::widget(Kind::INT, T_COUNT, T_COUNTTIP, NqINTERPGADM_SETCOUNT, A_COUNT, NqINTERPA_Count),
    s3cgad::widget(Kind::CHECK, T_BILINEAR, T_BILINEARTIP, NqINTERPGADM_SETQUADS, A_QUADS, NqINTERPA_Quads),
    s3cgad::widget(Kind::CHECK, T_CLOSED, T_CLOSEDTIP, NqINTERPGADM_SETCLOSED, A_CLOSED, NqINTERPA_Closed),
    s3cgad::widget(Kind::FLOAT, T_MINDIST, T_MINDISTTIP, NqINTERPGADM_SETMINDIST, A_MINDIST, NqINTERPA_MinDistance)
        .unit_unrecorded(0),
    s3cgad::widget(Kind::FLOAT, T_MAXDIST, T_MAXDISTTIP, NqINTERPGADM_SETMAXDIST, A_MAXDIST, NqINTERPA_MaxDistance)
        .unit_unrecorded(0),
    s3cgad::widget(Kind::FLOAT, T_RANDOM, T_RANDOMTIP, NqINTERPGADM_SETRANDOM, A_RANDOM, NqINTERPA_Random)
        .unit_unrecorded(0),
};

// The initializer is positional, so a value put in or left out shifts all that follow. The widget
// count is taken from the array, now 6, and follows it when a row is added.
s3cgad::Panel panel = {PANEL,
                       "nqinterpolatorpanel",
                       "nqinterpolator",
                       "Interpolator",
                       HELP,
                       panel_texts,
                       T_TEXTS,
                       widgets,
                       (int)(sizeof widgets / sizeof widgets[0]),
                       1,
                       A_UNITS,
                       0,
                       {},
                       {}};

// The page's own texts, apart from the panel's; their count, 3, is computed from the array in the
// page descriptor.
NqLOCALE page_texts[] = {
    {(char *)"ClassDescription", (char *)"Interpolator", 0},
    {(char *)"InterpolatorFrame", (char *)"Interpolator", 0},
    {(char *)"InterpolatorFrameTip", (char *)"Creates interpolated copies for rendering", 0},
};

// The level gadget class is tried only once the interpolator class is registered, and a failure of
// either gives 0.
int register_page_supers(NqAPP *app) { return NqRegisterInterpolatorClass(app) && NqRegisterLevelGadgetClass(app); }

// Names the level gadget class near its end, followed by the function that registers the classes
// the page relies on.
s3cgad::Page page = {NqCLID_INTERPOLATORGADGET,
                     "nqinterpolatorgd",
                     NqCLID_INTERPOLATOR,
                     HELP,
                     "nqinterpolator",
                     page_texts,
                     (int)(sizeof page_texts / sizeof page_texts[0]),
                     0,
                     &panel,
                     PAGE_EDIT,
                     nullptr,
                     0,
                     {},
                     {},
                     {},
                     NqCLID_LEVELGADGET,
                     register_page_supers};

// Needs a single class registered beforehand, so that class's register function is given directly,
// where the page has a wrapper for two.
s3cgad::Bar bar = {NqCLID_INTERPOLATORTOOLGADGET,
                   "s3interpolatorgd",
                   "nqinterpolator",
                   NULL,
                   HELP,
                   &panel,
                   BAR_EDIT,
                   nullptr,
                   0,
                   {},
                   NqCLID_PRIMTOOLGADGET,
                   NqRegisterPrimToolGadgetClass,
                   true};

} // namespace

// The plug-in entry ignores this result, so a page that fails does not stop the load.
int NqRegisterInterpolatorGadgetClass(NqAPP *app) { return s3cgad::register_page(app, &page); }
// A result of 0 here makes NqLibraryInit return 0.
int NqRegisterInterpolatorToolGadgetClass(NqAPP *app) { return s3cgad::register_bar(app, &bar); }
