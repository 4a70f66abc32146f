// The nine object utility tools, each a row of the tool template (nqp2tool.h), with their
// registration functions and their pictures.
#include "nqp2tool.h"

#include "nqcode/nqfiler.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "plugins/tools/primplus2/nqprimplus2.h"
#include "nqp2private.h"

namespace {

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

const void *const wfinvisible_icon[] = {"nqprimplus2/wfinvisible", wfinvisible_xpm};
const void *const rtinvisible_icon[] = {"nqprimplus2/rtinvisible", rtinvisible_xpm};
const void *const nspace_icon[] = {"nqprimplus2/nspace", nspace_xpm};
const void *const rspace_icon[] = {"nqprimplus2/rspace", rspace_xpm};
const void *const ptocog_icon[] = {"nqprimplus2/ptocog", ptocog_xpm};
const void *const instance_icon[] = {"nqprimplus2/instance", instance_xpm};
const void *const tofileinst_icon[] = {"nqprimplus2/tofileinst", tofileinst_xpm};
const void *const instreplace_icon[] = {"nqprimplus2/instreplace", instreplace_xpm};
const void *const boolinv_icon[] = {"nqprimplus2/boolinv", boolinv_xpm};

// Entry 0 is the button's label and the class description, entry 1 its tool tip; entry 2 is not
// shown by the tool.
#define P2_TEXTS(label, tip, desc)                                                                                     \
    {(char *)"Tool", (char *)label, 0}, {(char *)"LongDescription", (char *)tip, 0},                                   \
    {                                                                                                                  \
        (char *)"Description", (char *)desc, 0                                                                         \
    }

NqLOCALE wfinvisible_texts[] = {P2_TEXTS("WF-Inv", "Wire Frame Invisible", "Invisible in Real Time Rendering")};
NqLOCALE rtinvisible_texts[] = {P2_TEXTS("RT-Inv", "Ray Tracing Invisible", "Invisible in Photo Realistic Rendering")};
NqLOCALE nspace_texts[] = {P2_TEXTS("Norm", "Normalize", "Normalize object space"),
                           {(char *)"Translation", (char *)"Translate", 0},
                           {(char *)"Scale", (char *)"Scale", 0},
                           {(char *)"Rotation", (char *)"Rotate", 0},
                           {(char *)"Skew", (char *)"Skew", 0}};
NqLOCALE rspace_texts[] = {P2_TEXTS("Reset", "Reset", "Reset object handles to default")};
NqLOCALE ptocog_texts[] = {P2_TEXTS("Center", "Moves pivot to object's center", "Center pivot")};
NqLOCALE instance_texts[] = {P2_TEXTS("Instance", "Create Instances from Selected  Objects", "Create Instance")};
NqLOCALE tofileinst_texts[] = {
    P2_TEXTS("ToFileInstance", "Convert Selected Objects to a File Instance", "Convert to File Instance")};
NqLOCALE instreplace_texts[] = {P2_TEXTS("Inst2Real", "Replace Instances with Target Objects", "Replace Instances")};
NqLOCALE boolinv_texts[] = {P2_TEXTS("Invert", "Invert boolean inside/outside property", "Boolean Invert")};

void add_normalize(NqAPP *)
{
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"nqprimm_normalizespace", p2space::normalize_space);
}
void add_pivot(NqAPP *)
{
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"nqprimm_pivottocenter", p2space::pivot_to_center);
}
void add_to_file_instance(NqAPP *)
{
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqToFileInstance", p2fileinst::to_file_instance);
}

// The conversion saves through the host's filer: without one there is nothing to save with.
int can_save(void) { return NqClassFind(NqCLID_FILER) != NULL; }

using p2tool::Tool;
#define P2_ROW(texts, icon) icon, texts, (int)(sizeof texts / sizeof texts[0])

Tool wfinvisible = {NqCLID_WFINVTOOL,
                    "nqwfinvtool",
                    p2tool::TOGGLE,
                    NqCLID_MEASURINGGROUP,
                    p2tool::SET_ON_SELECTED,
                    NqPRIMA_WfInvisible,
                    NULL,
                    P2_ROW(wfinvisible_texts, wfinvisible_icon),
                    NULL,
                    NULL,
                    NULL,
                    {},
                    NULL};
