// A special light (written by the scene exporter: "new nqSpeciallight(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqSpeciallight extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(512, Array.isArray(tags) ? tags : undefined); }
    SetBoolean(v) { return NqSet(this, 143501, v, 1, 0); }
    SetSimulation(v) { return NqSet(this, 143504, v, 1, 0); }
    SetIntensity(v) { return NqSet(this, 301500, v, 2, 0); }
    SetFalloffRadius(v) { return NqSet(this, 301505, v, 2, 0); }
    SetFalloff(v) { return NqSet(this, 301502, v, 1, 0); }
    SetCastShadow(v) { return NqSet(this, 301503, v, 1, 0); }
    SetDiffuseOnly(v) { return NqSet(this, 301510, v, 1, 0); }
    SetVolumeLighting(v) { return NqSet(this, 301507, v, 1, 0); }
    SetMaterialSensitive(v) { return NqSet(this, 301501, v, 1, 0); }
    SetMapResolution(v) { return NqSet(this, 301508, v, 1, 0); }
}
