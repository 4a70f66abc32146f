// 3D particles (written by the scene exporter: "new nqParticle3d(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqParticle3d extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(311, Array.isArray(tags) ? tags : undefined); }
    SetCount(v) { this._count = v; return NqSet(this, 308500, v, 1, 0); }
    // Particle i as its coordinate system (position and its three axes, whose lengths are the
    // particle's radii); the particles go to the object as one array after the last.
    SETCSPROP(i, tag, cs) {
        if (!(cs instanceof nqCoordsys)) { error("SETCSPROP: nqCoordsys expected"); return 0; }
        return this._particles(i, [cs.origin, cs.hor, cs.vert, cs.norm], 311500); // NqPA3DA_Particles
    }
}
