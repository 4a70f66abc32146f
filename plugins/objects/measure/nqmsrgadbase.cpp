// The measure base gadget 2828 ("p3msrbase"): the render switches, text size and thickness
// every measure shares. It is never installed itself; the measure gadgets derive from it.
#include "nqmsrgad_util.h"
#include "nqgad/nqprpgad.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqgadget.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrgad.h"

namespace {

using namespace p3page;

// These values index the texts table below, so both lists must keep the same order; a line
// inserted in only one shifts every later label and tip.
enum Entry {
    E_DESC,
    E_TEXTSIZE,
    E_TEXTSIZETIP,
    E_THICK,
    E_THICKTIP,
    E_SCAN,
    E_RAY,
    E_POST,
    E_PSEUDO,
    E_PSEUDOTIP,
    E_COUNT
};

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Measure Property Gadget", 0},
    {(char *)"TextSize", (char *)"Text Size", 0},
    {(char *)"TextSizeTip", (char *)"Size of the number string (per mills of view width)", 0},
    {(char *)"Thicknesss", (char *)"Thickness", 0},
    {(char *)"ThicknessTip", (char *)"Radius of lines in rendering", 0},
    {(char *)"Scanline", (char *)"Scanline", 0},
    {(char *)"Ray Trace", (char *)"Ray Trace", 0},
    {(char *)"PostProc", (char *)"Post Process", 0},
    {(char *)"Pseudo3Dc", (char *)"Pseudo 3D", 0},
    {(char *)"Pseudo3DTip", (char *)"Fix camera projected size and thickness variations of rendered geometry", 0},
};

NqCLASSREG base_reg;

// The check boxes come first; one that cannot be made is skipped.
enum { F_RAY, F_SCAN, F_POST, F_PSEUDO, F_TEXTSIZE, F_RADIUS, F_COUNT };
// Rows must stand in the order of the F_ names, which differs from the order of the texts: the ray
// trace box precedes the scanline box here. A missing row would still compile, as an empty field
// at the end.
constexpr Field fields[F_COUNT] = {
    skippable(check_field(E_RAY, WINDOW, PAGE, NqMSRBASEA_RenderRaytrace, NqMSRBASEGM_RenderRaytrace)),
    skippable(check_field(E_SCAN, WINDOW, PAGE, NqMSRBASEA_RenderScanline, NqMSRBASEGM_RenderScanline)),
    skippable(check_field(E_POST, WINDOW, PAGE, NqMSRBASEA_RenderPostProc, NqMSRBASEGM_RenderPostProc)),
    skippable(with_tip(check_field(E_PSEUDO, WINDOW, PAGE, NqMSRBASEA_Pseudo3D, NqMSRBASEGM_Pseudo3D), E_PSEUDOTIP)),
    with_tip(float_field(E_TEXTSIZE, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqMSRBASEA_TextSize, NqMSRBASEGM_TextSize),
             E_TEXTSIZETIP),
    with_tip(float_field(E_THICK, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqMSRBASEA_Radius, NqMSRBASEGM_Radius), E_THICKTIP),
};
static_assert(F_COUNT <= MAX_FIELDS, "more fields than a page keeps");

// The same six attributes that the fields above edit; the two lists are kept in step by hand.
constexpr NqINT watched[] = {NqMSRBASEA_TextSize,       NqMSRBASEA_Radius,         NqMSRBASEA_RenderRaytrace,
                             NqMSRBASEA_RenderScanline, NqMSRBASEA_RenderPostProc, NqMSRBASEA_Pseudo3D};

// The model is 0 because this page belongs to no single measure class; the derived pages pass
// their own through measure_page.
const Page page = p3page::define(NqCLID_MEASUREBASEGADGET, NqCLID_PROPERTIESGADGETS, "p3msrbase", 0,
                                 "models/geometrics/primitives/measureobject", texts, E_COUNT, &base_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .converting(Converter::NEVER)
                      .blind_to_transform()
                      .from_library(msrgad::LIBRARY)
                      .described_by(E_DESC);

} // namespace

namespace msrgad {

int register_page(const p3page::Page &page, NqAPP *app, int (*object_class)(NqAPP *))
{
    // The page is const, but the registration record it points to is not, so a repeated call finds
    // the class here and returns at once.
    if (page.reg->cl) return 1;
    // The root comes first, and a failure of either stops before the page itself is registered.
    if (!NqRegisterPropertiesGadgetsClass(app) || !object_class(app)) return 0;
    return p3page::page_register(page, app);
}

bool measured(NqOBJ *box, NqINT attribute, NqOBJ *field, NqOBJ *list)
{
    NqINT checked = 0, disabled = 0;
    // This call loads the selection's value into the box, so it must run before Checked is read
    // below. A nonzero answer means the selected objects disagree.
    if (NqOWuSetIntGad(list, box, attribute, NqGCBA_Checked) != 0) {
        // Returning the field's present state makes the caller's update change nothing: a greyed
        // field has disabled 1, which answers false and keeps it greyed.
        NqGetAttrs(field, NqGA_Disabled, &disabled, NqTAG_END);
        return !disabled;
    }
    NqGetAttrs(box, NqGCBA_Checked, &checked, NqTAG_END);
    return checked != 0;
}

} // namespace msrgad

// Derived pages name this function as the registration of their superclass, so it may run once for
// each of them.
int NqRegisterMeasureBaseGadgetClass(NqAPP *app)
{
    return msrgad::register_page(page, app, NqRegisterMeasureBaseClass);
}
