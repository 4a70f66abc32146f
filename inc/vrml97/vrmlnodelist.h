// The interface of every node class, one list per node type: F(kind, type, name, Name, default)
// for a field or exposed field (Name is the accessor stem; the default is the value's file text,
// or for a node field the kinds of node it holds), E(kind, type, name) for an event. The node
// classes' accessors (vrml97.h) and the type table (vrmlnode.cpp) are both made from these lists.
#pragma once

// Turns one description of the VRML97 node set into runs of macro calls. A list creates no type or
// storage itself: the code expanding it supplies F and E, and those decide what a row becomes.
// NQV_NODE_TYPES passes on the bare name of a list, which the preprocessor leaves unexpanded until
// the receiver puts its own (F, E) after it. Rows shared by several nodes sit in small lists
// taking just F or just E, nested in the larger ones. Node links rest on kind words: a node field
// names what it accepts, a node type what it can stand for.
#define NQV_BBOX(F)                                                                                                    \
    F(Field, SFVec3f, bboxCenter, BboxCenter, "0 0 0")                                                                 \
    F(Field, SFVec3f, bboxSize, BboxSize, "-1 -1 -1")
// Input events for the nodes whose children can be changed piecemeal. They complement the exposed
// children field, whose own set event replaces the whole list. In VRML97, adding a node already
// present or removing one that is absent has no effect. This takes E alone, so it can be nested in
// a list without passing F.
#define NQV_ADDREMOVE(E)                                                                                               \
    E(EventIn, MFNode, addChildren)                                                                                    \
    E(EventIn, MFNode, removeChildren)

// A point is scaled about center, then rotated about it, then translated, so the rows' order here
// isn't the order of application. With center 1 0 0, scale 2 2 2 and translation 5 0 0, the point
// 2 0 0 goes to 1 + 2 * (2 - 1) = 3, then to 8 0 0. scaleOrientation turns the axes along which
// the scaling acts. A rotation is an axis followed by an angle in radians, so "0 0 1 0" is no
// turn, yet still names a non-zero axis.
#define NQV_TRANSFORM(F, E)                                                                                            \
    NQV_ADDREMOVE(E)                                                                                                   \
    F(ExposedField, SFVec3f, center, Center, "0 0 0")                                                                  \
    F(ExposedField, MFNode, children, Children, "child")                                                               \
    F(ExposedField, SFRotation, rotation, Rotation, "0 0 1 0")                                                         \
    F(ExposedField, SFVec3f, scale, Scale, "1 1 1")                                                                    \
    F(ExposedField, SFRotation, scaleOrientation, ScaleOrientation, "0 0 1 0")                                         \
    F(ExposedField, SFVec3f, translation, Translation, "0 0 0")                                                        \
    NQV_BBOX(F)
// Has the same child handling and bounding box as Transform but none of the placement rows, so its
// children stay in the parent's coordinate system. The third word-like argument, Children, repeats
// the field name because the preprocessor cannot change the case of a letter.
#define NQV_GROUP(F, E)                                                                                                \
    NQV_ADDREMOVE(E)                                                                                                   \
    F(ExposedField, MFNode, children, Children, "child")                                                               \
    NQV_BBOX(F)
// A group whose geometry acts as a link. The url strings are alternatives in order of preference,
// not a set to be opened together, while parameter carries "keyword=value" strings for the
// browser. The description default is written with escaped quotes because the text is VRML syntax:
// the quotes belong to the string token in the file.
#define NQV_ANCHOR(F, E)                                                                                               \
    NQV_ADDREMOVE(E)                                                                                                   \
    F(ExposedField, MFNode, children, Children, "child")                                                               \
    F(ExposedField, SFString, description, Description, "\"\"")                                                        \
    F(ExposedField, MFString, parameter, Parameter, "[]")                                                              \
    F(ExposedField, MFString, url, Url, "[]")                                                                          \
    NQV_BBOX(F)
// The axis is in the node's local coordinates, and the default lets the children turn about y to
// face the viewer while staying upright. The axis 0 0 0 is a special case in VRML97, not an error:
// the children then turn freely and stay aligned with the viewer's up direction. Code that
// normalizes the axis has to test for it first.
#define NQV_BILLBOARD(F, E)                                                                                            \
    NQV_ADDREMOVE(E)                                                                                                   \
    F(ExposedField, SFVec3f, axisOfRotation, AxisOfRotation, "0 1 0")                                                  \
    F(ExposedField, MFNode, children, Children, "child")                                                               \
    NQV_BBOX(F)
// With collide TRUE, the proxy, if there is one, is tested for collisions in place of the children
// and isn't drawn. It is a single SFNode and a plain field, unlike the exposed children list,
// though both accept the kind "child". FALSE switches off collision testing for the whole subtree.
// collideTime carries the time of a hit.
#define NQV_COLLISION(F, E)                                                                                            \
    NQV_ADDREMOVE(E)                                                                                                   \
    F(ExposedField, MFNode, children, Children, "child")                                                               \
    F(ExposedField, SFBool, collide, Collide, "TRUE")                                                                  \
    NQV_BBOX(F)                                                                                                        \
    F(Field, SFNode, proxy, Proxy, "child")                                                                            \
    E(EventOut, SFTime, collideTime)
