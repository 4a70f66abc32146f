// The IGES import gadget (2112) of the load requester: pages "General" and "Polylines".
#include <stddef.h>

#include "nqigesgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/io/iges/nqiges.h"

namespace nqiges {

namespace {

// Describes the import options as tables and hands them to the shared gadget functions. The frames
// and rows lay out two pages, and one definition gathers them for both registration and message
// dispatch. Each row that takes input ties a widget to a message number and a configuration
// attribute, while a callback switches widgets on and off from the current configuration. That
// callback finds widgets by their position in the row table, so the table and the row constants
// must change together.
NqCLASSREG import_reg;

const char *const pages[] = {"General", "Polylines", nullptr};
const char *const polyline_choices[] = {"SDS", "Nurbs", "Polygon", "Polyhedron", nullptr};

// Indexes into the frames table, used as the first value of every widget row. The order here and
// in frames must agree, or rows end up under the wrong heading.
enum { F_SCALE, F_GENERAL, F_POLYLINE };
const FrameRow frames[] = {{0, "Scale", false}, {0, "General", false}, {1, "Polyline import", false}};

const WidgetRow rows[] = {
    {F_SCALE, WK_CHECK, "Autoscale", "Scale the model automatically", NqIGESIGM_AUTOSCALE, NqIGESMA_AutoScale, nullptr,
     0},
    {F_SCALE, WK_FLOAT, "Value:", "The scaling multiplier or maximum coordinate for autoscale", NqIGESIGM_SCALEVALUE,
     NqIGESMA_ImportScaleValue, nullptr, 100.0},
    {F_SCALE, WK_CHECK, "Use IGES scale", "Use the scale defined in the IGES-file and convert it to meters",
     NqIGESIGM_IGESSCALE, NqIGESMA_IGESScale, nullptr, 0},
    {F_GENERAL, WK_CHECK, "Center object handles", "Moves the handles to the center of the objects",
     NqIGESIGM_CENTERHANDLES, NqIGESMA_CenterHandles, nullptr, 0},
    {F_GENERAL, WK_CHECK, "Center model", "Move the whole model to world's origo", NqIGESIGM_CENTERMODEL,
     NqIGESMA_CenterModel, nullptr, 0},
    {F_GENERAL, WK_CHECK, "Hide constructing curves",
     "Set wireframe-invisibility to nurbses that are used to construct meshes", NqIGESIGM_INVISIBLECONSTRUCTORS,
     NqIGESMA_InvisibleConstructors, nullptr, 0},
    {F_GENERAL, WK_CHECK, "Group objects by color", "Insert objects inside levels according to their color",
     NqIGESIGM_GROUPBYCOLOR, NqIGESMA_GroupByColor, nullptr, 0},
    {F_GENERAL, WK_CHECK, "Set Y as up", "Rotates the imported model 90 degrees along X-axis", NqIGESIGM_YASUP,
     NqIGESMA_YAsUp, nullptr, 0},
    {F_GENERAL, WK_CHECK, "Do not reuse objects", "Only one instance of IGES entities are created",
     NqIGESIGM_NODUPLICATES, NqIGESMA_NoDuplicates, nullptr, 0},
    {F_GENERAL, WK_CHECK, "Do not trim surfaces", "The trim curves are imported as normal nurbses",
     NqIGESIGM_NOTRIMMING, NqIGESMA_NoTrimming, nullptr, 0},
    {F_GENERAL, WK_CHECK, "Show end-dialog", "Show information dialog after the successful import",
     NqIGESIGM_SHOWIMPORTDIALOG, NqIGESMA_ShowImportDialog, nullptr, 0},
    {F_POLYLINE, WK_TEXT, "Import polylines as:", nullptr, 0, 0, nullptr, 0},
    {F_POLYLINE, WK_RADIO, "Import polylines as:", "Import polylines as:", NqIGESIGM_POLYLINEIMPORT,
     NqIGESMA_PolylineImport, polyline_choices, 0},
    {F_POLYLINE, WK_FLOAT, "Tolerance:", "Set tolerance for joining vertices", NqIGESIGM_IMPORTTOLERANCE,
     NqIGESMA_ImportTolerance, nullptr, 0},
    {F_POLYLINE, WK_CHECK, "Force Closed", "Force the polyhedrons closed", NqIGESIGM_POLYFORCECLOSED,
     NqIGESMA_PolyForceClosed, nullptr, 0},
    {F_POLYLINE, WK_FLOAT, "Depth:", "Set the extrusion depth for polyhedrons", NqIGESIGM_POLYHEDRONDEPTH,
     NqIGESMA_PolyhedronDepth, nullptr, 0},
};
// Positions in the rows table, counted with the plain text label included: the scale rows are 0 to
// 2, the general rows 3 to 10, the label 11, the radio 12, and so the tolerance is 13. A row
// inserted above one of these shifts it and needs a new number here.
enum { ROW_AUTOSCALE = 0, ROW_VALUE = 1, ROW_TOLERANCE = 13, ROW_FORCECLOSED = 14, ROW_DEPTH = 15 };

// Applies two independent rules on each call, so the result does not depend on the widgets'
// previous state. A polyline mode outside 0 to 3 is the exception: it leaves depth, closing and
// tolerance as they were.
void enable(const CConfiguration &c, NqOBJ *const *widgets)
{
    // By the polyline mode: SDS and Polygon join vertices, Polyhedron also extrudes and closes.
    switch (c.PolylineImport) {
    case 0:
    case 2:
        enable_widget(widgets[ROW_DEPTH], false);
        enable_widget(widgets[ROW_FORCECLOSED], false);
        enable_widget(widgets[ROW_TOLERANCE], true);
        break;
    case 1:
        enable_widget(widgets[ROW_DEPTH], false);
        enable_widget(widgets[ROW_FORCECLOSED], false);
        enable_widget(widgets[ROW_TOLERANCE], false);
        break;
    case 3:
        enable_widget(widgets[ROW_DEPTH], true);
        enable_widget(widgets[ROW_FORCECLOSED], true);
        enable_widget(widgets[ROW_TOLERANCE], true);
        break;
    default: break;
    }
    // With the file's own scale chosen, Import passes m_FileScale and turns autoscale off, so
    // neither of these two settings would have an effect.
    enable_widget(widgets[ROW_AUTOSCALE], !c.IGESScale);
    enable_widget(widgets[ROW_VALUE], !c.IGESScale);
}

// The page count is a literal that leaves out the closing nullptr and must be raised by hand with
// a new page; the frame and row counts follow their tables.
const GadgetDef def = {&import_reg,
                       pages,
                       2,
                       NqPAPF_EXPAND | NqPAPF_FILLY,
                       frames,
                       (int)(sizeof frames / sizeof frames[0]),
                       rows,
                       (int)(sizeof rows / sizeof rows[0]),
                       NqIGESIGM_PAGE,
                       NqIGESIGM_PAGE,
                       NqIGESIGM_NOTRIMMING,
                       ImportTabbedhook,
                       enable};

// The class dispatcher's arguments have no place for the definition, so this function binds it to
// the shared dispatcher.
void *import_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return gadget_dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterIGESImportGadgetClass(NqAPP *app)
{
    return register_gadget(app, def, NqCLID_IGESIMPORTGADGET, import_dispatch);
}

} // namespace nqiges

int ImportTabbedhook(NqOBJ *window, NqOBJ *tabbed, void *, NqINT index)
{
    return nqiges::show_page(window, tabbed, index);
}
