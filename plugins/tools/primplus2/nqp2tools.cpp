// The nine object utility tools, each a row of the one tool design (selgad/s3ctool.h) that
// follows the selection, with their registration functions and their pictures.

#include "nqcode/nqfiler.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "plugins/tools/primplus2/nqprimplus2.h"
#include "nqp2private.h"
#include "selgad/s3ctool.h"

namespace {

// XPM picture of the wire-frame tool, a red cross over slanted black lines. The first string gives
// width, height, number of colours and characters per pixel, so "24 24 9 1" must be followed by
// exactly 9 colour strings and 24 rows of 24 characters, 34 strings in all. Only a bare pointer to
// the array is handed to row, without a length, so a colour added without raising the 9 would make
// the last colour line count as the first pixel row.
static const char *const wfinvisible_xpm[] = {"24 24 9 1",
                                              "  c None",
                                              ". c #000000",
                                              "+ c #FFFFFF",
                                              "@ c #C0C0C0",
                                              "# c #FF0000",
                                              "$ c #0000FF",
                                              "% c #00A000",
                                              "& c #808080",
                                              "* c #FFD700",
                                              "#                      #",
                                              " #                    # ",
                                              "  #                  #  ",
                                              "   #     .     .    #   ",
                                              "    #   .     .    #.   ",
                                              "     # .     .    #.    ",
                                              "      #     .    #.     ",
                                              "     . #   .    #.      ",
                                              "    .   # .    #.       ",
                                              "   .     #    #.        ",
                                              "        . #  #.     .   ",
                                              "       .   ##.     .    ",
                                              "      .    ##     .     ",
                                              "     .    #. #   .      ",
                                              "    .    #.   # .       ",
                                              "   .    #.     #        ",
                                              "       #.     . #   .   ",
                                              "      #.     .   # .    ",
                                              "     #.     .     #     ",
                                              "    #.     .     . #    ",
                                              "   #.     .     .   #   ",
                                              "  #                  #  ",
                                              " #                    # ",
                                              "#                      #"};

// The same cross over a gold disc. Each pixel is one character looked up in the colour strings:
// '*' stands for #FFD700, '#' for #FF0000 and the space for None, which is XPM's transparent
// colour. The corners outside the disc therefore let the button's background show through.
static const char *const rtinvisible_xpm[] = {"24 24 9 1",
                                              "  c None",
                                              ". c #000000",
                                              "+ c #FFFFFF",
                                              "@ c #C0C0C0",
                                              "# c #FF0000",
                                              "$ c #0000FF",
                                              "% c #00A000",
                                              "& c #808080",
                                              "* c #FFD700",
                                              "#                      #",
                                              " #                    # ",
                                              "  #                  #  ",
                                              "   #                #   ",
                                              "    #              #    ",
                                              "     #   *******  #     ",
                                              "      # *********#      ",
                                              "       #********#*      ",
                                              "      **#******#***     ",
                                              "     ****#****#*****    ",
                                              "     *****#**#******    ",
                                              "     ******##*******    ",
                                              "     ******##*******    ",
                                              "     *****#**#******    ",
                                              "     ****#****#*****    ",
                                              "     ***#******#****    ",
                                              "      *#********#**     ",
                                              "      #**********#      ",
                                              "     #  ********* #     ",
                                              "    #    *******   #    ",
                                              "   #                #   ",
                                              "  #                  #  ",
                                              " #                    # ",
                                              "#                      #"};

// A blue vertical and a red horizontal axis. They meet at column 12 of row 12, counted from 0,
// where the red character stands because a pixel can hold only one. With 6 colours the array has 1
// + 6 + 24 = 31 strings.
static const char *const nspace_xpm[] = {"24 24 6 1",
                                         "  c None",
                                         ". c #000000",
                                         "+ c #FFFFFF",
                                         "@ c #C0C0C0",
                                         "# c #FF0000",
                                         "$ c #0000FF",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "    ####################",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "            $           ",
                                         "                        ",
                                         "                        ",
                                         "                        ",
                                         "                        "};

// A black ring on a transparent ground. Its header announces 3 colours, so the pixel rows begin at
// string 4, counted from 0.
static const char *const rspace_xpm[] = {"24 24 3 1",
                                         "  c None",
                                         ". c #000000",
                                         "+ c #FFFFFF",
                                         "                        ",
                                         "                        ",
                                         "                        ",
                                         "                        ",
                                         "        .........       ",
                                         "       ..... .....      ",
                                         "      ...       ...     ",
                                         "     ...         ...    ",
                                         "    ...           ...   ",
                                         "    ..             ..   ",
                                         "    ..             ..   ",
                                         "    ..             ..   ",
                                         "    .               .   ",
                                         "    ..             ..   ",
                                         "    ..             ..   ",
                                         "    ..             ..   ",
                                         "    ...           ...   ",
                                         "     ...         ...    ",
                                         "      ...       ...     ",
                                         "       ..... .....      ",
                                         "        .........       ",
                                         "                        ",
                                         "                        ",
                                         "                        "};

// A frame of black lines with a red 3 x 3 block in the middle. The lines stand in columns 2 and 21
// and in rows 2 and 21, and the block fills columns 11 to 13 of rows 11 to 13.
static const char *const ptocog_xpm[] = {"24 24 6 1",
                                         "  c None",
                                         ". c #000000",
                                         "+ c #FFFFFF",
                                         "@ c #C0C0C0",
                                         "# c #FF0000",
                                         "$ c #0000FF",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "........................",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .        ###       .  ",
                                         "  .        ###       .  ",
                                         "  .        ###       .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "  .                  .  ",
                                         "........................",
                                         "  .                  .  ",
                                         "  .                  .  "};

// Two overlapping squares, the blue one being the black one moved 6 pixels right and 6 down: black
// spans columns and rows 3 to 14, blue 9 to 20. Where the outlines cross, the black character is
// kept, so the black square appears to lie in front.
static const char *const instance_xpm[] = {"24 24 7 1",
                                           "  c None",
                                           ". c #000000",
                                           "+ c #FFFFFF",
                                           "@ c #C0C0C0",
                                           "# c #FF0000",
                                           "$ c #0000FF",
                                           "% c #00A000",
                                           "                        ",
                                           "                        ",
                                           "                        ",
                                           "   ............         ",
                                           "   .          .         ",
                                           "   .          .         ",
                                           "   .          .         ",
                                           "   .          .         ",
                                           "   .          .         ",
                                           "   .     $$$$$.$$$$$$   ",
                                           "   .     $    .     $   ",
                                           "   .     $    .     $   ",
                                           "   .     $    .     $   ",
                                           "   .     $    .     $   ",
                                           "   ............     $   ",
                                           "         $          $   ",
                                           "         $          $   ",
                                           "         $          $   ",
                                           "         $          $   ",
                                           "         $          $   ",
                                           "         $$$$$$$$$$$$   ",
                                           "                        ",
                                           "                        ",
                                           "                        "};

// A sheet outlined in black with three blue lines on it, in rows 8, 11 and 14. Rows must stay 24
// characters wide even where they are blank, since the header fixes the width for every row.
static const char *const tofileinst_xpm[] = {"24 24 6 1",
                                             "  c None",
                                             ". c #000000",
                                             "+ c #FFFFFF",
                                             "@ c #C0C0C0",
                                             "# c #FF0000",
                                             "$ c #0000FF",
                                             "                        ",
                                             "                        ",
                                             "     ..............     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .  $$$$$$$$  .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .  $$$$$$$$  .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .  $$$$$$$$  .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     .            .     ",
                                             "     ..............     ",
                                             "                        ",
                                             "                        "};

// A black arrow pointing right, its shaft in row 12 from column 4 to column 19. The blank rows
// above and below are part of the picture: dropping them would leave fewer than the 24 rows the
// header promises.
static const char *const instreplace_xpm[] = {"24 24 3 1",
                                              "  c None",
                                              ". c #000000",
                                              "+ c #FFFFFF",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                 .      ",
                                              "                .       ",
                                              "               .        ",
                                              "    ................    ",
                                              "               .        ",
                                              "                .       ",
                                              "                 .      ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        ",
                                              "                        "};

// A black disc in front of a white one that is moved to the right. The white part is the real
// colour '+', not the transparent space, so it stays white on any button background.
static const char *const boolinv_xpm[] = {"24 24 3 1",
                                          "  c None",
                                          ". c #000000",
                                          "+ c #FFFFFF",
                                          "                        ",
                                          "                        ",
                                          "                        ",
                                          "                        ",
                                          "                        ",
                                          "                        ",
                                          "                        ",
                                          "      .......++++++     ",
                                          "     .........++++++    ",
                                          "    ...........++++++   ",
                                          "    ...........++++++   ",
                                          "    ...........++++++   ",
                                          "    ...........++++++   ",
                                          "    ...........++++++   ",
                                          "    ...........++++++   ",
                                          "    ...........++++++   ",
                                          "     .........++++++    ",
                                          "      .......++++++     ",
                                          "                        ",
                                          "                        ",
                                          "                        ",
                                          "                        ",
                                          "                        ",
                                          "                        "};

// The operations a press runs (s3ctool::PRESS_VALUE: the toggled state or the menu's code).
const s3ctool::Step wfinvisible_step = {NqOLAYM_SETONSELECTED, NULL, {{NqPRIMA_WfInvisible, s3ctool::PRESS_VALUE}}, 1};
// The attribute written here is the same one that ray_tracing gives to toggle as the attribute to
// show. The two must stay equal, or the button would display one property of the selection and
// change another.
const s3ctool::Step rtinvisible_step = {NqOLAYM_SETONSELECTED, NULL, {{NqPRIMA_RtInvisible, s3ctool::PRESS_VALUE}}, 1};
// As with the other toggles, the last number counts the tag and value pairs in the braces before
// it. One pair is given, so it is 1; a second pair would need a 2 as well.
const s3ctool::Step boolinv_step = {NqOLAYM_SETONSELECTED, NULL, {{NqPRIMA_BoolInvert, s3ctool::PRESS_VALUE}}, 1};
// A step names its operation either by a method number or by the string of an extension method, so
// the number is 0 here. The pair has tag 0 because the value is a plain parameter and not an
// attribute's value. That value is the code of the chosen menu entry: picking the second entry
// passes NqNORM_SCALE. The string must match the one in add_normalize letter for letter, as no
// shared constant ties them together.
const s3ctool::Step nspace_step = {0, "nqprimm_normalizespace", {{0, s3ctool::PRESS_VALUE}}, 1};
// The value of this pair is itself a method number: the layer is told to perform
// NqPRIMM_RESTORENATIVESPACE on the selected objects. It is fixed in the step, so the press value
// plays no part.
const s3ctool::Step rspace_step = {NqOLAYM_PERFORMONSELECTED, NULL, {{NqOLAYA_PMethod, NqPRIMM_RESTORENATIVESPACE}}, 1};
// The pair {0, 0} passes a constant 0 as the parameter, so each press runs the same operation. The
// name is the one that add_pivot attaches to the primitive layer class.
const s3ctool::Step ptocog_step = {0, "nqprimm_pivottocenter", {{0, 0}}, 1};
// Neither selecting nor duplicating the instances.
const s3ctool::Step instance_step = {
    NqPLAYM_MAKEINSTANCES, NULL, {{NqPLAYA_AutoSelect, 0}, {NqPLAYA_DuplicateInstances, 0}}, 2};
// This method is attached to NqCLID_LAYER by add_to_file_instance, not to the primitive layer
// class as the normalize and pivot methods are. The step does not record that difference; it is
// the on_layer argument given to button that does.
const s3ctool::Step tofileinst_step = {0, "NqToFileInstance", {{0, 0}}, 1};
// Also an operation of the layer itself, so its button is built with on_layer true, just like the
// one for the file instance conversion.
const s3ctool::Step instreplace_step = {0, "NqReplaceInstances", {{0, 0}}, 1};

// The normalize menu: each entry resets one part of the selected objects' spaces.
const s3ctool::Menu normalize_menu = {{"Translation", "Scale", "Rotation", "Skew"},
                                      {"Translate", "Scale", "Rotate", "Skew"},
                                      {NqNORM_TRANSLATE, NqNORM_SCALE, NqNORM_ROTATE, NqNORM_SKEW},
                                      4,
                                      NqNSPACETOOLM_NORMALIZE};

// The conversion saves through the host's filer: without one there is nothing to save with.
int can_save(void) { return NqClassFind(NqCLID_FILER) != NULL; }

// Builds the behaviour of a button that shows an attribute of the selection and sets it when
// pressed. The caller passes the attribute twice, once here and once inside the step, and both
// must agree: toggle(NqPRIMA_BoolInvert, &boolinv_step) is right because boolinv_step sets
// NqPRIMA_BoolInvert. Nothing checks this at compile time.
s3ctool::Follow toggle(NqINT attribute, const s3ctool::Step *step)
{
    // Only two fields are assigned below; the others keep what the default construction of Follow
    // gives them. A behaviour that needs more is made by changing the returned copy, as
    // ray_tracing does.
    s3ctool::Follow f;
    f.shown = attribute;
    // The address is stored, not a copy of the step, so the step has to outlive the tool. The
    // steps above are constants at namespace scope and so last for the whole run; a local step
    // would leave a dangling pointer.
    f.step = step;
    return f;
}
// Builds the behaviour of a button that runs its step without showing an attribute. on_layer
// chooses the receiver and has to fit the class that carries the method: NqToFileInstance is added
// to NqCLID_LAYER, so its button passes true, while nqprimm_pivottocenter is added to
// NqCLID_PRIMLAYER and keeps the default false. With the wrong choice the call would go to an
// object whose class was not given that method.
s3ctool::Follow button(const s3ctool::Step *step, bool on_layer = false)
{
    // The field for the shown attribute is left at its default, which is what sets this apart from
    // the result of toggle.
    s3ctool::Follow f;
    f.step = step;
    f.on_layer = on_layer;
    return f;
}
// The ray-tracing switch is an ordinary toggle with one more property, so it starts from toggle
// and changes the copy. The wire-frame and boolean toggles use the result of toggle as it is and
// so do not get this property.
s3ctool::Follow ray_tracing()
{
    // The step's address is taken here, but the step is not read in this file's helpers; the
    // attribute is given separately for the display.
    s3ctool::Follow f = toggle(NqPRIMA_RtInvisible, &rtinvisible_step);
    f.off_without_layer = true; // shown off and disabled without a layer
    return f;
}
// Combines the plain button with a popup menu. The two belong together: nspace_step sends the
// press value as its parameter, and the menu is what supplies a meaningful one.
s3ctool::Follow normalize()
{
    s3ctool::Follow f = button(&nspace_step);
    // The menu's lists run in parallel, so position decides which code belongs to which text: the
    // third entry reads "Rotation" and "Rotate" and carries NqNORM_ROTATE. A new entry needs an
    // item at the same place in each of the three lists and the count 4 raised to 5.
    f.menu = &normalize_menu;
    return f;
}
// Describes the button only. The function that does the conversion has the same name in the
// namespace p2fileinst, which is why add_to_file_instance writes that name qualified; without the
// qualifier it would mean this helper.
s3ctool::Follow to_file_instance()
{
    // The second argument sends the step to the layer, where the extension method is attached.
    s3ctool::Follow f = button(&tofileinst_step, true);
    // The function itself is stored, not its answer. This helper runs while the constants below
    // are being initialised, so calling can_save here would freeze the answer from that moment,
    // and a filer class that appears later would go unnoticed.
    f.usable = can_save;
    return f;
}

// One behaviour for each tool, shared with the rows of the table by address. Objects at namespace
// scope in one source file are initialised in the order of their definitions, so these are
// complete before the table's initialiser runs. They must stay above the table and keep static
// lifetime.
const s3ctool::Follow wfinvisible_follow = toggle(NqPRIMA_WfInvisible, &wfinvisible_step),
                      rtinvisible_follow = ray_tracing(), boolinv_follow = toggle(NqPRIMA_BoolInvert, &boolinv_step),
                      nspace_follow = normalize(), rspace_follow = button(&rspace_step),
                      ptocog_follow = button(&ptocog_step), instance_follow = button(&instance_step),
                      tofileinst_follow = to_file_instance(), instreplace_follow = button(&instreplace_step, true);

// Attaches the normalize operation to the primitive layer class under the name that nspace_step
// calls. The function fits the callback type of row, whose application argument is not needed here
// and is left unnamed.
void add_normalize(NqAPP *)
{
    // The lookup goes by this string, so renaming the method means changing nspace_step as well.
    // The cast removes the literal's const for the call; the text itself must not be written to.
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"nqprimm_normalizespace", p2space::normalize_space);
}
// Does the same for the pivot operation. It belongs to the row of the Center button, so the method
// is attached through that tool's registration and not through that of another tool.
void add_pivot(NqAPP *)
{
    // The string pairs with the one in ptocog_step. A mismatch would still compile and would only
    // show when the button is pressed.
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"nqprimm_pivottocenter", p2space::pivot_to_center);
}
// The conversion goes to the layer class, unlike the two callbacks above, and this has to agree
// with the true that to_file_instance passes to button.
void add_to_file_instance(NqAPP *)
{
    // Giving NqCLID_PRIMLAYER here without also changing the button's on_layer would put the
    // method on one object and send the call to the other.
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqToFileInstance", p2fileinst::to_file_instance);
}

