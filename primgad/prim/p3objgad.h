// Widget creation of the object property gadgets: like p3::add_widget, but the widget may be
// stretched to the panel's width and may stay unmapped (a display-only text field).
#ifndef NQ_PRIMGAD_P3OBJGAD_H
#define NQ_PRIMGAD_P3OBJGAD_H

#include "nqwin/nqwindow.h"
#include "p3util.h"

namespace p3 {

struct ObjWidget {
    NqCLID clid;
    const char *text;
    const char *tip; // NULL: none
    const char *help;
    int method; // 0: not mapped
    bool fillx;
    NqTAG *extra; // further create tags, or NULL
};

// NULL when the widget cannot be created or inserted (nothing is left behind).
inline NqOBJ *add_obj_widget(NqOBJ *gadget, NqOBJ *window, NqOBJ *packer, const ObjWidget &w)
{
    NqTAG none[1] = {{NqTAG_END, nullptr}};
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(w.clid, NqWGA_Parent, window, NqGA_Text, w.text, NqGA_ToolTip, w.tip,
                                            NqWGA_HelpURL, w.help, NqTAG_MORE, w.extra ? w.extra : none);
    if (!widget) return nullptr;
    bool inserted = w.fillx
                        ? NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                                    NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX), NqTAG_END) != nullptr
                        : NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                                    NqTAG_END) != nullptr;
    if (!inserted) {
        NqObjectDelete(widget);
        return nullptr;
    }
    if (w.method)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(w.method),
                  NqTAG_END);
    return widget;
}

} // namespace p3

#endif
