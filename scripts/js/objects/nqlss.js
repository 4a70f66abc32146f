// A spot light (written by the scene exporter: "new nqSpotlight(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqSpotlight extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(509, Array.isArray(tags) ? tags : undefined); }
    SetIntensity(v) { return NqSet(this, 301500, v, 2, 0); }
    SetFalloffRadius(v) { return NqSet(this, 301505, v, 2, 0); }
    SetFalloff(v) { return NqSet(this, 301502, v, 1, 0); }
    SetCastShadow(v) { return NqSet(this, 301503, v, 1, 0); }
    SetDiffuseOnly(v) { return NqSet(this, 301510, v, 1, 0); }
    SetVolumeLighting(v) { return NqSet(this, 301507, v, 1, 0); }
    SetMaterialSensitive(v) { return NqSet(this, 301501, v, 1, 0); }
    SetMapResolution(v) { return NqSet(this, 301508, v, 1, 0); }
    SetCenter(v) { return NqSet(this, 509500, v, 10, 0); }
    SetRay(v) { return NqSet(this, 509501, v, 10, 0); }
    SetA1(v) { return NqSet(this, 509502, v, 10, 0); }
    SetA2(v) { return NqSet(this, 509503, v, 10, 0); }
    SetMaterial(v) { return NqSet(this, 301506, v, 12, 0); }
}
