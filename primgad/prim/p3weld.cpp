// The weld property gadget "p3weld": the mesh property gadget with the two weld sizes below its
// frames. Everything else goes to the mesh gadget.
#include "primgad/p3weld.h"

#include "nqobj/nqweld.h"
#include "primgad/p3level.h"
#include "primgad/p3numesh.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

enum Entry { E_SIZE0, E_SIZE0TIP, E_SIZE1, E_SIZE1TIP, E_ANGLE0, E_ANGLE0TIP, E_ANGLE1, E_ANGLE1TIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Size0", (char *)"Size 1", 0},
    {(char *)"Size0Tip", (char *)"Size for welding", 0},
    {(char *)"Size1", (char *)"Size 2", 0},
    {(char *)"Size1Tip", (char *)"Size for welding", 0},
    {(char *)"Angle0", (char *)"Angle 1", 0},
    {(char *)"Angle0Tip", (char *)"Angle between the welding and the first mesh", 0},
    {(char *)"Angle1", (char *)"Angle 2", 0},
    {(char *)"Angle1Tip", (char *)"Angle between the welding and the second mesh", 0},
};

NqCLASSREG weld_reg;

// A size field below the mesh gadget's frames; its drags are brackets of this class's own,
// apart from the mesh gadget's.
constexpr Field size_field(int text, int tip, NqINT attribute, int method)
{
    return no_help(with_tip(float_field(text, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, attribute, method), tip));
}

constexpr Field fields[] = {size_field(E_SIZE0, E_SIZE0TIP, NqWELDA_Size0, NqWELDGM_SETSIZE0),
                            size_field(E_SIZE1, E_SIZE1TIP, NqWELDA_Size1, NqWELDGM_SETSIZE1)};
constexpr NqINT watched[] = {NqWELDA_Size0, NqWELDA_Size1};

// The weld class and the mesh gadget come first.
int register_super(NqAPP *app) { return NqRegisterWeldClass(app) && NqRegisterNuMeshPropgadgetClass(app); }

const Page page =
    define(NqCLID_WELDGADGET, NqCLID_NUMESHPROPGADGET, "p3weld", NqCLID_WELD, nullptr, locale, E_COUNT, &weld_reg)
        .with_fields(fields)
        .watching(watched)
        .converting(Converter::AFTER)
        .registering_super(register_super);

} // namespace

int NqRegisterWeldGadgetClass(NqAPP *app) { return page_register(page, app); }
