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

} // namespace igesocct
