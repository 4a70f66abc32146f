// A cylinder mapping (written by the scene exporter: "new nqCylindermapping(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqCylindermapping extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(520, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 520500, v, 10, 0); }
    SetA(v) { return NqSet(this, 520501, v, 10, 0); }
    SetB(v) { return NqSet(this, 520502, v, 10, 0); }
    SetC(v) { return NqSet(this, 520503, v, 10, 0); }
    SetP1(v) { return NqSet(this, 520504, v, 10, 0); }
    SetN1(v) { return NqSet(this, 520505, v, 10, 0); }
    SetM1(v) { return NqSet(this, 520506, v, 10, 0); }
    SetP2(v) { return NqSet(this, 520507, v, 10, 0); }
    SetN2(v) { return NqSet(this, 520508, v, 10, 0); }
    SetM2(v) { return NqSet(this, 520509, v, 10, 0); }
    SetAS(v) { return NqSet(this, 520510, v, 2, 0); }
    SetAE(v) { return NqSet(this, 520511, v, 2, 0); }
    SetTranslate(v) { return NqSet(this, 514503, v, 10, 0); }
    SetSector(v) { return NqSet(this, 520517, v, 1, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
    SetUncovered2(v) { return NqSet(this, 520516, v, 1, 0); }
}
