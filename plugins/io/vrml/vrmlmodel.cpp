// The VRML options model (2146, a file-format model 1691): no values of its own; each attribute
// is an option of the plug-in's configuration, written by SET (which the model announces to the
// option gadgets) and read by GET. Without a configuration a SET changes nothing.
#include "nqcode/nqimpexp.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "vrmlpriv.h"

namespace {

// Filled by RegisterVRMLModelClass, where a set cl also means the class is already registered, and
// released by model_dispatch when the class is freed.
NqCLASSREG model_reg;
using C = CVRMLConfiguration;

// The longest option text (what a registry value holds).
constexpr NqINT kLongestText = 511;

// The accessor signature has no room to say which option is meant, so the field is a template
// argument and every option gets a function of its own. Without a configuration the answer is 0,
// still reported as handled.
template <NqINT C::*F>
int int_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = g_VRMLConfig ? g_VRMLConfig->*F : 0;
    return 1;
}
// Any non-zero value is stored as 1, so 5 reads back as 1 and the field holds just 0 or 1 after a
// SET.
template <NqINT C::*F>
int flag_set(NqCLASS *, NqOBJ *, void *v)
{
    if (g_VRMLConfig) g_VRMLConfig->*F = *(const NqINT *)v ? 1 : 0;
    return 1;
}
// The value is stored as it comes. Limits belong to the option's row in model_attrs and are not
// tested here.
template <NqINT C::*F>
int int_set(NqCLASS *, NqOBJ *, void *v)
{
    if (g_VRMLConfig) g_VRMLConfig->*F = *(const NqINT *)v;
    return 1;
}
// Without a configuration this gives 0.0 even for ImportScale, whose row asks for values above 0,
// so the result is no usable scale then.
template <double C::*F>
int float_get(NqCLASS *, NqOBJ *, void *v)
{
    *(double *)v = g_VRMLConfig ? g_VRMLConfig->*F : 0.0;
    return 1;
}
template <double C::*F>
int float_set(NqCLASS *, NqOBJ *, void *v)
{
    if (g_VRMLConfig) g_VRMLConfig->*F = *(const double *)v;
    return 1;
}
// The caller receives the configuration's own pointer, not a copy, and null when there is no
// configuration.
template <char *C::*F>
int text_get(NqCLASS *, NqOBJ *, void *v)
{
    *(const char **)v = g_VRMLConfig ? g_VRMLConfig->*F : nullptr;
    return 1;
}
template <char *C::*F>
int text_set(NqCLASS *, NqOBJ *, void *v)
{
    // The argument points to a text pointer, not to the text. A null text leaves the old one in
    // place, while an empty string is passed on and stored like any other.
    const char *text = *(const char **)v;
    if (g_VRMLConfig && text) C::SetText(g_VRMLConfig->*F, text);
    return 1;
}
int fog_get(NqCLASS *, NqOBJ *, void *v)
{
    // The configuration keeps the colour as three doubles, while the attribute is one vector: r, s
    // and t carry elements 0, 1 and 2. Without a configuration the colour is black.
    NqVECTOR *c = (NqVECTOR *)v;
    const double *f = g_VRMLConfig ? g_VRMLConfig->ExportFogColor : nullptr;
    *c = f ? NqVECTOR{f[0], f[1], f[2]} : NqVECTOR{0, 0, 0};
    return 1;
}
int fog_set(NqCLASS *, NqOBJ *, void *v)
{
    // The reverse of fog_get, in the same element order. The components are not clamped.
    const NqVECTOR *c = (const NqVECTOR *)v;
    if (g_VRMLConfig) {
        g_VRMLConfig->ExportFogColor[0] = c->r;
        g_VRMLConfig->ExportFogColor[1] = c->s;
        g_VRMLConfig->ExportFogColor[2] = c->t;
    }
    return 1;
}

// Flags and numbers are both NqINT fields and share int_get. They differ in the setter, which here
// reduces the value to 0 or 1.
template <NqINT C::*F>
NqAttr on_off(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_BOOLEAN, int_get<F>, flag_set<F>);
}
// The attribute is returned by value, so a row can chain its limits onto it, as ExportU does with
// range.
template <NqINT C::*F>
NqAttr number(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_INTEGER, int_get<F>, int_set<F>);
}
template <double C::*F>
NqAttr real(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_FLOAT, float_get<F>, float_set<F>);
}
// The length limit is applied here, so no text row has to repeat it.
template <char *C::*F>
NqAttr text(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_STRING, text_get<F>, text_set<F>).max_length(kLongestText);
}

