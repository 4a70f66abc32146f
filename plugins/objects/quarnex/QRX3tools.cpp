// The ten solid tools (buttons starting their interactors) and their control gadgets, as rows of
// the tool design and the control-gadget scheme.
#include "plugins/objects/quarnex/QRX3tools.h"

#include <array>
#include <string>

#include "nqia/nqtool.h"
#include "plugins/objects/quarnex/QRX3boolInt.h"
#include "plugins/objects/quarnex/QRX3convertInts.h"
#include "plugins/objects/quarnex/QRX3extractInt.h"
#include "plugins/objects/quarnex/QRX3extrudeInt.h"
#include "plugins/objects/quarnex/QRX3latheInt.h"
#include "plugins/objects/quarnex/QRX3modifyInts.h"
#include "plugins/objects/quarnex/QRX3sewingInt.h"
#include "selgad/s3cgad.h"
#include "selgad/s3ctool.h"

namespace {

// Holds the solid tools as static rows and hands them to the tool and control-gadget schemes one
// class at a time. The pictures are built during static initialization, before the tool rows that
// keep pointers into them. The gadget rows start out with ids and names only; the first gadget
// registration fills in their texts, widgets, panels and controls, and later ones find them built.
// The tool rows, gadget rows and id table run in the same order, and a gadget is looked up by its
// class id.
constexpr NqCLID kToolGroup = 2300;

// ---- the pictures (24 x 24) ----

// A tool's picture: a frame around a hatch of its own, a mark every `period` pixels moved on by
// `step` each row, so that no two buttons look alike.
class Picture {
  public:
    // Rows 0 and 23 are background and rows 1 and 22 the frame's top and bottom, which leaves 20
    // rows of 20 inner columns for the hatch. With period 3 and step 1, the first hatch row is
    // marked at columns 0, 3, 6 and the second at 2, 5, 8, so the marks run down to the left.
    Picture(int period, int step)
    {
        rows_.front() = rows_.back() = std::string(kSize, '.');
        rows_[1] = rows_[kSize - 2] = "." + std::string(kSize - 2, '#') + ".";
        for (int r = 0; r < kSize - 4; r++) {
            std::string inner(kSize - 4, '.');
            for (int c = 0; c < kSize - 4; c++)
                if ((c + step * r) % period == 0) inner[c] = '+';
            rows_[r + 2] = ".#" + inner + "#.";
        }
        // XPM header: width, height, number of colours and characters per pixel, then one line per
        // colour. These fill the first four of 28 entries; the loop below fills the other 24.
        lines_ = {"24 24 3 1", ". c None", "# c #202020", "+ c #3060C0"};
        // The pointers stay good only while the row strings are left alone, so the rows must be
        // finished before this loop.
        for (int r = 0; r < kSize; r++) lines_[4 + r] = rows_[r].c_str();
    }
    Picture(const Picture &) = delete; // the lines point into the rows
    const char *const *xpm() const { return lines_.data(); }