// The distance from the viewer to center selects a level, and n ranges divide it among n + 1
// levels. With range [10, 50] and three levels, a distance of 5 gives level 0, 30 gives level 1
// and 80 gives level 2. Ranges should therefore increase. An empty range leaves the choice of
// level to the browser. Level is exposed, while center and range are fixed once loaded.
#define NQV_LOD(F, E)                                                                                                  \
    F(ExposedField, MFNode, level, Level, "child")                                                                     \
    F(Field, SFVec3f, center, Center, "0 0 0")                                                                         \
    F(Field, MFFloat, range, Range, "[]")
// whichChoice is a zero-based index into choice. The default -1 selects no child, so a Switch with
// nothing but choice filled in draws nothing; an index past the end does the same. With three
// choices, 0 to 2 select a node and 3 selects none. The unselected children still belong to the
// scene and can take events.
#define NQV_SWITCH(F, E)                                                                                               \
    F(ExposedField, MFNode, choice, Choice, "child")                                                                   \
    F(ExposedField, SFInt32, whichChoice, WhichChoice, "-1")
// The children come from the file that url names, so there is no children row and no add or remove
// event. This makes the bounding box more useful than elsewhere: it can describe the contents
// before they have been loaded. As in Anchor, the url strings are alternatives in order of
// preference.
#define NQV_INLINE(F, E)                                                                                               \
    F(ExposedField, MFString, url, Url, "[]")                                                                          \
    NQV_BBOX(F)

// For a node field the last argument isn't a value but the kinds it accepts, so no initial node
// can be stated here. geometry takes the types marked "geometry" in NQV_NODE_TYPES, such as Box or
// IndexedFaceSet, and a Material put there would not match. Both fields may be left empty; without
// geometry there is nothing to draw.
#define NQV_SHAPE(F, E)                                                                                                \
    F(ExposedField, SFNode, appearance, Appearance, "appearance")                                                      \
    F(ExposedField, SFNode, geometry, Geometry, "geometry")
// Each field holds one node of its own kind. The kind "texture" is shared by ImageTexture,
// MovieTexture and PixelTexture, so any of these three can fill the texture field. With no
// material, VRML97 draws the shape unlit, which differs from having a Material with its default
// values.
#define NQV_APPEARANCE(F, E)                                                                                           \
    F(ExposedField, SFNode, material, Material, "material")                                                            \
    F(ExposedField, SFNode, texture, Texture, "texture")                                                               \
    F(ExposedField, SFNode, textureTransform, TextureTransform, "textureTransform")
// Numbers and colour components here lie in the range 0 to 1. Ambient light is scaled by
// ambientIntensity times diffuseColor, so the defaults give 0.2 * 0.8 = 0.16 per channel.
// shininess is a normalized value: the VRML97 lighting model multiplies it by 128, so 0.2 becomes
// an exponent of 25.6. A transparency of 0 is opaque and 1 is fully clear.
#define NQV_MATERIAL(F, E)                                                                                             \
    F(ExposedField, SFFloat, ambientIntensity, AmbientIntensity, "0.2")                                                \
    F(ExposedField, SFColor, diffuseColor, DiffuseColor, "0.8 0.8 0.8")                                                \
    F(ExposedField, SFColor, emissiveColor, EmissiveColor, "0 0 0")                                                    \
    F(ExposedField, SFFloat, shininess, Shininess, "0.2")                                                              \
    F(ExposedField, SFColor, specularColor, SpecularColor, "0 0 0")                                                    \
    F(ExposedField, SFFloat, transparency, Transparency, "0")
// Shared by the three image-bearing texture nodes. TRUE tiles the image along that axis and FALSE
// clamps the coordinate to 0 to 1. A coordinate s of 1.25 thus samples at 0.25 when repeating and
// at the edge, 1, when clamped. These are plain fields, so they cannot be changed by events after
// loading.
#define NQV_REPEAT(F)                                                                                                  \
    F(Field, SFBool, repeatS, RepeatS, "TRUE")                                                                         \
    F(Field, SFBool, repeatT, RepeatT, "TRUE")
// The image is named by url, again as a list of alternatives, and the empty default means no
// texture. url is exposed, so a new list arriving at run time calls for a new image, while the
// repeat flags from NQV_REPEAT stay as they were loaded.
#define NQV_IMAGETEXTURE(F, E)                                                                                         \
    F(ExposedField, MFString, url, Url, "[]")                                                                          \
    NQV_REPEAT(F)
