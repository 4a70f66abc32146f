// The primitive layer: the object layer of the scene's primitives under its root level.
include("layer/nqobjectlayer.js");

class nqPrimlayer extends nqObjectlayer {
    GetRoot() { return NqToJS(NqGet(this, 73500, 22, 0)); } // NqPLAYA_Root
    // Into the scene: the layer's root level (NqPLAYM_INSERTTO), at its top without one.
    ADD(object) {
        var root = NqGet(this, 73500, 22, 0);
        return root ? DoA2(this, 73030, root, 22, 0, object, 22, 0) : this.Insert(object);
    }
}
