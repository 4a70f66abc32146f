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
}
