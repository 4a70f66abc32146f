// The mission tool: a push button whose release makes one empty mission in the current
// primitive layer through the recorder, and whose drag records it as the macro "Varkelon".
#include "plugins/objects/bistatic/nqmissiont.h"

#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "selgad/s3ctool.h"
#include "nqradaredit.h"

namespace {

// On the primitive layer, inside the lock of the recorded bracket: one new mission, one undo step.
void *new_mission(NqOBJ *prims, void *, void *, void *) { return nqradaredit::insert_new(prims, NqCLID_MISSION); }

// The release, and the dragged macro "Varkelon".
const s3ctool::Step mission_step = {0, NqMISSION_NEWMISSION, {{0, 0}}, 1};

void mission_tool_registered(NqAPP *)
{
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)NqMISSION_NEWMISSION, new_mission);
}

const char *const mission_xpm[] = {
    "32 16 2 1",
    "  c black",
    ". c none",
    "................................",
    "................................",
    "..............    ..............",
    "............  ....  ............",
    "...........  ......  ...........",
    "..........  ...  ...  ..........",
    "..........  ..    ..  ..........",
    "..........  ...  ...  ..........",
    "...........  ......  ...........",
    "............  ....  ............",
    "..............    ..............",
    "...............  ...............",
    ".............      .............",
    "...........          ...........",
    "................................",
    "................................",
};

s3ctool::Tool make_mission_tool()
{
    s3ctool::Tool t = s3ctool::host_tool(
        NqCLID_MISSIONTOOL, "nqmissiont", "nqbistatic", 0, nullptr, {"nqbistatic1/mission", mission_xpm, 32},
        "tools/construction/missiontool",
        {"Varkelon", "Varkelon", "Create a Varkelon passive radar system",
         "Varkelon passive radar consists of a radar geometry and targets to be tracked", "Varkelon"},
        0);
    t.push_button = true;
    t.on_prims = &mission_step;
    t.registered = mission_tool_registered;
    return t;
}
s3ctool::Tool mission_tool = make_mission_tool();

} // namespace

int NqRegisterMissionToolClass(NqAPP *app)
{
    return NqRegisterMissionClass(app) && NqRegisterToolClass(app) && s3ctool::register_tool(app, &mission_tool);
}
