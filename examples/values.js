// The script value classes and a script dependent in nqhost's scene:
//     nqhost -home build examples/values.js
var m = new nqMatrix();
m.translate(1, 2, 3);
m.scale(2, 2, 2);
var p = new nqVect(1, 1, 1);
m.transform(p);

var frame = new nqCoordsys(0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1);
frame.normalize();
var axis = new nqAxis(new nqVect(0, 0, 0), new nqVect(0, 0, 4));
var box = new nqBoundingbox(new nqVect(-1, -1, -1), new nqVect(1, 1, 1));
var count = new nqInt(2147483647);
count.fadd(1);
var half = new nqFloat(1);
half.fdiv(2);

// A script object as a dependent of a model: each change calls its UPDATE.
var changes = 0;
var model = NqNew(6, []); // a model object (class 6)
NqDo3(model, 6000, 1, 7, { UPDATE: function(value, id, tag) { changes += id; } });
NqDo(model, 6002, [513, "x"]); // announce a change of the name
var members = new nqList();

print("values: point " + p.x + "," + p.y + "," + p.z + " hor " + frame.hor.x + " axis " + axis.len() +
      " box " + box.max.z + " int " + count.i + " float " + half.f + " changes " + changes + " list " +
      members.head + " pi " + nqapp.PI.toFixed(5));
NqDispose(model);
