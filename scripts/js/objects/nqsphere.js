// A sphere (written by the scene exporter: "new nqSphere(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqSphere extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(131, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 131501, v, 10, 0); }
    SetA(v) { return NqSet(this, 131502, v, 10, 0); }
    SetB(v) { return NqSet(this, 131503, v, 10, 0); }
    SetC(v) { return NqSet(this, 131504, v, 10, 0); }
}
