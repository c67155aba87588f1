# velotone_ofx_bundle(<target> NAME <BundleName> SOURCES ... [LIBS ...]
#                     [RESOURCES ...] [OUTPUT_DIRECTORY <dir>])
#
# Builds an OpenFX plug-in bundle in the standard layout:
#   <dir>/<BundleName>.ofx.bundle/Contents/Linux-x86-64/<BundleName>.ofx
# as a MODULE library with hidden visibility that exports only
# OfxGetNumberOfPlugins and OfxGetPlugin. <dir> defaults to
# ${CMAKE_BINARY_DIR}/bundles. Each RESOURCES item is copied into
# Contents/Resources/ after every build: a file by its name, a directory as a
# folder of its name, a target as its built file (and the bundle depends on it;
# a kernel library's recorded digest is linked into the plug-in binary).
# The bundle's folder is stored in the global property
# VELOTONE_BUNDLE_DIR_<target> and in the target property VELOTONE_BUNDLE_DIR.
function(velotone_ofx_bundle target)
  cmake_parse_arguments(ARG "" "NAME;OUTPUT_DIRECTORY" "SOURCES;LIBS;RESOURCES" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "velotone_ofx_bundle(${target}): NAME is required")
  endif()
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bundles)
  endif()
  set(bundle_dir ${ARG_OUTPUT_DIRECTORY}/${ARG_NAME}.ofx.bundle)
  set(resources_dir ${bundle_dir}/Contents/Resources)

  add_library(${target} MODULE ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  # The exported functions list the factories of the bundle's own
  # OFX::Plugin::getPluginIDs.
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} velotone_ofx_entry)
  set(exports ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  file(WRITE ${exports} "{\n  global: OfxGetNumberOfPlugins; OfxGetPlugin;\n  local: *;\n};\n")
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".ofx"
    OUTPUT_NAME ${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/Linux-x86-64
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${exports}
    VELOTONE_BUNDLE_DIR ${bundle_dir})
  # The entry points live in a static library: keep them, export nothing else
  # and refuse unresolved symbols at link time rather than at load time.
  target_link_options(${target} PRIVATE
    -Wl,--undefined=OfxGetNumberOfPlugins -Wl,--undefined=OfxGetPlugin
    -Wl,--version-script=${exports} -Wl,--no-undefined)
  set_property(GLOBAL PROPERTY VELOTONE_BUNDLE_DIR_${target} ${bundle_dir})

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${resources_dir})
  foreach(resource IN LISTS ARG_RESOURCES)
    get_filename_component(resource_path ${resource} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(TARGET ${resource})
      # A kernel library's digest is part of the plug-in binary, which
      # checks the library against it before loading it.
      get_target_property(digest ${resource} VELOTONE_KERNEL_DIGEST)
      if(digest)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${digest}>)
      endif()
      # A step of its own that runs in every build, so a rebuilt resource
      # (the kernel library) reaches the bundle even when the plug-in itself
      # is not linked again.
      add_custom_target(${target}_resource_${resource} ALL
        COMMAND ${CMAKE_COMMAND} -E make_directory ${resources_dir}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${resource}> ${resources_dir}/
        DEPENDS ${resource} VERBATIM)
      add_dependencies(${target} ${target}_resource_${resource})
    elseif(IS_DIRECTORY ${resource_path})
      # Also a step of every build: an edited file of the folder (a tool's
      # preset list) reaches the bundle without the plug-in being linked again.
      get_filename_component(folder ${resource_path} NAME)
      add_custom_target(${target}_resource_${folder} ALL
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${resource_path} ${resources_dir}/${folder} VERBATIM)
      add_dependencies(${target} ${target}_resource_${folder})
    else()
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${resource_path} ${resources_dir}/)
    endif()
  endforeach()
endfunction()
