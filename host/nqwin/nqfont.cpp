// The host's font class (11, "nqfont"): fixed metrics, enough to measure texts
// and lay out labels headless.
#include "nqwin/nqfont.h"

#include "nqwinprivate.h"

using namespace nqwin;

namespace {

struct FontData {
    char *name;
    NqINT line_height, char_width, baseline;
};

NqCLASSREG font_reg;
NqOBJ *default_font = nullptr;

FontData *fdata(NqCLASS *cl, NqOBJ *obj) { return (FontData *)NqCL_IADDR(cl, obj); }

// Characters of a UTF-8 text: every byte that does not continue a character.
int char_count(const char *text)
{
    int n = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++)
        if ((*p & 0xC0) != 0x80) n++;
    return n;
}

void *font_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    FontData *f = fdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqFONTA_Name: replace_string(&f->name, (const char *)t->value); break;
        case NqFONTA_LineHeight: f->line_height = NqWordToInt(t->value); break;
        case NqFONTA_CharWidth: f->char_width = NqWordToInt(t->value); break;
        case NqFONTA_Baseline: f->baseline = NqWordToInt(t->value); break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

void *font_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    FontData *f = fdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) continue;
        switch (t->ident) {
        case NqFONTA_Name: *(char **)t->value = f->name; break;
        case NqFONTA_LineHeight: *(NqINT *)t->value = f->line_height; break;
        case NqFONTA_CharWidth: *(NqINT *)t->value = f->char_width; break;
        case NqFONTA_Baseline: *(NqINT *)t->value = f->baseline; break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

} // namespace

static void *font_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        FontData *f = fdata(cl, o);
        f->line_height = NqFONT_LINEHEIGHT;
        f->char_width = NqFONT_CHARWIDTH;
        f->baseline = NqFONT_BASELINE;
        font_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_DELETE: replace_string(&fdata(cl, obj)->name, nullptr); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return font_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return font_get(cl, obj, (NqTAG *)p3);
    case NqFONTM_TEXTWIDTH: return p3 ? NqIntToWord(char_count((const char *)p3) * fdata(cl, obj)->char_width) : NULL;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            if (default_font) {
                NqObjectDelete(default_font);               // taken apart now,
                NqSendMsgA(default_font, NqRM_UNREF, NULL); // freed with the class's reference
            }
            default_font = nullptr;
            NqClassRegFree(&font_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqOBJ *NqDefaultFont(void) { return default_font; }

int NqRegisterFontClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_FONT, font_dispatch, (int)sizeof(FontData), "nqfont", "nqwin", NULL, 0, NULL, NULL};
    if (!NqRegisterRootClass(app) || !NqClassRegister(app, &def, &font_reg)) return 0;
    if (default_font) return 1;
    default_font = (NqOBJ *)NqObjectCreate(NqCLID_FONT, NqFONTA_Name, "fixed", NqTAG_END);
    if (!default_font) return 0;
    NqSendMsgA(default_font, NqRM_REF, NULL); // held by the class, whoever else takes and drops it
    return 1;
}
