// The shrink-wrap tool (nqshrinkt, plugins/objects/warp/nqwarpt.h): a row of the tool design.
#include "plugins/objects/warp/nqwarpt.h"

#include "plugins/objects/warp/nqshrinkia.h"
#include "selgad/s3ctool.h"

namespace {

// XPM data: the header gives 32 columns, 16 rows, 2 colours and 1 character per pixel, so two
// colour lines and then 16 strings of 32 characters must follow. A reader trusts these numbers, so
// a change of size or palette has to alter the header as well. Dots are transparent, # is black.
const char *const shrink_xpm[] = {"32 16 2 1",
                                  ". c None",
                                  "# c #000000",
                                  "................................",
                                  "................................",
                                  ".............#######............",
                                  ".........##...........##........",
                                  ".......#.................#......",
                                  ".....##...................##....",
                                  ".....#.....................#....",
                                  "....#.......................#...",
                                  "....#.#####################.#...",
                                  "....#.......................#...",
                                  ".....#.....................#....",
                                  ".....##...................##....",
                                  ".......#.................#......",
                                  ".........##...........##........",
                                  ".............#######............",
                                  "................................"};

// The interactor is given both by class id and by its registering function, which is stored here
// as a pointer and not called, so the two must belong to the same class.
s3ctool::Tool tool = {NqCLID_SHRINKTOOL,
                      "nqshrinkt",
                      "nqwarp",
                      NqCLID_IASHRINK,
                      NqRegisterIaShrinkClass,
                      {"nqwarp1/shrink", shrink_xpm, 32},
                      "tools/construction/shrinktool",
                      {"Shrink", "Shrink", "Shrink deformer object", "Shrink deformer", "Shrink"}};

} // namespace

// Passes the one static record by address, so it stays valid for the whole run and repeated calls
// hand over the same object; the result of register_tool is returned unchanged.
int NqRegisterShrinkToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
