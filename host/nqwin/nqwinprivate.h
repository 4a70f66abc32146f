// Helpers shared by the classes of the host's window library.
#ifndef NQ_HOST_NQWIN_NQWINPRIVATE_H
#define NQ_HOST_NQWIN_NQWINPRIVATE_H

#include <stdint.h>

#include "nqwin/nqfont.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace nqwin {

// The widget record of any widget (the widget class's data sits at the same
// place in every subclass).
inline NqWIDGET *widget_of(NqOBJ *obj)
{
    NqCLASS *cl = NqClassFind(NqCLID_WIDGET);
    return cl ? (NqWIDGET *)NqCL_IADDR(cl, obj) : nullptr;
}

// The font a widget draws with: its own NqWGA_Font, found up the parent chain.
inline NqOBJ *font_of(NqOBJ *obj)
{
    NqOBJ *font = nullptr;
    NqGetAttrs(obj, NqWGA_Font, &font, NqTAG_END);
    return font ? font : NqDefaultFont();
}

inline int text_width(NqOBJ *font, const char *text)
{
    if (!text || !font) return 0;
    return NqWordToInt(NqSendMsgA3(font, NqFONTM_TEXTWIDTH, nullptr, nullptr, (void *)text));
}

inline int line_height(NqOBJ *font)
{
    int h = NqFONT_LINEHEIGHT;
    if (font) NqGetAttrs(font, NqFONTA_LineHeight, &h, NqTAG_END);
    return h;
}

// Replaces an owned string copy.
inline void replace_string(char **field, const char *text)
{
    NqStrFree(*field);
    *field = text ? NqStrDup(text) : nullptr;
}

// The value NqGetAttrs of one tag gives, as a word.
inline void *get_word(NqOBJ *obj, NqINT tag)
{
    void *v = nullptr;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

} // namespace nqwin

#endif
