// The physics tools: fifteen rows of the tool design (selgad/s3ctool.h) on the host's tool class.
#include "plugins/objects/movira/CHRtools.h"

#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqhold.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHentryNqD.h"
#include "selgad/s3ctool.h"

namespace {

const char *const ch_body_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........                ",
    "....... .............. .",
    "...... .............. ..",
    "..... .............. ...",
    "....                ....",
    ".... OOOOOOOOOOOOOO ....",
    ".... OOOOOOOOOOOOOO ....",
    ".... OOOOOOOOOOOOOO ....",
    ".... OOOOOOOOOOOOOO ....",
    ".... OOOOOOOOOOOOOO ....",
    ".... OOOOOOOOOOOOOO ....",
    ".... OOOOOOOOOOOOOO ....",
    ".... OOOOOOOOOOOOOO ....",
    ".... OOOOOOOOOOOOOO ....",
    ".... OOOOOOOOOOOOOO ....",
    "....                ....",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const char *const ch_marker_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "............ ...........",
    "............ ...........",
    "............ ...........",
    "............ ...........",
    "............ ...........",
    "............ ...........",
    "...........XXX..........",
    "..........XoooX.........",
    ".........XoooooX........",
    "...      XoooooX     ...",
    ".........XoooooX........",
    "..........XoooX.........",
    "...........XXX..........",
    "............ ...........",
    "............ ...........",
    "............ ...........",
    "............ ...........",
    "............ ...........",
    "........................",
    "........................",
    "........................",
};
const char *const ch_force_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "............       .....",
    ".................  .....",
    "................ . .....",
    "............... .. .....",
    ".............. ... .....",
    "............. .... .....",
    "............ ..... .....",
    "........... ............",
    ".......... .............",
    "......... ..............",
    "........ ...............",
    "....... ................",
    "...... .................",
    "..XXX ..................",
    ".XX.XX..................",
    ".X. .X..................",
    ".XX.XX..................",
    "..XXX...................",
    "........................",
};
const char *const ch_linkmks_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    ".....     .....     ....",
    "....  OOO  ...  OOO  ...",
    "...  OOOOO  .  OOOOO  ..",
    "... OOOOOOO . OOOOOOO ..",
    "... OOOOOOOXXXOOOOOOO ..",
    "... OOOOOOO . OOOOOOO ..",
    "...  OOOOO  .  OOOOO  ..",
    "....  OOO  ...  OOO  ...",
    ".....     .....     ....",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const char *const ch_link_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "..        XXX         ..",
    ".. OOOOOOXXoXXOOOOOOO ..",
    ".. OOOOOOXoooXOOOOOOO ..",
    ".. OOOOOOXXoXXOOOOOOO ..",
    ".. OOOOOOOXXX OOOOOOO ..",
    "..         ..         ..",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const char *const ch_motor_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "............ ...........",
    "............ ...........",
    "............ ...........",
    ".........       ........",
    "........  OOOOO  .......",
    "......  OOOOOOOOO  .....",
    "...... OOOOOOOOOOO .....",
    "..... OOOOOOOOOOOOO ....",
    "....  OOOOOXXXOOOOO  ...",
    ".... OOOOOXoooXOOOOO ...",
    ".... OOOOXoooooXOOOO ...",
    ".... OOOOXoooooXOOOO ...",
    ".... OOOOXoooooXOOOO ...",
    ".... OOOOOXoooXOOOOO ...",
    "....  OOOOOXXXOOOOO  ...",
    "..... OOOOOOOOOOOOO ....",
    "...... OOOOOOOOOOO .....",
    "......  OOOOOOOOO  .....",
    "........  OOOOO  .......",
    ".........       ........",
    "........................",
    "........................",
    "........................",
};
const char *const ch_spring_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    ".... ..... ..... ..... .",
    ".... ..... ..... ..... .",
    ".... ..... ..... ..... .",
    "..... ... . ... . ... ..",
    "..... ... . ... . ... ..",
    "..... ... . ... . ... ..",
    "...... . ... . ... . ...",
    "...... . ... . ... . ...",
    "...... . ... . ... . ...",
    "...... . ... . ... . ...",
    "...... . ... . ... . ...",
    "....... ..... ..... ....",
    "....... ..... ..... ....",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const char *const ch_actuator_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "..             .........",
    ".. OOOOOOOOOOO .........",
    ".. OOOOOOOOOOO        ..",
    ".. OOOOOOOOOOO XXXXXX ..",
    ".. OOOOOOOOOOO XXXXXX ..",
    ".. OOOOOOOOOOO        ..",
    ".. OOOOOOOOOOO .........",
    "..             .........",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const char *const ch_chain_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "..      .      .      ..",
    ".. OOOO . OOOO . OOOO ..",
    ".. OOOO . OOOO . OOOO ..",
    ".. OOOO . OOOO . OOOO ..",
    ".. OOOO . OOOO . OOOO ..",
    "..      .      .      ..",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const char *const ch_probe_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    ".......     ............",
    ".....  ooooo  ..........",
    "....  ooooooo  .........",
    ".... ooooooooo .........",
    "... ooooooooooo ........",
    "... ooooooooooo ........",
    "... ooooooooooo ........",
    "... ooooooooooo ........",
    "... ooooooooooo ........",
    ".... ooooooooo .........",
    "....  ooooooo  .........",
    ".....  ooooo   .........",
    ".......     ... ........",
    "................ .......",
    "................. ......",
    ".................. .....",
    "................... ....",
    ".................... ...",
    "..................... ..",
    "........................",
    "........................",
};
const char *const ch_controls_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "...                  ...",
    "... OOOOOOOOOOOOOOOO ...",
    "... OOOOOOOOOOOOOOOO ...",
    "... OOOOO  OOOOOOOOO ...",
    "... OOXXX  XXXXXXXOO ...",
    "... OOXXX  XXXXXXXOO ...",
    "... OOOOO  OOOOOOOOO ...",
    "... OOOOOOOOOOOOOOOO ...",
    "... OOOOOOOOOOOOOOOO ...",
    "... OOOOOOOOOOOOOOOO ...",
    "... OOXXXXXXXXXXXXOO ...",
    "... OOXXXXXXXXXXXXOO ...",
    "... OOOOOOOOOOOOOOOO ...",
    "... OOOOOOOOOOOOOOOO ...",
    "... OOOOOOOOOOOOOOOO ...",
    "...                  ...",
    "........................",
    "........................",
    "........................",
    "........................",
};
const char *const ch_ik_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "..................   ...",
    ".................  O  ..",
    "................. OOO ..",
    ".................  O  ..",
    "................ .   ...",
    ".........XXX.   ........",
    "........XXoXX...........",
    "........XoooX...........",
    "........XXoXX...........",
    ".........XXX............",
    "........ ...............",
    "....... ................",
    "...... .................",
    "...... .................",
    "..... ..................",
    ".... ...................",
    ".... ...................",
    "... ....................",
    "........................",
    "........................",
    "........................",
};
const char *const ch_duplicator_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "...           ..........",
    "... OOOOOOOOO ..........",
    "... OOOOOOOOO ..........",
    "... OOOOOOOOO ..........",
    "... OOOOOOOOO ..........",
    "... OOOOOOOOO ..........",
    "... OOOOO            ...",
    "... OOOOO oooooooooo ...",
    "... OOOOO oooooooooo ...",
    "... OOOOO oooooooooo ...",
    "...       oooooooooo ...",
    "......... oooooooooo ...",
    "......... oooooooooo ...",
    "......... oooooooooo ...",
    "......... oooooooooo ...",
    "......... oooooooooo ...",
    "......... oooooooooo ...",
    ".........            ...",
    "........................",
    "........................",
    "........................",
};
const char *const ch_cam_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "...............    .....",
    "............... XX .....",
    "............... XX .....",
    "............... XX .....",
    ".........     . XX .....",
    ".......  OOOOO     .....",
    "......  OOOOOOO  .......",
    ".....  OOOOOOOOO  ......",
    "..... OOOOOOOOOOO ......",
    ".... OOOOOXXXOOOOO .....",
    ".... OOOOXXoXXOOOO .....",
    ".... OOOOXoooXOOOO .....",
    ".... OOOOXXoXXOOOO .....",
    ".... OOOOOXXXOOOOO .....",
    "..... OOOOOOOOOOO ......",
    ".....  OOOOOOOOO  ......",
    "......  OOOOOOO  .......",
    ".......  OOOOO  ........",
    ".........     ..........",
    "........................",
    "........................",
    "........................",
};
const char *const ch_assembly_bits[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "...XXXXXXXXXXXXXXXXXX...",
    "...X................X...",
    "...X................X...",
    "...X.............. .X...",
    "...X............. ..X...",
    "...X............. ..X...",
    "...X............ ...X...",
    "...X........... ....X...",
    "...X........... ....X...",
    "...X.. ....... .....X...",
    "...X... ...... .....X...",
    "...X.... .... ......X...",
    "...X..... .. .......X...",
    "...X...... . .......X...",
    "...X....... ........X...",
    "...X................X...",
    "...X................X...",
    "...XXXXXXXXXXXXXXXXXX...",
    "........................",
    "........................",
    "........................",
};

