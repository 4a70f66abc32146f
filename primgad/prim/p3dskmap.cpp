// The disk mapping gadget "p3dskmap": the twin of the cylinder mapping gadget (p3cyldsk.h) on
// the disk mapping's attributes, labelled with colons, the Sector switch below both columns.
#include "primgad/p3dskmap.h"

#include "nqobj/nqshapemap.h"
#include "p3cyldsk.h"

namespace {

using namespace p3cd;

NqLOCALE locale[TE_COUNT] = {
    {(char *)"Center", (char *)"Center:", 0},
    {(char *)"B", (char *)"B:", 0},
    {(char *)"P1", (char *)"P1:", 0},
    {(char *)"N1", (char *)"N1:", 0},
    {(char *)"M1", (char *)"M1:", 0},
    {(char *)"AS", (char *)"Start Angle:", 0},
    {(char *)"AS3D", (char *)"AS3D:", 0},
    {(char *)"A", (char *)"A:", 0},
    {(char *)"C", (char *)"C:", 0},
    {(char *)"P2", (char *)"P2:", 0},
    {(char *)"N2", (char *)"N2:", 0},
    {(char *)"M2", (char *)"M2:", 0},
    {(char *)"AE", (char *)"End Angle:", 0},
    {(char *)"AE3D", (char *)"AE3D:", 0},
    {(char *)"Sector", (char *)"Sector", 0},
    {(char *)"Radius1", (char *)"Radius1", 0},
    {(char *)"Radius2", (char *)"Radius2", 0},
    {(char *)"Depth", (char *)"Depth", 0},
};

// By method (TwinMethod): the disk numbers N1/M1 and N2/M2 the other way round, so its N1
// method writes NqDSKMAPA_N1 524506.
constexpr NqINT ATTRIBUTES[TM_COUNT] = {
    NqDSKMAPA_Center, NqDSKMAPA_A,  NqDSKMAPA_B,      NqDSKMAPA_C,    NqDSKMAPA_P1,   NqDSKMAPA_N1,
    NqDSKMAPA_M1,     NqDSKMAPA_AS, NqDSKMAPA_AE,     NqDSKMAPA_AS3D, NqDSKMAPA_AE3D, NqDSKMAPA_P2,
    NqDSKMAPA_N2,     NqDSKMAPA_M2, NqDSKMAPA_Sector, NqDSKMAPA_Len,  NqDSKMAPA_ALen, NqDSKMAPA_BLen,
};

constexpr TwinTables TABLES = twin_tables(ATTRIBUTES, NqCLID_DISKMAPPROPGADGET, true);

NqCLASSREG dskmap_reg;

const Page PAGE_DEF = twin_page(NqCLID_DISKMAPPROPGADGET, NqCLID_DISKMAPPING, "p3dskmap",
                                "models/geometrics/primitives/diskmap", locale, TABLES, &dskmap_reg);

} // namespace

int NqRegisterDiskMappingpropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
