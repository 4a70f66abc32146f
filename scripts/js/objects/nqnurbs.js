// A NURBS curve (written by the scene exporter: "new nqNurbs(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqNurbs extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(130, Array.isArray(tags) ? tags : undefined); }
    SetClosed(v) { this._closed = v; return NqSet(this, 130506, v, 1, 0); }
    SetOrder(v) { this._order = v; return NqSet(this, 130501, v, 1, 0); }
    // The order is taken again after the count: an order above the old count was cut to it.
    SetCount(v) { this._count = v; var r = NqSet(this, 130500, v, 1, 0); if (this._order) NqSet(this, 130501, this._order, 1, 0); return r; }
    SETPOINTLOCAL(i, p) { return this._collect(i, p, this._count, 130503, 11); }
    SETKNOT(i, k) { return this._collect2("knots", i, k, this._closed ? 2 * this._order + this._count - 1 : this._count + this._order, 130502, 2); }
}
