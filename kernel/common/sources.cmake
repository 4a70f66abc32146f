# The sources of libnqcommon, by area. Read by the main build and by the fuzz build.
set(_k ${CMAKE_CURRENT_LIST_DIR})
set(NQCOMMON_SOURCES
    # base: memory, lists, tags, value types, errors, log, kernel strings, compression
    ${_k}/base/nqappstr.cpp
    ${_k}/base/nqcompress.cpp
    ${_k}/base/nqerrdb.cpp
    ${_k}/base/nqerror.cpp
    ${_k}/base/nqlists.cpp
    ${_k}/base/nqlog.cpp
    ${_k}/base/nqmemory.cpp
    ${_k}/base/nqtags.cpp
    ${_k}/base/nqvalcheck.cpp
    ${_k}/base/nqvaltype.cpp
    # oops: class table, root, public attributes, wrappers, model, small classes, class defaults
    ${_k}/oops/nqattrcheck.cpp
    ${_k}/oops/nqattrib.cpp
    ${_k}/oops/nqattrpass.cpp
    ${_k}/oops/nqclassdefaults.cpp
    ${_k}/oops/nqmodel.cpp
    ${_k}/oops/nqoops.cpp
    ${_k}/oops/nqoopsutil.cpp
    ${_k}/oops/nqpubattr.cpp
    ${_k}/oops/nqattrtable.cpp
    ${_k}/oops/nqroot.cpp
    ${_k}/oops/nqslctbl.cpp
    ${_k}/oops/nqwrappers.cpp
    # app: application object, file names, idle queue, plug-ins, languages, async executor
    ${_k}/app/nqapp.cpp
    ${_k}/app/nqappfiles.cpp
    ${_k}/app/nqasync.cpp
    ${_k}/app/nqidle.cpp
    ${_k}/app/nqplugins.cpp
    ${_k}/app/nqprglng.cpp
    ${_k}/app/nquserfolder.cpp
    # io: files, paths, IFF, object records, sockets, URL transfer
    ${_k}/io/nqfile.cpp
    ${_k}/io/nqfileio.cpp
    ${_k}/io/nqfilesys.cpp
    ${_k}/io/nqiff.cpp
    ${_k}/io/nqobjrecord.cpp
    ${_k}/io/nqsocket.cpp
    ${_k}/io/nqtransf.cpp
    # math: geometry math
    ${_k}/math/nqcolor.cpp
    ${_k}/math/nqcoordsys.cpp
    ${_k}/math/nqmatrix.cpp
    ${_k}/math/nqnoise.cpp
    ${_k}/math/nqquat.cpp
    ${_k}/math/nqrandom.cpp
    ${_k}/math/nqvector.cpp
    ${_k}/math/nqvector4.cpp
    # widgets: widget and gadget bases, geometry managers, mx groups, canvas, draw context, compass, separator, spacer
    ${_k}/widgets/nqcanvas.cpp
    ${_k}/widgets/nqcompas.cpp
    ${_k}/widgets/nqdc.cpp
    ${_k}/widgets/nqeasymx.cpp
    ${_k}/widgets/nqgadget.cpp
    ${_k}/widgets/nqgmanag.cpp
    ${_k}/widgets/nqmx.cpp
    ${_k}/widgets/nqmxbutto.cpp
    ${_k}/widgets/nqmxgad.cpp
    ${_k}/widgets/nqstripewire.cpp
    ${_k}/widgets/nqownedbox.cpp
    ${_k}/widgets/nqmxiltg.cpp
    ${_k}/widgets/nqpacker.cpp
    ${_k}/widgets/nqplacer.cpp
    ${_k}/widgets/nqrowcol.cpp
    ${_k}/widgets/nqseparg.cpp
    ${_k}/widgets/nqspgdgt.cpp
    ${_k}/widgets/nqwidget.cpp
    ${_k}/widgets/nqwriteguard.cpp
)
unset(_k)
