# put(<path> <text>): writes one file of a check's small fault tree, under
# ${tree} (set by the script that includes this), with a closing line break.
function(put path text)
  file(WRITE "${tree}/${path}" "${text}\n")
endfunction()
