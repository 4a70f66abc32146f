// An instance of another object (written by the scene exporter: "new nqInstance(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqInstance extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(132, Array.isArray(tags) ? tags : undefined); }

}
