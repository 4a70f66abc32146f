// A sphere mapping (written by the scene exporter: "new nqSpheremapping(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqSpheremapping extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(530, Array.isArray(tags) ? tags : undefined); }
    SetCenter(v) { return NqSet(this, 530500, v, 10, 0); }
    SetA(v) { return NqSet(this, 530501, v, 10, 0); }
    SetB(v) { return NqSet(this, 530502, v, 10, 0); }
    SetC(v) { return NqSet(this, 530503, v, 10, 0); }
    SetTranslate(v) { return NqSet(this, 514503, v, 10, 0); }
}
