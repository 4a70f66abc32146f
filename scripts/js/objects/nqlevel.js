// A level: a group of objects, the first of its children and the way to the next.
include("oops/nqroot.js");

class nqLevel extends nqRoot {
    GetFirstChild() { var c = NqGet(this, 143500, 22, 0); return c ? NqToJS(c) : null; } // NqLEVA_Sub
}
