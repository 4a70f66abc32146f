// Run by every new JavaScript interpreter before anything else.

// The interpreter's model (the scene's layer list when nqhost runs a script), as its wrapper
// where one is installed.
function NqModel() { return (typeof _nqmodel == "object" || !_nqmodel) ? _nqmodel : NqToJS(_nqmodel); }

// The constants recorded macros and exported scenes are written with.
var TRUE = 1, FALSE = 0;
var CAMP_POSITION = 0, CAMP_DIRECTION = 1;
var NqPRIMA_Points = 140526;
var NqNUMD_U = 0, NqNUMD_V = 1;
var NqBOOL_OR = 0, NqBOOL_AND = 1, NqBOOL_BRT = 2, NqBOOL_MAP = 3;
var NqSIT_INACTIVE = 0, NqSIT_BOTH = 1, NqSIT_SUBJECT = 2, NqSIT_OBJECT = 3;
var NqLFO_NONE = 0, NqLFO_LOCAL = 1, NqFLO_DISTANCE = 2, NqFLO_DISTANCESQUARED = 3;
var NqLSS_NONE = 0, NqLSS_RAYTRACED = 1, NqLSS_MAPPED = 2;
var NqSUBDIVTYPE_SMOOTH = 0, NqSUBDIVTYPE_SMOOTHBILINEAR = 1, NqSUBDIVTYPE_SMOOTHTRIANGLE = 2, NqSUBDIVTYPE_POLYGONAL = 3;
var NqSUBDIVR_POINT = 0, NqSUBDIVR_EDGE = 1, NqSUBDIVR_FACE = 2;
var NqSKS_HPT = 0, NqSKS_HPB = 1;
var NqANIMMTH_ANGLES = 0, NqANIMMTH_POSITION = 1, NqANIMMTH_NONE = 2;
var NqSKI_ANGLE = 0, NqSKI_QUATERNION = 1;

// The targets of recorded actions by the names the macro recorder knows them by.
var NqMacro = {
    FINDTARGET(name) {
        var model = NqModel();
        var layer = model && model.GetCurrentLayer ? model.GetCurrentLayer() : null;
        if (!layer) return null;
        var n = String(name).toLowerCase();
        if (n == "nqcurrentlayer") return layer;
        if (n == "nqcurrentprims") return layer.GetPrims();
        if (n == "nqcurrentinteractor") { var ia = NqGet(layer, 63510, 22, 0); return ia ? NqToJS(ia) : null; }
        return null;
    }
};
