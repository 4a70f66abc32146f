// The target tool (3044, "nqtargett"): the button of the radar tool group that starts the target interactor; dragged out while one runs, the macro Target_<type> that also sets its type.
#include "plugins/objects/bistatic/nqtargett.h"

#include "nqia/nqtool.h"
#include "plugins/objects/bistatic/nqiatarget.h"
#include "selgad/s3ctool.h"

namespace {

const char *const target_xpm[] = {
    "32 16 2 1",
    "# c black",
    ". c none",
    "................................",
    "...............#................",
    "..............###...............",
    "..............###...............",
    "......#.......###.......#.......",
    "......###############...#.......",
    "......#################.#.......",
    "..........#########.............",
    "..............###...............",
    "..............###...............",
    "............#######.............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

s3ctool::Tool make_tool()
{
    s3ctool::Tool t =
        s3ctool::host_tool(NqCLID_TARGETTOOL, "nqtargett", "nqbistatic", NqCLID_IATARGET, NqRegisterIaTargetClass,
                           {"nqbistatic1/target", target_xpm, 32}, "tools/bistatics/TargetTool",
                           {"Tool", "Target", "Create a target object to be tracked", "Create Target", "Target"}, 0);
    t.type_tag = NqIATARGETA_Type;
    return t;
}

s3ctool::Tool target_tool = make_tool();

} // namespace

int NqRegisterTargetToolClass(NqAPP *app)
{
    return NqRegisterToolClass(app) && s3ctool::register_tool(app, &target_tool);
}
