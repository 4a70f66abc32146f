// Run by every new JavaScript interpreter before anything else.

// The layer list of the scene, when the interpreter's model is one.
function NqLayerList() { return _nqmodel; }
