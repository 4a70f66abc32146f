// The cylinder mapping gadget "p3cylmap": the twin of the disk mapping gadget (p3cyldsk.h) on
// the cylinder mapping's attributes.
#include "primgad/p3cylmap.h"

#include "nqobj/nqshapemap.h"
#include "p3cyldsk.h"

namespace {

using namespace p3cd;

// Supplies the cylinder mapping's texts and attributes to the shared twin builder, which makes the
// field table, and to the shared page function, which adds the boxes and the mapping gadget as
// superclass. The texts stand in TwinEntry order but the attributes in TwinMethod order, so the
// two lists cannot be lined up row by row.
NqLOCALE locale[TE_COUNT] = {
    {(char *)"CENTER", (char *)"Center", 0},
    {(char *)"B", (char *)"B", 0},
    {(char *)"P1", (char *)"P1", 0},
    {(char *)"N1", (char *)"N1", 0},
    {(char *)"M1", (char *)"M1", 0},
    {(char *)"AS", (char *)"Start Angle", 0},
    {(char *)"AS3D", (char *)"AS3D", 0},
    {(char *)"A", (char *)"A", 0},
    {(char *)"C", (char *)"C", 0},
    {(char *)"P2", (char *)"P2", 0},
    {(char *)"N2", (char *)"N2", 0},
    {(char *)"M2", (char *)"M2", 0},
    {(char *)"AE", (char *)"End Angle", 0},
    {(char *)"AE3D", (char *)"AE3D", 0},
    {(char *)"Sector", (char *)"Sector", 0},
    {(char *)"Radius1", (char *)"Radius1", 0},
    {(char *)"Radius2", (char *)"Radius2", 0},
    {(char *)"Length", (char *)"Depth", 0},
};

// By method (TwinMethod).
constexpr NqINT ATTRIBUTES[TM_COUNT] = {
    NqCYLMAPA_Center, NqCYLMAPA_A,  NqCYLMAPA_B,      NqCYLMAPA_C,    NqCYLMAPA_P1,   NqCYLMAPA_N1,
    NqCYLMAPA_M1,     NqCYLMAPA_AS, NqCYLMAPA_AE,     NqCYLMAPA_AS3D, NqCYLMAPA_AE3D, NqCYLMAPA_P2,
    NqCYLMAPA_N2,     NqCYLMAPA_M2, NqCYLMAPA_Sector, NqCYLMAPA_Len,  NqCYLMAPA_ALen, NqCYLMAPA_BLen,
};

// Passing false keeps Sector in the left column. It is the thirteenth field made, yet takes
// attribute 14 and method clid * 1000 + 14, because both follow TwinMethod.
constexpr TwinTables TABLES = twin_tables(ATTRIBUTES, NqCLID_CYLINDERMAPPROPGADGET, false);

NqCLASSREG cylmap_reg;

const Page PAGE_DEF = twin_page(NqCLID_CYLINDERMAPPROPGADGET, NqCLID_CYLINDERMAPPING, "p3cylmap",
                                "models/geometrics/primitives/cylindermap", locale, TABLES, &cylmap_reg);

} // namespace

int NqRegisterCylinderMappingpropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
