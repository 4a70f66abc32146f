// The file-instance interactor's control gadget (1994, "i3iafileinst", on the host's interactor
// control gadget 1342): a file-name field with a browse button and a "Load Geometry" check box.
// It shows the running interactor's file name and flag; an edit reaches the interactor as a
// recorded SET on "NqCurrentInteractor", so that a macro replays it. A flat control gadget of the
// gadget scheme (selgad/s3cgad.h): the widgets stand in the control bar's packer themselves.

#include <string.h>

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "oops/nqattrpass.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "selgad/s3cgad.h"

namespace {

enum { T_FILENAME, T_FILENAMETIP, T_LOADGEOMETRY, T_LOADGEOMETRYTIP, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"FileName", (char *)"File", 0},
    {(char *)"FileNameTip", (char *)"Select Nordquil 3D file", 0},
    {(char *)"LoadGeometry", (char *)"Load Geometry", 0},
    {(char *)"LoadGeometryTip", (char *)"Loads geometry into memory for real time rendering", 0},
};
const char *const HELP = "tools/creation/FileInstanceTool";

// The class attributes: where the file requester starts. They belong to the class and outlive
// every gadget; the user's saved class defaults set them at registration.
constexpr int BUFSIZE = 256;
char directory[BUFSIZE] = "models";
char pattern[BUFSIZE] = "*";

NqTAGNAME class_attr_table[3];

const NqTAGNAME *class_attrs()
{
    if (!class_attr_table[0].name) {
        class_attr_table[0] = NqTagDescr("Directory", NqIAFILEINSTGADCA_Directory, NqTID_STRING);
        class_attr_table[0].subtype = NqTNS_FILENAME;
        class_attr_table[1] = NqTagDescr("Pattern", NqIAFILEINSTGADCA_Pattern, NqTID_STRING);
        class_attr_table[2] = NqTAGNAME{};
    }
    return class_attr_table;
}

// The browse field's requester starts in the class's directory and pattern (read as it opens).
const NqTAG browse_tags[] = {{NqBRGA_BrowseImage, NqIntToWord(0)},
                             {NqFLA_Directory, directory},
                             {NqFLA_Pattern, pattern},
                             {NqFLA_Action, NqIntToWord(NqFLACTION_OPEN)},
                             {NqTAG_END, NULL}};

// A widget showing and setting the interactor's `setting`, kept as the panel's attribute of the
// same tag.
s3cgad::Widget widget(s3cgad::Kind kind, int label, int tip, int method, NqINT setting, const NqTAG *tags = nullptr)
{
    return s3cgad::widget(kind, label, tip, method, setting, 0).sets(setting).tagged(tags);
}

const s3cgad::Widget widgets[] = {
    widget(s3cgad::Kind::BROWSE, T_FILENAME, T_FILENAMETIP, NqIAFINSTGADM_SETIMAGENAME, NqIAFINSTA_FileName,
           browse_tags),
    widget(s3cgad::Kind::CHECK, T_LOADGEOMETRY, T_LOADGEOMETRYTIP, NqIAFINSTGADM_SETFULL, NqIAFINSTA_FullGeometry),
};

s3cgad::Panel panel = {0, "i3iafileinst", "nqfileinst", NULL, HELP, texts, T_COUNT, widgets, 2, 1, 0, 0};

// The two class attributes here, every other to the superclass.
void *class_attrs_msg(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    void *up = NqAttrOwnOrPass(cl, obj, method, tags, [&](NqTAG *t) {
        char *buffer = t->ident == NqIAFILEINSTGADCA_Directory ? directory
                       : t->ident == NqIAFILEINSTGADCA_Pattern ? pattern
                                                               : NULL;
        if (!buffer) return false;
        if (method == NqRM_SETCLATTR) {
            // A text longer than the buffer is refused whole (answered as the tag not taken): a
            // cut folder or pattern would start the requester somewhere else.
            const char *given = (const char *)t->value;
            if (given && strlen(given) < BUFSIZE) {
                NqStrCpy(buffer, given, BUFSIZE);
            } else if (given) {
                NqError("i3iafileinst: a class attribute of %zu characters does not fit its %d", strlen(given),
                        BUFSIZE - 1);
                result = t;
            }
        } else if (t->value) {
            *(char **)t->value = buffer;
        }
        return true;
    });
    return up ? up : result;
}

// A later application starts from the defaults and its user's saved ones.
void reset_class_attrs()
{
    NqStrCpy(directory, "models", BUFSIZE);
    NqStrCpy(pattern, "*", BUFSIZE);
}

s3cgad::Control make_control()
{
    s3cgad::Control c = {NqCLID_IAFILEINSTANCEGADGET, "i3iafileinst", "nqfileinst", HELP, &panel, 0, false};
    c.interactor = NqCLID_IAFILEINSTANCE;
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    c.class_attrs = class_attrs_msg;
    c.freed = reset_class_attrs;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int NqRegisterIaFileInstanceGadgetClass(NqAPP *app)
{
    if (control.reg.cl) return 1;
    if (!NqRegisterInteractorGadgetClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_ClassAttrs, NULL}, {NqTAG_END, NULL}};
    tags[0].value = (void *)class_attrs();
    control.class_tags = tags;
    return s3cgad::register_control(app, &control);
}
