// The geometry exporters: subdivision surfaces and the face-set builder every evaluated object
// shares, the analytic primitives and meshes (a native VRML97 node where one fits, a face set
// otherwise), and the objects written straight from their points.
#pragma once

#include <string>
#include <vector>

#include "plugins/io/vrml/vrmlexport.h"

namespace vrml97 {
class IndexedFaceSetNode;
}

class CObjectExportSDS : public CObjectExportLevel {
  public:
    explicit CObjectExportSDS(NqOBJ *object) : CObjectExportLevel(object) {}
    void ConvertToVRML() override;

    // A face set of any object the host evaluates into a subdivision surface, or NULL; a u or v
    // of 0 takes the option (at least 3).
    static vrml97::IndexedFaceSetNode *ConvertObjectToIFS(NqOBJ *object, double crease, int u, int v);
    // One face set per face group of the surface (entries may be NULL); refills the group names.
    static std::vector<vrml97::IndexedFaceSetNode *> ConvertSDSToIFS(NqOBJ *surface, NqOBJ *source);
    // One face set of the listed faces, NULL for none.
    static vrml97::IndexedFaceSetNode *CreateIFS(NqOBJ *surface, NqOBJ *source, const std::vector<int> &faces);
    static const char *GetPerFaceMaterial(size_t i);
    void ConvertNormalSDS();
    void ConvertPolySDS();

    // The material name of each group of the last grouping (entry 0: the default group, "" and
    // unnamed unless a face named it).
    static std::vector<std::string> c_PerFaceMaterials;
    static std::vector<bool> c_PerFaceNamed;
};

class CObjectExportSphere : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportCube : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportCylinder : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportCone : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportEllipse : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportEllipsoidSegment : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportHyperboloid : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportMesh : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
};

class CObjectExportPoly : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
    vrml97::IndexedFaceSetNode *ConvertPolygon();
    vrml97::IndexedFaceSetNode *ConvertPolyhedron();
    vrml97::IndexedFaceSetNode *ConvertPolymid();
    vrml97::IndexedFaceSetNode *ConvertCutPolymid();
};
class CObjectExportPyramid : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportRectangle : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportTriset : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
};
class CObjectExportParticles : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
};
class CObjectExportNurbs : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