// Entry 0 ("Tool") is the button's label and the class description, entry 1 its tool tip. The
// class name and its help address.
#define P2_NAME(name) name, "tools/miscellaneous/" name

// Turns one line of the table into a tool. P2_NAME fills two parameters at once:
// P2_NAME("nqptocog") becomes "nqptocog" and "tools/miscellaneous/nqptocog", so a row seems to
// have one argument fewer than this list. Most parameters are plain strings, so swapped texts
// compile without a warning. The last two have defaults but are positional: a row that needs a
// callback must spell out its group too, even when it is the default one.
s3ctool::Tool row(NqCLID clid, const char *name, const char *help, const char *const *xpm, const char *icon,
                  const char *label, const char *tip, const char *description, const s3ctool::Follow *follow,
                  NqCLID group = NqCLID_MEASURINGGROUP, void (*registered)(NqAPP *) = NULL)
{
    // The picture's size is given here as 24 x 24 and again in the header string of each XPM, so a
    // picture of another size needs both places changed. The texts follow in the order label, tip,
    // description, and NULL ends the list.
    s3ctool::Tool t = s3ctool::follow_tool(clid, name, "nqprimplus2", {icon, xpm, 24, 24}, help,
                                           {"Tool", label, tip, description, NULL}, group, follow);
    // Set afterwards because follow_tool takes no such argument. The default NULL means the row
    // brings no extension method of its own.
    t.registered = registered;
    return t;
}

