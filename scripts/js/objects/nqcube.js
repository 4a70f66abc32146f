// A cube.
include("oops/nqroot.js");

class nqCube extends nqRoot {
    constructor(tags) { if (tags === undefined) super(); else super(152, tags); }
}