// This type is marked "texture source", two kinds separated by a space, so it can fill
// Appearance's texture and also Sound's source, where it supplies the sound track. Code comparing
// kinds has to match single words, not the whole text. A stopTime not later than startTime is
// ignored, so the two zero defaults don't stop playback. A negative speed plays backwards, and
// duration_changed reports the length at speed 1, whatever the current speed.
#define NQV_MOVIETEXTURE(F, E)                                                                                         \
    F(ExposedField, SFBool, loop, Loop, "FALSE")                                                                       \
    F(ExposedField, SFFloat, speed, Speed, "1")                                                                        \
    F(ExposedField, SFTime, startTime, StartTime, "0")                                                                 \
    F(ExposedField, SFTime, stopTime, StopTime, "0")                                                                   \
    F(ExposedField, MFString, url, Url, "[]")                                                                          \
    NQV_REPEAT(F)                                                                                                      \
    E(EventOut, SFTime, duration_changed)                                                                              \
    E(EventOut, SFBool, isActive)
// An SFImage starts with width, height and number of components, followed by width * height pixel
// values. The default "0 0 0" gives 0 * 0 = 0 pixels, so it is complete as it stands and means no
// texture. A 2 by 1 RGB image would be "2 1 3 0xFF0000 0x00FF00": three header numbers and two
// pixels, not six components.
#define NQV_PIXELTEXTURE(F, E)                                                                                         \
    F(ExposedField, SFImage, image, Image, "0 0 0")                                                                    \
    NQV_REPEAT(F)
// Works in two dimensions, so rotation is one SFFloat angle in radians, not the SFRotation that
// Transform has under the same name. Accessor types therefore differ between the two. The change
// applies to the texture coordinates, so its visible effect is reversed: a scale of 2 2 turns
// coordinates 0 to 1 into 0 to 2 and makes the image look half as large. Scale and rotation act
// about center.
#define NQV_TEXTURETRANSFORM(F, E)                                                                                     \
    F(ExposedField, SFVec2f, center, Center, "0 0")                                                                    \
    F(ExposedField, SFFloat, rotation, Rotation, "0")                                                                  \
    F(ExposedField, SFVec2f, scale, Scale, "1 1")                                                                      \
    F(ExposedField, SFVec2f, translation, Translation, "0 0")

// The size gives full edge lengths about the origin, not half extents: "2 2 2" runs from -1 to 1
// on each axis. Each length must be greater than zero. The list has no events, but still takes E
// so that it can be expanded in the same way as the others.
#define NQV_BOX(F, E) F(Field, SFVec3f, size, Size, "2 2 2")
// The height is centred on the origin, so the default 2 puts the base at y = -1 and the tip at y =
// 1. side and bottom each switch off one part of the surface, so both FALSE leaves nothing to
// draw. Both dimensions must be greater than zero.
#define NQV_CONE(F, E)                                                                                                 \
    F(Field, SFFloat, bottomRadius, BottomRadius, "1")                                                                 \
    F(Field, SFFloat, height, Height, "2")                                                                             \
    F(Field, SFBool, side, Side, "TRUE")                                                                               \
    F(Field, SFBool, bottom, Bottom, "TRUE")
// Like Cone, it is centred on the origin with its axis along y, here from y = -1 to y = 1 by
// default. It has a third part flag, top, because both ends are discs. A tube open at both ends
// has top and bottom FALSE and side TRUE.
#define NQV_CYLINDER(F, E)                                                                                             \
    F(Field, SFBool, bottom, Bottom, "TRUE")                                                                           \
    F(Field, SFFloat, height, Height, "2")                                                                             \
    F(Field, SFFloat, radius, Radius, "1")                                                                             \
    F(Field, SFBool, side, Side, "TRUE")                                                                               \
    F(Field, SFBool, top, Top, "TRUE")
// The radius must be greater than zero, and the default spans -1 to 1 on each axis, matching the
// default Box. As a plain field it is fixed after loading; resizing at run time is done with the
// scale of an enclosing Transform.
#define NQV_SPHERE(F, E) F(Field, SFFloat, radius, Radius, "1")
// coordIndex holds zero-based positions in the Coordinate node's points, with -1 ending a face:
// [0, 1, 2, -1, 0, 2, 3, -1] is two triangles sharing an edge. The other index lists are optional;
// when one is empty and its data is per vertex, coordIndex is used instead. Index lists are plain
// fields, so the four set_ events have to be listed for run-time changes. ccw, convex and solid
// are promises about the data. A creaseAngle of 0 gives flat shading when normals are generated.
#define NQV_INDEXEDFACESET(F, E)                                                                                       \
    E(EventIn, MFInt32, set_colorIndex)                                                                                \
    E(EventIn, MFInt32, set_coordIndex)                                                                                \
    E(EventIn, MFInt32, set_normalIndex)                                                                               \
    E(EventIn, MFInt32, set_texCoordIndex)                                                                             \
    F(ExposedField, SFNode, color, Color, "color")                                                                     \
    F(ExposedField, SFNode, coord, Coord, "coordinate")                                                                \
    F(ExposedField, SFNode, normal, Normal, "normal")                                                                  \
    F(ExposedField, SFNode, texCoord, TexCoord, "texCoord")                                                            \
    F(Field, SFBool, ccw, Ccw, "TRUE")                                                                                 \
    F(Field, MFInt32, colorIndex, ColorIndex, "[]")                                                                    \
    F(Field, SFBool, colorPerVertex, ColorPerVertex, "TRUE")                                                           \
    F(Field, SFBool, convex, Convex, "TRUE")                                                                           \
    F(Field, MFInt32, coordIndex, CoordIndex, "[]")                                                                    \
    F(Field, SFFloat, creaseAngle, CreaseAngle, "0")                                                                   \
    F(Field, MFInt32, normalIndex, NormalIndex, "[]")                                                                  \
    F(Field, SFBool, normalPerVertex, NormalPerVertex, "TRUE")                                                         \
    F(Field, SFBool, solid, Solid, "TRUE")                                                                             \
    F(Field, MFInt32, texCoordIndex, TexCoordIndex, "[]")
