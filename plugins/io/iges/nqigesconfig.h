// The option store of the IGES export and import: one for the process, filled from the user's
// registry section "nqiges" when it is made and written back at every format object's deletion.
#pragma once

#include "oops/nqapp.h"

namespace nqiges {

// The lists some options index.
enum { UNIT_COUNT = 10, TRIM_COUNT = 3, SDS_COUNT = 3, TERMINATOR_COUNT = 3, POLYLINE_COUNT = 4 };
extern const char *const UnitLabels[UNIT_COUNT + 1];

// The values, in the order of the registry record.
struct ConfigValues {
    char *Author = nullptr;
    char *Organization = nullptr;
    char *Sender = nullptr;
    char *Receiver = nullptr;
    int Unit = 4;
    int TrimExport = 2;
    int SDSExport = 2;
    double ModelScale = 1.0;
    double Scale = 1.0;
    double Tolerance = 0.0001;
    int Hierarchy = 1;
    int SeparateLevels = 0;
    int ConcatSDSMesh = 0;
    int Terminator = 0;
    int CurvesToBezier = 0;
    int PolylineImport = 1;
    int InvisibleConstructors = 1;
    int PolyForceClosed = 1;
    double PolyhedronDepth = 0.0;
    double ImportScaleValue = 1.0;
    double ImportTolerance = 0.0;
    int AutoScale = 0;
    int IGESScale = 1;
    int CenterHandles = 0;
    int CenterModel = 1;
    int ShowImportDialog = 1;
    int GroupByColor = 0;
    int YAsUp = 1;
    int NoDuplicates = 0;
    int NoTrimming = 0;
};

class CConfiguration : public ConfigValues {
  public:
    CConfiguration();
    CConfiguration(const CConfiguration &) = delete;
    CConfiguration &operator=(const CConfiguration &) = delete;
    virtual ~CConfiguration();

    void ReadRegistry();
    void WriteRegistry() const;

    void SetAuthor(const char *text) { Replace(&Author, text); }
    void SetOrganization(const char *text) { Replace(&Organization, text); }
    void SetSender(const char *text) { Replace(&Sender, text); }
    void SetReceiver(const char *text) { Replace(&Receiver, text); }

    // The application the format class was registered in (NULL while it is missing).
    static NqAPP *App();

  private:
    static void Replace(char **field, const char *text);
};

} // namespace nqiges
