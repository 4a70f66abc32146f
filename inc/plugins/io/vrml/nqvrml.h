/*
 * The VRML plug-in nqvrml: VRML97 files (".wrl", first line "#VRML V2.0 utf8") read into the
 * scene and the scene written as VRML97, through the filer's loader and saver "VRML97".
 *
 * "VRML" (2169, a subclass of the import/export class 109) is the format class: one object per
 * load or save. It opens and closes its files itself; a read-mode object is made only for a file
 * whose first 15 characters are the VRML97 header (any other file is refused quietly, so that the
 * filer offers it on). Its converter (NqVRMLA_Converter) does the work: a save collects one
 * exporter per object into a tree of the scene's levels and builds and writes the whole file at
 * NqIEM_ENDWRITE; a load runs at NqIEM_READOBJECTS under the prim layer's exclusive lock, in one
 * undo step.
 *
 * The options live in one configuration shared by every format object (NqVRMLCA_Config), read
 * from the user registry section "nqvrml" and written back when a format object is deleted. The
 * options model 2146 (a file-format model 1691) writes its attributes into the configuration.
 */
#ifndef NQ_PLUGINS_IO_VRML_NQVRML_H
#define NQ_PLUGINS_IO_VRML_NQVRML_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VRML 2169u
#define NqCLID_VRMLMODEL 2146u
#define NqCLID_VRMLEXPORTGADGET 2147u
#define NqCLID_VRMLIMPORTGADGET 2148u

#define NqVRML_EXTENSION ".wrl"
#define NqVRML_HEADER "#VRML V2.0 utf8"
#define NqVRML_FORMATNAME "VRML97"

/* Attribute of a format object (GET, SET, creation): its CVRMLConvertVRML. */
#define NqVRMLA_Converter 2169500
/* Class attributes of 2169: the application the plug-in registered in; the configuration
   (CVRMLConfiguration *; SET deletes the current one and installs the one given). */
#define NqVRMLCA_App 2169501
#define NqVRMLCA_Config 2169502

/* Attributes of the options model 2146 (SET writes the configuration, GET reads it): flags and
   integers by value, doubles through a pointer to a double, the fog colour through a pointer to
   three doubles, texts as char * (copied; NULL is ignored). */
#define NqVRMLMA_ImportScale 2146500
#define NqVRMLMA_ImportCenter 2146501
#define NqVRMLMA_ImportHandles 2146502
#define NqVRMLMA_ImportAppearance 2146503
#define NqVRMLMA_ImportMaterial 2146504
#define NqVRMLMA_ImportUseExistingMaterials 2146505
#define NqVRMLMA_ImportSmooth 2146506
#define NqVRMLMA_ExportAppearance 2146507
#define NqVRMLMA_ExportNormals 2146508
#define NqVRMLMA_ExportUVs 2146509
#define NqVRMLMA_ExportFaceUVs 2146510
#define NqVRMLMA_ExportSeparate 2146511
#define NqVRMLMA_ExportVisible 2146512
#define NqVRMLMA_ExportColors 2146513
#define NqVRMLMA_ExportNames 2146514
#define NqVRMLMA_ExportAnimations 2146515
#define NqVRMLMA_ExportConvertAll 2146516
#define NqVRMLMA_ExportU 2146517
#define NqVRMLMA_ExportV 2146518
#define NqVRMLMA_ExportInfo 2146519
#define NqVRMLMA_ExportTitle 2146520
#define NqVRMLMA_ExportAvatar1 2146521
#define NqVRMLMA_ExportAvatar2 2146522
#define NqVRMLMA_ExportAvatar3 2146523
#define NqVRMLMA_ExportHeadlight 2146524
#define NqVRMLMA_ExportSpeed 2146525
#define NqVRMLMA_ExportType 2146526
#define NqVRMLMA_ExportLimit 2146527
#define NqVRMLMA_ExportFog 2146528
#define NqVRMLMA_ExportFogColor 2146529
#define NqVRMLMA_ExportFogType 2146530
#define NqVRMLMA_ExportFogRange 2146531
#define NqVRMLMA_ExportBackground 2146532
#define NqVRMLMA_ExportSkyValues 2146533
#define NqVRMLMA_ExportSky 2146534
#define NqVRMLMA_ExportGroundValues 2146535
#define NqVRMLMA_ExportGround 2146536
#define NqVRMLMA_ExportPanoramaTop 2146537
#define NqVRMLMA_ExportPanoramaBottom 2146538
#define NqVRMLMA_ExportPanoramaLeft 2146539
#define NqVRMLMA_ExportPanoramaRight 2146540
#define NqVRMLMA_ExportPanoramaFront 2146541
#define NqVRMLMA_ExportPanoramaBack 2146542

/* The entry: registers the format class and the options model when the filer exists and makes
   the configuration; 1 whatever the registrations gave. A second call registers nothing again
   and makes a fresh configuration from the registry. */
int NqLibraryInit(NqAPP *app);
int NqLibraryFree(NqAPP *app);
/* 1 when registered (at once when it already was), 0 when a registration failed. */
int RegisterVRMLClass(NqAPP *app);
/* The configuration: a new one from the defaults and the registry (the old one deleted); none. */
void CreateConfig(void);
void DeleteConfig(void);

NQ_EXTERN_C_END

#endif
