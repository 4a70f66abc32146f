/*
 * The VRML-only object classes of the VRML plug-in: the grouping and leaf nodes VRML97 has and
 * the scene has no object for, kept as objects so that they survive an import, editing, the
 * scene file and a later export. Five groups under the level (143): anchor, billboard,
 * collision, level of detail and switch, whose children are ordinary objects; five leaves under
 * the primitive (140): inline, the three sensors and the sound.
 *
 * Each class's fields are the rows of its attribute table; the scene-file record holds them
 * after the superclasses' fields, in the order of the table's `saved` places. A new object is
 * named after its class's description and a number that counts every object of the class made
 * so far ("VRML Switch1", "VRML Switch2", ...).
 */
#pragma once

#include "oops/nqapp.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

#define NqCLID_PRIMANCHOR 2149u
#define NqCLID_PRIMBILLBOARD 2150u
#define NqCLID_PRIMCOLLISION 2151u
#define NqCLID_PRIMINLINE 2152u
#define NqCLID_PRIMLOD 2153u
#define NqCLID_PRIMSENSORPROXIMITY 2154u
#define NqCLID_PRIMSENSORTOUCH 2155u
#define NqCLID_PRIMSENSORVISIBILITY 2156u
#define NqCLID_PRIMSOUND 2157u
#define NqCLID_PRIMSWITCH 2158u

/* Texts are char * (copied on SET; GET gives the object's own, NULL allowed); vectors and
   doubles go through a pointer to an NqVECTOR or a double; the rest are integers. */
#define NqANCHORA_Parameter 2149500
#define NqANCHORA_Url 2149501
#define NqANCHORA_Description 2149502
#define NqBILLBOARDA_AxisOfRotation 2150500
#define NqCOLLISIONA_Collide 2151500
#define NqINLINEA_Url 2152500
#define NqLODA_Center 2153500
#define NqLODA_Algorithm 2153501 /* 0 partitioning tree, 1 remove shortest edge */
#define NqLODA_Ratio 2153502
/* A double on the tag, kept as a whole number from 1 to NqLOD_MAXLEVELS: SET keeps value + 0.5
   truncated. */
#define NqLODA_Levels 2153503
/* SET generates the reduced levels (the value is not used); GET gives nothing. */
#define NqLODA_Generate 2153504
/* The distance from which a child level of a LOD is shown: a float-typed attribute the level
   keeps (a pointer to a double). */
#define NqLODA_Range ((NqINT)(NqTT_FMASK | 2153501))
#define NqPROXSENSA_Center 2154500
#define NqPROXSENSA_Size 2154501
#define NqPROXSENSA_Enabled 2154502
#define NqTOUCHSENSA_Enabled 2155500
/* The name of the object a sensor drives, on all three sensors. */
#define NqSENSORA_Target 2156500
#define NqVISSENSA_Center 2156501
#define NqVISSENSA_Size 2156502
#define NqVISSENSA_Enabled 2156503
#define NqSOUNDA_Url 2157500
#define NqSOUNDA_Description 2157501
#define NqSOUNDA_Loop 2157502
#define NqSOUNDA_Pitch 2157503
#define NqSOUNDA_StartTime 2157504 /* whole seconds */
#define NqSOUNDA_StopTime 2157505
#define NqSOUNDA_Direction 2157506
#define NqSOUNDA_Location 2157507
#define NqSOUNDA_Priority 2157508
#define NqSOUNDA_Intensity 2157509
#define NqSOUNDA_MaxBack 2157510
#define NqSOUNDA_MinBack 2157511
#define NqSOUNDA_MaxFront 2157512
#define NqSOUNDA_MinFront 2157513
#define NqSOUNDA_Spatialize 2157514
#define NqSWITCHA_WhichChoice 2158500 /* -1: none shown */

/* The most reduced levels a LOD generates. */
#define NqLOD_MAXLEVELS 100

class CProgressBar;

// What each VRML-only class is: its id, its description (the prefix of new objects' names),
// its record version, whether it is a group, its table and the count of objects made of it so
// far (never counted down). One per class.
class CPrim {
  public:
    CPrim(NqCLID clid, const char *className, const char *description, int version, bool level,
          const NqATTRCLASS *table)
        : m_Clid(clid), m_ClassName(className), m_Name(description), m_Version(version), m_Level(level), m_Table(table)
    {
    }
    NqCLID GetClid() const { return m_Clid; }
    const char *GetClassName() const { return m_ClassName; }
    const char *GetName() const { return m_Name; }
    int GetVersion() const { return m_Version; }
    bool IsLevel() const { return m_Level; }
    const NqATTRCLASS *GetTable() const { return m_Table; }
    int GetInstanceCount() const { return m_InstanceCount; }
    // A new object of the class was made: its number.
    int Counted() { return ++m_InstanceCount; }

    // The class of an id, NULL for any other.
    static CPrim *CreatePrimitive(NqCLID clid);

  private:
    NqCLID m_Clid;
    const char *m_ClassName;
    const char *m_Name;
    int m_Version;
    bool m_Level;
    const NqATTRCLASS *m_Table;
    int m_InstanceCount = 0;
};

// The registrations, in the plug-in's order; 1, or 0 when the superclass or the class could not
// be registered.
int RegisterVRMLPrimClasses(NqAPP *app);

// The LOD's reduced levels made again from its children (see NqLODA_Generate).
void CreateLODs(NqOBJ *lod);
// A copy of a level reduced for level i: every child first, then the object itself when the
// reducer takes it, with ratio^i.
void ReduceObjects(NqOBJ *object, double ratio, int algorithm, int level, CProgressBar *progress);
