// The inverse-kinematics tool (2469, "nqtoinvkin"): the construction tool that starts the
// interactor 2467, a row of the tool design. It has defaults only while its
// interactor runs on its layer; a macro dragged then is named "Inv.Kin_0", else "Inv.Kin".
#include "nqia/nqtool.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "selgad/s3ctool.h"

namespace {

const char *const invkin_xpm[] = {
    "32 16 17 1",
    "  c None",
    ". c #000000",
    "a c #202020",
    "b c #404040",
    "c c #606060",
    "d c #808080",
    "e c #a0a0a0",
    "f c #c0c0c0",
    "g c #e0e0e0",
    "h c #ffffff",
    "i c #c00000",
    "j c #e04040",
    "k c #00c000",
    "l c #0000c0",
    "m c #c0c000",
    "n c #00c0c0",
    "o c #c000c0",
    "                                ",
    "            ........            ",
    "          ..mmmmmmmm..          ",
    "         .mm        mm.         ",
    "        .m     ii     m.        ",
    "       .m     iiii     m.       ",
    "       .m      ii      m.       ",
    "       .m      ..      m.       ",
    "       .m      ..      m.       ",
    "       .m     .ll.     m.       ",
    "        .m   .l  l.   m.        ",
    "         .mm.l    l.mm.         ",
    "          ..mmmmmmmm..          ",
    "            ........            ",
    "                                ",
    "                                ",
};

s3ctool::Tool invkin_tool = {NqCLID_INVKINTOOL,
                             "nqtoinvkin",
                             "nqinvkin",
                             NqCLID_IAINVKIN,
                             NqRegisterIaInvKinClass,
                             {"nqinvkin1/invkin", invkin_xpm, 32},
                             "tools/construction/InvKin",
                             {"Tool", "Inv.Kin", "Create a Inverse Kinematics object", "Inv. Kinem object", "Inv.Kin"},
                             {},
                             {},
                             NULL,
                             true};

} // namespace

int NqRegisterInvKinToolClass(NqAPP *app)
{
    if (!NqRegisterToolClass(app) || !s3ctool::register_tool(app, &invkin_tool)) return 0;
    s3ctool::install_tool(&invkin_tool, NqCLID_CONSTRUCTIONGROUP);
    return 1;
}
