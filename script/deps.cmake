# The folders whose headers this folder includes.
vxn_uses(platform/rtl platform/forms)

# The four language grammars are compiled in as resources.
vxn_add_resources(vxn_${label} GRAMMAR
  JScript ${CMAKE_CURRENT_SOURCE_DIR}/script/grammars/JScript.xml
  BasicScript ${CMAKE_CURRENT_SOURCE_DIR}/script/grammars/BasicScript.xml
  CppScript ${CMAKE_CURRENT_SOURCE_DIR}/script/grammars/CppScript.xml
  PascalScript ${CMAKE_CURRENT_SOURCE_DIR}/script/grammars/PascalScript.xml)

# The sanitizer build compiles the interpreter optimised (-O1): the tests run
# their scripts (random programs in four languages, deep recursions) about
# 2.7 times faster for some 26 s more of compiling, and a routine call's
# native frames, each local with the address sanitizer's guard zones around
# it, keep well within the script stack at the deepest nesting allowed.
if(VXN_SANITIZE)
  target_compile_options(vxn_${label} PRIVATE -O1)
endif()
