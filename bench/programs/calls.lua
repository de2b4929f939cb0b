local function f(a, b)
  local c
  c = a + b
  return c
end
local total = 0
for i = 1, 30000000 do
  total = total + f(i, 3)
end
print(string.format("%d", total))