// The tool's interactor is the entry's to register: the tool needs it there.
template <NqCLID interactor>
int interactor_present(NqAPP *)
{
    return NqClassFind(interactor) != NULL;
}

// "Controls": a new Controls object in the layer's primitive layer.
void *insert_controls(s3ctool::Tool *, NqOBJ *obj, NqOBJ *layer)
{
    NqOBJ *prims = NULL;
    NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    if (!prims) return obj;
    chrono::chr::ChIaEdit edit(prims);
    NqOBJ *controls = (NqOBJ *)NqObjectCreate(ChCLID_CONTROLS, NqTAG_END);
    // A refused insertion leaves nobody holding the new object.
    if (controls && !NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, controls)) NqObjectDelete(controls);
    return obj;
}

// "Assembly": the mechanism assembled, the wireframes shown where it went.
void *assemble(s3ctool::Tool *, NqOBJ *obj)
{
    {
        // The bodies the assembly moves: one step under the current primitive layer's lock.
        chrono::chr::ChIaEdit edit(ChCurrentPrimLayer());
        if (NqClassFind(ChCLID_SYSTEM)) NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSM_ASSEMBLE, NULL, NULL, NULL);
    }
    ChWireRefresh();
    return obj;
}

s3ctool::Tool row(NqCLID clid, const char *name, const char *label, const char *tip, const char *icon,
                  const char *const *xpm, NqCLID interactor, int (*register_interactor)(NqAPP *))
{
    s3ctool::Tool t = s3ctool::host_tool(clid, name, "movira", interactor, register_interactor, {icon, xpm, 24, 24},
                                         nullptr, {"Label", label, tip, tip, nullptr}, ChCLID_TOOLGROUP);
    t.update_answers_tool = true;
    return t;
}

