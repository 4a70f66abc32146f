// A polymid (written by the scene exporter: "new nqPolymid(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqPolymid extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(1658, Array.isArray(tags) ? tags : undefined); }
    SetCount(v) { this._count = v; return NqSet(this, 1648501, v, 1, 0); }
    SETPOINTLOCAL(i, p) { return this._collect(i, p, this._count, 1648500, 10); }
}
