// The group entity: host levels written as groups without back pointers (402 form 7) naming
// the directory numbers of their members, and groups (402 forms 1, 7, 14 and 15) read into
// host levels or, when grouping by colour, flattened with the group's matrix.
#pragma once

#include "nqigesentity.h"

namespace nqiges {

class CAssociativityInstance : public CEntity {
  public:
    explicit CAssociativityInstance(NqOBJ *object);
    ~CAssociativityInstance() override;
    void MakeParameters() override;
    int Create(CDirectAccess &table) override;
    int GetInstanceCount() override { return m_Instance; }
    static int C_InstanceCounter;

  private:
    int m_Instance;
};

} // namespace nqiges
