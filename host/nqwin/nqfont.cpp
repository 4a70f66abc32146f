// The host's font class (11, "nqfont"): fixed metrics, enough to measure texts
// and lay out labels headless.
#include "nqwin/nqfont.h"

#include "nqwinprivate.h"
#include "oops/nqattrtable.h"

using namespace nqwin;

namespace {

// Measures texts with one fixed width for every character, so no real font is needed. Registration
// makes a shared default font and takes a reference for the class; NqDefaultFont hands it out
// without adding one, and gives NULL before registration and after the class is freed.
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
    // Continuation bytes have the form 10xxxxxx. A two-byte character C3 A9 counts once: C3 masked
    // gives C0, A9 masked gives 80.
    for (const unsigned char *p = (const unsigned char *)text; *p; p++)
        if ((*p & 0xC0) != 0x80) n++;
    return n;
}

const NqTAGNAME font_attrs[] = {
    NqField("Name", NqFONTA_Name, NqTID_STRING, NqIN(FontData, name)),
    NqField("LineHeight", NqFONTA_LineHeight, NqTID_INTEGER, NqIN(FontData, line_height)),
    NqField("CharWidth", NqFONTA_CharWidth, NqTID_INTEGER, NqIN(FontData, char_width)),
    NqField("Baseline", NqFONTA_Baseline, NqTID_INTEGER, NqIN(FontData, baseline)),
    NqTAGNAME{},
};
// The values follow the field order of FontData; moving a field means moving its value here.
const FontData font_defaults = {nullptr, NqFONT_LINEHEIGHT, NqFONT_CHARWIDTH, NqFONT_BASELINE};
const NqATTRCLASS font_class = {font_attrs, &font_defaults, "Font", nullptr, nullptr, nullptr};

} // namespace

static void *font_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &font_class, &answer)) return answer;
    switch (method) {
    // With a char_width of 8, three characters give 24. No text gives NULL, the same word as width
    // 0.
    case NqFONTM_TEXTWIDTH: return p3 ? NqIntToWord(char_count((const char *)p3) * fdata(cl, obj)->char_width) : NULL;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            if (default_font) {
                // The reference taken at registration keeps the memory valid after the delete, so
                // the pointer can still be used for NqRM_UNREF.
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
    // Registering again keeps the font and its one class reference.
    if (default_font) return 1;
    default_font = (NqOBJ *)NqObjectCreate(NqCLID_FONT, NqFONTA_Name, "fixed", NqTAG_END);
    if (!default_font) return 0;
    NqSendMsgA(default_font, NqRM_REF, NULL); // held by the class, whoever else takes and drops it
    return 1;
}
