// The layer list: every layer of the scene and the current one.
include("oops/nqroot.js");

class nqLayerlist extends nqRoot {
    GetCurrentLayer() { return NqToJS(NqGet(this, 65500, 22, 0)); } // NqLAYLA_CurrentLayer
    SetCurrentLayer(layer) { return NqSet(this, 65500, layer, 22, 0); }
    GetLayerCount() { return NqGet(this, 65530, 1, 0); }             // NqLAYLA_LayerCount
    GetLayer(index) { return NqToJS(NqDoA2(this, 65002, index)); }   // NqLAYLM_LAYERAT
}
