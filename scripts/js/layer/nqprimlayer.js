// The primitive layer: the object layer of the scene's primitives under its root level.
include("layer/nqobjectlayer.js");

class nqPrimlayer extends nqObjectlayer {
    GetRoot() { return NqToJS(NqGet(this, 73500, 22, 0)); } // NqPLAYA_Root
    ADD(object) { return this.Insert(object); }             // into the current level
}
