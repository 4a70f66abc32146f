// The conversion interactor's control gadget (2615, "i3tofileinst", on the host's interactor
// control gadget 1342): a file-name field with a browse button and a "Show Geometry" check box.
// It shows the running interactor's settings; an edit reaches the interactor as a recorded SET on
// "NqCurrentInteractor", so that a macro replays the name and the choice with the conversion. A
// flat control gadget of the gadget scheme (selgad/s3cgad.h), as the file-instance tool's is.
#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/primplus2/nqprimplus2.h"
#include "selgad/s3cgad.h"

namespace {

enum { T_FILENAME, T_FILENAMETIP, T_LOADGEOMETRY, T_LOADGEOMETRYTIP, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"FileName", (char *)"File", 0},
    {(char *)"FileNameTip", (char *)"Select the name for the saved Nordquil 3D file", 0},
    {(char *)"LoadGeometry", (char *)"Show Geometry", 0},
    {(char *)"LoadGeometryTip", (char *)"Shows geometry of the file instance in real time rendering", 0},
};
const char *const HELP = "tools/miscellaneous/ToFileInstance";

s3cgad::Widget widget(s3cgad::Kind kind, int label, int tip, int method, NqINT setting)
{
    return s3cgad::widget(kind, label, tip, method, setting, 0).sets(setting);
}

const s3cgad::Widget widgets[] = {
    widget(s3cgad::Kind::BROWSE, T_FILENAME, T_FILENAMETIP, NqIATOFIGADM_SETIMAGENAME, NqIATOFIA_FileName),
    widget(s3cgad::Kind::CHECK, T_LOADGEOMETRY, T_LOADGEOMETRYTIP, NqIATOFIGADM_SETFULL, NqIATOFIA_FullGeometry),
};

s3cgad::Panel panel = {0, "i3tofileinst", "nqprimplus2", NULL, HELP, texts, T_COUNT, widgets, 2, 1, 0, 0};

s3cgad::Control make_control()
{
    s3cgad::Control c = {NqCLID_IATOFILEINSTANCEGADGET, "i3tofileinst", "nqprimplus2", HELP, &panel, 0, false};
    c.interactor = NqCLID_IATOFILEINSTANCE;
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int NqRegisterIaToFileInstanceGadgetClass(NqAPP *app)
{
    return NqRegisterInteractorGadgetClass(app) && s3cgad::register_control(app, &control);
}