// Uses the same -1 separator as IndexedFaceSet, but here it ends a polyline and the line isn't
// closed: [0, 1, 2, -1, 3, 4, -1] draws two segments, then one. With colorPerVertex FALSE a colour
// applies to a whole polyline, two in this example. Lines are unlit, so there are no normal or
// texture rows, and without a Color node the material's emissiveColor is used.
#define NQV_INDEXEDLINESET(F, E)                                                                                       \
    E(EventIn, MFInt32, set_colorIndex)                                                                                \
    E(EventIn, MFInt32, set_coordIndex)                                                                                \
    F(ExposedField, SFNode, color, Color, "color")                                                                     \
    F(ExposedField, SFNode, coord, Coord, "coordinate")                                                                \
    F(Field, MFInt32, colorIndex, ColorIndex, "[]")                                                                    \
    F(Field, SFBool, colorPerVertex, ColorPerVertex, "TRUE")                                                           \
    F(Field, MFInt32, coordIndex, CoordIndex, "[]")
// Has no index lists, so colours pair with points by position: point 3 takes colour 3. A Color
// node, when present, therefore needs at least as many colours as there are points. Without coord
// there is nothing to draw, and without color the points take the material's emissiveColor.
#define NQV_POINTSET(F, E)                                                                                             \
    F(ExposedField, SFNode, color, Color, "color")                                                                     \
    F(ExposedField, SFNode, coord, Coord, "coordinate")
// height must hold xDimension * zDimension values, with x running fastest: the vertex in column i,
// row j takes height[i + j * xDimension] and lies at x = i * xSpacing, z = j * zSpacing. For a 3
// by 2 grid that is six heights, and i = 2, j = 1 reads height[5]. It has (3 - 1) * (2 - 1) = 2
// cells, the number of colours or normals needed when they are not per vertex. The default
// dimensions of 0 give no surface. There is no coord field, as positions come from the grid.
#define NQV_ELEVATIONGRID(F, E)                                                                                        \
    E(EventIn, MFFloat, set_height)                                                                                    \
    F(ExposedField, SFNode, color, Color, "color")                                                                     \
    F(ExposedField, SFNode, normal, Normal, "normal")                                                                  \
    F(ExposedField, SFNode, texCoord, TexCoord, "texCoord")                                                            \
    F(Field, MFFloat, height, Height, "[]")                                                                            \
    F(Field, SFBool, ccw, Ccw, "TRUE")                                                                                 \
    F(Field, SFBool, colorPerVertex, ColorPerVertex, "TRUE")                                                           \
    F(Field, SFFloat, creaseAngle, CreaseAngle, "0")                                                                   \
    F(Field, SFBool, normalPerVertex, NormalPerVertex, "TRUE")                                                         \
    F(Field, SFBool, solid, Solid, "TRUE")                                                                             \
    F(Field, SFInt32, xDimension, XDimension, "0")                                                                     \
    F(Field, SFFloat, xSpacing, XSpacing, "1")                                                                         \
    F(Field, SFInt32, zDimension, ZDimension, "0")                                                                     \
    F(Field, SFFloat, zSpacing, ZSpacing, "1")
// Sweeps crossSection, a 2D outline in x and z, along the points of spine. The default outline has
// five points because the last repeats the first to close the square; with two spine points it
// makes a box 2 wide, 1 high and 2 deep, capped at both ends. orientation and scale hold one value
// per spine point, or a single one used for the whole spine, as the defaults do. A single value
// may be written without brackets. Commas in the defaults are inside a string literal, so they
// don't split the macro's arguments.
#define NQV_EXTRUSION(F, E)                                                                                            \
    E(EventIn, MFVec2f, set_crossSection)                                                                              \
    E(EventIn, MFRotation, set_orientation)                                                                            \
    E(EventIn, MFVec2f, set_scale)                                                                                     \
    E(EventIn, MFVec3f, set_spine)                                                                                     \
    F(Field, SFBool, beginCap, BeginCap, "TRUE")                                                                       \
    F(Field, SFBool, ccw, Ccw, "TRUE")                                                                                 \
    F(Field, SFBool, convex, Convex, "TRUE")                                                                           \
    F(Field, SFFloat, creaseAngle, CreaseAngle, "0")                                                                   \
    F(Field, MFVec2f, crossSection, CrossSection, "[1 1, 1 -1, -1 -1, -1 1, 1 1]")                                     \
    F(Field, SFBool, endCap, EndCap, "TRUE")                                                                           \
    F(Field, MFRotation, orientation, Orientation, "0 0 1 0")                                                          \
    F(Field, MFVec2f, scale, Scale, "1 1")                                                                             \
    F(Field, SFBool, solid, Solid, "TRUE")                                                                             \
    F(Field, MFVec3f, spine, Spine, "[0 0 0, 0 1 0]")

