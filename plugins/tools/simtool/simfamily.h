// The four simulation-attribute families (collision, gravity, magnetism, fluid): each family is a
// table of its quantities; the interactor and the extension method of every family are the same
// code over it, and its attribute panel and control-bar gadget are tables of the constructor
// gadget scheme made from it (simgad.cpp).
#pragma once

#include "core/nqvector.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqsim {

enum Kind { K_MODE, K_INT, K_FLOAT, K_VECTOR };

// One quantity of a family: the primitive attribute it edits, its interactor and gadget
// attributes with their conflict flags, the widget's change method, texts and layout.
struct Quantity {
    Kind kind;
    NqINT prim;
    NqINT ia, ia_conflict;
    NqINT gad, gad_conflict, gad_method;
    int label, tip;       // text numbers in the gadget's table; -1 none
    int unit;             // unit type of the field; -1 none
    int column;           // the gadget's column it stands in
    int packflags;        // NqPA_PackFlags of its insertion; 0 none
    bool conflict_stored; // a SET of the conflict flag keeps the value (else clears the flag)
};

const int MAX_QUANTITIES = 7;

// The interactor's instance data: one slot a quantity, its value and its conflict flag. s[0].i
// is the mode, the family's default until a user or a gathering gives one.
struct Slot {
    NqINT i;
    NqFLOAT f;
    NqVECTOR v;
    NqINT conflict;
};
struct IaData {
    Slot s[MAX_QUANTITIES];
};

struct Family {
    const char *what; // in messages
    NqCLID gadget_id, ia_id, iagadget_id;
    const char *gadget_name, *ia_name, *iagadget_name, *gadget_descr;
    NqLOCALE *gadget_texts;
    int gadget_textcount;
    NqLOCALE *ia_texts; // name, ready, select, accept
    NqCLASSREG *ia_reg;
    const char *ext_method;
    NqEXTENSIONMETHODFUNC ext;
    NqINT iagadget_method;
    NqINT gad_unitconverter, gad_animator;
    const char *help;
    const Quantity *q; // q[0] is the mode
    int count;
    int columns;
    int default_mode;     // the mode of an empty selection, and the one written when none is known
    bool charge_rule;     // the value is gathered only when it conflicts or an object stores one
    NqFLOAT initial;      // the value of q[1] at creation (a double)
    bool vector_events;   // vector fields report their press and release around the value
    bool all_disabled;    // NqGA_Disabled and NqGA_Conflict reach every widget (else int/float and mode)
    bool update_on_prims; // the interactor gadget refreshes for the primitive attributes (collision: and selection)
    const NqATTRCLASS *ia_class; // the interactor's attribute table: each quantity's value and conflict flag
};

extern const Family collision, gravity, magnetism, fluid;

// The family whose class is `clid` (interactor, gadget or interactor gadget), or NULL.
const Family *family_of_class(NqCLID clid);

// The quantity of `f` with the interactor attribute or conflict tag `tag`; -1 for none.
int by_ia(const Family &f, NqINT tag, bool *conflict);

// The interactor's dispatcher; it finds its family by its class.
void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
// The extension method of a family.
void *apply(const Family &f, NqOBJ *layer, NqTAG *tags);

int register_ia(NqAPP *app, const Family &f);
int register_gadget(NqAPP *app, const Family &f);
int register_iagadget(NqAPP *app, const Family &f);

// The interactor's instance size; its CREATE (the family's default mode and initial value).
int ia_size();
void ia_init(NqCLASS *cl, NqOBJ *obj);
// After a SET: an edited value clears its conflict flag; a conflict flag that does not keep
// what it is given reads 0.
void ia_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);

} // namespace nqsim
