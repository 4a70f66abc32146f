// A triangle set (written by the scene exporter: "new nqTriset(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqTriset extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(532, Array.isArray(tags) ? tags : undefined); }
    SetBoolean(v) { return NqSet(this, 143501, v, 1, 0); }
    SetSimulation(v) { return NqSet(this, 143504, v, 1, 0); }
    SetPointCount(v) { this._points = v; return NqSet(this, 532500, v, 1, 0); }
    SetFaceCount(v) { this._faces = v; return NqSet(this, 532502, v, 1, 0); }
    SETPOINTLOCAL(i, p) { return this._collect(i, p, this._points, 532501, 10); }
    SETFACEINDICES(i, f) { return this._collect2("fi", i, f, this._faces, 0, 0); } // kept, not applied
    SETFACENORMALS(i, n) { return this._collect2("fn", i, n, this._faces, 0, 0); } // kept, not applied
}