// The points are referred to by zero-based position, so four points allow indices 0 to 3.
// Shortening the list at run time can leave the index lists of geometry nodes pointing past its
// end, since those are separate fields and aren't adjusted with it.
#define NQV_COORDINATE(F, E) F(ExposedField, MFVec3f, point, Point, "[]")
// The node type, its kind, its one field and the accessor stem share this word in differing case.
// The value is a list of MFColor, unlike the single SFColor that the light and Fog lists declare
// under the same field name and stem.
#define NQV_COLOR(F, E) F(ExposedField, MFColor, color, Color, "[]")
// Vectors are expected to have unit length, as lighting uses them directly. When a geometry node
// has no Normal, the browser generates them, and this is where that node's creaseAngle and ccw
// come into play.
#define NQV_NORMAL(F, E) F(ExposedField, MFVec3f, vector, Vector, "[]")
// Shares the field name and stem of Coordinate but holds two-component values, so the accessor
// types differ. The separate kinds "texCoord" and "coordinate" keep one from being accepted in
// place of the other.
#define NQV_TEXTURECOORDINATE(F, E) F(ExposedField, MFVec2f, point, Point, "[]")

#define NQV_LIGHT(F)                                                                                                   \
    F(ExposedField, SFFloat, ambientIntensity, AmbientIntensity, "0")                                                  \
    F(ExposedField, SFColor, color, Color, "1 1 1")                                                                    \
    F(ExposedField, SFFloat, intensity, Intensity, "1")                                                                \
    F(ExposedField, SFBool, on, On, "TRUE")
// Brightness at distance r is divided by the larger of 1 and a + b * r + c * r * r, with a, b and
// c taken from attenuation. The default 1 0 0 gives 1 at any distance, hence no fall-off, while 0
// 1 0 gives a quarter of the light at r = 4. Nothing beyond radius is lit, whatever the
// attenuation.
#define NQV_POINTLIGHT(F, E)                                                                                           \
    NQV_LIGHT(F)                                                                                                       \
    F(ExposedField, SFVec3f, attenuation, Attenuation, "1 0 0")                                                        \
    F(ExposedField, SFVec3f, location, Location, "0 0 0")                                                              \
    F(ExposedField, SFFloat, radius, Radius, "100")
// Both angles are in radians, measured from direction to the edge of the cone. Full intensity
// reaches out to beamWidth and falls to zero at cutOffAngle. The default beamWidth of 90 degrees
// is wider than the 45 degree cutoff, which VRML97 treats as equal to it: the cone is evenly
// bright right up to its edge. A soft edge needs a beamWidth below cutOffAngle.
#define NQV_SPOTLIGHT(F, E)                                                                                            \
    NQV_LIGHT(F)                                                                                                       \
    F(ExposedField, SFVec3f, attenuation, Attenuation, "1 0 0")                                                        \
    F(ExposedField, SFFloat, beamWidth, BeamWidth, "1.570796")                                                         \
    F(ExposedField, SFFloat, cutOffAngle, CutOffAngle, "0.785398")                                                     \
    F(ExposedField, SFVec3f, direction, Direction, "0 0 -1")                                                           \
    F(ExposedField, SFVec3f, location, Location, "0 0 0")                                                              \
    F(ExposedField, SFFloat, radius, Radius, "100")
// Rays are parallel, so there is no location, attenuation or radius. direction is the way the
// light travels: "0 0 -1" lights surfaces that face +z. In VRML97 its reach follows the scene
// structure instead of distance, covering the objects in its own parent group.
#define NQV_DIRECTIONALLIGHT(F, E)                                                                                     \
    NQV_LIGHT(F)                                                                                                       \
    F(ExposedField, SFVec3f, direction, Direction, "0 0 -1")
// Shared by Viewpoint, NavigationInfo, Fog and Background, for each of which one node is active at
// a time. VRML97 keeps a stack per type: TRUE sent to set_bind moves the node to the top, and
// FALSE removes it, so the one below becomes active again. isBound reports the change on both the
// node gaining the top and the one losing it.
#define NQV_BINDABLE(E)                                                                                                \
    E(EventIn, SFBool, set_bind)                                                                                       \
    E(EventOut, SFBool, isBound)
// The default camera stands at z = 10 and, with no turn, looks along -z with +y up, which brings
// the origin into view. fieldOfView is in radians: 0.785398 is a quarter of pi, or 45 degrees.
// With jump FALSE, binding leaves the user's view where it is. description is a plain field here,
// though Anchor declares it exposed. bindTime is listed here and not in NQV_BINDABLE because the
// other three users of that list don't declare it.
#define NQV_VIEWPOINT(F, E)                                                                                            \
    NQV_BINDABLE(E)                                                                                                    \
    F(ExposedField, SFFloat, fieldOfView, FieldOfView, "0.785398")                                                     \
    F(ExposedField, SFBool, jump, Jump, "TRUE")                                                                        \
    F(ExposedField, SFRotation, orientation, Orientation, "0 0 1 0")                                                   \
    F(ExposedField, SFVec3f, position, Position, "0 0 10")                                                             \
    F(Field, SFString, description, Description, "\"\"")                                                               \
    E(EventOut, SFTime, bindTime)