  private:
    static constexpr int kSize = 24;
    std::array<std::string, kSize> rows_;
    std::array<const char *, 4 + kSize> lines_;
};

// Each picture has its own pair of period and step; a new tool needs an unused pair to look
// different. The pictures must stand above the tool table, since objects of one source file are
// initialized in the order of their definition and the table calls xpm() on them.
const Picture bool_picture(3, 1);
const Picture extract_picture(3, 2);
const Picture fillet_picture(4, 1);
const Picture chamfer_picture(4, 3);
const Picture extrude_picture(5, 1);
const Picture lathe_picture(5, 2);
const Picture thicken_picture(5, 3);
const Picture sewing_picture(6, 1);
const Picture toshape_picture(7, 2);
const Picture fromshape_picture(7, 3);

// ---- the tools ----

s3ctool::Tool row(NqCLID clid, const char *name, NqCLID interactor, int (*register_interactor)(NqAPP *),
                  const char *icon, const char *const *xpm, const char *tip)
{
    return s3ctool::host_tool(clid, name, "quarnex", interactor, register_interactor, {icon, xpm, 24, 24}, nullptr,
                              {"Label", name, tip, tip, nullptr}, kToolGroup);
}

// QRX_TOOL_COUNT sizes this table, the gadget rows and the id table alike, so a new tool needs a
// row in each and a build call for its gadget.
s3ctool::Tool tools[QRX_TOOL_COUNT] = {
    row(QRX3CLID_BOOLTOOL, "Booleans", QRX3CLID_BOOLINT, RegisterQrxBoolInteractorClass, "quarnex1/qrx_t_bool",
        bool_picture.xpm(), "B-Rep booleans between two shapes"),
    row(QRX3CLID_EXTRACTTOOL, "Extract", QRX3CLID_EXTRACTINT, RegisterQrxExtractInteractorClass,
        "quarnex1/qrx_t_extract", extract_picture.xpm(),
        "Select edges or faces from a Quarnex 'shape' object, and disconnects them."),
    row(QRX3CLID_FILLETTOOL, "Fillet", QRX3CLID_FILLETINT, RegisterQrxFilletInteractorClass, "quarnex1/qrx_t_fillet",
        fillet_picture.xpm(), "Creates fillets (roundings) on edges of Quarnex shapes."),
    row(QRX3CLID_CHAMFERTOOL, "Chamfer", QRX3CLID_CHAMFERINT, RegisterQrxChamferInteractorClass,
        "quarnex1/qrx_t_chamfer", chamfer_picture.xpm(), "Creates chamfers on edges of Quarnex shapes."),
    row(QRX3CLID_EXTRUDETOOL, "Extrude", QRX3CLID_EXTRUDEINT, RegisterQrxExtrudeInteractorClass,
        "quarnex1/qrx_t_extrude", extrude_picture.xpm(),
        "Create an extruded shape from a profile. The profile can be made of co-planar Nurbs curves."),
    row(QRX3CLID_LATHETOOL, "Lathe", QRX3CLID_LATHEINT, RegisterQrxLatheInteractorClass, "quarnex1/qrx_t_lathe",
        lathe_picture.xpm(),
        "Lathe (create a revolved shape from a profile). The profile can be made of co-planar Nurbs curves."),
    row(QRX3CLID_THICKENTOOL, "Thicken", QRX3CLID_THICKENINT, RegisterQrxThickenInteractorClass,
        "quarnex1/qrx_t_thicken", thicken_picture.xpm(),
        "Creates a thick shell from a shell or outer shell of a solid shape."),
    row(QRX3CLID_SEWINGTOOL, "Sewing", QRX3CLID_SEWINGINT, RegisterQrxSewingInteractorClass, "quarnex1/qrx_t_sewing",
        sewing_picture.xpm(), "Given some neighbouring shell shapes, merges them into a single connected shape"),
    row(QRX3CLID_TOSHAPETOOL, "To Shape", QRX3CLID_TOSHAPEINT, RegisterQrxToshapeInteractorClass,
        "quarnex1/qrx_t_toshape", toshape_picture.xpm(),
        "Given Nordquil objects like Nurb surfaces or lines, convert them into Quarnex 'Shapes' objects"),
    row(QRX3CLID_FROMSHAPETOOL, "Shape to NqD", QRX3CLID_FROMSHAPEINT, RegisterQrxFromshapeInteractorClass,
        "quarnex1/qrx_t_fromshape", fromshape_picture.xpm(),
        "Given Quarnex 'Shapes' objects, convert them in Nordquil objects like Nurb surfaces or triangle meshes."),
};

// ---- the control gadgets ----

// A gadget of one value field, or of a Mode cycle (or the Boolean's cycle) and a second widget:
// the catalogue, the widgets and the scheme's rows, built in place once.
struct Gadget {
    NqCLID clid;
    const char *name;
    NqCLID interactor;
    // Room for a cycle's text and tip, four labels and the second widget's text and tip, 8 entries
    // in the fullest case; the rest stay zero.
    NqLOCALE texts[10];
    int labels[4];
    s3cgad::Widget widgets[2];
    // The panel points at this gadget's texts and widgets and the control at this panel, so a
    // built gadget must not be copied or moved.
    s3cgad::Panel panel;
    s3cgad::Control control;
    bool built;
};

struct CycleSpec {
    // 0 means the gadget has no cycle, and the other members are then left unread.
    NqINT attr;
    const char *text, *tip;
    const char *labels[4];
    // At most 4, the size of the label arrays here and in Gadget.
    int nlabels;
};
struct SecondSpec {
    s3cgad::Kind kind; // FLOAT (a value field) or CHECK
    NqINT attr;
    const char *text, *tip;
};

// The locale entries take a plain char pointer; the strings are literals, so nothing may write
// through the result.
char *str(const char *s) { return const_cast<char *>(s); }

// The widgets: the cycle (when `cycle` names an attribute) under method id * 1000 + 2, or + 1
// for the Boolean's, and the other widget under the other one.
void build(Gadget &g, const CycleSpec &cycle, const SecondSpec &second)
{
    // Each gadget registration runs build_all again; without this test the rows would be rewritten
    // after a control pointing into them was handed out.
    if (g.built) return;
    int n = 0, w = 0;
    // True just for a cycle next to a check box. A value field keeps number 1 with or without a
    // cycle beside it, and the cycle then gets 2.
    const bool cycle_first_method = cycle.attr && second.kind == s3cgad::Kind::CHECK;
    // A thousand numbers per class id keep the gadgets' methods apart. The product must fit an
    // int, so ids up to 2147483 work.
    const int base = (int)g.clid * 1000;
    if (cycle.attr) {
        // Widgets name their texts by index, so the positions are noted before n moves on.
        const int text = n, tip = n + 1;
        g.texts[n++] = {str("Mode"), str(cycle.text), 0};
        g.texts[n++] = {str("ModeTip"), str(cycle.tip), 0};
        // A label serves as both key and text. The Boolean's four land at 2 to 5, which puts its
        // Value pair at 6 and 7 and makes the count 8.
        for (int i = 0; i < cycle.nlabels; i++) {
            g.labels[i] = n;
            g.texts[n++] = {str(cycle.labels[i]), str(cycle.labels[i]), 0};
        }
        g.widgets[w++] =
            s3cgad::widget(s3cgad::Kind::CYCLE, text, tip, base + (cycle_first_method ? 1 : 2), cycle.attr, 0)
                .sets(cycle.attr)
                .labelled(g.labels, cycle.nlabels);
    }
    // Without a cycle the pair sits at 0 and 1 and belongs to the gadget's only widget.
    const int text = n, tip = n + 1;
    g.texts[n++] = {str("Value"), str(second.text), 0};
    g.texts[n++] = {str("ValueTip"), str(second.tip), 0};
    g.widgets[w++] = s3cgad::widget(second.kind, text, tip, base + (cycle_first_method ? 2 : 1), second.attr, 0)
                         .sets(second.attr)
                         .packed(2);
    g.panel = {0, g.name, "quarnex", nullptr, nullptr, g.texts, n, g.widgets, w, 1, 0, 0};
    g.control = {g.clid, g.name, "quarnex", nullptr, &g.panel, 0, false};
    g.control.flat = true;
    g.control.texts = g.texts;
    g.control.text_count = n;
    g.control.interactor = g.interactor;
    g.built = true;
}

// The order must match the indexes in build_all, which fills these rows by position.
Gadget gadgets[QRX_TOOL_COUNT] = {
    {QRX3CLID_BOOLTOOLGAD, "QRX3boolToolGad", QRX3CLID_BOOLINT, {}, {}, {}, {}, {}, false},
    {QRX3CLID_EXTRACTTOOLGAD, "QRX3extractToolGad", QRX3CLID_EXTRACTINT, {}, {}, {}, {}, {}, false},
    {QRX3CLID_FILLETTOOLGAD, "QRX3filletToolGad", QRX3CLID_FILLETINT, {}, {}, {}, {}, {}, false},
    {QRX3CLID_CHAMFERTOOLGAD, "QRX3chamferToolGad", QRX3CLID_CHAMFERINT, {}, {}, {}, {}, {}, false},
    {QRX3CLID_EXTRUDETOOLGAD, "QRX3extrudeToolGad", QRX3CLID_EXTRUDEINT, {}, {}, {}, {}, {}, false},
    {QRX3CLID_LATHETOOLGAD, "QRX3latheToolGad", QRX3CLID_LATHEINT, {}, {}, {}, {}, {}, false},
    {QRX3CLID_THICKENTOOLGAD, "QRX3thickenToolGad", QRX3CLID_THICKENINT, {}, {}, {}, {}, {}, false},
    {QRX3CLID_SEWINGTOOLGAD, "QRX3sewingToolGad", QRX3CLID_SEWINGINT, {}, {}, {}, {}, {}, false},
    {QRX3CLID_TOSHAPETOOLGAD, "QRX3toshapeToolGad", QRX3CLID_TOSHAPEINT, {}, {}, {}, {}, {}, false},
    {QRX3CLID_FROMSHAPETOOLGAD, "QRX3fromshapeToolGad", QRX3CLID_FROMSHAPEINT, {}, {}, {}, {}, {}, false},
};

const char *const kToleranceTip = "Tolerance [mm] for created shape, if needed in conversion.";

void build_all()
{
    // An attribute of 0 makes build leave the cycle out.
    const CycleSpec none = {0, nullptr, nullptr, {}, 0};
    build(gadgets[0],
          {QRX3BOOLIA_Mode,
           "Mode",
           "The type of boolean operation between the two shapes.",
           {"Cut", "Fuse", "Common", "Section"},
           4},
          {s3cgad::Kind::CHECK, QRX3BOOLIA_LeaveOperands, "Leave operands",
           "If checked, leave 3D the two objects of the operation, otherwise only the result is left, and operands "
           "are deleted."});
    build(gadgets[1],
          {QRX3EXTRACTIA_Mode,
           "Mode",
           "The topological entity to be extracted from the Quarnex shape.",
           {"Edge", "Face", "Shell"},
           3},
          {s3cgad::Kind::FLOAT, QRX3EXTRACTIA_Tolerance, "Tolerance",
           "Tolerance [mm] to detect neighbouring edges to be merged"});
    build(gadgets[2], {QRX3FILLETIA_Mode, "Mode", "Fillet mode", {"Rational"}, 1},
          {s3cgad::Kind::FLOAT, QRX3FILLETIA_Radius, "Radius", "Radius [mm] of fillet"});
    build(gadgets[3], {QRX3CHAMFERIA_Mode, "Mode", "Chamfer mode", {"Default"}, 1},
          {s3cgad::Kind::FLOAT, QRX3CHAMFERIA_Size, "Size", "Size of chamfer [mm]"});
    build(gadgets[4], none, {s3cgad::Kind::FLOAT, QRX3EXTRUDEIA_Distance, "Distance", "Distance [mm] of extrusion"});
    build(gadgets[5], none, {s3cgad::Kind::FLOAT, QRX3LATHEIA_Angle, "Angle", "Angle [degrees] of revolution"});
    build(gadgets[6], {QRX3THICKENIA_Mode, "Mode", "Thicken mode", {"Default"}, 1},
          {s3cgad::Kind::FLOAT, QRX3THICKENIA_Offset, "Offset",
           "Size of thickening offset [mm]. If positive, offset outward, if negative, inward"});
    build(gadgets[7], none,
          {s3cgad::Kind::FLOAT, QRX3SEWINGIA_Tolerance, "Tolerance",
           "Tolerance [mm] to detect neighbouring edges to be merged"});
    build(gadgets[8], none, {s3cgad::Kind::FLOAT, QRX3TOSHAPEIA_Tolerance, "Tolerance", kToleranceTip});
    build(gadgets[9], none, {s3cgad::Kind::FLOAT, QRX3FROMSHAPEIA_Tolerance, "Tolerance", kToleranceTip});
}

const QrxSolidTool kTable[QRX_TOOL_COUNT] = {
    {QRX3CLID_BOOLTOOL, QRX3CLID_BOOLINT, QRX3CLID_BOOLTOOLGAD},
    {QRX3CLID_EXTRACTTOOL, QRX3CLID_EXTRACTINT, QRX3CLID_EXTRACTTOOLGAD},
    {QRX3CLID_FILLETTOOL, QRX3CLID_FILLETINT, QRX3CLID_FILLETTOOLGAD},
    {QRX3CLID_CHAMFERTOOL, QRX3CLID_CHAMFERINT, QRX3CLID_CHAMFERTOOLGAD},
    {QRX3CLID_EXTRUDETOOL, QRX3CLID_EXTRUDEINT, QRX3CLID_EXTRUDETOOLGAD},
    {QRX3CLID_LATHETOOL, QRX3CLID_LATHEINT, QRX3CLID_LATHETOOLGAD},
    {QRX3CLID_THICKENTOOL, QRX3CLID_THICKENINT, QRX3CLID_THICKENTOOLGAD},
    {QRX3CLID_SEWINGTOOL, QRX3CLID_SEWINGINT, QRX3CLID_SEWINGTOOLGAD},
    {QRX3CLID_TOSHAPETOOL, QRX3CLID_TOSHAPEINT, QRX3CLID_TOSHAPETOOLGAD},
    {QRX3CLID_FROMSHAPETOOL, QRX3CLID_FROMSHAPEINT, QRX3CLID_FROMSHAPETOOLGAD},
};

} // namespace

// The table has no closing entry, so a caller has to stop after QRX_TOOL_COUNT rows. It is static
// and must not be freed.
const QrxSolidTool *QrxSolidTools(void) { return kTable; }

// The tool base class is registered first; if that fails, the row is not tried and the answer is
// 0.
int QrxRegisterSolidToolClass(NqAPP *app, NqCLID tool)
{
    return NqRegisterToolClass(app) && s3ctool::register_row(app, tools, QRX_TOOL_COUNT, tool);
}

int QrxRegisterSolidToolGadgetClass(NqAPP *app, NqCLID gadget)
{
    build_all();
    for (Gadget &g : gadgets)
        if (g.clid == gadget) return s3cgad::register_control(app, &g.control);
    return 0;
}
