# The layers: each source folder and the folders below it whose headers its
# code may include. The one list the build's include folders and the
# include check (cmake/CheckIncludes.cmake) both read.
set(KT9100_LAYER_FOLDERS core link ui measure device serials app mqtt ctl sim)
set(KT9100_LAYER_BELOW_core)
set(KT9100_LAYER_BELOW_link core)
set(KT9100_LAYER_BELOW_ui core link)
set(KT9100_LAYER_BELOW_measure core link ui)
set(KT9100_LAYER_BELOW_device core link ui)
set(KT9100_LAYER_BELOW_serials core link ui)
set(KT9100_LAYER_BELOW_app core link ui measure device serials)
# The MQTT client knows nothing of the bus: Qt Core and libmosquitto only.
set(KT9100_LAYER_BELOW_mqtt)
set(KT9100_LAYER_BELOW_ctl core link mqtt)
set(KT9100_LAYER_BELOW_sim)

# Gives `target` an include folder in the build tree that holds only
# `folder` (a link to the source folder, or, where links cannot be made,
# forwarding headers), PUBLIC, so that "folder/File.h" resolves in the
# target and in every target linking it, and a folder the target does not
# link is not found. Includes keep naming the folder as before.
function(kt9100_layer_includes target folder)
  set(source ${PROJECT_SOURCE_DIR}/${folder})
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  set(link ${root}/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT IS_SYMLINK ${link})
    if(NOT EXISTS ${link})
      file(CREATE_LINK ${source} ${link} RESULT failed SYMBOLIC)
    else()
      set(failed "mirror")
    endif()
    if(failed)
      file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
      foreach(header IN LISTS headers)
        file(CONFIGURE OUTPUT ${link}/${header}
             CONTENT "#include \"${source}/${header}\"\n" @ONLY)
      endforeach()
    endif()
  endif()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()
