/*
 * Reads a VRML97 file through Coin and either tallies its scene graph into a CoinVrml or writes
 * the graph out again. Both entry points get their root from readRoot, which starts Coin on first
 * use and hands over one reference that the caller must drop with unref. The tally comes from a
 * recursive walk that follows node-valued fields.
 */
#include "support/vrml_coin.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>

#include <stdlib.h>
#include <string.h>

#include <set>

namespace nqtest {

namespace {

// Coin's notes on files the fixtures name but do not have (textures, sounds, inlines) are no
// failure of the read: kept quiet.
void quiet(const SoError *, void *) {}

void initCoin()
{
    SoDB::init();
    // Each error class keeps its own handler, so setting the one on SoError alone would leave read
    // and debug messages printing.
    SoError::setHandlerCallback(quiet, nullptr);
    SoReadError::setHandlerCallback(quiet, nullptr);
    SoDebugError::setHandlerCallback(quiet, nullptr);
    atexit([] { SoDB::finish(); });
}

SoVRMLGroup *readRoot(const std::string &path)
{
    static const bool initialized = (initCoin(), true);
    (void)initialized;
    SoInput in;
    if (!in.openFile(path.c_str())) return nullptr;
    SoVRMLGroup *root = SoDB::readAllVRML(&in);
    // A new node starts with a count of zero, and an action's own ref and unref would then delete
    // it.
    if (root) root->ref();
    return root;
}

void visit(SoNode *node, std::set<SoNode *> &seen, CoinVrml &r)
{
    // Marking the node before descending counts a node shared through USE once and ends the
    // recursion on a cycle.
    if (!node || !seen.insert(node).second) return;
    std::string type = node->getTypeId().getName().getString();
    // Coin's type name VRMLCoordinate becomes Coordinate, the name used in the file.
    if (type.compare(0, 4, "VRML") == 0) type.erase(0, 4);
    r.nodeCounts[type]++;
    if (type == "Coordinate") {
        if (auto *f = dynamic_cast<SoMFVec3f *>(node->getField("point")))
            for (int i = 0; i < f->getNum(); i++)
                for (int k = 0; k < 3; k++) r.points.push_back((*f)[i][k]);
    }
    if (type == "IndexedFaceSet" || type == "IndexedLineSet") {
        // Indices are appended raw, -1 face ends included, and nothing marks where one node's list
        // stops.
        if (auto *f = dynamic_cast<SoMFInt32 *>(node->getField("coordIndex")))
            for (int i = 0; i < f->getNum(); i++) r.coordIndex.push_back((*f)[i]);
    }
    SoFieldList fields;
    const int n = node->getFields(fields);
    for (int i = 0; i < n; i++) {
        SoField *f = fields[i];
        if (f->isOfType(SoSFNode::getClassTypeId()))
            visit(static_cast<SoSFNode *>(f)->getValue(), seen, r);
        else if (f->isOfType(SoMFNode::getClassTypeId()))
            for (int k = 0; k < static_cast<SoMFNode *>(f)->getNum(); k++)
                visit((*static_cast<SoMFNode *>(f))[k], seen, r);
    }
}

} // namespace

CoinVrml coinReadVrml(const std::string &path)
{
    CoinVrml r;
    SoVRMLGroup *root = readRoot(path);
    if (!root) return r;
    r.ok = true;
    // Seeding the set with Coin's wrapper group keeps it out of the counts.
    std::set<SoNode *> seen{root};
    r.topLevelNodes = root->getNumChildren();
    for (int i = 0; i < root->getNumChildren(); i++) visit(root->getChild(i), seen, r);
    root->unref();
    return r;
}

bool coinRewriteVrml(const std::string &in, const std::string &out)
{
    SoVRMLGroup *root = readRoot(in);
    if (!root) return false;
    SoOutput output;
    bool ok = output.openFile(out.c_str());
    if (ok) {
        // Must precede the write, or the output would carry Coin's default Inventor header.
        output.setHeaderString("#VRML V2.0 utf8");
        // Coin writes the group it read the top-level nodes into around them.
        SoWriteAction write(&output);
        write.apply(root);
        output.closeFile();
    }
    root->unref();
    return ok;
}

} // namespace nqtest
