// The font gadget "p3outlin": class name, render flag, thickness and text of outline text
// objects. Packed as class, render, thickness, text.
#include "primgad/p3outlin.h"

#include "nqgad/nqprpgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqwin/nqtextgad.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

enum Entry { E_CLASS, E_TEXT, E_RENDER, E_THICKNESS, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Class", (char *)"Class", 0},
    {(char *)"Text", (char *)"Text", 0},
    {(char *)"Render", (char *)"Render", 0},
    {(char *)"Thickness", (char *)"Thickness", 0},
};

enum { F_CLASS, F_RENDER, F_THICKNESS, F_TEXT };

// The class field shows the class name of the selection, before the table's fields.
void show_class(const Page &, Data *d, NqOBJ *list) { NqOWuSetClassnameGad(list, d->widgets[F_CLASS]); }

NqTAG BORDER[] = {{NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};

const Field FIELDS[] = {
    with_tags(field(Kind::COUNT, E_CLASS, WINDOW, PAGE, FILLX, 0, 0, 0, Route::NONE), BORDER),
    check_field(E_RENDER, WINDOW, PAGE, NqOUTLA_Render, NqOFPGM_RENDER),
    float_field(E_THICKNESS, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqOUTLA_Thickness, NqOFPGM_THICKNESS),
    text_field(E_TEXT, WINDOW, PAGE, NqOUTLA_Text, NqOFPGM_TEXT),
};
constexpr NqINT UPDATE[] = {NqOUTLA_Text, NqOUTLA_FontName, NqOUTLA_FontFileName, NqOUTLA_Render, NqOUTLA_Thickness};

NqCLASSREG outlin_reg;

// It registers the property-gadget root itself.
const Page PAGE_DEF = define(NqCLID_FONTPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3outlin", NqCLID_OUTLINE,
                             "models/geometrics/primitives/fontobject", locale, E_COUNT, &outlin_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::AFTER)
                          .refreshing_first(show_class)
                          .registering_super(NqRegisterPropertiesGadgetsClass);

} // namespace

int NqRegisterFontPropGadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