template <NqCLID interactor>
s3ctool::Tool interactive(NqCLID clid, const char *name, const char *label, const char *tip, const char *icon,
                          const char *const *xpm)
{
    return row(clid, name, label, tip, icon, xpm, interactor, interactor_present<interactor>);
}

s3ctool::Tool controls_row()
{
    s3ctool::Tool t = row(ChCLID_CONTROLSTOOL, "Controls", "Controls",
                          "Create a 'controls' object, containing scripts and panels for man-in-the loop interaction",
                          "movira1/ch_controls", ch_controls_bits, 0, nullptr);
    t.push_button = true;
    t.act = insert_controls;
    return t;
}

s3ctool::Tool assembly_row()
{
    s3ctool::Tool t = row(ChCLID_ASSEMBLYTOOL, "Assembly", "Assembly",
                          "Instantly assembly all constraints of the system (if you dismounted it, for example moving "
                          "bodies apart).",
                          "movira1/ch_assembly", ch_assembly_bits, 0, nullptr);
    t.push_button = true;
    t.act_now = assemble;
    return t;
}

s3ctool::Tool tools[CH_TOOL_COUNT] = {
    interactive<2033>(ChCLID_BODYTOOL, "Body", "Body", "Create a 'body'object: a rigid part which builds mechanisms.",
                      "movira1/ch_body", ch_body_bits),
    interactive<2031>(ChCLID_MARKERTOOL, "Marker", "Marker", "Add a 'marker'. It should be inside a 'body' object",
                      "movira1/ch_marker", ch_marker_bits),
    interactive<2050>(ChCLID_FORCETOOL, "Force", "Force", "Add a 'force'. It should be inside a 'body' object.",
                      "movira1/ch_force", ch_force_bits),
    interactive<2045>(ChCLID_LNKMKSTOOL, "Link mks", "Link mks",
                      "Create 'links' costraints between bodies, from two selected markers", "movira1/ch_linkmks",
                      ch_linkmks_bits),
    interactive<2234>(ChCLID_MLINKTOOL, "Link", "Link",
                      "Create 'links' constraints between bodies, with interactive tool.", "movira1/ch_link",
                      ch_link_bits),
    interactive<2066>(ChCLID_MOTORTOOL, "Motor", "Motor",
                      "Create a 'motor' link (constraint) between bodies, or between body/world", "movira1/ch_motor",
                      ch_motor_bits),
    interactive<2065>(ChCLID_SPRINGTOOL, "Spring", "Spring",
                      "Create a 'spring-damper' link (constraint) between bodies, or between body/world",
                      "movira1/ch_spring", ch_spring_bits),
    interactive<2104>(ChCLID_LINACTTOOL, "Actuator", "Actuator",
                      "Create a 'linear actuator' link (constraint) between bodies, or between body/world",
                      "movira1/ch_actuator", ch_actuator_bits),
    interactive<2272>(ChCLID_CHAINTOOL, "Chain", "Chain",
                      "Quick way to create articulated mechanisms (bars with revolute or prismatic joints).",
                      "movira1/ch_chain", ch_chain_bits),
    interactive<2088>(ChCLID_MEASURETOOL, "Probe", "Probe",
                      "Add a 'probe' to record variables (reactions, positions, speeds, etc.) of MOVIRA objects.",
                      "movira1/ch_probe", ch_probe_bits),
    controls_row(),
    interactive<2027>(ChCLID_MOVERTOOL, "Movira IK", "IK", "Interactive Inverse Kinematics for MOVIRA systems",
                      "movira1/ch_ik", ch_ik_bits),
    interactive<2103>(ChCLID_DUPLICATORTOOL, "Duplicator", "Duplicate",
                      "duplicate the selected part(s) of a Movira mechanism, also duplicating the internal joints",
                      "movira1/ch_duplicator", ch_duplicator_bits),
    interactive<2092>(ChCLID_CAMTOOL, "Cam", "Cam",
                      "Creates a cam, from a given motion law. If wanted, \n it creates also a Movira simulation of "
                      "the cam mechanism",
                      "movira1/ch_cam", ch_cam_bits),
    assembly_row(),
};

