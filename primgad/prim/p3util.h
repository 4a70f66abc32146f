// What every property gadget of libnqprimgad does the same way: the label arrays of its cycles,
// binding its class to an object class, creating, inserting and mapping its widgets, unmapping
// them, and the guarded write of a value widget's events.
#ifndef NQ_PRIMGAD_P3UTIL_H
#define NQ_PRIMGAD_P3UTIL_H

#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqframe.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "primgad/p3page.h"

namespace p3 {

// The library every gadget class of this folder names, and the catalogue it reads.
constexpr const char *LIBRARY = "nqprimgad";

// The class of a gadget of this library: its catalogue is the library's, with the class name as
// the section.
inline NqCLASSDEF gadget_class(NqCLID super, NqCLID clid, NqDISPATCHER dispatcher, int isize, const char *name,
                               NqLOCALE *texts, int textcount)
{
    return NqCLASSDEF{super, clid, dispatcher, isize, name, LIBRARY, texts, textcount, nullptr, nullptr};
}

// A label array of a cycle: the entry numbers of its texts, and the slots the cycle is given
// (the texts, ended by NULL). The slots are empty while the catalogue is closed.
template <int N>
struct Labels {
    int entries[N];
    char *slots[N + 1];

    void fill(const NqCLASSREG &reg)
    {
        for (int i = 0; i < N; i++) slots[i] = NqClassRegText(&reg, entries[i]);
        slots[N] = nullptr;
    }
    void clear()
    {
        for (char *&s : slots) s = nullptr;
    }
};

// Binds a gadget class to an object class through the class object of the property-gadget
// root. Answers false when the root does not exist.
inline bool install(NqCLID gadget, NqCLID object, NqINT type)
{
    NqCLASS *root = NqClassFind(NqCLID_PROPERTIESGADGETS);
    if (!root) return false;
    NqCL_DISPATCHER(root)(root, (NqOBJ *)root, NqPRPGADM_INSTALLPRPGADCLASS, NqIntToWord(gadget), NqIntToWord(object),
                          NqIntToWord(type));
    return true;
}

// ---- widgets ----
struct WidgetDef {
    NqCLID clid;
    const char *text;
    const char *tip;
    const char *help;
    int method;      // the gadget's method the widget's changes are mapped to; 0: not mapped
    NqTAG *extra;    // further create tags, or NULL
    NqINT flags = 0; // pack flags of its insertion (NqPAPF_FILLX stretches it to the panel)
};

inline bool insert_aligned(NqOBJ *container, NqOBJ *slave, NqINT flags);

// Creates a widget in `window`, inserts it aligned into `packer` and maps its changes to
// `gadget`. NULL when the widget cannot be created or inserted (nothing is left behind).
inline NqOBJ *add_widget(NqOBJ *gadget, NqOBJ *window, NqOBJ *packer, const WidgetDef &w)
{
    NqTAG none[1] = {{NqTAG_END, nullptr}};
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(w.clid, NqWGA_Parent, window, NqGA_Text, w.text, NqGA_ToolTip, w.tip,
                                            NqWGA_HelpURL, w.help, NqTAG_MORE, w.extra ? w.extra : none);
    if (!widget) return nullptr;
    if (!insert_aligned(packer, widget, w.flags)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    if (w.method)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(w.method),
                  NqTAG_END);
    return widget;
}

// Ends a creation that failed part-way. The gadget is deleted: that takes it out of its window
// and its DELETE unmaps every widget made so far. The widgets themselves stay in the window,
// which owns and later deletes them. (Detaching the gadget from the window first would also
// take the superclasses' widgets out of it, leaving them to nobody.)
inline void fail_creation(NqOBJ *gadget) { NqObjectDelete(gadget); }

// Finishes the creation of a gadget whose widgets go into the manager its superclass hands out:
// reads the parent window from the creation tags and the manager into `manager`, then lays out
// the widgets with make(). A missing manager or a failed make() ends the creation (see
// fail_creation) and answers NULL; otherwise set() applies the creation tags and the gadget gets
// its first update.
template <typename Make, typename Set>
void *finish_creation(NqCLASS *cl, NqOBJ *gadget, NqTAG *tags, NqOBJ *&window, NqOBJ *&manager, Make make, Set set)
{
    NqTagGetS(tags, NqWGA_Parent, &window, (NqINT)sizeof(window), NqTAG_END);
    NqInherit(cl, gadget, NqRM_GET, NqPRPGADA_Gmanager, &manager, NqTAG_END);
    if (!manager || !make()) {
        fail_creation(gadget);
        return NULL;
    }
    set();
    NqSendMsgA3(gadget, NqRM_UPDATE, NULL, NULL, NULL);
    return gadget;
}

inline void unmap_widget(NqOBJ *widget, NqOBJ *gadget, int method)
{
    if (widget)
        NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method),
                  NqTAG_END);
}

