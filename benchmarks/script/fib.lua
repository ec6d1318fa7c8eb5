-- The same program as BM_PascalScriptFibonacci: Fibonacci(25) by naive
-- recursion; only the run is timed (os.clock), median of 5 runs.
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local times = {}
for run = 1, 5 do
  local start = os.clock()
  if fib(25) ~= 75025 then error("wrong result") end
  times[run] = (os.clock() - start) * 1000
end
table.sort(times)
print(string.format("lua median: %.1f ms", times[3]))
