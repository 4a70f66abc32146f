// The wall tool 2567 ("nqwalltool"): the "Building" toggle of the host's creation tool group,
// a row of the tool design of libnqselgad (selgad/s3ctool.h). Releasing it asks the current
// layer, through the application's macro object (so that it is recorded), for a new wall
// interactor.
#include "nqia/nqtool.h"
#include "oops/nqoops.h"
#include "plugins/objects/wall/nqiawall.h"
#include "selgad/s3ctool.h"

namespace {

const char *const icon_xpm[] = {
    "24 24 4 1",
    "# c black",
    ". c none",
    "+ c white",
    "- c #868686",
    "........................",
    "........................",
    "...........##...........",
    ".........##++##.........",
    ".......##++++++##.......",
    ".....##++++++++++##.....",
    "...##++++++++++++++##...",
    "..#++++++++++++++++++#..",
    "..####################..",
    "...#----------------#...",
    "...#-++++-----++++--#...",
    "...#-+##+-----+##+--#...",
    "...#-+##+-----+##+--#...",
    "...#-++++-----++++--#...",
    "...#----------------#...",
    "...#-------####-----#...",
    "...#-------#++#-----#...",
    "...#-------#++#-----#...",
    "...#-------#++#-----#...",
    "...#-------#++#-----#...",
    "...##################...",
    "........................",
    "........................",
    "........................",
};

s3ctool::Tool wall_row()
{
    return s3ctool::host_tool(NqCLID_WALLTOOL, "nqwalltool", "nqwall", NqCLID_IAWALL, NqRegisterIaWallClass,
                              {"nqwall1/walltool", icon_xpm, 24, 24}, "tools/building/BuildingTool",
                              {"Building", "Building", "Create a building", "Building", nullptr}, NqCLID_CREATIONGROUP);
}

s3ctool::Tool wall_tool = wall_row();

} // namespace

int NqRegisterWallToolClass(NqAPP *app) { return s3ctool::register_tool(app, &wall_tool); }