// Adds the registration of an interactor class to a finished row. The tool is taken and returned
// by value, so the call can be wrapped around a row inside the table's initialiser without a named
// temporary.
s3ctool::Tool with_conversion(s3ctool::Tool t)
{
    // Only the function's address is stored. Nothing is registered while the table is being built,
    // when there is no application to pass yet.
    t.register_interactor = NqRegisterIaToFileInstanceClass;
    return t;
}

// The table is filled during static initialisation, before any of the registration functions below
// is meant to be called. Rows are asked for by class id, not by position, so their order is free
// but each id must be unique. Three rows bring an extension method: normalize, pivot and file
// instance. All rows join NqCLID_MEASURINGGROUP except the boolean one, which names
// NqCLID_BOOLEANGROUP. A new tool needs its row here and a registration function at the end.
s3ctool::Tool tools[] = {
    row(NqCLID_WFINVTOOL, P2_NAME("nqwfinvtool"), wfinvisible_xpm, "nqprimplus2/wfinvisible", "WF-Inv",
        "Wire Frame Invisible", "Invisible in Real Time Rendering", &wfinvisible_follow),
    row(NqCLID_RTINVTOOL, P2_NAME("nqrtinvtool"), rtinvisible_xpm, "nqprimplus2/rtinvisible", "RT-Inv",
        "Ray Tracing Invisible", "Invisible in Photo Realistic Rendering", &rtinvisible_follow),
    row(NqCLID_NSPACETOOL, P2_NAME("nqnspacetool"), nspace_xpm, "nqprimplus2/nspace", "Norm", "Normalize",
        "Normalize object space", &nspace_follow, NqCLID_MEASURINGGROUP, add_normalize),
    row(NqCLID_RSPACETOOL, P2_NAME("nqrspacetool"), rspace_xpm, "nqprimplus2/rspace", "Reset", "Reset",
        "Reset object handles to default", &rspace_follow),
    row(NqCLID_PIVOTTOCOGTOOL, P2_NAME("nqptocog"), ptocog_xpm, "nqprimplus2/ptocog", "Center",
        "Moves pivot to object's center", "Center pivot", &ptocog_follow, NqCLID_MEASURINGGROUP, add_pivot),
    row(NqCLID_INSTANCETOOL, P2_NAME("nqinstancetool"), instance_xpm, "nqprimplus2/instance", "Instance",
        "Create Instances from Selected  Objects", "Create Instance", &instance_follow),
    with_conversion(row(NqCLID_TOFILEINSTANCE, P2_NAME("nqtofileinst"), tofileinst_xpm, "nqprimplus2/tofileinst",
                        "ToFileInstance", "Convert Selected Objects to a File Instance", "Convert to File Instance",
                        &tofileinst_follow, NqCLID_MEASURINGGROUP, add_to_file_instance)),
    row(NqCLID_INSTANCEREPLACETOOL, P2_NAME("nqinstreplacetool"), instreplace_xpm, "nqprimplus2/instreplace",
        "Inst2Real", "Replace Instances with Target Objects", "Replace Instances", &instreplace_follow),
    row(NqCLID_BOOLEANINVERTTOOL, P2_NAME("nqboolinvt"), boolinv_xpm, "nqprimplus2/boolinv", "Invert",
        "Invert boolean inside/outside property", "Boolean Invert", &boolinv_follow, NqCLID_BOOLEANGROUP),
};

