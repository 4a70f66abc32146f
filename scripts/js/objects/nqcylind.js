// A cylinder (written by the scene exporter: "new nqCylinder(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqCylinder extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(172, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 172500, v, 10, 0); }
    SetA(v) { return NqSet(this, 172501, v, 10, 0); }
    SetB(v) { return NqSet(this, 172502, v, 10, 0); }
    SetC(v) { return NqSet(this, 172503, v, 10, 0); }
    SetP1(v) { return NqSet(this, 172504, v, 10, 0); }
    SetN1(v) { return NqSet(this, 172505, v, 10, 0); }
    SetM1(v) { return NqSet(this, 172506, v, 10, 0); }
    SetP2(v) { return NqSet(this, 172507, v, 10, 0); }
    SetN2(v) { return NqSet(this, 172508, v, 10, 0); }
    SetM2(v) { return NqSet(this, 172509, v, 10, 0); }
    SetAS(v) { return NqSet(this, 172510, v, 2, 0); }
    SetAE(v) { return NqSet(this, 172511, v, 2, 0); }
    SetSector(v) { return NqSet(this, 172520, v, 1, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
    SetUncovered2(v) { return NqSet(this, 172519, v, 1, 0); }
}
