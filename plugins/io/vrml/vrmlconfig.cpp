// The VRML options and their storage in the user registry section "nqvrml": every value a text,
// flags and integers as "%i", the import scale, avatar sizes, limit and speed as "%g", the fog
// colour and range as "%f"; the sky and ground colour curves as point lists.
#include "plugins/io/vrml/vrmlconfig.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nqobj/nqcurve.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlconvert.h"

namespace {

constexpr const char *kSection = "nqvrml";
constexpr const char *kInfo = "This VRML file was exported with nqvrml for Nordquil3D";
constexpr const char *kTitle = "nqvrml for Nordquil3D";

// The two double kinds are read alike and differ when written: 0.5 becomes "0.5" as DOUBLE_G and
// "0.500000" as DOUBLE_F.
enum Kind { FLAG, INT, DOUBLE_G, DOUBLE_F, TEXT };

// Ties a registry name to a field of the configuration. One of i, d and t is set, according to
// kind, except for a fog colour, where all three are null and element is used.
struct Value {
    const char *name;
    Kind kind;
    NqINT CVRMLConfiguration::*i;
    double CVRMLConfiguration::*d;
    char *CVRMLConfiguration::*t;
    // Index plus one, so that 0 can mean "not a fog colour": fog(name, 2) stores 3 and reaches
    // ExportFogColor[2].
    int element; // for the fog colour
};

constexpr Value flag(const char *n, NqINT CVRMLConfiguration::*f) { return {n, FLAG, f, nullptr, nullptr, 0}; }
constexpr Value integer(const char *n, NqINT CVRMLConfiguration::*f) { return {n, INT, f, nullptr, nullptr, 0}; }
constexpr Value dbl(const char *n, double CVRMLConfiguration::*f) { return {n, DOUBLE_G, nullptr, f, nullptr, 0}; }
constexpr Value dblf(const char *n, double CVRMLConfiguration::*f) { return {n, DOUBLE_F, nullptr, f, nullptr, 0}; }
constexpr Value text(const char *n, char *CVRMLConfiguration::*f) { return {n, TEXT, nullptr, nullptr, f, 0}; }
constexpr Value fog(const char *n, int e) { return {n, DOUBLE_F, nullptr, nullptr, nullptr, e + 1}; }

using C = CVRMLConfiguration;

// The values in the order they are read (the configuration's field order).
const Value kRead[] = {
    flag("ImportCenter", &C::ImportCenter),
    flag("ImportHandles", &C::ImportHandles),
    dbl("ImportScale", &C::ImportScale),
    flag("ImportAppearance", &C::ImportAppearance),
    flag("ImportSmooth", &C::ImportSmooth),
    flag("ImportMaterial", &C::ImportMaterial),
    flag("ImportUseExistingMaterials", &C::ImportUseExistingMaterials),
    flag("ExportAppearance", &C::ExportAppearance),
    flag("ExportNormals", &C::ExportNormals),
    flag("ExportUVs", &C::ExportUVs),
    flag("ExportFaceUVs", &C::ExportFaceUVs),
    flag("ExportSeparate", &C::ExportSeparate),
    flag("ExportVisible", &C::ExportVisible),
    flag("ExportNames", &C::ExportNames),
    flag("ExportColors", &C::ExportColors),
    flag("ExportAnimations", &C::ExportAnimations),
    flag("ExportConvertAll", &C::ExportConvertAll),
    integer("ExportU", &C::ExportU),
    integer("ExportV", &C::ExportV),
    text("ExportInfo", &C::ExportInfo),
    text("ExportTitle", &C::ExportTitle),
    dbl("ExportAvatar1", &C::ExportAvatar1),
    dbl("ExportAvatar2", &C::ExportAvatar2),
    dbl("ExportAvatar3", &C::ExportAvatar3),
    integer("ExportHeadlight", &C::ExportHeadlight),
    dbl("ExportSpeed", &C::ExportSpeed),
    integer("ExportType", &C::ExportType),
    dbl("ExportLimit", &C::ExportLimit),
    flag("ExportFog", &C::ExportFog),
    fog("ExportFogColorR", 0),
    fog("ExportFogColorG", 1),
    fog("ExportFogColorB", 2),
    integer("ExportFogType", &C::ExportFogType),
    dblf("ExportFogRange", &C::ExportFogRange),
    flag("ExportBackground", &C::ExportBackground),
    flag("ExportSky", &C::ExportSky),
    integer("ExportSkyValues", &C::ExportSkyValues),
    flag("ExportGround", &C::ExportGround),
    integer("ExportGroundValues", &C::ExportGroundValues),
    text("ExportPanoramaLeft", &C::ExportPanoramaLeft),
    text("ExportPanoramaRight", &C::ExportPanoramaRight),
    text("ExportPanoramaTop", &C::ExportPanoramaTop),
    text("ExportPanoramaBottom", &C::ExportPanoramaBottom),
    text("ExportPanoramaFront", &C::ExportPanoramaFront),
    text("ExportPanoramaBack", &C::ExportPanoramaBack),
};

// The values in the order they are written (the panorama texts follow the curves).
const char *const kWriteOrder[] = {
    "ImportCenter",     "ImportHandles",      "ImportScale",
    "ImportAppearance", "ImportMaterial",     "ImportUseExistingMaterials",
    "ImportSmooth",     "ExportAppearance",   "ExportNormals",
    "ExportUVs",        "ExportFaceUVs",      "ExportSeparate",
    "ExportVisible",    "ExportNames",        "ExportColors",
    "ExportAnimations", "ExportConvertAll",   "ExportU",
    "ExportV",          "ExportInfo",         "ExportTitle",
    "ExportAvatar1",    "ExportAvatar2",      "ExportAvatar3",
    "ExportLimit",      "ExportHeadlight",    "ExportSpeed",
    "ExportType",       "ExportFog",          "ExportFogType",
    "ExportFogColorR",  "ExportFogColorG",    "ExportFogColorB",
    "ExportFogRange",   "ExportBackground",   "ExportSky",
    "ExportGround",     "ExportGroundValues", "ExportSkyValues",
};
const char *const kPanoramaOrder[] = {"ExportPanoramaLeft",   "ExportPanoramaRight", "ExportPanoramaTop",
                                      "ExportPanoramaBottom", "ExportPanoramaFront", "ExportPanoramaBack"};

// A linear search by exact name. An unknown name gives nullptr, and WriteRegistry then skips it
// silently, so a name added to a write order also needs its entry in kRead.
const Value *find(const char *name)
{
    for (const Value &v : kRead)
        if (!strcmp(v.name, name)) return &v;
    return nullptr;
}

void read_value(C &c, const Value &v, const char *s)
{
    switch (v.kind) {
    case FLAG:
    // Text that does not start with a number reads as 0, and trailing text is ignored: "12abc"
    // gives 12.
    case INT: c.*(v.i) = (NqINT)strtol(s, nullptr, 10); break;
    case DOUBLE_G:
    case DOUBLE_F:
        // Tested first, because a fog colour has no member pointer to follow.
        if (v.element)
            c.ExportFogColor[v.element - 1] = strtod(s, nullptr);
        else
            c.*(v.d) = strtod(s, nullptr);
        break;
    // SetText stores a copy, which is needed as s is the buffer that ReadRegistry fills again for
    // the next value.
    case TEXT: C::SetText(c.*(v.t), s); break;
    }
}

// The value's text; false for a text that is not set.
bool format_value(const C &c, const Value &v, char *out, size_t size)
{
    switch (v.kind) {
    case FLAG:
    case INT: snprintf(out, size, "%i", (int)(c.*(v.i))); return true;
    case DOUBLE_G: snprintf(out, size, "%g", c.*(v.d)); return true;
    case DOUBLE_F: snprintf(out, size, "%f", v.element ? c.ExportFogColor[v.element - 1] : c.*(v.d)); return true;
    case TEXT:
        // A text that is not set leaves its registry entry as it was, whereas an empty one is
        // written.
        if (!(c.*(v.t))) return false;
        // Longer text is cut to fit: with the 580-byte buffer of WriteRegistry, 579 characters are
        // kept.
        snprintf(out, size, "%s", c.*(v.t));
        return true;
    }
    return false;
}

// The registry names of one colour curve, which consists of three point lists with a count each.
struct CurveNames {
    const char *type;
    const char *counts[3];
    const char *prefix; // "SkyCurve" or "GroundCurve"
};
const CurveNames kSky = {
    "ExportSkyCurveType", {"ExportSkyCurve1Points", "ExportSkyCurve2Points", "ExportSkyCurve3Points"}, "SkyCurve"};
const CurveNames kGround = {"ExportGroundCurveType",
                            {"ExportGroundCurve1Points", "ExportGroundCurve2Points", "ExportGroundCurve3Points"},
                            "GroundCurve"};

// The most points a stored curve is read with (the curve class holds no more).
constexpr int kMostPoints = NqCURVE_MAXPOINTS;

// Entry names number the lists from 1 and the points from 0: the third point of the first sky list
// has its x in "SkyCurve1PointX2". write_curve must build the same names.
void read_curves(NqAPP *app, void *h, const CurveNames &n, NqINT &type, std::vector<NqVECTOR> *lists)
{
    char buf[NqREG_VALUE_SIZE];
    // Without a stored type the caller's value stays.
    if (NqAppReadRegistry(app, h, n.type, buf)) type = (NqINT)strtol(buf, nullptr, 10);
    for (int k = 0; k < 3; k++) {
        // Cleared before the count is looked up, so a list without a stored count ends up empty.
        lists[k].clear();
        if (!NqAppReadRegistry(app, h, n.counts[k], buf)) continue;
        long count = strtol(buf, nullptr, 10);
        // Limits the loop whatever number is stored; a negative or unreadable count gives no
        // points.
        if (count > kMostPoints) count = kMostPoints;
        // Declared outside the loop, so a coordinate missing from the registry repeats that of the
        // point before, or is 0 for the first point.
        double x = 0, y = 0;
        for (long i = 0; i < count; i++) {
            char name[64];
            snprintf(name, sizeof name, "%s%iPointX%li", n.prefix, k + 1, i);
            if (NqAppReadRegistry(app, h, name, buf)) x = strtod(buf, nullptr);
            snprintf(name, sizeof name, "%s%iPointY%li", n.prefix, k + 1, i);
            if (NqAppReadRegistry(app, h, name, buf)) y = strtod(buf, nullptr);
            lists[k].push_back(NqVECTOR{x, y, 0.0});
        }
    }
}

void write_curve(NqAPP *app, void *h, const CurveNames &n, NqINT type, const std::vector<NqVECTOR> *lists)
{
    char buf[580], name[64];
    snprintf(buf, sizeof buf, "%i", (int)type);
    NqAppWriteRegistryString(app, h, n.type, buf);
    for (int k = 0; k < 3; k++) {
        const std::vector<NqVECTOR> &points = lists[k];
        for (size_t i = 0; i < points.size(); i++) {
            snprintf(name, sizeof name, "%s%iPointX%i", n.prefix, k + 1, (int)i);
            snprintf(buf, sizeof buf, "%f", points[i].r);
            NqAppWriteRegistryString(app, h, name, buf);
            snprintf(name, sizeof name, "%s%iPointY%i", n.prefix, k + 1, (int)i);
            snprintf(buf, sizeof buf, "%f", points[i].s);
            NqAppWriteRegistryString(app, h, name, buf);
        }
        // The count decides how much read_curves takes. When a curve has shrunk from 5 points to
        // 3, the entries of points 3 and 4 may remain in the registry but are not read.
        snprintf(buf, sizeof buf, "%i", (int)points.size());
        NqAppWriteRegistryString(app, h, n.counts[k], buf);
    }
}

// What a curve leaving the configuration shows is what the next one starts from.
void keep_points(NqOBJ *curve, NqINT &type, std::vector<NqVECTOR> *lists)
{
    // type and the lists belong to the configuration and are overwritten with what the curve has
    // now.
    NqGetAttrs(curve, NqCURVA_Type, &type, NqTAG_END);
    const NqINT pointTags[3] = {NqCURVA_Points, NqCURVA_Points1, NqCURVA_Points2};
    const NqINT countTags[3] = {NqCURVA_PointCount0, NqCURVA_PointCount1, NqCURVA_PointCount2};
    for (int k = 0; k < 3; k++) {
        NqVECTOR *points = nullptr;
        NqINT count = 0;
        NqGetAttrs(curve, pointTags[k], &points, countTags[k], &count, NqTAG_END);
        // The points are copied, so they outlive the curve; a list without points is emptied so
        // that no older ones remain.
        if (points && count > 0)
            lists[k].assign(points, points + count);
        else
            lists[k].clear();
    }
}

} // namespace

