// Helpers shared by the classes of the host's window library.
#ifndef NQ_HOST_NQWIN_NQWINPRIVATE_H
#define NQ_HOST_NQWIN_NQWINPRIVATE_H

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <string>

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

// Replaces a referenced object: the new one is referenced, the old one let go.
inline void replace_object(NqOBJ **field, NqOBJ *obj)
{
    if (obj) NqSendMsgA(obj, NqRM_REF, NULL);
    if (*field) NqSendMsgA(*field, NqRM_UNREF, NULL);
    *field = obj;
}

// A referenced object kept at byte OFFSET of the instance data (offsetof(Data, field)), as a
// row's accessor pair: SET references the object given and lets the old one go.
//     NqAccess("PopupMenu", NqWA_PopupMenu, NqTID_OBJECT, held_get<OFFSET>, held_set<OFFSET>)
template <size_t OFFSET>
NqOBJ **held_field(NqCLASS *cl, NqOBJ *obj)
{
    return (NqOBJ **)((char *)NqCL_IADDR(cl, obj) + OFFSET);
}
template <size_t OFFSET>
int held_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = *held_field<OFFSET>(cl, obj);
    return 1;
}
template <size_t OFFSET>
int held_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    replace_object(held_field<OFFSET>(cl, obj), *(NqOBJ **)v);
    return 1;
}

// A text member M of the record OF(cl, obj) answers, as a row's accessor pair: none reads as
// empty, a text given is copied.
template <typename Rec, Rec *(*OF)(NqCLASS *, NqOBJ *), std::string Rec::*M>
int text_member_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const char **)v = (OF(cl, obj)->*M).c_str();
    return 1;
}
template <typename Rec, Rec *(*OF)(NqCLASS *, NqOBJ *), std::string Rec::*M>
int text_member_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *text = *(const char **)v;
    OF(cl, obj)->*M = text ? text : "";
    return 1;
}

// A copy holds what its original held: a reference more on each object of `fields`.
inline void hold_again(std::initializer_list<NqOBJ *> fields)
{
    for (NqOBJ *o : fields)
        if (o) NqSendMsgA(o, NqRM_REF, NULL);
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
