// What the packer and the placer do alike as layout managers: sending to a slave held for the
// call, telling a nested manager among the slaves, and the frame widget drawn round the managed
// area (held by a reference, its widths read when it is set and added to the request).
// A manager's record M has `frame`, `frame_width_left/top/right/bottom` and `req_width/height`.
#ifndef NQ_KERNEL_COMMON_NQMANAGED_H
#define NQ_KERNEL_COMMON_NQMANAGED_H

#include "nqheld.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqplacer.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace nqwidgets {

inline bool is_manager(NqOBJ *o) { return o && NqObjectIsOfKind(o, NqCLID_GMANAGER); }

// Only the packer and the placer answer a forwarded REMOVE by whether they held the slave;
// other managers answer every REMOVE with themselves.
inline bool removal_answer_counts(NqOBJ *o)
{
    return NqObjectIsOfKind(o, NqCLID_PACKER) || NqObjectIsOfKind(o, NqCLID_PLACER);
}

// Sends a message to a slave held for the call, so that a slave that leaves the manager or
// deletes itself in its own handling outlives that handling.
inline void *send_held(NqOBJ *slave, int method, void *p1, void *p2, void *p3)
{
    Held held(slave);
    return NqSendMsgA3(slave, method, p1, p2, p3);
}

template <typename M>
void read_frame_widths(M *p)
{
    NqGetAttrs(p->frame, NqWGA_FrameWidthLeft, &p->frame_width_left, NqWGA_FrameWidthTop, &p->frame_width_top,
               NqWGA_FrameWidthRight, &p->frame_width_right, NqWGA_FrameWidthBottom, &p->frame_width_bottom, NqTAG_END);
}

// The frame (NULL: none) replaces the one held; its widths are read, without one they are 0.
template <typename M>
void set_frame(M *p, NqOBJ *frame)
{
    if (p->frame) NqSendMsgA(p->frame, NqRM_UNREF, NULL);
    p->frame = frame;
    if (frame) {
        NqSendMsgA(frame, NqRM_REF, NULL);
        read_frame_widths(p);
    } else {
        p->frame_width_left = p->frame_width_top = p->frame_width_right = p->frame_width_bottom = 0;
    }
}

// The request grows by the frame's widths, read anew.
template <typename M>
void add_frame_widths(M *p)
{
    if (!p->frame) return;
    read_frame_widths(p);
    p->req_height += p->frame_width_top + p->frame_width_bottom;
    p->req_width += p->frame_width_left + p->frame_width_right;
}

// The request is at least as wide as the frame's own minimum width.
template <typename M>
void fit_frame_min_width(M *p)
{
    if (!p->frame) return;
    int frame_min = 0;
    NqGetAttrs(p->frame, NqWGA_MinWidth, &frame_min, NqTAG_END);
    if (frame_min && frame_min > p->req_width) p->req_width = frame_min;
}

} // namespace nqwidgets

#endif
