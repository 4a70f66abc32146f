// The receiver tool (3051, "nqreceivert"): the button of the radar tool group that starts the receiver interactor; dragged out while one runs, the macro Receiver_<type> that also sets its type.
#include "plugins/objects/bistatic/nqreceivert.h"

#include "nqia/nqtool.h"
#include "plugins/objects/bistatic/nqiareceiver.h"
#include "selgad/s3ctool.h"

namespace {

const char *const receiver_xpm[] = {
    "32 16 2 1",
    "# c black",
    ". c none",
    "................................",
    "..............#.................",
    "............#.#.#...............",
    "..........#..#.#..#.............",
    "............#.#.#...............",
    "..............#.................",
    "..............#.................",
    "..............#.................",
    ".............###................",
    "............#.#.#...............",
    "...........#..#..#..............",
    "..........#...#...#.............",
    ".........#....#....#............",
    "........###########.............",
    "................................",
    "................................",
};

s3ctool::Tool make_tool()
{
    s3ctool::Tool t = s3ctool::host_tool(
        NqCLID_RECEIVERTOOL, "nqreceivert", "nqbistatic", NqCLID_IARECEIVER, NqRegisterIaReceiverClass,
        {"nqbistatic1/receiver", receiver_xpm, 32}, "tools/bistatics/ReceiverTool",
        {"Tool", "Receiver", "Create a receiver", "Create a receiver ", "Receiver"}, 0);
    t.type_tag = NqIARECEIVERA_Type;
    return t;
}

s3ctool::Tool receiver_tool = make_tool();

} // namespace

int NqRegisterReceiverToolClass(NqAPP *app)
{
    return NqRegisterToolClass(app) && s3ctool::register_tool(app, &receiver_tool);
}
