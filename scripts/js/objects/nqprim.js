// What every primitive's wrapper has: its place under a parent level, the parts of its matrix,
// and the collection of bulk-set values (points, knots) that goes to the object as one array
// once its last element has come.
include("oops/nqroot.js");

class nqPrim extends nqRoot {
    SetParent(level) { return DoA(level, 143000, this, 22, 0); } // NqLEVM_ADDTAIL
    SetMatrixTranslate(v) { return NqSet(this, 140503, v, 10, 0); }
    SetMatrixScale(v) { return NqSet(this, 140504, v, 10, 0); }
    SetMatrixRotate(v) { return NqSet(this, 140505, v, 10, 0); }
    SetMatrixSkew(v) { return NqSet(this, 140506, v, 10, 0); }
    // The whole matrix, its 16 numbers row by row: what the parts give back only within rounding.
    SetMatrix(m) { return NqSet(this, 140502, m, 23, 0); } // NqPRIMA_Matrix
    // Element i of the array of tag (of `count` elements, each of the type); the array is set
    // when the last element arrives. A tag of 0 keeps the values without setting them.
    _collect(i, value, count, tag, type) { return this._collect2("points", i, value, count, tag, type); }
    _collect2(key, i, value, count, tag, type) {
        if (!this._bulk) this._bulk = {};
        var a = this._bulk[key] || (this._bulk[key] = []);
        a[i] = value;
        if (i != count - 1 || !tag) return 1;
        delete this._bulk[key];
        return NqSet(this, tag, a, type, 64); // NqTNF_ARRAY
    }
    // Particle i of the object's `_count` as its vectors; the vectors of every particle go to
    // the array of tag in one SET after the last particle.
    _particles(i, vectors, tag) {
        if (!(i >= 0 && i < this._count)) { error("Particle " + i + " is not one of the object's " + this._count); return 0; }
        if (!this._bulk) this._bulk = {};
        var b = this._bulk;
        if (!b.particles) b.particles = [], b.given = 0;
        if (b.particles[i] === undefined) b.given++;
        b.particles[i] = vectors;
        if (b.given != this._count) return 1;
        var all = [].concat(...b.particles);
        delete b.particles, delete b.given;
        return NqSet(this, tag, all, 10, 64); // NqTID_VECTOR, NqTNF_ARRAY
    }
}
