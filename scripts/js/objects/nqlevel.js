// A level: a group of objects, the first of its children and the way to the next.
include("objects/nqprim.js");

class nqLevel extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(143, Array.isArray(tags) ? tags : undefined); }
    GetFirstChild() { var c = NqGet(this, 143500, 22, 0); return c ? NqToJS(c) : null; } // NqLEVA_Sub
    SetBoolean(v) { return NqSet(this, 143501, v, 1, 0); }
    SetSimulation(v) { return NqSet(this, 143504, v, 1, 0); }
}
