// A cut pyramid (written by the scene exporter: "new nqCutpyramid(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqCutpyramid extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(156, Array.isArray(tags) ? tags : undefined); }
    SetP0(v) { return NqSet(this, 156501, v, 10, 0); }
    SetP1(v) { return NqSet(this, 156502, v, 10, 0); }
    SetP2(v) { return NqSet(this, 156503, v, 10, 0); }
    SetP3(v) { return NqSet(this, 156504, v, 10, 0); }
    SetP4(v) { return NqSet(this, 156505, v, 10, 0); }
    SetP5(v) { return NqSet(this, 156506, v, 10, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
    SetUncovered2(v) { return NqSet(this, 156508, v, 1, 0); }
}
