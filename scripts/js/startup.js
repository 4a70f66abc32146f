// Run by every new JavaScript interpreter before anything else.

// The interpreter's model (the scene's layer list when nqhost runs a script), as its wrapper
// where one is installed.
function NqModel() { return (typeof _nqmodel == "object" || !_nqmodel) ? _nqmodel : NqToJS(_nqmodel); }
