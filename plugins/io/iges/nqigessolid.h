// The solid entities: host cubes, cylinders, cones, cut cones and spheres written as blocks
// (150), right circular cylinders (154), cone frustums (156) and ellipsoids (168), and read back
// with spheres (158); solids of linear extrusion (164) and of revolution (162) read into the
// host's extrusion and revolved surface over their profile curve.
#pragma once

#include "nqigesentity.h"

namespace nqiges {

class CCube : public CEntity {
  public:
    explicit CCube(NqOBJ *object);
    ~CCube() override;
    void MakeParameters() override;
    int Prepare() override;
    int Create(CDirectAccess &table) override;
    int GetInstanceCount() override { return m_Instance; }
    static int C_InstanceCounter;

  private:
    NqVECTOR m_P0 = {0, 0, 0}, m_P1 = {1, 0, 0}, m_P2 = {0, 1, 0}, m_P3 = {0, 0, 1};
    int m_Instance;
};

class CCylinder : public CEntity {
  public:
    explicit CCylinder(NqOBJ *object);
    ~CCylinder() override;
    void MakeParameters() override;
    int Prepare() override;
    int Create(CDirectAccess &table) override;
    int GetInstanceCount() override { return m_Instance; }
    static int C_InstanceCounter;

  private:
    NqVECTOR m_A = {1, 0, 0}, m_B = {0, 1, 0}, m_W = {0, 0, 1}, m_Bottom = {0, 0, 0}, m_Top = {0, 0, 1};
    int m_Instance;
};

class CCone : public CEntity {
  public:
    explicit CCone(NqOBJ *object);
    ~CCone() override;
    void MakeParameters() override;
    int Prepare() override;
    int Create(CDirectAccess &table) override;
    int GetInstanceCount() override { return m_Instance; }
    static int C_InstanceCounter;

  private:
    // A cone frustum with equal faces is a cylinder.
    int CreateCylinder();

    NqVECTOR m_A = {1, 0, 0}, m_B = {0, 1, 0}, m_W = {0, 0, -1}, m_Apex = {0, 0, 1}, m_Base = {0, 0, 0},
             m_Top = {0, 0, 1}, m_N2 = {0, 0, 0}, m_M2 = {0, 0, 0};
    int m_Frustum = 0;
    bool m_Cylinder = false;
    double m_Height = 0;
    int m_Instance;
};

class CSphere : public CEntity {
  public:
    explicit CSphere(NqOBJ *object);
    ~CSphere() override;
    void MakeParameters() override;
    int Prepare() override;
    int Create(CDirectAccess &table) override;
    int GetInstanceCount() override { return m_Instance; }
    static int C_InstanceCounter;

  private:
    int PrepareSphere();
    int PrepareEllipsoid();
    int CreateSphere();
    int CreateEllipsoid();

    int m_Instance;
    NqVECTOR m_A = {1, 0, 0}, m_B = {0, 1, 0}, m_W = {0, 0, 1}, m_Centre = {0, 0, 0};
};

class CSolidOfExtrusion : public CEntity {
  public:
    explicit CSolidOfExtrusion(NqOBJ *object) : CEntity(object) {}
    int Create(CDirectAccess &table) override;
};

class CSolidOfRevolution : public CEntity {
  public:
    explicit CSolidOfRevolution(NqOBJ *object) : CEntity(object) {}
    int Create(CDirectAccess &table) override;
};

} // namespace nqiges
