// The snap tool: shows and switches the view's snapping to the grid.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Registers one table row for a tool that shows and switches the view's NqVMODA_GridSnap
// attribute. The row carries two callbacks: update hands the attribute to show_selected and action
// hands it to flip, so no copy of the snap state is kept here. NqRegisterVcGridSnapToolClass
// passes the row's address to register_row, and the row has static storage, so that pointer
// outlives the call. The picture is an XPM whose header "24 24 4 1" promises 24 columns, 24 rows,
// 4 colours and 1 character per pixel, hence 1 + 4 + 24 = 29 strings.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "& c #00A000",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .            +   .   ",
                               "   .             +  .   ",
                               "   . &&&&&&&&&&&&&+ .   ",
                               "   .               +.   ",
                               "   .+               .   ",
                               "   . +&&&&&&&&&&&&& .   ",
                               "   .  +             .   ",
                               "   .   +            .   ",
                               "   . &&&+&&&&&&&&&& .   ",
                               "   .     +          .   ",
                               "   .      +         .   ",
                               "   . &&&&&&+&&&&&&& .   ",
                               "   .        +       .   ",
                               "   .         +      .   ",
                               "   . &&&&&&&&&+&&&& .   ",
                               "   .           +    .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

void update(const Row *, NqOBJ *tool, Data *d, NqINT tag) { show_selected(tool, d, tag, NqVMODA_GridSnap, nonzero); }

void *action(const Row *, NqOBJ *tool, Data *d) { return flip(tool, d, NqVMODA_GridSnap); }

// The values are positional, so a member inserted or moved in Row shifts the meaning of those
// after it here. The row is not const because register_row is given a plain pointer to it.
Row row = {NqCLID_VCGRIDSNAPTOOL,
           "nqvcgridsnap",
           {"nqviewctrl/vcgridsnap", picture},
           "GridSnap",
           "Snap",
           "Snap to Grid",
           "Enable snap to grid",
           "tools/viewctrl/vcgridsnap",
           1,
           NqVCTT_3D,
           update,
           action,
           nullptr,
           0,
           false,
           {},
           {},
           nullptr};

} // namespace

int NqRegisterVcGridSnapToolClass(NqAPP *app) { return register_row(app, &row); }
