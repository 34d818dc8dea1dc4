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

vantolux_library(model_core
  PORTABLE ${MODEL_CORE_PORTABLE_SOURCES}
  WINDOWS ${MODEL_CORE_WINDOWS_SOURCES}
  NATIVE ${MODEL_CORE_POSIX_SOURCES}
  LIBS services)
