// The warp tool (nqwarpt, plugins/objects/warp/nqwarpt.h): a row of the tool design.
#include "plugins/objects/warp/nqwarpt.h"

#include "plugins/objects/warp/nqwarpia.h"
#include "selgad/s3ctool.h"

namespace {

// Describes a tool as data, an icon and a record naming the interactor class it works with, which
// s3ctool::register_tool turns into a class. The XPM header reads 32 wide, 16 high, 2 colours and
// 1 character per pixel, so two colour lines and 16 rows of 32 characters must follow.
const char *const warp_xpm[] = {"32 16 2 1",
                                ". c None",
                                "# c #000000",
                                "................................",
                                "................................",
                                "....########################....",
                                "....#......................#....",
                                "....#......................#....",
                                "....#............#####.....#....",
                                "....#..........##.....##...#....",
                                "....#.........#.........#..#....",
                                "....#.......##...........#.#....",
                                "....#......#..............##....",
                                "....#....##................#....",
                                "....#####..................#....",
                                "....#......................#....",
                                "....########################....",
                                "................................",
                                "................................"};

// The interactor's id comes with its registration function, so the tool code can register that
// class itself; the function returns 1 at once when the class is already recorded. The 32 beside
// warp_xpm equals the width in the icon's header.
s3ctool::Tool tool = {NqCLID_WARPTOOL,
                      "nqwarpt",
                      "nqwarp",
                      NqCLID_IAWARP,
                      NqRegisterIaWarpClass,
                      {"nqwarp1/warp", warp_xpm, 32},
                      "tools/construction/warptool",
                      {"Warp", "Warp", "Warp deformer object", "Warp deformer", "Warp"}};

} // namespace

int NqRegisterWarpToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
