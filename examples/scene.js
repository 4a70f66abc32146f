// A scene built from a script: nqhost -home build examples/scene.js
// The interpreter's model is the scene's layer list; the primitive layer of its current layer
// puts the new objects into the scene. Each object is made at the host's default size (the unit
// cube, the unit sphere) and moved along x, 3 units from the one before.
include("objects/nqcube.js");
include("objects/nqsphere.js");

var layers = NqModel();
var prims = layers.GetCurrentLayer().GetPrims();
var names = ["Box", "Ball", "Crate"];
var made = [];
for (var i = 0; i < names.length; i++) {
    var tags = [513, names[i]]; // NqRA_Name
    var object = i == 1 ? new nqSphere(tags) : new nqCube(tags);
    if (!object.SetMatrixTranslate([3 * (i - 1), 0, 0])) error("cannot place " + names[i]);
    if (!prims.ADD(object)) error("cannot insert " + names[i]);
    made.push(object.GetName());
}
print("scene: " + layers.GetLayerCount() + " layer, made " + made.join(", "));
