// A skeleton (written by the scene exporter: "new nqSkeleton(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqSkeleton extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(133, Array.isArray(tags) ? tags : undefined); }
    SetJointCount(v) { return NqSet(this, 133502, v, 1, 0); }
    SetParentOffset(v) { return NqSet(this, 133506, v, 10, 0); }
    SetAngleSystem(v) { return NqSet(this, 133543, v, 1, 0); }
    SetCurrentMap(v) { return NqSet(this, 133503, v, 1, 0); }
    SetUseMapVolume(v) { return NqSet(this, 133529, v, 1, 0); }
    SetPreferredAnimMth(v) { return NqSet(this, 133524, v, 1, 0); }
    SetMapRadius(v) { return NqSet(this, 133530, v, 2, 0); }
    SetIKSampling(v) { return NqSet(this, 133522, v, 1, 0); }
    SetIKDepth(v) { return NqSet(this, 133523, v, 1, 0); }
    SetType(v) { return NqSet(this, 133504, v, 1, 0); }
    SetParentIndex(v) { return NqSet(this, 133505, v, 1, 0); }
    SetAttachOrientation(v) { return NqSet(this, 133549, v, 1, 0); }
    SetAnimRootPos(v) { return NqSet(this, 133551, v, 1, 0); }
}
