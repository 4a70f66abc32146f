// The trajectory tool (nqtrajectt, plugins/objects/traject/nqtrajectt.h): a row of the
// tool design.
#include "plugins/objects/traject/nqtrajectt.h"

#include "plugins/objects/traject/nqtrajectia.h"
#include "selgad/s3ctool.h"

namespace {

// Describes the trajectory tool as static data, an icon and a record, and hands that record to the
// shared tool code. The icon is an XPM image: its header gives 32 columns, 16 rows, 2 colours and
// 1 character per pixel, so two colour lines and then 16 strings of 32 characters must follow.
const char *const traject_xpm[] = {"32 16 2 1",
                                   ". c None",
                                   "# c #000000",
                                   "................................",
                                   "...........................#....",
                                   "..........................###...",
                                   ".........................#####..",
                                   "..........................####..",
                                   "..........................##....",
                                   ".........................#......",
                                   ".......................##.......",
                                   ".....................##.........",
                                   "..................###...........",
                                   "................##..............",
                                   "............####................",
                                   ".......#####....................",
                                   "..#####.........................",
                                   "................................",
                                   "................................"};

// Pairs the interactor class with the function that registers it, so the two must be changed
// together.
s3ctool::Tool tool = {NqCLID_TRAJECTTOOL,
                      "nqtrajectt",
                      "nqtraject",
                      NqCLID_TRAJECTIA,
                      NqRegisterTrajectIaClass,
                      {"nqtraject1/traject", traject_xpm, 32},
                      "tools/construction/trajecttool",
                      {"Traject", "Traject", "Trajectory tracker", "Trajectory tracker", "Trajectory"}};

} // namespace

// The record is passed by address and has static storage, so it outlives the call. The plug-in
// installs the tool in its palette group only when this answers nonzero.
int NqRegisterTrajectToolClass(NqAPP *app) { return s3ctool::register_tool(app, &tool); }
