// The converters of the VRML-only objects, the host's instances, lights and cameras: both ways
// between them and VRML97's grouping, reference, light, viewpoint, sensor and sound nodes.
#pragma once

#include <string>
#include <vector>

#include "core/nqvector.h"
#include "plugins/io/vrml/vrmlexport.h"
#include "plugins/io/vrml/vrmlimport.h"

// ---- export ----

// The groups make their node from the object's fields and convert their children into it.
class CObjectExportAnchor : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
};
class CObjectExportBillboard : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
};
class CObjectExportCollision : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
};
// The levels in the children's order; a range for each written level after the first.
class CObjectExportLOD : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
};
class CObjectExportSwitch : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
};
class CObjectExportInline : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
// A USE of the node its source was written as: only a source written earlier, and only with
// names.
class CObjectExportInstance : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
};

class CObjectExportLight : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
    vrml97::Node *ConvertPointLight();
    vrml97::Node *ConvertSpotLight();
    vrml97::Node *ConvertDistantLight();
};
class CObjectExportCamera : public CObjectExportLevel {
  public:
    using CObjectExportLevel::CObjectExportLevel;
    void ConvertToVRML() override;
    // The VRML rotation (axis, angle) that takes (0, 0, -1) to `direction` and (0, 1, 0)
    // towards `up`; (0, 0, 1, 0) when the direction has no length.
    static void Orientation(const NqVECTOR &direction, const NqVECTOR &up, float rotation[4]);
};

class CObjectExportSensorProximity : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportSensorVisibility : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportSensorTouch : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};
class CObjectExportSound : public CObjectExport {
  public:
    using CObjectExport::CObjectExport;
    void ConvertToVRML() override;
};

// ---- import ----

class CObjectImportAnchor : public CObjectImportLevel {
  public:
    using CObjectImportLevel::CObjectImportLevel;
    ~CObjectImportAnchor() override;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    char *m_Parameter = nullptr, *m_Url = nullptr, *m_Description = nullptr;
};
class CObjectImportBillboard : public CObjectImportLevel {
  public:
    using CObjectImportLevel::CObjectImportLevel;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    NqVECTOR m_Axis = {0, 0, 0};
};
class CObjectImportCollision : public CObjectImportLevel {
  public:
    using CObjectImportLevel::CObjectImportLevel;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    int m_Collide = 1;
};
// Each level after the first gets its range: the levels in order, mappings passed over.
class CObjectImportLOD : public CObjectImportLevel {
  public:
    using CObjectImportLevel::CObjectImportLevel;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    NqVECTOR m_Center = {0, 0, 0};
    std::vector<double> m_Ranges;
};
class CObjectImportSwitch : public CObjectImportLevel {
  public:
    using CObjectImportLevel::CObjectImportLevel;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    int m_WhichChoice = -1;
};
class CObjectImportInline : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    ~CObjectImportInline() override;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    char *m_Url = nullptr;
};

class CObjectImportLight : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    int m_Kind = 0; // 0 point, 1 directional, 2 spot
    NqVECTOR m_Center = {0, 0, 0}, m_Ray = {0, 0, 0}, m_Cone1 = {0, 0, 0}, m_Cone2 = {0, 0, 0};
    double m_CutOffHalf = 0, m_BeamHalf = 0, m_Intensity = 1.0;
    double m_BeamWidth = 0, m_CutOffAngle = 0;
};
class CObjectImportViewpoint : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    NqVECTOR m_Side = {1, 0, 0}, m_Up = {0, 1, 0}, m_Look = {0, 0, 1}, m_Eye = {0, 0, 0};
};
class CObjectImportSensorProximity : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    int m_Enabled = 1;
    NqVECTOR m_Center = {0, 0, 0}, m_Size = {0, 0, 0};
};
class CObjectImportSensorVisibility : public CObjectImportSensorProximity {
  public:
    using CObjectImportSensorProximity::CObjectImportSensorProximity;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
};
class CObjectImportSensorTouch : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    int m_Enabled = 1;
};
class CObjectImportSound : public CObjectImport {
  public:
    using CObjectImport::CObjectImport;
    ~CObjectImportSound() override;
    void Prepare(vrml97::SceneGraph &graph) override;
    void Create() override;
    char *m_Url = nullptr, *m_Description = nullptr;
    int m_Loop = 0;
    double m_Pitch = 1.0;
    int m_StartTime = 0, m_StopTime = 0;
    NqVECTOR m_Direction = {0, 0, 1}, m_Location = {0, 0, 0};
    double m_Priority = 0, m_Intensity = 1.0, m_MaxBack = 10, m_MinBack = 1, m_MaxFront = 10, m_MinFront = 1;
    int m_Spatialize = 1;
};

// A time of a file in whole seconds: truncated, and held to the range of an int (NaN: 0).
int WholeSeconds(double seconds);
