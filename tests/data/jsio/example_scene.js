// Nordquil 3D JavaScript file
// Application: Default
// Version: 9.1.24 8
// Description: 

// Fetch current project & geometric object buffers
var currLayer = LayerList.GetCurrentLayer();
var primLayer = currLayer.GetPrims();


// Load javascript interface to geometric objects
include("objects/nqlevel.js");
include("objects/nqsphere.js");

// Create geometric objects

var obj;
obj = new nqLevel(0);
var root = obj;
obj.SetName("Root");
obj.SetBoolean(NqBOOL_OR);
obj.SetSimulation(NqSIT_INACTIVE);
if(obj) {
    var parent1 = obj;
    

    obj = new nqSphere(0);
    obj.SetParent(parent1);
    obj.SetMatrixTranslate([1, 2, 3]);
    obj.SetMatrix([1, 0, 0, 1, -0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1]);
    obj.SetName("Sphere");
    obj.SetCenter([0, 0, 0]);
    obj.SetA([1, 0, 0]);
    obj.SetB([0, 1, 0]);
    obj.SetC([0, 0, 1]);
}

// Insert the root level into the current project
primLayer.ADD(root);
