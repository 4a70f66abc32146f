// A hyperboloid (written by the scene exporter: "new nqHyperboloid(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqHyperboloid extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(177, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 177501, v, 10, 0); }
    SetA(v) { return NqSet(this, 177502, v, 10, 0); }
    SetB(v) { return NqSet(this, 177503, v, 10, 0); }
    SetC(v) { return NqSet(this, 177504, v, 10, 0); }
    SetP1(v) { return NqSet(this, 177505, v, 10, 0); }
    SetN1(v) { return NqSet(this, 177506, v, 10, 0); }
    SetM1(v) { return NqSet(this, 177507, v, 10, 0); }
    SetP2(v) { return NqSet(this, 177508, v, 10, 0); }
    SetN2(v) { return NqSet(this, 177509, v, 10, 0); }
    SetM2(v) { return NqSet(this, 177510, v, 10, 0); }
    SetAS(v) { return NqSet(this, 177511, v, 2, 0); }
    SetAE(v) { return NqSet(this, 177512, v, 2, 0); }
    SetSector(v) { return NqSet(this, 177516, v, 1, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
    SetUncovered2(v) { return NqSet(this, 177518, v, 1, 0); }
}
