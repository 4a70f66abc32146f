// 2D particles (written by the scene exporter: "new nqParticle2d(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqParticle2d extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(310, Array.isArray(tags) ? tags : undefined); }
    SetCount(v) { this._count = v; return NqSet(this, 308500, v, 1, 0); }
    // Particle i as its axis (position and the axis from its start to its end point); the
    // particles go to the object as one array after the last.
    SETAXISPROP(i, tag, a) {
        if (!(a instanceof nqAxis)) { error("SETAXISPROP: nqAxis expected"); return 0; }
        return this._particles(i, [a.pos, a.dir], 310501); // NqPA2DA_Axes
    }
}
