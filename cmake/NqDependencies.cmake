# The heavy platform libraries, each behind one adapter of ours under platform/<name>/ (as
# platform/jsapi is for the JavaScript engine): nq_add_adapter(<target> DEPENDENCY <name> ...)
# finds the library by the row of this table and links it to the adapter alone. Each row says
# how the library is found and which include names are its own, which no source outside its
# adapter (and the adapter's tests) may include (checked by AdapterHeaders in tests/).
#
#   name        Debian package(s)                         found through         include names
#   mozjs       libmozjs-102-dev                          pkg-config mozjs-102  jsapi.h, js/..., mozilla/...
#   occt        libocct-*-dev (modeling, data exchange)   CMake OpenCASCADE     <Toolkit>_<Class>.hxx, gp_*.hxx, ...
#   coin        libcoin-dev                               pkg-config Coin       Inventor/...
#   ffmpeg      libavcodec-dev libavformat-dev            pkg-config libav*     libavcodec/..., libavformat/..., ...
#               libavutil-dev libswscale-dev                                    libswscale/...
#   magickcore  libmagickcore-6.q16-dev                   pkg-config MagickCore magick/..., MagickCore/...
#   libtiff     libtiff-dev                               pkg-config libtiff-4  tiff.h, tiffio.h, tiffconf.h, ...
#   vulkan      libvulkan-dev                             pkg-config vulkan     vulkan/..., vk_video/...
#
# An adapter of occt names the toolkits it links in its LIBS (TKernel, TKMath, TKBRep, ...); one
# of ffmpeg may name the libraries it needs in MODULES (pkg-config names, all four by default).

set(NQ_DEPENDENCY_HEADERS_mozjs "(jsapi|jsfriendapi|js-config)\\.h|js/.+|mozilla/.+")
set(NQ_DEPENDENCY_HEADERS_occt ".+\\.[hlg]xx")
set(NQ_DEPENDENCY_HEADERS_coin "Inventor/.+")
set(NQ_DEPENDENCY_HEADERS_ffmpeg "lib(avcodec|avformat|avutil|avfilter|avdevice|swscale|swresample|postproc)/.+")
set(NQ_DEPENDENCY_HEADERS_magickcore "(magick|MagickCore|wand|MagickWand|Magick\\+\\+)/.+|Magick\\+\\+\\.h")
set(NQ_DEPENDENCY_HEADERS_libtiff "tiff(io|conf|vers)?\\.(h|hxx)")
set(NQ_DEPENDENCY_HEADERS_vulkan "vulkan/.+|vk_video/.+")

set(NQ_DEPENDENCY_PKGCONFIG_mozjs mozjs-102)
set(NQ_DEPENDENCY_PKGCONFIG_coin Coin)
set(NQ_DEPENDENCY_PKGCONFIG_ffmpeg libavformat libavcodec libavutil libswscale)
set(NQ_DEPENDENCY_PKGCONFIG_magickcore MagickCore)
set(NQ_DEPENDENCY_PKGCONFIG_libtiff libtiff-4)
set(NQ_DEPENDENCY_PKGCONFIG_vulkan vulkan)

# nq_find_dependency(<name> [MODULES <pkg-config modules...>]): the imported target nqdep::<name>
# with the library's include folders (as system folders: its own warnings are not ours) and,
# for a pkg-config row, its libraries.
function(nq_find_dependency name)
    cmake_parse_arguments(A "" "" "MODULES" ${ARGN})
    if(NOT DEFINED NQ_DEPENDENCY_HEADERS_${name})
        message(FATAL_ERROR "nq_find_dependency: no row for ${name} in cmake/NqDependencies.cmake")
    endif()
    if(TARGET nqdep::${name})
        return()
    endif()
    if(name STREQUAL "occt")
        # Its toolkits (TKernel, TKMath, ...) are imported targets of the whole tree, so that the
        # plug-in, its tests and its benchmark name them wherever they are. Its version file takes
        # only the exact version asked for: 7.6 is checked here instead.
        find_package(OpenCASCADE CONFIG REQUIRED COMPONENTS FoundationClasses ModelingData ModelingAlgorithms
                     Visualization ApplicationFramework DataExchange GLOBAL)
        if(OpenCASCADE_VERSION VERSION_LESS 7.6 OR OpenCASCADE_VERSION VERSION_GREATER_EQUAL 7.7)
            message(FATAL_ERROR "Open CASCADE 7.6 is needed, ${OpenCASCADE_VERSION} was found")
        endif()
        add_library(nqdep::${name} INTERFACE IMPORTED GLOBAL)
        set_target_properties(nqdep::${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${OpenCASCADE_INCLUDE_DIR}")
        return()
    endif()
    set(_modules ${NQ_DEPENDENCY_PKGCONFIG_${name}})
    if(A_MODULES)
        set(_modules ${A_MODULES})
    endif()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(NQDEP_${name} REQUIRED IMPORTED_TARGET GLOBAL ${_modules})
    add_library(nqdep::${name} ALIAS PkgConfig::NQDEP_${name})
endfunction()
