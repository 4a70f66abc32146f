// The bend constructor gadget "p3cobend": the bending axis, the bending arc and the angle.
// Packed as axis start, arc start, axis end, arc end, angle.
#include "primgad/p3cobend.h"

#include "nqobj/nqlevel.h"
#include "p3family.h"

namespace {

using p3::WriteKind;

NqLOCALE locale[] = {
    {(char *)"AxisBegin", (char *)"Axis Start", 0},
    {(char *)"AxisBeginTip", (char *)"Start point for the bending axis", 0},
    {(char *)"AxisEnd", (char *)"Axis End", 0},
    {(char *)"AxisEndTip", (char *)"End point of the bending axis", 0},
    {(char *)"ArcStart", (char *)"Arc Start", 0},
    {(char *)"ArcStartTip", (char *)"Start point for the bending arc", 0},
    {(char *)"ArcEnd", (char *)"Arc End", 0},
    {(char *)"ArcEndTip", (char *)"Arc End", 0},
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Bending angle", 0},
};

constexpr p3::FamilyWidget widgets[] = {
    {NqCLID_VECTORGADGET, 0, 1, NqVCGA_UnitType, NqUNIU_DISTANCE, true, false, NqBENDCONSTRUCTORGADM_SETORIGIN,
     NqCOBENDA_AxisOrigin, WriteKind::VECTOR, NqVCGA_UnitConverter},
    {NqCLID_VECTORGADGET, 4, 5, NqVCGA_UnitType, NqUNIU_DISTANCE, true, false, NqBENDCONSTRUCTORGADM_SETCURRORIGIN,
     NqCOBENDA_ArcOrigin, WriteKind::VECTOR, NqVCGA_UnitConverter},
    {NqCLID_VECTORGADGET, 2, 3, NqVCGA_UnitType, NqUNIU_DISTANCE, true, false, NqBENDCONSTRUCTORGADM_SETFROM,
     NqCOBENDA_AxisEnd, WriteKind::VECTOR, NqVCGA_UnitConverter},
    {NqCLID_VECTORGADGET, 6, 7, NqVCGA_UnitType, NqUNIU_DISTANCE, true, false, NqBENDCONSTRUCTORGADM_SETTO,
     NqCOBENDA_ArcEnd, WriteKind::VECTOR, NqVCGA_UnitConverter},
    {NqCLID_FLOATGADGET, 8, 9, NqFLGA_UnitType, NqUNIU_ANGLE, true, false, NqBENDCONSTRUCTORGADM_SETANGLE,
     NqCOBENDA_Angle, WriteKind::FLOAT, NqFLGA_UnitConverter},
};

constexpr NqINT update_tags[] = {NqCOBENDA_AxisOrigin, NqCOBENDA_AxisEnd, NqCOBENDA_ArcOrigin,
                                 NqCOBENDA_ArcEnd,     NqCOBENDA_Angle,   NqPRIMM_TRANSFORM};

NqCLASSREG cobend_reg;

const p3::Family family = {NqCLID_BENDCONSTRUCTORGADGET,
                           "p3cobend",
                           NqCLID_BENDCONSTRUCTOR,
                           true,
                           false,
                           "models/geometrics/geometrics/BendConstructor",
                           locale,
                           10,
                           widgets,
                           5,
                           update_tags,
                           6,
                           nullptr,
                           nullptr,
                           0,
                           &cobend_reg};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3::family_dispatch(family, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterBendConstructorGadgetClass(NqAPP *app) { return p3::family_register(family, app, dispatch); }
