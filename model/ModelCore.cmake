# Slideshow model, the part that stands on its own: picture list and its file,
# picture order, list changes and the per-screen frame managers.
set(MODEL_CORE_PORTABLE_SOURCES
  FrameManager.cpp
  GlobalFrameManager.cpp
  ListChanges.cpp
  NameOrder.cpp
  PicList.cpp
  PicListFormat.cpp
)
set(MODEL_CORE_WINDOWS_SOURCES
  NameOrderWin.cpp
  PicListFile.cpp
  PicListScan.cpp
)
set(MODEL_CORE_POSIX_SOURCES
  NameOrderPosix.cpp
)
list(TRANSFORM MODEL_CORE_PORTABLE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM MODEL_CORE_WINDOWS_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM MODEL_CORE_POSIX_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

if(VANTOLUX_WINDOWS)
  add_library(model_core STATIC ${MODEL_CORE_PORTABLE_SOURCES} ${MODEL_CORE_WINDOWS_SOURCES})
else()
  add_library(model_core STATIC ${MODEL_CORE_PORTABLE_SOURCES} ${MODEL_CORE_POSIX_SOURCES})
endif()
target_link_libraries(model_core PUBLIC services)