inline void reparent(NqOBJ *widget, NqOBJ *window)
{
    if (widget) NqSetAttrs(widget, NqWGA_Parent, window, NqTAG_END);
}

// ---- the write of a value widget's event, through the one write guard ----
// (declared with the page scheme, primgad/p3page.h, so that every page library shares them)
using p3page::chosen_write;
using p3page::close_bracket;
using p3page::guarded_write;

// ---- pages built of boxes: a titled frame with its vertical packer, or a plain packer ----

// Inserts `slave` aligned into `container`, with the pack flags `flags` (0: none; negative: not
// aligned either, without packing parameters); false when there is no container or it refuses.
inline bool insert_aligned(NqOBJ *container, NqOBJ *slave, NqINT flags)
{
    if (!container) return false;
    if (flags < 0) return NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqTAG_END) != nullptr;
    return flags ? NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                             NqPA_PackFlags, NqIntToWord(flags), NqTAG_END) != nullptr
                 : NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                             NqTAG_END) != nullptr;
}

// Makes the frame (titled `title`, with the tool tip `tip` when not NULL) and the packer of box
// `b` in `window`, a box that is not late inserted into `container` with its flags. `pending`
// tells whether the packer is made but not yet inserted (the page still owns it). False when a
// part cannot be made or inserted; the window owns and deletes a frame it holds.
template <typename Box>
bool make_box(const Box &b, NqOBJ *window, const char *title, const char *help, NqOBJ *container, NqOBJ *&frame,
              NqOBJ *&packer, bool &pending, const char *tip = nullptr)
{
    if (b.frame) {
        frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, window, NqGA_Text, title, NqWGA_HelpURL, help,
                                        tip ? NqGA_ToolTip : NqTAG_IGNORE, tip, NqTAG_END);
        if (!frame) return false;
    }
    packer = frame ? (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame,
                                             frame, NqTAG_END)
                   : (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(b.orientation),
                                             b.hidden ? NqGMA_Stealth : NqTAG_IGNORE, NqIntToWord(1), NqTAG_END);
    if (!packer) return false;
    pending = true;
    if (b.late) return true;
    if (!insert_aligned(container, packer, b.flags)) return false;
    pending = false; // held by its container now
    return true;
}

// Lays out a page of boxes and fields: before field i the boxes whose `before` is i are made
// (`make_box(b)`), then the field (`make_field(i)`: its widget, inserted; NULL when it cannot be
// made; `skip(i)`: a field left out); the late boxes are inserted last. The page's packers that
// are made but not inserted stay marked in `pending` (the page's own to delete on a failure).
// False when a part cannot be made or inserted.
template <typename Page, typename Data, typename MakeBox, typename MakeField, typename Skip>
bool lay_out(const Page &p, Data *d, bool pending[], MakeBox make_box, MakeField make_field, Skip skip)
{
    for (int i = 0; i <= p.nfields; i++) {
        for (int b = 0; b < p.nboxes; b++)
            if (p.boxes[b].before == i && !make_box(b)) return false;
        if (i == p.nfields) break;
        if (skip(i)) continue;
        if (!(d->widgets[i] = make_field(i))) return false;
    }
    for (int b = 0; b < p.nboxes; b++) {
        if (!p.boxes[b].late) continue;
        if (!insert_aligned(container_of(d, p.boxes[b].container), d->packers[b], p.boxes[b].flags)) return false;
        pending[b] = false;
    }
    return true;
}

// After a failed lay-out: deletes the packers made but not inserted anywhere, with what they
// hold (the rest belongs to the window and the page's manager).
inline void drop_pending(int nboxes, NqOBJ *packers[], const bool pending[])
{
    for (int i = 0; i < nboxes; i++)
        if (pending[i]) {
            NqObjectDelete(packers[i]);
            packers[i] = nullptr;
        }
}

// After a failed lay-out: the packers not inserted anywhere go (drop_pending), then the
// half-built gadget.
inline void *fail_lay_out(int nboxes, NqOBJ *packers[], const bool pending[], NqOBJ *gadget)
{
    drop_pending(nboxes, packers, pending);
    fail_creation(gadget);
    return nullptr;
}

} // namespace p3

#endif
