// The measure base gadget 2828 ("p3msrbase"): the render switches, text size and thickness
// every measure shares. It is never installed itself; the measure gadgets derive from it.
#include <initializer_list>

#include "nqmsrgad_util.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrgad.h"

namespace {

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

using msrgad::Field;
#define AT(f) offsetof(NqMSRBASEGADDATA, f)
// The check boxes come first; one that cannot be made is skipped.
const Field fields[] = {
    {AT(gad_ray), msrgad::CHECKBOX, E_RAY, -1, NqMSRBASEGM_RenderRaytrace, NqMSRBASEA_RenderRaytrace, 0, false, nullptr,
     0, true},
    {AT(gad_scan), msrgad::CHECKBOX, E_SCAN, -1, NqMSRBASEGM_RenderScanline, NqMSRBASEA_RenderScanline, 0, false,
     nullptr, 0, true},
    {AT(gad_post), msrgad::CHECKBOX, E_POST, -1, NqMSRBASEGM_RenderPostProc, NqMSRBASEA_RenderPostProc, 0, false,
     nullptr, 0, true},
    {AT(gad_pseudo), msrgad::CHECKBOX, E_PSEUDO, E_PSEUDOTIP, NqMSRBASEGM_Pseudo3D, NqMSRBASEA_Pseudo3D, 0, false,
     nullptr, 0, true},
    {AT(TextSize), msrgad::FLOAT, E_TEXTSIZE, E_TEXTSIZETIP, NqMSRBASEGM_TextSize, NqMSRBASEA_TextSize, 4, false,
     nullptr, 0, false},
    {AT(Radius), msrgad::FLOAT, E_THICK, E_THICKTIP, NqMSRBASEGM_Radius, NqMSRBASEA_Radius, 4, false, nullptr, 0,
     false},
};
const NqINT needs[] = {0,
                       NqMSRBASEA_TextSize,
                       NqMSRBASEA_Radius,
                       NqMSRBASEA_RenderRaytrace,
                       NqMSRBASEA_RenderScanline,
                       NqMSRBASEA_RenderPostProc,
                       NqMSRBASEA_Pseudo3D};
const msrgad::Def gad = {&base_reg,  "models/geometrics/primitives/measureobject",
                         fields,     6,
                         AT(window), AT(model),
                         AT(packer), AT(undo_active),
                         needs,      7,
                         nullptr};
#undef AT

// Text size and thickness first, then the four switches.
void update(void *rec, NqOBJ *list)
{
    for (int i : {4, 5, 0, 1, 2, 3})
        if (NqOBJ *w = msrgad::obj_at(rec, fields[i].offset)) msrgad::refresh(fields[i], w, list);
}

void *base_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return msrgad::dispatch(gad, update, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMeasureBaseGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PROPERTIESGADGETS,
                                   NqCLID_MEASUREBASEGADGET,
                                   base_dispatch,
                                   (int)sizeof(NqMSRBASEGADDATA),
                                   "p3msrbase",
                                   "nqmeasure",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    return msrgad::register_class(app, def, &base_reg, NqRegisterMeasureBaseClass, 0);
}
