-- The same program as BM_PascalScriptStrings: 200,000 appends of one
-- character, the text emptied at 100; only the run is timed (os.clock),
-- median of 5 runs.
local function work()
  local s = ""
  for i = 1, 200000 do
    s = s .. "x"
    if #s >= 100 then s = "" end
  end
  return s
end

local times = {}
for run = 1, 5 do
  local start = os.clock()
  work()
  times[run] = (os.clock() - start) * 1000
end
table.sort(times)
print(string.format("lua median: %.1f ms", times[3]))
