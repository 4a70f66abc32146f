// A cube (written by the scene exporter: "new nqCube(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqCube extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(152, Array.isArray(tags) ? tags : undefined); }
    SetP0(v) { return NqSet(this, 152501, v, 10, 0); }
    SetP1(v) { return NqSet(this, 152502, v, 10, 0); }
    SetP2(v) { return NqSet(this, 152503, v, 10, 0); }
    SetP3(v) { return NqSet(this, 152504, v, 10, 0); }
    SetUncovered1(v) { return NqSet(this, 140551, v, 1, 0); }
    SetUncovered2(v) { return NqSet(this, 152510, v, 1, 0); }
}
