// A cut cone (written by the scene exporter: "new nqCutcone(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqCutcone extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(175, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 175501, v, 10, 0); }
    SetA(v) { return NqSet(this, 175502, v, 10, 0); }
    SetB(v) { return NqSet(this, 175503, v, 10, 0); }
    SetC(v) { return NqSet(this, 175504, v, 10, 0); }
    SetP1(v) { return NqSet(this, 175505, v, 10, 0); }
    SetN1(v) { return NqSet(this, 175506, v, 10, 0); }
    SetM1(v) { return NqSet(this, 175507, v, 10, 0); }
    SetP2(v) { return NqSet(this, 175508, v, 10, 0); }
    SetN2(v) { return NqSet(this, 175509, v, 10, 0); }
    SetM2(v) { return NqSet(this, 175510, v, 10, 0); }
    SetAS(v) { return NqSet(this, 175511, v, 2, 0); }
    SetAE(v) { return NqSet(this, 175512, v, 2, 0); }
    SetSector(v) { return NqSet(this, 175516, v, 1, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
    SetUncovered2(v) { return NqSet(this, 175518, v, 1, 0); }
}
