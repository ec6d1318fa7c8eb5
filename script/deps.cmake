# The folders whose headers this folder includes.
vxn_uses(platform/rtl platform/forms)

# The four language grammars are compiled in as resources.
vxn_add_resources(vxn_${label} GRAMMAR
  JScript ${CMAKE_CURRENT_SOURCE_DIR}/script/grammars/JScript.xml
  BasicScript ${CMAKE_CURRENT_SOURCE_DIR}/script/grammars/BasicScript.xml
  CppScript ${CMAKE_CURRENT_SOURCE_DIR}/script/grammars/CppScript.xml
  PascalScript ${CMAKE_CURRENT_SOURCE_DIR}/script/grammars/PascalScript.xml)

# The sanitizer build compiles the interpreter optimised (-O1): a script
# routine call nests several native frames, and unoptimised, with the address
# sanitizer's guard zones around every local, they outgrow the script stack
# before the deepest nesting a script may reach.
if(VXN_SANITIZE)
  target_compile_options(vxn_${label} PRIVATE -O1)
endif()
