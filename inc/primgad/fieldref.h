// The field reference every property page, selection bar and control gadget describes its
// widgets with. A field names the attribute it shows by its tag; what is about the attribute
// (its type, unit, bound, the count of its values) is read from the attribute record of the
// class that keeps it (oops/nqattrtable.h), never restated. What is about the widget stays on
// the field: its kind, label and tool tip (catalogue entries: labels are catalogue texts, not
// the record's public names), widget class, the method its changes are sent as, and a range
// of its own where the widget's differs from the attribute's bound (an angle's 0 ... 2 pi).
//
// A field that is no attribute (a container, a button, a field a hook writes) has attribute 0
// and keeps its own kind.
//
// Each class that shows fields (a page, a bar, a control gadget) enlists a Sheet when it is
// registered and delists it when it is freed: the Sheet says what each of its fields' widgets is
// given (Shown), so that what a widget offers can be checked against the record it shows.
#ifndef NQ_PRIMGAD_FIELDREF_H
#define NQ_PRIMGAD_FIELDREF_H

#include "oops/nqoops.h"

namespace fieldref {

// What a field's widget is (the widget side; the record says what the value is).
enum class Kind : unsigned char {
    VECTOR,        // a vector field
    SHOWN,         // a read-only vector field
    FLOAT,         // a float field
    INT,           // an integer field
    CHECK,         // a check box
    RADIO,         // radio buttons
    CYCLE,         // a cycle
    TEXT,          // a string field
    MATERIAL,      // a chooser of a layer's members
    CHANNEL,       // a channel chooser
    COUNT,         // an integer shown as read-only text
    TIME,          // a time gadget
    CURVE,         // a curve editor
    COLOR,         // a colour field
    CHANNEL_VALUE, // a float given as a value or taken from a channel
    BUTTON,        // a push button (no attribute)
    INTVALUE,      // an integer value field reporting a press, moves and a release
    PANEL,         // an embedded panel (no attribute of its own)
    BROWSE,        // a file browse field
    CONTAINER,     // a packer or frame holding other fields (no attribute)
};

// A widget's range of its own, where it is not the attribute's bound; a choice's span is the
// part of the record's values it offers (its labels, lo ... hi).
struct Span {
    bool given = false;
    NqFLOAT lo = 0, hi = 0;
};

// One field: the attribute it shows (by tag, described by the record of `clid`, or of the
// owner's model class when `clid` is 0) and what is about its widget.
struct Ref {
    Kind kind;
    NqINT attribute; // 0: no attribute
    int text;        // catalogue entry of the label, -1: none
    int tip;         // catalogue entry of the tool tip, -1: none
    int method;      // the method the widget's changes are sent as, 0: none
    NqCLID widget;   // the widget class, 0: the kind's
    Span span;       // the widget's own range (see Span)
    NqCLID clid;     // the class whose record describes the attribute, 0: the owner's model
};

constexpr Ref ref(Kind kind, NqINT attribute, int text, int tip, int method)
{
    return Ref{kind, attribute, text, tip, method, 0, Span{}, 0};
}

// What the attribute record says of a tag.
struct Facts {
    const NqTAGNAME *row = nullptr; // NULL: no record of the class (or its superclasses) has the tag
    NqTYPEID type = (NqTYPEID)0;
    NqINT unit = -1; // the NqUNIU_ type of the row's units ("m", "deg", "rad", "s"), -1: none
    bool low = false, high = false;
    NqFLOAT lo = 0, hi = 0; // the bound (a row `above` a value has lo, not included)
    int values = 0;         // the count of values a choice of it offers (a bounded integer, a
                            // boolean's 2, an enumeration's), 0: not a choice
};

// The row of `tag` in the attribute record of class `clid` or the first of its superclasses
// that has one; NULL when none does.
const NqTAGNAME *record_row(NqCLID clid, NqINT tag);
// The facts of `tag` as the record of `clid` (or of a superclass) gives them.
Facts facts_of(NqCLID clid, NqINT tag);
// The NqUNIU_ type of a row's units, -1 when they have none.
NqINT unit_type(const char *units);

// The range a field's widget keeps: the field's own span, else the record's bound when it has
// both ends; false when it keeps none.
bool range_of(const Ref &r, const Facts &f, NqFLOAT *lo, NqFLOAT *hi);

// What the widget of one field of a Sheet is given.
struct Shown {
    Ref ref;
    NqCLID model = 0;    // the class whose record describes it (ref.clid, else the sheet's model)
    bool ranged = false; // it is given a range ...
    NqFLOAT lo = 0, hi = 0;
    int labels = -1; // a choice's count of labels, -1: not a choice
    NqINT unit = -1; // the unit type it is given, -1: none
};

// The fields of one class that shows them.
struct Sheet {
    NqCLID owner; // the page, bar or control gadget class
    NqCLID model; // the class whose record describes its fields
    int count;
    Shown (*shown)(const Sheet &s, int i); // field i of `table`
    const void *table;
};

// A class enlists its Sheet when it is registered and delists it when it is freed (the Sheet
// lives as long as the class). enlist answers false when the list is full.
bool enlist(const Sheet *s);
void delist(const Sheet *s);
// The Sheet of class `owner`, NULL when it enlisted none.
const Sheet *sheet_of(NqCLID owner);

} // namespace fieldref

#endif
