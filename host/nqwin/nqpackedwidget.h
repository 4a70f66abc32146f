/*
 * A host widget that owns the packer its gadgets go in (its "gmanager") and keeps a few links to
 * other objects (unit converter, animator, interactor ...) in its attribute table. These helpers
 * make the packer with the widget (and with each copy), keep it under the widget's parent and
 * release it with the widget.
 */
#ifndef NQ_HOST_NQWIN_NQPACKEDWIDGET_H
#define NQ_HOST_NQWIN_NQPACKEDWIDGET_H

#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace nqhost {

// The widget's own packer (of the orientation given) under `parent`, kept in *gmanager and
// referenced by the widget; false when it cannot be made.
inline bool make_packer(NqOBJ **gmanager, NqUWORD orientation, void *parent)
{
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqWGA_Parent,
                                            parent, NqTAG_END);
    *gmanager = packer;
    if (packer) NqSendMsgA(packer, NqRM_REF, NULL);
    return packer != nullptr;
}

// The packer follows the widget to the parent a SET gives.
inline void follow_parent(NqOBJ *gmanager, NqTAG *tags)
{
    const NqTAG *parent = tags ? NqTagFind(NqWGA_Parent, tags) : NULL;
    if (gmanager && parent) NqSetAttrs(gmanager, NqWGA_Parent, parent->value, NqTAG_END);
}

// On DELETE: the packer leaves the window and the widget's reference on it is dropped.
inline void release_packer(NqOBJ **gmanager)
{
    if (!*gmanager) return;
    NqSetAttrs(*gmanager, NqWGA_Parent, NULL, NqTAG_END);
    NqSendMsgA(*gmanager, NqRM_UNREF, NULL);
    *gmanager = nullptr;
}

} // namespace nqhost

#endif