// Common path of the public functions below: hands over the whole table together with the id of
// the wanted row, and returns the answer of register_row unchanged.
int register_one(NqAPP *app, NqCLID clid)
{
    // The division gives the number of rows, 9 at present, and follows the table by itself when a
    // row is added. It works only because tools is visible here as an array; on a pointer sizeof
    // would give the pointer's size.
    return s3ctool::register_row(app, tools, (int)(sizeof tools / sizeof tools[0]), clid);
}

} // namespace

// These functions stand outside the unnamed namespace because they are called from other source
// files, while the table and its helpers stay private to this one. Each registers a single class,
// so a caller can pick the tools it wants.
int NqRegisterWFInvisibleToolClass(NqAPP *app) { return register_one(app, NqCLID_WFINVTOOL); }
int NqRegisterRTInvisibleToolClass(NqAPP *app) { return register_one(app, NqCLID_RTINVTOOL); }
// The row of this id also carries add_normalize, the callback that supplies the method its button
// and menu entries run.
int NqRegisterNSpaceToolClass(NqAPP *app) { return register_one(app, NqCLID_NSPACETOOL); }
int NqRegisterRSpaceToolClass(NqAPP *app) { return register_one(app, NqCLID_RSPACETOOL); }
// This row carries add_pivot, so the pivot method comes with the tool and needs no separate call.
int NqRegisterPivotToCOGToolClass(NqAPP *app) { return register_one(app, NqCLID_PIVOTTOCOGTOOL); }
int NqRegisterInstanceToolClass(NqAPP *app) { return register_one(app, NqCLID_INSTANCETOOL); }
// The row with the most attached to it: a callback for the layer's extension method, an interactor
// class to register, and a test for the filer that decides whether the button can act.
int NqRegisterToFileInstanceToolClass(NqAPP *app) { return register_one(app, NqCLID_TOFILEINSTANCE); }
int NqRegisterInstanceReplaceToolClass(NqAPP *app) { return register_one(app, NqCLID_INSTANCEREPLACETOOL); }
// Registers the one tool that goes to NqCLID_BOOLEANGROUP, so it is not found beside the other
// eight.
int NqRegisterBooleanInvertToolClass(NqAPP *app) { return register_one(app, NqCLID_BOOLEANINVERTTOOL); }
