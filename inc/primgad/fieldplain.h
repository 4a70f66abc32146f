// A field whose widget a class makes by hand (a control gadget of its own, not a page, bar or
// panel of the schemes): its reference (primgad/fieldref.h) and what the widget is given beside
// the record, so that the class's Sheet is a table of them answered by shown_plain.
#ifndef NQ_PRIMGAD_FIELDPLAIN_H
#define NQ_PRIMGAD_FIELDPLAIN_H

#include "primgad/fieldref.h"

namespace fieldref {

struct Plain {
    Ref ref;
    char *const *labels; // CYCLE, RADIO: the choice's labels, NULL-ended
    NqINT unit;          // FLOAT, VECTOR: the unit type the widget is given, -1: none
};

// Field i of a Sheet whose table is an array of Plain: its model is the field's class, else
// the Sheet's.
Shown shown_plain(const Sheet &s, int i);

} // namespace fieldref

#endif
