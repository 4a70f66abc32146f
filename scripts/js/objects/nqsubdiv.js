// A subdivision surface (written by the scene exporter: "new nqSubdivision(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqSubdivision extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(1235, Array.isArray(tags) ? tags : undefined); }
    SetBoolean(v) { return NqSet(this, 143501, v, 1, 0); }
    SetSimulation(v) { return NqSet(this, 143504, v, 1, 0); }
    SetPointCount(v) { this._points = v; return NqSet(this, 1235500, v, 1, 0); }
    SetFaceCount(v) { this._faces = v; return NqSet(this, 1235502, v, 1, 0); }
    SetType(v) { return NqSet(this, 1235504, v, 1, 0); }
    SetQuality(v) { return NqSet(this, 1235511, v, 1, 0); }
    SetSelectResolution(v) { return NqSet(this, 1235505, v, 1, 0); }
    SETPOINTLOCAL(i, p) { return this._collect(i, p, this._points, 1235501, 10); }
    SETFACE(i, n, f) { return this._collect2("faces", i, f, this._faces, 0, 0); } // kept, not applied
}
