// A pyramid mapping (written by the scene exporter: "new nqPyramidmapping(0)" and the setters of its attributes).
include("objects/nqprim.js");

class nqPyramidmapping extends nqPrim {
    constructor(tags) { if (tags === undefined) super(); else super(1557, Array.isArray(tags) ? tags : undefined); }
    SetEffectObject(v) { return NqSet(this, 514500, v, 12, 0); } // NqMAPA_Name
    SetMaterialName(v) { return NqSet(this, 514515, v, 12, 0); }
    SetEffectName(v) { return NqSet(this, 514516, v, 12, 0); }
    SetSourceBaseClid(v) { return NqSet(this, 514502, v, 1, 0); }
    SetTranslate(v) { return NqSet(this, 514503, v, 10, 0); }
    SetScale(v) { return NqSet(this, 514504, v, 10, 0); }
    SetRotate(v) { return NqSet(this, 514506, v, 10, 0); }
    SetSkew(v) { return NqSet(this, 514505, v, 10, 0); }
    SetFiniteX(v) { return NqSet(this, 514507, v, 1, 0); }
    SetFiniteY(v) { return NqSet(this, 514508, v, 1, 0); }
    SetFiniteZ(v) { return NqSet(this, 514509, v, 1, 0); }
    SetScope(v) { return NqSet(this, 514510, v, 2, 0); }
    SetFadeX(v) { return NqSet(this, 514511, v, 2, 0); }
    SetFadeY(v) { return NqSet(this, 514512, v, 2, 0); }
    SetFadeZ(v) { return NqSet(this, 514513, v, 2, 0); }
    SetPriority(v) { return NqSet(this, 514514, v, 1, 0); }
    SetP0(v) { return NqSet(this, 1557501, v, 10, 0); }
    SetP1(v) { return NqSet(this, 1557502, v, 10, 0); }
    SetP2(v) { return NqSet(this, 1557503, v, 10, 0); }
    SetP3(v) { return NqSet(this, 1557504, v, 10, 0); }
}
