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
    // Face i with its n vertex indices; the faces go to the surface in one SET after the last.
    SETFACE(i, n, f) {
        if (!(i >= 0 && i < this._faces)) { error("Face " + i + " is not one of the surface's " + this._faces); return 0; }
        if (!Array.isArray(f) || f.length != n) { error("Face " + i + " does not have " + n + " vertices"); return 0; }
        if (!this._bulk) this._bulk = {};
        var b = this._bulk;
        if (!b.faces) b.faces = [], b.given = 0;
        if (b.faces[i] === undefined) b.given++;
        b.faces[i] = f;
        if (b.given != this._faces) return 1;
        var faces = b.faces;
        delete b.faces, delete b.given;
        return NqSetFaces(this, faces);
    }
}