CVRMLConfiguration::CVRMLConfiguration()
{
    // The defaults go in first and ReadRegistry then replaces those with a stored entry; without
    // an application or a stored section they stand.
    SetText(ExportInfo, kInfo);
    SetText(ExportTitle, kTitle);
    ReadRegistry();
}

CVRMLConfiguration::~CVRMLConfiguration()
{
    // Setting a text to null frees it, so walking the table covers each text field listed there;
    // one left out of kRead would not be freed.
    for (const Value &v : kRead)
        if (v.kind == TEXT) SetText(this->*(v.t), nullptr);
    // Stores the last points in the vectors, which still exist while the destructor's body runs.
    ReleaseCurves();
}

// Replaces the text with a copy of its own and frees the old one; a null text clears the field.
// The field must hold null or a string made by NqStrDup.
void CVRMLConfiguration::SetText(char *&field, const char *text)
{
    if (field == text) return;
    // Copied before the old string is freed, so text may point into that string.
    char *copy = text ? NqStrDup(text) : nullptr;
    NqStrFree(field);
    field = copy;
}

void CVRMLConfiguration::ReleaseCurves()
{
    ReleaseCurve(true);
    ReleaseCurve(false);
}

void CVRMLConfiguration::ReleaseCurve(bool sky)
{
    NqOBJ *&curve = sky ? SkyCurve : GroundCurve;
    if (!curve) return;
    // The points are taken while the configuration still holds its reference; after the next line
    // the curve may be gone.
    keep_points(curve, sky ? ExportSkyCurveType : ExportGroundCurveType, sky ? SkyPoints : GroundPoints);
    // Gives back one reference instead of deleting, so a curve that others hold lives on.
    NqSendMsgA3(curve, NqRM_UNREF, NULL, NULL, NULL);
    curve = nullptr;
}

