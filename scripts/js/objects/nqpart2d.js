// 2D particles (written by the scene exporter: "new nqParticle2d(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqParticle2d extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(310, Array.isArray(tags) ? tags : undefined); }
    SetCount(v) { this._count = v; return NqSet(this, 308500, v, 1, 0); }
    SETAXISPROP(i, tag, a) { return this._collect(i, a, this._count, 0, 0); } // kept, not applied
}
