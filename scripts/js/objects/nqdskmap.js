// A disk mapping (written by the scene exporter: "new nqDiskmapping(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqDiskmapping extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(524, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 524500, v, 10, 0); }
    SetA(v) { return NqSet(this, 524501, v, 10, 0); }
    SetB(v) { return NqSet(this, 524502, v, 10, 0); }
    SetAS(v) { return NqSet(this, 524510, v, 2, 0); }
    SetAE(v) { return NqSet(this, 524511, v, 2, 0); }
    SetTranslate(v) { return NqSet(this, 514503, v, 10, 0); }
    SetSector(v) { return NqSet(this, 524517, v, 1, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
}
