// The rotator gadget "p3rotatr": the copy method and, per direction U and V, the angle, total
// angle, translation, total translation and count of rotator objects, below the constructor
// gadget's switches.
#include "primgad/p3rotatr.h"

#include "nqobj/nqrotator.h"
#include "primgad/p3constructor.h"
#include "primgad/p3page.h"

namespace {

// Describes the gadget for rotator objects: one cycle for the copy method, then the same five
// values for U and for V, each set in its own frame. The entries index the locale table, and both
// directions share the label and tip entries, so only the frame titles tell them apart on screen.
// Two small constexpr helpers build the repeated field rows, and the page definition joins the
// tables with the constructor gadget as superclass.
enum Entry {
    E_ANGLE,
    E_ANGLETIP,
    // Named apart from E_COUNT, which closes the enum and, at 17, gives the size of the locale
    // table.
    E_COUNT_LABEL,
    E_COUNTTIP,
    E_TOTALANGLE,
    E_TOTALANGLETIP,
    E_COPYMETHOD,
    E_COPYMETHODTIP,
    E_TRANSLATION,
    E_TRANSLATIONTIP,
    E_TOTALTRANSLATION,
    E_TOTALTRANSLATIONTIP,
    E_FRAMEROTATOR,
    E_INSTANCE,
    E_DUPLICATE,
    E_U,
    E_V,
    E_COUNT
};

// Matched to Entry by position, not by the key strings: E_U is 15, so the sixteenth row holds the
// U title.
NqLOCALE locale[E_COUNT] = {
    {(char *)"RotationAngle", (char *)"Angle", 0},
    {(char *)"TipRotationAngle", (char *)"Defines rotation angle between subsequent instances", 0},
    {(char *)"InstanceCount", (char *)"Count", 0},
    {(char *)"TipInstanceCount", (char *)"Number of Instances", 0},
    {(char *)"TotalRotationAngle", (char *)"Total Angle", 0},
    {(char *)"TipTotalRotationAngle", (char *)"Defines total rotation angle between the first and the last instances",
     0},
    {(char *)"CopyMethod", (char *)"Copy Method", 0},
    {(char *)"TipCopyMethods", (char *)"Defines whether to instance or duplicate", 0},
    {(char *)"Translation", (char *)"Translation", 0},
    {(char *)"TipTranslation", (char *)"Defines translation along the axis object", 0},
    {(char *)"TotalTranslation", (char *)"Total Translation", 0},
    {(char *)"TotalTipTranslation", (char *)"Defines translation between first and last object", 0},
    {(char *)"FrameRotator", (char *)"Rotator", 0},
    {(char *)"Instance", (char *)"Instance", 0},
    {(char *)"Duplicate", (char *)"Duplicate", 0},
    {(char *)"U", (char *)"U direction", 0},
    {(char *)"V", (char *)"V direction", 0},
};

NqCLASSREG rotatr_reg;

using namespace p3page;

// The cycle position is the copy method: 0 instances, 1 duplicates.
const int copymth_entries[] = {E_INSTANCE, E_DUPLICATE};
// One slot more than the two labels; static storage starts them all as null pointers.
char *copymth_slots[3];
// The 2 is the length of copymth_entries and has to grow with it, as do the slots.
const Choices copymth_labels = {copymth_entries, nullptr, 2, copymth_slots, nullptr};

// The two direction frames, inserted once all fields are made.
enum { FRAME_U, FRAME_V };
// The 1 and the 6 equal F_U and F_V below, the index of the first field in each frame. They are
// plain numbers here, so a field added before or within the U group means changing them by hand.
constexpr Box boxes[] = {late(frame_box(E_U, 1)), late(frame_box(E_V, 6))};

// A value of a direction frame: a float stretched to the frame's width, or a count.
constexpr Field value(int frame, int text, int tip, NqINT unit, NqINT attribute, int method)
{
    // The frame is passed twice, filling both placement arguments, where the copy method has
    // WINDOW and PAGE.
    return with_tip(float_field(text, frame, frame, FILLX, unit, attribute, method), tip);
}
constexpr Field count(int frame, NqINT attribute, int method)
{
    // Takes neither a unit nor FILLX, unlike value(), and uses one label for both directions.
    return int_field(E_COUNT_LABEL, frame, frame, attribute, method);
}

// Positions in fields: the copy method is 0, the five U rows are 1 to 5 and the five V rows 6 to
// 10, so F_V is F_U + 5.
enum { F_COPYMETHOD, F_U = 1, F_V = 6 };
// The row order must agree with the indexes above and with the numbers in boxes. The V rows repeat
// the U rows in the same order, with the V attributes and methods.
const Field fields[] = {
    with_tip(
        choosing(cycle_field(E_COPYMETHOD, WINDOW, PAGE, NqRTRA_CopyMethod, NqRTRGM_SETCOPYMETHOD), &copymth_labels),
        E_COPYMETHODTIP),
    value(FRAME_U, E_ANGLE, E_ANGLETIP, NqUNIU_ANGLE, NqRTRA_AngleU, NqRTRGM_SETANGLEU),
    value(FRAME_U, E_TOTALANGLE, E_TOTALANGLETIP, NqUNIU_ANGLE, NqRTRA_TotalAngleU, NqRTRGM_SETTOTALANGLEU),
    value(FRAME_U, E_TRANSLATION, E_TRANSLATIONTIP, NqUNIU_DISTANCE, NqRTRA_TranslationU, NqRTRGM_SETTRANSLATEU),
    value(FRAME_U, E_TOTALTRANSLATION, E_TOTALTRANSLATIONTIP, NqUNIU_DISTANCE, NqRTRA_TotalTranslationU,
          NqRTRGM_SETTOTALTRANSLATEU),
    count(FRAME_U, NqRTRA_CountU, NqRTRGM_SETCOUNTU),
    value(FRAME_V, E_ANGLE, E_ANGLETIP, NqUNIU_ANGLE, NqRTRA_AngleV, NqRTRGM_SETANGLEV),
    value(FRAME_V, E_TOTALANGLE, E_TOTALANGLETIP, NqUNIU_ANGLE, NqRTRA_TotalAngleV, NqRTRGM_SETTOTALANGLEV),
    value(FRAME_V, E_TRANSLATION, E_TRANSLATIONTIP, NqUNIU_DISTANCE, NqRTRA_TranslationV, NqRTRGM_SETTRANSLATEV),
    value(FRAME_V, E_TOTALTRANSLATION, E_TOTALTRANSLATIONTIP, NqUNIU_DISTANCE, NqRTRA_TotalTranslationV,
          NqRTRGM_SETTOTALTRANSLATEV),
    count(FRAME_V, NqRTRA_CountV, NqRTRGM_SETCOUNTV),
};
constexpr NqINT watched[] = {NqRTRA_CopyMethod};

// The superclass id and the function given to registering_super name the same constructor gadget
// and must be changed as a pair.
const Page page = define(NqCLID_ROTATORGADGET, NqCLID_CONSTRUCTORPROPERTYGADGET, "p3rotatr", NqCLID_ROTATOR,
                         "models/geometrics/geometrics/rotatorobject", locale, E_COUNT, &rotatr_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .converting(Converter::AFTER)
                      .registering_super(NqRegisterConstructorPropertyGadgetClass);

} // namespace

int NqRegisterRotatorGadgetClass(NqAPP *app) { return page_register(page, app); }
