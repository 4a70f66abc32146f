/*
 * The one write guard of value widgets: what one event of a value widget (a press, a move, a
 * release, a loss of focus, Enter) writes into the objects a page, a bar or the host's event
 * write edits, and the atomic-undo bracket of one drag.
 *
 * A press opens the layer's bracket and writes nothing; a move writes what it carries (a
 * relative step is added to each object's own value by the write itself); a release or a loss
 * of focus that ends a press writes nothing (the moves carried the changes) and closes the
 * bracket; a release or a loss of focus without a press writes a typed value, and nothing when
 * it carries no change. A record that carries no change (a relative step of 0, a NULL value)
 * or a value that is NaN, infinite or larger than NqMAX_VALUE (oops/nqvalcheck.h) writes
 * nothing. A choice (check box, cycle, radio, edit mode) is written by its release alone; an
 * integer entered into a field is a level: a click into the field enters nothing.
 * A refresh sets widgets programmatically and reports nothing, so it writes nothing either.
 */
#ifndef NQ_OOPS_NQWRITEGUARD_H
#define NQ_OOPS_NQWRITEGUARD_H

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* What a widget's report carries in p3 (its kind). */
#define NqWGK_FLOAT 1     /* an NqFLOATGVAL * (float, time, channel value, axis fields) */
#define NqWGK_VECTOR 2    /* an NqVECTGVAL * */
#define NqWGK_INTRECORD 3 /* an NqINTGVAL * (int value field) */
#define NqWGK_CHOICE 4    /* an int chosen by a click (check box, cycle, radio, edit mode) */
#define NqWGK_LEVEL 5     /* an absolute int each move carries (slider), or entered (integer field) */
#define NqWGK_COLOR 6     /* an NqFLOATCOLOR3 *, NULL for no change */
#define NqWGK_RECORD 7    /* any other record, NULL for no change (joints, knots, channels) */

/* 1 when a report of `kind` with the event code `event` and the value `value` carries a change,
   judged by the record alone (no drag state): see above. */
int NqWriteGuardCarriesChange(int kind, int event, const void *value);

/* The write a guarded event makes: answers the number of objects written. */
typedef int (*NqGUARDEDWRITE)(void *context);

/* One event of a value widget that edits the selection of the object layer `model`, with the
   bracket flag *undo_active (the flag the host's event write keeps, nqlayer/nqobjlayer.h): a
   press of a kind that drags opens the bracket (closing one a lost release left open); write
   is called when the event carries a change; a release or loss of focus closes the bracket.
   Without a model no bracket is opened, and write is still called for a change (it decides).
   Answers what write answered, 0 when nothing was written. */
int NqWriteGuardEvent(NqINT *undo_active, NqOBJ *model, int event, int kind, const void *value, NqGUARDEDWRITE write,
                      void *context);

/* Closes a bracket still open (the gadget is deleted in the middle of a drag). */
void NqWriteGuardClose(NqINT *undo_active, NqOBJ *model);

/* 1 when a typed value may be given to a field: it passes NqValueOk and lies within the field's
   minimum and maximum where they are given (NULL: no bound). */
int NqWriteGuardTypedOk(NqFLOAT value, const NqFLOAT *min, const NqFLOAT *max);

NQ_EXTERN_C_END

#endif
