// The host's text gadget (30, "nqtextgad"): a line of text, sized by its font. Its label
// (NqGA_Text, kept by the OS gadget) and its value (NqGTA_Text, kept here) are apart, so that a
// page that shows a number in it keeps the label it was made with.
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqtextgad.h"

#include "nqwinprivate.h"

#include <string>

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

void *text_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    TextData *d = tdata(cl, obj);
    bool resize = creating;
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqGTA_Border:
            d->border = NqWordToInt(t->value);
            resize = true;
            break;
        case NqGTA_Columns:
            d->columns = NqWordToInt(t->value);
            resize = true;
            break;
        case NqGTA_Text:
            NqStrFree(d->value);
            d->value = t->value ? NqStrDup((const char *)t->value) : nullptr;
            resize = true;
            break;
        case NqGA_Text:
            NqATTRSUPER(t->ident, t->value, creating);
            resize = true;
            break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    void *result = NqATTREND(cl, obj);
    if (resize) update_min_size(obj, d);
    return result;
}

void *text_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    TextData *d = tdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqGTA_Border:
            if (t->value) *(NqINT *)t->value = d->border;
            break;
        case NqGTA_Columns:
            if (t->value) *(NqINT *)t->value = d->columns;
            break;
        case NqGTA_Text: // the value; the label while none was given
            if (!d->value)
                NqATTRSUPER(NqGA_Text, t->value, 0);
            else if (t->value)
                *(char **)t->value = d->value;
            break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

} // namespace

static void *text_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) text_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET: return text_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return text_get(cl, obj, (NqTAG *)p3);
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
