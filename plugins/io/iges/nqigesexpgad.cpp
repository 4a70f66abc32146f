// The IGES export gadget (2110) of the save requester: pages "Info", "Surface" and "Misc".
#include <stddef.h>

#include "nqigesgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/io/iges/nqiges.h"

namespace nqiges {

namespace {

NqCLASSREG export_reg;

// Page numbers in the frames table index this list: 0 is Info, 1 Surface, 2 Misc. The page count
// of 3 in def leaves out the closing nullptr and has to change with the list.
const char *const pages[] = {"Info", "Surface", "Misc", nullptr};
const char *const trim_choices[] = {"Seperate curves", "Boundary Surfaces (143)", "Trimmed Surfaces (144)", nullptr};
// The order carries meaning: the export reads SDSExport 0 as nothing saved, 1 as polylines and 2
// as mesh patches, and enable() tests for 2.
const char *const sds_choices[] = {"Don't save at all", "Polylines (106:63)", "Mesh patches", nullptr};
const char *const terminator_choices[] = {"CRLF (DOS)", "LF (UNIX)", "CR (MAC)", nullptr};

// Indexes into frames, used by the rows below, so the two lists must keep the same order: F_SDS is
// 2 and picks the third frame, on the Surface page.
enum { F_GLOBAL, F_TRIM, F_SDS, F_HIERARCHY, F_SCALE, F_TERMINATOR };
const FrameRow frames[] = {
    {0, "Global information", false},
    {1, "Trimmed Surfaces", false},
    {1, "SDS && Trisets", false},
    {2, "Hierarchy", false},
    {2, "Scale", false},
    {2, "Terminator", true},
};

// A row's position is its widget's index. The WK_TEXT rows set no attribute but still take up an
// index, which matters for CONCAT_ROW.
const WidgetRow rows[] = {
    {F_GLOBAL, WK_STRING, "Author:", "Name of the author", NqIGESEGM_AUTHOR, NqIGESMA_Author, nullptr, 0},
    {F_GLOBAL, WK_STRING, "Organization:", "Author's organization", NqIGESEGM_ORGANIZATION, NqIGESMA_Organization,
     nullptr, 0},
    {F_GLOBAL, WK_STRING, "Sender:", "Product identification from the sender", NqIGESEGM_SENDER, NqIGESMA_Sender,
     nullptr, 0},
    {F_GLOBAL, WK_STRING, "Reciever:", "Product identification for the reciever", NqIGESEGM_RECEIVER, NqIGESMA_Receiver,
     nullptr, 0},
    {F_GLOBAL, WK_FLOAT, "Model Scale:", "Ratio of model space to real-world space", NqIGESEGM_MODELSCALE,
     NqIGESMA_ModelScale, nullptr, 0},
    {F_GLOBAL, WK_CYCLE, "Unit:", "Model units used in the file", NqIGESEGM_UNIT, NqIGESMA_Unit, UnitLabels, 0},
    {F_TRIM, WK_TEXT, "Trim-curves as:", nullptr, 0, 0, nullptr, 0},
    {F_TRIM, WK_RADIO, "Trim-curves as:", "Trimsurface conversion", NqIGESEGM_TRIMEXPORT, NqIGESMA_TrimExport,
     trim_choices, 0},
    {F_SDS, WK_TEXT, "SDS && Trisets as:", nullptr, 0, 0, nullptr, 0},
    {F_SDS, WK_RADIO, "SDS && Trisets as:", "SDS && triset conversion", NqIGESEGM_SDSEXPORT, NqIGESMA_SDSExport,
     sds_choices, 0},
    {F_SDS, WK_CHECK, "Concatenate mesh patches", "Tries to concatenate the mesh patches before exporting them",
     NqIGESEGM_CONCATSDSMESH, NqIGESMA_ConcatSDSMesh, nullptr, 0},
    {F_HIERARCHY, WK_CHECK, "Preserve Hierarchy", "Create a group (402:7) from all objects inside a level",
     NqIGESEGM_HIERARCHY, NqIGESMA_Hierarchy, nullptr, 0},
    {F_HIERARCHY, WK_CHECK, "Put each object on it's own level",
     "Put each created IGES entity on it's own level (layer)", NqIGESEGM_SEPARATELEVELS, NqIGESMA_SeparateLevels,
     nullptr, 0},
    {F_SCALE, WK_FLOAT, "Amount:", "Insert the scale value", NqIGESEGM_SCALE, NqIGESMA_Scale, nullptr, 0},
    {F_TERMINATOR, WK_RADIO, "Terminator", "Line terminator type", NqIGESEGM_TERMINATOR, NqIGESMA_Terminator,
     terminator_choices, 0},
    // No widget sends the tolerance; the method sets it all the same.
};
// Before the concatenate row come six rows of global data (0 to 5), two for trim curves (6, 7) and
// two for SDS (8, 9); a row put in above shifts this number.
const int CONCAT_ROW = 10;

// Concatenation can be chosen just while SDSExport is 2, mesh patches.
void enable(const CConfiguration &c, NqOBJ *const *widgets) { enable_widget(widgets[CONCAT_ROW], c.SDSExport == 2); }

const GadgetDef def = {&export_reg,
                       pages,
                       3,
                       NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY,
                       frames,
                       (int)(sizeof frames / sizeof frames[0]),
                       rows,
                       (int)(sizeof rows / sizeof rows[0]),
                       NqIGESEGM_PAGE,
                       NqIGESEGM_PAGE,
                       NqIGESEGM_CONCATSDSMESH,
                       ExportTabbedhook,
                       enable};

void *export_tolerance(NqOBJ *obj, void *value)
{
    // Stays NULL where the gadget has no model; then, or with a null value, nothing is set and the
    // object is returned all the same.
    NqOBJ *model = NULL;
    NqGetAttrs(obj, NqWGA_Model, &model, NqTAG_END);
    if (model && value) NqSetAttrs(model, NqIGESMA_Tolerance, value, NqTAG_END);
    return obj;
}

void *export_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The table has no row for this method, so it is caught before gadget_dispatch. A call where
    // obj is the class itself has no instance to take the model from and goes on to the common
    // dispatch.
    if (method == NqIGESEGM_TOLERANCE && (NqOBJ *)cl != obj) return export_tolerance(obj, p3);
    return gadget_dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterIGESExportGadgetClass(NqAPP *app)
{
    return register_gadget(app, def, NqCLID_IGESEXPORTGADGET, export_dispatch);
}

} // namespace nqiges

int ExportTabbedhook(NqOBJ *window, NqOBJ *tabbed, void *, NqINT index)
{
    return nqiges::show_page(window, tabbed, index);
}
