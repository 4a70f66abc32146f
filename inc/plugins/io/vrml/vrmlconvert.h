// The conversion driver of the VRML format objects: the import/export messages become one
// import (READOBJECTS) or the export tree and material table of a save, built and written at
// ENDWRITE.
#pragma once

#include <string>
#include <vector>

#include "plugins/io/vrml/vrmlconfig.h"
#include "plugins/io/vrml/vrmlexport.h"
#include "plugins/io/vrml/vrmlimport.h"
#include "plugins/io/vrml/vrmlobject.h"

namespace vrml97 {
class SceneGraph;
}

// The instance record of a format object (2169).
struct VRMLFormatData {
    NqOBJ *file;        // the file object (read mode: opened by the format)
    char fileName[256]; // at most 250 characters
    NqOBJ *primLayer;
    NqOBJ *currentLayer;
    NqOBJ *materialLayer;
    NqINT mode; // 0 write, 1 read
    NqOBJ *model;
    class CVRMLConvertVRML *converter;
};

class CVRMLConvert {
  public:
    struct Material {
        std::string name;
        std::string texture;
        bool hasTexture = false;
    };

    CVRMLConvert() = default;
    virtual ~CVRMLConvert();
    CVRMLConvert(const CVRMLConvert &) = delete;
    CVRMLConvert &operator=(const CVRMLConvert &) = delete;
    virtual int Import(VRMLFormatData *record) = 0;
    virtual int Export(VRMLFormatData *record) = 0;

    int BeginRead(NqCLASS *cl, NqOBJ *obj, void *tags);
    int ReadObjects(NqCLASS *cl, NqOBJ *obj, int replace);
    int EndRead(NqCLASS *cl, NqOBJ *obj, void *p3);
    int BeginWrite(NqCLASS *cl, NqOBJ *obj, void *p3);
    int WriteMaterials(NqCLASS *cl, NqOBJ *obj, NqOBJ *material);
    int WriteObjects(NqCLASS *cl, NqOBJ *obj, NqOBJ *object);
    int WriteObjectsBeginLevel(NqCLASS *cl, NqOBJ *obj, void *p3);
    int WriteObjectsEndLevel(NqCLASS *cl, NqOBJ *obj, void *p3);
    int EndWrite(NqCLASS *cl, NqOBJ *obj, void *p3);

    const char *GetTextureNameFromMaterial(const char *name) const;
    static const char *GetTextureName(NqOBJ *object);
    void ClearMaterials();
    int MaterialCount() const { return (int)m_Materials.size(); }
    const Material &MaterialAt(int i) const { return m_Materials[(size_t)i]; }

    NqOBJ *m_ProgressIndicator = nullptr;
    CObjectExportLevel *m_Root = nullptr;
    CObjectExportLevel *m_CurrentLevel = nullptr;
    CObjectExportLevel *m_NewLevel = nullptr;
    static CVRMLConfiguration *c_Config;
    // The layers a replacing import empties (prim layer first), once its file has been read.
    std::vector<NqOBJ *> m_ReplaceLayers;

  protected:
    std::vector<Material> m_Materials;
};

class CVRMLConvertVRML : public CVRMLConvert {
  public:
    CVRMLConvertVRML();
    ~CVRMLConvertVRML() override;
    int Import(VRMLFormatData *record) override;
    int Export(VRMLFormatData *record) override;

    void ScaleModel();
    void CenterModel();
    void CreateInfos(vrml97::SceneGraph *graph);
    void CreateFog(vrml97::SceneGraph *graph);
    void CreateBackground(vrml97::SceneGraph *graph);
    void CreateAnimations(VRMLFormatData *record, vrml97::SceneGraph *graph);
    static void ShowError(const CError &error, const char *text);
    static void DisplayErrorDialog(const char *text);
    // The number the next imported material gets: one above the largest number at the end of a
    // material name in the layer, 1 when there is none.
    static int NextMaterialIndex(NqOBJ *materialLayer);

    CObjectImportLevel m_ImportRoot;
    static NqOBJ *c_PrimLayer;
    static NqOBJ *c_MaterialLayer;
    static int matindex;
    static char c_ErrorText[256];
};

// The plug-in's globals: the application it registered in and the one configuration.
extern NqAPP *g_VRMLApp;
extern CVRMLConfiguration *g_VRMLConfig;
