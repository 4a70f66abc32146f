// An object layer: objects are inserted at its top and selected there.
include("oops/nqroot.js");

class nqObjectlayer extends nqRoot {
    Insert(object) { return DoA(this, 75004, object, 22, 0); }      // NqOLAYM_INSERT
}
