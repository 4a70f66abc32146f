// The VRML plug-in's options: one configuration shared by every format object, filled from the
// user registry section "nqvrml" and written back after each load and save.
#pragma once

#include <vector>

#include "core/nqvector.h"
#include "oops/nqoops.h"

class CVRMLConfiguration {
  public:
    CVRMLConfiguration(); // the defaults, then the registry
    ~CVRMLConfiguration();
    CVRMLConfiguration(const CVRMLConfiguration &) = delete;
    CVRMLConfiguration &operator=(const CVRMLConfiguration &) = delete;

    void ReadRegistry();
    void WriteRegistry();
    // Replaces an owned text by a copy (NULL clears it).
    static void SetText(char *&field, const char *text);
    // The curve objects leave the configuration (their references released), their points and
    // types kept as the stored lists a new curve is seeded from.
    void ReleaseCurves();
    void ReleaseCurve(bool sky);

    NqINT ImportCenter = 1;
    NqINT ImportHandles = 1;
    double ImportScale = 1.0;
    NqINT ImportAppearance = 1;
    NqINT ImportSmooth = 1;
    NqINT ImportMaterial = 0;
    NqINT ImportUseExistingMaterials = 0;
    NqINT ExportAppearance = 1;
    NqINT ExportNormals = 1;
    NqINT ExportUVs = 1;
    NqINT ExportFaceUVs = 0;
    NqINT ExportSeparate = 0;
    NqINT ExportVisible = 1;
    NqINT ExportNames = 1;
    NqINT ExportColors = 1;
    NqINT ExportAnimations = 1;
    NqINT ExportConvertAll = 0;
    NqINT ExportU = 10;
    NqINT ExportV = 10;
    char *ExportInfo = nullptr;
    char *ExportTitle = nullptr;
    double ExportAvatar1 = 0.25;
    double ExportAvatar2 = 1.6;
    double ExportAvatar3 = 0.75;
    NqINT ExportHeadlight = 1;
    double ExportSpeed = 1.0;
    NqINT ExportType = 0;
    double ExportLimit = 0.0;
    NqINT ExportFog = 0;
    double ExportFogColor[3] = {1.0, 1.0, 1.0};
    NqINT ExportFogType = 0;
    double ExportFogRange = 0.0;
    NqINT ExportBackground = 0;
    NqINT ExportSky = 1;
    NqINT ExportSkyValues = 10;
    NqOBJ *SkyCurve = nullptr; // a curve 49 of three curves, referenced
    NqINT ExportGround = 0;
    NqINT ExportGroundValues = 10;
    NqOBJ *GroundCurve = nullptr;
    char *ExportPanoramaLeft = nullptr;
    char *ExportPanoramaRight = nullptr;
    char *ExportPanoramaTop = nullptr;
    char *ExportPanoramaBottom = nullptr;
    char *ExportPanoramaFront = nullptr;
    char *ExportPanoramaBack = nullptr;
    NqINT ExportSkyCurveType = 1;
    NqINT ExportGroundCurveType = 1;
    // The stored points of the red, green and blue curves (x, y; z unused).
    std::vector<NqVECTOR> SkyPoints[3];
    std::vector<NqVECTOR> GroundPoints[3];
};
