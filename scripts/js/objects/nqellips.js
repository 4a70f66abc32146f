// An ellipse (written by the scene exporter: "new nqEllipse(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqEllipse extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(159, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 159501, v, 10, 0); }
    SetA(v) { return NqSet(this, 159502, v, 10, 0); }
    SetB(v) { return NqSet(this, 159503, v, 10, 0); }
    SetAS(v) { return NqSet(this, 159504, v, 2, 0); }
    SetAE(v) { return NqSet(this, 159505, v, 2, 0); }
    SetSector(v) { return NqSet(this, 159511, v, 1, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
}
