# Tests of the picture list, its file, the picture order and the frame managers.
set(here ${CMAKE_CURRENT_LIST_DIR})
vantolux_test(NAME model_core_tests
  SOURCES
    ${here}/FrameManagerTest.cpp
    ${here}/GlobalFrameManagerTest.cpp
    ${here}/ListChangesTest.cpp
    ${here}/PicListFormatTest.cpp
    ${here}/PicListTest.cpp
  LIBS model_core)

vantolux_test(NAME model_core_win_tests WINDOWS_ONLY SHARED_STATE
  SOURCES
    ${here}/PicListFileTest.cpp
  LIBS model_core test_support)
