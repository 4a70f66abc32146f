// The group gadget "p3group": shows the point count of the selected groups. It edits nothing,
// so it keeps no model and maps no widget.
#include "primgad/p3group.h"

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

enum Entry { E_POINTCOUNT, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"PointCount", (char *)"Point Count", 0},
};

NqTAG COUNT_TAGS[] = {{NqOGA_UseModuleWidth, NqIntToWord(1)}, {NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};

const Field FIELDS[] = {with_tags(count_field(E_POINTCOUNT, WINDOW, PAGE, NqPRIMA_PointCount), COUNT_TAGS)};

// Inserting objects and inverting references change the members, and so the count.
constexpr NqINT UPDATE[] = {NqPRIMA_PointCount, NqGROUPA_PointCount, NqPRIMA_CountU, NqOLAYM_INSERT,
                            NqGROUPM_INVERTREFERENCES};

// A new window is only remembered: the text field stays where it is. Every tag goes on to the
// superclass.
bool keep_field_in_place(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *p3, void **result)
{
    if (method != NqRM_SET) return false;
    Data *d = data_of(cl, obj);
    *result = nullptr;
    NqTAG *state = (NqTAG *)p3, *t;
    while (state && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWGA_Parent) d->window = (NqOBJ *)t->value;
        if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) *result = t;
    }
    return true;
}

NqCLASSREG group_reg;

// It edits nothing, so it maps no widget.
const Page PAGE_DEF = define(NqCLID_GROUPGADGET, NqCLID_PROPERTIESGADGETS, "p3group", NqCLID_GROUP,
                             "models/geometrics/primitives/groupobject", locale, E_COUNT, &group_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .answering(keep_field_in_place)
                          .blind_to_transform();

} // namespace

int NqRegisterGroupGadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
