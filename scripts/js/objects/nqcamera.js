// A camera (written by the scene exporter: "new nqCamera(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqCamera extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(332, Array.isArray(tags) ? tags : undefined); }
    SetAngle(v) { return NqSet(this, 332507, v, 2, 0); }
    SetAspectRatio(v) { return NqSet(this, 332503, v, 2, 0); }
    SetFilmWidth(v) { return NqSet(this, 332505, v, 2, 0); }
    SetFilmHeight(v) { return NqSet(this, 332506, v, 2, 0); }
    SetFilmSensitivity(v) { return NqSet(this, 332509, v, 2, 0); }
    SetDepthOfField(v) { return NqSet(this, 332511, v, 1, 0); }
    SetFocalLength(v) { return NqSet(this, 332512, v, 2, 0); }
    SetFstop(v) { return NqSet(this, 332513, v, 2, 0); }
    SetFocusingDistance(v) { return NqSet(this, 332514, v, 2, 0); }
    SetSafeWidth(v) { return NqSet(this, 332520, v, 2, 0); }
    SetSafeHeight(v) { return NqSet(this, 332521, v, 2, 0); }
    SetProjection(v) { return NqSet(this, 332508, v, 1, 0); }
    SetNoVertPersp(v) { return NqSet(this, 332523, v, 1, 0); }
    SetIsCurrent(v) { return NqSet(this, 332517, v, 1, 0); }
    SetFlash(v) { return NqSet(this, 332516, v, 10, 0); }
    SetLensFlare(v) { return NqSet(this, 332515, v, 12, 0); }
    SETPOINTLOCAL(which, p) { return NqSet(this, which == CAMP_POSITION ? 332500 : 332501, p, 10, 0); }
}
