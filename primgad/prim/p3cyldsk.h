// The cylinder and disk mapping gadgets are twins: the same eighteen fields in the same two
// columns, on attributes numbered from each mapping's own base. One description per gadget
// (TwinKind) drives the shared creation, SET, refresh, edit and deletion in p3cylmap.cpp.
#ifndef NQ_PRIMGAD_P3CYLDSK_H
#define NQ_PRIMGAD_P3CYLDSK_H

#include "oops/nqoops.h"

namespace p3 {

// The fields, in the order of their methods (class id * 1000 + n).
enum TwinField {
    TF_CENTER,
    TF_A,
    TF_B,
    TF_C,
    TF_P1,
    TF_N1,
    TF_M1,
    TF_AS,
    TF_AE,
    TF_AS3D,
    TF_AE3D,
    TF_P2,
    TF_N2,
    TF_M2,
    TF_SECTOR,
    TF_LEN,
    TF_ALEN,
    TF_BLEN,
    TF_COUNT
};

// Catalogue entries of both gadgets (their keys and texts differ, not their order).
enum TwinEntry {
    TE_CENTER,
    TE_B,
    TE_P1,
    TE_N1,
    TE_M1,
    TE_AS,
    TE_AS3D,
    TE_A,
    TE_C,
    TE_P2,
    TE_N2,
    TE_M2,
    TE_AE,
    TE_AE3D,
    TE_SECTOR,
    TE_RADIUS1,
    TE_RADIUS2,
    TE_LENGTH,
    TE_COUNT
};

struct TwinKind {
    NqCLID clid;                // the gadget class
    NqCLID mapping;             // the mapping class it edits
    const char *name;           // class name and catalogue section
    const char *help;           // help page of every widget
    NqINT attributes[TF_COUNT]; // the mapping's attribute of each field
    bool sector_below_columns;  // the Sector switch under both columns (else in the left one)
    NqLOCALE *texts;            // built-in catalogue, TE_COUNT entries
    NqCLASSREG *reg;            // what the registration made
};

// Registers the gadget `kind` describes (the window class and the mapping gadget first) and
// binds it to its mapping class once. Nonzero when the class exists afterwards.
int twin_register(NqAPP *app, const TwinKind &kind, NqDISPATCHER dispatcher);

// The dispatcher of a twin gadget, given its description.
void *twin_dispatch(const TwinKind &kind, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

} // namespace p3

#endif
