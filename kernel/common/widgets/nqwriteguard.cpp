// The one write guard of value widgets: which events write, and the undo bracket of a drag.
#include "oops/nqwriteguard.h"

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqoops.h"
#include "oops/nqvalcheck.h"

namespace {

bool is_press(int event) { return event == NqOGM_GADGETDOWN; }
bool is_end(int event) { return event == NqOGM_GADGETUP || event == NqOGM_INACTIVE; }

// Kinds whose press starts a drag that the bracket keeps as one undo step; a choice is one
// write and needs none.
bool drags(int kind) { return kind != NqWGK_CHOICE; }

void bracket(NqOBJ *model, int method)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, method, nullptr, nullptr, nullptr);
    NqSendMsgA3(model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
}

bool vector_changes(const NqVECTGVAL *v)
{
    const NqFLOAT c[3] = {v->value.r, v->value.s, v->value.t};
    if (!NqValuesOk(c, 3)) return false;
    for (int i = 0; i < 3; i++)
        if (!v->relative[i] || c[i] != 0) return true;
    return false;
}

} // namespace

int NqWriteGuardCarriesChange(int kind, int event, const void *value)
{
    if (is_press(event)) return 0;
    switch (kind) {
    case NqWGK_FLOAT: {
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)value;
        return v && !(v->relative && v->f == 0) && NqValueOk(v->f);
    }
    case NqWGK_VECTOR: return value && vector_changes((const NqVECTGVAL *)value);
    case NqWGK_INTRECORD: {
        const NqINTGVAL *v = (const NqINTGVAL *)value;
        return v && !(v->relative && v->i == 0);
    }
    case NqWGK_CHOICE: return event == NqOGM_GADGETUP;
    case NqWGK_LEVEL: return event != NqOGM_INACTIVE;
    case NqWGK_COLOR: return value && NqValuesOk((const NqFLOAT *)value, 3);
    case NqWGK_RECORD: return value != nullptr;
    default: return 0;
    }
}

int NqWriteGuardEvent(NqINT *undo_active, NqOBJ *model, int event, int kind, const void *value, NqGUARDEDWRITE write,
                      void *context)
{
    NqINT none = 0;
    NqINT *open = undo_active ? undo_active : &none;
    NqValueReportsRestart();
    if (is_press(event)) {
        if (!drags(kind) || !model) return 0;
        // A press while a bracket is open (a lost release) closes the old one first, so that
        // brackets never stay open.
        if (*open) bracket(model, NqOLAYM_ENDATOMARYUNDO);
        bracket(model, NqOLAYM_BEGINATOMARYUNDO);
        *open = 1;
        return 0;
    }
    // The end of a press: the moves carried the changes. A choice is made by its release.
    const bool held = is_end(event) && *open && kind != NqWGK_CHOICE;
    int written = 0;
    if (!held && NqWriteGuardCarriesChange(kind, event, value) && write) written = write(context);
    if (is_end(event)) NqWriteGuardClose(open, model);
    return written;
}

void NqWriteGuardClose(NqINT *undo_active, NqOBJ *model)
{
    if (!undo_active || !*undo_active) return;
    if (model) bracket(model, NqOLAYM_ENDATOMARYUNDO);
    *undo_active = 0;
}

int NqWriteGuardTypedOk(NqFLOAT value, const NqFLOAT *min, const NqFLOAT *max)
{
    if (!NqValueOk(value)) return 0;
    if (min && value < *min) return 0;
    if (max && value > *max) return 0;
    return 1;
}
