// The transmitter tool (3046, "nqtransmittert"): the button of the radar tool group that starts the transmitter interactor; dragged out while one runs, the macro Transmitter_<type> that also sets its type.
#include "plugins/objects/bistatic/nqtransmittert.h"

#include "nqia/nqtool.h"
#include "plugins/objects/bistatic/nqiatransmitter.h"
#include "selgad/s3ctool.h"

namespace {

// Describes a tool button that starts the transmitter interactor, and registers it with the host.
// The description is built once during module initialisation and then handed to s3ctool by
// address. The picture is an XPM whose header promises 32 columns, 16 rows, 2 colours and 1
// character per pixel, so a redrawn icon needs 16 strings of 32 characters or a changed header.
const char *const transmitter_xpm[] = {
    "32 16 2 1",
    "# c black",
    ". c none",
    "................................",
    "..........#.........#...........",
    "........#...#.....#...#.........",
    "......#...#...#.#...#...#.......",
    "........#...#.....#...#.........",
    "..........#...#.#...#...........",
    "..............###...............",
    "..............###...............",
    ".............#.#.#..............",
    "............#..#..#.............",
    "...........#...#...#............",
    "..........#....#....#...........",
    ".........#.....#.....#..........",
    "........###############.........",
    "................................",
    "................................",
};

s3ctool::Tool make_tool()
{
    s3ctool::Tool t = s3ctool::host_tool(
        NqCLID_TRANSMITTERTOOL, "nqtransmittert", "nqbistatic", NqCLID_IATRANSMITTER, NqRegisterIaTransmitterClass,
        {"nqbistatic1/transmitter", transmitter_xpm, 32}, "tools/bistatics/TransmitterTool",
        {"Tool", "Transmitter", "Create a transmitter on the map ", "Create Transmitter", "Transmitter"}, 0);
    // Set on top of what host_tool filled in; it names the interactor attribute that carries the
    // transmitter type.
    t.type_tag = NqIATRANSMITTERA_Type;
    return t;
}

s3ctool::Tool transmitter_tool = make_tool();

} // namespace

int NqRegisterTransmitterToolClass(NqAPP *app)
{
    // The general tool class comes first, and if it fails the transmitter tool is not registered.
    return NqRegisterToolClass(app) && s3ctool::register_tool(app, &transmitter_tool);
}
