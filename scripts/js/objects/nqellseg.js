// An ellipsoid segment (written by the scene exporter: "new nqEllseg(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqEllseg extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(179, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 179501, v, 10, 0); }
    SetA(v) { return NqSet(this, 179502, v, 10, 0); }
    SetB(v) { return NqSet(this, 179503, v, 10, 0); }
    SetC(v) { return NqSet(this, 179504, v, 10, 0); }
    SetP1(v) { return NqSet(this, 179505, v, 10, 0); }
    SetN1(v) { return NqSet(this, 179506, v, 10, 0); }
    SetM1(v) { return NqSet(this, 179507, v, 10, 0); }
    SetP2(v) { return NqSet(this, 179508, v, 10, 0); }
    SetN2(v) { return NqSet(this, 179509, v, 10, 0); }
    SetM2(v) { return NqSet(this, 179510, v, 10, 0); }
    SetAS(v) { return NqSet(this, 179511, v, 2, 0); }
    SetAE(v) { return NqSet(this, 179512, v, 2, 0); }
    SetSector(v) { return NqSet(this, 179516, v, 1, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
    SetUncovered2(v) { return NqSet(this, 179518, v, 1, 0); }
}
