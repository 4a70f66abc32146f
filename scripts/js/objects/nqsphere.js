// A sphere.
include("oops/nqroot.js");

class nqSphere extends nqRoot {
    constructor(tags) { if (tags === undefined) super(); else super(131, tags); }
}
