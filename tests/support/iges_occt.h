// A second reader and writer of IGES files for the IGES tests: Open CASCADE's IGES reader takes a
// file written by the plug-in and tells whether it was read, which checks failed, which entities
// it holds and where the shapes it makes lie; its writer makes rational B-spline curves (126)
// for the plug-in to read. Only the IGES tests and their benchmark link it.
#pragma once

#include <string>
#include <vector>

namespace igesocct {

struct Entity {
    int type, form;
};

struct Box {
    double min[3], max[3];
};

struct ReadResult {
    bool done = false;                 // the reader's status was RetDone
    std::vector<std::string> failures; // the load check's failure messages
    std::vector<Entity> entities;      // in directory order
    std::vector<Box> boxes;            // one per shape the roots transferred to
    int shapes = 0;
};

// The file read; with `transfer` its roots are also made into shapes, whose boxes are in metres
// (the library's own unit is set to metres for the read).
ReadResult Read(const std::string &path, bool transfer = true);

// A B-spline curve: poles (x, y, z each), their weights (all 1: not rational), the distinct
// knots with their multiplicities, the degree.
struct Curve {
    std::vector<double> poles, weights, knots;
    std::vector<int> multiplicities;
    int degree = 3;
};

// The curves written as 126 entities (millimetres); true when the writer wrote the file.
bool WriteCurves(const std::string &path, const std::vector<Curve> &curves);

// The rational B-spline curves (126) of a file as the library reads them, with flat knots, in
// directory order.
std::vector<Curve> ReadCurves(const std::string &path);

// A constructive-solid primitive (150 block, 154 cylinder, 156 cone frustum, 158 sphere, 168
// ellipsoid) as the library reads its record, untransformed: 150 and 168 the three lengths,
// the corner or centre, the x axis, the z axis; 154 height, radius, face centre, axis; 156
// height, larger and smaller radius, face centre, axis; 158 radius and centre.
struct Solid {
    int type;
    std::vector<double> values;
};
std::vector<Solid> ReadSolids(const std::string &path);

// A B-spline surface: poles row by row (U fastest, x, y, z each), their weights, the flat
// knots in U and V, the degrees and the pole counts.
struct Surface {
    std::vector<double> poles, weights, knotsU, knotsV;
    int degreeU = 3, degreeV = 3, countU = 0, countV = 0;
};

// The surfaces written as 128 entities (millimetres); knots flat, as read. True when written.
bool WriteSurfaces(const std::string &path, const std::vector<Surface> &surfaces);

// The rational B-spline surfaces (128) of a file as the library reads them, in directory order.
std::vector<Surface> ReadSurfaces(const std::string &path);

} // namespace igesocct
