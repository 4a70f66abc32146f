// A layer of the scene: its primitive layer holds the scene's objects.
include("oops/nqroot.js");

class nqLayer extends nqRoot {
    GetPrims() { return NqToJS(NqGet(this, 63500, 22, 0)); } // NqLAYA_Prims
}
