# The settings dialogs of the alerts and uploads.
add_library(dorvanel_publishing_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Unit_alertes_mail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit2_BDPV.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit_Cosm.cpp
)
target_include_directories(dorvanel_publishing_dialogs PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(dorvanel_publishing_dialogs PUBLIC Qt6::Widgets)
