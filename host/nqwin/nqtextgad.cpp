// The host's text gadget (30, "nqtextgad"): a line of text, sized by its font. Its label
// (NqGA_Text, kept by the OS gadget) and its value (NqGTA_Text, kept here) are apart, so that a
// page that shows a number in it keeps the label it was made with.
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqtextgad.h"

#include "nqwinprivate.h"

#include <string>

#include "oops/nqattrtable.h"
#include "oops/nqmem.h"

using namespace nqwin;

namespace {

struct TextData {
    NqINT border, columns;
    char *value; // NqGTA_Text (a copy), NULL until one is given
};

NqCLASSREG text_reg;

TextData *tdata(NqCLASS *cl, NqOBJ *obj) { return (TextData *)NqCL_IADDR(cl, obj); }

void update_min_size(NqOBJ *obj, const TextData *d)
{
    NqOBJ *font = font_of(obj);
    const char *label = (const char *)get_word(obj, NqGA_Text);
    std::string shown = label ? label : "";
    if (d->value) shown += (shown.empty() ? "" : " ") + std::string(d->value);
    int w = d->columns > 0 ? d->columns * text_width(font, "0") : text_width(font, shown.c_str());
    const int frame = d->border ? NqTEXTGAD_BORDER : 0;
    w += 2 * (NqTEXTGAD_PAD + frame);
    const int h = line_height(font) + 2 * (NqTEXTGAD_PAD + frame);
    NqSetAttrs(obj, NqWGA_MinWidth, NqIntToWord(w), NqWGA_MinHeight, NqIntToWord(h), NqTAG_END);
}

// The value; the label while none was given.
int value_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (tdata(cl, obj)->value) {
        *(char **)v = tdata(cl, obj)->value;
        return 1;
    }
    NqTAG label[] = {{NqGA_Text, v}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, label);
    return 1;
}

int value_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    replace_string(&tdata(cl, obj)->value, *(const char **)v);
    return 1;
}

const NqTAGNAME text_attrs[] = {
    NqField("Border", NqGTA_Border, NqTID_INTEGER, NqIN(TextData, border)),
    NqField("Columns", NqGTA_Columns, NqTID_INTEGER, NqIN(TextData, columns)),
    NqAccess("Text", NqGTA_Text, NqTID_STRING, value_get, value_set),
    NqTAGNAME{},
};

// What the text shows sizes it: a new value, label, border or width.
void text_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int) { update_min_size(obj, tdata(cl, obj)); }

const NqATTRCLASS text_class = {text_attrs, nullptr, "TextGadget", nullptr, text_changed, nullptr};

void *text_set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_SET, p1, p2, tags, &text_class, &answer);
    if (tags && NqTagFind(NqGA_Text, tags)) update_min_size(obj, tdata(cl, obj));
    return answer;
}

// A copy shows a value of its own.
void *text_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &text_class);
    if (c && tdata(cl, c)->value) tdata(cl, c)->value = NqStrDup(tdata(cl, c)->value);
    return c;
}

} // namespace

static void *text_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &text_class);
        if (o) update_min_size(o, tdata(cl, o));
        return o;
    }
    if ((NqOBJ *)cl != obj) {
        if (method == NqRM_SET) return text_set(cl, obj, p1, p2, (NqTAG *)p3);
        if (method == NqRM_COPY) return text_copy(cl, obj, p1, p2, p3);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &text_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE:
        if ((NqOBJ *)cl != obj) {
            NqStrFree(tdata(cl, obj)->value);
            tdata(cl, obj)->value = nullptr;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&text_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterTextGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_TEXT, text_dispatch, (int)sizeof(TextData), "nqtextgad", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &text_reg);
}
