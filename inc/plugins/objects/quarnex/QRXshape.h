/*
 * QrxShape: what a shape object owns. One Open CASCADE shape (a solid, shell, face set or wire
 * set), the display records derived from it, the settings that derive them, and its bounding
 * box. Tools change the shape in place and then call UpdateAll.
 *
 * Units: shape coordinates are host coordinates times 1000 (the shape object's matrix carries
 * 0.001 times its rotation), so the box and the deflections are in those units.
 *
 * In a scene file the record is (after the object's superclasses): the size n of the B-rep text
 * (WRITELONG), the n bytes of the text BRepTools writes for the shape, the settings (QrxConvert,
 * ending in marker 199) and the shape's end marker 199 (188 accepted). The text is made and read
 * in memory. On reading, a size past what the file holds or over the limit (SetBrepLimit, 256 MiB
 * by default) fails the record; a text that is not one the B-rep writer makes (a token of 255 or
 * more characters, a byte that is neither printable ASCII nor white space, no header), or one the
 * library cannot parse (first in a child process: the library's reader trusts its input, and a
 * damaged text must not take the application down), gives a null shape with the error "Error parsing .brep chunk in nqd file"
 * and fails the record after the rest of it was read: its bytes are always consumed, so the
 * stream stays in step for the next object. A shape read carries no triangulation: the display
 * meshes it anew.
 */
#ifndef QRX_SHAPE_H
#define QRX_SHAPE_H

/* The shape object's attribute that yields its QrxShape. */
#define QRX3SHAPEA_Shape 2297503

#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>

#include <stddef.h>

#include <functional>
#include <string>

#include "plugins/objects/quarnex/QRXconvert.h"
#include "plugins/objects/quarnex/QRXwireframes.h"

class QrxFile;

class QrxShape {
  public:
    TopoDS_Shape *shape;       /* never NULL; a null shape when empty */
    QrxWireframes *wireframes; /* edge polylines and face meshes */
    QrxConvert convert;        /* this record's own settings */
    Bnd_Box box;               /* gap 0; void for an empty shape */

    QrxShape();
    virtual ~QrxShape();
    QrxShape(const QrxShape &) = delete;
    QrxShape &operator=(const QrxShape &) = delete;

    /* This record becomes an independent copy of `from` (its geometry copied, meshes not). */
    virtual void Copy(QrxShape *from);
    /* Fields 1 to 18 of the record; 1 on success. */
    virtual int FileBinWrite(QrxFile *f);
    virtual int FileBinRead(QrxFile *f);
    /* The same; *whole tells whether the record was read to its end (its bytes all there, the
       stream in step after it), whatever its contents gave. */
    int FileBinRead(QrxFile *f, bool *whole);

    int UpdateWireframes();
    int UpdateBoundingBox();
    int UpdateAll();

    /* The largest B-rep text a record may bring. */
    static void SetBrepLimit(size_t bytes);
    static size_t BrepLimit();
    /* The checks a stored B-rep text passes before it is parsed: its tokens and table counts,
       then a parse in a child process, which also draws the shape as this object's settings
       will, and must end well within its time. */
    static bool IsBrepText(const char *text, size_t size);
    bool ParsesSafely(const std::string &bytes) const;
};

/* Runs `work` in a child process of its own with a limit of `cpu_seconds` processor seconds (and
   twice that of waiting): the child's exit code (work's answer, 0 to 255; 1 for an exception),
   -1 when the child crashed, was killed or could not be made. What the library does there on
   damaged input cannot take the application down. */
int QrxRunInChild(const std::function<int()> &work, unsigned cpu_seconds);

#endif
