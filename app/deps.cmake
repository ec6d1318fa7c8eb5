# The folders whose headers this folder includes.
vxn_uses(platform/rtl platform/win platform/forms platform/db serial suite/editors suite/pagecontrol suite/data controls report)

# The forms of the data module and the windows, and the windows' pictures,
# are compiled in as resources.
vxn_add_resources(vxn_${label} FORM
  TfMaindb ${CMAKE_CURRENT_SOURCE_DIR}/app/Maindb.form
  TfMainFrm ${CMAKE_CURRENT_SOURCE_DIR}/app/MainFrm.form
  TfVoxFun ${CMAKE_CURRENT_SOURCE_DIR}/app/VoxFun.form
  TfOptFun ${CMAKE_CURRENT_SOURCE_DIR}/app/OptFun.form
  TfScanFun ${CMAKE_CURRENT_SOURCE_DIR}/app/ScanFun.form
  TfReadRadio ${CMAKE_CURRENT_SOURCE_DIR}/app/ReadRadio.form
  TfKeyFun ${CMAKE_CURRENT_SOURCE_DIR}/app/KeyFun.form
  TfSetPort ${CMAKE_CURRENT_SOURCE_DIR}/app/SetPort.form
  TfSetLanguage ${CMAKE_CURRENT_SOURCE_DIR}/app/SetLanguage.form
  TfModel ${CMAKE_CURRENT_SOURCE_DIR}/app/Model.form
  TfFrmAbout ${CMAKE_CURRENT_SOURCE_DIR}/app/FrmAbout.form
  TfEmbeddedMessage ${CMAKE_CURRENT_SOURCE_DIR}/app/EmbeddedMessage.form
  TfChInfo ${CMAKE_CURRENT_SOURCE_DIR}/app/ChInfo.form
  TfToneOption ${CMAKE_CURRENT_SOURCE_DIR}/app/ToneOption.form
  TfDtmf ${CMAKE_CURRENT_SOURCE_DIR}/app/Dtmf.form
  TfInfoMsg ${CMAKE_CURRENT_SOURCE_DIR}/app/InfoMsg.form
  TfPassWord ${CMAKE_CURRENT_SOURCE_DIR}/app/PassWord.form
  TfWriteRadio ${CMAKE_CURRENT_SOURCE_DIR}/app/WriteRadio.form
  TfBInfoEdit ${CMAKE_CURRENT_SOURCE_DIR}/app/BInfoEdit.form)
vxn_add_resources(vxn_${label} BITMAP
  PIC ${CMAKE_CURRENT_SOURCE_DIR}/resources/pictures/Pic.bmp
  MAINIMAGES ${CMAKE_CURRENT_SOURCE_DIR}/resources/pictures/MainImages.bmp
  Key_3 ${CMAKE_CURRENT_SOURCE_DIR}/resources/pictures/Key_3.bmp
  Key_2 ${CMAKE_CURRENT_SOURCE_DIR}/resources/pictures/Key_2.bmp)
vxn_add_resources(vxn_${label} ICON MAINICON ${CMAKE_CURRENT_SOURCE_DIR}/resources/pictures/vxn.ico)
