// 1D particles (written by the scene exporter: "new nqParticle1d(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqParticle1d extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(309, Array.isArray(tags) ? tags : undefined); }
    SetCount(v) { this._count = v; return NqSet(this, 308500, v, 1, 0); }
    SETVECTPROP(i, tag, p) { return this._collect(i, p, this._count, 309500, 10); }
}
