# The graphs window and the charts' scaling.
add_library(dorvanel_graphs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/chart_scaling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit_graphiques.cpp
)
target_include_directories(dorvanel_graphs PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(dorvanel_graphs PUBLIC dorvanel_controls dorvanel_acquisition_core
  Qt6::Widgets)
