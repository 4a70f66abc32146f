// An object layer: objects are inserted at its top and selected there; the methods recorded
// actions call on it.
include("oops/nqroot.js");

class nqObjectlayer extends nqRoot {
    Insert(object) { return DoA(this, 75004, object, 22, 0); }      // NqOLAYM_INSERT
    LOCKEXCLUSIVE(wait) { return NqDoA(this, 75018, wait); }       // NqOLAYM_LOCKEXCLUSIVE
    RELEASE(unused) { return NqDoA(this, 75020, unused); }         // NqOLAYM_RELEASE
    SETONSELECTEDA(tag, value) { return NqDoA2(this, 75032, tag, value); } // NqOLAYM_SETONSELECTEDA
    SETONSELECTED(tags) { return NqDo(this, 75016, tags); }        // NqOLAYM_SETONSELECTED
}