// The three avatarSize values depend on position: 0.25 is the distance at which collisions count,
// 1.6 the eye height above the ground and 0.75 the highest step that can be climbed. type is tried
// in order, so the default starts with walking. A visibilityLimit of 0 means no limit, not an
// empty view, so it can't be used directly as a far clipping distance.
#define NQV_NAVIGATIONINFO(F, E)                                                                                       \
    NQV_BINDABLE(E)                                                                                                    \
    F(ExposedField, MFFloat, avatarSize, AvatarSize, "[0.25, 1.6, 0.75]")                                              \
    F(ExposedField, SFBool, headlight, Headlight, "TRUE")                                                              \
    F(ExposedField, SFFloat, speed, Speed, "1")                                                                        \
    F(ExposedField, MFString, type, Type, "[\"WALK\", \"ANY\"]")                                                       \
    F(ExposedField, SFFloat, visibilityLimit, VisibilityLimit, "0")
// Carries text for people and has no effect on what is drawn. Both rows are plain fields and there
// are no events, so the node cannot be changed or routed to after loading.
#define NQV_WORLDINFO(F, E)                                                                                            \
    F(Field, MFString, info, Info, "[]")                                                                               \
    F(Field, SFString, title, Title, "\"\"")
// visibilityRange is the distance at which objects are fully hidden by the fog colour. Its default
// 0 means no fog, so it needs a test before being used as a divisor. With "LINEAR" and a range of
// 10, an object at distance 4 keeps (10 - 4) / 10 = 0.6 of its own colour. The inner quotes in the
// default are part of the VRML string token.
#define NQV_FOG(F, E)                                                                                                  \
    NQV_BINDABLE(E)                                                                                                    \
    F(ExposedField, SFColor, color, Color, "1 1 1")                                                                    \
    F(ExposedField, SFString, fogType, FogType, "\"LINEAR\"")                                                          \
    F(ExposedField, SFFloat, visibilityRange, VisibilityRange, "0")
// Sky angles are measured from straight up and ground angles from straight down, in increasing
// radians. The first colour belongs to angle 0 and has no angle entry, so there is one more colour
// than there are angles: skyAngle [1.2, 1.57] needs three colours. The sky default fits this with
// no angles and one colour, black. Ground lists may both be empty, which leaves the sky visible
// below. The six urls are separate lists, one for each face of a panorama box.
#define NQV_BACKGROUND(F, E)                                                                                           \
    NQV_BINDABLE(E)                                                                                                    \
    F(ExposedField, MFFloat, groundAngle, GroundAngle, "[]")                                                           \
    F(ExposedField, MFColor, groundColor, GroundColor, "[]")                                                           \
    F(ExposedField, MFString, backUrl, BackUrl, "[]")                                                                  \
    F(ExposedField, MFString, bottomUrl, BottomUrl, "[]")                                                              \
    F(ExposedField, MFString, frontUrl, FrontUrl, "[]")                                                                \
    F(ExposedField, MFString, leftUrl, LeftUrl, "[]")                                                                  \
    F(ExposedField, MFString, rightUrl, RightUrl, "[]")                                                                \
    F(ExposedField, MFString, topUrl, TopUrl, "[]")                                                                    \
    F(ExposedField, MFFloat, skyAngle, SkyAngle, "[]")                                                                 \
    F(ExposedField, MFColor, skyColor, SkyColor, "0 0 0")

// fraction_changed is the time since startTime, modulo cycleInterval, divided by cycleInterval.
// With startTime 10 and cycleInterval 4, time 15 gives (5 mod 4) / 4 = 0.25. At the exact end of a
// cycle it is 1, not 0, so an animation reaches its last key. cycleInterval must be greater than
// zero. A stopTime not later than startTime is ignored; with both at 0, loop decides whether the
// sensor runs on after the first cycle.
#define NQV_TIMESENSOR(F, E)                                                                                           \
    F(ExposedField, SFTime, cycleInterval, CycleInterval, "1")                                                         \
    F(ExposedField, SFBool, enabled, Enabled, "TRUE")                                                                  \
    F(ExposedField, SFBool, loop, Loop, "FALSE")                                                                       \
    F(ExposedField, SFTime, startTime, StartTime, "0")                                                                 \
    F(ExposedField, SFTime, stopTime, StopTime, "0")                                                                   \
    E(EventOut, SFTime, cycleTime)                                                                                     \
    E(EventOut, SFFloat, fraction_changed)                                                                             \
    E(EventOut, SFBool, isActive)                                                                                      \
    E(EventOut, SFTime, time)
