// 3D particles (written by the scene exporter: "new nqParticle3d(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqParticle3d extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(311, Array.isArray(tags) ? tags : undefined); }
    SetCount(v) { this._count = v; return NqSet(this, 308500, v, 1, 0); }
    SETCSPROP(i, tag, cs) { return this._collect(i, cs, this._count, 0, 0); } // kept, not applied
}