int make(NqAPP *app, NqCLID clid) { return s3ctool::register_row(app, tools, CH_TOOL_COUNT, clid); }

} // namespace

extern "C" {
int ChrRegisterBodyToolClass(NqAPP *app) { return make(app, ChCLID_BODYTOOL); }
int ChrRegisterMarkerToolClass(NqAPP *app) { return make(app, ChCLID_MARKERTOOL); }
int ChrRegisterForceToolClass(NqAPP *app) { return make(app, ChCLID_FORCETOOL); }
int ChrRegisterLnkmksToolClass(NqAPP *app) { return make(app, ChCLID_LNKMKSTOOL); }
int ChrRegisterMLinkToolClass(NqAPP *app) { return make(app, ChCLID_MLINKTOOL); }
int ChrRegisterMotorToolClass(NqAPP *app) { return make(app, ChCLID_MOTORTOOL); }
int ChrRegisterSpringToolClass(NqAPP *app) { return make(app, ChCLID_SPRINGTOOL); }
int ChrRegisterLinactToolClass(NqAPP *app) { return make(app, ChCLID_LINACTTOOL); }
int ChrRegisterChainToolClass(NqAPP *app) { return make(app, ChCLID_CHAINTOOL); }
int ChrRegisterMeasureToolClass(NqAPP *app) { return make(app, ChCLID_MEASURETOOL); }
int ChrRegisterControlsToolClass(NqAPP *app) { return make(app, ChCLID_CONTROLSTOOL); }
int ChrRegisterMoverToolClass(NqAPP *app) { return make(app, ChCLID_MOVERTOOL); }
int ChrRegisterDuplicatorToolClass(NqAPP *app) { return make(app, ChCLID_DUPLICATORTOOL); }
int ChrRegisterCamToolClass(NqAPP *app) { return make(app, ChCLID_CAMTOOL); }
int ChrRegisterAssemblyToolClass(NqAPP *app) { return make(app, ChCLID_ASSEMBLYTOOL); }
} // extern "C"

int ChRegisterTool(NqAPP *app, NqCLID tool) { return make(app, tool); }

const ChToolRow *ChToolRows(void)
{
    static ChToolRow rows[CH_TOOL_COUNT];
    for (int i = 0; i < CH_TOOL_COUNT; i++) rows[i] = {tools[i].clid, tools[i].interactor};
    return rows;
}