// key and keyValue run in parallel: they need equal counts, and keys must not decrease. With keys
// [0, 0.5, 1] and values [0 0 0, 0 2 0, 0 0 0], a fraction of 0.25 lies halfway to the second key
// and yields 0 1 0. Fractions outside the keys give the first or last value. The input normally
// comes from a TimeSensor's fraction_changed, which has the matching SFFloat type.
#define NQV_POSITIONINTERPOLATOR(F, E)                                                                                 \
    E(EventIn, SFFloat, set_fraction)                                                                                  \
    F(ExposedField, MFFloat, key, Key, "[]")                                                                           \
    F(ExposedField, MFVec3f, keyValue, KeyValue, "[]")                                                                 \
    E(EventOut, SFVec3f, value_changed)
// Same layout and key rules as PositionInterpolator, but the values are rotations and are blended
// along the shortest arc between the two orientations, not number by number. Between 0 1 0 0 and 0
// 1 0 1.5, a fraction halfway gives 0 1 0 0.75. Two keys with different axes show why averaging
// the four numbers separately would not do.
#define NQV_ORIENTATIONINTERPOLATOR(F, E)                                                                              \
    E(EventIn, SFFloat, set_fraction)                                                                                  \
    F(ExposedField, MFFloat, key, Key, "[]")                                                                           \
    F(ExposedField, MFRotation, keyValue, KeyValue, "[]")                                                              \
    E(EventOut, SFRotation, value_changed)
// Watches a box given by its centre and full edge lengths: centre 1 0 0 and size 2 2 2 cover x
// from 0 to 2. A size with a zero component, as in the default, makes the sensor inactive, so
// enabled being TRUE is not enough. While the viewer is inside, position and orientation are
// reported in the sensor's own coordinates; the enter and exit times mark the crossings along with
// isActive.
#define NQV_PROXIMITYSENSOR(F, E)                                                                                      \
    F(ExposedField, SFVec3f, center, Center, "0 0 0")                                                                  \
    F(ExposedField, SFVec3f, size, Size, "0 0 0")                                                                      \
    F(ExposedField, SFBool, enabled, Enabled, "TRUE")                                                                  \
    E(EventOut, SFBool, isActive)                                                                                      \
    E(EventOut, SFVec3f, position_changed)                                                                             \
    E(EventOut, SFRotation, orientation_changed)                                                                       \
    E(EventOut, SFTime, enterTime)                                                                                     \
    E(EventOut, SFTime, exitTime)
// Has no area of its own: it responds to pointing at the geometry in its parent group. isOver
// follows the pointer, while isActive follows the button. touchTime is sent when the button is
// released with the pointer still over the geometry it was pressed on, so pressing and dragging
// off gives isActive TRUE then FALSE, but no touchTime. Hit points and normals are in the sensor's
// local coordinates.
#define NQV_TOUCHSENSOR(F, E)                                                                                          \
    F(ExposedField, SFBool, enabled, Enabled, "TRUE")                                                                  \
    E(EventOut, SFVec3f, hitNormal_changed)                                                                            \
    E(EventOut, SFVec3f, hitPoint_changed)                                                                             \
    E(EventOut, SFVec2f, hitTexCoord_changed)                                                                          \
    E(EventOut, SFBool, isActive)                                                                                      \
    E(EventOut, SFBool, isOver)                                                                                        \
    E(EventOut, SFTime, touchTime)
// Has the same box fields as ProximitySensor, but reports whether the box can be seen, not whether
// the viewer is inside it. The rows stand in a different order in the two lists, so code should
// find fields by name and not carry a row position from one to the other.
#define NQV_VISIBILITYSENSOR(F, E)                                                                                     \
    F(ExposedField, SFVec3f, center, Center, "0 0 0")                                                                  \
    F(ExposedField, SFBool, enabled, Enabled, "TRUE")                                                                  \
    F(ExposedField, SFVec3f, size, Size, "0 0 0")                                                                      \
    E(EventOut, SFTime, enterTime)                                                                                     \
    E(EventOut, SFTime, exitTime)                                                                                      \
    E(EventOut, SFBool, isActive)
// Two ellipsoids along direction shape the sound: it is at full level within the min distances and
// fades out towards the max ones. Front and back defaults are equal, so they begin as spheres of
// radius 1 and 10 around location. Each min must not exceed its max. source accepts the kind
// "source", which AudioClip and MovieTexture both carry. intensity scales the level from 0 to 1,
// and priority ranks sounds when too many compete.
#define NQV_SOUND(F, E)                                                                                                \
    F(ExposedField, SFVec3f, direction, Direction, "0 0 1")                                                            \
    F(ExposedField, SFFloat, intensity, Intensity, "1")                                                                \
    F(ExposedField, SFVec3f, location, Location, "0 0 0")                                                              \
    F(ExposedField, SFFloat, maxBack, MaxBack, "10")                                                                   \
    F(ExposedField, SFFloat, maxFront, MaxFront, "10")                                                                 \
    F(ExposedField, SFFloat, minBack, MinBack, "1")                                                                    \
    F(ExposedField, SFFloat, minFront, MinFront, "1")                                                                  \
    F(ExposedField, SFFloat, priority, Priority, "0")                                                                  \
    F(ExposedField, SFNode, source, Source, "source")                                                                  \
    F(Field, SFBool, spatialize, Spatialize, "TRUE")
