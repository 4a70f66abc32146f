// A triangle set (written by the scene exporter: "new nqTriset(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqTriset extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(532, Array.isArray(tags) ? tags : undefined); }
    SetBoolean(v) { return NqSet(this, 143501, v, 1, 0); }
    SetSimulation(v) { return NqSet(this, 143504, v, 1, 0); }
    SetPointCount(v) { this._points = v; return NqSet(this, 532500, v, 1, 0); }
    SetFaceCount(v) { this._faces = v; return NqSet(this, 532502, v, 1, 0); }
    SETPOINTLOCAL(i, p) { return this._collect(i, p, this._points, 532501, 10); }
    // The faces go to the set in one SET once every face has its indices and its normals.
    SETFACEINDICES(i, f) { return this._face("indices", i, f); }
    SETFACENORMALS(i, n) { return this._face("normals", i, n); }
    _face(key, i, value) {
        if (!(i >= 0 && i < this._faces)) { error("Face " + i + " is not one of the set's " + this._faces); return 0; }
        if (!this._bulk) this._bulk = {};
        var b = this._bulk;
        if (!b.indices) b.indices = [], b.normals = [], b.given = 0;
        if (b[key][i] === undefined) b.given++;
        b[key][i] = value;
        if (b.given != 2 * this._faces) return 1;
        var indices = b.indices, normals = b.normals;
        delete b.indices, delete b.normals, delete b.given;
        return NqSetFaces(this, indices, normals);
    }
}