Tool rtinvisible = {NqCLID_RTINVTOOL,
                    "nqrtinvtool",
                    p2tool::TOGGLE,
                    NqCLID_MEASURINGGROUP,
                    p2tool::SET_ON_SELECTED,
                    NqPRIMA_RtInvisible,
                    NULL,
                    P2_ROW(rtinvisible_texts, rtinvisible_icon),
                    NULL,
                    NULL,
                    NULL,
                    {},
                    NULL};
Tool nspace = {NqCLID_NSPACETOOL,
               "nqnspacetool",
               p2tool::MENU,
               NqCLID_MEASURINGGROUP,
               p2tool::PRIMS_EXTMETHOD,
               0,
               "nqprimm_normalizespace",
               P2_ROW(nspace_texts, nspace_icon),
               NULL,
               add_normalize,
               NULL,
               {},
               NULL};
Tool rspace = {NqCLID_RSPACETOOL,
               "nqrspacetool",
               p2tool::PLAIN,
               NqCLID_MEASURINGGROUP,
               p2tool::PERFORM,
               NqPRIMM_RESTORENATIVESPACE,
               NULL,
               P2_ROW(rspace_texts, rspace_icon),
               NULL,
               NULL,
               NULL,
               {},
               NULL};
Tool ptocog = {NqCLID_PIVOTTOCOGTOOL,
               "nqptocog",
               p2tool::PLAIN,
               NqCLID_MEASURINGGROUP,
               p2tool::PRIMS_EXTMETHOD,
               0,
               "nqprimm_pivottocenter",
               P2_ROW(ptocog_texts, ptocog_icon),
               NULL,
               add_pivot,
               NULL,
               {},
               NULL};
Tool instance = {NqCLID_INSTANCETOOL,
                 "nqinstancetool",
                 p2tool::LAYER,
                 NqCLID_MEASURINGGROUP,
                 p2tool::MAKE_INSTANCES,
                 0,
                 NULL,
                 P2_ROW(instance_texts, instance_icon),
                 NULL,
                 NULL,
                 NULL,
                 {},
                 NULL};
Tool tofileinst = {NqCLID_TOFILEINSTANCE,
                   "nqtofileinst",
                   p2tool::LAYER,
                   NqCLID_MEASURINGGROUP,
                   p2tool::LAYER_EXTMETHOD,
                   0,
                   "NqToFileInstance",
                   P2_ROW(tofileinst_texts, tofileinst_icon),
                   NqRegisterIaToFileInstanceClass,
                   add_to_file_instance,
                   can_save,
                   {},
                   NULL};
Tool instreplace = {NqCLID_INSTANCEREPLACETOOL,
                    "nqinstreplacetool",
                    p2tool::LAYER,
                    NqCLID_MEASURINGGROUP,
                    p2tool::LAYER_EXTMETHOD,
                    0,
                    "NqReplaceInstances",
                    P2_ROW(instreplace_texts, instreplace_icon),
                    NULL,
                    NULL,
                    NULL,
                    {},
                    NULL};
Tool boolinv = {NqCLID_BOOLEANINVERTTOOL,
                "nqboolinvt",
                p2tool::TOGGLE,
                NqCLID_BOOLEANGROUP,
                p2tool::SET_ON_SELECTED,
                NqPRIMA_BoolInvert,
                NULL,
                P2_ROW(boolinv_texts, boolinv_icon),
                NULL,
                NULL,
                NULL,
                {},
                NULL};

} // namespace

int NqRegisterWFInvisibleToolClass(NqAPP *app) { return p2tool::register_tool(app, &wfinvisible); }
int NqRegisterRTInvisibleToolClass(NqAPP *app) { return p2tool::register_tool(app, &rtinvisible); }
int NqRegisterNSpaceToolClass(NqAPP *app) { return p2tool::register_tool(app, &nspace); }
int NqRegisterRSpaceToolClass(NqAPP *app) { return p2tool::register_tool(app, &rspace); }
int NqRegisterPivotToCOGToolClass(NqAPP *app) { return p2tool::register_tool(app, &ptocog); }
int NqRegisterInstanceToolClass(NqAPP *app) { return p2tool::register_tool(app, &instance); }
int NqRegisterToFileInstanceToolClass(NqAPP *app) { return p2tool::register_tool(app, &tofileinst); }
int NqRegisterInstanceReplaceToolClass(NqAPP *app) { return p2tool::register_tool(app, &instreplace); }
int NqRegisterBooleanInvertToolClass(NqAPP *app) { return p2tool::register_tool(app, &boolinv); }
