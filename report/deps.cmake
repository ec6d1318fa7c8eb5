# The folders whose headers this folder includes.
vxn_uses(platform/rtl platform/win platform/forms platform/db script)

# The preview's tool-bar images (one strip of 25 images of 16 x 16) and the
# sign of an empty picture.
vxn_add_resources(vxn_${label} BITMAP
  PREVIEWBUTTONS ${CMAKE_CURRENT_SOURCE_DIR}/resources/report/PreviewButtons.bmp
  frxEMPTY ${CMAKE_CURRENT_SOURCE_DIR}/resources/report/Empty.bmp)

# The report cursors (a hand, a zoom glass, a format brush) and the forms of the engine's small windows.
vxn_add_resources(vxn_${label} CURSOR
  frxHAND ${CMAKE_CURRENT_SOURCE_DIR}/resources/report/Hand.cur
  frxZOOM ${CMAKE_CURRENT_SOURCE_DIR}/resources/report/Zoom.cur
  frxFORMAT ${CMAKE_CURRENT_SOURCE_DIR}/resources/report/Format.cur)
vxn_add_resources(vxn_${label} FORM
  TfrxPasswordForm ${CMAKE_CURRENT_SOURCE_DIR}/report/frxPasswordForm.form
  TfrxSearchDialog ${CMAKE_CURRENT_SOURCE_DIR}/report/frxSearchDialog.form
  TfrxProgress ${CMAKE_CURRENT_SOURCE_DIR}/report/frxProgress.form
  TfrxDialogForm ${CMAKE_CURRENT_SOURCE_DIR}/report/frxDialogForm.form
  TfrxPrintDialog ${CMAKE_CURRENT_SOURCE_DIR}/report/frxPrintDialog.form
  TfrxPageSettingsForm ${CMAKE_CURRENT_SOURCE_DIR}/report/frxPageSettingsForm.form
  TfrxPreviewForm ${CMAKE_CURRENT_SOURCE_DIR}/report/frxPreviewForm.form)
