// A pyramid (written by the scene exporter: "new nqPyramid(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqPyramid extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(155, Array.isArray(tags) ? tags : undefined); }
    SetP0(v) { return NqSet(this, 155501, v, 10, 0); }
    SetP1(v) { return NqSet(this, 155502, v, 10, 0); }
    SetP2(v) { return NqSet(this, 155503, v, 10, 0); }
    SetP3(v) { return NqSet(this, 155504, v, 10, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
}