void CVRMLConfiguration::ReadRegistry()
{
    NqAPP *app = g_VRMLApp;
    // Without an application or a section nothing is read and the present values stay.
    void *h = app ? NqAppOpenRegistry(app, NqREG_USER, kSection) : nullptr;
    if (!h) return;
    char buf[NqREG_VALUE_SIZE];
    // Entries missing from the registry leave their fields alone, so a partly filled section
    // changes just what it names.
    for (const Value &v : kRead)
        if (NqAppReadRegistry(app, h, v.name, buf)) read_value(*this, v, buf);
    read_curves(app, h, kSky, ExportSkyCurveType, SkyPoints);
    read_curves(app, h, kGround, ExportGroundCurveType, GroundPoints);
    NqAppCloseRegistry(app, h);
}

void CVRMLConfiguration::WriteRegistry()
{
    NqAPP *app = g_VRMLApp;
    // Unlike ReadRegistry, this creates the section, so the first save works where nothing was
    // stored before.
    void *h = app ? NqAppCreateRegistry(app, NqREG_USER, kSection) : nullptr;
    if (!h) return;
    NqAppBeginRegistryWrite(app, NqREG_USER);
    char buf[580];
    for (const char *name : kWriteOrder)
        if (const Value *v = find(name))
            if (format_value(*this, *v, buf, sizeof buf)) NqAppWriteRegistryString(app, h, name, buf);
    // The curves shown are what is kept.
    if (SkyCurve) {
        // The lists are brought up to date from the curve before they are written. Once
        // ReleaseCurve has dropped the curve, this block is skipped and the stored points stay as
        // last written.
        keep_points(SkyCurve, ExportSkyCurveType, SkyPoints);
        write_curve(app, h, kSky, ExportSkyCurveType, SkyPoints);
    }
    if (GroundCurve) {
        keep_points(GroundCurve, ExportGroundCurveType, GroundPoints);
        write_curve(app, h, kGround, ExportGroundCurveType, GroundPoints);
    }
    for (const char *name : kPanoramaOrder)
        if (const Value *v = find(name))
            if (format_value(*this, *v, buf, sizeof buf)) NqAppWriteRegistryString(app, h, name, buf);
    // The section is closed before the write that was begun on the user registry is ended.
    NqAppCloseRegistry(app, h);
    NqAppEndRegistryWrite(app, NqREG_USER);
}
