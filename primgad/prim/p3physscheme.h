// The older table form of small property gadgets, kept for the subdivision-surface wire gadget
// (primgad/sds/p3sdswir.cpp) alone; the dynamics pages it was made for are pages of the page
// scheme now (primgad/p3page.h tells how its rows map onto that scheme's fields). Each gadget
// is a table of rows, one value widget per row, that writes one attribute of the selected
// objects and shows their common value. A gadget may hold its widgets in a titled frame (the
// box), whose check box can open and close it; the open state is then class-wide and published
// as a class attribute.
#ifndef NQ_PRIMGAD_P3PHYSSCHEME_H
#define NQ_PRIMGAD_P3PHYSSCHEME_H

#include "p3util.h"

namespace p3phys {

constexpr int MAX_ROWS = 8;

// How a row's widget writes its attribute on each event it reports (p1 the event, p3 the value).
enum class Write {
    NONE,           // writes nothing (the class's hook handles the method)
    INT,            // NqOWuSetInt with the value chosen by a release (a check box, a cycle)
    INT_ON_RELEASE, // NqOWuSetInt only on a release or scroll event
    INT_BRACKET,    // NqOWuSetInt inside the undo bracket of the drag
    FLOAT_BRACKET,  // NqOWuSetFloat of the value record inside the undo bracket
    VECTOR_BRACKET, // NqOWuSetVector of the value record inside the undo bracket
};

// One widget, in creation and packing order.
struct Row {
    NqCLID clid;         // float, vector, time, cycle, check box, slider ...
    int label;           // catalogue entry of the label; -1: no label
    int tip;             // catalogue entry of the tool tip; -1: none
    NqINT unit_type;     // given as NqFLGA_UnitType / NqVCGA_UnitType; -1: none
    NqINT converter_tag; // widget tag the unit converter is given as; 0: takes none
    NqINT animator_tag;  // widget tag the animator is given as; 0: takes none
    int labels;          // index of the label array a cycle shows; -1: none
    NqINT flags;         // NqPA_PackFlags at insertion; 0: none
    bool in_box;         // in the gadget's frame, else in the properties gadget's manager
    int method;          // the gadget's method the widget is mapped to
    NqINT attribute;     // the attribute it writes and shows
    Write write;
    NqINT shown_as; // an int widget's attribute the refresh sets; 0: by the widget's kind, none for others
    NqINT max;      // a slider's maximum (its minimum is 0)
};

// The titled frame of a gadget and its vertical packer.
struct Box {
    int title;         // catalogue entry of the title; -1: the gadget has no box
    bool checkbox;     // the frame's check box opens and closes the box
    int method;        // the gadget's method the check box is mapped to (p3 the new state)
    bool outer;        // the box's packer sits in an outer packer, which goes into the manager
    NqINT flags;       // pack flags of the box in the manager
    bool late;         // inserted into the manager after the widgets, else when it is made
    NqINT inner_flags; // pack flags of the packer in the outer packer
};

// A cycle's labels: the catalogue entries, and the slots it is given (ended by NULL).
struct LabelSet {
    const int *entries;
    int count;
    char **slots; // count + 1 slots, empty while the catalogue is closed
};

// Instance record of every gadget of the scheme. A class keeping more puts this first in its
// own record.
struct Data {
    NqOBJ *window;   // the parent widget
    NqOBJ *model;    // the object layer: every write and the undo bracket go to it
    NqOBJ *gmanager; // the properties gadget's geometry manager
    NqOBJ *animator; // handed to the rows that take it
    NqOBJ *frame, *outer, *packer;
    NqOBJ *widgets[MAX_ROWS]; // NULL where not created
    NqINT open;               // the box is open
    NqBYTE undo_active;       // an undo bracket opened by a drag is open
};

struct Scheme;

// What a gadget does beyond its table; each may be NULL.
struct Hooks {
    // After the rows are made, before the creation tags are applied; false fails the creation.
    bool (*create)(const Scheme &s, NqCLASS *cl, NqOBJ *gadget, Data *d);
    // After the rows are refreshed; list is never NULL.
    void (*refresh)(const Scheme &s, NqOBJ *gadget, Data *d, NqOBJ *list);
    // Before the rows are unmapped.
    void (*unmap)(const Scheme &s, NqOBJ *gadget, Data *d);
    // When the gadget is given a new parent after creation.
    void (*reparent)(const Scheme &s, Data *d);
};

struct Scheme {
    NqCLID super, clid;
    const char *name;    // class name and catalogue section
    const char *library; // class library and catalogue
    NqLOCALE *texts;
    int ntexts;
    int isize;        // bytes of instance data (at least sizeof(Data))
    int description;  // catalogue entry of the class description; -1: none
    const char *help; // help path of every widget and the frame; NULL: none
    const Row *rows;
    int nrows;
    Box box;
    const NqINT *update_tags; // changed tags the gadget shows besides 0
    int nupdate;
    bool claims_all;  // NEEDSUPDATE answers 1 for every tag
    LabelSet *labels; // the label arrays of its cycles, or NULL
    int nlabels;
    NqINT *open;             // class-wide open state of the box (check box boxes), or NULL
    NqINT open_attr;         // class attribute publishing *open; 0: none
    bool converter_up_first; // outside creation the unit converter is passed up before the rows get it
    const NqINT *swallowed;  // tags SET keeps from the superclass (converter, animator ...)
    int nswallowed;
    Hooks hooks;
    NqCLASSREG *reg; // what the registration made: the class and its catalogue
};

inline Data *data(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// Text n of the gadget's catalogue.
inline char *text(const Scheme &s, int n) { return n >= 0 ? NqClassRegText(s.reg, n) : nullptr; }

// The whole dispatcher of a gadget of the scheme: CREATE, DELETE, SET, SETCLATTR/GETCLATTR of
// the open state, FREECLASS, NEEDSUPDATE, DOUPDATE, the rows' and the box's methods; every
// other message goes to the superclass.
void *dispatch(const Scheme &s, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// Registers the class (once), fills its label arrays and then installs it for `object_class`
// as a gadget of `type` (object_class 0: not installed). `class_tags` are further class
// attributes, or NULL. 1 when the class exists.
int register_class(const Scheme &s, NqAPP *app, NqDISPATCHER dispatcher, NqCLID object_class, NqINT type,
                   NqTAG *class_tags);

} // namespace p3phys

#endif