// Supplies sound but has no position, which comes from the Sound node holding it. pitch multiplies
// the playback rate, so it must be positive: at 2, a 10 second clip lasts 5 seconds and sounds an
// octave higher. duration_changed still reports 10, the length at pitch 1. Start, stop and loop
// follow the same rules as in TimeSensor and MovieTexture, so the zero defaults don't stop the
// clip.
#define NQV_AUDIOCLIP(F, E)                                                                                            \
    F(ExposedField, SFString, description, Description, "\"\"")                                                        \
    F(ExposedField, SFBool, loop, Loop, "FALSE")                                                                       \
    F(ExposedField, SFFloat, pitch, Pitch, "1")                                                                        \
    F(ExposedField, SFTime, startTime, StartTime, "0")                                                                 \
    F(ExposedField, SFTime, stopTime, StopTime, "0")                                                                   \
    F(ExposedField, MFString, url, Url, "[]")                                                                          \
    E(EventOut, SFTime, duration_changed)                                                                              \
    E(EventOut, SFBool, isActive)

// Every node type: N(Type, LIST, kinds) where kinds names what a node field it may stand in
// accepts (see the node fields' defaults above).
#define NQV_NODE_TYPES(N)                                                                                              \
    N(Transform, NQV_TRANSFORM, "child")                                                                               \
    N(Group, NQV_GROUP, "child")                                                                                       \
    N(Anchor, NQV_ANCHOR, "child")                                                                                     \
    N(Billboard, NQV_BILLBOARD, "child")                                                                               \
    N(Collision, NQV_COLLISION, "child")                                                                               \
    N(LOD, NQV_LOD, "child")                                                                                           \
    N(Switch, NQV_SWITCH, "child")                                                                                     \
    N(Inline, NQV_INLINE, "child")                                                                                     \
    N(Shape, NQV_SHAPE, "child")                                                                                       \
    N(Appearance, NQV_APPEARANCE, "appearance")                                                                        \
    N(Material, NQV_MATERIAL, "material")                                                                              \
    N(ImageTexture, NQV_IMAGETEXTURE, "texture")                                                                       \
    N(MovieTexture, NQV_MOVIETEXTURE, "texture source")                                                                \
    N(PixelTexture, NQV_PIXELTEXTURE, "texture")                                                                       \
    N(TextureTransform, NQV_TEXTURETRANSFORM, "textureTransform")                                                      \
    N(Box, NQV_BOX, "geometry")                                                                                        \
    N(Cone, NQV_CONE, "geometry")                                                                                      \
    N(Cylinder, NQV_CYLINDER, "geometry")                                                                              \
    N(Sphere, NQV_SPHERE, "geometry")                                                                                  \
    N(IndexedFaceSet, NQV_INDEXEDFACESET, "geometry")                                                                  \
    N(IndexedLineSet, NQV_INDEXEDLINESET, "geometry")                                                                  \
    N(PointSet, NQV_POINTSET, "geometry")                                                                              \
    N(ElevationGrid, NQV_ELEVATIONGRID, "geometry")                                                                    \
    N(Extrusion, NQV_EXTRUSION, "geometry")                                                                            \
    N(Coordinate, NQV_COORDINATE, "coordinate")                                                                        \
    N(Color, NQV_COLOR, "color")                                                                                       \
    N(Normal, NQV_NORMAL, "normal")                                                                                    \
    N(TextureCoordinate, NQV_TEXTURECOORDINATE, "texCoord")                                                            \
    N(PointLight, NQV_POINTLIGHT, "child")                                                                             \
    N(SpotLight, NQV_SPOTLIGHT, "child")                                                                               \
    N(DirectionalLight, NQV_DIRECTIONALLIGHT, "child")                                                                 \
    N(Viewpoint, NQV_VIEWPOINT, "child")                                                                               \
    N(NavigationInfo, NQV_NAVIGATIONINFO, "child")                                                                     \
    N(WorldInfo, NQV_WORLDINFO, "child")                                                                               \
    N(Fog, NQV_FOG, "child")                                                                                           \
    N(Background, NQV_BACKGROUND, "child")                                                                             \
    N(TimeSensor, NQV_TIMESENSOR, "child")                                                                             \
    N(PositionInterpolator, NQV_POSITIONINTERPOLATOR, "child")                                                         \
    N(OrientationInterpolator, NQV_ORIENTATIONINTERPOLATOR, "child")                                                   \
    N(ProximitySensor, NQV_PROXIMITYSENSOR, "child")                                                                   \
    N(TouchSensor, NQV_TOUCHSENSOR, "child")                                                                           \
    N(VisibilitySensor, NQV_VISIBILITYSENSOR, "child")                                                                 \
    N(Sound, NQV_SOUND, "child")                                                                                       \
    N(AudioClip, NQV_AUDIOCLIP, "source")
