// The noise tool (nqwnoiset, plugins/objects/warp/nqwarpt.h): a row of the tool design.
#include "plugins/objects/warp/nqwarpt.h"

#include "plugins/objects/warp/nqwnoiseia.h"
#include "selgad/s3ctool.h"

namespace {

// Describes the noise tool as one static row with its icon, and registers it through
// s3ctool::register_tool. The row joins the tool class to the interactor class it works with and
// to that interactor's register function. The icon is an XPM picture: its header "32 16 2 1"
// announces 32 columns, 16 rows, two colours and one character per pixel, so an edited picture
// must keep 16 strings of 32 characters or change the header with them.
const char *const wnoise_xpm[] = {"32 16 2 1",
                                  ". c None",
                                  "# c #000000",
                                  "................................",
                                  "................................",
                                  "....########################....",
                                  "....#..#..........#........#....",
                                  "....#........#..........#..#....",
                                  "....#...#..........#.......#....",
                                  "....#.........#..........#.#....",
                                  "....#....#..........#......#....",
                                  "....#..........#..........##....",
                                  "....#.....#..........#.....#....",
                                  "....##..........#..........#....",
                                  "....#......#..........#....#....",
                                  "....#.#..........#.........#....",
                                  "....########################....",
                                  "................................",
                                  "................................"};

// The interactor's register function is stored as a pointer and not called here; it has to be the
// one that registers the class id given just before it.
s3ctool::Tool tool = {NqCLID_WNOISETOOL,
                      "nqwnoiset",
                      "nqwarp",
                      NqCLID_IAWNOISE,
                      NqRegisterIaWnoiseClass,
                      {"nqwarp1/wnoise", wnoise_xpm, 32},
                      "tools/construction/wnoisetool",
                      {"Noise", "Noise", "Noise deformer object", "Noise deformer", "Noise"}};

} // namespace

int NqRegisterWnoiseToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