// A row binds a name and a tag to a configuration field, and its helper must suit the field's
// type, or the member pointer does not compile. The table is passed on without a count, so the
// empty entry has to stay last.
const NqTAGNAME model_attrs[] = {
    real<&C::ImportScale>("ImportScale", NqVRMLMA_ImportScale).above(0),
    on_off<&C::ImportCenter>("ImportCenter", NqVRMLMA_ImportCenter),
    on_off<&C::ImportHandles>("ImportHandles", NqVRMLMA_ImportHandles),
    on_off<&C::ImportAppearance>("ImportAppearance", NqVRMLMA_ImportAppearance),
    on_off<&C::ImportMaterial>("ImportMaterial", NqVRMLMA_ImportMaterial),
    on_off<&C::ImportUseExistingMaterials>("ImportUseExistingMaterials", NqVRMLMA_ImportUseExistingMaterials),
    on_off<&C::ImportSmooth>("ImportSmooth", NqVRMLMA_ImportSmooth),
    on_off<&C::ExportAppearance>("ExportAppearance", NqVRMLMA_ExportAppearance),
    on_off<&C::ExportNormals>("ExportNormals", NqVRMLMA_ExportNormals),
    on_off<&C::ExportUVs>("ExportUVs", NqVRMLMA_ExportUVs),
    on_off<&C::ExportFaceUVs>("ExportFaceUVs", NqVRMLMA_ExportFaceUVs),
    on_off<&C::ExportSeparate>("ExportSeparate", NqVRMLMA_ExportSeparate),
    on_off<&C::ExportVisible>("ExportVisible", NqVRMLMA_ExportVisible),
    on_off<&C::ExportColors>("ExportColors", NqVRMLMA_ExportColors),
    on_off<&C::ExportNames>("ExportNames", NqVRMLMA_ExportNames),
    on_off<&C::ExportAnimations>("ExportAnimations", NqVRMLMA_ExportAnimations),
    on_off<&C::ExportConvertAll>("ExportConvertAll", NqVRMLMA_ExportConvertAll),
    number<&C::ExportU>("ExportU", NqVRMLMA_ExportU).range(1, 1000),
    number<&C::ExportV>("ExportV", NqVRMLMA_ExportV).range(1, 1000),
    text<&C::ExportInfo>("ExportInfo", NqVRMLMA_ExportInfo),
    text<&C::ExportTitle>("ExportTitle", NqVRMLMA_ExportTitle),
    real<&C::ExportAvatar1>("ExportAvatar1", NqVRMLMA_ExportAvatar1).unit("m"),
    real<&C::ExportAvatar2>("ExportAvatar2", NqVRMLMA_ExportAvatar2).unit("m"),
    real<&C::ExportAvatar3>("ExportAvatar3", NqVRMLMA_ExportAvatar3).unit("m"),
    number<&C::ExportHeadlight>("ExportHeadlight", NqVRMLMA_ExportHeadlight),
    real<&C::ExportSpeed>("ExportSpeed", NqVRMLMA_ExportSpeed),
    number<&C::ExportType>("ExportType", NqVRMLMA_ExportType),
    real<&C::ExportLimit>("ExportLimit", NqVRMLMA_ExportLimit),
    on_off<&C::ExportFog>("ExportFog", NqVRMLMA_ExportFog),
    NqAccess("ExportFogColor", NqVRMLMA_ExportFogColor, NqTID_VECTOR, fog_get, fog_set),
    number<&C::ExportFogType>("ExportFogType", NqVRMLMA_ExportFogType),
    real<&C::ExportFogRange>("ExportFogRange", NqVRMLMA_ExportFogRange),
    on_off<&C::ExportBackground>("ExportBackground", NqVRMLMA_ExportBackground),
    number<&C::ExportSkyValues>("ExportSkyValues", NqVRMLMA_ExportSkyValues).ceiling(1000),
    on_off<&C::ExportSky>("ExportSky", NqVRMLMA_ExportSky),
    number<&C::ExportGroundValues>("ExportGroundValues", NqVRMLMA_ExportGroundValues).ceiling(1000),
    on_off<&C::ExportGround>("ExportGround", NqVRMLMA_ExportGround),
    text<&C::ExportPanoramaTop>("ExportPanoramaTop", NqVRMLMA_ExportPanoramaTop),
    text<&C::ExportPanoramaBottom>("ExportPanoramaBottom", NqVRMLMA_ExportPanoramaBottom),
    text<&C::ExportPanoramaLeft>("ExportPanoramaLeft", NqVRMLMA_ExportPanoramaLeft),
    text<&C::ExportPanoramaRight>("ExportPanoramaRight", NqVRMLMA_ExportPanoramaRight),
    text<&C::ExportPanoramaFront>("ExportPanoramaFront", NqVRMLMA_ExportPanoramaFront),
    text<&C::ExportPanoramaBack>("ExportPanoramaBack", NqVRMLMA_ExportPanoramaBack),
    NqTAGNAME{},
};
// Routes name the objects they animate: whatever switches the animations on (a gadget, a macro,
// a script) switches the names on with them, through a SET of its own so that it is announced.
void model_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int)
{
    // The stored values are tested, so this relies on running after the setters. It also ends the
    // recursion: once the inner SET has turned ExportNames on, another call returns here.
    if (!g_VRMLConfig || !g_VRMLConfig->ExportAnimations || g_VRMLConfig->ExportNames) return;
    // Names follow only a SET that included ExportAnimations. With animations already on, a SET of
    // ExportNames alone to 0 finds no such tag and the names stay off, but setting
    // ExportAnimations to 1 again brings them back.
    for (NqTAG *t = taken; t && t->ident != NqTAG_END; t++)
        if (t->ident == NqVRMLMA_ExportAnimations) {
            NqSetAttrs(obj, NqVRMLMA_ExportNames, NqIntToWord(1), NqTAG_END);
            return;
        }
}
// Joins the option table to model_changed, through which model_dispatch serves both.
const NqATTRCLASS model_class = {model_attrs, nullptr, "VRML options", nullptr, model_changed, nullptr};

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The class is also an object, and the two pointers match when the message concerns this class
    // itself. There is no return, so the message still goes on to the handling below.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
    // The answer is set by the handler, so it is read only when the handler reports the method as
    // dealt with. Other methods go to the superclass.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterVRMLModelClass(NqAPP *app)
{
    // A repeated call succeeds without registering twice.
    if (model_reg.cl) return 1;
    // The definition points to these tags, and both are static, so the pointers stay valid after
    // the function returns.
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_FILEFORMATMODEL, NqCLID_VRMLMODEL, model_dispatch, 0, "VRML", "nqvrml", NULL, 0, tags, "Nordquil"};
    // The base class must exist before a class derived from it, hence the order. If the base
    // fails, the model is not registered and the result is 0.
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}
