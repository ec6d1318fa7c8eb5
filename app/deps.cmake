# The folders whose headers this folder includes.
vxn_uses(platform/rtl platform/win platform/forms platform/db serial suite/editors suite/pagecontrol suite/data controls report)

# The data module's form is compiled in as a form resource.
vxn_add_resources(vxn_${label} FORM TfMaindb ${CMAKE_CURRENT_SOURCE_DIR}/app/Maindb.form)
