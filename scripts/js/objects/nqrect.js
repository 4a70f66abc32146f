// A rectangle (written by the scene exporter: "new nqRect(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqRect extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(151, Array.isArray(tags) ? tags : undefined); }
    SetP0(v) { return NqSet(this, 151501, v, 10, 0); }
    SetP1(v) { return NqSet(this, 151502, v, 10, 0); }
    SetP2(v) { return NqSet(this, 151503, v, 10, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
}
