// A NURBS mesh (written by the scene exporter: "new nqNumesh(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqNumesh extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(128, Array.isArray(tags) ? tags : undefined); }
    SetBoolean(v) { return NqSet(this, 143501, v, 1, 0); }
    SetSimulation(v) { return NqSet(this, 143504, v, 1, 0); }
    SetClosedU(v) { this._clu = v; return NqSet(this, 128512, v, 1, 0); }
    SetClosedV(v) { this._clv = v; return NqSet(this, 128513, v, 1, 0); }
    SetOrderU(v) { this._ou = v; return NqSet(this, 128503, v, 1, 0); }
    SetOrderV(v) { this._ov = v; return NqSet(this, 128504, v, 1, 0); }
    // The order is taken again after the count: an order above the old count was cut to it.
    SetCountU(v) { this._cu = v; var r = NqSet(this, 128501, v, 1, 0); if (this._ou) NqSet(this, 128503, this._ou, 1, 0); return r; }
    // The order is taken again after the count: an order above the old count was cut to it.
    SetCountV(v) { this._cv = v; var r = NqSet(this, 128502, v, 1, 0); if (this._ov) NqSet(this, 128504, this._ov, 1, 0); return r; }
    SETPOINTLOCAL(u, v, p) { return this._collect(v * this._cu + u, [p.x, p.y, p.z, p.w], this._cu * this._cv, 128507, 11); }
    SETKNOT(i, dir, k) {
        const c = dir == NqNUMD_U ? [this._cu, this._ou, this._clu] : [this._cv, this._ov, this._clv];
        return this._collect2(dir == NqNUMD_U ? "ku" : "kv", i, k, c[2] ? 2 * c[1] + c[0] - 1 : c[0] + c[1], dir == NqNUMD_U ? 128505 : 128506, 2);
    }
}
