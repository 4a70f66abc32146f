// A cone (written by the scene exporter: "new nqCone(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqCone extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(173, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 173501, v, 10, 0); }
    SetA(v) { return NqSet(this, 173502, v, 10, 0); }
    SetB(v) { return NqSet(this, 173503, v, 10, 0); }
    SetC(v) { return NqSet(this, 173504, v, 10, 0); }
    SetP(v) { return NqSet(this, 173505, v, 10, 0); }
    SetN(v) { return NqSet(this, 173506, v, 10, 0); }
    SetM(v) { return NqSet(this, 173507, v, 10, 0); }
    SetAS(v) { return NqSet(this, 173508, v, 2, 0); }
    SetAE(v) { return NqSet(this, 173509, v, 2, 0); }
    SetSector(v) { return NqSet(this, 173513, v, 1, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
}
