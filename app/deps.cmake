# The folders whose headers this folder includes.
vxn_uses(platform/rtl platform/win platform/forms platform/db serial suite/editors suite/pagecontrol suite/data controls report)
