// Coin 4 as an independent reader and writer of VRML97 files, for the tests of our VRML97
// library (linked only into them and the library's benchmark).
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace nqtest {

struct CoinVrml {
    bool ok = false;
    std::map<std::string, int> nodeCounts; // each distinct node once, by VRML97 type name
    std::vector<float> points;             // x y z of every Coordinate node's points
    std::vector<int32_t> coordIndex;       // every IndexedFaceSet's and IndexedLineSet's coordIndex
    int topLevelNodes = 0;
};

// Reads a VRML97 file with SoDB::readAllVRML.
CoinVrml coinReadVrml(const std::string &path);
// Reads a VRML97 file with Coin and writes it back with SoWriteAction (the top-level nodes in
// the one Group Coin reads them into); false when either fails.
bool coinRewriteVrml(const std::string &in, const std::string &out);

} // namespace nqtest
